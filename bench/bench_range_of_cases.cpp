// The whole range of cases (81 solutions with their reports, and the printed table) of the six-unit,
// six-tower example plant on the memory backend. Run from examples/ (make bench does).
#include <benchmark/benchmark.h>

#include <string>

#include "operations/range_of_cases.h"
#include "plant/editor.h"
#include "record/plant.h"
#include "plant/plant_file.h"
#include "shell/backends.h"
#include "shell/console.h"
#include "shell/printer.h"
#include "shell/text.h"

namespace {

// Reads a plant file through the editor, as main-menu item 1 does; false when it cannot.
bool ReadPlant(const char* name)
{
    plant.readingFile = true;
    plant.errorCode = 0;
    int status = OpenPlantFile(name, -1);
    if (status == 0) EditPlant();
    ClosePlantFile();
    plant.readingFile = false;
    if (status != 0 || plant.errorCode != 0 || plant.unitCount == 0) return false;
    ResetOperationsToDesign();
    SetField(plant.fileName, fileNameLength, name);  // the title screens name it, as after item 1
    return true;
}

void RangeOfCasesSixBySix(benchmark::State& state)
{
    MemoryBackend backend;
    UseBackend(&backend);
    ResetConsole();
    ResetPrinterForTest();
    ResetPlantForTest();
    std::string printed;
    CapturePrinterForTest(&printed);
    if (!ReadPlant("SIXBYSIX.PCS")) {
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
    CapturePrinterForTest(nullptr);
    UseBackend(nullptr);
}

}  // namespace

BENCHMARK(RangeOfCasesSixBySix)->Unit(benchmark::kMillisecond);
