// Placeholders until the unit and tower models and the solver land; each is replaced whole.
#include "operations/solver.h"
#include "operations/tower_model.h"
#include "operations/unit_model.h"

void UnitResponse(Unit&, float&, int16_t&) {}
float MerkelSum(float, float, float, float, int16_t&) { return 0.0f; }
void TowerResponse(Tower&, float, float, float, int16_t&) {}
void SolvePlant() {}
