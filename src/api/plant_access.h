// What the library's implementation files share: the record inside a brona::Plant, and the
// statuses made from the program's codes.
#pragma once

#include "brona/brona.h"
#include "record/plant.h"

namespace brona {

struct Plant::Record {
    detail::Plant plant = detail::StartPlant();
    bool solved = false;  // plant's results are those of its operating state
};

namespace detail {

struct PlantAccess {
    static detail::Plant& Of(brona::Plant& p) { return p.record_->plant; }
    static const detail::Plant& Of(const brona::Plant& p) { return p.record_->plant; }
    static bool& Solved(brona::Plant& p) { return p.record_->solved; }
};

// A status of one of the program's codes, with its message.
Status CodeStatus(int code);
Status NoPlant();
Status StatusOf(ErrorCode code, std::string message, std::string field = std::string());

}  // namespace detail
}  // namespace brona
