#pragma once

#include "record/plant.h"

// Watches a solution: the figures of every unit and tower evaluation, in order, each right after the
// evaluation and before its error test (so a failing unit or tower is reported too). Every call
// may be left out; the solver reads nothing back.
class SolutionObserver {
public:
    virtual ~SolutionObserver() = default;
    // Before the first pass.
    virtual void Started() {}
    // Unit number 1..6, the unit after its evaluation, its condensing steam temperature (F).
    virtual void UnitEvaluated(int /*number*/, const Unit& /*unit*/, float /*steamTemp*/) {}
    // Tower number 1..6, the tower after its evaluation (basin temperature set), the water passed
    // around its fill (gpm).
    virtual void TowerEvaluated(int /*number*/, const Tower& /*tower*/, float /*bypassFlow*/) {}
};

// Solves the whole plant for the current operating state. observer, when not nullptr, is told of
// every step. The results stay in the record; showing them is the caller's.
void SolvePlant(SolutionObserver* observer);
