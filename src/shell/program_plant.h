// The interactive program's one plant and its one session. The console, the printer routing, the
// screens and the dialogs read and write them directly; they hand the plant to the model, which
// takes a plant by reference and never names this one.
#pragma once

#include "record/plant.h"
#include "shell/session.h"
#include "text/format.h"

namespace brona::detail {

extern Plant plant;
extern Session session;

// Puts the start record and the start session into them (tests call it between cases).
void ResetPlantForTest();

// The fields of session.defaultLine while it holds what a LineWriter noting them in
// session.defaultComposed composed there; nullptr once it has been written otherwise.
const LineFields* DefaultLineFields();

}  // namespace brona::detail
