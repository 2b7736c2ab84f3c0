// A small plant put straight into the record for the tests of the report, the operations menu, the
// dialogs and the range of cases: units of 1000 MW design (1200 MW maximum), towers of 500000 gpm.
#pragma once

#include <string>
#include <vector>

#include "record/plant.h"
#include "shell/text.h"
#include "support/plants.h"
#include "support/session.h"

namespace ui_test {

// The title lines above the screens of the plant MakePlant builds.
inline const std::vector<std::string> titleLines = {
    "BRONA/V2.5: cooling system of a steam power plant: units, condensers, towers",
    "written and maintained by the BRONA developers",
    "",
    "TEST.PCS: test plant",
};

// Units 1..units; towers 1..towers, each cooling units 1 and 2 (those that exist), so that unit 3
// and beyond run once-through. The operating state is reset from the design.
inline void MakePlant(int units, int towers)
{
    SetField(plant.title, titleLength, "test plant");
    SetField(plant.fileName, fileNameLength, "TEST.PCS");
    plant.unitCount = static_cast<int16_t>(units);
    plant.towerCount = static_cast<int16_t>(towers);
    for (int i = 0; i < units; ++i) {
        Unit& unit = plant.unitTable[i];
        SetStartDesign(unit);
        unit.towerLinks = static_cast<int16_t>(i < 2 ? towers : 0);
    }
    for (int t = 0; t < towers; ++t) {
        Tower& tower = plant.towerTable[t];
        tower.draft = 'M';
        for (int16_t& slot : tower.units) slot = 0;
        for (int j = 0; j < units && j < 2; ++j) tower.units[j] = static_cast<int16_t>(j + 1);
        SetStartDesign(tower);
    }
    ResetOperationsToDesign();
}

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
    std::vector<std::string> lines;
    const std::string& text = Printed();
    size_t start = 0;
    for (;;) {
        size_t end = text.find("\r\n", start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        if (end == std::string::npos) {
            if (!line.empty()) lines.push_back(line);
            return lines;
        }
        lines.push_back(line);
        start = end + 2;
    }
}

// How often text occurs in s.
inline int Count(const std::string& s, const std::string& text)
{
    int n = 0;
    for (size_t at = s.find(text); at != std::string::npos; at = s.find(text, at + text.size())) ++n;
    return n;
}

}  // namespace ui_test
