/*
 * Handles character fields by explicit length, so they need no terminating NUL; SetField builds on
 * MoveBytes and FillBytes, which ignore counts of zero or less.
 */
#include "text/text.h"

#include <cstring>

namespace brona::detail {

void UpperCase(char* text, int n)
{
    for (int i = 0; i < n; ++i)
        if (text[i] >= 'a' && text[i] <= 'z') text[i] = static_cast<char>(text[i] - 'a' + 'A');
}

void MoveBytes(char* destination, const char* source, int n)
{
    // memmove lets source and destination overlap.
    if (n > 0) std::memmove(destination, source, static_cast<size_t>(n));
}

void FillBytes(char* destination, int n, char c)
{
    if (n > 0) std::memset(destination, c, static_cast<size_t>(n));
}

int TrimmedLength(const char* text, int n)
{
    while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\0')) --n;
    return n;
}

int IndexOf(char c, const char* text, int n)
{
    for (int i = 0; i < n; ++i)
        if (text[i] == c) return i + 1;
    return 0;
}

void SetField(char* field, int n, const char* text)
{
    int len = static_cast<int>(std::strlen(text));
    if (len > n) len = n;
    MoveBytes(field, text, len);
    // A text that fills the field leaves nothing to blank, and no NUL is added.
    FillBytes(field + len, n - len, ' ');
}

bool FieldIs(const char* field, int n, const char* text)
{
    int len = static_cast<int>(std::strlen(text));
    // Checked first so that memcmp stays inside the field.
    if (len > n) return false;
    if (std::memcmp(field, text, static_cast<size_t>(len)) != 0) return false;
    for (int i = len; i < n; ++i)
        if (field[i] != ' ') return false;
    return true;
}

TextMarkers TakeMarkers(std::string_view text)
{
    // "_|~AB" gives stop '|', new line '~' and start 3; with under three characters the defaults
    // hold.
    if (text.size() >= 3 && text[0] == '_') return {text[1], text[2], 3};
    return {'_', '<', 0};
}

}  // namespace brona::detail
