// Identity checker: the program's number formatter, roundings and property routines against the
// implementations they replaced (old_impl.cpp), over every float that can reach them.
//
//   check_identity [--threads N] [--stride S]
//
// - FormatReal, for each width 1..10 and decimals 0..3 (the fields whose digits are written by
//   hand): every float of magnitude 2^-13 up to twice the largest that fits, both signs, and 0;
//   exact halves (|v| 10^d ending in .5) are among them and are counted.
// - FormatInt, for each width 1..9: every value from the most negative that fits less 10^4 to the
//   largest that fits plus 10^4, and 10^4 values at each end of the int32 range.
// - RoundHalfAway and RoundUp: every float (NaN and infinities included), every double k + 0.5
//   for |k| <= 2^25 and for k within 2^20 of either end of the int32 range, with its two neighbours;
//   doubles around +-2^31, +-2^52 and +-2^53; the quotients output / 1000 the unit model rounds.
// - PsySatPressure, PsySatEnthalpy, SteamSatPressure, SteamSatTemperature: every float, bit for
//   bit; PsySatEnthalpies and SteamSatPressures (side by side) against the one-at-a-time routines
//   they replaced: every float, bit for bit, in each lane and at the end of a list; PsyDryBulb (built from them) at the weather of every case of the range of cases and on a
//   grid of wet bulbs and humidities.
//
// - RoundedExp, as the saturation pressures take it: every float x against the float of exp(x),
//   and scaled by the critical pressure, bit for bit.
// - Number, a record's value for decimals 1..3: every float of magnitude 2^-13 up to 2^64, both
//   signs, 0, the infinities and NaN, against the 40-column field it was read from, trimmed; and
//   its JSON value against the JSON parser's reading of that text; the same for every int32.
//
// --only NAME,... runs those parts alone: formatter, roundings, properties, records.
// --stride S checks every S-th value of the large sets only (a quick look); the counts say so.
// Exit status 0 when nothing differs.
#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "old_impl.h"
#include "properties/psychrometrics.h"
#include "properties/rounded_exp.h"
#include "properties/rounding.h"
#include "properties/steam.h"
#include "text/format.h"
#if BRONA_CHECK_RECORDS
#include "study/case_study.h"
#include "study/columns.h"
#include "study/records.h"

using namespace brona::detail;
#endif

