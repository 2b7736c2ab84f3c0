// The plant as a value: design description, operating state, results of the last solution, and
// the answer and report state the interactive program's screens share through it. The record
// owns no instance: the interactive program holds its one plant and hands it down, and any number
// of plants may be held and solved apart.
#pragma once

#include <cstdint>

constexpr int maxUnits = 6;         // generating units per plant
constexpr int maxTowers = 6;        // cooling towers per plant
constexpr int lineLength = 80;      // one console or file line
constexpr int titleLength = 60;     // plant title
constexpr int fileNameLength = 12;  // plant file name with its extension
constexpr int valueSlots = 10;      // numbers kept from one answer line

struct Unit {
    int16_t designLoad;        // MW, design electrical load
    int16_t maxLoad;           // MW, maximum load
    float designBackpressure;  // in.Hg, condenser backpressure at design
    float maxBackpressure;     // in.Hg, highest allowed backpressure
    float designHeatRate;      // Btu/kWh
    float designCleanliness;   // fraction, design condenser cleanliness
    float designFlow;          // gpm, design condenser cooling water (CCW) flow
    float designInletTemp;     // F, design condenser inlet water temperature
    int16_t towerLinks;        // towers whose connection list names this unit; 0 = once-through
    int16_t load;              // MW, requested load; 0 when the level governs or the unit is down
    float level;               // fraction 0.1..1.2, requested power level; 0 when the load governs
    float cleanliness;         // fraction, current condenser cleanliness
    float ccwFlow;             // gpm, current condenser cooling water flow
    float makeupFlow;          // gpm, river makeup, 0..ccwFlow
    int16_t resultLoad;        // MW, load of the last solution
    float resultLevel;         // fraction, power level of the last solution
    float backpressure;        // in.Hg, last solution
    float heatRate;            // Btu/kWh, last solution
    float inletTemp;           // F, condenser inlet water temperature, last solution
    float exitTemp;            // F, condenser exit water temperature, last solution
};

struct Tower {
    char draft;                // 'N' natural draft; anything else mechanical
    int16_t units[maxUnits];   // unit numbers 1..unitCount this tower cools, 0 = empty slot
    float designFlow;          // gpm, design water flow
    float designHotTemp;       // F, design hot (inlet) water temperature
    float designColdTemp;      // F, design cold (exit) water temperature
    float designDryBulb;       // F
    float designWetBulb;       // F
    float capability;          // fraction, 1 = as designed
    float split;               // split valve setting, 0.1..1
    float bypass;              // fraction of the tower flow passed around the fill
    float flow;                // gpm, water flow through the tower, last solution
    float inletTemp;           // F, hot water temperature, last solution
    float exitTemp;            // F, cold water temperature, last solution
    float basinTemp;           // F, basin (mixed) water temperature, last solution
};

struct Plant {
    int16_t errorCode;               // code of the last failed action, 0 = none
    char lineBuffer[lineLength];     // shared line: formatted output and typed answers
    char defaultLine[lineLength];    // current values offered as the answer to a blank reply
    float values[valueSlots];        // numbers parsed from the last answer line
    char title[titleLength];         // plant title, blank-filled
    int16_t unitCount;               // 0..6; 0 = no plant defined
    int16_t towerCount;              // 0..6; 0 = every unit once-through
    Unit unitTable[maxUnits];        // slot i holds unit i + 1
    Tower towerTable[maxTowers];     // slot t holds tower t + 1
    float riverTemp;                 // F, river (once-through and makeup) water
    float dryBulb;                   // F, ambient dry bulb
    float wetBulb;                   // F, ambient wet bulb
    char fileName[fileNameLength];   // plant file last chosen, blank-filled
    bool readingFile;                // editor answers come from the open plant file
    bool printResults;               // DisplayAndPrint also prints
    bool pauseAfterReport;           // results report ends with the space-bar wait
    char version[4];                 // "V2.5"
};

// True when one of the tower's slots 1..unitCount of the plant names the unit (1..6); a unit
// occurs at most once.
inline bool TowerServes(const Plant& plant, const Tower& tower, int unitNumber)
{
    for (int slot = 0; slot < plant.unitCount && slot < maxUnits; ++slot)
        if (tower.units[slot] == unitNumber) return true;
    return false;
}

// The record as it is when the program starts: no plant, but one tower and the first
// editor defaults for unit 1 and tower 1.
Plant StartPlant();

// Sets the operating state from the design values of a newly defined plant.
void ResetOperationsToDesign(Plant& plant);
