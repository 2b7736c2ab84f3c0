// Saturation pressure and temperature of water, triple point to critical point.
#pragma once

#include "properties/units.h"

// (i) T, F  (o) saturation pressure, psia; clamped to 0.08866..3203.6.
float SteamSatPressure(float temperature);

// (i) p, psia  (o) saturation temperature, F; clamped to 32.018..705.44.
// Uses the inverse table, built by PrepareSteamTables or else by the first in-range call.
float SteamSatTemperature(float pressure);

// Builds the inverse table of SteamSatTemperature once; later calls do nothing. The start-up calls it.
void PrepareSteamTables();
