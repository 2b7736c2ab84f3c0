// Fixed-width fields composed into an 80-character line.
#pragma once

#include <cstdint>
#include <cstring>

#include "properties/rounding.h"
#include "record/plant.h"

namespace brona::detail {

// The columns of the numbers a LineWriter composed, so that a blank answer is read number by
// number: a value that fills its field touches its neighbour (0.85 and 1.50 show as "0.851.50",
// which as one text reads 0.851 and .50).
struct LineFields {
    int count;                   // numbers recorded, the first valueSlots of the line
    int16_t start[valueSlots];   // column of each, from 0
    int16_t width[valueSlots];   // its columns, up to column 80
};

// What a LineWriter composed into a line, kept apart from the line, and the columns of its numbers:
// while the line still holds the same characters, the columns are those of its numbers.
struct ComposedLine {
    char text[lineLength];
    LineFields fields;
};

// Composes a line from left to right. The constructor blank-fills the 80 characters; fields that
// would run past column 80 are cut. Numbers too wide for their field show as w asterisks.
class LineWriter {
public:
    explicit LineWriter(char* line);
    // The same, noting the characters and the number columns in noted as well.
    LineWriter(char* line, ComposedLine& noted);
    LineWriter& Int(int32_t value, int width);                 // right-aligned integer
    LineWriter& Real(double value, int width, int decimals);   // right-aligned, rounded to decimals;
                                                               // decimals 0 keeps the point ("8000.")
    LineWriter& Text(const char* text)                         // literal characters
    {
        const int n = static_cast<int>(std::strlen(text));  // known here for a literal
        if (n <= lineLength - column_ && noted_ == nullptr) {
            std::memcpy(line_ + column_, text, static_cast<size_t>(n));
            column_ += n;
        } else {
            Put(text, n);  // cut at column 80, or noted too
        }
        return *this;
    }
    LineWriter& Field(const char* field, int n);               // n characters of a fixed field
    LineWriter& Blanks(int n);
    LineWriter& Char(char c);
    LineWriter& End(char marker = '<');                        // the line's marker
    // Called first, for a line that holds user text (a title, a typed word): the line starts with
    // custom markers that End chooses among the codes the text does not use, so that a '_' or '<'
    // in the text is shown and printed as itself; a NUL in the text becomes a blank. Such a line
    // holds at most 76 characters of text.
    LineWriter& Literal();
    int Column() const { return column_; }                     // characters written so far

private:
    void Put(const char* s, int n);
    void Record(int width);
    char* line_;
    int column_ = 0;
    bool literal_ = false;
    ComposedLine* noted_ = nullptr;
};

// The text of a real in a field: used by LineWriter and by tests.
void FormatReal(char* out, double value, int width, int decimals);
void FormatInt(char* out, int32_t value, int width);

}  // namespace brona::detail
