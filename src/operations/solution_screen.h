// A solution as the program shows it: a waiting line, a progress line for every unit and tower
// evaluation (screen only; put there when a failure leaves them in view), the results report after a
// success.
#pragma once

#include "model/solver.h"
#include "record/plant.h"

namespace brona::detail {

// The progress lines, composed in the session's lineBuffer and shown on the screen only.
void ShowUnitProgressLine(int number, const UnitResult& unit, float steamTemp);
void ShowTowerProgressLine(int number, const TowerOperation& operation, const TowerResult& tower, float bypassFlow);

// The progress lines a solution would put on the screen, kept as what they show and put there only
// when the screen will be seen with them: after a failed solution (a successful one clears the
// screen for its report first). Only the last lines can matter: from any cursor row, 50 lines
// scroll away whatever stood on the screen before them and leave the last 24 on rows they found
// blank, as every line after the first 50 would. So the screen after the last kept lines is the
// screen after all of them. The waiting line is put on the screen at once.
class KeptProgressLines : public SolutionObserver {
public:
    void Started() override;
    void UnitEvaluated(int number, const UnitResult& unit, float steamTemp) override;
    void TowerEvaluated(int number, const TowerResult& tower, float bypassFlow) override;
    // The kept lines on the screen, oldest first; then none is kept.
    void Show();

private:
    static constexpr int keep = 64;  // more than the 50 that can be seen to matter
    struct Line {
        int number;
        bool isUnit;
        UnitResult unit;
        TowerResult tower;
        TowerOperation operation;  // the capability shown is read from it
        float value;               // the unit's steam temperature (F) or the tower's bypass flow (gpm)
    };
    Line lines_[keep];
    int count_ = 0;  // lines since the start, the kept ones the last of them
};

// SolvePlant with the progress on the screen, then the results report when errorCode is 0.
void SolveAndShowReport();

// The results report of the last solution on a new screen (and page, while printing is on), shown
// and printed line for line, then the space-bar wait unless a range of cases is running.
void ShowResultsReport();

}  // namespace brona::detail
