// A year of hourly cases (examples/synthetic_year.csv, 8760 rows) of SIXBYSIX.PCS through the
// batch tool, with one worker process and with one per core. Run from examples/ (make bench does).
// Output and summary go to /dev/null; the counter is cases per second of wall time.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "batch/batch_tool.h"

namespace {

constexpr double yearCases = 8760.0;

// Standard output and error to /dev/null while it lives.
class Silenced {
public:
    Silenced()
    {
        std::fflush(nullptr);
        out_ = dup(1);
        err_ = dup(2);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        close(null);
    }
    ~Silenced()
    {
        std::fflush(nullptr);
        dup2(out_, 1);
        dup2(err_, 2);
        close(out_);
        close(err_);
    }
    Silenced(const Silenced&) = delete;
    Silenced& operator=(const Silenced&) = delete;

private:
    int out_ = -1, err_ = -1;
};

int RunTool(std::vector<std::string> words)
{
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    Silenced silenced;
    return RunBatchTool(static_cast<int>(words.size()), argv.data());
}

void Year(benchmark::State& state, long jobs)
{
    if (access("SIXBYSIX.PCS", R_OK) != 0 || access("synthetic_year.csv", R_OK) != 0) {
        state.SkipWithError("SIXBYSIX.PCS or synthetic_year.csv not readable here: run from the examples directory");
        return;
    }
    for (auto _ : state) {
        const int status =
            RunTool({"brona-batch", "cases", "SIXBYSIX.PCS", "synthetic_year.csv", "--jobs", std::to_string(jobs)});
        if (status != 0) state.SkipWithError("brona-batch failed");
    }
    state.counters["cases_per_s"] =
        benchmark::Counter(yearCases * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void YearOneJob(benchmark::State& state)
{
    Year(state, 1);
}

void YearAllCores(benchmark::State& state)
{
    Year(state, sysconf(_SC_NPROCESSORS_ONLN));
}

}  // namespace

BENCHMARK(YearOneJob)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();
BENCHMARK(YearAllCores)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();
