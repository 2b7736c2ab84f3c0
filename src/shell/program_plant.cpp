#include "shell/program_plant.h"

Plant plant = StartPlant();

void ResetPlantForTest()
{
    plant = StartPlant();
}
