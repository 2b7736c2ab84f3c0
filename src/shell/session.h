// The interactive program's answer and report state: the line its screens compose and read answers
// into, the numbers parsed from an answer, and the switches its menus set. It belongs to the
// program, not to a plant: the plant-file reader, the model and the case lists never see it.
#pragma once

#include "record/plant.h"
#include "text/format.h"

namespace brona::detail {

struct Session {
    char lineBuffer[lineLength];   // shared line: formatted output and typed answers
    char defaultLine[lineLength];  // current values offered as the answer to a blank reply
    ComposedLine defaultComposed;  // what a LineWriter last composed into defaultLine
    float values[valueSlots];      // numbers parsed from the last answer line
    bool readingFile;              // editor answers come from the open plant file
    bool printResults;             // DisplayAndPrint also prints
    bool pauseAfterReport;         // results report ends with the space-bar wait
};

// The session as the program starts it: blank lines, printing off, reports that wait.
Session FreshSession();

}  // namespace brona::detail
