// Plots of a year of hourly cases (examples/synthetic_year.csv, 8760 rows) of SIXBYSIX.PCS: the
// time of a run with a scatter against the wet bulb (52,560 markers), with the duration curve and
// with the study page (--page: its four plots and tables), and the bytes of their files. Run from
// examples/ (make bench does).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "batch/batch_tool.h"

using namespace brona::detail;

namespace {

namespace fs = std::filesystem;

// The tool with standard output and error to /dev/null.
int RunQuiet(std::vector<std::string> words)
{
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    std::fflush(nullptr);
    const int out = dup(1), err = dup(2), null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    close(null);
    const int status = RunBatchTool(static_cast<int>(words.size()), argv.data());
    std::fflush(nullptr);
    dup2(out, 1);
    dup2(err, 2);
    close(out);
    close(err);
    return status;
}

// The year with these options, the drawing written to the file named by the last of them.
void YearDrawing(benchmark::State& state, const std::vector<std::string>& options, const char* counter)
{
    if (access("SIXBYSIX.PCS", R_OK) != 0 || access("synthetic_year.csv", R_OK) != 0) {
        state.SkipWithError("SIXBYSIX.PCS or synthetic_year.csv not readable here: run from the examples directory");
        return;
    }
    std::string pattern = (fs::temp_directory_path() / "bench-plots-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        state.SkipWithError("cannot make a scratch folder");
        return;
    }
    const std::string plot = (fs::path(pattern) / options.back()).string(), out = (fs::path(pattern) / "year.csv").string();
    std::vector<std::string> words = {"brona-batch", "cases", "SIXBYSIX.PCS", "synthetic_year.csv", "-f", "-o", out};
    words.insert(words.end(), options.begin(), options.end() - 1);
    words.push_back(plot);
    for (auto _ : state) {
        if (RunQuiet(words) != 0) state.SkipWithError("brona-batch failed");
    }
    std::error_code error;
    state.counters[counter] = static_cast<double>(fs::file_size(plot, error));
    fs::remove_all(pattern, error);
}

void YearPlot(benchmark::State& state, const char* x)
{
    YearDrawing(state, {"--plot-x", x, "--plot", "year.svg"}, "svg_bytes");
}

void YearScatter(benchmark::State& state)
{
    YearPlot(state, "wet_bulb");
}

void YearDuration(benchmark::State& state)
{
    YearPlot(state, "duration");
}

void YearPage(benchmark::State& state)
{
    YearDrawing(state, {"--page", "year.html"}, "page_bytes");
}

}  // namespace

BENCHMARK(YearScatter)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();
BENCHMARK(YearDuration)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();
BENCHMARK(YearPage)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();
