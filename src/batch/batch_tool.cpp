#include "batch/batch_tool.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <streambuf>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "batch/batch_case.h"
#include "batch/batch_plant.h"
#include "batch/csv.h"
#include "batch/output.h"
#include "batch/plot.h"
#include "batch/terminal_text.h"
#include "operations/range_of_cases.h"
#include "record/plant.h"
#include "shell/backend.h"
#include "shell/console.h"
#include "shell/program_plant.h"
#include "shell/standard_descriptors.h"

namespace {

using json = nlohmann::ordered_json;

constexpr char versionText[] = "brona-batch 2.5";
constexpr int statusBadInput = 2;
constexpr int statusRefusedCases = 3;
constexpr int statusWriteFailed = 1;

// The console of a run without a terminal: nothing is shown, no key ever comes (so a wait for
// one ends the action instead of hanging), the tone is silent.
class SilentBackend : public Backend {
public:
    void Present(const Screen&, PresentReason) override {}
    int ReadKey() override { return endOfInput; }
    bool KeyWaiting() override { return false; }
    void Tone(int, int) override {}
    void Finish(const Screen&, const std::string&) override {}
};

SilentBackend silent;

// A message on standard error: the whole text, a NUL byte too, and no control byte of a file.
void Say(const std::string& text)
{
    std::string line = "brona-batch: " + DataTextForTerminal(text);
    if (line.back() != '\n') line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

// Every line of a message, each behind the program name.
int Fail(const std::string& message, int status = statusBadInput)
{
    std::istringstream lines(message);
    for (std::string line; std::getline(lines, line);) Say(line);
    return status;
}

// The plant title as the program shows it, without its trailing blanks (a NUL shows as a blank).
std::string Title()
{
    std::string title(plant.title, titleLength);
    title.erase(title.find_last_not_of(std::string(" \0", 2)) + 1);
    return ProgramTextForTerminal(title);
}

// JSON text: a string that is not UTF-8 (a label saved in another encoding) has each bad byte
// written as U+FFFD instead of ending the run.
std::string Dump(const json& j, int indent = -1)
{
    return j.dump(indent, ' ', false, json::error_handler_t::replace);
}

json PlantJson()
{
    json j;
    j["file"] = std::string(plant.fileName, 0, std::string(plant.fileName, fileNameLength).find(' '));
    j["title"] = PlantToJson()["title"];
    j["units"] = plant.unitCount;
    j["towers"] = plant.towerCount;
    return j;
}

bool Load(const std::string& path, std::string& message)
{
    ResetConsole();
    UseBackend(&silent);
    if (!LoadPlant(path, message)) return false;
    RememberDesignOperation();
    return true;
}

// --set KEY=VALUE as a one-row case list.
bool SetCells(const std::vector<std::string>& sets, std::vector<InputColumn>& columns, CsvRow& cells,
              std::string& message)
{
    CsvRow header;
    for (const std::string& set : sets) {
        size_t eq = set.find('=');
        if (eq == std::string::npos) {
            message = "--set " + set + ": KEY=VALUE expected";
            return false;
        }
        header.push_back(set.substr(0, eq));
        cells.push_back(set.substr(eq + 1));
    }
    if (!ParseHeader(header, columns, message)) return false;
    for (const InputColumn& c : columns)
        if (c.kind == InputColumn::label || c.kind == InputColumn::hours) {
            message = "--set " + c.name + ": only operating values can be set";
            return false;
        }
    return true;
}

// --- summary of a case list with hours

struct Tally {
    double energy = 0, lost = 0, curtailed = 0, down = 0, failed = 0, heatRateHours = 0, heatRateSum = 0;
    void HeatRate(double hr, double h)
    {
        heatRateSum += hr * h;
        heatRateHours += h;
    }
    json Json() const
    {
        json j;
        j["energy_mwh"] = energy;
        j["lost_mwh"] = lost;
        j["hours_curtailed"] = curtailed;
        j["hours_down"] = down;
        j["hours_failed"] = failed;
        j["mean_heat_rate_btu_per_kwh"] = heatRateHours > 0 ? json(std::round(heatRateSum / heatRateHours)) : json();
        return j;
    }
};

struct Summary {
    int cases = 0;
    double hours = 0;
    std::vector<Tally> units;
    Tally plant;

    explicit Summary(int unitCount) : units(static_cast<size_t>(unitCount)) {}

    // A case that failed (refused or not solved) counts only as failed hours. The plant's heat rate of
    // an hour is its units' weighted by their loads, then weighted by hours as a unit's.
    void Add(const Outcome& o)
    {
        ++cases;
        const double h = o.hours;
        hours += h;
        if (o.errorCode != 0) {
            for (Tally& t : units) t.failed += h;
            plant.failed += h;
            return;
        }
        bool anyCurtailed = false, allDown = true;
        double fuel = 0, generated = 0;
        for (size_t u = 0; u < units.size() && u < o.askedMw.size(); ++u) {
            Tally& t = units[u];
            t.energy += o.reachedMw[u] * h;
            t.lost += std::max(0, o.askedMw[u] - o.reachedMw[u]) * h;
            if (o.curtailed[u]) t.curtailed += h, anyCurtailed = true;
            if (o.down[u]) t.down += h;
            else allDown = false;
            if (!o.down[u]) t.HeatRate(o.heatRate[u], h);
            fuel += o.heatRate[u] * o.reachedMw[u];
            generated += o.reachedMw[u];
        }
        for (size_t u = 0; u < units.size(); ++u) {
            plant.energy += o.reachedMw[u] * h;
            plant.lost += std::max(0, o.askedMw[u] - o.reachedMw[u]) * h;
        }
        if (anyCurtailed) plant.curtailed += h;
        if (allDown) plant.down += h;
        if (generated > 0) plant.HeatRate(fuel / generated, h);
    }

    std::string Text() const
    {
        char line[2048];  // six numbers of up to 309 digits (a huge hours weight) still fit
        std::snprintf(line, sizeof line, "summary of %d cases, %.1f hours\n", cases, hours);
        std::string text = line;
        // seven columns of name, six of 12 each: 79 columns, one line of an 80-column terminal
        const char* const heads[2][6] = {{"energy", "lost", "hours", "hours", "hours", "heat rate"},
                                         {"MWh", "MWh", "curtailed", "down", "failed", "Btu/kWh"}};
        for (const auto& h : heads) {
            std::snprintf(line, sizeof line, "%-7s%12s%12s%12s%12s%12s%12s\n", "", h[0], h[1], h[2], h[3], h[4], h[5]);
            text += line;
        }
        auto row = [&](const std::string& name, const Tally& t) {
            char hr[32] = "-";
            if (t.heatRateHours > 0) std::snprintf(hr, sizeof hr, "%.0f", t.heatRateSum / t.heatRateHours);
            std::snprintf(line, sizeof line, "%-7s%12.1f%12.1f%12.1f%12.1f%12.1f%12s\n", name.c_str(), t.energy,
                          t.lost, t.curtailed, t.down, t.failed, hr);
            text += line;
        };
        for (size_t u = 0; u < units.size(); ++u) row("unit " + std::to_string(u + 1), units[u]);
        row("plant", plant);
        return text;
    }

    json Json() const
    {
        json j;
        j["cases"] = cases;
        j["hours"] = hours;
        j["units"] = json::array();
        for (size_t u = 0; u < units.size(); ++u) {
            json t = units[u].Json();
            t["unit"] = u + 1;
            j["units"].push_back(t);
        }
        j["plant"] = plant.Json();
        return j;
    }
};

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
    Progress() : start_(Now()), shown_(isatty(2) != 0) {}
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

// --- the case list, read a row at a time

// The bytes of a file or of standard input through read(2), so that a case list is never held
// whole; a few bytes stay behind each refill for the reader's putback.
class FdBuffer : public std::streambuf {
public:
    explicit FdBuffer(int fd) : fd_(fd) { setg(buffer_, buffer_ + keep, buffer_ + keep); }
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
    int error_ = 0;
    uint64_t read_ = 0;
    char buffer_[keep + 65536];
};

// One record of a case list.
struct CaseRow {
    int row = 0;        // the record's number: the header is 1, empty lines are not counted
    int line = 0;       // the line it starts on
    CsvRow cells;
    std::string error;  // a malformed record: its case is refused with this
};

class CaseList {
public:
    // The file (or standard input for "-") and its header row; false with a message.
    bool Open(const std::string& path, CsvRow& header, std::string& message)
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
        fd_ = fd;
        buffer_ = std::make_unique<FdBuffer>(fd);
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

    // The next record that is not an empty line; false at the end of the list (error() tells
    // whether it could be read to its end).
    bool Next(CaseRow& row)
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

    // Bytes are at hand: the next row comes without waiting long for a slow writer of a pipe.
    bool Ready() const
    {
        if (buffer_->in_avail() > 0) return true;
        pollfd p = {fd_, POLLIN, 0};
        return poll(&p, 1, 0) != 0;
    }
    int fd() const { return fd_; }
    const std::string& error() const { return error_; }

    // The share of a file read so far; negative for standard input or a pipe.
    double Fraction() const
    {
        return size_ > 0 ? static_cast<double>(buffer_->consumed()) / static_cast<double>(size_) : -1.0;
    }
    const std::string& name() const { return name_; }

private:
    bool ReadFailed(std::string& message) const
    {
        if (buffer_->error() == 0) return false;
        message = name_ + ": " + std::strerror(buffer_->error()) + " while reading it";
        return true;
    }

    std::string name_;
    std::string error_;
    int fd_ = 0;
    uint64_t size_ = 0;  // bytes of a regular file
    int records_ = 0;
    std::unique_ptr<FdBuffer> buffer_;
    std::unique_ptr<std::istream> in_;
    std::unique_ptr<CsvReader> reader_;
};

// The case of a record; a malformed one is refused with its cells as read.
Outcome SolveRow(const std::vector<InputColumn>& columns, const CaseRow& r)
{
    if (!r.error.empty()) return MalformedCase(columns, r.cells, r.row, r.line, r.error);
    return SolveCase(columns, r.cells, r.row, r.line);
}

// --- solving the rows, here or in worker processes

using Emit = std::function<bool(const Outcome&)>;   // false: stop, the output has failed

bool ReadFull(int fd, void* data, size_t n)
{
    char* p = static_cast<char*>(data);
    while (n > 0) {
        ssize_t r = read(fd, p, n);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        p += r;
        n -= static_cast<size_t>(r);
    }
    return true;
}

bool WriteFull(int fd, const std::string& bytes)
{
    const char* p = bytes.data();
    size_t n = bytes.size();
    while (n > 0) {
        ssize_t w = write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

void PutWord(std::string& out, uint32_t n)
{
    out.append(reinterpret_cast<const char*>(&n), sizeof n);
}

void PutText(std::string& out, const std::string& s)
{
    PutWord(out, static_cast<uint32_t>(s.size()));
    out += s;
}

// A row as a worker receives it: its place in the list, its size, then the record.
std::string RowMessage(uint64_t index, const CaseRow& r)
{
    std::string body;
    PutWord(body, static_cast<uint32_t>(r.row));
    PutWord(body, static_cast<uint32_t>(r.line));
    PutText(body, r.error);
    PutWord(body, static_cast<uint32_t>(r.cells.size()));
    for (const std::string& cell : r.cells) PutText(body, cell);
    const uint64_t header[2] = {index, body.size()};
    return std::string(reinterpret_cast<const char*>(header), sizeof header) + body;
}

bool ReadRow(const std::string& body, CaseRow& r)
{
    size_t at = 0;
    auto word = [&](uint32_t& n) {
        if (at + sizeof n > body.size()) return false;
        std::memcpy(&n, body.data() + at, sizeof n);
        at += sizeof n;
        return true;
    };
    auto text = [&](std::string& s) {
        uint32_t n = 0;
        if (!word(n) || at + n > body.size()) return false;
        s.assign(body, at, n);
        at += n;
        return true;
    };
    uint32_t row = 0, line = 0, cells = 0;
    if (!word(row) || !word(line) || !text(r.error) || !word(cells)) return false;
    r.row = static_cast<int>(row);
    r.line = static_cast<int>(line);
    r.cells.assign(std::min<size_t>(cells, body.size()), std::string());
    for (std::string& cell : r.cells)
        if (!text(cell)) return false;
    return r.cells.size() == cells && at == body.size();
}

// A worker: rows in, outcomes out, through its socket, until the parent has sent its last row.
[[noreturn]] void Work(int fd, const std::vector<InputColumn>& columns)
{
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    signal(SIGHUP, SIG_DFL);
    signal(SIGPIPE, SIG_DFL);  // the parent has gone: end without a word
    for (;;) {
        uint64_t header[2];
        if (!ReadFull(fd, header, sizeof header)) _exit(0);
        std::string body(header[1], '\0');
        CaseRow r;
        if (!ReadFull(fd, body.data(), body.size()) || !ReadRow(body, r)) _exit(1);
        std::string bytes;
        try {
            bytes = Serialize(SolveRow(columns, r));
        } catch (...) {
            _exit(1);  // the parent names the rows lost
        }
        const uint64_t reply[2] = {header[0], bytes.size()};
        if (!WriteFull(fd, std::string(reinterpret_cast<const char*>(reply), sizeof reply) + bytes)) _exit(1);
    }
}

std::string EndedHow(int status)
{
    if (WIFSIGNALED(status)) return "was killed by signal " + std::to_string(WTERMSIG(status));
    return "ended with status " + std::to_string(WEXITSTATUS(status));
}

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

// Solves the rows as they are read and emits the outcomes in input order. With one job, or a
// list that ends within a row a job, the cases are solved in this process; otherwise by the
// workers, each taking rows over a socket, at most window rows ahead of the output, so memory does
// not grow with the list and a slow writer of a pipe gets each result as it is solved. Every case
// starts from the same record, so no outcome depends on which worker solved it. A worker that dies
// ends the run at once, saying which rows it took with it.
bool SolveRows(const std::vector<InputColumn>& columns, CaseList& list, int jobs, const Emit& emit,
               std::string& message)
{
    Progress progress;
    const size_t window = 64 * static_cast<size_t>(std::max(jobs, 1));  // rows in flight
    std::deque<CaseRow> ahead;
    bool ended = false;
    while (jobs > 1 && !ended && ahead.size() < static_cast<size_t>(jobs) && list.Ready()) {
        CaseRow r;
        if (list.Next(r)) ahead.push_back(std::move(r));
        else ended = true;
    }
    if (ended) jobs = std::min<int>(jobs, static_cast<int>(ahead.size()));
    auto take = [&](CaseRow& r) {
        if (!ahead.empty()) {
            r = std::move(ahead.front());
            ahead.pop_front();
            return true;
        }
        if (ended || !list.Next(r)) return ended = true, false;
        return true;
    };
    size_t done = 0;
    if (jobs <= 1) {
        for (CaseRow r; take(r);) {
            if (!emit(SolveRow(columns, r))) return true;  // the output's commit reports it
            progress.Update(++done, list.Fraction());
        }
        return true;
    }

    struct Worker {
        pid_t pid = -1;
        int fd = -1;
        std::string pending;           // rows not yet sent
        std::deque<uint64_t> taken;    // rows sent and not yet answered, in order
        bool shut = false;             // told there are no more rows
        bool finished = false;         // has ended after its last answer
    };
    std::vector<Worker> workers(static_cast<size_t>(jobs));
    std::fflush(nullptr);
    for (Worker& w : workers) {
        int fds[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
            message = "cannot start the worker processes";
            break;
        }
        w.pid = fork();
        if (w.pid == 0) {
            close(fds[0]);
            for (const Worker& other : workers)
                if (other.fd >= 0) close(other.fd);
            Work(fds[1], columns);
        }
        close(fds[1]);
        if (w.pid < 0) {
            close(fds[0]);
            message = "cannot start the worker processes";
            break;
        }
        w.fd = fds[0];
        RegisterWorker(w.pid);
    }

    std::deque<std::pair<int, std::optional<Outcome>>> slots;  // row number and outcome, from `emitted`
    uint64_t issued = 0, emitted = 0;
    bool ok = message.empty(), outputOpen = true;
    std::vector<pollfd> polls(workers.size() + 1);
    while (ok && outputOpen) {
        // rows out to the least busy worker while the window has room and rows are at hand
        for (CaseRow r; issued - emitted < window && (!ahead.empty() || (!ended && list.Ready())) && take(r);) {
            Worker* least = &workers[0];
            for (Worker& w : workers)
                if (w.taken.size() < least->taken.size()) least = &w;
            least->pending += RowMessage(issued, r);
            least->taken.push_back(issued);
            slots.emplace_back(r.row, std::nullopt);
            ++issued;
        }
        if (ended && emitted == issued) break;
        for (size_t i = 0; i < workers.size(); ++i) {
            Worker& w = workers[i];
            if (ended && w.pending.empty() && !w.shut) shutdown(w.fd, SHUT_WR), w.shut = true;
            polls[i] = {w.finished ? -1 : w.fd, static_cast<short>(POLLIN | (w.pending.empty() ? 0 : POLLOUT)), 0};
        }
        // the case list too, while there is room for its rows
        polls.back() = {ended || issued - emitted >= window ? -1 : list.fd(), POLLIN, 0};
        if (poll(polls.data(), polls.size(), -1) < 0) {
            if (errno == EINTR) continue;
            message = std::string("cannot wait for the worker processes: ") + std::strerror(errno);
            ok = false;
            break;
        }
        for (size_t i = 0; i < workers.size() && ok; ++i) {
            Worker& w = workers[i];
            const short events = polls[i].revents;
            if (events == 0) continue;
            bool gone = false;
            if ((events & POLLOUT) != 0) {
                ssize_t n = send(w.fd, w.pending.data(), w.pending.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
                if (n > 0) w.pending.erase(0, static_cast<size_t>(n));
                else if (n < 0 && errno != EAGAIN && errno != EINTR) gone = true;
            }
            if (!gone && (events & (POLLIN | POLLHUP | POLLERR)) != 0) {
                uint64_t header[2];
                if (!ReadFull(w.fd, header, sizeof header)) {
                    gone = true;
                } else {
                    std::string bytes(header[1], '\0');
                    Outcome o;
                    if (w.taken.empty() || header[0] != w.taken.front() ||
                        !ReadFull(w.fd, bytes.data(), bytes.size()) || !Deserialize(bytes, o)) {
                        gone = true;
                    } else {
                        w.taken.pop_front();
                        slots[header[0] - emitted].second = std::move(o);
                    }
                }
            }
            if (!gone) continue;
            int status = 0;
            waitpid(w.pid, &status, 0);
            w.pid = -1;
            w.finished = true;
            if (w.taken.empty() && w.pending.empty() && w.shut && WIFEXITED(status) && WEXITSTATUS(status) == 0)
                continue;  // done with its share
            std::vector<int> lost;
            for (uint64_t index : w.taken) lost.push_back(slots[index - emitted].first);
            message = "a worker process " + EndedHow(status) + "; " + RowList(lost) +
                      " of the case list were not solved; no output was completed";
            ok = false;
        }
        while (ok && !slots.empty() && slots.front().second) {
            if (!emit(*slots.front().second)) outputOpen = false;  // the output's commit reports it
            slots.pop_front();
            ++emitted;
            progress.Update(++done, list.Fraction());
        }
    }
    for (Worker& w : workers) {
        if (w.fd >= 0) close(w.fd);
        if (w.pid <= 0) continue;
        if (!ok || !outputOpen) kill(w.pid, SIGKILL);
        int status = 0;
        waitpid(w.pid, &status, 0);
    }
    ForgetWorkers();
    return ok;
}

// --- plots

double CellNumber(const Value& v)
{
    return v.kind == Value::number ? std::strtod(v.text.c_str(), nullptr) : NAN;
}

// The place of a result among a unit's values (unitKeys).
size_t UnitKey(const std::string& key)
{
    return static_cast<size_t>(std::find(unitKeys.begin(), unitKeys.end(), key) - unitKeys.begin());
}

struct PlotChoice {
    const char* name;
    const char* label;
    const char* unitKey;  // in unitKeys
};
const PlotChoice plotYChoices[] = {{"load", "load (MW)", "load_mw"},
                                   {"heat_rate", "heat rate (Btu/kWh)", "heat_rate_btu_per_kwh"},
                                   {"backpressure", "backpressure (in.Hg)", "backpressure_inhg"},
                                   {"level", "power level (fraction of design)", "level"}};
const std::pair<const char*, const char*> plotXChoices[] = {{"case", "case (in list order)"},
                                                            {"river", "river temperature (F)"},
                                                            {"dry_bulb", "dry bulb (F)"},
                                                            {"wet_bulb", "wet bulb (F)"}};

// x spans (half a step either side) where a unit reached less than asked
std::vector<std::pair<double, double>> CurtailedSpans(const std::vector<double>& x,
                                                       const std::vector<char>& curtailed)
{
    std::vector<std::pair<double, double>> spans;
    for (size_t i = 0; i < x.size(); ++i) {
        if (!curtailed[i]) continue;
        double a = x[i] - 0.5, b = x[i] + 0.5;
        if (!spans.empty() && std::fabs(spans.back().second - a) < 1e-9) spans.back().second = b;
        else spans.emplace_back(a, b);
    }
    return spans;
}

// Draws into the plot file opened before solving, and renames it to its name.
bool DrawPlot(OutputFile& file, const std::string& device, const PlotLayout& layout, std::string& message)
{
    return WritePlot(file.temporaryPath(), device, layout, message) && file.Commit(message);
}

// --- the subcommands

struct Options {
    std::string plant, cases, in, out, format, output, plot, plotX = "case", plotY = "load";
    std::vector<std::string> sets;
    bool force = false;
    int jobs = 0;
};

bool IsStandardOutput(const std::string& path)
{
    return path.empty() || path == "-";
}

// Two paths name one file: the same path written two ways, or two links of one file.
bool SameFile(const std::string& a, const std::string& b)
{
    namespace fs = std::filesystem;
    std::error_code ea, eb;
    const fs::path pa = fs::weakly_canonical(fs::absolute(a, ea), ea), pb = fs::weakly_canonical(fs::absolute(b, eb), eb);
    if (!ea && !eb && pa == pb) return true;
    struct stat sa, sb;
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// The results and the plot, both opened under their temporary names before anything is solved: a
// missing folder, a file that is there already, or one file named for both is refused at once.
bool OpenOutputs(const Options& opt, OutputFile& out, OutputFile& plot, std::string& device, std::string& message)
{
    if (!opt.plot.empty()) {
        if (!PlotDevice(opt.plot, device, message)) return false;
        if (!IsStandardOutput(opt.output) && SameFile(opt.plot, opt.output)) {
            message = "--plot " + opt.plot + ": the same file as --output";
            return false;
        }
    }
    if (!out.Open(opt.output, opt.force, message)) return false;
    return opt.plot.empty() || plot.Open(opt.plot, opt.force, message);
}

int Solve(const Options& opt)
{
    std::string message;
    std::vector<InputColumn> columns;
    CsvRow cells;
    if (!Load(opt.plant, message)) return Fail(message);
    if (!SetCells(opt.sets, columns, cells, message)) return Fail(message);
    OutputFile out;
    if (!out.Open(opt.output, opt.force, message)) return Fail(message);
    const std::string format = opt.format.empty() ? "report" : opt.format;
    if (format == "report") out.HoldsProgramText();
    std::string report;
    Outcome o = SolveCase(columns, cells, 0, 0, format == "report" ? &report : nullptr);
    if (o.refused) return Fail(o.errorMessage, statusRefusedCases);
    if (format == "report") {
        out.Write(report);
    } else if (format == "csv") {
        out.Write(CsvLine(CsvHeader(columns, false)) + CsvLine(CsvCells(o, false)));
    } else {
        json j;
        j["plant"] = PlantJson();
        const json record = JsonRecord(o, columns, false);
        for (const auto& [k, v] : record.items()) j[k] = v;
        out.Write(Dump(j, 2) + "\n");
    }
    if (!out.Commit(message)) return Fail(message, statusWriteFailed);
    return 0;
}

int Range(const Options& opt)
{
    std::string message;
    std::vector<InputColumn> columns;
    CsvRow cells;
    if (!Load(opt.plant, message)) return Fail(message);
    if (!SetCells(opt.sets, columns, cells, message)) return Fail(message);
    if (!ChangeDesignOperation(columns, cells, message)) return Fail(message, statusRefusedCases);
    OutputFile out, plot;
    std::string device;
    if (!OpenOutputs(opt, out, plot, device, message)) return Fail(message);
    const std::string format = opt.format.empty() ? "table" : opt.format;
    if (format == "table") out.HoldsProgramText();

    const size_t loadKey = UnitKey("load_mw"), heatRateKey = UnitKey("heat_rate_btu_per_kwh"),
                 curtailedKey = UnitKey("curtailed");
    std::vector<Outcome> cases;
    std::vector<RangeCase> tableCases(rangeTableRows);
    for (int t = rangeTableFrom; t <= rangeTableTo; ++t)
        cases.push_back(SolveRangeCase(t, tableCases[static_cast<size_t>(t - rangeTableFrom)]));
    if (format == "table") {
        out.Write(RangeTable(tableCases));
    } else if (format == "csv") {
        CsvRow header = {"river_f", "dry_bulb_f", "wet_bulb_f"};
        for (int u = 0; u < plant.unitCount; ++u)
            for (size_t key : {loadKey, heatRateKey, curtailedKey}) header.push_back(SlotColumn('u', u, unitKeys[key]));
        header.push_back("error_code");
        header.push_back("error_message");
        out.Write(CsvLine(header));
        for (size_t i = 0; i < cases.size(); ++i) {
            const Outcome& o = cases[i];
            CsvRow row = {std::to_string(rangeTableFrom + static_cast<int>(i)), o.weather[1].text, o.weather[2].text};
            for (const auto& unit : o.units)
                for (size_t key : {loadKey, heatRateKey, curtailedKey}) row.push_back(unit[key].text);
            row.push_back(std::to_string(o.errorCode));
            row.push_back(o.errorMessage);
            out.Write(CsvLine(row));
        }
    } else {
        json j;
        j["plant"] = PlantJson();
        j["cases"] = json::array();
        for (size_t i = 0; i < cases.size(); ++i) {
            const Outcome& o = cases[i];
            json c;
            c["river_f"] = rangeTableFrom + static_cast<int>(i);
            c["dry_bulb_f"] = json::parse(o.weather[1].text);
            c["wet_bulb_f"] = json::parse(o.weather[2].text);
            c["units"] = json::array();
            for (size_t u = 0; u < o.units.size(); ++u)
                c["units"].push_back({{"unit", u + 1},
                                      {"load_mw", json::parse(o.units[u][loadKey].text)},
                                      {"heat_rate_btu_per_kwh", json::parse(o.units[u][heatRateKey].text)},
                                      {"curtailed", o.units[u][curtailedKey].text == "true"}});
            c["error_code"] = o.errorCode;
            c["error_message"] = o.errorMessage;
            j["cases"].push_back(c);
        }
        out.Write(Dump(j, 2) + "\n");
    }
    if (!out.Commit(message)) return Fail(message, statusWriteFailed);

    if (!opt.plot.empty()) {
        PlotLayout layout;
        layout.title = Title() + " - range of cases";
        layout.xLabel = "river temperature (F); air derived from it (60 % relative humidity)";
        layout.shadedName = "curtailed";
        std::vector<double> x;
        std::vector<char> curtailed;
        for (size_t i = 0; i < cases.size(); ++i) {
            x.push_back(rangeTableFrom + static_cast<int>(i));
            bool any = false;
            for (const auto& unit : cases[i].units) any = any || unit[curtailedKey].text == "true";
            curtailed.push_back(any);
        }
        layout.shaded = CurtailedSpans(x, curtailed);
        for (size_t key : {loadKey, heatRateKey}) {
            PlotPanel panel;
            panel.yLabel = key == loadKey ? "load (MW)" : "heat rate (Btu/kWh)";
            for (size_t u = 0; u < static_cast<size_t>(plant.unitCount); ++u) {
                PlotSeries s;
                s.name = "unit " + std::to_string(u + 1);
                s.x = x;
                for (const Outcome& o : cases) s.y.push_back(o.errorCode == 0 ? CellNumber(o.units[u][key]) : NAN);
                panel.series.push_back(s);
            }
            layout.panels.push_back(panel);
        }
        if (!DrawPlot(plot, device, layout, message)) return Fail(message, statusWriteFailed);
    }
    return 0;
}

int Cases(const Options& opt)
{
    std::string message;
    if (!Load(opt.plant, message)) return Fail(message);
    CaseList list;
    CsvRow header;
    if (!list.Open(opt.cases, header, message)) return Fail(message);
    std::vector<InputColumn> columns;
    if (!ParseHeader(header, columns, message)) return Fail(list.name() + ": " + message);
    const PlotChoice* yChoice = nullptr;
    for (const PlotChoice& c : plotYChoices)
        if (opt.plotY == c.name) yChoice = &c;
    const char* xLabel = nullptr;
    for (const auto& [name, label] : plotXChoices)
        if (opt.plotX == name) xLabel = label;
    if (yChoice == nullptr || xLabel == nullptr) return Fail("--plot-x or --plot-y: unknown choice");
    const size_t yKey = UnitKey(yChoice->unitKey);
    const std::string format = opt.format.empty() ? "csv" : opt.format;
    const bool hours = std::any_of(columns.begin(), columns.end(),
                                   [](const InputColumn& c) { return c.kind == InputColumn::hours; });

    // every output is opened before the first case is solved
    OutputFile out, plot;
    std::string device;
    if (!OpenOutputs(opt, out, plot, device, message)) return Fail(message);
    Summary summary(plant.unitCount);
    int refused = 0;
    size_t cases = 0;
    std::vector<double> plotX;
    std::vector<std::vector<double>> plotY(static_cast<size_t>(plant.unitCount));
    std::vector<char> curtailed;
    if (format == "csv") {
        out.Write(CsvLine(CsvHeader(columns, true)));
    } else {
        json head;
        head["plant"] = PlantJson();
        std::string text = Dump(head);
        text.pop_back();  // the closing brace: the cases follow
        out.Write(text + ",\"cases\":[\n");
    }
    auto emit = [&](const Outcome& o) {
        if (format == "csv") out.Write(CsvLine(CsvCells(o, true)));
        else out.Write((cases == 0 ? "" : ",\n") + Dump(JsonRecord(o, columns, true)));
        ++cases;
        if (o.refused) ++refused;
        summary.Add(o);
        if (!opt.plot.empty()) {
            double x = static_cast<double>(cases);
            if (opt.plotX != "case") {
                const size_t k = opt.plotX == "river" ? 0 : opt.plotX == "dry_bulb" ? 1 : 2;  // in weatherKeys
                x = k < o.weather.size() ? CellNumber(o.weather[k]) : NAN;
            }
            plotX.push_back(x);
            bool any = false;
            for (size_t u = 0; u < plotY.size(); ++u) {
                bool solved = !o.refused && o.errorCode == 0;
                plotY[u].push_back(solved ? CellNumber(o.units[u][yKey]) : NAN);
                any = any || (solved && o.curtailed[u]);
            }
            curtailed.push_back(any);
        }
        return !out.failed();
    };
    const int jobs = opt.jobs > 0 ? opt.jobs : static_cast<int>(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));
    if (!SolveRows(columns, list, jobs, emit, message)) return Fail(message, statusWriteFailed);
    if (!list.error().empty()) return Fail(list.error() + "; no output was completed");
    if (format == "json") {
        std::string tail = "\n]";
        if (hours) tail += ",\"summary\":" + Dump(summary.Json());
        out.Write(tail + "}\n");
    }
    if (!out.Commit(message)) return Fail(message, statusWriteFailed);
    if (hours) std::fputs(summary.Text().c_str(), stderr);

    if (!opt.plot.empty()) {
        PlotLayout layout;
        layout.title = Title() + " - " + std::to_string(cases) + " cases";
        layout.xLabel = xLabel;
        layout.points = opt.plotX != "case";
        if (!layout.points) layout.shaded = CurtailedSpans(plotX, curtailed);
        layout.shadedName = "curtailed";
        PlotPanel panel;
        panel.yLabel = yChoice->label;
        for (size_t u = 0; u < plotY.size(); ++u)
            panel.series.push_back({"unit " + std::to_string(u + 1), plotX, plotY[u]});
        layout.panels.push_back(panel);
        if (!DrawPlot(plot, device, layout, message)) return Fail(message, statusWriteFailed);
    }
    if (refused > 0) {
        Say(std::to_string(refused) + " of " + std::to_string(cases) +
            " cases failed on a cell (see their error_message)");
        return statusRefusedCases;
    }
    return 0;
}

int Convert(const Options& opt)
{
    std::string message;
    bool outJson = false;
    if (!IsJsonPath(opt.out, outJson, message)) return Fail(message);
    if (!Load(opt.in, message)) return Fail(message);
    OutputFile out;
    if (!out.Open(opt.out, opt.force, message)) return Fail(message);
    if (outJson) {
        out.Write(Dump(PlantToJson(), 2) + "\n");
    } else {
        std::string bytes;
        if (!PlantFileBytes(bytes, message)) return Fail(message, statusWriteFailed);
        out.Write(bytes);
    }
    if (!out.Commit(message)) return Fail(message, statusWriteFailed);
    return 0;
}

int Check(const Options& opt)
{
    std::string message;
    if (!Load(opt.plant, message)) return Fail(message);
    const std::string line = "ok: " + DataTextForTerminal(opt.plant) + ": " + Title() + " (" +
                             std::to_string(plant.unitCount) + (plant.unitCount == 1 ? " unit, " : " units, ") +
                             std::to_string(plant.towerCount) + (plant.towerCount == 1 ? " tower)\n" : " towers)\n");
    std::fwrite(line.data(), 1, line.size(), stdout);
    return 0;
}

}  // namespace

int RunBatchTool(int argc, char** argv)
{
    OpenClosedStandardDescriptors();
    CLI::App app{"brona-batch: the BRONA plant model for scripts and studies (same plant reader, change\n"
                 "rules and solver as the interactive program). See man brona-batch.",
                 "brona-batch"};
    app.set_version_flag("--version", versionText);
    app.require_subcommand(1, 1);
    Options opt;
    const char* setHelp = "KEY=VALUE: an operating value, named as a case list column (river=75, u1_load=800)";

    CLI::App* solve = app.add_subcommand("solve", "one solution of the plant");
    solve->add_option("PLANT", opt.plant, "plant file (.PCS or .json)")->required();
    solve->add_option("--set", opt.sets, setHelp)->expected(1)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    solve->add_option("--format", opt.format, "report (default), json or csv")
        ->check(CLI::IsMember({"report", "json", "csv"}));
    solve->add_option("--output", opt.output, "write to this file instead of standard output");
    solve->add_flag("--force", opt.force, "replace an existing output file");

    CLI::App* range = app.add_subcommand("range", "the range of cases: river 32 to 99 F, the air derived");
    range->add_option("PLANT", opt.plant, "plant file (.PCS or .json)")->required();
    range->add_option("--set", opt.sets, setHelp)->expected(1)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    range->add_option("--format", opt.format, "table (default), csv or json")
        ->check(CLI::IsMember({"table", "csv", "json"}));
    range->add_option("--output", opt.output, "write to this file instead of standard output");
    range->add_option("--plot", opt.plot, "also draw load and heat rate against river temperature (.svg, .pdf, .ps)");
    range->add_flag("--force", opt.force, "replace existing output and plot files");

    CLI::App* cases = app.add_subcommand("cases", "a case list: one solution per row");
    cases->add_option("PLANT", opt.plant, "plant file (.PCS or .json)")->required();
    cases->add_option("CASES", opt.cases, "case list (CSV with a header row; - reads standard input)")->required();
    cases->add_option("--output", opt.output, "write to this file instead of standard output");
    cases->add_option("--format", opt.format, "csv (default) or json")->check(CLI::IsMember({"csv", "json"}));
    cases->add_option("--jobs", opt.jobs, "worker processes (default: the number of cores)")
        ->check(CLI::Range(1, 256));
    cases->add_option("--plot", opt.plot, "also draw a result against an input (.svg, .pdf, .ps)");
    cases->add_option("--plot-x", opt.plotX, "case (default), river, dry_bulb or wet_bulb")
        ->check(CLI::IsMember({"case", "river", "dry_bulb", "wet_bulb"}));
    cases->add_option("--plot-y", opt.plotY, "load (default), heat_rate, backpressure or level")
        ->check(CLI::IsMember({"load", "heat_rate", "backpressure", "level"}));
    cases->add_flag("--force", opt.force, "replace existing output and plot files");

    CLI::App* convert = app.add_subcommand("convert", "a plant between .PCS and .json (chosen by extension)");
    convert->add_option("IN", opt.in, "plant file to read")->required();
    convert->add_option("OUT", opt.out, "plant file to write")->required();
    convert->add_flag("--force", opt.force, "replace an existing OUT");

    CLI::App* check = app.add_subcommand("check", "read a plant and say whether it is sound");
    check->add_option("PLANT", opt.plant, "plant file (.PCS or .json)")->required();

    // CLI11 would only say that a subcommand is required
    if (argc > 1 && argv[1][0] != '-' && app.get_subcommands([&](CLI::App* sub) { return sub->get_name() == argv[1]; }).empty())
        return Fail(std::string("unknown command \"") + argv[1] + "\" (try --help)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        int status = app.exit(e);
        return status == 0 ? 0 : statusBadInput;
    }
    InstallOutputSignalHandlers();
    try {
        if (*solve) return Solve(opt);
        if (*range) return Range(opt);
        if (*cases) return Cases(opt);
        if (*convert) return Convert(opt);
        return Check(opt);
    } catch (const InputEnded&) {
        return Fail("the model asked for a key; no output was completed", statusWriteFailed);
    } catch (const std::exception& e) {
        // the outputs' temporary files are gone with the stack
        return Fail(std::string("internal error: ") + e.what() + "; no output was completed", statusWriteFailed);
    }
}
