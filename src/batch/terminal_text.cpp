/*
 * Turns raw bytes into UTF-8 without terminal controls, byte by byte for code page 437 text and
 * character by character for UTF-8 data.
 */
#include "batch/terminal_text.h"

#include <cstdint>

#include "text/utf8.h"
#include "text/cp437.h"

namespace brona::detail {

namespace {

constexpr std::string_view replacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

}  // namespace

// The tab is replaced here too, unlike in DataTextForTerminal.
std::string ProgramTextForTerminal(std::string_view bytes)
{
    std::string text;
    text.reserve(bytes.size());
    for (char ch : bytes) {
        const auto c = static_cast<uint8_t>(ch);
        if (ch == '\n' || (c >= 0x20 && c < 0x7F)) text += ch;
        else text += Cp437Utf8(c);
    }
    return text;
}

std::string DataTextForTerminal(std::string_view bytes)
{
    std::string text;
    text.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        const auto c = static_cast<uint8_t>(bytes[i]);
        if (c < 0x80) {
            if (c == '\n' || c == '\t' || (c >= 0x20 && c < 0x7F)) text += bytes[i];
            else text += Cp437Utf8(c);
            ++i;
            continue;
        }
        // NextUtf8 moves i past what it read, so start keeps the beginning of the sequence for
        // copying it unchanged. The loop ends only if i also advances on a malformed byte.
        const size_t start = i;
        char32_t code = 0;
        if (!NextUtf8(bytes, i, code) || code < 0xA0) text += replacement;  // a byte of another encoding, a C1 control
        else text += bytes.substr(start, i - start);
    }
    return text;
}

}  // namespace brona::detail
