// The ranges and side effects of every operating-state change, one table of them for the change
// dialogs and the batch tool.
#include "model/operation_changes.h"

#include <algorithm>

#include "properties/rounding.h"

namespace brona::detail {

namespace {

// Takes over where a tenth of the maximum load is less: a 25 MW unit would get 25 / 10 = 2.
constexpr int leastLoad = 3;  // MW, whatever the maximum load

constexpr float leastCleanliness = 0.50f;
constexpr float mostCleanliness = 0.99f;

constexpr float leastCondenserFlow = 1000.0f;    // gpm
constexpr float mostCondenserFlow = 1000000.0f;  // gpm

constexpr char loadMessage[] = "load outside allowable range";

// Both ends belong to the range.
bool Within(float x, float least, float most)
{
    return x >= least && x <= most;  // false for a NaN
}

// Shared by the three tower changes: the test comes before the store, so a refused value leaves
// the field as it was.
const char* ChangeTowerFraction(float& field, float x, float least, float most, const char* message)
{
    if (!Within(x, least, most)) return message;
    field = x;
    return nullptr;
}

}  // namespace

// The division drops the fraction: a maximum of 455 MW gives a least load of 45.
LoadRange AllowedLoads(const UnitDesign& design)
{
    return {std::max(leastLoad, design.maxLoad / 10), design.maxLoad};
}

// Both must be zero, because a unit running at a power level also has load 0.
bool UnitIsDown(const UnitOperation& unit)
{
    return unit.load == 0 && unit.level == 0.0f;
}

// The value alone decides its meaning: 0.8 is a level, 250.5 rounds to a load of 251 MW. Just
// above the levels, 1.3 rounds to 1 MW and is refused, as the least load is never under 3.
const char* ChangeUnitLoad(const UnitDesign& design, UnitOperation& unit, float v)
{
    if (v == 0.0f || Within(v, leastLevel, mostLevel)) return ChangeUnitLevel(design, unit, v);
    // a huge typed load saturates and is refused below
    int16_t load = SaturateInt16(RoundHalfAway(v));
    const LoadRange range = AllowedLoads(design);
    if (load < range.least || load > range.most) return loadMessage;
    unit.load = load;
    // A running unit has either a load or a level; storing one clears the other.
    unit.level = 0.0f;
    return nullptr;
}

// Unlike ChangeUnitLoad, refuses everything above 1.2 instead of taking it as MW.
const char* ChangeUnitLevel(const UnitDesign& /*design*/, UnitOperation& unit, float v)
{
    if (v == 0.0f) {
        unit.load = 0;
        unit.level = 0.0f;
        return nullptr;
    }
    if (!Within(v, leastLevel, mostLevel)) return loadMessage;
    unit.level = v;
    unit.load = 0;
    return nullptr;
}

const char* ChangeUnitCleanliness(const UnitDesign& /*design*/, UnitOperation& unit, float x)
{
    if (!Within(x, leastCleanliness, mostCleanliness)) return "cleanliness must be between .50 and .99";
    unit.cleanliness = x;
    return nullptr;
}

const char* ChangeCondenserFlow(const UnitDesign& design, UnitOperation& unit, float q)
{
    // Zero flow passes only while the unit is down, so take the unit down before setting its flow
    // to 0.
    if (!Within(q, leastCondenserFlow, mostCondenserFlow) && !(q == 0.0f && UnitIsDown(unit)))
        return "Qcond must be between 1000 and 1000000 gpm";
    unit.ccwFlow = q;
    // Keeps the makeup within the flow: lowering the flow to 60000 cuts a makeup of 80000 to
    // 60000, and raising the flow again does not bring it back unless the unit has no tower links.
    unit.makeupFlow = std::min(unit.makeupFlow, q);
    if (design.towerLinks == 0) unit.makeupFlow = unit.ccwFlow;
    return nullptr;
}

const char* ChangeMakeupFlow(const UnitDesign& design, UnitOperation& unit, float m)
{
    // Reports success for any value, even one out of range, and stores nothing.
    if (design.towerLinks == 0) return nullptr;
    // The limit is the flow stored now, so when both are to rise, change the condenser flow first.
    if (!Within(m, 0.0f, unit.ccwFlow)) return "makeup flow must be between 0 and Qcond";
    unit.makeupFlow = m;
    return nullptr;
}

const char* ChangeTowerCapability(TowerOperation& tower, float x)
{
    return ChangeTowerFraction(tower.capability, x, 0.5f, 1.5f, "capability must be between .5 and 1.5");
}

// Unlike the bypass, a split cannot be 0.
const char* ChangeTowerSplit(TowerOperation& tower, float x)
{
    return ChangeTowerFraction(tower.split, x, 0.1f, 1.0f, "split must be between 0.1 and 1.0");
}

const char* ChangeTowerBypass(TowerOperation& tower, float x)
{
    return ChangeTowerFraction(tower.bypass, x, 0.0f, 1.0f, "bypass fraction must be between 0 and 1");
}

const char* ChangeRiverTemp(PlantOperation& operation, float t)
{
    if (!Within(t, 32.0f, 120.0f)) return "Triver must be between 32 and 120";
    operation.riverTemp = t;
    return nullptr;
}

// The two come together because the wet bulb's limit is the new dry bulb, not the stored one;
// equal values are accepted. Both are tested before either is stored, so a refusal never leaves a
// mixed pair.
const char* ChangeAirTemps(PlantOperation& operation, float dryBulb, float wetBulb)
{
    if (!(Within(dryBulb, 5.0f, 140.0f) && wetBulb >= 5.0f && wetBulb <= dryBulb))
        return "Tdb must be between 5 and 140\nTwb must be between 5 and Tdb";
    operation.dryBulb = dryBulb;
    operation.wetBulb = wetBulb;
    return nullptr;
}

}  // namespace brona::detail
