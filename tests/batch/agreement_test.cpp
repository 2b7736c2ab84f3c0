// The batch tool and the interactive program agree: the same plant and the same changes, typed
// through the change dialogs or given as --set, give the same report and range table, byte for
// byte; a case list gives what one solve per case gives.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/batch_run.h"
#include "support/session.h"
#include "support/text.h"

using namespace brona::detail;

namespace {

std::string Crlf(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& l : lines) text += l + "\r\n";
    return text + "\x1a";
}

// Plants made for these tests, beside the two examples: once-through only, two towers sharing a
// unit, a tower serving the middle unit of three.
const std::vector<std::pair<std::string, std::string>> generatedPlants = {
    {"ONCE.PCS", Crlf({"ONE UNIT ON THE RIVER", "1 <number of units", "0 <number of cooling towers",
                       "    1000 <design loads [MW]", "    1200 <maximum loads [MW]", "     2.0 <design BP(s) [in.Hg]",
                       "     5.0 <maximum BP(s) [in.Hg]", "    8000 <design condenser heatrate(s)",
                       "    0.85 <design condenser cleanliness", "  500000 <design condenser flow(s) [gpm]",
                       "    70.0 <design condenser inlet temp(s)"})},
    {"TWOTWR.PCS", Crlf({"TWO TOWERS", "2", "2", "M", " 1 0 0 0 0 0", "N", " 1 2 0 0 0 0",
                         "    1000     500", "    1200     600", "     2.0     2.5", "     5.0     5.0",
                         "    8000    8200", "    0.85    0.85", "  500000  250000", "    70.0    70.0",
                         "  300000  600000", "   100.0   100.0", "    75.0    75.0", "    60.0    60.0",
                         "    50.0    50.0"})},
    {"THREE.PCS", Crlf({"THREE UNITS, ONE TOWER", "3", "1", "M", " 0 2 0 0 0 0", "    1000     500     800",
                        "    1200     600     960", "     2.0     2.5     2.2", "     5.0     5.0     5.5",
                        "    8000    8200    9000", "    0.85    0.85    0.90", "  500000  250000  400000",
                        "    70.0    70.0    68.0", "  250000", "    98.0", "    78.0", "    80.0", "    68.0"})},
};

struct PlantCase {
    std::string file;   // in examples/ or generatedPlants
    int units, towers;
};
const PlantCase plants[] = {{"EXAMPLE.PCS", 2, 1}, {"SIXBYSIX.PCS", 6, 6}, {"ONCE.PCS", 1, 0},
                            {"TWOTWR.PCS", 2, 2}, {"THREE.PCS", 3, 1}};

// One set of changes: per unit load (or level), cleanliness, CCW and makeup flows; per tower
// capability, split and bypass; the weather. Values are cycled over the units and towers.
struct Changes {
    std::vector<std::string> load, clean, ccw, makeup, capability, split, bypass;
    std::string river, dry, wet;
};
const Changes changes[] = {
    {},  // the design operation
    {{"800", "0.9", "1.05", "0.95", "1.1", "0.8"}, {"0.80", "0.75", "0.95", "0.85", "0.9", "0.6"},
     {"450000", "240000", "380000", "140000", "650000", "90000"}, {"30000", "20000", "1000", "5000", "650000", "0"},
     {"0.9", "1.1"}, {"1", "0.5"}, {"0.1", "0"}, "75", "85", "72"},
    {{"1.1", "450", "0", "0.9", "1.0", "1.05"}, {"0.7", "0.9", "0.85"}, {}, {}, {"1.3", "0.6"}, {}, {}, "88", "95",
     "80"},
    {{}, {}, {"1000", "250000"}, {"0"}, {}, {}, {}, "", "", ""},  // too little cooling water: a failed solution
};

std::string Cycled(const std::vector<std::string>& v, int i)
{
    return v[static_cast<size_t>(i) % v.size()];
}

