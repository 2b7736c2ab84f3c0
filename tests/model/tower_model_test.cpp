// Cooling tower model: design point, no-cooling returns, range failures, response to weather and flow.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <functional>

#include "model/tower_model.h"
#include "support/plants.h"

using namespace brona::detail;

namespace {

// The start-up tower of the editor: 500000 gpm cooled from 100 F to 70 F at 60 F dry bulb and
// 50 F wet bulb, receiving water at its design hot water temperature.
TowerValues DesignTower(char draft)
{
    TowerValues t{};
    SetStartDesign(t.design);
    t.design.draft = draft;
    t.result.inletTemp = 100.0f;
    t.operation.capability = 1.0f;
    t.operation.split = 1.0f;
    return t;
}

struct Outcome {
    int16_t errorCode;
    float coldTemp;
};

Outcome Cool(TowerValues t, float flow, float dryBulb = 60.0f, float wetBulb = 50.0f)
{
    Outcome out{0, 0.0f};
    TowerResponse(t.design, t.result, flow, dryBulb, wetBulb, out.errorCode);
    out.coldTemp = t.result.exitTemp;
    return out;
}

const char drafts[] = {'M', 'N'};

}  // namespace

// The bisection stops within 0.5 % of the design characteristic, a few tenths of a degree here.
TEST(TowerModel, DesignPointGivesDesignColdWater)
{
    for (char draft : drafts) {
        SCOPED_TRACE(draft);
        Outcome r = Cool(DesignTower(draft), 500000.0f);
        EXPECT_EQ(r.errorCode, 0);
        EXPECT_NEAR(r.coldTemp, 70.0f, 0.25f);
    }
}

TEST(TowerModel, MechanicalDraftIsAnyDraftOtherThanN)
{
    const float mechanical = Cool(DesignTower('M'), 400000.0f).coldTemp;
    EXPECT_EQ(Cool(DesignTower('\0'), 400000.0f).coldTemp, mechanical);
    EXPECT_NE(Cool(DesignTower('N'), 400000.0f).coldTemp, mechanical);
}

// A tower that cannot cool, or receives next to no water, hands its hot water back, without error
// and without looking at its design data.
TEST(TowerModel, NoCoolingReturnsHotWater)
{
    struct Case {
        const char* name;
        float designFlow, hotTemp, flow, wetBulb;
    };
    const Case cases[] = {
        {"hot water 5 F above wet bulb", 500000.0f, 55.0f, 500000.0f, 50.0f},
        {"hot water at wet bulb", 500000.0f, 50.0f, 500000.0f, 50.0f},
        {"no flow", 500000.0f, 100.0f, 0.0f, 50.0f},
        {"1 % of 500000 gpm", 500000.0f, 100.0f, 500000.0f / 100.0f, 50.0f},
        {"1 % of 2000 gpm", 2000.0f, 100.0f, 2000.0f / 100.0f, 50.0f},
        {"1 % of 300000 gpm", 300000.0f, 100.0f, 300000.0f / 100.0f, 50.0f},
        {"1 % of 777777 gpm", 777777.0f, 100.0f, 777777.0f / 100.0f, 50.0f},
        {"NaN flow", 500000.0f, 100.0f, std::nanf(""), 50.0f},
    };
    for (char draft : drafts) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(1, draft) + ": " + c.name);
            TowerValues t = DesignTower(draft);
            t.design.designFlow = c.designFlow;
            t.design.designWetBulb = 99.0f;  // bad design data, never reached
            t.result.inletTemp = c.hotTemp;
            Outcome r = Cool(t, c.flow, 60.0f, c.wetBulb);
            EXPECT_EQ(r.errorCode, 0);
            EXPECT_EQ(r.coldTemp, c.hotTemp);
        }
    }
}

