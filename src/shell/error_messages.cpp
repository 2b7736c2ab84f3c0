/*
 * Composes the plant's error code and message in the session's shared line buffer, overwriting its
 * contents, then outputs it.
 */
#include "shell/error_messages.h"

#include "record/plant.h"
#include "shell/format.h"
#include "shell/printer.h"
#include "shell/program_plant.h"
#include "shell/text.h"

void ComposeErrorLine(int code, char* line)
{
    // Columns 11 + 3 + 2 + 60 make 76, so the marker still fits.
    char message[errorMessageLength];
    SetField(message, errorMessageLength, ErrorMessageText(code));
    LineWriter(line).Text("error code:").Int(code, 3).Blanks(2).Field(message, errorMessageLength).End();
}

void ShowErrorMessage()
{
    if (plant.errorCode == noError) return;
    ComposeErrorLine(plant.errorCode, session.lineBuffer);
    DisplayAndPrintLine(session.lineBuffer);
}
