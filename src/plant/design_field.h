// One design value of all six units or all six towers, as the editor and the plant file reach it.
#pragma once

#include <cstdint>

#include "record/plant.h"
#include "properties/rounding.h"

struct DesignField {
    int16_t Unit::*unitInteger = nullptr;  // exactly one of the three is set
    float Unit::*unitReal = nullptr;
    float Tower::*towerReal = nullptr;

    bool OfTowers() const { return towerReal != nullptr; }
    bool IsInteger() const { return unitInteger != nullptr; }

    // slot 0..5
    float Get(int slot) const
    {
        if (unitInteger) return plant.unitTable[slot].*unitInteger;
        if (unitReal) return plant.unitTable[slot].*unitReal;
        return plant.towerTable[slot].*towerReal;
    }

    // Integer fields take the nearest integer, halves away from zero, held to 16 bits (an answer
    // of 80 nines parses to infinity and is stored as 32767, which every range refuses).
    void Store(int slot, float value) const
    {
        if (unitInteger)
            plant.unitTable[slot].*unitInteger = SaturateInt16(RoundHalfAway(value));
        else if (unitReal)
            plant.unitTable[slot].*unitReal = value;
        else
            plant.towerTable[slot].*towerReal = value;
    }
};

constexpr DesignField UnitField(int16_t Unit::*field)
{
    DesignField f;
    f.unitInteger = field;
    return f;
}

constexpr DesignField UnitField(float Unit::*field)
{
    DesignField f;
    f.unitReal = field;
    return f;
}

constexpr DesignField TowerField(float Tower::*field)
{
    DesignField f;
    f.towerReal = field;
    return f;
}
