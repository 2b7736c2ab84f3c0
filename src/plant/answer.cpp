// The answer input shared by the plant editor and the operation dialogs.
#include <string_view>

#include "plant/answer.h"
#include "record/plant.h"
#include "plant/plant_file.h"
#include "shell/error_messages.h"
#include "shell/console.h"
#include "shell/numbers.h"
#include "shell/text.h"

void ReadAnswer(int count)
{
    int n = 0;
    if (plant.readingFile) {
        bool endOfFile = false;
        int status = ReadPlantLine(plant.lineBuffer, lineLength, endOfFile, n);
        if (status != 0 || endOfFile) {
            plant.errorCode = readError;
            return;
        }
        // echo the line as typed; the file's " <label" ends the echo at its marker
        NewLine();
        char echo[lineLength + 1];
        MoveBytes(echo, plant.lineBuffer, n);
        echo[n] = '<';
        PutText(std::string_view(echo, static_cast<size_t>(n) + 1));
    } else {
        if (ReadConsoleLine() != 0) {
            plant.errorCode = readError;
            return;
        }
        n = TrimmedLength(plant.lineBuffer, lineLength);
        if (n == 0) {
            MoveBytes(plant.lineBuffer, plant.defaultLine, lineLength);
            n = TrimmedLength(plant.lineBuffer, lineLength);
        }
    }
    if (count == 0) return;
    if (n == 0) {
        plant.errorCode = nullSpecification;
        return;
    }
    int16_t position = 0;
    int16_t wanted = static_cast<int16_t>(count);
    int16_t error = 0;
    ParseNumbers(plant.lineBuffer, lineLength, position, plant.values, wanted, error);
    if (error != 0) plant.errorCode = readError;
}
