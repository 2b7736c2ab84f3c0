// Cost of the number fields and of one progress line. A solution shows a line for every unit and
// tower evaluation, about 200 of them, each of eight numbers, and the screen scrolls for each.
#include <benchmark/benchmark.h>

#include "operations/solution_screen.h"
#include "record/plant.h"
#include "shell/backends.h"
#include "shell/console.h"
#include "text/format.h"
#include "shell/program_plant.h"

using namespace brona::detail;

namespace {

// Temperatures from 40 to 120 F in steps that change the last digit, cycled through.
float TemperatureAt(int i)
{
    return 40.0f + 1.2345f * static_cast<float>(i & 63);
}

void BM_FormatReal(benchmark::State& state)
{
    char out[16];
    int i = 0;
    for (auto _ : state) {
        FormatReal(out, TemperatureAt(i++), 5, 1);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_FormatReal);

void BM_FormatInt(benchmark::State& state)
{
    char out[16];
    int32_t flow = 250000;
    for (auto _ : state) {
        FormatInt(out, flow, 7);
        flow = flow >= 260000 ? 250000 : flow + 7;
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_FormatInt);

// The unit line of a solution, composed and shown at the bottom of a full screen (so it scrolls).
void BM_UnitProgressLine(benchmark::State& state)
{
    MemoryBackend backend;
    UseBackend(&backend);
    ResetConsole();
    screen.row = screenRows - 1;
    UnitResult unit{};
    unit.resultLevel = 1.016f;
    unit.resultLoad = 1000;
    unit.heatRate = 9146.3f;
    unit.backpressure = 3.07f;
    int i = 0;
    for (auto _ : state) {
        unit.inletTemp = TemperatureAt(i++);
        unit.exitTemp = unit.inletTemp + 22.8f;
        ShowUnitProgressLine(1, unit, unit.exitTemp + 4.1f);
        benchmark::DoNotOptimize(screen.cells);
    }
    UseBackend(nullptr);
}
BENCHMARK(BM_UnitProgressLine);

}  // namespace
