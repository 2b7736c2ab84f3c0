#include "batch/case_rows.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <istream>
#include <mutex>
#include <optional>
#include <streambuf>
#include <thread>

namespace {

// --- progress on a terminal

double Now()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Cases done and their rate; with a case list in a file, the share of it read and the time left.
class Progress {
public:
    explicit Progress(bool wanted) : start_(Now()), shown_(wanted && isatty(2) != 0) {}
    // fraction: of the case list read so far, negative when unknown (a pipe)
    void Update(size_t done, double fraction)
    {
        if (!shown_) return;
        double now = Now();
        if (now - last_ < 0.2) return;
        last_ = now;
        const double elapsed = std::max(now - start_, 1e-6);  // s
        const double rate = static_cast<double>(done) / elapsed;  // cases/s
        if (fraction < 0) {
            std::fprintf(stderr, "\r%zu cases  %.0f cases/s ", done, rate);
            return;
        }
        fraction = std::clamp(fraction, 0.0, 1.0);
        const int left = fraction > 0 ? static_cast<int>(elapsed * (1 - fraction) / fraction) : 0;  // s
        const size_t width = 30, filled = static_cast<size_t>(static_cast<double>(width) * fraction);
        std::fprintf(stderr, "\r[%s%s] %zu cases  %.0f cases/s  %d:%02d left ", std::string(filled, '#').c_str(),
                     std::string(width - filled, '.').c_str(), done, rate, left / 60, left % 60);
    }
    ~Progress()
    {
        if (shown_) std::fputs("\r\033[K", stderr);
    }

private:
    double start_;
    double last_ = 0;
    bool shown_;
};

}  // namespace

// The bytes of a file or of standard input through read(2), so that a case list is never held
// whole; a few bytes stay behind each refill for the reader's putback. A byte on the cancel pipe
// ends the wait for more, as the end of the input does.
class FdBuffer : public std::streambuf {
public:
    FdBuffer(int fd, int cancel) : fd_(fd), cancel_(cancel) { setg(buffer_, buffer_ + keep, buffer_ + keep); }
    ~FdBuffer() override
    {
        if (fd_ > 0) close(fd_);
    }
    FdBuffer(const FdBuffer&) = delete;
    FdBuffer& operator=(const FdBuffer&) = delete;
    uint64_t consumed() const { return read_ - static_cast<uint64_t>(egptr() - gptr()); }
    int error() const { return error_; }

protected:
    int_type underflow() override
    {
        const size_t kept = std::min<size_t>(keep, static_cast<size_t>(gptr() - eback()));
        std::memmove(buffer_ + keep - kept, gptr() - kept, kept);
        pollfd p[2] = {{fd_, POLLIN, 0}, {cancel_, POLLIN, 0}};
        while (poll(p, 2, -1) < 0 && errno == EINTR) {}
        if (p[1].revents != 0) return traits_type::eof();
        ssize_t n;
        do n = read(fd_, buffer_ + keep, sizeof buffer_ - keep);
        while (n < 0 && errno == EINTR);
        if (n < 0) error_ = errno;
        if (n <= 0) return traits_type::eof();
        read_ += static_cast<uint64_t>(n);
        setg(buffer_ + keep - kept, buffer_ + keep, buffer_ + keep + n);
        return traits_type::to_int_type(*gptr());
    }

private:
    static constexpr size_t keep = 8;
    int fd_;
    int cancel_;
    int error_ = 0;
    uint64_t read_ = 0;
    char buffer_[keep + 65536];
};

CaseList::CaseList()
{
    if (pipe2(cancel_, O_CLOEXEC) != 0) cancel_[0] = cancel_[1] = -1;
}

CaseList::~CaseList()
{
    reader_.reset();
    in_.reset();
    buffer_.reset();
    for (int fd : cancel_)
        if (fd >= 0) close(fd);
}

