// Condenser and unit model: the test unit on and off design, range checks in their order, curtailment.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "model/unit_model.h"
#include "properties/steam.h"
#include "support/plants.h"

using namespace brona::detail;

namespace {

// The test unit: the start unit at 9000 Btu/kWh, so 1000 MW at 2.0 in.Hg (limit 5.0), 500000 gpm of
// 70 F water, cleanliness 0.85, asked for its design load.
UnitValues TestUnit()
{
    UnitValues u{};
    SetStartDesign(u.design);
    u.design.designHeatRate = 9000.0f;  // the start design but for its heat rate
    u.operation.load = 1000;
    u.operation.ccwFlow = 500000.0f;
    u.operation.cleanliness = 0.85f;
    u.result.inletTemp = 70.0f;
    return u;
}

struct Outcome {
    int16_t errorCode;
    float steamTemp;
    UnitValues unit;
};

Outcome Respond(UnitValues u)
{
    Outcome out{-1, -1.0f, u};
    UnitResponse(out.unit.design, out.unit.operation, out.unit.result, out.steamTemp, out.errorCode);
    return out;
}

Outcome RespondAtLevel(UnitValues u, float level)
{
    u.operation.load = 0;
    u.result.resultLevel = level;
    return Respond(u);
}

// The design backpressure comes back only through the steam saturation round trip
// (2.0 in.Hg -> 101.08 F -> 1.9988 in.Hg), so design figures are compared within that.
constexpr float roundTripBackpressure = 0.002f;  // in.Hg

}  // namespace

TEST(UnitModel, DesignPointReproducesDesignValues)
{
    const float designSteamTemp = SteamSatTemperature(psiaPerInHg * 2.0f);
    for (bool levelGoverns : {false, true}) {
        SCOPED_TRACE(levelGoverns ? "level 1" : "load 1000");
        Outcome r = levelGoverns ? RespondAtLevel(TestUnit(), 1.0f) : Respond(TestUnit());
        ASSERT_EQ(r.errorCode, 0);
        EXPECT_EQ(r.unit.result.resultLoad, 1000);
        EXPECT_NEAR(r.unit.result.resultLevel, 1.0f, 1e-4f);
        EXPECT_NEAR(r.unit.result.backpressure, 2.0f, roundTripBackpressure);
        EXPECT_NEAR(r.unit.result.heatRate, 9000.0f, 1.0f);       // E(1.9988, 1) against E(2.0, 1)
        EXPECT_NEAR(r.unit.result.exitTemp, 92.33f, 0.005f);      // design rise 22.33 F
        EXPECT_NEAR(r.steamTemp, designSteamTemp, 0.01f);  // TS equals the design condensing temperature
        EXPECT_NEAR(designSteamTemp, 101.1f, 0.05f);
    }
}

// At 85 F inlet water. The figures here and in the next two tests are those of the reference evaluator
// (tests/reference/reference.py) rounded to the digits shown.
TEST(UnitModel, WarmInletLoadGovernedRaisesLevelToHoldTheLoad)
{
    UnitValues u = TestUnit();
    u.result.inletTemp = 85.0f;
    Outcome r = Respond(u);
    ASSERT_EQ(r.errorCode, 0);
    EXPECT_NEAR(r.unit.result.resultLevel, 1.016f, 0.0005f);
    EXPECT_EQ(r.unit.result.resultLoad, 1000);
    EXPECT_NEAR(r.unit.result.heatRate, 9145.3f, 0.5f);
    EXPECT_NEAR(r.unit.result.backpressure, 3.07f, 0.005f);
    EXPECT_NEAR(r.unit.result.exitTemp, 107.9f, 0.05f);
}

