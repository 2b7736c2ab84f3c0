// A case list solved on threads gives the records and the summary of one thread, each record sent
// once; a solution's record and a range's records are the case list's for the same changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "brona/brona.h"

namespace {

// A file that cannot be read fails the calling test here but does not stop it; the test goes on
// with whatever plant the result holds.
brona::Plant Example(const char* name)
{
    brona::Result<brona::Plant> read = brona::PlantFromFile(std::string(BRONA_SOURCE_DIR) + "/examples/" + name);
    EXPECT_TRUE(read.ok()) << read.status.message;
    return read.value;
}

// A record's cells as its CSV holds them.
std::vector<std::string> Texts(const brona::Record& record)
{
    std::vector<std::string> texts;
    for (const brona::Value& v : record) texts.push_back(v.text);
    return texts;
}

// What one run of a case list gave: the cells of each record, in the order of the rows, and the
// summary.
struct Study {
    std::vector<std::vector<std::string>> records;
    brona::Result<brona::CaseSummary> summary;
};

// Runs the rows on the given number of jobs and collects what the callback is sent, so that runs
// with different job counts can be compared with ==.
Study Solve(const brona::Plant& plant, const std::vector<std::string>& header, const std::vector<brona::CaseRow>& rows,
            int jobs)
{
    Study study;
    // Sized before the run because records may arrive in any order: each is stored at its row's
    // index, not appended.
    study.records.resize(rows.size());
    std::mutex mutex;
    std::vector<int> sent(rows.size());
    study.summary = brona::SolveCases(plant, header, rows, jobs, [&](size_t i, brona::Record& record) {
        // The callback may run on several threads at once; the lock guards both the counts and the
        // stored records.
        std::lock_guard lock(mutex);
        ++sent[i];
        study.records[i] = Texts(record);
    });
    // A count of 0 is a row whose record was never sent, 2 or more a row sent again; storing by
    // index alone would hide the second.
    for (int n : sent) EXPECT_EQ(n, 1);
    return study;
}

// a river from 32 to 110 F with the air derived from it, hours, and now and then a refused cell
std::vector<brona::CaseRow> Rows(int n)
{
    std::vector<brona::CaseRow> rows;
    for (int i = 0; i < n; ++i) {
        // 7 and 79 share no factor, so the first 79 rows have 79 different temperatures: row 11
        // gives 32 + 77 = 109, row 12 gives 32 + 84 % 79 = 37.
        const double river = 32 + (i * 7) % 79;
        brona::CaseRow r;
        // The hours run 1, 2, 3 and again, and the wet bulb stays 11 degrees below the dry bulb.
        // Rows 5, 22, 39 and so on have a load that is not a number; the other load cells are
        // blank.
        r.cells = {"case " + std::to_string(i), std::to_string(1 + i % 3), std::to_string(river),
                   std::to_string(river + 8), std::to_string(river - 3), i % 17 == 5 ? "7x" : ""};
        // Rows 3, 32, 61 and so on carry a fault of the CSV reader's kind besides their cells; row
        // 90 has both this and the bad load.
        if (i % 29 == 3) r.malformed = "field 2 has text after its closing quote";
        rows.push_back(r);
    }
    return rows;
}

}  // namespace

// The run on one job is the reference; the cells and the summary text of the others must equal it
// exactly, whatever order the threads finish in.
TEST(ApiCases, ThreadsGiveTheRecordsAndSummaryOfOne)
{
    const std::vector<std::string> header = {"case", "hours", "river", "dry_bulb", "wet_bulb", "u1_load"};
    for (const char* name : {"EXAMPLE.PCS", "SIXBYSIX.PCS"}) {
        SCOPED_TRACE(name);
        const brona::Plant plant = Example(name);
        const std::vector<brona::CaseRow> rows = Rows(150);
        const Study one = Solve(plant, header, rows, 1);
        ASSERT_TRUE(one.summary.ok());
        // Without a refused row the comparison below would not cover how threads handle refusals.
        EXPECT_GT(one.summary.value.refused, 0);
        EXPECT_NE(one.summary.value.text.find("summary of 150 cases"), std::string::npos);
        // 200 jobs are more than the 150 rows, so some jobs have no row of their own.
        for (int jobs : {2, 8, 200}) {
            const Study many = Solve(plant, header, rows, jobs);
            EXPECT_EQ(many.records, one.records) << jobs;
            EXPECT_EQ(many.summary.value.text, one.summary.value.text) << jobs;
        }
        // The column names come from a separate call, which must agree with the records on the
        // number of cells.
        brona::Result<std::vector<std::string>> columns = brona::CaseColumns(plant, header);
        ASSERT_TRUE(columns.ok());
        EXPECT_EQ(columns.value.size(), one.records[0].size());
    }
}

