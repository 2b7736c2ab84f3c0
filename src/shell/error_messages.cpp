#include "shell/error_messages.h"

#include "record/plant.h"
#include "shell/format.h"
#include "shell/printer.h"
#include "shell/program_plant.h"
#include "shell/text.h"

void ShowErrorMessage()
{
    if (plant.errorCode == noError) return;
    char message[errorMessageLength];
    SetField(message, errorMessageLength, ErrorMessageText(plant.errorCode));
    LineWriter().Text("error code:").Int(plant.errorCode, 3).Blanks(2).Field(message, errorMessageLength).End();
    DisplayAndPrintLine(plant.lineBuffer);
}
