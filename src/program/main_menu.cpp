// Start-up sequence and main menu.
#include <cstdlib>

#include "operations/operations_menu.h"
#include "operations/range_of_cases.h"
#include "plant/file_dialogue.h"
#include "plant/listing.h"
#include "plant/plant_io.h"
#include "record/plant.h"
#include "shell/console.h"
#include "text/format.h"
#include "shell/printer.h"
#include "shell/program_plant.h"
#include "shell/title.h"
#include "shell/error_messages.h"
#include "program/program.h"
#include "text/text.h"

namespace brona::detail {

namespace {

// True when the user goes on without one.
bool AskAboutCoprocessor()
{
    PutText("<");
    PutText("I  don't  recommend  running  this  program  without  a math<");
    PutText("coprocessor;  and your machine doesn't have  one.   Are  you<");
    // Only the last line of the question is inside the loop, so a key other than Y or N sounds the
    // tone, clears that line and asks it again.
    for (;;) {
        PutText("sure you want to do this - it will be agonizingly slow?(Y/N)_");
        int key = GetKeyEcho();
        if (key == 'Y') {
            PutText("<");
            PutText("<");
            return true;
        }
        if (key == 'N') {
            PutText("<");
            return false;
        }
        ErrorTone();
        ClearLine();
    }
}

// RunProgram enters the menu only on toMenu; of the other two, spoolRefused alone forces a failing
// exit status.
enum class StartUpEnd { toMenu, declined, spoolRefused };

// Whether the run goes on to the main menu, or ends at once: no coprocessor wanted, or a refused
// spool file.
StartUpEnd StartUp()
{
    ShowTitleScreen(false);
    CommandLineWord(1, printerTarget);
    // Without a word on the command line the output goes to the printer, and PRN then skips the
    // spool set-up below.
    if (TrimmedLength(printerTarget, commandWordLength) == 0) SetField(printerTarget, commandWordLength, "PRN");
    if (FieldIs(printerTarget, commandWordLength, "CON")) SetField(printerTarget, commandWordLength, "NUL");
    if (!FieldIs(printerTarget, commandWordLength, "PRN")) {
        // Ended again only when the destination was accepted. After a refusal the echo is still on
        // when RunExitSequence asks for it, so it is not begun a second time there.
        BeginExitEcho();
        auto word = std::string_view(printerTarget, static_cast<size_t>(TrimmedLength(printerTarget, commandWordLength)));
        plant.errorCode = static_cast<int16_t>(SetPrinterDestination(word));
        if (plant.errorCode != 0) return StartUpEnd::spoolRefused;
        EndExitEcho();
    }
    if (!HasMathCoprocessor()) {
        if (!AskAboutCoprocessor()) return StartUpEnd::declined;
    } else {
        PutText("<");
    }
    PutText("please wait for initialization_");
    return StartUpEnd::toMenu;
}

// Items 3 to 5 appear only while a plant is defined. MainMenu tests the same unitCount condition
// on the keys, so the two must change together.
void ShowMainMenu()
{
    ShowTitleScreen(false);
    if (FieldIs(printerTarget, commandWordLength, "PRN"))
        PutText("to spool printer output to file use: BRONA FILE<");
    else {
        LineWriter(session.lineBuffer).Literal().Text("printer output spooled to: ").Field(printerTarget, commandWordLength).End();
        PutLine(session.lineBuffer);
    }
    PutText("<");
    PutText(" 1. read description of plant from a file<");
    PutText(" 2. interactively describe/modify plant<");
    if (plant.design.unitCount != 0) {
        PutText(" 3. list description of plant<");
        PutText(" 4. change operations and solve for response<");
        PutText(" 5. run through a range of cases<");
    }
    if (session.printResults)
        PutText(" P. do not print results<");
    else
        PutText(" P. print results (select BEFORE anything you want printed)<");
    PutText("<");
    PutText("make selection (or Enter to quit)_");
}

}  // namespace

void MainMenu()
{
    for (;;) {
        // Commands report failure through this field, so each round starts from 0; a code left
        // over would show its message again after the next command.
        plant.errorCode = 0;
        ShowMainMenu();
        int key = GetKeyEcho();
        PutText("<");
        bool defined = false;
        if (key == '1') {
            // Keys 1 and 2 both run DefinePlant; this scope object, alive only for this branch, is
            // what makes the difference.
            ReadingFileScope reading;
            DefinePlant();
            defined = true;
        } else if (key == '2') {
            DefinePlant();
            defined = true;
        } else if (plant.design.unitCount != 0 && key == '3') {
            ListPlant();
        } else if (plant.design.unitCount != 0 && key == '4') {
            OperationsMenu();
        } else if (plant.design.unitCount != 0 && key == '5') {
            RunRangeOfCases();
        } else if (key == 'P') {
            // The form feed goes out only when printing is being switched off, and before the flag
            // changes.
            if (session.printResults) PrintFormFeed();
            session.printResults = !session.printResults;
            continue;
        } else if (key == keyEnter) {
            return;
        } else {
            // Also reached by 3, 4 and 5 while no plant is defined.
            ErrorTone();
            continue;
        }
        // A plant just read or described is listed at once; a dialogue left with 0 units goes back
        // to the menu without a listing.
        if (defined && plant.errorCode == 0 && plant.design.unitCount != 0) ListPlant();
        if (plant.errorCode != 0) {
            PutText("<");
            ShowErrorMessage();
            WaitToContinue();
        }
    }
}

int RunProgram(const std::string& commandLine)
{
    SetCommandLine(commandLine);
    // Stays declined if the key script runs out during start-up, so the exit status is then the
    // exit sequence's own.
    StartUpEnd start = StartUpEnd::declined;
    try {
        start = StartUp();
        if (start == StartUpEnd::toMenu) MainMenu();
    } catch (const InputEnded&) {
        // the key script ran out inside a dialog: the run ends as if the user had quit
    }
    // Runs however the run ended, a refused spool file included; only the status is overridden
    // afterwards.
    int status = RunExitSequence();
    // nothing ran: a script must be able to tell, though the screens are those of a normal end
    return start == StartUpEnd::spoolRefused ? EXIT_FAILURE : status;
}

}  // namespace brona::detail
