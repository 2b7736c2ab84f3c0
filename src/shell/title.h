// The title screen that starts every screen and every printed report.
#pragma once

namespace brona::detail {

// Clears the screen and, while printing is on, starts a new printed page: where a title screen
// begins.
void StartTitlePage();

// StartTitlePage and the title lines on the screen; printToo prints them as well (after a form
// feed) whatever the print setting.
void ShowTitleScreen(bool printToo);

}  // namespace brona::detail
