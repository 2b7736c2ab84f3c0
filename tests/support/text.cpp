/*
 * Splits, counts and checks the text that tests compare. Lines and CrLfSplit differ at the end of
 * the text: a final line end adds no entry in Lines, while CrLfSplit keeps the empty part after
 * it, so that CrLfJoin restores the same bytes. WellFormed and Decoded work by pattern and search,
 * without an XML parser.
 */
#include "support/text.h"

#include <algorithm>
#include <iterator>
#include <regex>

const char* const titleLine = "BRONA/V2.5: cooling system of a steam power plant: units, condensers, towers";
const char* const creditLine = "written and maintained by the BRONA developers";

int Count(const std::string& text, const std::string& part)
{
    int n = 0;
    // Matches do not overlap: "aa" counts once in "aaa". The part must not be empty, or the search
    // would stay at one place for ever.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

std::vector<std::string> CrLfSplit(const std::string& text)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        parts.push_back(text.substr(start, end - start));
    // Added even when empty: "a\r\n" gives "a" and "", and an empty text gives one empty part.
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

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line without a line end still counts; start then passes the end of the text and
        // the loop stops.
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Tags of a small XML document balance, and every attribute is quoted.
bool WellFormed(const std::string& xml, std::string& why)
{
    std::vector<std::string> open;
    // Group 1 is the slash of a closing tag, 2 the name, 3 the attributes, 4 the slash of a
    // self-closing tag.
    static const std::regex tag(R"(<(/?)([A-Za-z_][\w:.-]*)((?:\s+[\w:.-]+\s*=\s*"[^"]*")*)\s*(/?)>)");
    // Starting here leaves out an XML declaration or document type, which the pattern does not
    // take.
    size_t at = xml.find("<svg");
    if (at == std::string::npos) return why = "no svg element", false;
    for (auto it = std::sregex_iterator(xml.begin() + static_cast<long>(at), xml.end(), tag); it != std::sregex_iterator(); ++it) {
        const auto& m = *it;
        // A self-closing tag neither opens nor closes: in <svg><g><rect/></g></svg> the stack
        // grows to svg, g and is empty again at the end.
        if (m[4].length() > 0) continue;
        if (m[1].length() == 0) {
            open.push_back(m[2]);
        } else if (open.empty() || open.back() != m[2]) {
            return why = "unbalanced </" + m[2].str() + ">", false;
        } else {
            open.pop_back();
        }
    }
    // every '<' must have been a tag the pattern took
    const size_t tags = static_cast<size_t>(std::distance(
        std::sregex_iterator(xml.begin() + static_cast<long>(at), xml.end(), tag), std::sregex_iterator()));
    // The loop passes over what does not match: <g x=1> adds a bracket here but no tag, so the
    // counts differ.
    const size_t brackets = static_cast<size_t>(std::count(xml.begin() + static_cast<long>(at), xml.end(), '<'));
    if (tags != brackets) return why = "a tag that does not parse", false;
    return open.empty() || (why = "unclosed <" + open.back() + ">", false);
}

// The text of the document with its character references (&#x41;) resolved.
std::string Decoded(const std::string& xml)
{
    std::string text;
    for (size_t i = 0; i < xml.size(); ++i) {
        size_t end = xml.find(';', i);
        if (xml.compare(i, 3, "&#x") == 0 && end != std::string::npos && end - i < 10) {
            // For &#x41; end - i is 5, so the two digits 41 are read as hexadecimal and give A.
            // Setting i to end lets the loop step past the semicolon.
            text += static_cast<char>(std::stoi(xml.substr(i + 3, end - i - 3), nullptr, 16));
            i = end;
        } else {
            text += xml[i];
        }
    }
    return text;
}
