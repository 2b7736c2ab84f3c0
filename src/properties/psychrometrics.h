// Moist-air properties at 14.696 psia. Temperatures F, pressures psia, humidity ratio lb/lb dry air,
// moist-air enthalpy Btu/lb dry air, vapour enthalpy Btu/lb water, relative humidity percent.
// The saturation table is fitted by the compiler: nothing is prepared at run time.
#pragma once

namespace brona::detail {

// (i) T, F  (o) saturation vapour pressure of water, psia; the spline of ln p through the table
// from -30 to 200 F, its end pieces extended beyond, unbounded.
float PsySatPressure(float temperature);

// (i) T, F  (o) saturation humidity ratio, lb/lb dry air; the dry-air pressure held at 0.01 psia or
// more, so it grows large near and above boiling instead of failing.
float PsySatHumidity(float temperature);

// (i) T, F  (o) enthalpy of water vapour, Btu/lb water: 1061 + 0.444 T.
float PsyVaporEnthalpy(float temperature);

// (i) T, F  (o) enthalpy of saturated moist air, Btu/lb dry air; rises with T.
float PsySatEnthalpy(float temperature);

// PsySatEnthalpy of each of count temperatures, computed side by side: they do not wait on one another.
void PsySatEnthalpies(const float* temperatures, float* enthalpies, int count);

// (i) dry bulb, wet bulb, F  (o) humidity ratio, lb/lb dry air; negative for very dry air.
float PsyHumidityRatio(float dryBulb, float wetBulb);

// (i) dry bulb, wet bulb, F  (o) partial pressure of the vapour, psia.
float PsyVaporPressure(float dryBulb, float wetBulb);

// (i) dry bulb, wet bulb, F  (o) relative humidity, percent; exactly 100 with the two equal.
float PsyRelHumidity(float dryBulb, float wetBulb);

// (i) wet bulb, F; relative humidity, percent  (o) dry bulb, F: the last midpoint of a bisection of
// at most 25 evaluations, to 0.001 points of humidity.
float PsyDryBulb(float wetBulb, float relHumidity);

}  // namespace brona::detail
