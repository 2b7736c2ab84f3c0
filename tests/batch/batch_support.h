// Running the batch tool and the interactive program as a user would, in the current directory.
#pragma once

#include <string>
#include <vector>

struct BatchRun {
    int status;
    std::string out;
    std::string err;
};

// brona-batch with these words (each passed as one argument), standard input from the text.
BatchRun Batch(const std::vector<std::string>& words, const std::string& input = "");

// The interactive program headless with a key script, printing into a new spool file; returns
// the spool file's text with CR LF as LF and without the closing byte 26.
std::string ProgramSpool(const std::string& keys);

std::string Quoted(const std::string& word);
std::vector<std::string> Lines(const std::string& text);

// Tags of a small XML document balance, and every attribute is quoted; false with why.
bool WellFormed(const std::string& xml, std::string& why);

// The text of the document with its character references (&#x41;) resolved.
std::string Decoded(const std::string& xml);