TEST(TowerModel, RangeFailuresGiveCode13)
{
    struct Case {
        const char* name;
        std::function<void(TowerValues&)> change;
        float flow, dryBulb;
        int16_t mechanical, natural;  // expected codes
    };
    const Case cases[] = {
        {"50 gpm through a 2000 gpm tower", [](TowerValues& t) { t.design.designFlow = 2000.0f; }, 50.0f, 60.0f, 13, 13},
        {"hot water 141 F", [](TowerValues& t) { t.result.inletTemp = 141.0f; }, 500000.0f, 60.0f, 13, 13},
        {"flow above 2000000 gpm", [](TowerValues&) {}, 2000001.0f, 60.0f, 13, 13},
        {"design hot water 141 F", [](TowerValues& t) { t.design.designHotTemp = 141.0f; }, 500000.0f, 60.0f, 13, 13},
        {"design flow 99 gpm", [](TowerValues& t) { t.design.designFlow = 99.0f; }, 500000.0f, 60.0f, 13, 13},
        {"design hot not above design cold", [](TowerValues& t) { t.design.designColdTemp = 100.0f; }, 500000.0f, 60.0f, 13,
         13},
        {"design wet bulb at design cold", [](TowerValues& t) { t.design.designWetBulb = 70.0f; }, 500000.0f, 60.0f, 13, 13},
        {"design dry bulb below design wet bulb", [](TowerValues& t) { t.design.designDryBulb = 45.0f; }, 500000.0f, 60.0f, 0,
         13},
        {"dry bulb below wet bulb", [](TowerValues&) {}, 500000.0f, 45.0f, 0, 13},
    };
    for (const Case& c : cases) {
        for (char draft : drafts) {
            SCOPED_TRACE(std::string(1, draft) + ": " + c.name);
            TowerValues t = DesignTower(draft);
            c.change(t);
            Outcome r = Cool(t, c.flow, c.dryBulb, 50.0f);
            EXPECT_EQ(r.errorCode, draft == 'N' ? c.natural : c.mechanical);
            if (r.errorCode != 0) {
                EXPECT_EQ(r.coldTemp, t.result.inletTemp);  // failed before the bisection
            }
        }
    }
}

TEST(TowerModel, ErrorCodeIsLeftAloneOnSuccess)
{
    TowerValues t = DesignTower('M');
    int16_t errorCode = 4;
    TowerResponse(t.design, t.result, 500000.0f, 60.0f, 50.0f, errorCode);
    EXPECT_EQ(errorCode, 4);
    EXPECT_LT(t.result.exitTemp, 100.0f);
}

TEST(TowerModel, MerkelSumNeedsAPositiveDrivingForce)
{
    int16_t errorCode = 0;
    const float sum = MerkelSum(100.0f, 70.0f, 85.0f, 50.0f, errorCode);
    EXPECT_EQ(errorCode, 0);
    EXPECT_GT(sum, 0.0f);
    // air warmer than the water at every point
    MerkelSum(60.0f, 50.0f, 55.0f, 70.0f, errorCode);
    EXPECT_EQ(errorCode, 13);
}

// Warmer or wetter air and more water give warmer cold water; steps are wide enough that the
// bisection's tolerance band cannot reverse their order.
TEST(TowerModel, ColdWaterRisesWithWetBulbFlowAndNaturalDryBulb)
{
    for (char draft : drafts) {
        SCOPED_TRACE(draft);
        float last = 0.0f;
        for (float wetBulb : {30.0f, 40.0f, 50.0f, 60.0f, 70.0f, 80.0f}) {
            Outcome r = Cool(DesignTower(draft), 500000.0f, wetBulb + 10.0f, wetBulb);
            ASSERT_EQ(r.errorCode, 0);
            EXPECT_GT(r.coldTemp, last) << "wet bulb " << wetBulb;
            EXPECT_GT(r.coldTemp, wetBulb);
            EXPECT_LT(r.coldTemp, 100.0f);
            last = r.coldTemp;
        }
        last = 0.0f;
        for (float flow : {250000.0f, 500000.0f, 750000.0f, 1000000.0f, 2000000.0f}) {
            Outcome r = Cool(DesignTower(draft), flow);
            ASSERT_EQ(r.errorCode, 0);
            EXPECT_GT(r.coldTemp, last) << "flow " << flow;
            EXPECT_GT(r.coldTemp, 50.0f);
            EXPECT_LT(r.coldTemp, 100.0f);
            last = r.coldTemp;
        }
        last = 0.0f;
        const float atDesignDryBulb = Cool(DesignTower(draft), 500000.0f).coldTemp;
        for (float dryBulb : {50.0f, 60.0f, 70.0f, 80.0f, 90.0f, 100.0f}) {
            Outcome r = Cool(DesignTower(draft), 500000.0f, dryBulb, 50.0f);
            ASSERT_EQ(r.errorCode, 0);
            if (draft == 'N')
                EXPECT_GT(r.coldTemp, last) << "dry bulb " << dryBulb;
            else
                EXPECT_EQ(r.coldTemp, atDesignDryBulb) << "dry bulb " << dryBulb;
            last = r.coldTemp;
        }
    }
}

