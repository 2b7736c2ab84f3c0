// How a call of the library went, and the one shape every failure takes inside it too: a
// brona::Status (a code, the message, and where known the plant file line, the field and the unit
// or tower at fault), alone or with the value it stands for in a brona::Result.
#pragma once

#include <string>

namespace brona {

// The codes of a Status: the program's own (1 to 13, with its messages), then the library's.
enum class ErrorCode : int {
    ok = 0,
    readError = 1,               // a plant file line that cannot be read as numbers
    condenserRise = 2,           // the CCW flow is too small for the heat rejected
    undefinedError = 3,
    writeError = 4,
    condenserExit = 5,           // condenser exit water hotter than the steam allows
    noPlant = 6,                 // no units, or no plant description
    nullSpecification = 7,       // an empty line where numbers were wanted
    specificationError = 8,      // a value outside its range in a plant description
    designInconsistent = 9,      // design heat rate, flow, backpressure and inlet do not agree
    unstableHeatRejection = 10,  // the curtailing adjustment found no level
    singularSplit = 11,          // a tower's split valves give it no flow
    unstableRecirculation = 12,  // the inlet temperatures did not settle
    unstableTower = 13,          // a tower's driving force vanished

    fileError = 101,             // a file that cannot be read (a plant, a case list, a weather
                                 // file) or whose lines are not of its kind, or a path neither
                                 // .PCS nor .json for a plant
    jsonError = 102,             // not valid JSON, or a JSON plant that a plant file cannot hold
    unknownKey = 103,            // no operating value or column of this key, or a unit or tower the plant lacks
    refusedValue = 104,          // the change rule refused the value
    notSolved = 105,             // no solution since the plant was read, changed or reset
    outputError = 106,           // an output (records, a plot, a study page) that cannot be made or written
    optionError = 107,           // a choice that is not offered, or choices that do not go together
};

// How a call went: ok, or what went wrong.
struct Status {
    ErrorCode code = ErrorCode::ok;
    // "unit 1 load out of range (try 25 to 2500)", "load outside allowable range": the refusal of
    // a value out of range, otherwise the program's message for the code or the library's text
    std::string message;
    // the plant file line at fault, from 1 (for a JSON plant, of the plant file it makes), or the
    // weather file's; 0 for none
    int line = 0;
    // the field at fault: a JSON plant key ("design_load_mw", "title", "unit_count", "draft",
    // "unit_slots"), the key of the operating value being set or the case list column ("river"),
    // or the number of a weather file's field ("7"); "" when none is known
    std::string field;
    int slot = 0;  // the unit or tower (1..6) the fault is in; 0 for none or the whole line

    bool ok() const { return code == ErrorCode::ok; }
};

// A value or the Status that stands for it. On an error, value is a default one (an empty text, a
// plant of no units).
template <typename T>
struct Result {
    T value{};
    Status status;

    bool ok() const { return status.ok(); }
};

}  // namespace brona
