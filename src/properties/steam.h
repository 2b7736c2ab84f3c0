// Saturation pressure and temperature of water, triple point to critical point.
#pragma once

#include "properties/units.h"

namespace brona::detail {

// (i) T, F  (o) saturation pressure, psia; clamped to 0.08866..3203.6.
float SteamSatPressure(float temperature);
// SteamSatPressure of each of count temperatures, computed side by side: they do not wait on one another.
void SteamSatPressures(const float* temperatures, float* pressures, int count);

// (i) p, psia  (o) saturation temperature, F; clamped to 32.018..705.44.
// A spline through points of the pressure fit, fitted by the compiler.
float SteamSatTemperature(float pressure);

}  // namespace brona::detail
