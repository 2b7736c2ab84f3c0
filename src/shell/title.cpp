#include "shell/program_plant.h"
#include "shell/title.h"

#include "record/plant.h"
#include "shell/console.h"
#include "shell/format.h"
#include "shell/printer.h"
#include "shell/text.h"

namespace {

// 67 characters after "BRONA/V2.5: ", so that the title line has 79.
constexpr char description[] = "cooling system of a steam power plant: units, condensers, towers   ";
static_assert(sizeof description - 1 == 67, "the title line holds 79 characters");
constexpr char credit[] = "written and maintained by the BRONA developers                                ";
static_assert(sizeof credit - 1 == 78, "the credit line holds 78 characters");

}  // namespace

void ShowTitleScreen(bool printToo)
{
    ForcedPrintSetting setting(printToo);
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
}
