// The editor's rules for its answers, one copy for the keyboard dialogue and the plant file reader:
// each stores an answer into a plant as the editor stores it and says whether it is accepted. None of
// them shows anything or looks at the program's plant.
#pragma once

#include <cstdint>
#include <string>

#include "plant/design_field.h"
#include "record/plant.h"

namespace brona::detail {

// The first count numbers of an answer line of n characters (80 columns) into values: 0, or
// nullSpecification for an empty line (n 0), or readError when a number cannot be read.
int16_t ParseAnswer(const char* line, int n, int count, float* values);

// x lies in the field's range; a NaN does not.
bool InRange(const DesignField& field, float x, Range range);

// Checks a slot's value of a design field against its range, and against the range its plant file
// gives it: the file rounds the values a bound depends on (a backpressure of 2.04 in.Hg is read back
// as 2.0, which lowers the inlet limit), and a plant accepted here must read back from its own file.
// range receives the tighter of the two.
bool CheckSlot(const DesignField& field, const UnitDesign& unit, const TowerDesign& tower, Range& range);

// Stores values[0..count-1] into slots 1..count of the field, each checked as soon as it is stored,
// so that later bounds see the values before it. Returns the first refused slot (0-based) with its
// range, or -1 when every value is accepted. The refused value and those before it stay stored.
int StoreDesignValues(PlantDesign& p, const DesignField& field, const float* values, int count, Range& range);

// The message for a refused slot (0-based) of a design field, e.g. "unit 1 max load out of range
// (try 1000 to 2000)", its bounds from range.
std::string RangeMessage(const DesignField& field, int slot, Range range);

enum class CountAnswer { accepted, quit, refused };

// Stores the answer to a count (the nearest integer, halves away from zero, held to 16 bits): accepted
// from low to 6; with quitOnZero, 0 quits the dialogue.
CountAnswer StoreCount(int16_t& count, float value, int low, bool quitOnZero);
constexpr char unitCountRefusal[] = "number of units out of range (0 to quit)";
constexpr char towerCountRefusal[] = "number of cooling towers out of range";

// The tower's kind as the question offers it: natural when it is 'N'; anything else becomes 'M'.
void OfferDraft(TowerDesign& tower);

// Stores the answer as the tower's kind; true for 'M' and 'N'.
bool StoreDraft(TowerDesign& tower, char answer);
constexpr char draftRefusal[] = "your response must be either M or N";

// Stores the answer values[0..unitCount-1] as tower t's (0-based) connection list, entry j in slot
// j + 1 (0 = no unit). Accepted, the slots beyond unitCount become 0 and each named unit counts one
// more tower link; refused, the entries before the faulty one stay stored and no link changes.
// Returns nullptr when accepted, otherwise the refusal.
const char* StoreConnections(PlantDesign& p, int t, const float* values);

}  // namespace brona::detail
