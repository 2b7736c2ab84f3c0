/*
 * Counts, splits and joins text by plain substring search, so a test can change one line and
 * rebuild the rest byte for byte.
 */
#include "support/text.h"

const char* const titleLine = "BRONA/V2.5: cooling system of a steam power plant: units, condensers, towers";
const char* const creditLine = "written and maintained by the BRONA developers";

// part must not be empty, or the search would never advance; "aaaa" holds "aa" twice.
int Count(const std::string& text, const std::string& part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

// A lone CR or LF stays in its part; empty text gives one empty part.
std::vector<std::string> CrLfSplit(const std::string& text)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        parts.push_back(text.substr(start, end - start));
    parts.push_back(text.substr(start));
    return parts;
}

std::string CrLfJoin(const std::vector<std::string>& parts)
{
    std::string text;
    for (size_t i = 0; i < parts.size(); ++i) text += (i > 0 ? "\r\n" : "") + parts[i];
    return text;
}

std::vector<std::string> TitleLines(const std::string& plantLine)
{
    return {titleLine, creditLine, "", plantLine};
}
