// The plant as a value of three parts: its design (what a plant file holds), its operation (what
// the change dialogs and the case lists set) and its results (what the last solution wrote). The
// record owns no instance: the interactive program holds its one plant and hands it down, and any
// number of plants may be held and solved apart. The program's answer and report state is not
// here but in its session (shell/session.h).
#pragma once

#include <cstdint>

namespace brona::detail {

constexpr int maxUnits = 6;         // generating units per plant
constexpr int maxTowers = 6;        // cooling towers per plant
constexpr int lineLength = 80;      // one console or file line
constexpr int titleLength = 60;     // plant title
constexpr int fileNameLength = 12;  // plant file name with its extension
constexpr int valueSlots = 10;      // numbers kept from one answer line

struct UnitDesign {
    int16_t designLoad;        // MW, design electrical load
    int16_t maxLoad;           // MW, maximum load
    float designBackpressure;  // in.Hg, condenser backpressure at design
    float maxBackpressure;     // in.Hg, highest allowed backpressure
    float designHeatRate;      // Btu/kWh
    float designCleanliness;   // fraction, design condenser cleanliness
    float designFlow;          // gpm, design condenser cooling water (CCW) flow
    float designInletTemp;     // F, design condenser inlet water temperature
    // towers whose connection list names this unit; 0 = once-through. Counted from the towers'
    // lists whenever they are stored, so it changes with the design and nothing else
    int16_t towerLinks;
};

struct UnitOperation {
    int16_t load;              // MW, requested load; 0 when the level governs or the unit is down
    float level;               // fraction 0.1..1.2, requested power level; 0 when the load governs
    float cleanliness;         // fraction, current condenser cleanliness
    float ccwFlow;             // gpm, current condenser cooling water flow
    float makeupFlow;          // gpm, river makeup, 0..ccwFlow
};

struct UnitResult {
    int16_t resultLoad;        // MW, load of the last solution
    float resultLevel;         // fraction, power level of the last solution
    float backpressure;        // in.Hg, last solution
    float heatRate;            // Btu/kWh, last solution
    float inletTemp;           // F, condenser inlet water temperature, last solution
    float exitTemp;            // F, condenser exit water temperature, last solution
};

struct TowerDesign {
    char draft;                // 'N' natural draft; anything else mechanical
    int16_t units[maxUnits];   // unit numbers 1..unitCount this tower cools, 0 = empty slot
    float designFlow;          // gpm, design water flow
    float designHotTemp;       // F, design hot (inlet) water temperature
    float designColdTemp;      // F, design cold (exit) water temperature
    float designDryBulb;       // F
    float designWetBulb;       // F
};

struct TowerOperation {
    float capability;          // fraction, 1 = as designed
    float split;               // split valve setting, 0.1..1
    float bypass;              // fraction of the tower flow passed around the fill
};

struct TowerResult {
    float flow;                // gpm, water flow through the tower, last solution
    float inletTemp;           // F, hot water temperature, last solution
    float exitTemp;            // F, cold water temperature, last solution
    float basinTemp;           // F, basin (mixed) water temperature, last solution
};

struct PlantDesign {
    char title[titleLength];         // plant title, blank-filled
    int16_t unitCount;               // 0..6; 0 = no plant defined
    int16_t towerCount;              // 0..6; 0 = every unit once-through
    UnitDesign units[maxUnits];      // slot i holds unit i + 1
    TowerDesign towers[maxTowers];   // slot t holds tower t + 1
    char version[4];                 // "V2.5"
};

struct PlantOperation {
    UnitOperation units[maxUnits];   // slot i holds unit i + 1
    TowerOperation towers[maxTowers];
    float riverTemp;                 // F, river (once-through and makeup) water
    float dryBulb;                   // F, ambient dry bulb
    float wetBulb;                   // F, ambient wet bulb
};

struct PlantResults {
    UnitResult units[maxUnits];      // slot i holds unit i + 1
    TowerResult towers[maxTowers];
};

struct Plant {
    PlantDesign design;
    PlantOperation operation;
    PlantResults results;
    // code of the last failed action on this plant (a read, an answer, a solution), 0 = none: set
    // by reading as much as by solving, so it belongs to no one part
    int16_t errorCode;
    // plant file last read or saved, blank-filled: where the plant came from, which the file
    // itself does not hold
    char fileName[fileNameLength];
};

// True when one of the tower's slots 1..unitCount of the design names the unit (1..6); a unit
// occurs at most once.
inline bool TowerServes(const PlantDesign& design, const TowerDesign& tower, int unitNumber)
{
    for (int slot = 0; slot < design.unitCount && slot < maxUnits; ++slot)
        if (tower.units[slot] == unitNumber) return true;
    return false;
}

// The record as it is when the program starts: no plant, but one tower and the first
// editor defaults for unit 1 and tower 1.
Plant StartPlant();

// Sets the operating state of the design's units and towers (slots beyond its counts are left
// alone) and the weather from the design values of a newly defined plant.
void ResetOperationsToDesign(const PlantDesign& design, PlantOperation& operation);
inline void ResetOperationsToDesign(Plant& plant)
{
    ResetOperationsToDesign(plant.design, plant.operation);
}

}  // namespace brona::detail
