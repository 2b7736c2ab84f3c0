// The weather of the range's cases: each table row's air, the floats PsyDryBulb gives, on both
// sides of the table too.
#include <gtest/gtest.h>

#include <cstring>

#include "model/range_cases.h"
#include "properties/psychrometrics.h"
#include "record/plant.h"

using namespace brona::detail;

namespace {

TEST(RangeCases, EveryCaseHasTheAirPsyDryBulbGives)
{
    for (int t = rangeTableFrom - 3; t <= rangeTableTo + 3; ++t) {
        Plant plant{};
        SetCaseWeather(plant, t);
        float wetBulb = static_cast<float>((t - 32) * 100) / 58.0f - 10.0f;
        float dryBulb = PsyDryBulb(wetBulb, 60.0f);
        EXPECT_EQ(plant.operation.riverTemp, static_cast<float>(t));
        EXPECT_EQ(std::memcmp(&plant.operation.wetBulb, &wetBulb, sizeof wetBulb), 0) << "T = " << t;
        EXPECT_EQ(std::memcmp(&plant.operation.dryBulb, &dryBulb, sizeof dryBulb), 0)
            << "T = " << t << ": " << plant.operation.dryBulb << " against " << dryBulb;
    }
}

}  // namespace