// The same changes go through SolveWith and through a case list of one row, and the cells must
// match as text.
TEST(ApiCases, ASolutionsRecordIsTheCaseLists)
{
    const brona::Plant plant = Example("SIXBYSIX.PCS");
    const std::vector<std::pair<std::string, std::string>> values = {
        {"wet_bulb", "80"}, {"dry_bulb", "95"}, {"river", "85"}, {"u2_load", "0"}};
    const brona::Result<brona::Solution> solved = brona::SolveWith(plant, values);
    ASSERT_TRUE(solved.ok()) << solved.status.message;
    std::vector<std::string> header;
    brona::CaseRow row;
    // Header and cells are filled from the same pairs in one pass, so column n names cell n and
    // both ways get the changes in the same order.
    for (const auto& [key, value] : values) header.push_back(key), row.cells.push_back(value);
    const Study study = Solve(plant, header, {row}, 1);
    const std::vector<std::string> columns = brona::RecordColumns(plant).value;
    // the case list's record ends with the solution's
    ASSERT_GE(study.records[0].size(), columns.size());
    const std::vector<std::string> cells = Texts(solved.value.record);
    // Counting back from the end keeps the comparison independent of how many cells the case list
    // puts in front.
    EXPECT_EQ(std::vector<std::string>(study.records[0].end() - static_cast<long>(cells.size()), study.records[0].end()),
              cells);
    EXPECT_EQ(columns.size(), cells.size());

    const brona::Result<brona::Solution> refused = brona::SolveWith(plant, {{"river", "200"}});
    EXPECT_EQ(refused.status.code, brona::ErrorCode::refusedValue);
    EXPECT_EQ(refused.status.field, "river");
    // A default-constructed plant holds no system, which is reported as an error code of its own.
    EXPECT_EQ(brona::SolveWith(brona::Plant(), {}).status.code, brona::ErrorCode::noPlant);
    EXPECT_EQ(brona::RangeRecords(plant).value.rows.size(), 68u);
}

// The library says nothing on standard error: a makeup of a plant without towers, which no dialog
// asks and which changes nothing, is noted in the record's error_message, the record otherwise the
// one without it.
TEST(ApiCases, AMakeupWithoutTowersIsNotedInTheRecord)
{
    std::string bytes;
    // The reader goes by the position of the lines: with 0 towers the design loads come fourth,
    // where a plant with towers has its first tower's draft.
    for (const char* line : {"ONCE THROUGH", "1 <number of units", "0 <number of cooling towers",
                             "    1000 <design loads [MW]", "    1200 <maximum loads [MW]",
                             "     2.0 <design BP(s) [in.Hg]", "     5.0 <maximum BP(s) [in.Hg]",
                             "    8000 <design condenser heatrate(s)", "    0.85 <design condenser cleanliness",
                             "  500000 <design condenser flow(s) [gpm]", "    70.0 <design condenser inlet temp(s)"})
        bytes += std::string(line) + "\r\n";
    const brona::Result<brona::Plant> plant = brona::PlantFromBytes(bytes);
    ASSERT_TRUE(plant.ok()) << plant.status.message;
    const std::string note = "u1_makeup_flow: a plant without towers has no makeup; the value changes nothing";
    // The two rows differ in the makeup cell only, so the blank one shows what the record is
    // without the makeup.
    brona::CaseRow given, blank;
    given.cells = {"5000", "60"};
    blank.cells = {"", "60"};
    const Study study = Solve(plant.value, {"u1_makeup_flow", "river"}, {given, blank}, 2);
    const std::vector<std::string> columns = brona::CaseColumns(plant.value, {"u1_makeup_flow", "river"}).value;
    const size_t message =
        static_cast<size_t>(std::find(columns.begin(), columns.end(), "error_message") - columns.begin());
    // When the name is not found, the index equals the number of columns; stopping here keeps the
    // lines below from reading past the record.
    ASSERT_LT(message, columns.size());
    EXPECT_EQ(study.records[0][message], note);
    EXPECT_EQ(study.records[1][message], "");
    // The comparison starts after the message, the cell that is meant to differ.
    for (size_t c = message + 1; c < columns.size(); ++c) EXPECT_EQ(study.records[0][c], study.records[1][c]) << columns[c];

    const brona::Result<brona::Solution> solved = brona::SolveWith(plant.value, {{"u1_makeup_flow", "5000"}});
    ASSERT_TRUE(solved.ok()) << solved.status.message;
    // The note does not make the solution an error: its status stays ok while the message cell is
    // filled.
    EXPECT_TRUE(solved.value.status.ok());
    EXPECT_EQ(solved.value.record[1].text, note);  // error_code, error_message, ...
}
