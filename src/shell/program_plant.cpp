#include "shell/program_plant.h"

#include <cstring>

Session StartSession()
{
    Session s{};
    std::memset(s.lineBuffer, ' ', sizeof s.lineBuffer);
    std::memset(s.defaultLine, ' ', sizeof s.defaultLine);
    s.pauseAfterReport = true;
    return s;
}

Plant plant = StartPlant();
Session session = StartSession();

void ResetPlantForTest()
{
    plant = StartPlant();
    session = StartSession();
}
