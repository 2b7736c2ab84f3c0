// Time of one plant response solution for the six-unit, six-tower example plant, at its design
// operation and in hot, humid weather. Progress lines and the report go to a memory screen, as in
// the program; the model alone, with nobody watching, is timed at design too.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "model/solver.h"
#include "operations/solution_screen.h"
#include "plant/plant_io.h"
#include "program/program.h"
#include "record/plant.h"
#include "shell/backends.h"
#include "shell/console.h"
#include "shell/program_plant.h"

using namespace brona::detail;

namespace {

constexpr char exampleName[] = "SIXBYSIX.PCS";

MemoryBackend backend;  // no keys: nothing in a solution reads the keyboard

// Reads the example plant through the plant reader, from the current directory or else from the
// source tree's examples folder. Returns an empty text, or why the plant could not be read.
std::string LoadExamplePlant()
{
    static std::string outcome = [] {
        UseBackend(&backend);
        ResetProgramForTest();
        namespace fs = std::filesystem;
        if (!fs::exists(exampleName)) {
            const fs::path examples = fs::path(__FILE__).parent_path().parent_path() / "examples";
            if (fs::exists(examples / exampleName)) fs::current_path(examples);
        }
        if (!ReadPlantFile(exampleName)) return std::string(exampleName) + " could not be opened";
        if (plant.errorCode != 0 || plant.design.unitCount == 0)
            return std::string(exampleName) + " could not be read (error code " + std::to_string(plant.errorCode) +
                   ")";
        session.printResults = false;
        session.pauseAfterReport = false;
        return std::string();
    }();
    return outcome;
}

void Solve(benchmark::State& state, float river, float dryBulb, float wetBulb, bool onScreen = true)
{
    const std::string why = LoadExamplePlant();
    if (!why.empty()) {
        state.SkipWithError(("skipped: " + why).c_str());
        return;
    }
    ResetOperationsToDesign(plant);
    if (river > 0.0f) {
        plant.operation.riverTemp = river;
        plant.operation.dryBulb = dryBulb;
        plant.operation.wetBulb = wetBulb;
    }
    for (auto _ : state) {
        if (onScreen)
            SolveAndShowReport();
        else
            plant.errorCode = SolvePlant(plant, nullptr);
        benchmark::DoNotOptimize(plant.results.units[0].heatRate);
    }
    if (plant.errorCode != 0)
        state.SkipWithError(("solution failed, error code " + std::to_string(plant.errorCode)).c_str());
}

void BM_SolveDesign(benchmark::State& state)
{
    Solve(state, 0.0f, 0.0f, 0.0f);  // the operating state reset from the design values
}

void BM_SolveDesignModelOnly(benchmark::State& state)
{
    Solve(state, 0.0f, 0.0f, 0.0f, false);
}

void BM_SolveHotHumid(benchmark::State& state)
{
    Solve(state, 90.0f, 100.0f, 85.0f);  // river, dry bulb, wet bulb, F
}

}  // namespace

BENCHMARK(BM_SolveDesign)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SolveDesignModelOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SolveHotHumid)->Unit(benchmark::kMicrosecond);
