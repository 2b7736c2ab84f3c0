// The range of cases: the plant solved over a sweep of river temperatures, with the air derived
// from the river temperature.
#include "model/range_cases.h"

#include "model/solver.h"
#include "properties/psychrometrics.h"
#include "properties/rounding.h"
#include "record/plant.h"

namespace {

constexpr float caseRelHumidity = 60.0f;  // percent, the air of every case

// Notes the units a solution evaluates.
class EvaluatedUnits : public SolutionObserver {
public:
    explicit EvaluatedUnits(bool* evaluated) : evaluated_(evaluated) {}
    void UnitEvaluated(int number, const UnitResult& /*unit*/, float /*steamTemp*/) override
    {
        evaluated_[number - 1] = true;
    }

private:
    bool* evaluated_;
};

}  // namespace

// Triver = T; the wet bulb rises linearly from -10 F at 32 F to 90 F at 90 F; the dry bulb is the one
// at which that wet bulb means 60 % relative humidity.
void SetCaseWeather(Plant& weathered, int t)
{
    weathered.operation.riverTemp = static_cast<float>(t);
    weathered.operation.wetBulb = static_cast<float>((t - 32) * 100) / 58.0f - 10.0f;
    weathered.operation.dryBulb = PsyDryBulb(weathered.operation.wetBulb, caseRelHumidity);
}

RangeRow RangeRowOf(const Plant& solved)
{
    RangeRow row{};
    row.riverTemp = RoundHalfAway(solved.operation.riverTemp);
    row.dryBulb = solved.operation.dryBulb;
    row.wetBulb = solved.operation.wetBulb;
    for (int i = 0; i < maxUnits; ++i) {
        row.load[i] = solved.results.units[i].resultLoad;
        row.heatRate[i] = solved.results.units[i].heatRate;
    }
    return row;
}

RangeCase SolveOneRangeCase(Plant& solving, int t)
{
    SetCaseWeather(solving, t);
    RangeCase solved{};
    EvaluatedUnits evaluated(solved.evaluated);
    solved.errorCode = SolvePlant(solving, &evaluated);
    solved.row = RangeRowOf(solving);
    return solved;
}
