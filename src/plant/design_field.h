// The 13 design values of a plant, one row each: its key, where the value lives, how its six slots
// are written (the editor's default line and the plant file's value line), the editor's prompt, range
// and message, and the file line's label. The editor asks them and the file holds them in this order;
// the key names the value in a JSON plant (plant/plant_json.h) and in a plant file fault.
#pragma once

#include <cstdint>
#include <iterator>
#include <string>

#include "properties/rounding.h"
#include "record/plant.h"

namespace brona::detail {

class LineWriter;

constexpr int fileSlotWidth = 8;  // columns of each of the six slots of a plant file's value line

// How a slot is written.
enum class Shape {
    Integer,  // a 16-bit field, as it is
    Whole,    // a real shown as the integer part of x + 0.5
    Fixed,    // a real with decimals
};

struct Range {
    float low;
    float high;
};

// A bound shown in a range message; width 0 = not shown. Decimals 0 shows the integer part of x + 0.5.
struct ShownBound {
    int width;
    int decimals;
};

// The range of a slot, from that slot's other values: the unit's for a unit field, the tower's for a
// tower field (the other argument is not looked at).
using RangeOf = Range (*)(const UnitDesign& unit, const TowerDesign& tower);

struct DesignField {
    const char* key;             // the value's JSON key, with its unit; a plant file fault names it
    int16_t UnitDesign::*unitInteger;  // exactly one of the three is set
    float UnitDesign::*unitReal;
    float TowerDesign::*towerReal;
    Shape shape;
    int decimals;           // Fixed only
    int editorWidth;        // columns of a slot in the editor's default line
    const char* prompt;
    RangeOf range;
    bool highExcluded;      // the upper bound itself is out of range
    // the range message: "unit "/"tower " i text1 [low] text2 [high] text3
    const char* text1;
    ShownBound low;
    const char* text2;
    ShownBound high;
    const char* text3;
    const char* fileLabel;  // behind the value line's six slots

    constexpr bool OfTowers() const { return towerReal != nullptr; }

    float Of(const UnitDesign& unit, const TowerDesign& tower) const
    {
        if (unitInteger) return unit.*unitInteger;
        if (unitReal) return unit.*unitReal;
        return tower.*towerReal;
    }

    // Integer fields take the nearest integer, halves away from zero, held to 16 bits (an answer
    // of 80 nines parses to infinity and is stored as 32767, which every range refuses).
    void Put(UnitDesign& unit, TowerDesign& tower, float value) const
    {
        if (unitInteger)
            unit.*unitInteger = SaturateInt16(RoundHalfAway(value));
        else if (unitReal)
            unit.*unitReal = value;
        else
            tower.*towerReal = value;
    }

    // slot 0..5 of a plant's design
    float Get(const PlantDesign& p, int slot) const { return Of(p.units[slot], p.towers[slot]); }
    void Store(PlantDesign& p, int slot, float value) const { Put(p.units[slot], p.towers[slot], value); }

    // One slot in width columns, as the default line and the file line show it.
    void WriteSlot(LineWriter& line, float x, int width) const;

    // One slot of a plant file's value line as the file writes it: fileSlotWidth columns,
    // right-aligned. A spare slot (beyond the unit or tower count) whose text would fill all its
    // columns is written as 0, as the file writer does.
    std::string FileSlotText(float x, bool spare) const;

