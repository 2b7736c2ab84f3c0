// Reading a case list: the hours column, and where a refused cell's message points (the record's
// row, and its line in the file where they differ).
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "plant/plant_load.h"
#include "study/case_study.h"
#include "study/csv.h"
#include "study/records.h"

using namespace brona::detail;

namespace {

// The example plant as the tool reads it, at its design operation.
class CaseList : public ::testing::Test {
protected:
    CaseList()
    {
        PlantLoad load = LoadPlantPath(std::string(BRONA_SOURCE_DIR) + "/examples/EXAMPLE.PCS");
        loaded = load.ok();
        EXPECT_TRUE(loaded) << load.status.message;
        design = DesignOperation(load.value);
    }

    // One case of the columns of this header line (kept in columns for its record).
    Outcome Solve(const std::string& header, const CsvRow& cells, int row, int line)
    {
        std::string message;
        std::istringstream in(header);
        CsvRow names;
        CsvReader(in).Next(names, message);
        EXPECT_EQ(ParseHeader(design, names, columns).message, "");
        return CaseSolver(design).Solve(columns, cells, row, line);
    }

    bool loaded = false;
    Plant design{};
    std::vector<InputColumn> columns;
};

// The hours weight: plain decimal numbers only; anything refused weighs nothing, and the record
// says so with no number in JSON (the CSV keeps the cell as given).
TEST_F(CaseList, HoursArePlainDecimalNumbersAndARefusedOneWeighsNothing)
{
    ASSERT_TRUE(loaded);
    struct Case {
        std::string cell;
        bool taken;
        double hours;
    };
    const Case cases[] = {
        {"12", true, 12},   {" 2 ", true, 2},      {"0.5", true, 0.5},  {".5", true, 0.5},   {"3.", true, 3},
        {"+4", true, 4},    {"1e3", true, 1000},   {"0", true, 0},      {"-0", true, 0},
        {"nan", false, 0},  {"inf", false, 0},     {"-1", false, 0},    {"0x10", false, 0},  {"1e999", false, 0},
        {"", false, 0},     {"1,5", false, 0},     {"2 h", false, 0},   {std::string("2\0x", 3), false, 0},
        {"1e", false, 0},   {"1e+", false, 0},     {".", false, 0},     {"+-1", false, 0},   {"1.2.3", false, 0},
        // cells far longer than any number: read whole, without running out of stack
        {"1." + std::string(300000, '0'), true, 1}, {std::string(300000, '9'), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("hours cell \"" + c.cell.substr(0, 20) + "\"");
        const Outcome o = Solve("hours,river", {c.cell, "70"}, 2, 2);
        EXPECT_EQ(o.refused, !c.taken) << o.errorMessage;
        EXPECT_EQ(o.hours, c.hours);
        EXPECT_FALSE(std::signbit(o.hours));
        EXPECT_EQ(JsonRecord(design, o, columns, true)["hours"].is_null(), !c.taken);
        if (!c.taken) {
            EXPECT_TRUE(o.errorMessage == "row 2, column hours: \"" + c.cell + "\" is not a number of hours")
                << o.errorMessage.substr(0, 80);
        }
    }
    // a weight the summary could not add: before, two of 1e308 took it to inf hours
    EXPECT_EQ(Solve("hours,river", {"1e15", "70"}, 2, 2).hours, 1e15);
    for (const std::string cell : {"1.000001e15", "1e308"}) {
        const Outcome o = Solve("hours,river", {cell, "70"}, 2, 2);
        EXPECT_TRUE(o.refused);
        EXPECT_EQ(o.hours, 0);
        EXPECT_EQ(o.errorMessage, "row 2, column hours: \"" + cell + "\" is more hours than a summary adds (at most 1e15)");
    }
}

// A case list read as the tool reads it: records numbered from the header's 1 (empty lines skipped),
// each solved with the line where it starts.
std::vector<std::string> Messages(const Plant& design, const std::string& list)
{
    std::istringstream in(list);
    CsvReader reader(in);
    CsvRow row;
    std::string error, message;
    std::vector<InputColumn> columns;
    EXPECT_TRUE(reader.Next(row, error));
    EXPECT_EQ(ParseHeader(design, row, columns).message, "");
    CaseSolver solver(design);
    std::vector<std::string> messages;
    for (int record = 2; reader.Next(row, error); ++record) {
        EXPECT_EQ(error, "");
        if (row.size() == 1 && row[0].empty()) {
            --record;
            continue;
        }
        messages.push_back(solver.Solve(columns, row, record, reader.rowLine()).errorMessage);
    }
    return messages;
}

TEST_F(CaseList, MessagesNameTheLineWhereItIsNotTheRow)
{
    ASSERT_TRUE(loaded);
    const std::vector<std::string> messages =
        Messages(design, "case,hours,river\nfirst,1,7x\n\"two\nlines\",1,8x\n\nafter a gap,1,9x\nshort,1\nhours,nan,70\n");
    const std::vector<std::string> expected = {
        "row 2, column river: \"7x\" is not a number",
        "row 3, column river: \"8x\" is not a number",
        "row 4 (line 6), column river: \"9x\" is not a number",
        "row 5 (line 7) has 2 cells, the header 3",
        "row 6 (line 8), column hours: \"nan\" is not a number of hours",
    };
    EXPECT_EQ(messages, expected);
    // a change rule's refusal, and no line where there is no file (0) or it is the row
    EXPECT_EQ(Solve("river", {"200"}, 5, 9).errorMessage, "row 5 (line 9), column river: Triver must be between 32 and 120");
    EXPECT_EQ(Solve("river", {"200"}, 5, 0).errorMessage, "row 5, column river: Triver must be between 32 and 120");
    EXPECT_EQ(Solve("river", {"200"}, 0, 0).errorMessage, "column river: Triver must be between 32 and 120");
}

}  // namespace

// A header or a change refused says what is at fault in the fields of its status:
// the code, and the column (or the unit or tower the plant lacks) as field and slot.
TEST_F(CaseList, RefusalsCarryTheColumnAtFaultInTheirStatus)
{
    ASSERT_TRUE(loaded);
    struct Case {
        CsvRow header;
        std::string field;
        int slot;
    };
    const Case cases[] = {
        {{"case", "rivr"}, "rivr", 0},
        {{"u3_load"}, "u3_load", 3},   // the example has two units
        {{"t2_split"}, "t2_split", 2},  // and one tower
        {{"river", "river"}, "river", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        const brona::Status s = ParseHeader(design, c.header, columns);
        EXPECT_EQ(s.code, brona::ErrorCode::unknownKey);
        EXPECT_EQ(s.field, c.field);
        EXPECT_EQ(s.slot, c.slot);
        EXPECT_FALSE(s.message.empty());
    }

    ASSERT_TRUE(ParseHeader(design, {"river", "u1_load"}, columns).ok());
    Plant changed = design;
    const brona::Status refused = ChangeDesignOperation(changed, columns, {"7x", "900"});
    EXPECT_EQ(refused.code, brona::ErrorCode::refusedValue);
    EXPECT_EQ(refused.field, "river");
    EXPECT_EQ(refused.message, "column river: \"7x\" is not a number");
    EXPECT_EQ(changed.operation.riverTemp, design.operation.riverTemp);  // the design as it was
}
