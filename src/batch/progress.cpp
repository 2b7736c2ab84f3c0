/*
 * Rewrites a single status line in place on standard error, taking rate and time left from the
 * time since construction, and wipes it on destruction.
 */
#include "batch/progress.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace brona::detail {

namespace {

// Monotonic seconds, so that setting the system clock cannot bend the rate; only differences mean
// anything.
double Now()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

}  // namespace

Progress::Progress(bool wanted) : start_(Now()), shown_(wanted && isatty(2) != 0) {}

Progress::~Progress()
{
    if (shown_) std::fputs("\r\033[K", stderr);
}

void Progress::Update(size_t done, double fraction)
{
    if (!shown_) return;
    const double now = Now();
    // At most five redraws a second, however often cases finish.
    if (now - last_ < 0.2) return;
    last_ = now;
    const double elapsed = std::max(now - start_, 1e-6);      // s
    const double rate = static_cast<double>(done) / elapsed;  // cases/s
    if (fraction < 0) {
        std::fprintf(stderr, "\r%zu cases  %.0f cases/s ", done, rate);
        return;
    }
    fraction = std::clamp(fraction, 0.0, 1.0);
    // Assumes the rest reads at the pace so far: 60 s at fraction 0.25 gives 60 * 0.75 / 0.25 =
    // 180 s, shown as 3:00.
    const int left = fraction > 0 ? static_cast<int>(elapsed * (1 - fraction) / fraction) : 0;  // s
    const size_t width = 30, filled = static_cast<size_t>(static_cast<double>(width) * fraction);
    std::fprintf(stderr, "\r[%s%s] %zu cases  %.0f cases/s  %d:%02d left ", std::string(filled, '#').c_str(),
                 std::string(width - filled, '.').c_str(), done, rate, left / 60, left % 60);
}

}  // namespace brona::detail
