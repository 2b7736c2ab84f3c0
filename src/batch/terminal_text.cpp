#include "batch/terminal_text.h"

#include <cstdint>

#include "shell/terminal_keys.h"

namespace {

constexpr std::string_view replacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

bool Continuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence at the start of text (0 when it is not one);
// overlong forms, surrogates and code points above U+10FFFF are not.
size_t Utf8Length(std::string_view text, char32_t& code)
{
    const auto b = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char c = b(0);
    size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
    if (c >= 0xF5 || n == 0 || text.size() < n) return 0;
    code = c & (0x7F >> n);
    for (size_t i = 1; i < n; ++i) {
        if (!Continuation(b(i))) return 0;
        code = (code << 6) | (b(i) & 0x3F);
    }
    if ((n == 3 && code < 0x800) || (n == 4 && (code < 0x10000 || code > 0x10FFFF)) ||
        (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return n;
}

}  // namespace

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
        char32_t code = 0;
        const size_t n = Utf8Length(bytes.substr(i), code);
        if (n == 0 || code < 0xA0) {
            text += replacement;  // a C1 control, or a byte of another encoding
            i += n == 0 ? 1 : n;
            continue;
        }
        text += bytes.substr(i, n);
        i += n;
    }
    return text;
}
