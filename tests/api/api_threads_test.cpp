// Two plants used on two threads at once give what the same plants give one after another: each
// thread reads its plants, sets their operating values, solves them, converts them and composes
// their reports, from start to end on values of its own. Failing solutions are among the cases.
#include <gtest/gtest.h>

#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "brona/brona.h"

#include "support/session.h"

namespace {

struct Case {
    const char* plant;  // in examples/
    std::vector<std::pair<const char*, const char*>> sets;
};

const Case cases[] = {
    {"EXAMPLE.PCS", {}},
    {"SIXBYSIX.PCS", {}},
    {"EXAMPLE.PCS", {{"river", "90"}, {"dry_bulb", "100"}, {"wet_bulb", "85"}}},
    {"SIXBYSIX.PCS", {{"river", "32"}, {"dry_bulb", "40"}, {"wet_bulb", "30"}}},
    {"EXAMPLE.PCS", {{"u1_load", "500"}, {"u1_cleanliness", "0.6"}, {"u1_ccw_flow", "300000"}}},
    {"SIXBYSIX.PCS", {{"u1_level", "0.5"}, {"u2_load", "0"}, {"t1_bypass", "0.5"}, {"t1_split", "0.3"}}},
    {"EXAMPLE.PCS", {{"u1_ccw_flow", "1000"}, {"u1_makeup_flow", "0"}}},
    {"SIXBYSIX.PCS", {{"river", "120"}, {"dry_bulb", "130"}, {"wet_bulb", "120"}}},
    {"EXAMPLE.PCS", {{"t1_capability", "0.5"}, {"u1_makeup_flow", "0"}}},
    {"SIXBYSIX.PCS", {{"river", "99"}, {"dry_bulb", "110"}, {"wet_bulb", "95"}}},
};
constexpr int rounds = 3;  // each thread takes its cases this many times

template <class T>
void Append(std::string& bytes, const T& value)
{
    bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// A case from its plant file to its results, as bytes: every error code, the results of every
// unit and tower, the plant's JSON, its results report and (for a design) its range table.
std::string Outcome(const std::string& bytes, const Case& c)
{
    brona::Result<brona::Plant> read = brona::PlantFromBytes(bytes);
    std::string out;
    Append(out, read.status.code);
    brona::Plant& plant = read.value;
    for (const auto& [key, value] : c.sets) Append(out, plant.Set(key, value).code);
    Append(out, plant.Solve().code);
    for (int u = 1; u <= plant.UnitCount(); ++u) {
        const brona::UnitState s = plant.Unit(u);
        Append(out, s.resultLoad);
        for (float f : {s.resultLevel, s.backpressure, s.heatRate, s.inletTemp, s.exitTemp, s.makeupFlow}) Append(out, f);
    }
    for (int t = 1; t <= plant.TowerCount(); ++t) {
        const brona::TowerState s = plant.Tower(t);
        for (float f : {s.flow, s.inletTemp, s.exitTemp, s.basinTemp}) Append(out, f);
    }
    out += plant.Json().value;
    plant.Report(brona::AppendLines(out));
    // the range of cases, 68 solutions, of the designs only
    if (c.sets.empty()) plant.RangeTable(brona::AppendLines(out));
    return out;
}

TEST(ApiThreads, TwoPlantsUsedOnTwoThreadsAtOnceGiveWhatTheyGiveOneAfterAnother)
{
    std::vector<std::string> files;
    std::vector<std::string> alone;
    for (const Case& c : cases) {
        files.push_back(ReadFileBytes(SourcePath(std::string("examples/") + c.plant)));
        alone.push_back(Outcome(files.back(), c));
    }
    // the hot day fails, so that a failing solution is among the cases
    brona::Plant hot = brona::PlantFromBytes(files[7]).value;
    for (const auto& [key, value] : cases[7].sets) hot.Set(key, value);
    EXPECT_EQ(hot.Solve().code, brona::ErrorCode::condenserExit);

    constexpr int threads = 2;
    std::vector<std::vector<std::string>> together(threads);
    std::latch start(threads);
    std::vector<std::thread> workers;
    for (int w = 0; w < threads; ++w)
        workers.emplace_back([&, w] {
            start.arrive_and_wait();
            for (int round = 0; round < rounds; ++round)
                for (size_t i = static_cast<size_t>(w); i < std::size(cases); i += threads)
                    together[static_cast<size_t>(w)].push_back(Outcome(files[i], cases[i]));
        });
    for (std::thread& t : workers) t.join();

    for (int w = 0; w < threads; ++w) {
        size_t k = 0;
        for (int round = 0; round < rounds; ++round)
            for (size_t i = static_cast<size_t>(w); i < std::size(cases); i += threads)
                EXPECT_EQ(together[static_cast<size_t>(w)][k++], alone[i]) << "case " << i << ", round " << round;
    }
}

}  // namespace
