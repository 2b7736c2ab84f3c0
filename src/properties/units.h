// Units and conversion factors of the model, each written once; derived factors are computed from them.
#pragma once

namespace brona::detail {

// Pressure.
constexpr float psiaPerInHg = 0.49115f;  // 1 in.Hg in psia

// Power and heat.
constexpr float kwPerMw = 1000.0f;
constexpr float btuPerKwh = 3412.14f;            // Btu/h per kW: the heat equivalent of electricity
constexpr float btuPerMwh = kwPerMw * btuPerKwh;  // Btu/h per MW
// The editor's design-inlet limit takes the round figure: its ranges were set with it, so both stay.
constexpr double btuPerKwhRounded = 3412.0;

// Water.
constexpr float minutesPerHour = 60.0f;
constexpr float gallonsPerCubicFoot = 7.48052f;
constexpr float waterDensity = 62.4f;  // lb per cubic foot
// lb per gallon as the editor and the tower take it; 62.4 / 7.48052 = 8.3417 in the unit model gives
// other figures in the last digits shown, so both stay.
constexpr double waterPoundsPerGallon = 8.334;
// Water mass flow per gpm, lb/h: the single-precision product 60 x 8.334 (500.03998).
constexpr float poundsPerHourPerGpm = minutesPerHour * static_cast<float>(waterPoundsPerGallon);

}  // namespace brona::detail
