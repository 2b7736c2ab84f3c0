/*
 * Passes a sink the visible part of a composed line, as a view into the caller's buffer.
 */
#include "text/line_sink.h"

#include "record/plant.h"
#include "text/text.h"

namespace brona::detail {

void SendComposedLine(const char* line, LineSink& sink)
{
    const std::string_view text(line, lineLength);
    const auto [stop, newLine, start] = TakeMarkers(text);
    // With no marker or NUL, the text runs to column 80.
    size_t end = start;
    while (end < text.size() && text[end] != stop && text[end] != newLine && text[end] != '\0') ++end;
    sink.Line(text.substr(start, end - start));
}

}  // namespace brona::detail
