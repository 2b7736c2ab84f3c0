#pragma once

#include <cstdint>

#include "record/plant.h"

// Sum of 0.25 / (H(Tw) - H(Ta)) over the four Chebyshev points; errorCode 13 on a driving force <= 0.
float MerkelSum(float hotTemp, float coldTemp, float meanTemp, float wetBulb, int16_t& errorCode);

// Cold water temperature of one tower into tower.exitTemp, for an effective flow (gpm) and weather (F).
void TowerResponse(Tower& tower, float effectiveFlow, float dryBulb, float wetBulb, int16_t& errorCode);
