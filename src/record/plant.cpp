/*
 * Builds the starting record and derives an operating state from a design. StartPlant fills in
 * design defaults and leaves operation and results zero. ResetOperationsToDesign reads the counts,
 * design values and tower links, so these must be stored before it runs.
 */
#include "record/plant.h"

#include <cstring>

namespace brona::detail {

Plant StartPlant()
{
    Plant p{};
    PlantDesign& d = p.design;
    std::memset(d.title, ' ', sizeof d.title);
    std::memset(p.fileName, ' ', sizeof p.fileName);
    d.unitCount = 0;
    d.towerCount = 1;
    // Exactly four characters fill the field, so no terminating null is stored.
    std::memcpy(d.version, "V2.5", 4);

    UnitDesign& u = d.units[0];
    u.designLoad = 1000;
    u.maxLoad = 1200;
    u.designBackpressure = 2.0f;
    u.maxBackpressure = 5.0f;
    u.designHeatRate = 8000.0f;
    u.designCleanliness = 0.85f;
    u.designFlow = 500000.0f;
    u.designInletTemp = 70.0f;

    TowerDesign& t = d.towers[0];
    t.draft = '\0';  // never set: counts as mechanical
    t.units[0] = 1;
    t.designFlow = 500000.0f;
    t.designHotTemp = 100.0f;
    t.designColdTemp = 70.0f;
    t.designDryBulb = 60.0f;
    t.designWetBulb = 50.0f;
    return p;
}

void ResetOperationsToDesign(const PlantDesign& design, PlantOperation& operation)
{
    for (int i = 0; i < design.unitCount; ++i) {
        const UnitDesign& d = design.units[i];
        UnitOperation& u = operation.units[i];
        u.load = d.designLoad;
        // Zero lets the load set above govern.
        u.level = 0.0f;
        u.ccwFlow = d.designFlow;
        // Full flow first, cut below for a unit with tower links: 500000 gpm gives 25000 gpm
        // makeup.
        u.makeupFlow = u.ccwFlow;
        // a recirculating unit starts with 5 % makeup, a once-through unit takes all its water from the river
        if (d.towerLinks != 0) u.makeupFlow = 0.05f * u.ccwFlow;
        u.cleanliness = d.designCleanliness;
    }
    // Taken from unit 1 even when unitCount is 0.
    operation.riverTemp = design.units[0].designInletTemp;
    // Without towers the weather keeps its previous values.
    if (design.towerCount != 0) {
        operation.dryBulb = design.towers[0].designDryBulb;
        operation.wetBulb = design.towers[0].designWetBulb;
        for (int t = 0; t < design.towerCount; ++t) {
            TowerOperation& tw = operation.towers[t];
            tw.capability = 1.0f;
            tw.split = 1.0f;
            tw.bypass = 0.0f;
        }
    }
}

}  // namespace brona::detail