TEST(UnitModel, WarmInletLevelGovernedLosesLoad)
{
    UnitValues u = TestUnit();
    u.result.inletTemp = 85.0f;
    Outcome r = RespondAtLevel(u, 1.0f);
    ASSERT_EQ(r.errorCode, 0);
    EXPECT_EQ(r.unit.result.resultLevel, 1.0f);  // below the maximum backpressure the level is held exactly
    EXPECT_EQ(r.unit.result.resultLoad, 981);
    EXPECT_NEAR(r.unit.result.backpressure, 3.04f, 0.005f);
}

TEST(UnitModel, CurtailedToMaximumBackpressure)
{
    UnitValues u = TestUnit();
    u.design.maxBackpressure = 3.0f;
    u.operation.cleanliness = 0.75f;
    u.result.inletTemp = 95.0f;
    Outcome r = Respond(u);
    ASSERT_EQ(r.errorCode, 0);
    EXPECT_NEAR(r.unit.result.resultLevel, 0.60f, 0.005f);
    EXPECT_EQ(r.unit.result.resultLoad, 558);
    EXPECT_GT(r.unit.result.backpressure, 3.0f);
    EXPECT_LE(r.unit.result.backpressure, 3.0f + 0.001f);
}

TEST(UnitModel, CurtailmentStaysWithinToleranceForLoadAndLevel)
{
    struct Case {
        const char* name;
        float maxBackpressure, inletTemp, cleanliness, level;  // level 0: the load of 1000 MW governs
    };
    const Case cases[] = {
        {"load, hot river", 3.0f, 95.0f, 0.75f, 0.0f},
        {"load, tight limit", 2.5f, 85.0f, 0.85f, 0.0f},
        {"level 1.0", 2.5f, 90.0f, 0.85f, 1.0f},
        {"level 0.5, very tight limit", 1.0f, 70.0f, 0.85f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UnitValues u = TestUnit();
        u.design.maxBackpressure = c.maxBackpressure;
        u.result.inletTemp = c.inletTemp;
        u.operation.cleanliness = c.cleanliness;
        Outcome r = c.level > 0.0f ? RespondAtLevel(u, c.level) : Respond(u);
        const float startLevel = c.level > 0.0f ? c.level : 1.0f;
        ASSERT_EQ(r.errorCode, 0);
        EXPECT_LE(r.unit.result.backpressure, c.maxBackpressure + 0.001f);
        EXPECT_LT(r.unit.result.resultLevel, startLevel);
        EXPECT_LT(r.unit.result.resultLoad, static_cast<int>(std::lround(1000.0 * startLevel)));
    }
}

// Off-design figures of the reference evaluator, tests/reference/reference.py: the model's steps in
// double precision, with its own spline, steam fit and heat-rate factor. The single-precision results
// agree with it to about 1e-5 relative; the tolerances are a few times that, far below what one more
// or one fewer adjustment, an adjustment without its backpressure bound, or a missing flow correction
// would move.
TEST(UnitModel, OffDesignFiguresOfTheStepByStepEvaluation)
{
    struct Case {
        const char* name;
        float maxBackpressure, ccwFlow, cleanliness, inletTemp;
        int16_t load;
        float level;  // held when load is 0
        float resultLevel;
        int16_t resultLoad;
        float heatRate, backpressure, exitTemp, steamTemp;
    };
    const Case cases[] = {
        // the third evaluation is 3.00084 in.Hg: inside the stop tolerance but above the limit, so its
        // forced adjustment curtails; the call then ends at the sixth evaluation, 0.00011 over the limit
        {"load 900 on 70 % flow, 0.6 clean, limit 3.0", 3.0f, 350000.0f, 0.6f, 70.0f, 900, 0.0f,
         0.907789f, 877, 9318.862f, 3.000114f, 99.5624f, 115.0174f},
        // 100 F water never lets the backpressure down to 2.2 in.Hg: the evaluation limit ends the call
        // with the 50th adjustment's level, the 50th evaluation's load, heat rate and exit temperature,
        // and the backpressure set to its limit by that curtailing adjustment
        {"level 0.8 on 100 F water, limit 2.2", 2.2f, 600000.0f, 0.6f, 100.0f, 0, 0.8f,
         0.120195f, 83, 13075.533f, 2.2f, 102.6701f, 104.5031f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UnitValues u = TestUnit();
        u.design.maxBackpressure = c.maxBackpressure;
        u.operation.ccwFlow = c.ccwFlow;
        u.operation.cleanliness = c.cleanliness;
        u.result.inletTemp = c.inletTemp;
        u.operation.load = c.load;
        u.result.resultLevel = c.level;
        Outcome r = Respond(u);
        ASSERT_EQ(r.errorCode, 0);
        EXPECT_NEAR(r.unit.result.resultLevel, c.resultLevel, 5e-6f);
        EXPECT_EQ(r.unit.result.resultLoad, c.resultLoad);
        EXPECT_NEAR(r.unit.result.heatRate, c.heatRate, 0.01f);
        EXPECT_NEAR(r.unit.result.backpressure, c.backpressure, 2e-5f);
        EXPECT_NEAR(r.unit.result.exitTemp, c.exitTemp, 3e-4f);
        EXPECT_NEAR(r.steamTemp, c.steamTemp, 3e-4f);
    }
}

TEST(UnitModel, LevelCeilingWhenTheLoadCannotBeReached)
{
    UnitValues u = TestUnit();
    u.operation.load = 1400;
    Outcome r = Respond(u);
    EXPECT_EQ(r.errorCode, 0);
    EXPECT_EQ(r.unit.result.resultLevel, 1.2f);
    EXPECT_LT(r.unit.result.resultLoad, 1400);
    EXPECT_GT(r.unit.result.resultLoad, 1200);  // higher efficiency at the cool design inlet
}

TEST(UnitModel, WorseConditionsRaiseBackpressureAndHeatRateButHoldTheLoad)
{
    // each series runs from better to worse conditions
    struct Series {
        const char* name;
        std::vector<float> values;
        std::function<void(UnitValues&, float)> set;
    };
    const Series series[] = {
        {"inlet", {60.0f, 70.0f, 80.0f, 90.0f, 100.0f}, [](UnitValues& u, float v) { u.result.inletTemp = v; }},
        {"cleanliness at 85 F inlet", {1.0f, 0.85f, 0.7f, 0.5f},
         [](UnitValues& u, float v) { u.result.inletTemp = 85.0f; u.operation.cleanliness = v; }},
    };
    for (const Series& s : series) {
        SCOPED_TRACE(s.name);
        float lastBackpressure = 0.0f;
        float lastHeatRate = 0.0f;
        for (float value : s.values) {
            UnitValues u = TestUnit();
            s.set(u, value);
            Outcome r = Respond(u);
            SCOPED_TRACE(value);
            ASSERT_EQ(r.errorCode, 0);
            EXPECT_EQ(r.unit.result.resultLoad, 1000);
            EXPECT_GT(r.unit.result.backpressure, lastBackpressure);
            EXPECT_GT(r.unit.result.heatRate, lastHeatRate);
            lastBackpressure = r.unit.result.backpressure;
            lastHeatRate = r.unit.result.heatRate;
        }
    }
}

TEST(UnitModel, DownUnitReturnsAtOnceWhateverItsDesignData)
{
    UnitValues u = TestUnit();
    u.design.designLoad = 5;          // would be code 9
    u.design.designHeatRate = 100.0f;
    u.operation.ccwFlow = 0.0f;          // would be code 2
    u.result.inletTemp = 130.0f;      // would be code 5
    u.result.exitTemp = 1.0f;
    u.result.backpressure = 7.0f;
    u.result.heatRate = 7.0f;
    u.result.resultLoad = 77;
    Outcome r = RespondAtLevel(u, 0.0f);
    EXPECT_EQ(r.errorCode, 0);
    EXPECT_EQ(r.unit.result.exitTemp, 130.0f);
    EXPECT_EQ(r.unit.result.backpressure, 0.0f);
    EXPECT_EQ(r.unit.result.heatRate, 0.0f);
    EXPECT_EQ(r.unit.result.resultLoad, 77);
    EXPECT_EQ(r.unit.result.resultLevel, 0.0f);
}

// Range checks: each case changes the test unit; the first failing check gives the code, and a
// check that fails before any evaluation leaves exit temperature, backpressure and heat rate as set.
TEST(UnitModel, RangeChecksInTheirOrder)
{
    struct Case {
        const char* name;
        std::function<void(UnitValues&)> change;
        int16_t errorCode;
    };
    const Case cases[] = {
        {"design heat rate 6824", [](UnitValues& u) { u.design.designHeatRate = 6824.0f; }, 9},
        {"design heat rate 6824.28", [](UnitValues& u) { u.design.designHeatRate = 6824.28f; }, 0},
        {"design backpressure 0.49", [](UnitValues& u) { u.design.designBackpressure = 0.49f; }, 9},
        {"design backpressure 5.01", [](UnitValues& u) { u.design.designBackpressure = 5.01f; }, 9},
        {"design load 99", [](UnitValues& u) { u.design.designLoad = 99; }, 9},
        {"design load 1501", [](UnitValues& u) { u.design.designLoad = 1501; }, 9},
        {"design flow 99 gpm", [](UnitValues& u) { u.design.designFlow = 99.0f; }, 9},
        {"design inlet 31 F", [](UnitValues& u) { u.design.designInletTemp = 31.0f; }, 9},
        {"design inlet 121 F", [](UnitValues& u) { u.design.designInletTemp = 121.0f; }, 9},
        {"design cleanliness 0.49", [](UnitValues& u) { u.design.designCleanliness = 0.49f; }, 9},
        {"design cleanliness 1.01", [](UnitValues& u) { u.design.designCleanliness = 1.01f; }, 9},
        {"design rise below 10 F", [](UnitValues& u) { u.design.designFlow = u.operation.ccwFlow = 2000000.0f; }, 9},
        {"design rise above 50 F", [](UnitValues& u) { u.design.designFlow = u.operation.ccwFlow = 200000.0f; }, 9},
        {"design condensing below design exit",
         [](UnitValues& u) { u.design.designInletTemp = u.result.inletTemp = 90.0f; u.design.designBackpressure = 2.0f; }, 9},
        {"flow 9 % of design", [](UnitValues& u) { u.operation.ccwFlow = 45000.0f; }, 2},
        {"flow 11 times design", [](UnitValues& u) { u.operation.ccwFlow = 5500000.0f; }, 2},
        {"flow below 1 gpm", [](UnitValues& u) { u.operation.ccwFlow = 0.5f; }, 2},
        {"inlet 121 F", [](UnitValues& u) { u.result.inletTemp = 121.0f; }, 5},
        {"inlet 31 F", [](UnitValues& u) { u.result.inletTemp = 31.0f; }, 5},
        {"cleanliness 0.49", [](UnitValues& u) { u.operation.cleanliness = 0.49f; }, 9},
        {"design data before flow", [](UnitValues& u) { u.design.designLoad = 99; u.operation.ccwFlow = 1.0f; }, 9},
        {"flow before inlet", [](UnitValues& u) { u.operation.ccwFlow = 1.0f; u.result.inletTemp = 121.0f; }, 2},
        {"inlet before cleanliness", [](UnitValues& u) { u.result.inletTemp = 121.0f; u.operation.cleanliness = 0.4f; }, 5},
        {"NaN heat rate", [](UnitValues& u) { u.design.designHeatRate = std::nanf(""); }, 9},
        {"NaN flow", [](UnitValues& u) { u.operation.ccwFlow = std::nanf(""); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UnitValues u = TestUnit();
        c.change(u);
        Outcome r = Respond(u);
        EXPECT_EQ(r.errorCode, c.errorCode);
        if (c.errorCode != 0) {
            EXPECT_EQ(r.unit.result.exitTemp, u.result.inletTemp);
            EXPECT_EQ(r.unit.result.backpressure, 0.0f);
            EXPECT_EQ(r.unit.result.heatRate, 0.0f);
        }
    }
}

TEST(UnitModel, ComputedRiseAboveFiftyGivesCode2)
{
    UnitValues u = TestUnit();
    u.design.designFlow = 400000.0f;  // design rise 27.9 F
    u.operation.ccwFlow = 200000.0f;     // half of it: about 56 F
    Outcome r = Respond(u);
    EXPECT_EQ(r.errorCode, 2);
    EXPECT_EQ(r.unit.result.exitTemp, u.result.inletTemp);  // the rise is refused before it is stored
    EXPECT_GT(r.unit.result.heatRate, 0.0f);          // the heat rate of the first evaluation was stored
}

TEST(UnitModel, ComputedCondensingAbove212GivesCode5)
{
    // a condenser of very few transfer units at design (cold design water, high design
    // backpressure, large flow), run on 120 F water at half its cleanliness
    UnitValues u = TestUnit();
    u.design.designInletTemp = 32.0f;
    u.design.designBackpressure = 5.0f;
    u.design.designCleanliness = 1.0f;
    u.design.designFlow = u.operation.ccwFlow = 1000000.0f;
    u.result.inletTemp = 120.0f;
    u.operation.cleanliness = 0.5f;
    Outcome r = Respond(u);
    EXPECT_EQ(r.errorCode, 5);
    EXPECT_GT(r.steamTemp, 212.0f);
    EXPECT_GT(r.unit.result.exitTemp, u.result.inletTemp);  // the rise of that evaluation was stored
}

// Units evaluated side by side give what each gives alone: a unit that stops early (down, an
// error) and one that iterates long (curtailed, at the level ceiling) among others.
TEST(UnitModel, SideBySideResponsesEqualSingleOnes)
{
    UnitValues units[6];
    for (UnitValues& u : units) u = TestUnit();
    units[0].result.inletTemp = 85.0f;
    units[1].operation.load = 0;
    units[1].result.resultLevel = 0.0f;  // down
    units[2].design.maxBackpressure = 3.0f;
    units[2].operation.cleanliness = 0.75f;
    units[2].result.inletTemp = 95.0f;  // curtailed
    units[3].result.inletTemp = 121.0f;  // code 5
    units[4].operation.load = 1300;         // held at the level ceiling for 50 evaluations
    units[5].operation.load = 0;
    units[5].result.resultLevel = 0.7f;
    UnitDesign designs[6];
    UnitOperation operations[6];
    UnitResult together[6];
    for (int j = 0; j < 6; ++j) {
        designs[j] = units[j].design;
        operations[j] = units[j].operation;
        together[j] = units[j].result;
    }
    float steamTemps[6] = {-1, -1, -1, -1, -1, -1};
    int16_t errorCodes[6];
    UnitResponses(designs, operations, together, 6, steamTemps, errorCodes);
    for (int j = 0; j < 6; ++j) {
        SCOPED_TRACE(j);
        const Outcome alone = Respond(units[j]);
        EXPECT_EQ(errorCodes[j], alone.errorCode);
        EXPECT_EQ(together[j].resultLevel, alone.unit.result.resultLevel);
        EXPECT_EQ(together[j].resultLoad, alone.unit.result.resultLoad);
        EXPECT_EQ(together[j].heatRate, alone.unit.result.heatRate);
        EXPECT_EQ(together[j].backpressure, alone.unit.result.backpressure);
        EXPECT_EQ(together[j].exitTemp, alone.unit.result.exitTemp);
        EXPECT_EQ(steamTemps[j], alone.steamTemp);
    }
    EXPECT_EQ(errorCodes[3], 5);
}
