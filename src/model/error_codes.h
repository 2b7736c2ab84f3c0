// The error codes and their messages. The model hands a failure's code back (SolvePlant returns it;
// the unit and tower evaluations, made side by side, give theirs in their errorCode arguments) and
// keeps nothing; the program stores it in its plant's errorCode, and the menu that started the
// action shows the message.
#pragma once

#include <cstdint>

namespace brona::detail {

enum ModelCode : int16_t {
    noError = 0,
    readError = 1,               // an answer or a file line that cannot be read as numbers
    condenserRise = 2,           // the CCW flow is too small for the heat rejected
    undefinedError = 3,          // stands for any code without a message
    writeError = 4,              // a plant file that could not be written
    condenserExit = 5,           // condenser exit water hotter than the steam allows
    noPlant = 6,                 // no units, or no plant description
    nullSpecification = 7,       // an empty answer where numbers were wanted
    specificationError = 8,      // a value outside its range in a plant description
    designInconsistent = 9,      // design heat rate, flow, backpressure and inlet do not agree
    unstableHeatRejection = 10,  // the curtailing adjustment found no level
    singularSplit = 11,          // a tower's split valves give it no flow
    unstableRecirculation = 12,  // the inlet temperatures did not settle
    unstableTower = 13,          // a tower's driving force vanished
};

constexpr int errorCodeCount = 13;
constexpr int errorMessageLength = 60;  // characters; no message is longer

// The message of a code (undefinedError's for a code without one).
const char* ErrorMessageText(int code);

}  // namespace brona::detail
