// Both front ends start here: a closed standard descriptor would be taken by the next file opened
// (a spool file or an output file would then receive what is meant for the terminal, and a closing
// step that takes descriptor 1 for standard output would lose it).
#pragma once

namespace brona::detail {

// Opens each closed one of descriptors 0, 1 and 2 on /dev/null.
void OpenClosedStandardDescriptors();

}  // namespace brona::detail
