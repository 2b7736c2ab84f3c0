// What the library's implementation files share: the record inside a brona::Plant, and the
// statuses made from the program's codes.
#pragma once

#include "brona/brona.h"
#include "record/plant.h"
#include "text/error_line.h"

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

Status NoPlant();  // no units, or no plant description

}  // namespace detail
}  // namespace brona
