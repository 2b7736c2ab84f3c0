#include "batch/batch_tool.h"

#include <poll.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "batch/batch_case.h"
#include "batch/batch_plant.h"
#include "batch/csv.h"
#include "batch/output.h"
#include "batch/plot.h"
#include "operations/range_of_cases.h"
#include "record/plant.h"
#include "shell/backend.h"
#include "shell/console.h"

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

void Say(const std::string& text)
{
    std::string line = "brona-batch: " + text;
    if (line.back() != '\n') line += '\n';
    std::fputs(line.c_str(), stderr);
}

// Every line of a message, each behind the program name.
int Fail(const std::string& message, int status = statusBadInput)
{
    std::istringstream lines(message);
    for (std::string line; std::getline(lines, line);) Say(line);
    return status;
}

std::string Title()
{
    std::string title(plant.title, titleLength);
    title.erase(title.find_last_not_of(' ') + 1);
    return title;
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

class Progress {
public:
    explicit Progress(size_t total) : total_(total), start_(Now()), shown_(isatty(2) && total > 0) {}
    void Update(size_t done)
    {
        if (!shown_) return;
        double now = Now();
        if (done < total_ && now - last_ < 0.2) return;
        last_ = now;
        const double rate = static_cast<double>(done) / std::max(now - start_, 1e-6);  // cases/s
        const int left = rate > 0 ? static_cast<int>(static_cast<double>(total_ - done) / rate) : 0;  // s
        const size_t width = 30, filled = width * done / total_;
        std::fprintf(stderr, "\r[%s%s] %zu/%zu cases  %.0f cases/s  %d:%02d left ", std::string(filled, '#').c_str(),
                     std::string(width - filled, '.').c_str(), done, total_, rate, left / 60, left % 60);
    }
    ~Progress()
    {
        if (shown_) std::fputs("\r\033[K", stderr);
    }

private:
    size_t total_;
    double start_;
    double last_ = 0;
    bool shown_;
};

// --- solving many cases, in worker processes

using Emit = std::function<void(size_t, const Outcome&)>;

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

// Solves every case; emit receives them in input order. Worker w of n takes the cases w, w + n, ...
// and sends each outcome back through its pipe; every case starts from the same record, so the
// outcome of a case does not depend on which worker solved it.
bool SolveAll(const std::vector<InputColumn>& columns, const std::vector<CsvRow>& rows, int jobs, const Emit& emit,
              std::string& message)
{
    Progress progress(rows.size());
    jobs = std::max(1, std::min<int>(jobs, static_cast<int>(rows.size())));
    if (jobs <= 1) {
        for (size_t i = 0; i < rows.size(); ++i) {
            emit(i, SolveCase(columns, rows[i], static_cast<int>(i) + 2));
            progress.Update(i + 1);
        }
        return true;
    }
    std::fflush(nullptr);
    std::vector<int> fds;
    std::vector<pid_t> pids;
    for (int w = 0; w < jobs; ++w) {
        int p[2];
        if (pipe(p) != 0) {
            message = "cannot start the worker processes";
            return false;
        }
        pid_t pid = fork();
        if (pid == 0) {
            signal(SIGINT, SIG_DFL);
            signal(SIGTERM, SIG_DFL);
            signal(SIGHUP, SIG_DFL);
            signal(SIGPIPE, SIG_DFL);  // the parent has gone: end without a word
            close(p[0]);
            for (int fd : fds) close(fd);
            for (size_t i = static_cast<size_t>(w); i < rows.size(); i += static_cast<size_t>(jobs)) {
                std::string bytes = Serialize(SolveCase(columns, rows[i], static_cast<int>(i) + 2));
                uint64_t header[2] = {i, bytes.size()};
                if (!WriteFull(p[1], std::string(reinterpret_cast<char*>(header), sizeof header) + bytes)) _exit(1);
            }
            _exit(0);
        }
        close(p[1]);
        if (pid < 0) {
            close(p[0]);
            message = "cannot start the worker processes";
            break;
        }
        RegisterWorker(pid);
        fds.push_back(p[0]);
        pids.push_back(pid);
    }
    std::vector<Outcome> waiting(rows.size());
    std::vector<char> arrived(rows.size(), 0);
    size_t next = 0, done = 0;
    std::vector<pollfd> polls;
    for (int fd : fds) polls.push_back({fd, POLLIN, 0});
    size_t open = polls.size();
    bool ok = message.empty();
    while (open > 0 && ok) {
        if (poll(polls.data(), polls.size(), -1) < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        for (pollfd& p : polls) {
            if (p.fd < 0 || p.revents == 0) continue;
            uint64_t header[2];
            if (!ReadFull(p.fd, header, sizeof header)) {
                close(p.fd);
                p.fd = -1;
                --open;
                continue;
            }
            std::string bytes(header[1], '\0');
            Outcome o;
            if (header[0] >= rows.size() || !ReadFull(p.fd, bytes.data(), bytes.size()) || !Deserialize(bytes, o)) {
                ok = false;
                break;
            }
            waiting[header[0]] = std::move(o);
            arrived[header[0]] = 1;
            ++done;
            while (next < rows.size() && arrived[next]) {
                emit(next, waiting[next]);
                waiting[next] = Outcome();
                ++next;
            }
            progress.Update(done);
        }
    }
    for (pollfd& p : polls)
        if (p.fd >= 0) close(p.fd);
    for (pid_t pid : pids) {
        if (!ok) kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ok = false;
    }
    ForgetWorkers();
    if (!ok || next != rows.size()) {
        message = "a worker process failed; no output was completed";
        return false;
    }
    return true;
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

bool Plot(const std::string& path, bool force, const PlotLayout& layout, std::string& message)
{
    std::string device;
    if (!PlotDevice(path, device, message)) return false;
    OutputFile file;
    if (!file.Open(path, force, message)) return false;
    if (!WritePlot(file.temporaryPath(), device, layout, message)) return false;
    return file.Commit(message);
}

bool CheckPlotPath(const std::string& path, bool force, std::string& message)
{
    if (path.empty()) return true;
    std::string device;
    return PlotDevice(path, device, message) && OutputFile::Allowed(path, force, message);
}

// --- the subcommands

struct Options {
    std::string plant, cases, in, out, format, output, plot, plotX = "case", plotY = "load";
    std::vector<std::string> sets;
    bool force = false;
    int jobs = 0;
};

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
    std::string report;
    Outcome o = SolveCase(columns, cells, 0, format == "report" ? &report : nullptr);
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
        out.Write(j.dump(2) + "\n");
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
    if (!CheckPlotPath(opt.plot, opt.force, message)) return Fail(message);
    OutputFile out;
    if (!out.Open(opt.output, opt.force, message)) return Fail(message);
    const std::string format = opt.format.empty() ? "table" : opt.format;

    const size_t loadKey = UnitKey("load_mw"), heatRateKey = UnitKey("heat_rate_btu_per_kwh"),
                 curtailedKey = UnitKey("curtailed");
    std::vector<Outcome> cases;
    for (int t = rangeTableFrom; t <= rangeTableTo; ++t) cases.push_back(SolveRangeCase(t));
    if (format == "table") {
        out.Write(RangeTable());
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
        out.Write(j.dump(2) + "\n");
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
        if (!Plot(opt.plot, opt.force, layout, message)) return Fail(message, statusWriteFailed);
    }
    return 0;
}

bool ReadCaseRows(const std::string& path, CsvRow& header, std::vector<CsvRow>& rows, std::string& message)
{
    std::string bytes;
    if (path == "-") {
        std::ostringstream all;
        all << std::cin.rdbuf();
        bytes = all.str();
    } else {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            message = path + ": cannot be read";
            return false;
        }
        std::ostringstream all;
        all << in.rdbuf();
        bytes = all.str();
    }
    std::istringstream in(bytes);
    CsvReader reader(in);
    std::string error;
    const std::string name = path == "-" ? "standard input" : path;
    if (!reader.Next(header, error)) {
        message = name + ": no header row";
        return false;
    }
    CsvRow row;
    while (reader.Next(row, error)) {
        if (!error.empty()) {
            message = name + ", line " + std::to_string(reader.rowLine()) + ": " + error;
            return false;
        }
        if (row.size() == 1 && row[0].empty()) continue;  // an empty line
        rows.push_back(row);
    }
    return true;
}

int Cases(const Options& opt)
{
    std::string message;
    if (!Load(opt.plant, message)) return Fail(message);
    CsvRow header;
    std::vector<CsvRow> rows;
    if (!ReadCaseRows(opt.cases, header, rows, message)) return Fail(message);
    std::vector<InputColumn> columns;
    if (!ParseHeader(header, columns, message)) return Fail((opt.cases == "-" ? "standard input" : opt.cases) + ": " + message);
    if (!CheckPlotPath(opt.plot, opt.force, message)) return Fail(message);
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

    OutputFile out;
    if (!out.Open(opt.output, opt.force, message)) return Fail(message);
    Summary summary(plant.unitCount);
    int refused = 0;
    std::vector<double> plotX;
    std::vector<std::vector<double>> plotY(static_cast<size_t>(plant.unitCount));
    std::vector<char> curtailed;
    if (format == "csv") {
        out.Write(CsvLine(CsvHeader(columns, true)));
    } else {
        json head;
        head["plant"] = PlantJson();
        std::string text = head.dump();
        text.pop_back();  // the closing brace: the cases follow
        out.Write(text + ",\"cases\":[\n");
    }
    auto emit = [&](size_t i, const Outcome& o) {
        if (format == "csv") out.Write(CsvLine(CsvCells(o, true)));
        else out.Write((i == 0 ? "" : ",\n") + JsonRecord(o, columns, true).dump());
        if (o.refused) ++refused;
        summary.Add(o);
        double x = static_cast<double>(i + 1);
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
    };
    const int jobs = opt.jobs > 0 ? opt.jobs : static_cast<int>(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));
    if (!SolveAll(columns, rows, jobs, emit, message)) return Fail(message, statusWriteFailed);
    if (format == "json") {
        std::string tail = "\n]";
        if (hours) tail += ",\"summary\":" + summary.Json().dump();
        out.Write(tail + "}\n");
    }
    if (!out.Commit(message)) return Fail(message, statusWriteFailed);
    if (hours) std::fputs(summary.Text().c_str(), stderr);

    if (!opt.plot.empty()) {
        PlotLayout layout;
        layout.title = Title() + " - " + std::to_string(rows.size()) + " cases";
        layout.xLabel = xLabel;
        layout.points = opt.plotX != "case";
        if (!layout.points) layout.shaded = CurtailedSpans(plotX, curtailed);
        layout.shadedName = "curtailed";
        PlotPanel panel;
        panel.yLabel = yChoice->label;
        for (size_t u = 0; u < plotY.size(); ++u)
            panel.series.push_back({"unit " + std::to_string(u + 1), plotX, plotY[u]});
        layout.panels.push_back(panel);
        if (!Plot(opt.plot, opt.force, layout, message)) return Fail(message, statusWriteFailed);
    }
    if (refused > 0) {
        Say(std::to_string(refused) + " of " + std::to_string(rows.size()) +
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
        out.Write(PlantToJson().dump(2) + "\n");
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
    std::printf("ok: %s: %s (%d unit%s, %d tower%s)\n", opt.plant.c_str(), Title().c_str(), plant.unitCount,
                plant.unitCount == 1 ? "" : "s", plant.towerCount, plant.towerCount == 1 ? "" : "s");
    return 0;
}

}  // namespace

int RunBatchTool(int argc, char** argv)
{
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
    }
}
