#pragma once

#include <cstdint>

#include "record/plant.h"

namespace brona::detail {

// Watches a solution: the figures of every unit and tower evaluation, in order, each right after the
// evaluation and before its error test (so a failing unit or tower is reported too). Every call
// may be left out; the solver reads nothing back.
class SolutionObserver {
public:
    virtual ~SolutionObserver() = default;
    // Before the first pass.
    virtual void Started() {}
    // Unit number 1..6, the unit's results after its evaluation, its condensing steam temperature (F).
    virtual void UnitEvaluated(int /*number*/, const UnitResult& /*unit*/, float /*steamTemp*/) {}
    // Tower number 1..6, the tower's results after its evaluation (basin temperature set), the water
    // passed around its fill (gpm).
    virtual void TowerEvaluated(int /*number*/, const TowerResult& /*tower*/, float /*bypassFlow*/) {}
};

// Solves the plant for its operating state. observer, when not nullptr, is told of every step.
// Returns 0 or the error code of the failure (error_codes.h); the results go into the plant's
// results part, and nothing else of it is written (its errorCode neither: storing the code and
// showing the results are the caller's). The model owns no state, so plants held apart may be
// solved at once, on as many threads as there are plants.
int16_t SolvePlant(Plant& plant, SolutionObserver* observer);

}  // namespace brona::detail
