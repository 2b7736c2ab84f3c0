// Plants solved on eight threads at once, each thread on plants of its own, give what the same plants
// give solved one after another: the example plants in operating states set through the change
// rules (loads and levels, weather, flows, towers), failures included. The ThreadSanitizer build
// (make test-thread) runs this test to find any state the model still shares.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <latch>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "model/error_codes.h"
#include "model/operation_changes.h"
#include "model/solver.h"
#include "plant/plant_load.h"
#include "record/plant.h"


using namespace brona::detail;

namespace {

constexpr int threadCount = 8;
constexpr int rounds = 3;  // each thread solves every plant this many times, from its own start

template <class T>
void Append(std::string& bytes, const T& value)
{
    bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// The figures of every evaluation as the progress lines have them, as bytes.
struct Trace : SolutionObserver {
    std::string bytes;
    void UnitEvaluated(int number, const UnitResult& unit, float steamTemp) override
    {
        Append(bytes, number);
        for (float f : {unit.resultLevel, unit.heatRate, unit.inletTemp, unit.exitTemp, steamTemp, unit.backpressure})
            Append(bytes, f);
        Append(bytes, unit.resultLoad);
    }
    void TowerEvaluated(int number, const TowerResult& tower, float bypassFlow) override
    {
        Append(bytes, -number);
        for (float f : {tower.flow, tower.inletTemp, tower.exitTemp, tower.basinTemp, bypassFlow}) Append(bytes, f);
    }
};

// A solution as bytes: its code, the results fields of every unit and tower, and its trace.
std::string Solve(Plant p)
{
    Trace trace;
    const int16_t code = SolvePlant(p, &trace);
    std::string bytes;
    Append(bytes, code);
    for (const UnitResult& u : p.results.units) {
        Append(bytes, u.resultLoad);
        for (float f : {u.resultLevel, u.backpressure, u.heatRate, u.inletTemp, u.exitTemp}) Append(bytes, f);
    }
    for (const TowerResult& t : p.results.towers)
        for (float f : {t.flow, t.inletTemp, t.exitTemp, t.basinTemp}) Append(bytes, f);
    return bytes + trace.bytes;
}

// The example plant of that name as the program reads it.
Plant ExamplePlant(const std::string& name)
{
    PlantLoad load = LoadPlantPath(std::string(BRONA_SOURCE_DIR) + "/examples/" + name);
    EXPECT_TRUE(load.ok()) << name << ": " << load.status.message;
    return load.value;
}

using Change = std::function<void(Plant&)>;

void Accepted(const char* refusal)
{
    EXPECT_EQ(refusal, nullptr) << refusal;
}

void Weather(Plant& p, float river, float dryBulb, float wetBulb)
{
    Accepted(ChangeRiverTemp(p.operation, river));
    Accepted(ChangeAirTemps(p.operation, dryBulb, wetBulb));
}

// Every unit or tower of the plant.
void EachUnit(Plant& p, const std::function<void(const UnitDesign&, UnitOperation&, int)>& change)
{
    for (int i = 0; i < p.design.unitCount; ++i) change(p.design.units[i], p.operation.units[i], i);
}
void EachTower(Plant& p, const std::function<void(TowerOperation&, int)>& change)
{
    for (int t = 0; t < p.design.towerCount; ++t) change(p.operation.towers[t], t);
}

// The operating states: each loading in each weather, then changes of flows and towers.
std::vector<Plant> Variants(const Plant& base)
{
    const Change loadings[] = {
        [](Plant&) {},  // design loads
        [](Plant& p) {
            EachUnit(p, [](const UnitDesign& d, UnitOperation& u, int) { Accepted(ChangeUnitLoad(d, u, d.maxLoad)); });
        },
        [](Plant& p) {
            EachUnit(p, [](const UnitDesign& d, UnitOperation& u, int i) {
                Accepted(ChangeUnitLevel(d, u, 0.4f + 0.15f * static_cast<float>(i)));
            });
        },
        [](Plant& p) {
            EachUnit(p, [](const UnitDesign& d, UnitOperation& u, int i) {
                Accepted(ChangeUnitLoad(d, u, i == 0 ? 0.0f : 0.7f * d.maxLoad));
            });
        },
    };
    const Change weathers[] = {
        [](Plant&) {},  // design weather
        [](Plant& p) { Weather(p, 40.0f, 45.0f, 35.0f); },
        [](Plant& p) { Weather(p, 80.0f, 90.0f, 78.0f); },
        [](Plant& p) { Weather(p, 85.0f, 105.0f, 70.0f); },
    };
    const Change operations[] = {
        [](Plant& p) {
            EachUnit(p, [](const UnitDesign& d, UnitOperation& u, int) {
                Accepted(ChangeCondenserFlow(d, u, 0.7f * d.designFlow));
                Accepted(ChangeMakeupFlow(d, u, 0.02f * u.ccwFlow));
                Accepted(ChangeUnitCleanliness(d, u, 0.7f));
            });
        },
        [](Plant& p) {
            EachUnit(p, [](const UnitDesign& d, UnitOperation& u, int) { Accepted(ChangeMakeupFlow(d, u, u.ccwFlow)); });
        },
        [](Plant& p) {
            EachTower(p, [](TowerOperation& t, int i) {
                Accepted(ChangeTowerCapability(t, 0.6f));
                Accepted(ChangeTowerBypass(t, 0.25f));
                if (i % 2 == 1) Accepted(ChangeTowerSplit(t, 0.5f));
            });
        },
        // a tenth of its design flow is the least a unit takes: code 2
        [](Plant& p) { Accepted(ChangeCondenserFlow(p.design.units[0], p.operation.units[0], 1000.0f)); },
    };
    std::vector<Plant> variants;
    for (const Change& loading : loadings)
        for (const Change& weather : weathers) {
            Plant p = base;
            loading(p);
            weather(p);
            variants.push_back(p);
        }
    for (const Change& operation : operations) {
        Plant p = base;
        operation(p);
        variants.push_back(p);
    }
    return variants;
}

}  // namespace

TEST(ThreadedSolutions, EightThreadsGiveWhatOneAfterAnotherGives)
{
    std::vector<Plant> plants;
    for (const char* name : {"EXAMPLE.PCS", "SIXBYSIX.PCS"})
        for (const Plant& p : Variants(ExamplePlant(name))) plants.push_back(p);
    ASSERT_FALSE(HasFailure());
    const size_t count = plants.size();

    std::vector<std::string> alone;
    for (const Plant& p : plants) alone.push_back(Solve(p));
    // the states are all different, and some of them fail
    EXPECT_EQ(std::set<std::string>(alone.begin(), alone.end()).size(), count);
    size_t failed = 0;
    for (const std::string& bytes : alone) {
        int16_t code;
        std::memcpy(&code, bytes.data(), sizeof code);
        failed += code != noError;
    }
    EXPECT_GE(failed, 2u);
    EXPECT_LE(failed, count / 2);

    // each thread begins at a plant of its own and takes them all in turn, every round from
    // elsewhere, so that different plants are solved side by side
    std::vector<std::vector<std::string>> together(threadCount, std::vector<std::string>(rounds * count));
    std::latch start(threadCount);
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t)
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            for (int r = 0; r < rounds; ++r)
                for (size_t k = 0; k < count; ++k) {
                    const size_t i = (k + static_cast<size_t>(t * 5 + r * 3)) % count;
                    together[static_cast<size_t>(t)][static_cast<size_t>(r) * count + i] = Solve(plants[i]);
                }
        });
    for (std::thread& thread : threads) thread.join();

    for (int t = 0; t < threadCount; ++t)
        for (int r = 0; r < rounds; ++r)
            for (size_t i = 0; i < count; ++i)
                EXPECT_EQ(together[static_cast<size_t>(t)][static_cast<size_t>(r) * count + i], alone[i])
                    << "thread " << t << ", round " << r << ", plant " << i;
}
