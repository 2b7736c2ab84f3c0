// The operating values named by key, as the case lists name their columns ("river", "u1_load",
// "t2_split"; in SI "river_c"): the case lists' own column table and change rules
// (study/case_study.h), with the library's outcomes and its one unknown-key message.
#pragma once

#include <string>
#include <string_view>

#include "record/plant.h"
#include "study/case_study.h"

namespace brona::detail {

// The column of an operating value's key; unknownKey with the key as its field for a key that
// names none: "no operating value \"rivers\" (did you mean river?)", "the plant has 2 units".
brona::Status OperatingKey(const Plant& p, std::string_view key, UnitSystem units, InputColumn& column);

// Sets the value of key in p from text: one plain decimal number (12, -0.5, .5, 3., +4, 1e3),
// blanks and tabs around it allowed, read by the program's number reader. A dry or a wet bulb is
// checked and stored together with the other as it stands. Refused, p is as it was and the status
// is unknownKey or refusedValue (not one number, or out of the rule's range; the rule's two lines
// joined by "; ") with the key as its field. stored tells whether p changed: the air or a makeup
// flow of a plant without towers, which no dialog asks, is taken and changes nothing.
brona::Status SetOperatingValue(Plant& p, std::string_view key, std::string_view text, bool& stored);

}  // namespace brona::detail
