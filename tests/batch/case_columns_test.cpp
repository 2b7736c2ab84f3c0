// The columns of a case list and of its records: every record column named once, inputs as numbers
// in JSON, a time column and kept columns carried to every record, unknown columns refused with the
// name meant, and the summary by month of a year of hours as data.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "study/csv.h"
#include "support/batch_run.h"
#include "support/session.h"

using namespace brona::detail;

namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

std::vector<CsvRow> CsvRows(const std::string& text)
{
    std::istringstream in(text);
    CsvReader reader(in);
    std::vector<CsvRow> rows;
    CsvRow row;
    std::string error;
    while (reader.Next(row, error)) rows.push_back(row);
    return rows;
}

// The records of a CSV output as maps from column name to cell.
std::vector<std::map<std::string, std::string>> Records(const std::string& text)
{
    const std::vector<CsvRow> rows = CsvRows(text);
    std::vector<std::map<std::string, std::string>> records;
    for (size_t r = 1; r < rows.size(); ++r) {
        std::map<std::string, std::string> record;
        for (size_t c = 0; c < rows[0].size() && c < rows[r].size(); ++c) record[rows[0][c]] = rows[r][c];
        records.push_back(record);
    }
    return records;
}

class CaseColumns : public ::testing::Test {
protected:
    CaseColumns()
    {
        for (const char* name : {"EXAMPLE.PCS", "SIXBYSIX.PCS"})
            fs::copy_file(SourcePath(std::string("examples/") + name), name);
    }
    TempDir dir;
};

// Before, the inputs u1_level, u1_cleanliness, t1_capability, t1_split and t1_bypass shared their
// names with results, and JSON held the input cells as strings.
TEST_F(CaseColumns, EveryRecordColumnIsNamedOnceAndJsonInputsAreNumbers)
{
    const std::string list = "case,river,u1_level,u2_load,u1_cleanliness,t1_capability,t1_split,t1_bypass\n"
                             "a,75,0.9,,0.857,1.1,1,0.05\n";
    const BatchRun csv = Batch({"cases", "EXAMPLE.PCS", "-"}, list);
    ASSERT_EQ(csv.status, 0) << csv.err;
    const CsvRow header = CsvRows(csv.out)[0];
    EXPECT_EQ(std::set<std::string>(header.begin(), header.end()).size(), header.size());
    EXPECT_EQ(CsvRow(header.begin(), header.begin() + 10),
              (CsvRow{"row", "case", "in_river", "in_u1_level", "in_u2_load", "in_u1_cleanliness", "in_t1_capability",
                      "in_t1_split", "in_t1_bypass", "error_code"}));
    const std::map<std::string, std::string> record = Records(csv.out)[0];
    EXPECT_EQ(record.at("in_u1_cleanliness"), "0.857");
    EXPECT_EQ(record.at("u1_cleanliness"), "0.857");

    const BatchRun j = Batch({"cases", "EXAMPLE.PCS", "-", "--format", "json"}, list);
    ASSERT_EQ(j.status, 0) << j.err;
    EXPECT_EQ(json::parse(j.out)["cases"][0]["inputs"].dump(),
              R"({"river":75,"u1_level":0.9,"u2_load":null,"u1_cleanliness":0.857,"t1_capability":1.1,)"
              R"("t1_split":1,"t1_bypass":0.05})");
}

// The tower dialog stores a split or bypass as typed, 0.555 too; before, the records showed 0.56.
TEST_F(CaseColumns, SplitAndBypassCarryTheThreeDecimalsTheDialogTakes)
{
    const std::string list = "case,t1_split,t1_bypass\na,0.555,0.125\nb,,0.3\n";
    const std::vector<std::map<std::string, std::string>> records = Records(Batch({"cases", "EXAMPLE.PCS", "-"}, list).out);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].at("t1_split"), "0.555");
    EXPECT_EQ(records[0].at("t1_bypass"), "0.125");
    EXPECT_EQ(records[1].at("t1_split"), "1.000");
    EXPECT_EQ(records[1].at("t1_bypass"), "0.300");
    const BatchRun j = Batch({"solve", "EXAMPLE.PCS", "--set", "t1_split=0.555", "--format", "json"});
    ASSERT_EQ(j.status, 0) << j.err;
    EXPECT_EQ(json::parse(j.out)["towers"][0]["split"].dump(), "0.555");
}

TEST_F(CaseColumns, HeadersAndSummaryOptionsAreRefusedBeforeSolving)
{
    fs::copy_file(SourcePath("examples/synthetic_year.csv"), "year.csv");
    struct Case {
        std::vector<std::string> words;
        std::string list;
        std::string message;  // after "brona-batch: "
    };
    const Case cases[] = {
        {{}, "case,rivr\na,70\n",
         "brona-batch: standard input: unknown column \"rivr\" (did you mean river?); to carry it through untouched: "
         "--keep rivr\n"},
        {{}, "case,U1_Load\na,800\n", "(did you mean u1_load?)"},
        {{}, "case,site\na,X\n", "unknown column \"site\"; to carry it through untouched: --keep site"},
        {{}, "case;river;u1_load\na;70,5;800\n", "brona-batch: standard input: the header is separated by semicolons"},
        {{"--keep", "site"}, "case,river\na,70\n", "--keep site: the case list has no such column"},
        {{"--keep", "error_code"}, "case,error_code\na,7\n",
         "column error_code: the records have a column of that name"},
        {{"--summary", "monthly"}, "case,hours,river\na,1,70\n",
         "--summary monthly: the case list needs a time and an hours column"},
        {{"--summary-output", "s.txt"}, "case,hours,river\na,1,70\n", "a summary is written as .csv or .json"},
        {{"--summary-output", "s.csv"}, "case,river\na,70\n", "the case list has no hours column"},
        {{"--summary-output", "out.csv", "--output", "out.csv"}, "case,hours,river\na,1,70\n",
         "the same file as --output"},
        // the reader takes one mark off; before, the second was read into the name unseen
        {{}, "\xEF\xBB\xBF\xEF\xBB\xBFriver\n70\n",
         "brona-batch: standard input: the header starts with two byte order marks (U+FEFF) before \"river\"; a case "
         "list has one or none\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        std::vector<std::string> words = {"cases", "EXAMPLE.PCS", "-"};
        words.insert(words.end(), c.words.begin(), c.words.end());
        const BatchRun run = Batch(words, c.list);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(".")) left.insert(entry.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{"EXAMPLE.PCS", "SIXBYSIX.PCS", "year.csv"}));
}

