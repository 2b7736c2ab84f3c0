// brona-batch: the plant model for scripts and studies. Subcommands solve, range, cases, convert
// and check; see brona-batch.1.
#pragma once

namespace brona::detail {

// Exit status: 0 done, 2 bad options, plant, case list columns or output file, 3 some cases were
// refused, 1 an output that could not be written.
int RunBatchTool(int argc, char** argv);

}  // namespace brona::detail
