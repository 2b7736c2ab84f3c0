// Records in the units and precision asked for, from the library and the batch tool alike: SI in
// and out gives the loads of the same case in the program's units, full precision reads back as the
// model's floats, and the range of cases has the same columns everywhere.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "brona/brona.h"

#include "support/batch_run.h"
#include "support/session.h"

using namespace brona::detail;

namespace {

namespace fs = std::filesystem;

using Pairs = std::vector<std::pair<std::string, std::string>>;

brona::Plant Example(const char* name)
{
    brona::Result<brona::Plant> read = brona::PlantFromFile(std::string(BRONA_SOURCE_DIR) + "/examples/" + name);
    EXPECT_TRUE(read.ok()) << read.status.message;
    return read.value;
}

std::vector<std::string> Split(const std::string& line)
{
    std::vector<std::string> cells;
    std::stringstream in(line);
    for (std::string cell; std::getline(in, cell, ',');) cells.push_back(cell);
    if (!line.empty() && line.back() == ',') cells.emplace_back();
    return cells;
}

std::vector<std::string> Texts(const brona::Record& record)
{
    std::vector<std::string> texts;
    for (const brona::Value& v : record) texts.push_back(v.text);
    return texts;
}

// The CSV lines brona-batch writes for these words, each split into cells.
std::vector<std::vector<std::string>> BatchCsv(const std::vector<std::string>& words)
{
    const BatchRun run = Batch(words);
    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<std::vector<std::string>> rows;
    std::stringstream in(run.out);
    for (std::string line; std::getline(in, line);) rows.push_back(Split(line));
    return rows;
}

// A value of the record by its column.
const brona::Value& At(const brona::Result<brona::Solution>& s, const std::vector<std::string>& columns,
                       const std::string& name)
{
    for (size_t c = 0; c < columns.size(); ++c)
        if (columns[c] == name) return s.value.record.at(c);
    ADD_FAILURE() << "no column " << name;
    static const brona::Value none;
    return none;
}

// The shortest text of a float, as a number typed in C.
std::string Celsius(double f)
{
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, static_cast<float>((f - 32) * 5 / 9));
    return std::string(text, written.ptr);
}

const brona::RecordOptions si{brona::Units::si, brona::Precision::shown};
const brona::RecordOptions full{brona::Units::ip, brona::Precision::full};

}  // namespace

// The weather typed in C is the weather typed in F: the same loads, and each SI figure the
// conversion of the IP one to its resolution; the tool writes the library's record.
TEST(ApiRecords, SiInAndOutGivesTheLoadsOfTheSameCaseInF)
{
    const brona::Plant plant = Example("SIXBYSIX.PCS");
    const Pairs ip = {{"river", "75"}, {"dry_bulb", "85"}, {"wet_bulb", "72"}, {"u2_ccw_flow", "200000"}};
    const Pairs metric = {{"river_c", Celsius(75)},
                          {"dry_bulb_c", Celsius(85)},
                          {"wet_bulb_c", Celsius(72)},
                          {"u2_ccw_flow_m3_per_s", "12.6180393"}};
    const auto inF = brona::SolveWith(plant, ip);
    const auto inC = brona::SolveWith(plant, metric, si);
    ASSERT_TRUE(inF.ok() && inC.ok()) << inF.status.message << inC.status.message;
    const std::vector<std::string> ipColumns = brona::RecordColumns(plant).value;
    const std::vector<std::string> siColumns = brona::RecordColumns(plant, si).value;
    ASSERT_EQ(ipColumns.size(), siColumns.size());
    for (int u = 1; u <= plant.UnitCount(); ++u) {
        // built piece by piece: g++ 12 sees a false overlap in "u" + string (-Werror=restrict)
        std::string slot = "u";
        slot += std::to_string(u);
        slot += '_';
        SCOPED_TRACE(slot);
        EXPECT_EQ(At(inC, siColumns, slot + "load_mw").text, At(inF, ipColumns, slot + "load_mw").text);
        EXPECT_EQ(At(inC, siColumns, slot + "level").text, At(inF, ipColumns, slot + "level").text);
        const double bp = At(inF, ipColumns, slot + "backpressure_inhg").number;
        EXPECT_NEAR(At(inC, siColumns, slot + "backpressure_kpa").number, bp * 0.49115 * 6.894757, 0.005 * 3.39 + 0.005);
        const double hr = At(inF, ipColumns, slot + "heat_rate_btu_per_kwh").number;
        EXPECT_NEAR(At(inC, siColumns, slot + "heat_rate_kj_per_kwh").number, hr * 1.05505585, 0.5 * 1.06 + 0.5);
        const double exit = At(inF, ipColumns, slot + "exit_f").number;
        EXPECT_NEAR(At(inC, siColumns, slot + "exit_c").number, (exit - 32) / 1.8, 0.05 / 1.8 + 0.005);
    }
    EXPECT_EQ(At(inC, siColumns, "u2_ccw_flow_m3_per_s").text, "12.6180");
    EXPECT_EQ(At(inF, ipColumns, "u2_ccw_flow_gpm").text, "200000");

    TempDir dir;
    std::vector<std::string> words = {"solve", "--format", "csv", "--units", "si",
                                      std::string(BRONA_SOURCE_DIR) + "/examples/SIXBYSIX.PCS"};
    for (const auto& [key, value] : metric) words.insert(words.end(), {"--set", key + "=" + value});
    const auto csv = BatchCsv(words);
    ASSERT_EQ(csv.size(), 2u);
    EXPECT_EQ(csv[0], siColumns);
    EXPECT_EQ(csv[1], Texts(inC.value.record));
}

