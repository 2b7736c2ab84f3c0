// The title screen that starts every screen and every printed report.
#pragma once

// Clears the screen and shows the program line, the credit line and the plant's file and title;
// printToo prints them as well (after a form feed) whatever the print setting.
void ShowTitleScreen(bool printToo);
