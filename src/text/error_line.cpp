/*
 * Gives an error code its two forms: a fixed-width text line, and a status object that carries the
 * code with its message.
 */
#include "text/error_line.h"

#include <utility>

#include "model/error_codes.h"
#include "record/plant.h"
#include "text/format.h"
#include "text/text.h"

namespace brona::detail {

void ComposeErrorLine(int code, char* line)
{
    char message[errorMessageLength];
    SetField(message, errorMessageLength, ErrorMessageText(code));
    // The fields take 11 + 3 + 2 + 60 = 76 columns, so the marker lands in column 77 and the rest
    // stays blank.
    LineWriter(line).Text("error code:").Int(code, 3).Blanks(2).Field(message, errorMessageLength).End();
}

brona::Status CodeStatus(int code)
{
    brona::Status e;
    e.code = static_cast<brona::ErrorCode>(code);
    if (code != noError) e.message = ErrorMessageText(code);
    return e;
}

brona::Status StatusOf(brona::ErrorCode code, std::string message, std::string field)
{
    brona::Status e;
    e.code = code;
    e.message = std::move(message);
    e.field = std::move(field);
    return e;
}

}  // namespace brona::detail
