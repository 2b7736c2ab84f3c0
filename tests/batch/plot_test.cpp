// Plots of case lists: markers as compact paths inside a padded frame, curtailed cases crossed on
// their own unit, the duration curve, and the plot files offered.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <regex>

#include "support/batch_run.h"
#include "support/session.h"
#include "support/text.h"

using namespace brona::detail;

namespace {

namespace fs = std::filesystem;

// The page coordinates of the marks of the paths of one stroke colour: a dot is "Mx yh0", a cross
// starts "Mx y" and goes on "m-3-3...".
struct Marks {
    std::vector<std::pair<double, double>> dots, crosses;
    int paths = 0;
};

std::map<std::string, Marks> MarksByColour(const std::string& svg)
{
    std::map<std::string, Marks> marks;
    static const std::regex path(R"re(<path fill="none" stroke="(#[0-9A-F]{6})"[^>]* d="([^"]*)"/>)re");
    static const std::regex mark(R"(M([-0-9.]+) ([-0-9.]+)(h0|m-3-3l6 6m0-6l-6 6))");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), path); it != std::sregex_iterator(); ++it) {
        Marks& m = marks[(*it)[1]];
        ++m.paths;
        const std::string d = (*it)[2];
        for (auto k = std::sregex_iterator(d.begin(), d.end(), mark); k != std::sregex_iterator(); ++k)
            ((*k)[3] == "h0" ? m.dots : m.crosses).emplace_back(std::stod((*k)[1]), std::stod((*k)[2]));
    }
    return marks;
}

