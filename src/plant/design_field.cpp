#include "plant/design_field.h"

#include <cfloat>
#include <cmath>

#include "properties/steam.h"
#include "properties/units.h"
#include "text/format.h"

namespace brona::detail {

namespace {

constexpr float condenserApproach = 5.0f;  // F the cooling water must stay below condensing

}  // namespace

void DesignField::WriteSlot(LineWriter& line, float x, int width) const
{
    if (shape == Shape::Fixed)
        line.Real(x, width, decimals);
    else if (shape == Shape::Whole)
        line.Int(RoundUp(x), width);
    else
        line.Int(static_cast<int32_t>(x), width);
}

std::string DesignField::FileSlotText(float x, bool spare) const
{
    char text[lineLength];
    LineWriter writer(text);
    WriteSlot(writer, x, fileSlotWidth);
    // a text that leaves no blank in front of it joins the number before it
    if (spare && text[0] != ' ') {
        LineWriter zero(text);
        WriteSlot(zero, 0.0f, fileSlotWidth);
    }
    return std::string(text, fileSlotWidth);
}

float DesignField::FileSlotValue(double x) const
{
    if (shape == Shape::Whole) {
        const double n = std::floor(x + 0.5);
        x = n < 0 ? n - 0.5 : n;
    }
    const float value = std::fabs(x) <= FLT_MAX ? static_cast<float>(x) : x < 0 ? -HUGE_VALF : HUGE_VALF;
    UnitDesign unit{};
    TowerDesign tower{};
    Put(unit, tower, value);
    return Of(unit, tower);
}

Range MaxLoadRange(const UnitDesign& unit, const TowerDesign&)
{
    return Range{float(unit.designLoad), 2.0f * float(unit.designLoad)};
}

Range MaxBackpressureRange(const UnitDesign& unit, const TowerDesign&)
{
    return Range{unit.designBackpressure, 9.0f};
}

Range UnitFlowRange(const UnitDesign& unit, const TowerDesign&)
{
    return Range{200.0f * float(unit.designLoad), 1000.0f * float(unit.designLoad)};
}

// Upper limit of the design inlet temperature: the water leaving the condenser must stay more than
// 5 F below the condensing temperature at design backpressure. The rise is the rejected heat (heat
// rate less the electricity, times the load in kW) over the water's heat capacity flow (gpm x 60 x 8.334).
Range InletTempRange(const UnitDesign& unit, const TowerDesign&)
{
    float rise = static_cast<float>(unit.designLoad * (unit.designHeatRate - btuPerKwhRounded) * 1000.0 /
                                    unit.designFlow / 60.0 / waterPoundsPerGallon);
    float condensing = SteamSatTemperature(psiaPerInHg * unit.designBackpressure);
    return Range{35.0f, condensing - rise - condenserApproach};
}

Range ColdTempRange(const UnitDesign&, const TowerDesign& tower)
{
    float hot = tower.designHotTemp;
    float low = hot - 45.0f;
    return Range{low > 35.0f ? low : 35.0f, hot - 5.0f};
}

Range DryBulbRange(const UnitDesign&, const TowerDesign& tower)
{
    return Range{30.0f, tower.designHotTemp};
}

Range WetBulbRange(const UnitDesign&, const TowerDesign& tower)
{
    return Range{30.0f, tower.designDryBulb};
}

}  // namespace brona::detail
