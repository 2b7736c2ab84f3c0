// The title lines that start every screen and every printed report.
#pragma once

#include "record/plant.h"
#include "text/line_sink.h"

namespace brona::detail {

// The title screen's lines: the program line, the credit line, a blank line, and the plant's file
// name and title (or that no plant is chosen), the title's bytes as they are.
void ComposeTitleLines(const Plant& shown, LineSink& sink);

}  // namespace brona::detail
