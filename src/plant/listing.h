#pragma once

// Shows (and prints when printing is on) the plant's unit and tower tables, then waits.
void ListPlant();
