// The whole range of cases (81 solutions with their reports, and the printed table) of the six-unit,
// six-tower example plant on the memory backend. Run from examples/ (make bench does).
#include <benchmark/benchmark.h>

#include <string>

#include "operations/range_of_cases.h"
#include "record/plant.h"
#include "plant/plant_io.h"
#include "program/program.h"
#include "shell/backends.h"
#include "shell/console.h"
#include "model/error_codes.h"
#include "shell/printer.h"
#include "shell/program_plant.h"
#include "text/text.h"

using namespace brona::detail;

namespace {

void RangeOfCasesSixBySix(benchmark::State& state)
{
    MemoryBackend backend;
    UseBackend(&backend);
    ResetProgramForTest();
    std::string printed;
    CapturePrinter(&printed);
    if (!ReadPlantFile("SIXBYSIX.PCS") || plant.errorCode != noError) {
        state.SkipWithError("SIXBYSIX.PCS not readable here: run from the examples directory");
        return;
    }
    for (auto _ : state) {
        printed.clear();
        RunRangeOfCases();
        benchmark::DoNotOptimize(printed.data());
    }
    state.counters["solutions"] = benchmark::Counter(81.0 * static_cast<double>(state.iterations()),
                                                     benchmark::Counter::kIsRate);
    state.counters["printed_bytes"] = static_cast<double>(printed.size());
    CapturePrinter(nullptr);
    UseBackend(nullptr);
}

}  // namespace

BENCHMARK(RangeOfCasesSixBySix)->Unit(benchmark::kMillisecond);
