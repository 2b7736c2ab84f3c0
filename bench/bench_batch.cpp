// A year of hourly cases (examples/synthetic_year.csv, 8760 rows) of SIXBYSIX.PCS through the
// batch tool, on one thread and on one per core. Run from examples/ (make bench does).
// Output and summary go to /dev/null; the counter is cases per second of wall time. The memory
// benchmark runs the year once and a hundred times over in a child process each, and gives their
// peak resident memory: a case list streams, so the second is close to the first.
//
// YearProgram runs the same year through brona-batch as a whole process, this build's and, when
// BRONA_REFERENCE_BATCH names another build's brona-batch, that one's, side by side and in turn, on
// one thread and on one per core; the counter speedup_over_one_thread compares each program's runs.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch_tool.h"

using namespace brona::detail;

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

// Peak resident memory (KB) of one run of the tool in a child process.
long PeakKilobytes(const std::vector<std::string>& words)
{
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) _exit(RunTool(words) == 0 ? 0 : 1);
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return usage.ru_maxrss;
}

void YearMemory(benchmark::State& state)
{
    namespace fs = std::filesystem;
    std::ifstream in("synthetic_year.csv");
    if (!in) {
        state.SkipWithError("synthetic_year.csv not readable here: run from the examples directory");
        return;
    }
    std::string header, rows;
    std::getline(in, header);
    std::stringstream rest;
    rest << in.rdbuf();
    rows = rest.str();
    std::string pattern = (fs::temp_directory_path() / "bench-batch-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        state.SkipWithError("cannot make a scratch folder");
        return;
    }
    const fs::path dir = pattern, year = dir / "year.csv", century = dir / "century.csv";
    std::ofstream(year) << header << '\n' << rows;
    {
        std::ofstream out(century);
        out << header << '\n';
        for (int i = 0; i < 100; ++i) out << rows;
    }
    const std::string jobs = std::to_string(sysconf(_SC_NPROCESSORS_ONLN));
    long small = 0, large = 0;
    for (auto _ : state) {
        small = PeakKilobytes({"brona-batch", "cases", "SIXBYSIX.PCS", year.string(), "--jobs", jobs});
        large = PeakKilobytes({"brona-batch", "cases", "SIXBYSIX.PCS", century.string(), "--jobs", jobs});
    }
    fs::remove_all(dir);
    if (small <= 0 || large <= 0) {
        state.SkipWithError("brona-batch failed");
        return;
    }
    state.counters["peak_kb_8760_rows"] = static_cast<double>(small);
    state.counters["peak_kb_876000_rows"] = static_cast<double>(large);
    state.counters["ratio"] = static_cast<double>(large) / static_cast<double>(small);
}

// One run of a brona-batch program over the year in a child process, output to /dev/null; false
// when it could not be run or failed.
bool RunProgram(const std::string& program, long jobs)
{
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        const std::string jobText = std::to_string(jobs);
        execl(program.c_str(), program.c_str(), "cases", "SIXBYSIX.PCS", "synthetic_year.csv", "--jobs",
              jobText.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Wall seconds of the last one-thread run of each program, for the speedup of its many-thread runs.
std::vector<std::pair<std::string, double>> oneThreadSeconds;

void YearProgram(benchmark::State& state, const std::string& program, long jobs)
{
    if (access("SIXBYSIX.PCS", R_OK) != 0 || access("synthetic_year.csv", R_OK) != 0) {
        state.SkipWithError("SIXBYSIX.PCS or synthetic_year.csv not readable here: run from the examples directory");
        return;
    }
    double best = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!RunProgram(program, jobs)) {
            state.SkipWithError((program + " failed").c_str());
            return;
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (best == 0 || seconds < best) best = seconds;
    }
    state.counters["cases_per_s"] =
        benchmark::Counter(yearCases * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["best_s"] = best;
    if (jobs == 1) {
        oneThreadSeconds.emplace_back(program, best);
        return;
    }
    for (const auto& [name, one] : oneThreadSeconds)
        if (name == program) state.counters["speedup_over_one_thread"] = one / best;
}

// This build's brona-batch and, when named, the reference build's, each on 1 and on all cores.
const bool programsRegistered = [] {
    std::vector<std::pair<std::string, std::string>> programs = {{"this", BRONA_BATCH_PROGRAM}};
    const char* reference = std::getenv("BRONA_REFERENCE_BATCH");
    if (reference != nullptr && access(reference, X_OK) == 0) programs.emplace_back("reference", reference);
    const long cores = sysconf(_SC_NPROCESSORS_ONLN);
    for (long jobs : {1L, cores})
        for (const auto& [name, path] : programs)
            benchmark::RegisterBenchmark(
                ("YearProgram/" + name + "/jobs:" + std::to_string(jobs)).c_str(),
                [path = path, jobs](benchmark::State& state) { YearProgram(state, path, jobs); })
                ->Unit(benchmark::kSecond)
                ->Iterations(3)
                ->UseRealTime();
    return true;
}();

}  // namespace

BENCHMARK(YearMemory)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(YearOneJob)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();
BENCHMARK(YearAllCores)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();
