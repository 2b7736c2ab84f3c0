// The range of cases on the program's plant.
#pragma once

namespace brona::detail {

// A printed report every 5 F, then the range table on the printer.
void RunRangeOfCases();

}  // namespace brona::detail