namespace {

int threadCount = 2;
std::string only;  // ",part,...", empty for all
uint64_t stride = 1;
std::mutex reportLock;
bool anyDifference = false;
auto lastReport = std::chrono::steady_clock::now();

struct Count {
    std::atomic<uint64_t> compared{0};
    std::atomic<uint64_t> differ{0};
    std::atomic<uint64_t> halves{0};
};

float FloatOf(uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

uint32_t BitsOf(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

void Difference(const std::string& what)
{
    std::lock_guard<std::mutex> hold(reportLock);
    static int shown = 0;
    anyDifference = true;
    if (++shown <= 20) std::printf("  DIFFERS: %s\n", what.c_str());
}

// Calls check(i) for every i in [first, last) taken with the stride, spread over the threads in
// blocks.
void ForEach(uint64_t first, uint64_t last, const std::function<void(uint64_t)>& check)
{
    constexpr uint64_t block = uint64_t(1) << 20;
    std::atomic<uint64_t> next{first};
    auto work = [&] {
        for (;;) {
            const uint64_t start = next.fetch_add(block);
            if (start >= last) return;
            const uint64_t end = std::min(last, start + block);
            uint64_t i = start;
            if (stride > 1) i = start + (stride - start % stride) % stride;
            for (; i < end; i += stride) check(i);
        }
    };
    std::vector<std::thread> threads;
    for (int t = 1; t < threadCount; ++t) threads.emplace_back(work);
    work();
    for (auto& t : threads) t.join();
}

void Report(const char* what, const Count& c, const char* extra = nullptr)
{
    const auto now = std::chrono::steady_clock::now();
    std::printf("%-58s %14" PRIu64 " compared, %" PRIu64 " differ", what, c.compared.load(), c.differ.load());
    if (extra) std::printf(", %" PRIu64 " %s", c.halves.load(), extra);
    std::printf(" (%.1f s)\n", std::chrono::duration<double>(now - lastReport).count());
    lastReport = now;
    std::fflush(stdout);
}

// ---- formatter

void CheckReal(int width, int decimals, Count& total)
{
    // magnitudes 2^-13 up to twice the largest that fits, as float bit patterns
    const float low = 0x1p-13f;
    const float high = static_cast<float>(2.0 * std::pow(10.0, width - decimals));
    const uint32_t lowBits = BitsOf(low);
    const uint32_t highBits = BitsOf(high);
    const uint64_t span = uint64_t(highBits) - lowBits + 1;
    const long double scale = std::pow(10.0L, decimals);
    auto one = [&](float v) {
        char expected[32], got[32];
        old_impl::FormatReal(expected, v, width, decimals);
        FormatReal(got, v, width, decimals);
        total.compared.fetch_add(1, std::memory_order_relaxed);
        const long double scaled = std::fabs(static_cast<long double>(v)) * scale;
        if (scaled - std::floor(scaled) == 0.5L) total.halves.fetch_add(1, std::memory_order_relaxed);
        if (std::memcmp(expected, got, static_cast<size_t>(width) + 1) != 0) {
            total.differ.fetch_add(1, std::memory_order_relaxed);
            char what[128];
            std::snprintf(what, sizeof what, "FormatReal(%.9g, %d, %d): \"%s\" was \"%s\"", double(v), width,
                          decimals, got, expected);
            Difference(what);
        }
    };
    one(0.0f);
    one(-0.0f);
    ForEach(0, 2 * span, [&](uint64_t i) {
        const uint32_t bits = lowBits + static_cast<uint32_t>(i >> 1);
        one(FloatOf(i & 1 ? bits | 0x80000000u : bits));
    });
}

void CheckInt(int width, Count& total)
{
    auto one = [&](int64_t v) {
        const int32_t value = static_cast<int32_t>(v);
        char expected[32], got[32];
        old_impl::FormatInt(expected, value, width);
        FormatInt(got, value, width);
        total.compared.fetch_add(1, std::memory_order_relaxed);
        if (std::memcmp(expected, got, static_cast<size_t>(width) + 1) != 0) {
            total.differ.fetch_add(1, std::memory_order_relaxed);
            char what[128];
            std::snprintf(what, sizeof what, "FormatInt(%d, %d): \"%s\" was \"%s\"", value, width, got, expected);
            Difference(what);
        }
    };
    int64_t largest = 1;
    for (int k = 0; k < width; ++k) largest *= 10;
    const int64_t first = std::max<int64_t>(INT32_MIN, -largest / 10 - 10000);
    const int64_t last = std::min<int64_t>(INT32_MAX, largest + 10000);
    ForEach(0, static_cast<uint64_t>(last - first + 1), [&](uint64_t i) { one(first + static_cast<int64_t>(i)); });
    for (int64_t k = 0; k < 10000; ++k) {
        one(int64_t(INT32_MIN) + k);
        one(int64_t(INT32_MAX) - k);
    }
}

// ---- roundings

void CompareRoundings(double x, Count& total)
{
    total.compared.fetch_add(1, std::memory_order_relaxed);
    const int32_t a = old_impl::RoundHalfAway(x), b = RoundHalfAway(x);
    const int32_t c = old_impl::RoundUp(x), d = RoundUp(x);
    if (a != b || c != d) {
        total.differ.fetch_add(1, std::memory_order_relaxed);
        char what[160];
        std::snprintf(what, sizeof what, "x = %.17g: RoundHalfAway %d was %d, RoundUp %d was %d", x, b, a, d, c);
        Difference(what);
    }
}

void CheckRoundings()
{
    Count floats;
    ForEach(0, uint64_t(1) << 32, [&](uint64_t i) { CompareRoundings(FloatOf(static_cast<uint32_t>(i)), floats); });
    Report("RoundHalfAway, RoundUp: every float", floats);

    // halves: the doubles the program rounds are products and quotients of floats of at most 2^21
    Count halves;
    auto half = [&](int64_t k) {
        const double x = static_cast<double>(k) + 0.5;
        CompareRoundings(x, halves);
        CompareRoundings(std::nextafter(x, -INFINITY), halves);
        CompareRoundings(std::nextafter(x, INFINITY), halves);
    };
    constexpr int64_t near = int64_t(1) << 25, ends = int64_t(1) << 20;
    ForEach(0, 2 * near + 1, [&](uint64_t i) { half(static_cast<int64_t>(i) - near); });
    ForEach(0, 2 * ends, [&](uint64_t i) {
        half(int64_t(INT32_MIN) - 2 + static_cast<int64_t>(i) - ends);
        half(int64_t(INT32_MAX) + 2 - static_cast<int64_t>(i) + ends);
    });
    Report("  k + 0.5 and its neighbours, |k| <= 2^25 and within 2^20 of the int32 ends", halves);

    Count edges;
    for (double edge : {0x1p52, -0x1p52, 0x1p53, -0x1p53, 0x1p31, -0x1p31}) {
        double x = edge;
        for (int k = 0; k < 100000; ++k) x = std::nextafter(x, -INFINITY);
        for (int k = 0; k < 200000; ++k, x = std::nextafter(x, INFINITY)) CompareRoundings(x, edges);
    }
    Report("  200000 doubles around each of +-2^31, +-2^52, +-2^53", edges);

    // what the unit model rounds: a float output in kW over 1000
    Count loads;
    ForEach(BitsOf(0.0f), uint64_t(BitsOf(2e12f)) + 1, [&](uint64_t i) {
        const double x = double(FloatOf(static_cast<uint32_t>(i))) / 1000.0f;
        CompareRoundings(x, loads);
        CompareRoundings(-x, loads);
    });
    Report("  x / 1000 for every float x of magnitude up to 2e12", loads);
}

// ---- properties

// A routine of a list (PsySatEnthalpies, SteamSatPressures) over lists of consecutive floats, each
// list turned so that it starts at each of its first four: every float is computed in each of the
// four places of the side-by-side steps; and once more from the second, so that the last three are
// taken at the end of a list. Against the one-at-a-time routine it replaced.
void CheckLists(const char* name, void (*ofList)(const float*, float*, int), float (*old)(float))
{
    constexpr int listLength = 64, places = 4;
    Count c;
    ForEach(0, (uint64_t(1) << 32) / listLength, [&](uint64_t list) {
        float temps[listLength], expected[listLength], turned[listLength], got[places + 1][listLength];
        for (int k = 0; k < listLength; ++k) {
            temps[k] = FloatOf(static_cast<uint32_t>(list * listLength + uint64_t(k)));
            expected[k] = old(temps[k]);
        }
        for (int start = 0; start < places; ++start) {
            float values[listLength];
            for (int k = 0; k < listLength; ++k) turned[k] = temps[(start + k) % listLength];
            ofList(turned, values, listLength);
            for (int k = 0; k < listLength; ++k) got[start][(start + k) % listLength] = values[k];
        }
        got[places][0] = expected[0];
        ofList(temps + 1, got[places] + 1, listLength - 1);
        for (int k = 0; k < listLength; ++k) {
            c.compared.fetch_add(1, std::memory_order_relaxed);
            bool same = true;
            for (const float* g : got) same = same && BitsOf(g[k]) == BitsOf(expected[k]);
            if (same) continue;
            c.differ.fetch_add(1, std::memory_order_relaxed);
            char what[160];
            std::snprintf(what, sizeof what, "%.20s(%.9g): %.9g %.9g %.9g %.9g %.9g, was %.9g", name,
                          double(temps[k]), double(got[0][k]), double(got[1][k]), double(got[2][k]),
                          double(got[3][k]), double(got[4][k]), double(expected[k]));
            Difference(what);
        }
    });
    Report((std::string(name) + ": every float in each place, bit for bit").c_str(), c);
}

void CheckProperties()
{
    // the replaced routines' one-time preparations, before the threads share their tables
    old_impl::PsySatPressure(0.0f);
    old_impl::SteamSatTemperature(1.0f);

    struct Routine {
        const char* name;
        float (*old)(float);
        float (*now)(float);
    };
    const Routine routines[] = {
        {"PsySatPressure: every float, bit for bit", old_impl::PsySatPressure, PsySatPressure},
        {"PsySatEnthalpy: every float, bit for bit", old_impl::PsySatEnthalpy, PsySatEnthalpy},
        {"SteamSatPressure: every float, bit for bit", old_impl::SteamSatPressure, SteamSatPressure},
        {"SteamSatTemperature: every float, bit for bit", old_impl::SteamSatTemperature, SteamSatTemperature},
    };
    for (const Routine& r : routines) {
        Count c;
        ForEach(0, uint64_t(1) << 32, [&](uint64_t i) {
            const float x = FloatOf(static_cast<uint32_t>(i));
            const float a = r.old(x), b = r.now(x);
            c.compared.fetch_add(1, std::memory_order_relaxed);
            if (BitsOf(a) != BitsOf(b)) {
                c.differ.fetch_add(1, std::memory_order_relaxed);
                char what[160];
                std::snprintf(what, sizeof what, "%.20s(%.9g) = %.9g, was %.9g", r.name, double(x), double(b), double(a));
                Difference(what);
            }
        });
        Report(r.name, c);
    }

    CheckLists("PsySatEnthalpies", PsySatEnthalpies, old_impl::PsySatEnthalpy);
    CheckLists("SteamSatPressures", SteamSatPressures, old_impl::SteamSatPressure);

    const struct {
        const char* name;
        double scale;
    } exps[] = {{"RoundedExp(x): every float x, bit for bit", 1.0},
                {"RoundedExp(x, 3203.6): every float x, bit for bit", double(3203.6f)}};
    for (const auto& e : exps) {
        Count c;
        ForEach(0, uint64_t(1) << 32, [&](uint64_t i) {
            const double x = FloatOf(static_cast<uint32_t>(i));
            const float a = static_cast<float>(e.scale * std::exp(x)), b = RoundedExp(x, e.scale);
            c.compared.fetch_add(1, std::memory_order_relaxed);
            if (BitsOf(a) != BitsOf(b)) {
                c.differ.fetch_add(1, std::memory_order_relaxed);
                char what[160];
                std::snprintf(what, sizeof what, "RoundedExp(%.9g, %g) = %.9g, was %.9g", x, e.scale, double(b),
                              double(a));
                Difference(what);
            }
        });
        Report(e.name, c);
    }

    Count dry;
    auto one = [&](float wetBulb, float humidity) {
        const float a = old_impl::PsyDryBulb(wetBulb, humidity), b = PsyDryBulb(wetBulb, humidity);
        dry.compared.fetch_add(1, std::memory_order_relaxed);
        if (BitsOf(a) != BitsOf(b)) {
            dry.differ.fetch_add(1, std::memory_order_relaxed);
            char what[128];
            std::snprintf(what, sizeof what, "PsyDryBulb(%.9g, %.9g) = %.9g, was %.9g", double(wetBulb),
                          double(humidity), double(b), double(a));
            Difference(what);
        }
    };
    for (int t = 32; t <= 99; ++t) one(static_cast<float>((t - 32) * 100) / 58.0f - 10.0f, 60.0f);  // the cases
    for (int w = -40 * 16; w <= 140 * 16; ++w)
        for (int h = 0; h <= 110; ++h) one(static_cast<float>(w) / 16.0f, static_cast<float>(h));
    Report("PsyDryBulb: the range of cases, wet bulb -40..140 F by 1/16 x 0..110 %", dry);
}

void CheckFormatter()
{
    Count reals;
    for (int width = 1; width <= 10; ++width) {
        for (int decimals = 0; decimals <= 3; ++decimals) {
            Count c;
            CheckReal(width, decimals, c);
            char what[64];
            std::snprintf(what, sizeof what, "FormatReal width %d, %d decimals", width, decimals);
            Report(what, c, "exact halves among them");
            reals.compared += c.compared;
            reals.differ += c.differ;
            reals.halves += c.halves;
        }
    }
    Report("FormatReal, all widths and decimals", reals, "exact halves among them");

    Count ints;
    for (int width = 1; width <= 9; ++width) CheckInt(width, ints);
    Report("FormatInt, widths 1..9", ints);
}

#if BRONA_CHECK_RECORDS
// ---- records

// A record's number as it was made: the 40-column field, trimmed, empty for asterisks.
std::string WideNumber(float v, int decimals)
{
    char text[64] = {};
    FormatReal(text, v, 40, decimals);
    std::string s(text);
    s.erase(0, s.find_first_not_of(' '));
    return s.find('*') != std::string::npos ? std::string() : s;
}

void CheckRecords()
{
    for (int decimals = 1; decimals <= 3; ++decimals) {
        Count c;
        // a record column of these decimals, as the column table writes its values
        const RecordColumn column{"x", Quantity::unitless, Shown::decimals, decimals, nullptr};
        auto one = [&](float v) {
            Field field;
            field.kind = Field::number;
            field.value = double(v);
            const std::string got = FieldText(field, column, RecordStyle{});
            const std::string expected = WideNumber(v, decimals);
            c.compared.fetch_add(1, std::memory_order_relaxed);
            // and in a JSON record, the value the parser reads from the text
            const bool same = got == expected &&
                              (expected.empty() || JsonNumber(got).dump() == nlohmann::ordered_json::parse(expected).dump());
            if (!same) {
                c.differ.fetch_add(1, std::memory_order_relaxed);
                char what[160];
                std::snprintf(what, sizeof what, "FieldText(%.9g, %d) = \"%s\", was \"%s\"", double(v), decimals,
                              got.c_str(), expected.c_str());
                Difference(what);
            }
        };
        for (float v : {0.0f, -0.0f, INFINITY, -INFINITY, NAN}) one(v);
        const uint32_t lowBits = BitsOf(0x1p-13f), highBits = BitsOf(0x1p64f);
        ForEach(0, 2 * (uint64_t(highBits) - lowBits + 1), [&](uint64_t i) {
            const uint32_t bits = lowBits + static_cast<uint32_t>(i >> 1);
            one(FloatOf(i & 1 ? bits | 0x80000000u : bits));
        });
        char what[80];
        std::snprintf(what, sizeof what, "Number, %d decimals: |v| 2^-13..2^64, 0, inf, NaN", decimals);
        Report(what, c);
    }

    // the whole numbers of a record (flows, loads, heat rates): every int32
    Count whole;
    ForEach(0, uint64_t(1) << 32, [&](uint64_t i) {
        const std::string text = std::to_string(static_cast<int32_t>(static_cast<uint32_t>(i)));
        whole.compared.fetch_add(1, std::memory_order_relaxed);
        if (JsonNumber(text).dump() != nlohmann::ordered_json::parse(text).dump()) {
            whole.differ.fetch_add(1, std::memory_order_relaxed);
            Difference("JSON value of " + text);
        }
    });
    Report("JSON value of a whole number: every int32", whole);
}
#endif

}  // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc)
            threadCount = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc)
            only = std::string(",") + argv[++i] + ",";
        else if (std::strcmp(argv[i], "--stride") == 0 && i + 1 < argc)
            stride = static_cast<uint64_t>(std::max(1, std::atoi(argv[++i])));
        else {
            std::fprintf(stderr, "usage: %s [--threads N] [--stride S] [--only PART,...]\n", argv[0]);
            return 2;
        }
    }
    std::printf("identity checker: %d threads, %s\n", threadCount,
                stride == 1 ? "every value" : ("every " + std::to_string(stride) + "th value of the large sets").c_str());

    auto runs = [](const char* part) {
        return only.empty() || only.find(std::string(",") + part + ",") != std::string::npos;
    };
    if (runs("formatter")) CheckFormatter();
    if (runs("roundings")) CheckRoundings();
    if (runs("properties")) CheckProperties();
#if BRONA_CHECK_RECORDS
    if (runs("records")) CheckRecords();
#endif

    std::printf(anyDifference ? "DIFFERENCES FOUND\n" : "no difference\n");
    return anyDifference ? 1 : 0;
}