bool CaseList::Open(const std::string& path, CsvRow& header, std::string& message)
{
    name_ = path == "-" ? "standard input" : path;
    int fd = 0;
    if (path != "-") {
        fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st;
        if (fd < 0 || fstat(fd, &st) != 0) {
            message = path + ": cannot be read (" + std::strerror(errno) + ")";
            if (fd >= 0) close(fd);
            return false;
        }
        if (S_ISDIR(st.st_mode)) {
            close(fd);
            message = path + ": is a folder, not a case list";
            return false;
        }
        if (S_ISREG(st.st_mode)) size_ = static_cast<uint64_t>(st.st_size);
    }
    buffer_ = std::make_unique<FdBuffer>(fd, cancel_[0]);
    in_ = std::make_unique<std::istream>(buffer_.get());
    reader_ = std::make_unique<CsvReader>(*in_);
    std::string error;
    if (!reader_->Next(header, error) || ReadFailed(message)) {
        if (message.empty()) message = name_ + ": no header row";
        return false;
    }
    if (!error.empty()) {
        message = name_ + ", line " + std::to_string(reader_->rowLine()) + ": " + error;
        return false;
    }
    return true;
}

bool CaseList::Next(CaseRow& row)
{
    for (;;) {
        row = CaseRow();
        if (!reader_->Next(row.cells, row.error)) {
            ReadFailed(error_);
            return false;
        }
        if (row.cells.size() == 1 && row.cells[0].empty() && row.error.empty()) continue;
        row.row = ++records_ + 1;
        row.line = reader_->rowLine();
        return true;
    }
}

void CaseList::Cancel()
{
    const char byte = 0;
    if (cancel_[1] >= 0 && write(cancel_[1], &byte, 1) < 0) {}
}

double CaseList::Fraction() const
{
    return size_ > 0 ? static_cast<double>(buffer_->consumed()) / static_cast<double>(size_) : -1.0;
}

bool CaseList::ReadFailed(std::string& message) const
{
    if (buffer_->error() == 0) return false;
    message = name_ + ": " + std::strerror(buffer_->error()) + " while reading it";
    return true;
}

Outcome SolveRow(CaseSolver& solver, const std::vector<InputColumn>& columns, const CaseRow& r)
{
    if (!r.error.empty()) return MalformedCase(columns, r.cells, r.row, r.line, r.error);
    return solver.Solve(columns, r.cells, r.row, r.line);
}

namespace {

// "rows 17, 33 and 49", the first few of many
std::string RowList(const std::vector<int>& rows)
{
    constexpr size_t named = 5;
    std::string text = rows.size() == 1 ? "row " : "rows ";
    for (size_t i = 0; i < rows.size() && i < named; ++i) {
        if (i > 0) text += i + 1 == rows.size() ? " and " : ", ";
        text += std::to_string(rows[i]);
    }
    if (rows.size() > named) text += " and " + std::to_string(rows.size() - named) + " more";
    return text;
}

// A row solved and its record composed.
struct Solved {
    Outcome outcome;
    std::string record;
};

// The solved row, or none with what went wrong: "solving row 5 failed (bad_alloc)".
std::optional<Solved> Attempt(const SolveFunction& solve, const Compose& compose, CaseSolver& solver,
                              const std::vector<InputColumn>& columns, const CaseRow& r, std::string& fault)
{
    std::string what;
    try {
        Solved s{solve(solver, columns, r), std::string()};
        s.record = compose(s.outcome);
        return s;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
        what = "an unknown fault";
    }
    fault = "solving row " + std::to_string(r.row) + " failed (" + what + ")";
    return std::nullopt;
}

std::string NotSolved(const std::string& fault, const std::vector<int>& rows)
{
    return fault + "; " + RowList(rows) + " of the case list were not solved; no output was completed";
}

}  // namespace

