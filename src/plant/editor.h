// The describe/modify dialogue that defines a plant, and its answer input.
#pragma once

// Reads one answer line into lineBuffer, from the keyboard (a blank answer is defaultLine) or, while
// readingFile is set, from the open plant file, and parses count numbers into values.
// Sets errorCode 1 (unreadable) or 7 (empty where numbers are wanted); never clears it.
void ReadAnswer(int count);

// The whole dialogue: title, counts, towers and their connections, then the design values.
void EditPlant();
