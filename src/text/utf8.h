// Reading UTF-8 text one character at a time.
#pragma once

#include <string>
#include <string_view>

namespace brona::detail {

// The character of text at i, moving i past it; false (i past the first byte only) for a sequence
// that is not well-formed UTF-8: a stray or missing continuation byte, an overlong form, a
// surrogate or a code point above U+10FFFF.
bool NextUtf8(std::string_view text, size_t& i, char32_t& c);

// A name or text echoed in a message: itself when it has at most most bytes, otherwise its first
// whole characters within most bytes and "...", so that a 10 MB column name makes a line of 60.
std::string EchoedText(std::string_view text, size_t most = 60);

}  // namespace brona::detail
