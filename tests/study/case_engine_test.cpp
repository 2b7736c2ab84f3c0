// The case engine hands the outcomes on in the order of the list, whatever the number of threads
// and however the rows come (all at once, or from a source that has one row at a time); an output
// that fails stops it, and a row that cannot be solved ends it naming the rows not solved.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "plant/plant_load.h"
#include "study/case_engine.h"
#include "study/case_list.h"
#include "study/records.h"
#include "support/session.h"

using namespace brona::detail;

namespace {

// A source that has a row ready only every third call, as a pipe written slowly has.
class Trickle final : public RowSource {
public:
    explicit Trickle(std::vector<ListRow>& rows) : held_(rows) {}
    bool Next(ListRow& row) override
    {
        ++calls_;
        return held_.Next(row);
    }
    bool Ready() const override { return calls_ % 3 == 0; }

private:
    HeldRows held_;
    int calls_ = 0;
};

class CaseEngine : public ::testing::Test {
protected:
    CaseEngine()
    {
        PlantLoad load = LoadPlantPath(std::string(BRONA_SOURCE_DIR) + "/examples/SIXBYSIX.PCS");
        EXPECT_TRUE(load.ok());
        design_ = DesignOperation(load.value);
        std::string message;
        EXPECT_EQ(ParseHeader(design_, {"case", "river", "u1_load"}, columns_).message, "");
    }

    // n rows of rivers from 32 to 120 F, now and then one the rule refuses
    std::vector<ListRow> Rows(int n) const
    {
        std::vector<ListRow> rows(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            ListRow& r = rows[static_cast<size_t>(i)];
            r.row = i + 2;
            r.cells = {"case " + std::to_string(i), std::to_string(32 + (i * 13) % 100), i % 11 == 4 ? "7x" : ""};
        }
        return rows;
    }

    // The records emitted, in the order they came.
    std::vector<std::string> Run(RowSource& source, EngineWork work, bool& solved, std::string& message) const
    {
        std::vector<std::string> records;
        work.compose = [&](const Outcome& o) { return CsvLine(CsvCells(design_, o, true)); };
        if (!work.emit)
            work.emit = [&](const Outcome&, const std::string& record) {
                records.push_back(record);
                return true;
            };
        const brona::Status status = SolveRows(design_, columns_, source, work);
        solved = status.ok();
        message = status.message;
        return records;
    }

    Plant design_{};
    std::vector<InputColumn> columns_;
};

}  // namespace

TEST_F(CaseEngine, OutcomesComeInListOrderWhateverTheThreadsAndTheSource)
{
    std::vector<ListRow> rows = Rows(300);
    HeldRows once(rows);
    bool solved = false;
    std::string message;
    const std::vector<std::string> one = Run(once, EngineWork{}, solved, message);
    ASSERT_TRUE(solved) << message;
    ASSERT_EQ(one.size(), 300u);
    EXPECT_EQ(one[4].rfind("6,case 4,", 0), 0u) << one[4];
    for (int jobs : {2, 7, 32}) {
        for (bool trickle : {false, true}) {
            SCOPED_TRACE(std::to_string(jobs) + (trickle ? " jobs, trickling" : " jobs"));
            std::vector<ListRow> again = Rows(300);
            HeldRows held(again);
            Trickle slow(again);
            EngineWork work;
            work.jobs = jobs;
            EXPECT_EQ(Run(trickle ? static_cast<RowSource&>(slow) : held, work, solved, message), one);
            EXPECT_TRUE(solved) << message;
        }
    }
}

