#include "text/error_line.h"

#include "model/error_codes.h"
#include "record/plant.h"
#include "text/format.h"
#include "text/text.h"

namespace brona::detail {

void ComposeErrorLine(int code, char* line)
{
    char message[errorMessageLength];
    SetField(message, errorMessageLength, ErrorMessageText(code));
    LineWriter(line).Text("error code:").Int(code, 3).Blanks(2).Field(message, errorMessageLength).End();
}

}  // namespace brona::detail
