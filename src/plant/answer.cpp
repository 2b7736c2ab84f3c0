// The typed answer shared by the plant editor and the operation dialogs.
#include "plant/answer.h"

#include "plant/design_rules.h"
#include "record/plant.h"
#include "model/error_codes.h"
#include "shell/console.h"
#include "text/format.h"
#include "text/numbers.h"
#include "shell/program_plant.h"
#include "text/text.h"

namespace brona::detail {

namespace {

// Parses count numbers from lineBuffer, one from each field's columns; numbers beyond the fields are 0.
void ParseFields(const LineFields& fields, int count)
{
    for (int i = 0; i < count; ++i) session.values[i] = 0.0f;
    for (int i = 0; i < count && i < fields.count; ++i) {
        int16_t position = 0;
        int16_t one = 1;
        int16_t error = 0;
        ParseNumbers(session.lineBuffer + fields.start[i], fields.width[i], position, session.values + i, one, error);
        if (error != 0) {
            plant.errorCode = readError;
            return;
        }
    }
}

}  // namespace

void ReadAnswer(int count)
{
    const LineFields* defaultFields = nullptr;
    if (ReadConsoleLine() != 0) {
        plant.errorCode = readError;
        return;
    }
    int n = TrimmedLength(session.lineBuffer, lineLength);
    if (n == 0) {
        MoveBytes(session.lineBuffer, session.defaultLine, lineLength);
        n = TrimmedLength(session.lineBuffer, lineLength);
        defaultFields = DefaultLineFields();
    }
    if (count == 0) return;
    if (n != 0 && defaultFields != nullptr && defaultFields->count > 0) {
        // the default line as it was composed: each number from its own columns
        ParseFields(*defaultFields, count);
        return;
    }
    int16_t code = ParseAnswer(session.lineBuffer, n, count, session.values);
    if (code != noError) plant.errorCode = code;
}

}  // namespace brona::detail
