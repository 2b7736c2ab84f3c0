// The error line of an error code (the codes and their texts: model/error_codes.h).
#pragma once

#include "model/error_codes.h"

namespace brona::detail {

// "error code:", the code in 3 columns, two blanks and its message (in 60 columns) composed into
// the 80 characters of line, with its marker.
void ComposeErrorLine(int code, char* line);

}  // namespace brona::detail
