/*
 * A reset assigns over both globals, so references to them stay valid.
 */
#include "shell/program_plant.h"

Plant plant = StartPlant();
Session session = FreshSession();

void ResetPlantForTest()
{
    plant = StartPlant();
    session = FreshSession();
}
