#include "record/plant.h"

#include <cstring>

Plant StartPlant()
{
    Plant p{};
    std::memset(p.lineBuffer, ' ', sizeof p.lineBuffer);
    std::memset(p.defaultLine, ' ', sizeof p.defaultLine);
    std::memset(p.title, ' ', sizeof p.title);
    std::memset(p.fileName, ' ', sizeof p.fileName);
    p.unitCount = 0;
    p.towerCount = 1;
    p.pauseAfterReport = true;
    std::memcpy(p.version, "V2.5", 4);

    Unit& u = p.unitTable[0];
    u.designLoad = 1000;
    u.maxLoad = 1200;
    u.designBackpressure = 2.0f;
    u.maxBackpressure = 5.0f;
    u.designHeatRate = 8000.0f;
    u.designCleanliness = 0.85f;
    u.designFlow = 500000.0f;
    u.designInletTemp = 70.0f;

    Tower& t = p.towerTable[0];
    t.draft = '\0';  // never set: counts as mechanical
    t.units[0] = 1;
    t.designFlow = 500000.0f;
    t.designHotTemp = 100.0f;
    t.designColdTemp = 70.0f;
    t.designDryBulb = 60.0f;
    t.designWetBulb = 50.0f;
    return p;
}

void ResetOperationsToDesign(Plant& plant)
{
    for (int i = 0; i < plant.unitCount; ++i) {
        Unit& u = plant.unitTable[i];
        u.load = u.designLoad;
        u.level = 0.0f;
        u.ccwFlow = u.designFlow;
        u.makeupFlow = u.ccwFlow;
        // a recirculating unit starts with 5 % makeup, a once-through unit takes all its water from the river
        if (u.towerLinks != 0) u.makeupFlow = 0.05f * u.ccwFlow;
        u.cleanliness = u.designCleanliness;
    }
    plant.riverTemp = plant.unitTable[0].designInletTemp;
    if (plant.towerCount != 0) {
        plant.dryBulb = plant.towerTable[0].designDryBulb;
        plant.wetBulb = plant.towerTable[0].designWetBulb;
        for (int t = 0; t < plant.towerCount; ++t) {
            Tower& tw = plant.towerTable[t];
            tw.capability = 1.0f;
            tw.split = 1.0f;
            tw.bypass = 0.0f;
        }
    }
}