// The keys that type the changes into the dialogs (every group given in full, as a user types it)
// and the same changes as --set words.
void Express(const Changes& c, const PlantCase& p, std::string& keys, std::vector<std::string>& sets)
{
    // the values of n units or towers typed on one line, and as --set uN_key=value or tN_key=value
    auto values = [&](const std::vector<std::string>& v, int n, char letter, const char* key) {
        for (int i = 0; i < n; ++i) {
            if (i > 0) keys += ' ';
            keys += Cycled(v, i);
            std::string set(1, letter);
            set += std::to_string(i + 1) + "_" + key + "=" + Cycled(v, i);
            sets.push_back("--set");
            sets.push_back(set);
        }
        keys += '\n';
    };
    auto line = [&](const std::vector<std::string>& v, const char* key) { values(v, p.units, 'u', key); };
    auto towerLine = [&](const std::vector<std::string>& v, const char* key) {
        if (v.empty()) keys += '\n';  // the group left as it is
        else values(v, p.towers, 't', key);
    };
    if (!c.load.empty()) {
        keys += '1';
        line(c.load, "load");
        line(c.clean, "cleanliness");
    }
    if (!c.ccw.empty()) {
        keys += '2';
        line(c.ccw, "ccw_flow");
        if (p.towers > 0) line(c.makeup, "makeup_flow");
    }
    if (!c.capability.empty() && p.towers > 0) {
        keys += '3';
        towerLine(c.capability, "capability");
        towerLine(c.split, "split");
        towerLine(c.bypass, "bypass");
    }
    if (!c.river.empty()) {
        keys += "4" + c.river + "\n";
        sets.insert(sets.end(), {"--set", "river=" + c.river});
        if (p.towers > 0) {
            keys += c.dry + " " + c.wet + "\n";
            sets.insert(sets.end(), {"--set", "dry_bulb=" + c.dry, "--set", "wet_bulb=" + c.wet});
        }
    }
}

// The last printed results report: from its form feed to the next one.
std::string LastReport(const std::string& spool)
{
    size_t at = spool.rfind("Triver=");
    if (at == std::string::npos) return "no report in the spool file";
    size_t start = spool.rfind('\f', at) + 1;
    size_t end = spool.find('\f', at);
    return spool.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The table of the range of cases: from its unit labels to the end of the printed output.
std::string Table(const std::string& spool)
{
    size_t at = spool.rfind("\n           <-unit");  // 11 blanks, then the unit labels
    if (at == std::string::npos) return "no table in the spool file";
    std::string table = spool.substr(at + 1);
    while (!table.empty() && table.back() == '\f') table.pop_back();
    return table;
}

class Agreement : public ::testing::Test {
protected:
    // A directory holding only this plant, so that it is plant 1 of the program's file list.
    void UsePlant(const std::string& file)
    {
        for (const auto& [name, bytes] : generatedPlants)
            if (name == file) WriteFileBytes(file, bytes);
        if (!std::filesystem::exists(file)) std::filesystem::copy_file(SourcePath("examples/" + file), file);
    }
    TempDir dir;
};

TEST_F(Agreement, SolveReportEqualsTheProgramsPrintedReport)
{
    int failed = 0;
    for (const PlantCase& p : plants)
        for (size_t k = 0; k < std::size(changes); ++k) {
            TempDir here;
            UsePlant(p.file);
            std::string keys;
            std::vector<std::string> words = {"solve", p.file};
            Express(changes[k], p, keys, words);
            const std::string spool = ProgramSpool("11\n 4p" + keys + "6 \n\n");
            const BatchRun run = Batch(words);
            SCOPED_TRACE(p.file + ", changes " + std::to_string(k));
            EXPECT_EQ(run.status, 0) << run.err;
            if (run.out.rfind("error code:", 0) == 0) {
                // a failed solution: no report, the error line as the spool file holds it, blanks too
                EXPECT_EQ(spool.find("Triver="), std::string::npos);
                EXPECT_NE(spool.find(run.out), std::string::npos) << run.out;
                ++failed;
            } else {
                EXPECT_EQ(run.out, LastReport(spool));
            }
        }
    EXPECT_GT(failed, 0);
}

TEST_F(Agreement, RangeTableEqualsTheProgramsSpooledTable)
{
    for (const PlantCase& p : plants)
        for (size_t k = 0; k < 2; ++k) {
            TempDir here;
            UsePlant(p.file);
            std::string keys;
            std::vector<std::string> words = {"range", p.file};
            Changes change = changes[k];
            change.river.clear();  // the range sets the river and the air itself
            Express(change, p, keys, words);
            const std::string spool = ProgramSpool("11\n 4" + keys + "\n5\n");
            const BatchRun run = Batch(words);
            SCOPED_TRACE(p.file + ", changes " + std::to_string(k));
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(Lines(run.out).size(), 2u + 68u);
            EXPECT_EQ(run.out, Table(spool));
        }
}

// Too little cooling water for the first unit of the example fails its solutions below a river of
// about 74 F before they reach the second unit: the table, composed from the cases the data give,
// is still the program's table, whose failed rows hold the heat rate the case before left.
TEST_F(Agreement, RangeTableWithFailedCasesEqualsTheProgramsSpooledTable)
{
    UsePlant("EXAMPLE.PCS");
    const std::string spool = ProgramSpool("11\n 42185000 250000\n\n\n5\n");
    const std::vector<std::string> words = {"range", "EXAMPLE.PCS", "--set", "u1_ccw_flow=185000"};
    const BatchRun run = Batch(words);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, Table(spool));
    // failed and solved cases both; the record of the failed case at 32 F has its error and no
    // results (before, the units the solver had not reached showed a heat rate of 0), its row in
    // the table unit 2's heat rate of 95 F, the first pass's last case
    std::vector<std::string> csvWords = words;
    csvWords.insert(csvWords.end(), {"--format", "csv"});
    const std::vector<std::string> csv = Lines(Batch(csvWords).out);
    ASSERT_EQ(csv.size(), 69u);
    EXPECT_EQ(csv[1], "32,-9.2,-10.0,,,,,,,2,condenser rise is unreasonable (increase CCW flow)");
    EXPECT_NE(csv[68].find(",0,"), std::string::npos) << csv[68];
    std::vector<std::string> jsonWords = words;
    jsonWords.insert(jsonWords.end(), {"--format", "json"});
    const nlohmann::ordered_json json = nlohmann::ordered_json::parse(Batch(jsonWords).out);
    EXPECT_EQ(json["cases"][0]["error_code"], 2);
    EXPECT_EQ(json["cases"][0]["units"][0].dump(),
              R"({"unit":1,"load_mw":null,"heat_rate_btu_per_kwh":null,"curtailed":null})");
    EXPECT_EQ(json["cases"][67]["units"][1]["curtailed"], true);
    const std::vector<std::string> table = Lines(run.out);
    ASSERT_EQ(table.size(), 70u);
    EXPECT_EQ(table[2].substr(26), table[2 + 95 - 32].substr(26));  // unit 2's heat rate
    EXPECT_NE(table[2].substr(26), "     0");
}

