// The numbers of the change dialogs' current-values lines: how each held value is shown, and what
// a blank reply gives back for it. The dialogs compose their lines from these, and a case list
// answers an untouched value of a dialog it opens from them, so both round a value alike.
#pragma once

#include <string>

#include "record/plant.h"

namespace brona::detail {

class LineWriter;

// One number field of a current-values line.
struct ShownNumber {
    double value;
    int width;     // columns
    int decimals;  // -1: an integer, value already whole
};

// A unit's load (integer MW) while it runs at no power level, otherwise its level with 3 decimals.
ShownNumber ShownLoad(const UnitOperation& unit);
ShownNumber ShownFraction(float fraction);  // cleanliness, capability, split, bypass: 2 decimals
ShownNumber ShownFlow(float gpm);           // whole gpm, the integer part of gpm + 0.5
ShownNumber ShownRiver(float f);            // F, 1 decimal
ShownNumber ShownDryBulb(float f);          // F, 1 decimal
ShownNumber ShownWetBulb(float f);          // F, 1 decimal, one column wider: it follows the dry bulb

void WriteShown(LineWriter& line, ShownNumber shown);

// The field's characters, exactly width of them (asterisks when the value does not fit).
std::string ShownText(ShownNumber shown);

// The value a blank reply reads from the field's own columns, with the dialogs' number reader;
// false for a field it cannot read (asterisks), to which a blank reply is no answer.
bool BlankReplyValue(ShownNumber shown, float& value);

}  // namespace brona::detail
