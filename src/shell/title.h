// The title screen that starts every screen and every printed report.
#pragma once

#include "record/plant.h"
#include "shell/line_sink.h"

// The title screen's lines: the program line, the credit line, a blank line, and the plant's file
// name and title (or that no plant is chosen), the title's bytes as they are.
void ComposeTitleLines(const Plant& shown, LineSink& sink);

// Clears the screen and, while printing is on, starts a new printed page: where a title screen
// begins.
void StartTitlePage();

// StartTitlePage and the title lines on the screen; printToo prints them as well (after a form
// feed) whatever the print setting.
void ShowTitleScreen(bool printToo);