// Full precision writes the model's floats: each reads back as the float the plant holds.
TEST(ApiRecords, FullPrecisionReadsBackAsTheModelsFloats)
{
    const brona::Plant plant = Example("EXAMPLE.PCS");
    const auto s = brona::SolveWith(plant, {{"river", "75"}, {"u1_cleanliness", "0.857"}}, full);
    ASSERT_TRUE(s.ok());
    const std::vector<std::string> columns = brona::RecordColumns(plant, full).value;
    const brona::UnitState unit = s.value.plant.Unit(1);
    auto read = [&](const char* name) { return std::strtof(At(s, columns, name).text.c_str(), nullptr); };
    EXPECT_EQ(read("u1_heat_rate_btu_per_kwh"), unit.heatRate);
    EXPECT_EQ(read("u1_backpressure_inhg"), unit.backpressure);
    EXPECT_EQ(read("u1_level"), unit.resultLevel);
    EXPECT_EQ(read("u1_exit_f"), unit.exitTemp);
    EXPECT_EQ(At(s, columns, "u1_ccw_flow_gpm").text, "500000");  // no exponent
    EXPECT_EQ(At(s, columns, "u1_load_mw").text, std::to_string(unit.resultLoad));
    for (const brona::Value& v : s.value.record) {
        if (v.kind == brona::Value::Kind::number) {
            EXPECT_EQ(v.text.find('e'), std::string::npos) << v.text;
        }
    }

    TempDir dir;
    const auto csv = BatchCsv({"solve", "--format", "csv", "--precision", "full", "--set", "river=75", "--set",
                               "u1_cleanliness=0.857", std::string(BRONA_SOURCE_DIR) + "/examples/EXAMPLE.PCS"});
    ASSERT_EQ(csv.size(), 2u);
    EXPECT_EQ(csv[1], Texts(s.value.record));
}

// The range of cases has the tool's columns and cells in the library too, in each style.
TEST(ApiRecords, RangeRecordsAreTheToolsRangeCsv)
{
    TempDir dir;
    const brona::Plant plant = Example("EXAMPLE.PCS");
    for (const auto& [options, words] : std::vector<std::pair<brona::RecordOptions, std::vector<std::string>>>{
             {{}, {}}, {si, {"--units", "si"}}, {full, {"--precision", "full"}}}) {
        std::vector<std::string> command = {"range", "--format", "csv"};
        command.insert(command.end(), words.begin(), words.end());
        command.push_back(std::string(BRONA_SOURCE_DIR) + "/examples/EXAMPLE.PCS");
        const auto csv = BatchCsv(command);
        const brona::Result<brona::CaseTable> table = brona::RangeRecords(plant, options);
        ASSERT_TRUE(table.ok());
        ASSERT_EQ(csv.size(), table.value.rows.size() + 1);
        EXPECT_EQ(csv[0], table.value.columns);
        for (size_t i = 0; i < table.value.rows.size(); ++i) EXPECT_EQ(csv[i + 1], Texts(table.value.rows[i])) << i;
    }
    EXPECT_EQ(brona::RangeRecords(plant).value.columns.size(), 11u);
}

