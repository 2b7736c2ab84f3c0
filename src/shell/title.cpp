// Title screen, error messages and the exit sequence.
#include <cstdio>
#include <cstring>

#include "plant/plant.h"
#include "shell/backend.h"
#include "shell/console.h"
#include "shell/format.h"
#include "shell/printer.h"
#include "shell/program.h"
#include "shell/text.h"

char printerTarget[12];

namespace {

// 67 characters after "BRONA/V2.5: ", so that the title line has 79.
constexpr char description[] = "cooling system of a steam power plant: units, condensers, towers   ";
static_assert(sizeof description - 1 == 67, "the title line holds 79 characters");
constexpr char credit[] = "written and maintained by the BRONA developers                                ";
static_assert(sizeof credit - 1 == 78, "the credit line holds 78 characters");

constexpr int messageLength = 60;

// Code beside text; code 3 stands in for any code outside 1..13.
const char* const errorMessages[] = {
    /*  1 */ "read error or incorrect syntax",
    /*  2 */ "condenser rise is unreasonable (increase CCW flow)",
    /*  3 */ "undefined error (nobody is perfect...)",
    /*  4 */ "file write error - plant description not saved",
    /*  5 */ "condenser exit temp is unreasonable (increase CCW flow)",
    /*  6 */ "no units or no plant description",
    /*  7 */ "null specification (may be due to missing numbers)",
    /*  8 */ "specification error",
    /*  9 */ "design heatrate, CCW flow, bp, inlet temp inconsistent",
    /* 10 */ "unstable heat rejection - may be due to unstable operation",
    /* 11 */ "singular flow split to a cooling tower - check split valves",
    /* 12 */ "unstable recirculation - may be due to unstable operation",
    /* 13 */ "unstable cooling tower operation - several possible causes",
};

}  // namespace

const char* ErrorMessageText(int code)
{
    if (code < 1 || code > 13) code = 3;
    return errorMessages[code - 1];
}

void ShowTitleScreen(bool printToo)
{
    bool remembered = plant.printResults;
    plant.printResults = printToo;
    ClearScreen();
    if (plant.printResults) PrintFormFeed();

    LineWriter().Text("BRONA/").Field(plant.version, 4).Text(": ").Text(description).End();
    DisplayAndPrintLine(plant.lineBuffer);
    LineWriter().Text(credit).End();
    DisplayAndPrintLine(plant.lineBuffer);
    DisplayAndPrint("<");
    LineWriter line;
    line.Literal();  // a title may hold the marker characters
    int nameLength = TrimmedLength(plant.fileName, fileNameLength);
    if (plant.unitCount == 0 || nameLength == 0)
        line.Text("no system specified (select or define one)");
    else
        line.Field(plant.fileName, nameLength).Text(": ").Field(plant.title, titleLength);
    line.End();
    DisplayAndPrintLine(plant.lineBuffer);

    plant.printResults = remembered;
}

void ShowErrorMessage()
{
    if (plant.errorCode == 0) return;
    char message[messageLength];
    SetField(message, messageLength, ErrorMessageText(plant.errorCode));
    LineWriter().Text("error code:").Int(plant.errorCode, 3).Blanks(2).Field(message, messageLength).End();
    DisplayAndPrintLine(plant.lineBuffer);
}

void RunExitSequence()
{
    // the end of a key script can come at a prompt: the closing lines start on a line of their own
    if (screen.column != 0) NewLine();
    if (!EchoingExit()) BeginExitEcho();
    if (plant.printResults) PrintFormFeed();
    if (!FieldIs(printerTarget, 12, "PRN")) SetPrinterDestination("PRN");
    PutText("Stop - Program terminated.<");
    FinishPrinting();
    ActiveBackend().Finish(screen, ExitEcho());
    throw ProgramEnded{0};
}
