/*
 * Turns a byte stream into rows of cells and cells back into text. Next walks the stream one byte
 * at a time with a quoted and an unquoted state, and carries the line count from call to call, so
 * rowLine holds for the row just returned. CsvLine joins cells that CsvField has quoted where a
 * plain cell would be split by Next.
 */
#include "batch/csv.h"

bool CsvReader::Next(CsvRow& row, std::string& error)
{
    row.clear();
    error.clear();
    if (!started_) {
        started_ = true;
        // a byte order mark written by spreadsheet programs
        if (in_.peek() == 0xEF) {
            in_.get();
            if (in_.peek() == 0xBB) {
                in_.get();
                if (in_.peek() == 0xBF) {
                    in_.get();
                } else {
                    in_.putback('\xBB');
                    in_.putback('\xEF');
                }
            } else {
                in_.putback('\xEF');
            }
        }
    }
    if (in_.peek() == std::char_traits<char>::eof()) return false;
    // Taken before the cells are read, because a line break inside quotes moves line_ on.
    rowLine_ = line_;
    std::string field;
    bool quoted = false;     // inside quotes
    bool wasQuoted = false;  // this field began with a quote
    for (;;) {
        int c = in_.get();
        if (c == std::char_traits<char>::eof()) {
            // The cells read so far are still returned along with the error; the next call then
            // finds the end and returns false.
            if (quoted) error = "a quoted field is not closed";
            row.push_back(field);
            return true;
        }
        if (quoted) {
            if (c == '"') {
                // A doubled quote stands for one: "b,""c" is read as the single cell b,"c.
                if (in_.peek() == '"') {
                    in_.get();
                    field += '"';
                } else {
                    quoted = false;
                }
            } else {
                if (c == '\n') ++line_;
                field += static_cast<char>(c);
            }
            continue;
        }
        if (c == '"' && field.empty() && !wasQuoted) {
            quoted = wasQuoted = true;
            continue;
        }
        if (c == ',') {
            row.push_back(field);
            field.clear();
            wasQuoted = false;
            continue;
        }
        // The CR is dropped and the LF ends the row on the next turn, so CR LF counts as one line.
        if (c == '\r' && in_.peek() == '\n') continue;
        if (c == '\n' || c == '\r') {
            ++line_;
            row.push_back(field);
            return true;
        }
        field += static_cast<char>(c);
    }
}

std::string CsvField(const std::string& text)
{
    bool quote = !text.empty() && (text.front() == ' ' || text.back() == ' ');
    for (char c : text)
        if (c == ',' || c == '"' || c == '\n' || c == '\r') quote = true;
    if (!quote) return text;
    std::string out = "\"";
    // Each quote inside is doubled: 5" pipe becomes "5"" pipe".
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string CsvLine(const CsvRow& row)
{
    std::string line;
    for (size_t i = 0; i < row.size(); ++i) {
        if (i != 0) line += ',';
        line += CsvField(row[i]);
    }
    return line + "\n";
}
