// Operations on fixed-length, blank-filled character fields. Positions count from 1.
#pragma once

#include <cstddef>
#include <string_view>

namespace brona::detail {

void UpperCase(char* text, int n);
void MoveBytes(char* destination, const char* source, int n);
void FillBytes(char* destination, int n, char c);
// n less the trailing blanks and NUL characters; 0 for an all-blank field.
int TrimmedLength(const char* text, int n);
// Position (1-based) of the first c among the first n characters, 0 when absent.
int IndexOf(char c, const char* text, int n);
// Copies a C string into a field of n characters, blank-filled (cut at n).
void SetField(char* field, int n, const char* text);
// True when the field of n characters equals the C string blank-padded to n.
bool FieldIs(const char* field, int n, const char* text);

// The markers of a text: '_' stops, '<' starts a new line, unless the text begins with '_', whose next
// two characters are then its stop and new-line markers and whose output starts behind them.
struct TextMarkers {
    char stop;
    char newLine;
    size_t start;  // index of the first character to output
};
TextMarkers TakeMarkers(std::string_view text);

}  // namespace brona::detail
