// The one case engine: rows of a case list solved on threads, each on a plant of its own from the
// same design operation, their outcomes handed on in the order of the list. The batch tool, the
// library and the Python package all solve their case lists here.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "brona/status.h"
#include "study/case_list.h"
#include "study/case_study.h"

namespace brona::detail {

// The case of a record; a malformed one is refused with its cells as read.
Outcome SolveRow(CaseSolver& solver, const std::vector<InputColumn>& columns, const ListRow& r);

using SolveFunction = std::function<Outcome(CaseSolver&, const std::vector<InputColumn>&, const ListRow&)>;
// The output bytes of a case, composed on the thread that solved it.
using Compose = std::function<std::string(const Outcome&)>;
// Called in list order, on the calling thread; false: stop, the output has failed.
using Emit = std::function<bool(const Outcome&, const std::string& record)>;
// Cases handed on so far, and the share of the list read when the last of them was.
using ProgressFunction = std::function<void(size_t done, double fraction)>;

struct EngineWork {
    int jobs = 1;                     // threads solving; 1 or fewer: this thread alone
    SolveFunction solve = SolveRow;
    Compose compose;                  // none: an empty record
    Emit emit;
    // called once a block's records are emitted, so that they are written together; false: stop,
    // the output has failed. None: nothing to do.
    std::function<bool()> flush;
    ProgressFunction progress;        // none: no progress
};

// Solves the rows as they are read and emits the outcomes in input order, a block of them at a time
// (as many rows as can be read without waiting for input, up to 32). With one job the cases are
// solved on this thread. Otherwise a reader thread takes rows from the source in blocks (a
// partial one where the source would wait for input, so that rows from a pipe are solved as they
// come), at most a window of rows ahead of the output, so memory does not grow with the list; jobs
// threads each solve a block at a time, compose its records and hand it back; this thread emits,
// woken only when the block it waits for is whole. No outcome depends on which thread solved it.
// A case that throws ends the run at once: undefinedError with a message naming the rows not solved.
brona::Status SolveRows(const Plant& design, const std::vector<InputColumn>& columns, RowSource& source,
                        const EngineWork& work);

}  // namespace brona::detail
