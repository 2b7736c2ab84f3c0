#pragma once

// Writes the design description of the plant into the open plant file, line by line.
// Returns 0 or the status of the first line that could not be written.
int WritePlantDescription();
