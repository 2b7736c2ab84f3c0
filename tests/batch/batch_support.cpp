/*
 * Runs two binaries through the shell with their streams redirected to files in the current
 * directory, and takes apart the text that comes back. Both runners quote the binary's path, write
 * the input file first and read the results once the shell returns. Their file names are fixed, so
 * runs that overlap in one directory would overwrite each other. The other functions work on
 * strings alone.
 */
#include "batch/batch_support.h"

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>

#include "support/session.h"

using namespace brona::detail;

std::string Quoted(const std::string& word)
{
    std::string out = "'";
    // A single quote can't be escaped inside single quotes, so the string is closed, an escaped
    // quote added and the string reopened: it's becomes 'it'\''s'.
    for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

BatchRun Batch(const std::vector<std::string>& words, const std::string& input)
{
    WriteFileBytes("batch.in", input);
    std::string command = Quoted(BRONA_BATCH_BINARY);
    for (const std::string& w : words) {
        command += ' ';
        command += Quoted(w);
    }
    command += " < batch.in > batch.out 2> batch.err";
    int status = std::system(command.c_str());
    // The status is -1 when the shell did not end by exiting. Both output files are read here,
    // before the removals below.
    BatchRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFileBytes("batch.out"), ReadFileBytes("batch.err")};
    std::filesystem::remove("batch.in");
    std::filesystem::remove("batch.out");
    std::filesystem::remove("batch.err");
    return run;
}

std::string ProgramSpool(const std::string& keys)
{
    // A spool left by an earlier run must not be mistaken for this one's.
    std::filesystem::remove("SPOOL.LST");
    WriteFileBytes("keys.txt", keys);
    std::string command = Quoted(BRONA_BINARY) + " spool.lst < keys.txt > transcript.txt 2>&1";
    if (std::system(command.c_str()) != 0) return "program failed";
    std::string spool;
    for (char c : ReadFileBytes("SPOOL.LST"))
        if (c != '\r' && c != '\x1a') spool += c;
    std::filesystem::remove("SPOOL.LST");
    return spool;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line without a newline still counts, while a final newline adds no empty line:
        // "a\n\nb\n" gives "a", "" and "b".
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
    static const std::regex tag(R"(<(/?)([A-Za-z_][\w:.-]*)((?:\s+[\w:.-]+\s*=\s*"[^"]*")*)\s*(/?)>)");
    // Starting here skips any prolog, whose <? and <! the pattern would not match.
    size_t at = xml.find("<svg");
    if (at == std::string::npos) return why = "no svg element", false;
    for (auto it = std::sregex_iterator(xml.begin() + static_cast<long>(at), xml.end(), tag); it != std::sregex_iterator(); ++it) {
        const auto& m = *it;
        // A self-closing tag has no partner, so it never goes on the stack.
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
        // The length limit allows at most six hex digits; a longer run is copied as plain text.
        if (xml.compare(i, 3, "&#x") == 0 && end != std::string::npos && end - i < 10) {
            text += static_cast<char>(std::stoi(xml.substr(i + 3, end - i - 3), nullptr, 16));
            i = end;
        } else {
            text += xml[i];
        }
    }
    return text;
}
