/*
 * Composes the lines one after another in a single buffer: a LineWriter fills it, End closes the
 * line, and SendComposedLine must pass it to the sink before the next writer reuses the buffer.
 */
#include "text/title.h"

#include "record/plant.h"
#include "text/format.h"
#include "text/line_sink.h"
#include "text/text.h"

namespace brona::detail {

namespace {

// 67 characters after "BRONA/V2.5: ", so that the title line has 79.
constexpr char description[] = "cooling system of a steam power plant: units, condensers, towers   ";
// The other 12 characters are 6 for the name and slash, 4 for the version and 2 for the colon and
// blank; sizeof also counts the closing null, hence the - 1.
static_assert(sizeof description - 1 == 67, "the title line holds 79 characters");
constexpr char credit[] = "written and maintained by the BRONA developers                                ";
static_assert(sizeof credit - 1 == 78, "the credit line holds 78 characters");

}  // namespace

void ComposeTitleLines(const Plant& shown, LineSink& sink)
{
    char line[lineLength];
    LineWriter(line).Text("BRONA/").Field(shown.design.version, 4).Text(": ").Text(description).End();
    SendComposedLine(line, sink);
    LineWriter(line).Text(credit).End();
    SendComposedLine(line, sink);
    sink.Line("");
    LineWriter file(line);
    file.Literal();  // a title may hold the marker characters
    int nameLength = TrimmedLength(shown.fileName, fileNameLength);
    // Either lack alone chooses the message: a plant with units but an empty file name also counts
    // as not chosen.
    if (shown.design.unitCount == 0 || nameLength == 0)
        file.Text("no system specified (select or define one)");
    else
        file.Field(shown.fileName, nameLength).Text(": ").Field(shown.design.title, titleLength);
    file.End();
    SendComposedLine(line, sink);
}

}  // namespace brona::detail
