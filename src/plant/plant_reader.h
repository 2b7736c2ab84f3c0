// Reading a plant from the bytes of a plant file, with no file, screen or program state: the lines
// answer the editor's questions in the editor's order, each answer is stored and checked by the
// editor's own rules (plant/design_rules.h), and the first one refused ends the reading.
//
// Lines: a carriage return ends one, a line feed is skipped wherever it stands (so a file with line
// feeds alone is one long line), byte 26 or the end of the bytes ends the file (a line it cuts short
// is no line), and a line holds at most 80 characters (the rest is dropped). Lines after the last one
// a plant needs are never looked at.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "brona/status.h"
#include "plant/design_field.h"
#include "record/plant.h"

namespace brona::detail {

// The lines a plant file can have: title, counts, two lines a tower, a line a design value.
constexpr int maxPlantFileLines = 3 + 2 * maxTowers + static_cast<int>(std::size(designFields));

// How a reading ended: ok with a plant, or the program's code for the file (readError,
// nullSpecification, specificationError or noPlant) with its message, or for an answer refused the
// editor's message for it; line is the file line at fault (from 1), field what that line holds (a
// key of the design-field table: designFields, titleName, unitCountName, ...), slot the unit or
// tower (1..6) at fault, 0 for the line as a whole.
using PlantFileStatus = brona::Status;

// The refusal a reading's status holds (the editor's message for an answer refused, a spare slot
// that cannot be kept), or "" where its message is the program's for its code.
std::string PlantRefusal(const PlantFileStatus& status);

// The editor's questions, in the order a plant file answers them.
enum class PlantQuestion {
    title,
    unitCount,
    towerCount,
    draft,        // of tower index
    connections,  // of tower index
    designValue,  // designFields[index]
};

// What a screen is told as a plant file is read, to show it as the editor's dialogue answered from
// the file. design is the design being read, with the values stored so far.
class PlantReadObserver {
public:
    virtual ~PlantReadObserver() = default;
    virtual void Begin() {}
    // The unit values (towers false) or the tower values come next.
    virtual void ValuesBegin(bool /*towers*/) {}
    virtual void Ask(PlantQuestion /*question*/, int /*index*/, const PlantDesign& /*design*/) {}
    // The line that answers the question, as read: its characters up to its line end (80 at most).
    virtual void Answer(std::string_view /*line*/) {}
    virtual void Refuse(PlantQuestion /*question*/, const std::string& /*message*/) {}
};

// Reads a plant file's bytes into p's design, whose values stand for the answers not yet read, and
// leaves it as the program's reader leaves its record: a plant read has its operation set from its
// design (as a plant newly defined); a failure or a file of no plant (a blank title, 0 units) leaves
// what was stored before the end, with unitCount 0, and the operation as it was. The results,
// errorCode and fileName are not touched.
PlantFileStatus ReadPlant(std::string_view bytes, Plant& p, PlantReadObserver* observer = nullptr);

// Reads a plant file's bytes into the record the program starts with (its defaults: one tower, unit
// 1's and tower 1's start values); after a failure the value is what the reader left.
brona::Result<Plant> ParsePlantFile(std::string_view bytes);

}  // namespace brona::detail
