// Placeholders until the property routines land; each is replaced whole.
#include "properties/psychrometrics.h"
#include "properties/spline.h"
#include "properties/steam.h"

// Writes nothing through its last pointer, so the caller's array keeps what it held.
void SplineFit(const float*, const float*, int, float*) {}
// Gives 0 for every input and reads none of its pointers, as does PolyEval.
float SplineEval(const float*, const float*, int, const float*, float) { return 0.0f; }
float PolyEval(const float*, float, int) { return 0.0f; }
// From here on the results are 0 whatever the arguments.
float SteamSatPressure(float) { return 0.0f; }
float SteamSatTemperature(float) { return 0.0f; }
float PsySatPressure(float) { return 0.0f; }
float PsySatHumidity(float) { return 0.0f; }
float PsyVaporEnthalpy(float) { return 0.0f; }
float PsySatEnthalpy(float) { return 0.0f; }
float PsyHumidityRatio(float, float) { return 0.0f; }
float PsyVaporPressure(float, float) { return 0.0f; }
float PsyRelHumidity(float, float) { return 0.0f; }
float PsyDryBulb(float, float) { return 0.0f; }
