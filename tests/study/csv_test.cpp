// The CSV reader of case lists: quotes, line ends and a byte order mark; malformed rows whole with
// their fault; the line each row starts on, read from a string and from a stream that hands out one
// byte at a time.
#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "study/csv.h"

using namespace brona::detail;

namespace {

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

TEST(Csv, QuotesLineEndsAndByteOrderMark)
{
    std::istringstream in("\xEF\xBB\xBF" "a,\"b,\"\"c\"\"\"\r\n\"line\nbreak\",\n\nlast");
    CsvReader reader(in);
    CsvRow row;
    std::string error;
    ASSERT_TRUE(reader.Next(row, error));
    EXPECT_EQ(row, (CsvRow{"a", "b,\"c\""}));
    ASSERT_TRUE(reader.Next(row, error));
    EXPECT_EQ(row, (CsvRow{"line\nbreak", ""}));
    ASSERT_TRUE(reader.Next(row, error));
    EXPECT_EQ(row, (CsvRow{""}));
    ASSERT_TRUE(reader.Next(row, error));
    EXPECT_EQ(row, (CsvRow{"last"}));
    EXPECT_FALSE(reader.Next(row, error));
    EXPECT_EQ(CsvLine({"plain", "a,b", "say \"x\"", " pad"}), "plain,\"a,b\",\"say \"\"x\"\"\",\" pad\"\n");
}

}  // namespace
