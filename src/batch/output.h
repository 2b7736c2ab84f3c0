// Output files of the batch tool: written under a temporary name in the target's directory and
// renamed at the end, so an interrupted run never leaves a half-written file under the final name.
#pragma once

#include <string>

#include "brona/status.h"

namespace brona::detail {

class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // "" or "-" is standard output. An existing file is refused unless force is set; refused, the
    // status is outputError with a message naming the file.
    brona::Status Open(const std::string& path, bool force);
    // What is written is code page 437 text (a report, a table), not UTF-8 data: it matters only
    // where standard output is a terminal, which is given no control byte of either.
    void HoldsProgramText() { programText_ = true; }
    // Only checks that the file could be opened (an existing file without force).
    static brona::Status Allowed(const std::string& path, bool force);
    void Write(const std::string& bytes);
    // What is written is records, counted from here: on standard output, an interrupted run says
    // how many were written whole.
    void CountRecords();
    // One whole record, held until FlushRecords (or the next Write or Commit) writes it.
    void AddRecord(const std::string& bytes);
    // Writes the records held, at once, and counts them; a signal that comes meanwhile waits for
    // the count. False once a write has failed.
    bool FlushRecords();
    // A write has failed (the disk is full, a file-size limit): nothing more is written.
    bool failed() const { return failed_; }
    // Renames the temporary file to its name; outputError with a message when a write failed.
    brona::Status Commit();
    // The temporary name, for a library that writes the file itself.
    const std::string& temporaryPath() const { return temporary_; }

private:
    void WriteBytes(const std::string& bytes);

    std::string path_;
    std::string held_;          // whole records not yet written
    long heldRecords_ = 0;
    std::string temporary_;
    int fd_ = -1;
    bool force_ = false;
    bool failed_ = false;
    bool standardOutput_ = false;
    bool terminal_ = false;     // standard output, and a terminal
    bool programText_ = false;
    int error_ = 0;
    int slot_ = -1;
};

// Two paths name one file: the same path written two ways, or two links of one file.
bool SameFile(const std::string& a, const std::string& b);

// Ctrl-C, SIGTERM, SIGHUP and SIGPIPE (the reader of the output went away) remove the temporary
// files and end the run with status 128 + the signal. Only a run whose records went to standard
// output says so, on standard error, with their count ("interrupted: 1200 cases written to standard
// output"); a SIGPIPE says nothing, its reader is gone.
// SIGXFSZ is ignored: a file-size limit makes a write fail, which is reported like any other.
// Called on the thread that writes the outputs, which then handles these signals for every thread.
void InstallOutputSignalHandlers();

}  // namespace brona::detail
