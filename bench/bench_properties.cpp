// Cost of one property evaluation. The tower model calls PsySatEnthalpy many times per solution and the
// unit model converts between backpressure and condensing temperature on every pass; the dry bulb is one
// bisection per case of a range. Arguments sweep the range each caller uses, so the interval scans are
// not all the shortest.
#include <benchmark/benchmark.h>

#include "properties/psychrometrics.h"
#include "properties/steam.h"

using namespace brona::detail;

namespace {

// n evenly spaced arguments from low to high, cycled through by the benchmark loop
template <int n>
struct Sweep {
    float values[static_cast<std::size_t>(n)];
    Sweep(float low, float high)
    {
        for (int i = 0; i < n; ++i) values[i] = low + (high - low) * static_cast<float>(i) / (n - 1);
    }
};

void BM_PsySatEnthalpy(benchmark::State& state)
{
    static const Sweep<64> water(40.0f, 130.0f);  // F, wet bulbs to hot water
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(PsySatEnthalpy(water.values[i]));
        i = (i + 1) & 63;
    }
}
BENCHMARK(BM_PsySatEnthalpy);

// A list of saturation enthalpies at a time, as a bisection step asks for them: one natural draft
// tower's, a mechanical tower's eight, and those of three of each (27). Time per enthalpy.
void BM_PsySatEnthalpies(benchmark::State& state)
{
    static const Sweep<64> water(40.0f, 130.0f);
    const int count = static_cast<int>(state.range(0));
    float enthalpies[64];
    int i = 0;
    for (auto _ : state) {
        PsySatEnthalpies(water.values + i, enthalpies, count);
        benchmark::DoNotOptimize(enthalpies);
        i = (i + count) % (64 - count);
    }
    state.counters["per_enthalpy_ns"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PsySatEnthalpies)->Arg(1)->Arg(8)->Arg(27);

void BM_SteamSatTemperature(benchmark::State& state)
{
    static const Sweep<64> pressure(0.5f * psiaPerInHg, 10.0f * psiaPerInHg);  // psia, condenser backpressures
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(SteamSatTemperature(pressure.values[i]));
        i = (i + 1) & 63;
    }
}
BENCHMARK(BM_SteamSatTemperature);

void BM_SteamSatPressure(benchmark::State& state)
{
    static const Sweep<64> temperature(60.0f, 160.0f);  // F, condensing temperatures
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(SteamSatPressure(temperature.values[i]));
        i = (i + 1) & 63;
    }
}
BENCHMARK(BM_SteamSatPressure);

void BM_PsyDryBulb(benchmark::State& state)
{
    static const Sweep<64> wetBulb(20.0f, 80.0f);  // F, at 60 % relative humidity
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(PsyDryBulb(wetBulb.values[i], 60.0f));
        i = (i + 1) & 63;
    }
}
BENCHMARK(BM_PsyDryBulb);

}  // namespace
