// Number fields and the line writer.
#include "text/format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace brona::detail {

namespace {

void Stars(char* out, int width)
{
    std::memset(out, '*', static_cast<size_t>(width));
    out[width] = '\0';
}

// The fields the program formats, whose digits are written by hand below: integers in 1 to 9
// columns, reals in 1 to 10 columns with 0 to 3 decimals. Any other field takes the general path.
constexpr int digitPathWidths = 10;
constexpr int digitPathDecimals = 3;
constexpr double powerOfTen[digitPathWidths + 1] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10};
// Nonzero reals of smaller magnitude show as zero; they are rare and take the general path.
constexpr double smallestOnDigitPath = 0x1p-12;

// "00" to "99": two digits at a time.
constexpr char digitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The digits of n, at least one, ending just before end; returns where they start.
char* DigitsBefore(char* end, uint64_t n)
{
    while (n >= 100) {
        const uint64_t pair = n % 100;
        n /= 100;
        end -= 2;
        std::memcpy(end, digitPairs + 2 * pair, 2);
    }
    if (n >= 10) {
        end -= 2;
        std::memcpy(end, digitPairs + 2 * n, 2);
    } else {
        *--end = static_cast<char>('0' + n);
    }
    return end;
}

constexpr uint64_t wholePowerOfTen[digitPathWidths + 2] = {
    1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000, 10000000000, 100000000000};

// Decimal digits of n, at least one; n below 10^11.
int DigitCount(uint64_t n)
{
    int digits = 1;
    while (digits <= digitPathWidths && n >= wholePowerOfTen[digits]) ++digits;
    return digits;
}

// Blanks over a field of 1 to 10 characters, in two overlapping fixed-size stores.
void Blank(char* field, int width)
{
    constexpr char blanks[] = "        ";
    if (width >= 8) {
        std::memcpy(field, blanks, 8);
        std::memcpy(field + width - 8, blanks, 8);
    } else if (width >= 4) {
        std::memcpy(field, blanks, 4);
        std::memcpy(field + width - 4, blanks, 4);
    } else if (width >= 2) {
        std::memcpy(field, blanks, 2);
        std::memcpy(field + width - 2, blanks, 2);
    } else {
        field[0] = ' ';
    }
}

// The digit paths write exactly width characters into field, right-aligned and blank-filled, and
// return false, writing nothing, for a value or field the general path takes.

bool IntDigits(char* field, int32_t value, int width)
{
    // only values that fit: asterisks take the general path
    if (width < 1 || width >= digitPathWidths ||
        !(value < powerOfTen[width] && -static_cast<double>(value) < powerOfTen[width - 1]))
        return false;
    Blank(field, width);
    const uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    char* p = DigitsBefore(field + width, magnitude);
    if (value < 0) p[-1] = '-';
    return true;
}

// For a value that is a float (every real the program shows is one), |v| 10^d is exact in double
// (24 + 10 significant bits at most), and so is adding the half to it, or, below one half, the sum
// stays below 1: the units are those of the general path, halves rounded away from zero.
bool RealDigits(char* field, double value, int width, int decimals)
{
    const double magnitude = std::fabs(value);
    if (width < 1 || width > digitPathWidths || decimals < 0 || decimals > digitPathDecimals ||
        !(magnitude == 0.0 || (magnitude >= smallestOnDigitPath && magnitude * powerOfTen[decimals] < powerOfTen[width] &&
                               static_cast<double>(static_cast<float>(value)) == value)))
        return false;
    uint64_t units = static_cast<uint64_t>(static_cast<int64_t>(magnitude * powerOfTen[decimals] + 0.5));
    const bool negative = value < 0 && units != 0;
    const int digits = std::max(DigitCount(units), decimals + 1);  // with a zero before the point
    int n = digits + 1 + (negative ? 1 : 0);
    // no room for the zero before the point: it is left out, as a fixed-point field does
    const bool dropZero = n > width && units < wholePowerOfTen[decimals];
    if (dropZero) --n;
    if (n > width) {
        std::memset(field, '*', static_cast<size_t>(width));
        return true;
    }
    Blank(field, width);
    char* p = field + width;
    for (int k = 0; k < decimals; ++k) {
        *--p = static_cast<char>('0' + units % 10);
        units /= 10;
    }
    *--p = '.';
    if (!dropZero) p = DigitsBefore(p, units);
    if (negative) p[-1] = '-';
    return true;
}