bool SolveRows(const Plant& design, const std::vector<InputColumn>& columns, CaseList& list, int jobs,
               const Compose& compose, const Emit& emit, std::string& message, const SolveFunction& solve,
               bool shown)
{
    Progress progress(shown);
    size_t done = 0;
    if (jobs <= 1) {
        CaseSolver solver(design);
        for (CaseRow r; list.Next(r);) {
            std::string fault;
            const std::optional<Solved> s = Attempt(solve, compose, solver, columns, r, fault);
            if (!s) {
                message = NotSolved(fault, {r.row});
                return false;
            }
            if (!emit(s->outcome, s->record)) return true;  // the output's commit reports it
            progress.Update(++done, list.Fraction());
        }
        return true;
    }

    const size_t window = 64 * static_cast<size_t>(jobs);  // rows in flight
    struct Slot {
        int row = 0;
        std::optional<Solved> solved;
    };
    std::mutex mutex;
    // each waits for its own: the reader for room in the window, the solvers for a row, the
    // emitter for the next row in order; stop wakes all three
    std::condition_variable roomFreed, rowRead, nextSolved;
    std::deque<std::pair<uint64_t, CaseRow>> queue;  // rows read and not yet taken, with their place
    std::deque<Slot> slots;                      // the rows read, from the next to emit
    uint64_t issued = 0, emitted = 0;
    bool ended = false, stop = false;
    double fraction = -1.0;                      // of the list read, as the reader last saw it
    std::string failure;
    auto stopAll = [&] {
        stop = true;
        roomFreed.notify_all();
        rowRead.notify_all();
        nextSolved.notify_all();
    };

    std::thread reader([&] {
        for (;;) {
            {
                // a full window is refilled once half of it is emitted, not a row at a time
                std::unique_lock lock(mutex);
                if (issued - emitted >= window)
                    roomFreed.wait(lock, [&] { return stop || issued - emitted <= window / 2; });
                if (stop) return;
            }
            CaseRow r;
            const bool got = list.Next(r);
            const double read = list.Fraction();
            std::lock_guard lock(mutex);
            fraction = read;
            if (!got) {
                ended = true;
                rowRead.notify_all();     // the solvers waiting end
                nextSolved.notify_one();  // the emitter may have emitted every row
                return;
            }
            slots.push_back({r.row, std::nullopt});
            queue.emplace_back(issued++, std::move(r));
            rowRead.notify_one();
        }
    });
    auto work = [&] {
        CaseSolver solver(design);
        for (;;) {
            std::pair<uint64_t, CaseRow> job;
            {
                std::unique_lock lock(mutex);
                rowRead.wait(lock, [&] { return stop || !queue.empty() || ended; });
                if (stop || queue.empty()) return;
                job = std::move(queue.front());
                queue.pop_front();
            }
            std::string fault;
            std::optional<Solved> s = Attempt(solve, compose, solver, columns, job.second, fault);
            std::lock_guard lock(mutex);
            if (!s) {
                if (!stop) failure = fault;
                stopAll();
                return;
            }
            slots[job.first - emitted].solved = std::move(s);
            if (job.first == emitted) nextSolved.notify_one();
        }
    };
    std::vector<std::thread> solvers;
    for (int j = 0; j < jobs; ++j) solvers.emplace_back(work);

    bool ok = true;
    for (;;) {
        Solved s;
        double read = -1.0;
        {
            std::unique_lock lock(mutex);
            nextSolved.wait(lock, [&] {
                return stop || (!slots.empty() && slots.front().solved) || (ended && emitted == issued);
            });
            if (stop) {
                if (!failure.empty()) {
                    std::vector<int> lost;
                    for (const Slot& slot : slots)
                        if (!slot.solved) lost.push_back(slot.row);
                    message = NotSolved(failure, lost);
                    ok = false;
                }
                break;
            }
            if (slots.empty()) break;  // every row emitted
            s = std::move(*slots.front().solved);
            slots.pop_front();
            ++emitted;
            read = fraction;
            if (issued - emitted == window / 2) roomFreed.notify_one();  // the reader may wait for this
        }
        if (!emit(s.outcome, s.record)) break;  // the output's commit reports it
        progress.Update(++done, read);
    }
    {
        std::lock_guard lock(mutex);
        stopAll();
    }
    list.Cancel();
    reader.join();
    for (std::thread& t : solvers) t.join();
    return ok;
}
