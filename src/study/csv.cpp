#include "study/csv.h"

#include <algorithm>

namespace brona::detail {

namespace {

constexpr int endOfInput = std::char_traits<char>::eof();

}  // namespace

int CsvReader::Get()
{
    if (heldAt_ < held_.size()) return static_cast<unsigned char>(held_[heldAt_++]);
    return in_.get();
}

int CsvReader::Peek()
{
    if (heldAt_ < held_.size()) return static_cast<unsigned char>(held_[heldAt_]);
    return in_.peek();
}

// EF BB BF, as spreadsheet programs write it; the bytes of anything else are read again as text.
void CsvReader::SkipByteOrderMark()
{
    static const char mark[] = "\xEF\xBB\xBF";
    for (size_t i = 0; i < 3; ++i) {
        if (in_.peek() != static_cast<unsigned char>(mark[i])) return;
        held_ += static_cast<char>(in_.get());
    }
    held_.clear();
}

bool CsvReader::Next(CsvRow& row, std::string& error)
{
    row.clear();
    // rows of a file mostly have the width of the one before (a few hundred fields at most)
    row.reserve(std::min<size_t>(fields_, 1024));
    error.clear();
    if (!started_) {
        started_ = true;
        SkipByteOrderMark();
    }
    if (Peek() == endOfInput) return false;
    rowLine_ = line_;
    std::string field;
    // start: nothing of the field read yet; closed: after the closing quote of a quoted field
    enum { start, unquoted, quoted, closed } state = start;
    auto fault = [&](const char* what) {
        if (error.empty()) error = "field " + std::to_string(row.size() + 1) + " " + what;
    };
    for (;;) {
        const int c = Get();
        if (c == endOfInput) {
            if (state == quoted && error.empty()) error = "a quoted field is not closed";
            row.push_back(field);
            fields_ = row.size();
            return true;
        }
        if (c == '\0') fault("holds a NUL byte (is the file UTF-16?)");
        if (state == quoted) {
            if (c == '"' && Peek() == '"') {
                Get();
                field += '"';
            } else if (c == '"') {
                state = closed;
            } else {
                field += static_cast<char>(c);
                // a line break inside quotes is text, but still a line of the file
                if (c == '\r' && Peek() == '\n') field += static_cast<char>(Get());
                if (c == '\r' || c == '\n') ++line_;
            }
            continue;
        }
        if (c == ',') {
            row.push_back(field);
            field.clear();
            state = start;
            continue;
        }
        if (c == '\r' || c == '\n') {
            if (c == '\r' && Peek() == '\n') Get();
            ++line_;
            row.push_back(field);
            fields_ = row.size();
            return true;
        }
        if (c == '"' && state == start) {
            state = quoted;
            continue;
        }
        if (state == closed) fault("has text after its closing quote");
        field += static_cast<char>(c);
        state = unquoted;
    }
}

namespace {

bool NeedsQuotes(const std::string& text)
{
    if (!text.empty() && (text.front() == ' ' || text.back() == ' ')) return true;
    for (char c : text)
        if (c == ',' || c == '"' || c == '\n' || c == '\r') return true;
    return false;
}

void AppendField(std::string& out, const std::string& text)
{
    if (!NeedsQuotes(text)) {
        out += text;
        return;
    }
    out += '"';
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

}  // namespace

void AppendCsvField(std::string& line, const std::string& text)
{
    AppendField(line, text);
}

std::string CsvField(const std::string& text)
{
    std::string out;
    AppendField(out, text);
    return out;
}

std::string CsvLine(const CsvRow& row)
{
    size_t size = row.size() + 1;
    for (const std::string& field : row) size += field.size();
    std::string line;
    line.reserve(size + 8);  // a few quotes at no extra cost
    for (size_t i = 0; i < row.size(); ++i) {
        if (i != 0) line += ',';
        AppendField(line, row[i]);
    }
    line += '\n';
    return line;
}

}  // namespace brona::detail
