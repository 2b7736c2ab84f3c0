// The error line of an error code (the codes and their texts: model/error_codes.h).
#pragma once

#include <string>

#include "brona/status.h"
#include "model/error_codes.h"

namespace brona::detail {

// "error code:", the code in 3 columns, two blanks and its message (in 60 columns) composed into
// the 80 characters of line, with its marker.
void ComposeErrorLine(int code, char* line);

// The status of one of the program's codes: ok for 0, otherwise the code with its message.
brona::Status CodeStatus(int code);
// The status of code with message, and the field at fault where one is known.
brona::Status StatusOf(brona::ErrorCode code, std::string message, std::string field = std::string());
// The program's code of a status of one of them (readError, specificationError, ...).
inline int16_t ProgramCode(const brona::Status& status) { return static_cast<int16_t>(status.code); }

}  // namespace brona::detail
