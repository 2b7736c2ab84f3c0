// A case list read a row at a time, and its rows solved on threads with the outcomes emitted in
// the order of the list.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "batch/csv.h"
#include "study/case_study.h"

class FdBuffer;

// One record of a case list.
struct CaseRow {
    int row = 0;        // the record's number: the header is 1, empty lines are not counted
    int line = 0;       // the line it starts on
    CsvRow cells;
    std::string error;  // a malformed record: its case is refused with this
};

class CaseList {
public:
    CaseList();
    ~CaseList();
    CaseList(const CaseList&) = delete;
    CaseList& operator=(const CaseList&) = delete;

    // The file (or standard input for "-") and its header row; false with a message.
    bool Open(const std::string& path, CsvRow& header, std::string& message);
    // The next record that is not an empty line; false at the end of the list (error() tells
    // whether it could be read to its end) or once Cancel was called.
    bool Next(CaseRow& row);
    // Ends a Next waiting for bytes of a pipe, from another thread.
    void Cancel();
    const std::string& error() const { return error_; }
    // The share of a file read so far; negative for standard input or a pipe.
    double Fraction() const;
    const std::string& name() const { return name_; }

private:
    bool ReadFailed(std::string& message) const;

    std::string name_;
    std::string error_;
    uint64_t size_ = 0;  // bytes of a regular file
    int records_ = 0;
    int cancel_[2] = {-1, -1};  // a pipe: a byte written ends the wait for input
    std::unique_ptr<FdBuffer> buffer_;
    std::unique_ptr<std::istream> in_;
    std::unique_ptr<CsvReader> reader_;
};

// The case of a record; a malformed one is refused with its cells as read.
Outcome SolveRow(CaseSolver& solver, const std::vector<InputColumn>& columns, const CaseRow& r);

using SolveFunction = std::function<Outcome(CaseSolver&, const std::vector<InputColumn>&, const CaseRow&)>;
// The output bytes of a case, composed on the thread that solved it.
using Compose = std::function<std::string(const Outcome&)>;
using Emit = std::function<bool(const Outcome&, const std::string& record)>;  // false: stop, the output has failed

// Solves the rows as they are read and emits the outcomes in input order. With one job the cases
// are solved on this thread; otherwise a reader thread takes rows from the list, at most a window
// of them ahead of the output (memory does not grow with the list, and a slow writer of a pipe gets
// each result as it is solved), and jobs threads solve them, each on a plant of its own from the same
// design operation, so no outcome depends on which thread solved it. This thread emits. A case that
// throws ends the run at once: false with a message naming the rows not solved. Each outcome's
// record is composed by compose on the thread that solved it; only emitting is done in order.
// progress: the progress bar on standard error where it is a terminal.
bool SolveRows(const Plant& design, const std::vector<InputColumn>& columns, CaseList& list, int jobs,
               const Compose& compose, const Emit& emit, std::string& message, const SolveFunction& solve = SolveRow,
               bool progress = true);
