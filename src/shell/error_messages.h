// Showing the message of the run's error code (the codes and their texts: model/error_codes.h).
#pragma once

#include "model/error_codes.h"

namespace brona::detail {

// The error line of the program's plant's code, shown and printed; nothing for code 0.
void ShowErrorMessage();

}  // namespace brona::detail
