// Screens and printer output of the plant MakePlant (support/plants.h) builds, for the tests of the
// report, the operations menu, the dialogs and the range of cases.
#pragma once

#include <string>
#include <vector>

#include "record/plant.h"
#include "support/plants.h"
#include "support/session.h"
#include "support/text.h"

namespace ui_test {

using namespace brona::detail;

// The title lines above the screens of the plant MakePlant builds.
inline const std::vector<std::string> titleLines = TitleLines("TEST.PCS: test plant");

// The screen lines 1..rows without trailing blanks.
inline std::vector<std::string> ScreenLines(int rows)
{
    std::vector<std::string> lines;
    for (int r = 1; r <= rows; ++r) lines.push_back(ScreenLine(r));
    return lines;
}

// What the printer received, split at CR LF with trailing blanks removed; a form feed stays in
// front of the line it starts.
inline std::vector<std::string> PrintedLines()
{
    std::vector<std::string> lines = CrLfSplit(Printed());
    for (std::string& line : lines)
        while (!line.empty() && line.back() == ' ') line.pop_back();
    if (lines.back().empty()) lines.pop_back();
    return lines;
}

}  // namespace ui_test
