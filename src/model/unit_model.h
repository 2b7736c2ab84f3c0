#pragma once

#include <cstdint>

#include "record/plant.h"

namespace brona::detail {

// Steady state of one unit and its condenser at its result.inletTemp (F) and, when its load is 0,
// the level result.resultLevel holds: the rest of result is written; steamTemp receives the
// condensing temperature, F. errorCode: 0, or 2, 5, 9.
void UnitResponse(const UnitDesign& design, const UnitOperation& operation, UnitResult& result, float& steamTemp,
                  int16_t& errorCode);

// The same for count (at most six) independent units at once: unit j gives exactly what
// UnitResponse(designs[j], operations[j], results[j], steamTemps[j], errorCodes[j]) gives.
void UnitResponses(const UnitDesign* designs, const UnitOperation* operations, UnitResult* results, int count,
                   float* steamTemps, int16_t* errorCodes);

}  // namespace brona::detail
