// The answer input of the plant editor and the operation dialogs: one line, typed or read from the
// open plant file, parsed into numbers.
#pragma once

// Reads one answer line into lineBuffer, from the keyboard (a blank answer is defaultLine) or, while
// readingFile is set, from the open plant file, and parses count numbers into values.
// Sets errorCode 1 (unreadable) or 7 (empty where numbers are wanted); never clears it.
void ReadAnswer(int count);