    // What the record holds for a slot that the file is to show as x (rounded as the file rounds
    // it): beyond the float range, infinity, which no slot holds. The file writes a whole number
    // (heat rate, flow) as the integer part of x + 0.5, which takes a negative one up by one (-5 as
    // -4); such a value is held one half lower, so that its slot keeps its number through every
    // save and read.
    float FileSlotValue(double x) const;
};

// The ranges that depend on other values of the slot.
Range MaxLoadRange(const UnitDesign& unit, const TowerDesign&);
Range MaxBackpressureRange(const UnitDesign& unit, const TowerDesign&);
Range UnitFlowRange(const UnitDesign& unit, const TowerDesign&);
Range InletTempRange(const UnitDesign& unit, const TowerDesign&);
Range ColdTempRange(const UnitDesign&, const TowerDesign& tower);
Range DryBulbRange(const UnitDesign&, const TowerDesign& tower);
Range WetBulbRange(const UnitDesign&, const TowerDesign& tower);

constexpr ShownBound noBound{0, 0};  // a message without a shown bound

// What messages and a JSON plant call the plant file's other lines: the title, the two counts, and
// a tower's kind and connection list.
constexpr const char* titleName = "title";
constexpr const char* unitCountName = "unit_count";
constexpr const char* towerCountName = "tower_count";
constexpr const char* draftName = "draft";
constexpr const char* unitSlotsName = "unit_slots";

constexpr DesignField designFields[] = {
    {"design_load_mw",
     &UnitDesign::designLoad, nullptr, nullptr, Shape::Integer, 0, 5, "enter design load(s) [MW] _",
     [](const UnitDesign&, const TowerDesign&) { return Range{25.0f, 2500.0f}; }, false,
     " load out of range (try 25 to 2500)", noBound, "", noBound, "", " <design loads [MW]"},
    {"max_load_mw",
     &UnitDesign::maxLoad, nullptr, nullptr, Shape::Integer, 0, 5, "enter maximum load(s) [MW] _",
     MaxLoadRange, false,
     " max load out of range (try ", {4, 0}, " to ", {4, 0}, ")", " <maximum loads [MW]"},
    {"design_backpressure_inhg",
     nullptr, &UnitDesign::designBackpressure, nullptr, Shape::Fixed, 1, 4, "enter design backpressure(s) [in.Hg] _",
     [](const UnitDesign&, const TowerDesign&) { return Range{1.0f, 5.0f}; }, false,
     " BP out of range (try 1 to 5 inches Hg)", noBound, "", noBound, "", " <design BP(s) [in.Hg]"},
    {"max_backpressure_inhg",
     nullptr, &UnitDesign::maxBackpressure, nullptr, Shape::Fixed, 1, 4, "enter maximum backpressure(s) [in.Hg] _",
     MaxBackpressureRange, false,
     " BPmax out of range (try ", {3, 1}, " to 9 inches Hg)", noBound, "", " <maximum BP(s) [in.Hg]"},
    {"design_heat_rate_btu_per_kwh",
     nullptr, &UnitDesign::designHeatRate, nullptr, Shape::Whole, 0, 6, "enter design condenser heatrate(s) _",
     [](const UnitDesign&, const TowerDesign&) { return Range{7000.0f, 15000.0f}; }, false,
     " heatrate out of range (try 7000 to 15000)", noBound, "", noBound, "", " <design condenser heatrate(s)"},
    {"design_cleanliness",
     nullptr, &UnitDesign::designCleanliness, nullptr, Shape::Fixed, 2, 4,
     "enter design condenser cleanliness factor(s) _",
     [](const UnitDesign&, const TowerDesign&) { return Range{0.50f, 0.99f}; }, false,
     " cleanliness out of range (try .50 to .99)", noBound, "", noBound, "", " <design condenser cleanliness"},
    {"design_ccw_flow_gpm",
     nullptr, &UnitDesign::designFlow, nullptr, Shape::Whole, 0, 8, "enter design condenser flow(s) [gpm] _",
     UnitFlowRange, false,
     " gpm out of range (try ", {6, 0}, " to ", {7, 0}, ")", " <design condenser flow(s) [gpm]"},
    {"design_inlet_temp_f",
     nullptr, &UnitDesign::designInletTemp, nullptr, Shape::Fixed, 1, 6,
     "enter design cond. inlet water temperature(s) _",
     InletTempRange, true,
     " Tc out of range (try 35 to ", noBound, "", {3, 0}, ")", " <design condenser inlet temp(s)"},
    {"design_flow_gpm",
     nullptr, nullptr, &TowerDesign::designFlow, Shape::Whole, 0, 8, "enter design cooling tower flow(s) [gpm] _",
     [](const UnitDesign&, const TowerDesign&) { return Range{10000.0f, 1000000.0f}; }, false,
     " gpm out of range (try ", {5, 0}, " to ", {7, 0}, ")", " <design tower flow(s) [gpm]"},
    {"design_hot_temp_f",
     nullptr, nullptr, &TowerDesign::designHotTemp, Shape::Fixed, 1, 6, "enter design tower inlet water temperature(s) _",
     [](const UnitDesign&, const TowerDesign&) { return Range{45.0f, 140.0f}; }, false,
     " Th out of range (try 45 to 140)", noBound, "", noBound, "", " <design tower inlet temp(s)"},
    {"design_cold_temp_f",
     nullptr, nullptr, &TowerDesign::designColdTemp, Shape::Fixed, 1, 6, "enter design tower exit water temperature(s) _",
     ColdTempRange, false,
     " Tc out of range (try ", {2, 0}, " to ", {3, 0}, ")", " <design tower exit temp(s)"},
    {"design_dry_bulb_f",
     nullptr, nullptr, &TowerDesign::designDryBulb, Shape::Fixed, 1, 6, "enter design tower dry-bulb temperature(s) _",
     DryBulbRange, false,
     " Tdb out of range (try 30 to ", noBound, "", {3, 0}, ")", " <design cooling tower dry-bulb"},
    {"design_wet_bulb_f",
     nullptr, nullptr, &TowerDesign::designWetBulb, Shape::Fixed, 1, 6, "enter design tower wet-bulb temperature(s) _",
     WetBulbRange, false,
     " Twb out of range (try 30 to ", noBound, "", {3, 0}, ")", " <design cooling tower wet-bulb"},
};

// The unit values come first, then the tower values: a plant without towers asks and stores only
// the first unitFieldCount rows.
constexpr int unitFieldCount = [] {
    int n = 0;
    while (n < static_cast<int>(std::size(designFields)) && !designFields[n].OfTowers()) ++n;
    return n;
}();
static_assert([] {
    for (int i = unitFieldCount; i < static_cast<int>(std::size(designFields)); ++i)
        if (!designFields[i].OfTowers()) return false;
    return true;
}(), "the unit values must all come before the tower values");

}  // namespace brona::detail
