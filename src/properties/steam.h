// Saturation pressure and temperature of water, triple point to critical point.
#pragma once

constexpr float psiaPerInHg = 0.49115f;  // 1 in.Hg in psia

// (i) T, F  (o) saturation pressure, psia; clamped to 0.08866..3203.6.
float SteamSatPressure(float temperature);

// (i) p, psia  (o) saturation temperature, F; clamped to 32.018..705.44.
// The first in-range call builds the inverse table.
float SteamSatTemperature(float pressure);
