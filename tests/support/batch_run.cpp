/*
 * Runs the two built programs through the shell in the current directory, feeding standard input
 * from a file and reading the results back from files. The file names are fixed, so runs in one
 * directory must follow one another.
 */
#include "support/batch_run.h"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "support/session.h"

using namespace brona::detail;

std::string Quoted(const std::string& word)
{
    std::string out = "'";
    // Single quotes keep everything literal but the quote itself, which therefore closes the
    // string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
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
    // WEXITSTATUS has a meaning only when WIFEXITED holds; any other ending is reported as -1.
    BatchRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFileBytes("batch.out"), ReadFileBytes("batch.err")};
    std::filesystem::remove("batch.in");
    std::filesystem::remove("batch.out");
    std::filesystem::remove("batch.err");
    return run;
}

std::string ProgramSpool(const std::string& keys)
{
    // A spool left by an earlier run goes first, so that the text read below is this run's.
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