TEST_F(CaseEngine, AFailedOutputStopsItAndAFaultNamesTheRowsNotSolved)
{
    for (int jobs : {1, 6}) {
        SCOPED_TRACE(jobs);
        std::vector<ListRow> rows = Rows(500);
        HeldRows source(rows);
        EngineWork work;
        work.jobs = jobs;
        size_t emitted = 0;
        work.emit = [&](const Outcome&, const std::string&) { return ++emitted < 10; };
        bool solved = false;
        std::string message;
        Run(source, work, solved, message);
        EXPECT_TRUE(solved);  // the output's own commit reports its failure
        EXPECT_EQ(emitted, 10u);

        std::vector<ListRow> more = Rows(500);
        HeldRows faulty(more);
        EngineWork failing;
        failing.jobs = jobs;
        failing.solve = [](CaseSolver& solver, const std::vector<InputColumn>& columns, const ListRow& r) {
            if (r.row == 100) throw std::runtime_error("no memory");
            return SolveRow(solver, columns, r);
        };
        const std::vector<std::string> records = Run(faulty, failing, solved, message);
        EXPECT_FALSE(solved);
        EXPECT_EQ(message.rfind("solving row 100 failed (no memory); row", 0), 0u) << message;
        EXPECT_NE(message.find("no output was completed"), std::string::npos) << message;
        EXPECT_LT(records.size(), 99u);
    }
}

// Records are handed on a block at a time, each block ended by a flush, so that an output writes
// them together; a flush that fails stops the run as a failed emit does.
TEST_F(CaseEngine, RecordsComeInBlocksEachEndedByAFlush)
{
    for (int jobs : {1, 6}) {
        SCOPED_TRACE(jobs);
        std::vector<ListRow> rows = Rows(300);
        HeldRows source(rows);
        EngineWork work;
        work.jobs = jobs;
        size_t emitted = 0, sinceFlush = 0, largest = 0;
        std::vector<size_t> flushedAt;
        work.emit = [&](const Outcome&, const std::string&) {
            ++emitted, ++sinceFlush;
            return true;
        };
        work.flush = [&] {
            largest = std::max(largest, sinceFlush);
            sinceFlush = 0;
            flushedAt.push_back(emitted);
            return emitted < 100;
        };
        bool solved = false;
        std::string message;
        Run(source, work, solved, message);
        EXPECT_TRUE(solved) << message;  // the output's own commit reports its failure
        ASSERT_FALSE(flushedAt.empty());
        EXPECT_EQ(emitted, flushedAt.back());  // nothing emitted after the failed flush
        EXPECT_GE(emitted, 100u);
        EXPECT_LT(emitted, 300u);
        EXPECT_GT(largest, 1u);
        EXPECT_LE(largest, 32u);
    }
}

// A case of a list read from its file whose solving throws ends the run at once, on one thread
// and on eight: the rows before it
// come out in order, none after it, and the message names the row that failed and those not solved.
TEST_F(CaseEngine, AFailingCaseEndsTheRunAtOnce)
{
    TempDir dir;
    std::string rivers = "river\n";
    for (int i = 0; i < 100000; ++i) rivers += std::to_string(40 + i % 50) + "\n";
    WriteFileBytes("long.csv", rivers);
    std::string message;
    const Plant& design = design_;
    const int failing = 50;
    const SolveFunction solve = [&](CaseSolver& solver, const std::vector<InputColumn>& columns, const ListRow& r) {
        if (r.row == failing) throw std::runtime_error("a fault");
        return SolveRow(solver, columns, r);
    };
    for (int jobs : {1, 8}) {
        SCOPED_TRACE("jobs " + std::to_string(jobs));
        CaseList list;
        CsvRow header;
        std::vector<InputColumn> columns;
        ASSERT_EQ(list.Open("long.csv", header).message, "");
        ASSERT_EQ(ParseHeader(design, header, columns).message, "");
        std::vector<int> rows;
        EngineWork work;
        work.jobs = jobs;
        work.solve = solve;
        work.emit = [&](const Outcome& o, const std::string&) {
            rows.push_back(o.row);
            return true;
        };
        const brona::Status solved = SolveRows(design, columns, list, work);
        EXPECT_EQ(solved.code, brona::ErrorCode::undefinedError);
        message = solved.message;
        EXPECT_EQ(message.rfind("solving row 50 failed (a fault); row", 0), 0u) << message;
        EXPECT_NE(message.find(" 50"), std::string::npos) << message;
        EXPECT_NE(message.find(" of the case list were not solved; no output was completed"), std::string::npos)
            << message;
        ASSERT_LT(rows.size(), size_t(failing - 1));
        for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i], int(i) + 2);
    }
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(".")) left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"long.csv"});
}
