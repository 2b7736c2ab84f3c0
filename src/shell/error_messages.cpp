/*
 * Composes the message for a nonzero plant.errorCode in session.lineBuffer and hands that line to
 * DisplayAndPrintLine.
 */
#include "shell/error_messages.h"

#include "shell/printer.h"
#include "shell/program_plant.h"
#include "text/error_line.h"

namespace brona::detail {

void ShowErrorMessage()
{
    if (plant.errorCode == noError) return;
    ComposeErrorLine(plant.errorCode, session.lineBuffer);
    DisplayAndPrintLine(session.lineBuffer);
}

}  // namespace brona::detail