// The range as data holds the table's numbers: river, load and whole heat rate per unit and degree.
TEST_F(Agreement, RangeCsvHoldsTheTablesNumbers)
{
    UsePlant("SIXBYSIX.PCS");
    const std::vector<std::string> table = Lines(Batch({"range", "SIXBYSIX.PCS"}).out);
    const std::vector<std::string> csv = Lines(Batch({"range", "SIXBYSIX.PCS", "--format", "csv"}).out);
    ASSERT_EQ(csv.size(), 69u);
    for (size_t r = 0; r < 68; ++r) {
        std::vector<std::string> cells;
        std::string cell;
        for (char c : csv[r + 1] + ",") {
            if (c == ',') cells.push_back(cell), cell.clear();
            else cell += c;
        }
        std::string row;
        char field[16];
        std::snprintf(field, sizeof field, "%2s", cells[0].c_str());
        row += field;
        row += table[r + 2].substr(2, 8);  // the air, whole degrees in the table, tenths in the data
        for (size_t u = 0; u < 6; ++u) {
            std::snprintf(field, sizeof field, "%5s%6s", cells[3 + 3 * u].c_str(), cells[4 + 3 * u].c_str());
            row += field;
        }
        EXPECT_EQ(row, table[r + 2]);
    }
}

TEST_F(Agreement, EachCaseOfAListEqualsOneSolve)
{
    UsePlant("SIXBYSIX.PCS");
    const std::string list =
        "case,river,dry_bulb,wet_bulb,u1_load,u5_level,u3_ccw_flow,t2_capability,t6_bypass\n"
        "cool,50,55,45,,,,,\n"
        "hot,90,100,85,1200,1.1,380000,0.8,0.2\n"
        "down,80,,,0,0,,,\n";
    const BatchRun cases = Batch({"cases", "SIXBYSIX.PCS", "-", "--jobs", "1"}, list);
    ASSERT_EQ(cases.status, 0) << cases.err;
    const std::vector<std::string> rows = Lines(cases.out);
    ASSERT_EQ(rows.size(), 4u);
    const std::vector<std::string> header = Lines(list);
    std::vector<std::string> names;
    std::string cell;
    for (char c : header[0] + ",") {
        if (c == ',') names.push_back(cell), cell.clear();
        else cell += c;
    }
    for (size_t r = 1; r < 4; ++r) {
        std::vector<std::string> words = {"solve", "SIXBYSIX.PCS", "--format", "csv"};
        std::vector<std::string> values;
        for (char c : header[r] + ",") {
            if (c == ',') values.push_back(cell), cell.clear();
            else cell += c;
        }
        for (size_t c = 1; c < names.size(); ++c)
            if (!values[c].empty()) words.insert(words.end(), {"--set", names[c] + "=" + values[c]});
        const BatchRun one = Batch(words);
        ASSERT_EQ(one.status, 0) << one.err;
        // the case's record is its row, label and inputs, then the solve's record
        const std::string result = Lines(one.out)[1];
        EXPECT_EQ(rows[r].substr(rows[r].size() - result.size()), result);
        EXPECT_EQ(rows[r].find(std::to_string(r + 1) + "," + values[0] + ","), 0u);
    }
}

}  // namespace
