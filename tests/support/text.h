// Test support: counting and splitting what the program writes, and the title lines its screens
// and printed pages start with.
#pragma once

#include <string>
#include <vector>

// How often part occurs in text (occurrences that do not overlap).
int Count(const std::string& text, const std::string& part);

// text cut at each CR LF, the line ends removed. The last element is what follows the last CR LF:
// empty when text ends with one, byte 26 for a plant or spool file, a form feed for a page left
// open. CrLfJoin is the inverse.
std::vector<std::string> CrLfSplit(const std::string& text);
std::string CrLfJoin(const std::vector<std::string>& parts);

// The first two lines of every screen and printed page, without their trailing blanks.
extern const char* const titleLine;
extern const char* const creditLine;

// The four lines a screen starts with: the title, the credit, a blank line and the plant line.
std::vector<std::string> TitleLines(const std::string& plantLine);

// text cut at each line feed, the line feeds removed (no element after a last one).
std::vector<std::string> Lines(const std::string& text);

// Tags of a small XML document balance, and every attribute is quoted; false with why.
bool WellFormed(const std::string& xml, std::string& why);

// The text of the document with its character references (&#x41;) resolved.
std::string Decoded(const std::string& xml);
