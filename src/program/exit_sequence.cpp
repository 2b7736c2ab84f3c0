#include <cstdlib>

#include "record/plant.h"
#include "program/program.h"
#include "shell/backend.h"
#include "shell/console.h"
#include "shell/printer.h"
#include "shell/program_plant.h"
#include "shell/signal_hold.h"
#include "text/text.h"

namespace brona::detail {

int RunExitSequence()
{
    // the end of a key script can come at a prompt: the closing lines start on a line of their own
    if (screen.column != 0) NewLine();
    if (!EchoingExit()) BeginExitEcho();
    {
        // a signal now waits until the spool file is complete, so that it is not completed twice
        EndSignalsHeld held;
        if (session.printResults) PrintFormFeed();
        if (!FieldIs(printerTarget, commandWordLength, "PRN")) SetPrinterDestination("PRN");
    }
    PutText("Stop - Program terminated.<");
    FinishPrinting();
    ActiveBackend().Finish(screen, ExitEcho());
    // printed output that could not be written is a failed run, though every screen was shown
    return SpoolWriteFailed() ? EXIT_FAILURE : EXIT_SUCCESS;
}

}  // namespace brona::detail
