// How the bytes of a plant file become lines and lines become bytes, for the file layer and for the
// reader and writer of plant file bytes alike. Reading: a carriage return ends a line, a line feed is
// skipped wherever it stands, byte 26 ends the file, and characters beyond the length of the line's
// field are dropped. Writing: a line loses its trailing blanks and ends with CR LF; the file ends
// with byte 26.
#pragma once

#include <cstddef>
#include <string_view>

namespace brona::detail {

constexpr unsigned char plantFileEnd = 26;  // the byte that ends a plant file

enum class LineScan {
    line,       // a carriage return ended the line: the rest of the field is blank-filled
    full,       // stopWhenFull only: length characters are stored, the rest of the line is unread
    fileEnd,    // byte 26: not consumed, so that a further scan meets it again
    moreBytes,  // the bytes ran out inside the line: scan on with the next bytes
};

// Scans bytes from their start for the rest of the line whose first stored characters are already in
// destination. used returns the bytes consumed, stored the characters now in destination (length of
// them at most); with fileEnd and moreBytes, destination keeps what it held beyond them.
LineScan ScanPlantLine(std::string_view bytes, size_t& used, char* destination, int length, int& stored,
                       bool stopWhenFull = false);

// The text a written line holds: the first length characters without the trailing blanks and NULs,
// or one blank for a line of none.
std::string_view WrittenLineText(const char* text, int length);

constexpr std::string_view plantLineEnd = "\r\n";

}  // namespace brona::detail