// Off-design cold water of the reference evaluator, tests/reference/reference.py: the steps in double
// precision. Every trial is a midpoint of whole-degree bounds, so the result is one of a few binary
// fractions and single precision lands on the same one; a different quadrature point, air line, draft
// term or stop tolerance picks another midpoint, tenths of a degree away.
TEST(TowerModel, OffDesignColdWaterOfTheStepByStepEvaluation)
{
    struct Case {
        char draft;
        float flow, hotTemp, dryBulb, wetBulb, coldTemp;
    };
    const Case cases[] = {
        {'M', 100000.0f, 100.0f, 80.0f, 70.0f, 72.63671875f},  // ninth midpoint
        {'N', 100000.0f, 80.0f, 75.0f, 50.0f, 63.4765625f},    // eighth midpoint
        {'M', 750000.0f, 110.0f, 70.0f, 60.0f, 79.3359375f},
        {'N', 750000.0f, 110.0f, 70.0f, 60.0f, 82.0703125f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.draft) + " flow " + std::to_string(c.flow));
        TowerValues t = DesignTower(c.draft);
        t.result.inletTemp = c.hotTemp;
        Outcome r = Cool(t, c.flow, c.dryBulb, c.wetBulb);
        ASSERT_EQ(r.errorCode, 0);
        EXPECT_NEAR(r.coldTemp, c.coldTemp, 1e-4f);
    }
}

// Also far from design, where the bisection may run all its twenty steps without matching the
// design characteristic: still inside the interval and no error.
TEST(TowerModel, ResultStaysBetweenWetBulbAndHotWater)
{
    for (char draft : drafts) {
        for (float flow : {6000.0f, 100000.0f, 2000000.0f}) {
            for (float hot : {56.0f, 80.0f, 120.0f, 140.0f}) {
                SCOPED_TRACE(std::string(1, draft) + " flow " + std::to_string(flow) + " hot " +
                             std::to_string(hot));
                TowerValues t = DesignTower(draft);
                t.result.inletTemp = hot;
                Outcome r = Cool(t, flow);
                ASSERT_EQ(r.errorCode, 0);
                EXPECT_GE(r.coldTemp, 50.0f);
                EXPECT_LE(r.coldTemp, hot);
            }
        }
    }
}

// Towers evaluated side by side give what each gives alone, with the design point formed apart:
// both drafts, a tower that does not cool despite a bad design, a failing one and a hot one.
TEST(TowerModel, SideBySideResponsesEqualSingleOnes)
{
    TowerValues towers[6] = {DesignTower('M'), DesignTower('N'), DesignTower('M'),
                       DesignTower('N'), DesignTower('M'), DesignTower('N')};
    const float flows[6] = {400000.0f, 600000.0f, 500000.0f, 50.0f, 700000.0f, 300000.0f};
    towers[2].result.inletTemp = 52.0f;  // within 5 F of the wet bulb
    towers[2].design.designWetBulb = 99.0f;
    towers[3].design.designFlow = 2000.0f;  // 50 gpm is above its 1 %, below 100 gpm
    towers[4].result.inletTemp = 120.0f;
    towers[5].design.designColdTemp = 80.0f;
    TowerDesign designs[6];
    DesignCharacteristic points[6];
    TowerResult together[6];
    for (int t = 0; t < 6; ++t) {
        designs[t] = towers[t].design;
        points[t] = TowerDesignPoint(towers[t].design);
        together[t] = towers[t].result;
    }
    int16_t errorCodes[6] = {};
    TowerResponses(designs, together, points, flows, 6, 60.0f, 50.0f, errorCodes);
    for (int t = 0; t < 6; ++t) {
        SCOPED_TRACE(t);
        TowerValues alone = towers[t];
        int16_t errorCode = 0;
        TowerResponse(alone.design, alone.result, flows[t], 60.0f, 50.0f, errorCode);
        EXPECT_EQ(errorCodes[t], errorCode);
        EXPECT_EQ(together[t].exitTemp, alone.result.exitTemp);
    }
    EXPECT_EQ(points[2].errorCode, 13);
    EXPECT_EQ(errorCodes[2], 0);
    EXPECT_EQ(errorCodes[3], 13);  // 50 gpm
}