// The time and kept cells reach every record as given, refused cases too; a time that is not one
// refuses its case and weighs in no month.
TEST_F(CaseColumns, TimeAndKeptColumnsReachEveryRecord)
{
    const std::string list = "case,time,station,hours,river,note\n"
                             "a,2026-07-31T14:00,north,1,75,\"x, y\"\n"
                             "b,2026-07-31 15:00+02:00,north,2,abc,\n"
                             "c,31/07/2026 16:00,south,1,75,z\n";
    const std::vector<std::string> words = {"cases", "EXAMPLE.PCS", "-", "--keep", "station", "--keep", "note",
                                            "--summary", "monthly"};
    const BatchRun csv = Batch(words, list);
    EXPECT_EQ(csv.status, 3);
    const CsvRow header = CsvRows(csv.out)[0];
    EXPECT_EQ(CsvRow(header.begin(), header.begin() + 7),
              (CsvRow{"row", "case", "time", "hours", "station", "note", "in_river"}));
    EXPECT_EQ(header.back(), "u2_lost_mw");
    const auto records = Records(csv.out);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].at("time"), "2026-07-31T14:00");
    EXPECT_EQ(records[0].at("note"), "x, y");
    EXPECT_EQ(records[0].at("u1_asked_mw"), "1000");
    EXPECT_EQ(records[0].at("u1_lost_mw"), "0");
    EXPECT_EQ(records[1].at("station"), "north");
    EXPECT_EQ(records[1].at("u1_asked_mw"), "");
    EXPECT_EQ(records[2].at("error_message"),
              "row 4, column time: \"31/07/2026 16:00\" is not an ISO 8601 date and time (2026-07-31T14:00, a zone "
              "may follow)");
    // a, the one case solved in a month, is its hour; b failed there, c is in none
    EXPECT_NE(csv.err.find("summary by month of 3 cases, 3.0 hours\n"), std::string::npos) << csv.err;
    EXPECT_NE(csv.err.find("2026-07 plant         3.0      1500.0"), std::string::npos) << csv.err;

    std::vector<std::string> jsonWords = words;
    jsonWords.insert(jsonWords.end(), {"--format", "json"});
    const json j = json::parse(Batch(jsonWords, list).out);
    EXPECT_EQ(j["cases"][1]["time"], "2026-07-31 15:00+02:00");
    EXPECT_EQ(j["cases"][1]["kept"].dump(), R"({"station":"north","note":""})");
    EXPECT_EQ(j["cases"][1]["inputs"]["river"], "abc");
    EXPECT_EQ(j["cases"][0]["units"][1]["asked_mw"], 500);
    EXPECT_EQ(j["summary_by_month"][0]["month"], "2026-07");
}

// The synthetic year with its time column: twelve months of their days' hours, which add up to
// the year's summary, and each month's loss is its rows' uN_lost_mw weighted by their hours.
TEST_F(CaseColumns, TheSyntheticYearGivesItsSummaryByMonth)
{
    fs::copy_file(SourcePath("examples/synthetic_year.csv"), "year.csv");
    const BatchRun run = Batch({"cases", "SIXBYSIX.PCS", "year.csv", "--jobs", "4", "--output", "year_out.csv",
                                "--summary", "monthly", "--summary-output", "months.json"});
    ASSERT_EQ(run.status, 0) << run.err;
    const json months = json::parse(ReadFileBytes("months.json"));
    ASSERT_EQ(months.size(), 12u);
    const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    double energy = 0, lost = 0;
    for (size_t m = 0; m < 12; ++m) {
        char name[8];
        std::snprintf(name, sizeof name, "2026-%02zu", m + 1);
        EXPECT_EQ(months[m]["month"], name);
        EXPECT_EQ(months[m]["hours"], 24.0 * days[m]);
        energy += months[m]["plant"]["energy_mwh"].get<double>();
        lost += months[m]["plant"]["lost_mwh"].get<double>();
    }
    EXPECT_EQ(energy, 34995110.0);
    EXPECT_EQ(lost, 44890.0);
    EXPECT_EQ(months[6]["units"][4]["hours_curtailed"], 237.0);  // unit 5 in July

    std::map<std::string, double> lostByMonth;  // unit 5, MWh
    for (const auto& r : Records(ReadFileBytes("year_out.csv")))
        lostByMonth[r.at("time").substr(0, 7)] += std::stod(r.at("u5_lost_mw")) * std::stod(r.at("hours"));
    for (size_t m = 0; m < 12; ++m)
        EXPECT_EQ(lostByMonth[months[m]["month"].get<std::string>()], months[m]["units"][4]["lost_mwh"].get<double>());
    EXPECT_NE(run.err.find("2026-07 unit 5      744.0    944914.0     22286.0       237.0\n"), std::string::npos)
        << run.err;
}

}  // namespace
