/*
 * Decodes UTF-8 strictly, and cuts long text for messages by stepping through it with that
 * decoder. The decoder moves past one byte even when it fails, so the cutting loop ends on
 * malformed text too.
 */
#include "text/utf8.h"

namespace brona::detail {

bool NextUtf8(std::string_view text, size_t& i, char32_t& c)
{
    constexpr char32_t least[] = {0, 0x80, 0x800, 0x10000};  // the smallest character of 1 to 4 bytes
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i++);
    const int more = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : -1;
    if (more < 0 || i + static_cast<size_t>(more) > text.size()) return false;
    // The mask keeps the lead byte's own bits: 0x1F, 0x0F or 0x07 when 1, 2 or 3 continuation
    // bytes follow.
    c = more == 0 ? lead : lead & (0x3Fu >> more);
    for (int k = 0; k < more; ++k) {
        if ((byte(i + static_cast<size_t>(k)) & 0xC0) != 0x80) return false;
        c = (c << 6) | (byte(i + static_cast<size_t>(k)) & 0x3Fu);
    }
    if (c < least[more] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return false;
    i += static_cast<size_t>(more);
    return true;
}

std::string EchoedText(std::string_view text, size_t most)
{
    if (text.size() <= most) return std::string(text);
    // a byte that starts no character counts as one, so a cut never splits a character
    size_t end = 0;
    // end trails next by one character: with most at 2, an "a" and then a two-byte character move
    // next to 1 and 3, and end stays at 1.
    for (size_t next = 0; next <= most && end < text.size(); ) {
        end = next;
        char32_t c = 0;
        NextUtf8(text, next, c);
    }
    return std::string(text.substr(0, end)) + "...";
}

}  // namespace brona::detail
