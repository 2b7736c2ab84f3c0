// The interactive program's one plant record. The console, the printer routing, the screens and
// the dialogs read and write it directly; they hand it to the model, which takes a plant by
// reference and never names this one.
#pragma once

#include "record/plant.h"

extern Plant plant;

// Puts the start record into it (tests call it between cases).
void ResetPlantForTest();
