// A small reader and writer of comma-separated values: quoted fields with doubled quotes, rows
// ended by CR LF, LF or CR alone, a byte order mark at the start ignored.
#pragma once

#include <istream>
#include <string>
#include <vector>

namespace brona::detail {

using CsvRow = std::vector<std::string>;

// Reads the next row; false at the end of the input. A field that begins with a quote runs to the
// closing quote (doubled quotes inside stand for one; commas and line breaks are its text) and
// may be followed only by a comma or the end of the row. A quote anywhere else is text: 12" pipe
// reads as it is written, as labels of that kind are common.
//
// A malformed row still comes back whole (a closed quoted field with the text after it joined
// on, a NUL byte kept), with error set to say what is wrong:
//   a quoted field is not closed            (the input ended inside quotes)
//   field N has text after its closing quote  ("a"b, "a" ,b)
//   field N holds a NUL byte (is the file UTF-16?)
// N counts from 1. rowLine() is the physical line where the row started (the first is 1): CR LF,
// LF and CR alone each end a line, inside quotes too, so a quoted field with line breaks or a
// skipped empty line still points at the line an editor shows.
class CsvReader {
public:
    explicit CsvReader(std::istream& in) : in_(in) {}
    bool Next(CsvRow& row, std::string& error);
    int rowLine() const { return rowLine_; }

private:
    int Get();
    int Peek();
    void SkipByteOrderMark();

    std::istream& in_;
    std::string held_;  // bytes read while looking for a byte order mark that was not one
    size_t heldAt_ = 0;
    bool started_ = false;
    int line_ = 1;
    int rowLine_ = 0;
    size_t fields_ = 0;  // of the row before
};

// One field as it goes into a row: quoted when it holds a comma, a quote, a line break or
// leading or trailing blanks.
std::string CsvField(const std::string& text);
// Appends CsvField(text) to line.
void AppendCsvField(std::string& line, const std::string& text);
// A whole row ended by a line feed.
std::string CsvLine(const CsvRow& row);

}  // namespace brona::detail
