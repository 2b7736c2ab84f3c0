// The answer input of the plant editor and the operation dialogs: one typed line, parsed into numbers.
#pragma once

namespace brona::detail {

// Reads one answer line into lineBuffer from the keyboard (a blank answer is defaultLine) and parses
// count numbers into values. A blank answer reads each number of defaultLine from the columns it was
// composed in, so that it gives back the values shown even where a wide value touches its neighbour;
// a field of asterisks is unreadable.
// Sets errorCode 1 (unreadable) or 7 (empty where numbers are wanted); never clears it.
void ReadAnswer(int count);

}  // namespace brona::detail
