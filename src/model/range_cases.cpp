// The range of cases: the plant solved over a sweep of river temperatures, with the air derived
// from the river temperature.
#include "model/range_cases.h"

#include "model/solver.h"
#include "properties/psychrometrics.h"
#include "properties/rounding.h"
#include "record/plant.h"

namespace brona::detail {

namespace {

constexpr float caseRelHumidity = 60.0f;  // percent, the air of every case

// F: PsyDryBulb of each table row's wet bulb at caseRelHumidity, from rangeTableFrom on, the same
// floats it returns: its bisection took about 0.8 us of each case.
// A test compares every row with PsyDryBulb.
constexpr float tableDryBulbs[rangeTableRows] = {
    -0x1.27b276p+3f, -0x1.dc875cp+2f, -0x1.694f8ap+2f, -0x1.eb72f4p+1f, -0x1.037d24p+1f,
    -0x1.ab8eaap-3f, 0x1.9dcddp+0f, 0x1.b96c64p+1f, 0x1.527034p+2f, 0x1.c8a332p+2f, 0x1.1faa58p+3f,
    0x1.5b43dep+3f, 0x1.971c64p+3f, 0x1.d33288p+3f, 0x1.07c2a2p+4f, 0x1.260a56p+4f, 0x1.446f28p+4f,
    0x1.62f5p+4f, 0x1.81a854p+4f, 0x1.a09434p+4f, 0x1.bfbc2ep+4f, 0x1.df26bap+4f, 0x1.fed584p+4f,
    0x1.0f597cp+5f, 0x1.1f4dd8p+5f, 0x1.2f3f5ap+5f, 0x1.3f27e8p+5f, 0x1.4f04d4p+5f, 0x1.5ed9bcp+5f,
    0x1.6ead5cp+5f, 0x1.7e899ap+5f, 0x1.8e6dbcp+5f, 0x1.9e5974p+5f, 0x1.ae4b9cp+5f, 0x1.be440ep+5f,
    0x1.ce3e6p+5f, 0x1.de3bdp+5f, 0x1.ee398ep+5f, 0x1.fe384p+5f, 0x1.071a6cp+6f, 0x1.0f1888p+6f,
    0x1.1715bp+6f, 0x1.1f118ap+6f, 0x1.270bbp+6f, 0x1.2f0544p+6f, 0x1.36fdd8p+6f, 0x1.3ef57cp+6f,
    0x1.46ec62p+6f, 0x1.4ee2d6p+6f, 0x1.56d7e8p+6f, 0x1.5eca8p+6f, 0x1.66b96cp+6f, 0x1.6ea4dcp+6f,
    0x1.768b8ap+6f, 0x1.7e6ep+6f, 0x1.864d2p+6f, 0x1.8e299cp+6f, 0x1.96044ep+6f, 0x1.9ddc2ap+6f,
    0x1.a5b34cp+6f, 0x1.ad87d4p+6f, 0x1.b55a08p+6f, 0x1.bd2a44p+6f, 0x1.c4f6dep+6f, 0x1.ccc0e2p+6f,
    0x1.d4881ep+6f, 0x1.dc4d5cp+6f, 0x1.e41094p+6f,
};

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
    if (t >= rangeTableFrom && t <= rangeTableTo)
        weathered.operation.dryBulb = tableDryBulbs[t - rangeTableFrom];
    else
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

}  // namespace brona::detail
