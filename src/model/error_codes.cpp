/*
 * Looks up the message of an error code in a fixed table whose rows stand in code order, so a new
 * code needs its row at the matching place and a higher errorCodeCount.
 */
#include "model/error_codes.h"

namespace brona::detail {

namespace {

// Code beside text; characters, not pointers, so that the table needs no relocation and stays in
// read-only memory.
constexpr char errorMessages[errorCodeCount][errorMessageLength + 1] = {
    /*  1 */ "read error or incorrect syntax",
    /*  2 */ "condenser rise is unreasonable (increase CCW flow)",
    /*  3 */ "undefined error (nobody is perfect...)",
    /*  4 */ "file write error - plant description not saved",
    /*  5 */ "condenser exit temp is unreasonable (increase CCW flow)",
    /*  6 */ "no units or no plant description",
    /*  7 */ "null specification (may be due to missing numbers)",
    /*  8 */ "specification error",
    /*  9 */ "design heatrate, CCW flow, bp, inlet temp inconsistent",
    /* 10 */ "unstable heat rejection - may be due to unstable operation",
    /* 11 */ "singular flow split to a cooling tower - check split valves",
    /* 12 */ "unstable recirculation - may be due to unstable operation",
    /* 13 */ "unstable cooling tower operation - several possible causes",
};

}  // namespace

// The pointer leads into static storage: it stays valid for the whole run and is not to be freed.
const char* ErrorMessageText(int code)
{
    // Codes 0 and 14 both become 3 and read row 2, so the index stays in the table; noError
    // therefore has no text of its own.
    if (code < 1 || code > errorCodeCount) code = undefinedError;
    return errorMessages[code - 1];
}

}  // namespace brona::detail