// The general paths, for every width and decimals.

void GeneralInt(char* out, int32_t value, int width)
{
    char digits[16];
    int n = std::snprintf(digits, sizeof digits, "%d", value);
    if (n > width) {
        Stars(out, width);
        return;
    }
    std::snprintf(out, static_cast<size_t>(width) + 1, "%*s", width, digits);
}

void GeneralReal(char* out, double value, int width, int decimals)
{
    if (!std::isfinite(value)) {
        Stars(out, width);
        return;
    }
    // Scaling a float by at most 10^6 is exact in long double, so halves are seen as halves.
    long double scale = std::pow(10.0L, decimals);
    long double scaled = std::floor(std::fabs(static_cast<long double>(value)) * scale + 0.5L);
    if (scaled > 1e18L) {
        Stars(out, width);
        return;
    }
    unsigned long long units = static_cast<unsigned long long>(scaled);
    unsigned long long whole = units / static_cast<unsigned long long>(scale);
    unsigned long long frac = units % static_cast<unsigned long long>(scale);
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
        std::memmove(zero, zero + 1, std::strlen(zero));
        --n;
    }
    if (n > width) {
        Stars(out, width);
        return;
    }
    std::snprintf(out, static_cast<size_t>(width) + 1, "%*s", width, text);
}

}  // namespace

void FormatInt(char* out, int32_t value, int width)
{
    if (IntDigits(out, value, width))
        out[width] = '\0';
    else
        GeneralInt(out, value, width);
}

void FormatReal(char* out, double value, int width, int decimals)
{
    if (RealDigits(out, value, width, decimals))
        out[width] = '\0';
    else
        GeneralReal(out, value, width, decimals);
}

LineWriter::LineWriter(char* line) : line_(line)
{
    std::memset(line_, ' ', lineLength);
}

LineWriter::LineWriter(char* line, ComposedLine& noted) : line_(line), noted_(&noted)
{
    std::memset(line_, ' ', lineLength);
    std::memset(noted.text, ' ', lineLength);
    noted.fields.count = 0;
}

void LineWriter::Put(const char* s, int n)
{
    if (n > lineLength - column_) n = lineLength - column_;
    if (n <= 0) return;
    std::memcpy(line_ + column_, s, static_cast<size_t>(n));
    if (noted_ != nullptr) std::memcpy(noted_->text + column_, s, static_cast<size_t>(n));
    column_ += n;
}

// Notes the columns of the number about to be written, when the line is noted.
void LineWriter::Record(int width)
{
    if (noted_ == nullptr || column_ >= lineLength || noted_->fields.count == valueSlots) return;
    LineFields& fields = noted_->fields;
    int visible = column_ + width > lineLength ? lineLength - column_ : width;
    fields.start[fields.count] = static_cast<int16_t>(column_);
    fields.width[fields.count] = static_cast<int16_t>(visible);
    ++fields.count;
}

// A field that fits is written in place (but for a noted line, whose copy is kept too).
LineWriter& LineWriter::Int(int32_t value, int width)
{
    Record(width);
    if (noted_ == nullptr && width <= lineLength - column_ && IntDigits(line_ + column_, value, width)) {
        column_ += width;
        return *this;
    }
    char text[64];
    FormatInt(text, value, width);
    Put(text, width);
    return *this;
}

LineWriter& LineWriter::Real(double value, int width, int decimals)
{
    Record(width);
    if (noted_ == nullptr && width <= lineLength - column_ && RealDigits(line_ + column_, value, width, decimals)) {
        column_ += width;
        return *this;
    }
    char text[64];
    FormatReal(text, value, width, decimals);
    Put(text, width);
    return *this;
}

LineWriter& LineWriter::Field(const char* field, int n)
{
    Put(field, n);
    return *this;
}

LineWriter& LineWriter::Blanks(int n)
{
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
    for (int c = 1, found = 0; found < 2; ++c)
        if (!used[c]) chosen[found++] = static_cast<char>(c);
    line_[1] = chosen[0];
    line_[2] = chosen[1];
    return Char(marker == '_' ? chosen[0] : chosen[1]);
}

LineWriter& LineWriter::Literal()
{
    literal_ = true;
    return Char('_').Char('_').Char('<');
}

}  // namespace brona::detail