// A name of the other unit system is refused with the name it has in this one.
TEST(ApiRecords, NamesOfTheOtherUnitSystemAreRefusedWithTheirName)
{
    const brona::Plant plant = Example("EXAMPLE.PCS");
    const auto ip = brona::SolveWith(plant, {{"river_c", "20"}});
    EXPECT_EQ(ip.status.code, brona::ErrorCode::unknownKey);
    EXPECT_EQ(ip.status.message, "no operating value \"river_c\" (in the program's units: river)");
    const auto metric = brona::SolveWith(plant, {{"u1_ccw_flow", "500000"}}, si);
    EXPECT_EQ(metric.status.message, "no operating value \"u1_ccw_flow\" (in SI units: u1_ccw_flow_m3_per_s)");
    const auto refused = brona::SolveWith(plant, {{"river_c", "60"}}, si);
    EXPECT_EQ(refused.status.code, brona::ErrorCode::refusedValue);
    EXPECT_EQ(refused.status.field, "river_c");
    EXPECT_EQ(refused.status.message, "Triver must be between 32 and 120 (60 C is 140 F)");
}

// The summary of a case list in SI means the heat rate in kJ/kWh, the IP mean converted, in the tool
// and the library alike; its energy is the same MWh.
TEST(ApiRecords, TheSummaryInSiMeansTheHeatRateInKjPerKwh)
{
    TempDir dir;
    const std::string plantPath = std::string(BRONA_SOURCE_DIR) + "/examples/EXAMPLE.PCS";
    WriteFileBytes("f.csv", "hours,river\n1,77\n2,86\n");
    WriteFileBytes("c.csv", "hours,river_c\n1,25\n2,30\n");
    const BatchRun ip = Batch({"cases", "-o", "f.out.csv", "--summary-output", "f.json", plantPath, "f.csv"});
    const BatchRun metric = Batch({"cases", "--units", "si", "-o", "c.out.csv", "--summary-output", "c.json", plantPath, "c.csv"});
    ASSERT_EQ(ip.status, 0) << ip.err;
    ASSERT_EQ(metric.status, 0) << metric.err;
    EXPECT_NE(metric.err.find("kJ/kWh"), std::string::npos) << metric.err;
    const std::string f = ReadFileBytes("f.json"), c = ReadFileBytes("c.json");
    auto mean = [](const std::string& json, const std::string& key) {
        const size_t at = json.rfind("\"" + key + "\": ");
        return at == std::string::npos ? -1.0 : std::strtod(json.c_str() + at + key.size() + 4, nullptr);
    };
    const double btu = mean(f, "mean_heat_rate_btu_per_kwh"), kj = mean(c, "mean_heat_rate_kj_per_kwh");
    ASSERT_GT(btu, 0);
    EXPECT_NEAR(kj, btu * 1.05505585262, 1.0);
    EXPECT_EQ(mean(f, "energy_mwh"), mean(c, "energy_mwh"));

    const brona::Plant plant = Example("EXAMPLE.PCS");
    std::vector<brona::CaseRow> rows(2);  // each member set, as -Werror=missing-field-initializers asks
    rows[0].cells = {"1", "25"};
    rows[1].cells = {"2", "30"};
    const auto summary = brona::SolveCases(plant, {"hours", "river_c"}, rows, 1, nullptr, si);
    ASSERT_TRUE(summary.ok()) << summary.status.message;
    EXPECT_NE(metric.err.find(summary.value.text), std::string::npos) << summary.value.text;
}
