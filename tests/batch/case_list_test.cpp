// Reading a case list: the hours column, malformed CSV rows, and where a refused cell's message
// points (the record's row, and its line in the file where they differ).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "batch/batch_plant.h"
#include "batch/batch_support.h"
#include "study/csv.h"
#include "shell/program_plant.h"
#include "study/case_study.h"
#include "study/records.h"
#include "support/session.h"

using namespace brona::detail;

namespace {

namespace fs = std::filesystem;

// The example plant read from a copy in the test's folder, as the tool reads it.
class CaseList : public ::testing::Test {
protected:
    CaseList()
    {
        fs::copy_file(SourcePath("examples/EXAMPLE.PCS"), "EXAMPLE.PCS");
        StartSession();
        std::string message;
        Plant read;
        loaded = LoadPlant("EXAMPLE.PCS", read, message);
        EXPECT_TRUE(loaded) << message;
        design = DesignOperation(read);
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

    TempDir dir;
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

// The summary of a list whose refused hours cells would have made it "nan hours" or taken hours off.
TEST_F(CaseList, RefusedHoursAddNothingToTheSummary)
{
    const BatchRun run = Batch({"cases", "EXAMPLE.PCS", "-", "--format", "json", "--jobs", "2"},
                               "case,hours,river\nok,2,70\nnan,nan,70\ninf,inf,70\nnegative,-1,70\nhex,0x10,70\n"
                               "bad river,3,7x\n");
    EXPECT_EQ(run.status, 3);
    EXPECT_NE(run.err.find("summary of 6 cases, 5.0 hours\n"), std::string::npos) << run.err;
    const auto j = nlohmann::json::parse(run.out);
    const auto& s = j["summary"];
    EXPECT_EQ(s["hours"], 5.0);
    for (const auto& unit : s["units"]) EXPECT_EQ(unit["hours_failed"], 3.0);  // the bad river's hours only
    EXPECT_EQ(s["plant"]["hours_failed"], 3.0);
    ASSERT_EQ(j["cases"].size(), 6u);
    EXPECT_EQ(j["cases"][1]["hours"], nullptr);
    EXPECT_EQ(j["cases"][4]["hours"], nullptr);
    EXPECT_EQ(j["cases"][5]["hours"], 3.0);
}

// A Latin-1 label or cell (not UTF-8) becomes U+FFFD in JSON instead of ending the run; CSV keeps
// the bytes as given.
TEST_F(CaseList, BytesThatAreNotUtf8ReachJsonAsReplacementCharacters)
{
    const std::string list = "case,river\nK\xF6ln,7\xB0\n";
    const BatchRun json = Batch({"cases", "EXAMPLE.PCS", "-", "--format", "json"}, list);
    EXPECT_EQ(json.status, 3) << json.err;
    ASSERT_TRUE(nlohmann::json::accept(json.out)) << json.out;
    const auto record = nlohmann::json::parse(json.out)["cases"][0];
    EXPECT_EQ(record["case"], "K\uFFFDln");
    EXPECT_EQ(record["inputs"]["river"], "7\uFFFD");
    EXPECT_EQ(record["error_message"], "row 2, column river: \"7\uFFFD\" is not a number");
    const BatchRun csv = Batch({"cases", "EXAMPLE.PCS", "-"}, list);
    EXPECT_EQ(csv.status, 3);
    EXPECT_NE(csv.out.find("\n2,K\xF6ln,7\xB0,-1,\"row 2, column river: \"\"7\xB0\"\" is not a number\","), std::string::npos);
}

// A stream that hands out one byte at a time and cannot put one back, as a pipe may.
class OneByteAtATime : public std::streambuf {
public:
    explicit OneByteAtATime(const std::string& bytes) : bytes_(bytes) {}

protected:
    int_type underflow() override
    {
        if (at_ >= bytes_.size()) return traits_type::eof();
        byte_ = bytes_[at_++];
        setg(&byte_, &byte_, &byte_ + 1);
        return traits_type::to_int_type(byte_);
    }

private:
    std::string bytes_;
    size_t at_ = 0;
    char byte_ = 0;
};

struct ReadRow {
    CsvRow row;
    std::string error;
    int line;
};

std::vector<ReadRow> ReadAll(std::istream& in)
{
    std::vector<ReadRow> rows;
    CsvReader reader(in);
    ReadRow r;
    while (reader.Next(r.row, r.error)) {
        r.line = reader.rowLine();
        rows.push_back(r);
    }
    return rows;
}

// Each input read from a string and from a stream that cannot put bytes back gives these rows.
void ExpectRows(const std::string& bytes, const std::vector<ReadRow>& expected)
{
    std::istringstream text(bytes);
    OneByteAtATime bytewise(bytes);
    std::istream piped(&bytewise);
    for (std::istream* in : {static_cast<std::istream*>(&text), &piped}) {
        const std::vector<ReadRow> rows = ReadAll(*in);
        ASSERT_EQ(rows.size(), expected.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE("row " + std::to_string(i + 1));
            EXPECT_EQ(rows[i].row, expected[i].row);
            EXPECT_EQ(rows[i].error, expected[i].error);
            EXPECT_EQ(rows[i].line, expected[i].line);
        }
    }
}

// Malformed rows come back whole, with the fault named; a quote inside an unquoted field is text.
TEST(CsvReader, MalformedRowsAreRefusedWithTheirFault)
{
    const std::string afterQuote = "has text after its closing quote";
    const std::string nul = "holds a NUL byte (is the file UTF-16?)";
    struct Case {
        std::string bytes;
        std::vector<ReadRow> rows;
    };
    const Case cases[] = {
        {"\"a\"b\n", {{{"ab"}, "field 1 " + afterQuote, 1}}},
        {"x,\"a\" ,b\nnext\n", {{{"x", "a ", "b"}, "field 2 " + afterQuote, 1}, {{"next"}, "", 2}}},
        {"\"\"x", {{{"x"}, "field 1 " + afterQuote, 1}}},
        {std::string("a,b\0c\n", 6), {{{"a", std::string("b\0c", 3)}, "field 2 " + nul, 1}}},
        {std::string("\"q\0\"", 4), {{{std::string("q\0", 2)}, "field 1 " + nul, 1}}},
        {"\"open,\nrow", {{{"open,\nrow"}, "a quoted field is not closed", 1}}},
        // kept as written: a label with an inch mark, a doubled quote, an empty quoted field
        {"12\" pipe,70\n\"say \"\"hi\"\"\",\"\"\n", {{{"12\" pipe", "70"}, "", 1}, {{"say \"hi\"", ""}, "", 2}}},
        // the start of a byte order mark that is not one is text
        {"\xEF\xBBx,y\n", {{{"\xEF\xBBx", "y"}, "", 1}}},
        {"\xEF\xBB\xBF" "case\n", {{{"case"}, "", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        ExpectRows(c.bytes, c.rows);
    }
}

// CR LF, LF and CR alone each end a line, inside quotes too: rowLine is the line an editor shows.
TEST(CsvReader, RowLinesCountEveryLineEnd)
{
    ExpectRows("a\r\"two\rlines\",b\rc\r\n\r\n\"x\r\ny\ny\",z\nlast",
               {{{"a"}, "", 1},
                {{"two\rlines", "b"}, "", 2},
                {{"c"}, "", 4},
                {{""}, "", 5},
                {{"x\r\ny\ny", "z"}, "", 6},
                {{"last"}, "", 9}});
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
