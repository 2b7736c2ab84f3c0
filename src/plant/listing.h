#pragma once

namespace brona::detail {

// Shows (and prints when printing is on) the plant's unit and tower tables, then waits.
void ListPlant();

}  // namespace brona::detail
