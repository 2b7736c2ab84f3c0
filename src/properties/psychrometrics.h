// Moist-air properties at 14.696 psia. Temperatures F, pressures psia, humidity ratio lb/lb dry air,
// moist-air enthalpy Btu/lb dry air, vapour enthalpy Btu/lb water, relative humidity percent.
#pragma once

float PsySatPressure(float temperature);
float PsySatHumidity(float temperature);
float PsyVaporEnthalpy(float temperature);
float PsySatEnthalpy(float temperature);
float PsyHumidityRatio(float dryBulb, float wetBulb);
float PsyVaporPressure(float dryBulb, float wetBulb);
float PsyRelHumidity(float dryBulb, float wetBulb);
float PsyDryBulb(float wetBulb, float relHumidity);