// The points of the polylines of one stroke colour, each polyline apart.
std::vector<std::vector<std::pair<double, double>>> Polylines(const std::string& svg, const std::string& colour)
{
    std::vector<std::vector<std::pair<double, double>>> lines;
    static const std::regex polyline(R"re(<polyline[^>]*stroke="(#[0-9A-F]{6})"[^>]*points="([^"]*)")re");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), polyline); it != std::sregex_iterator(); ++it) {
        if ((*it)[1] != colour) continue;
        lines.emplace_back();
        std::istringstream points((*it)[2]);
        for (std::string xy; points >> xy;)
            lines.back().emplace_back(std::stod(xy.substr(0, xy.find(','))), std::stod(xy.substr(xy.find(',') + 1)));
    }
    return lines;
}

const char* const unit1 = "#1F77B4";
const char* const unit2 = "#FF7F0E";

class Plots : public ::testing::Test {
protected:
    Plots() { fs::copy_file(SourcePath("examples/EXAMPLE.PCS"), "EXAMPLE.PCS"); }
    TempDir dir;
};

// A cloud of 400 cases of the example, some hot enough to curtail: one dots path a unit and one
// crosses path for the curtailed, a mark for every solved case, none on or outside the frame, and no
// text element per point.
TEST_F(Plots, AScatterHasOneCompactPathOfMarkersAUnitInsideItsFrame)
{
    std::string list = "river,dry_bulb,wet_bulb,u2_load\n";
    for (int i = 0; i < 400; ++i)
        list += std::to_string(40 + i % 55) + "," + std::to_string(60 + i % 50) + "," +
                std::to_string(60 + i % 50 - 5 - i % 20) + "," + (i % 9 == 0 ? "0" : "") + "\n";
    WriteFileBytes("list.csv", list);
    const BatchRun run = Batch({"cases", "EXAMPLE.PCS", "list.csv", "-o", "out.csv", "--plot-x", "wet_bulb", "--plot", "p.svg"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string svg = ReadFileBytes("p.svg");
    std::string why;
    EXPECT_TRUE(WellFormed(svg, why)) << why;
    // curtailed cases per unit, from the records
    int curtailed[2] = {};
    const std::vector<std::string> rows = Lines(ReadFileBytes("out.csv"));
    std::vector<std::string> head;
    std::istringstream names(rows[0]);
    for (std::string name; std::getline(names, name, ',');) head.push_back(name);
    const size_t u1 = static_cast<size_t>(std::find(head.begin(), head.end(), "u1_curtailed") - head.begin());
    const size_t u2 = static_cast<size_t>(std::find(head.begin(), head.end(), "u2_curtailed") - head.begin());
    for (size_t r = 1; r < rows.size(); ++r) {
        std::vector<std::string> cells;
        std::istringstream in(rows[r]);
        for (std::string cell; std::getline(in, cell, ',');) cells.push_back(cell);
        curtailed[0] += cells[u1] == "true";
        curtailed[1] += cells[u2] == "true";
    }
    ASSERT_GT(curtailed[0], 0);
    ASSERT_GT(curtailed[1], 0);

    const auto marks = MarksByColour(svg);
    ASSERT_EQ(marks.size(), 2u);
    for (const auto& [colour, unitCurtailed] : {std::pair{unit1, curtailed[0]}, std::pair{unit2, curtailed[1]}}) {
        SCOPED_TRACE(colour);
        const Marks& m = marks.at(colour);
        EXPECT_EQ(m.paths, 2);
        EXPECT_EQ(static_cast<int>(m.crosses.size()), unitCurtailed);
        EXPECT_EQ(m.dots.size() + m.crosses.size(), 400u);  // a unit that is down has a load of 0: a mark too
        // the frame spans 0.12 to 0.80 of 1000 across and 0.12 to 0.90 of 440 up; a mark is 6 wide
        for (const auto* set : {&m.dots, &m.crosses})
            for (const auto& [x, y] : *set) {
                EXPECT_GT(x, 120 + 4);
                EXPECT_LT(x, 800 - 4);
                EXPECT_GT(y, 52.8 + 4);
                EXPECT_LT(y, 396 - 4);
            }
    }
    EXPECT_LT(std::count(svg.begin(), svg.end(), '<'), 400);  // no element a point
    EXPECT_NE(Decoded(svg).find("curtailed"), std::string::npos);
}

// Cases weighing 3, 1, 2 and 1 hours: each unit's curve is steps from the highest value down, as wide
// as their hours, from 0 to 7 hours.
TEST_F(Plots, TheDurationCurveSortsEachUnitsValuesAgainstTheirHours)
{
    const std::string list = "hours,river,u1_load\n3,70,600\n1,75,900\n2,80,700\n1,85,800\n";
    ASSERT_EQ(Batch({"cases", "EXAMPLE.PCS", "-", "-o", "out.csv", "--plot-x", "duration", "--plot", "d.svg"}, list).status, 0);
    const std::string svg = ReadFileBytes("d.svg");
    EXPECT_NE(Decoded(svg).find("hours at or above the value"), std::string::npos);
    const auto lines = Polylines(svg, unit1);
    ASSERT_GE(lines.size(), 2u);  // the curve and its legend sample
    const auto& curve = lines[0];
    ASSERT_EQ(curve.size(), 8u);  // four steps of two ends
    // loads 900, 800, 700, 600 MW for 1, 1, 2, 3 hours: x from 0 to 7 in equal hours
    const double hour = (curve[7].first - curve[0].first) / 7;
    const double ends[] = {0, 1, 1, 2, 2, 4, 4, 7};
    for (size_t i = 0; i < curve.size(); ++i) {
        EXPECT_NEAR(curve[i].first, curve[0].first + ends[i] * hour, 0.02) << i;
        if (i > 0) {
            EXPECT_LE(curve[i].second, curve[i - 1].second) << i;
        }
        if (i % 2 == 1) {
            EXPECT_EQ(curve[i].second, curve[i - 1].second) << i;
        }
    }
    EXPECT_GT(curve[0].second, curve[2].second);
}

TEST_F(Plots, PostScriptIsNotOfferedAndATimeAxisNeedsATimeColumn)
{
    BatchRun run = Batch({"range", "EXAMPLE.PCS", "--plot", "r.ps"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("this PLplot writes .svg .pdf files"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("pdf2ps"), std::string::npos);
    run = Batch({"cases", "EXAMPLE.PCS", "-", "--plot-x", "time", "--plot", "t.svg"}, "river\n70\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("--plot-x time: standard input has no time column"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists("r.ps"));
    EXPECT_FALSE(fs::exists("t.svg"));
}

}  // namespace
