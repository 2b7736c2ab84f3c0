/*
 * Formats numbers into right-aligned fixed-width fields and composes lines of lineLength
 * characters from them. A LineWriter blanks its line, then writes at a running column and drops
 * what passes the end. For plant.defaultLine, Put also fills a file-wide copy and Record notes
 * number columns, which DefaultLineFields hands out later. Literal comes first and End last, as
 * End picks the markers from the finished text.
 */
#include "shell/format.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "shell/text.h"

namespace {

void Stars(char* out, int width)
{
    std::memset(out, '*', static_cast<size_t>(width));
    out[width] = '\0';
}

// What LineWriter last composed into defaultLine, and the columns of its numbers.
char composedDefault[lineLength];
LineFields defaultFields;

}  // namespace

// The columns count only while defaultLine is byte for byte what was composed; after a change made
// elsewhere the result is nullptr.
const LineFields* DefaultLineFields()
{
    if (std::memcmp(composedDefault, plant.defaultLine, lineLength) != 0) return nullptr;
    return &defaultFields;
}

// out needs width + 1 bytes; 1234 in width 3 gives ***.
void FormatInt(char* out, int32_t value, int width)
{
    char digits[16];
    int n = std::snprintf(digits, sizeof digits, "%d", value);
    if (n > width) {
        Stars(out, width);
        return;
    }
    std::snprintf(out, static_cast<size_t>(width) + 1, "%*s", width, digits);
}

void FormatReal(char* out, double value, int width, int decimals)
{
    if (!std::isfinite(value)) {
        Stars(out, width);
        return;
    }
    // Scaling a float or double by at most 10^6 is exact in long double, so halves are seen as halves.
    long double scale = std::pow(10.0L, decimals);
    // Halves round away from zero, on the magnitude: -0.125 with 2 decimals becomes 13 units,
    // shown as -0.13.
    long double scaled = std::floor(std::fabs(static_cast<long double>(value)) * scale + 0.5L);
    // Keeps the conversion to unsigned long long in range.
    if (scaled > 1e18L) {
        Stars(out, width);
        return;
    }
    unsigned long long units = static_cast<unsigned long long>(scaled);
    unsigned long long whole = units / static_cast<unsigned long long>(scale);
    unsigned long long frac = units % static_cast<unsigned long long>(scale);
    // A value that rounds to zero loses its sign: -0.04 with 1 decimal gives 0.0.
    bool negative = value < 0 && units != 0;
    char text[48];
    int n;
    if (decimals > 0)
        n = std::snprintf(text, sizeof text, "%s%llu.%0*llu", negative ? "-" : "", whole, decimals, frac);
    else
        n = std::snprintf(text, sizeof text, "%s%llu.", negative ? "-" : "", whole);
    if (n > width && whole == 0) {
        // no room for the zero before the point: drop it, as a fixed-point field does
        char* zero = std::strchr(text, '0');
        // The length counted from the zero takes the closing NUL along: 0.25 in width 3 becomes
        // .25.
        std::memmove(zero, zero + 1, std::strlen(zero));
        --n;
    }
    if (n > width) {
        Stars(out, width);
        return;
    }
    std::snprintf(out, static_cast<size_t>(width) + 1, "%*s", width, text);
}

LineWriter::LineWriter(char* line) : line_(line), composingDefault_(line == plant.defaultLine)
{
    FillBytes(line_, lineLength, ' ');
    if (composingDefault_) {
        FillBytes(composedDefault, lineLength, ' ');
        defaultFields.count = 0;
    }
}

void LineWriter::Put(const char* s, int n)
{
    for (int i = 0; i < n && column_ < lineLength; ++i) {
        if (composingDefault_) composedDefault[column_] = s[i];
        line_[column_++] = s[i];
    }
}

// Notes the columns of the number about to be written into defaultLine.
void LineWriter::Record(int width)
{
    if (!composingDefault_ || column_ >= lineLength || defaultFields.count == valueSlots) return;
    // Runs before Put moves the column; at column 76 a width of 8 is noted as 4.
    int visible = column_ + width > lineLength ? lineLength - column_ : width;
    defaultFields.start[defaultFields.count] = static_cast<int16_t>(column_);
    defaultFields.width[defaultFields.count] = static_cast<int16_t>(visible);
    ++defaultFields.count;
}

LineWriter& LineWriter::Int(int32_t value, int width)
{
    char text[64];
    FormatInt(text, value, width);
    Record(width);
    Put(text, width);
    return *this;
}

LineWriter& LineWriter::Real(double value, int width, int decimals)
{
    char text[64];
    FormatReal(text, value, width, decimals);
    Record(width);
    Put(text, width);
    return *this;
}

LineWriter& LineWriter::Text(const char* text)
{
    Put(text, static_cast<int>(std::strlen(text)));
    return *this;
}

LineWriter& LineWriter::Field(const char* field, int n)
{
    Put(field, n);
    return *this;
}

LineWriter& LineWriter::Blanks(int n)
{
    // Moving the column is enough, since the constructor blanked the line.
    column_ = column_ + n > lineLength ? lineLength : column_ + n;
    return *this;
}

LineWriter& LineWriter::Char(char c)
{
    Put(&c, 1);
    return *this;
}

LineWriter& LineWriter::End(char marker)
{
    if (!literal_) return Char(marker);
    // the lowest two codes that the text after the three marker characters does not hold
    bool used[256] = {};
    for (int i = 3; i < column_; ++i) {
        if (line_[i] == '\0') line_[i] = ' ';
        used[static_cast<unsigned char>(line_[i])] = true;
    }
    char chosen[2];
    // Starts at 1 because a NUL ends a text. At most 77 codes are in use, so two are always found:
    // if the text holds 1 but not 2 or 3, the stop marker is 2 and the new-line marker 3.
    for (int c = 1, found = 0; found < 2; ++c)
        if (!used[c]) chosen[found++] = static_cast<char>(c);
    line_[1] = chosen[0];
    line_[2] = chosen[1];
    return Char(marker == '_' ? chosen[0] : chosen[1]);
}

// Must be the writer's first call, because End overwrites columns 1 and 2 with the chosen markers.
LineWriter& LineWriter::Literal()
{
    literal_ = true;
    return Char('_').Char('_').Char('<');
}
