// The reference routines of the identity checker (old_impl.cpp).
#pragma once

#include <cstdint>

namespace old_impl {

int32_t RoundHalfAway(double x);
int32_t RoundUp(double x);
void FormatInt(char* out, int32_t value, int width);
void FormatReal(char* out, double value, int width, int decimals);

float SteamSatPressure(float temperature);
float SteamSatTemperature(float pressure);
float PsySatPressure(float temperature);
float PsySatEnthalpy(float temperature);
float PsyDryBulb(float wetBulb, float relHumidity);

}  // namespace old_impl
