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

// The word quoted for the shell.
std::string Quoted(const std::string& word);
