/*
 * Cuts plant file bytes into fixed-length fields by a scan that can resume across buffers, because
 * its only state, stored, belongs to the caller.
 */
#include "plant/plant_lines.h"

#include "text/text.h"

namespace brona::detail {

LineScan ScanPlantLine(std::string_view bytes, size_t& used, char* destination, int length, int& stored,
                       bool stopWhenFull)
{
    used = 0;
    while (used < bytes.size()) {
        unsigned char c = static_cast<unsigned char>(bytes[used]);
        switch (c) {
        case plantFileEnd:
            return LineScan::fileEnd;
        case '\r':  // CR: the line's end
            ++used;
            FillBytes(destination + stored, length - stored, ' ');
            return LineScan::line;
        case '\n':  // LF: skipped, so that it joins the lines on either side
            ++used;
            break;
        default:
            ++used;
            // Characters past the field still count as used: without stopWhenFull, length 3 and
            // "ABCDE" CR give "ABC" with used 6.
            if (stored < length) destination[stored++] = static_cast<char>(c);
            // A line of exactly length characters returns before its CR, which stays for the next
            // scan.
            if (stopWhenFull && stored == length) return LineScan::full;
            break;
        }
    }
    return LineScan::moreBytes;
}

std::string_view WrittenLineText(const char* text, int length)
{
    int n = length < 1 ? 0 : TrimmedLength(text, length);
    // The view points into text, which must outlive it.
    return n < 1 ? std::string_view(" ") : std::string_view(text, static_cast<size_t>(n));
}

}  // namespace brona::detail
