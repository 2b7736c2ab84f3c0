// A small reader and writer of comma-separated values: quoted fields with doubled quotes, rows
// ended by CR LF or LF, a byte order mark at the start ignored.
#pragma once

#include <istream>
#include <string>
#include <vector>

using CsvRow = std::vector<std::string>;

// Reads the next row; false at the end of the input. A quote left open at the end sets error.
// lineNumber counts physical lines, so a quoted field with line breaks still reports where its
// row started.
class CsvReader {
public:
    explicit CsvReader(std::istream& in) : in_(in) {}
    bool Next(CsvRow& row, std::string& error);
    int rowLine() const { return rowLine_; }

private:
    std::istream& in_;
    bool started_ = false;
    int line_ = 1;
    int rowLine_ = 0;
};

// One field as it goes into a row: quoted when it holds a comma, a quote, a line break or
// leading or trailing blanks.
std::string CsvField(const std::string& text);
// A whole row ended by a line feed.
std::string CsvLine(const CsvRow& row);
