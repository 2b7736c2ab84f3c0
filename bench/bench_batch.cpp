// A year of hourly cases (examples/synthetic_year.csv, 8760 rows) of SIXBYSIX.PCS through the
// brona-batch binary of the same build, with one worker process and with one per core. Output
// goes to /dev/null; the counter is cases per second of wall time.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// brona-batch beside this program's build folder, the examples from the source tree.
fs::path BatchBinary()
{
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "src" / "batch" / "brona-batch";
}

fs::path Examples()
{
    return fs::path(__FILE__).parent_path().parent_path() / "examples";
}

void Year(benchmark::State& state, int jobs)
{
    const fs::path binary = BatchBinary();
    if (!fs::exists(binary)) {
        state.SkipWithError(("skipped: no " + binary.string()).c_str());
        return;
    }
    const std::string command = "'" + binary.string() + "' cases '" + (Examples() / "SIXBYSIX.PCS").string() + "' '" +
                                (Examples() / "synthetic_year.csv").string() + "' --jobs " + std::to_string(jobs) +
                                " > /dev/null 2>&1";
    for (auto _ : state) {
        int status = std::system(command.c_str());
        if (status != 0) state.SkipWithError("brona-batch failed");
    }
    state.counters["cases_per_s"] = benchmark::Counter(8760.0 * state.iterations(), benchmark::Counter::kIsRate);
}

void YearOneJob(benchmark::State& state)
{
    Year(state, 1);
}

void YearAllCores(benchmark::State& state)
{
    Year(state, static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN)));
}

}  // namespace

BENCHMARK(YearOneJob)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();
BENCHMARK(YearAllCores)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();
