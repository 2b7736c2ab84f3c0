#pragma once

#include <cstdint>

#include "record/plant.h"

// Steady state of one unit and its condenser; steamTemp receives the condensing temperature, F.
// errorCode: 0, or 2, 5, 9.
void UnitResponse(Unit& unit, float& steamTemp, int16_t& errorCode);

// The same for count (at most six) independent units at once: unit j gives exactly what
// UnitResponse(units[j], steamTemps[j], errorCodes[j]) gives.
void UnitResponses(Unit* units, int count, float* steamTemps, int16_t* errorCodes);
