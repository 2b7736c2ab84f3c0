// Showing the message of the run's error code (the codes and their texts: model/error_codes.h).
#pragma once

#include "model/error_codes.h"

// "error code:", the code and its message (in 60 columns) on one line, shown and printed; nothing
// for code 0.
void ShowErrorMessage();
