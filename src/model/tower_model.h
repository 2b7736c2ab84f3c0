#pragma once

#include <cstdint>

#include "record/plant.h"

namespace brona::detail {

// Sum of 0.25 / (H(Tw) - H(Ta)) over the four Chebyshev points; errorCode 13 on a driving force <= 0.
float MerkelSum(float hotTemp, float coldTemp, float meanTemp, float wetBulb, int16_t& errorCode);

// What a tower's design data give: its characteristic number, or code 13 for a design the model
// cannot be anchored on. A pure function of the design data, so a solution forms it once per tower.
struct DesignCharacteristic {
    int16_t errorCode;     // 0 or 13
    float characteristic;  // valid when errorCode is 0
};
DesignCharacteristic TowerDesignPoint(const TowerDesign& tower);

// Cold water temperature of one tower into result.exitTemp, from its hot water result.inletTemp, for
// an effective flow (gpm) and weather (F). The design point's code is reported only where a tower that
// cools first needs it.
void TowerResponse(const TowerDesign& tower, TowerResult& result, const DesignCharacteristic& point,
                   float effectiveFlow, float dryBulb, float wetBulb, int16_t& errorCode);
// The same, with the design point formed here.
void TowerResponse(const TowerDesign& tower, TowerResult& result, float effectiveFlow, float dryBulb, float wetBulb,
                   int16_t& errorCode);

// The same for count (at most six) independent towers at once: tower t gives exactly what
// TowerResponse(towers[t], results[t], points[t], effectiveFlows[t], dryBulb, wetBulb, errorCodes[t])
// gives.
void TowerResponses(const TowerDesign* towers, TowerResult* results, const DesignCharacteristic* points,
                    const float* effectiveFlows, int count, float dryBulb, float wetBulb, int16_t* errorCodes);

}  // namespace brona::detail
