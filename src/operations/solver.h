#pragma once

#include "record/plant.h"

// Solves the whole plant for the current operating state; shows the results report on success.
void SolvePlant();

// The progress lines a solution shows for each unit and tower evaluation (screen only).
void ShowUnitLine(int number, const Unit& unit, float steamTemp);
void ShowTowerLine(int number, const Tower& tower, float bypassFlow);
