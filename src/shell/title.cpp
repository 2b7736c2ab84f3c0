/*
 * Starts a title page and sends the plant's title lines through a sink.
 */
#include "shell/title.h"

#include "shell/console.h"
#include "shell/printer.h"
#include "shell/program_plant.h"
#include "text/title.h"

namespace brona::detail {

void StartTitlePage()
{
    ClearScreen();
    if (session.printResults) PrintFormFeed();
}

void ShowTitleScreen(bool printToo)
{
    // Must precede StartTitlePage, which reads printResults to decide on the form feed.
    ForcedPrintSetting setting(printToo);
    StartTitlePage();
    DisplayAndPrintSink shown;
    ComposeTitleLines(plant, shown);
}

}  // namespace brona::detail
