/*
 * Defines the program's plant and session, and checks whether noted line fields still apply.
 */
#include "shell/program_plant.h"

#include <cstring>

namespace brona::detail {

Plant plant = StartPlant();
Session session = FreshSession();

void ResetPlantForTest()
{
    plant = StartPlant();
    session = FreshSession();
}

const LineFields* DefaultLineFields()
{
    // One differing byte is enough: the fields would describe other text.
    if (std::memcmp(session.defaultComposed.text, session.defaultLine, lineLength) != 0) return nullptr;
    return &session.defaultComposed.fields;
}

}  // namespace brona::detail
