// The public API on the layers below: the record wrapped as a value, the plant readers of
// plant/plant_load.h and plant/plant_json.h, the change rules by key, the solver.
#include "brona/brona.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <iterator>
#include <vector>

#include "api/operating_values.h"
#include "model/error_codes.h"
#include "model/operation_changes.h"
#include "model/solver.h"
#include "text/range_table.h"
#include "text/report.h"
#include "plant/plant_format.h"
#include "plant/plant_json.h"
#include "plant/plant_load.h"
#include "record/plant.h"
#include "text/error_line.h"
#include "text/line_sink.h"
#include "text/text.h"
#include "study/case_engine.h"
#include "study/case_changes.h"
#include "study/case_study.h"
#include "study/summary.h"

namespace brona {

// The program's codes, as the library names them and as the model does.
constexpr int sameCodes[][2] = {
    {brona::readError, ::readError},
    {brona::condenserRise, ::condenserRise},
    {brona::undefinedError, ::undefinedError},
    {brona::writeError, ::writeError},
    {brona::condenserExit, ::condenserExit},
    {brona::noPlant, ::noPlant},
    {brona::nullSpecification, ::nullSpecification},
    {brona::specificationError, ::specificationError},
    {brona::designInconsistent, ::designInconsistent},
    {brona::unstableHeatRejection, ::unstableHeatRejection},
    {brona::singularSplit, ::singularSplit},
    {brona::unstableRecirculation, ::unstableRecirculation},
    {brona::unstableTower, ::unstableTower},
};
static_assert(std::size(sameCodes) == errorCodeCount && [] {
    for (const auto& codes : sameCodes)
        if (codes[0] != codes[1]) return false;
    return true;
}(), "the program's error codes are the library's");

struct Plant::Record {
    ::Plant plant = StartPlant();
    bool solved = false;  // plant's results are those of its operating state
};

namespace {

Error CodeError(int code)
{
    Error e;
    e.code = code;
    if (code != noError) e.message = ErrorMessageText(code);
    return e;
}

// A reading's outcome as an Error.
Error LoadError(const PlantLoad& load)
{
    Error e;
    switch (load.fault) {
    case LoadFault::file:
        e.code = fileError;
        e.message = load.message;
        return e;
    case LoadFault::json:
        e.code = jsonError;
        e.message = load.message;
        e.field = load.field;
        e.slot = load.slot;
        return e;
    case LoadFault::noFault: break;
    }
    const PlantFileStatus& s = load.status;
    if (s.ok()) return e;
    e = CodeError(s.code);
    if (!s.refusal.empty()) e.message = s.refusal;
    e.line = s.line;
    e.field = s.field != nullptr ? s.field : "";
    e.slot = s.slot;
    return e;
}

Error NoPlantError()
{
    return CodeError(noPlant);
}

// The caller's sink as the composers' line sink.
class CallerLines final : public ::LineSink {
public:
    explicit CallerLines(const brona::LineSink& sink) : sink_(sink) {}
    void Line(std::string_view text) override
    {
        if (sink_) sink_(text);
    }

private:
    const brona::LineSink& sink_;
};

// The error line as the program prints it, the blanks of the message's field kept.
void SendErrorLine(int code, ::LineSink& sink)
{
    char line[lineLength];
    ComposeErrorLine(code, line);
    SendComposedLine(line, sink);
}

// The plant read into the record, or the error of the reading with the record left as it is.
Error Take(const PlantLoad& load, ::Plant& record)
{
    const Error e = LoadError(load);
    if (e.ok()) record = load.plant;
    return e;
}

}  // namespace

LineSink AppendLines(std::string& text)
{
    return [&text](std::string_view line) {
        text += line;
        text += '\n';
    };
}

Plant::Plant() : record_(std::make_unique<Record>()) {}
Plant::Plant(const Plant& other) : record_(std::make_unique<Record>(*other.record_)) {}
Plant& Plant::operator=(const Plant& other)
{
    if (this != &other) *record_ = *other.record_;
    return *this;
}
// a moved-from plant keeps a record (the one moved into), so that every call stays valid
Plant::Plant(Plant&& other) noexcept : record_(std::make_unique<Record>())
{
    record_.swap(other.record_);
}
Plant& Plant::operator=(Plant&& other) noexcept
{
    record_.swap(other.record_);
    return *this;
}
Plant::~Plant() = default;

std::string Plant::Title() const
{
    const ::Plant& p = record_->plant;
    std::string title(p.design.title, titleLength);
    title.resize(static_cast<size_t>(TrimmedLength(p.design.title, titleLength)));
    return title;
}

std::string Plant::FileName() const
{
    const ::Plant& p = record_->plant;
    const std::string name(p.fileName, fileNameLength);
    return name.substr(0, name.find(' '));
}

int Plant::UnitCount() const
{
    return record_->plant.design.unitCount;
}

int Plant::TowerCount() const
{
    return record_->plant.design.towerCount;
}

Weather Plant::CurrentWeather() const
{
    const ::Plant& p = record_->plant;
    return Weather{p.operation.riverTemp, p.operation.dryBulb, p.operation.wetBulb};
}

UnitState Plant::Unit(int number) const
{
    const ::Plant& p = record_->plant;
    if (number < 1 || number > p.design.unitCount) return UnitState{};
    const UnitOperation& u = p.operation.units[number - 1];
    const UnitResult& r = p.results.units[number - 1];
    UnitState s;
    s.number = number;
    s.load = u.load;
    s.level = u.level;
    s.down = UnitIsDown(u);
    s.cleanliness = u.cleanliness;
    s.ccwFlow = u.ccwFlow;
    s.makeupFlow = u.makeupFlow;
    s.resultLoad = r.resultLoad;
    s.resultLevel = r.resultLevel;
    s.backpressure = r.backpressure;
    s.heatRate = r.heatRate;
    s.inletTemp = r.inletTemp;
    s.exitTemp = r.exitTemp;
    return s;
}

TowerState Plant::Tower(int number) const
{
    const ::Plant& p = record_->plant;
    if (number < 1 || number > p.design.towerCount) return TowerState{};
    const TowerOperation& t = p.operation.towers[number - 1];
    const TowerResult& r = p.results.towers[number - 1];
    TowerState s;
    s.number = number;
    s.naturalDraft = p.design.towers[number - 1].draft == 'N';
    s.capability = t.capability;
    s.split = t.split;
    s.bypass = t.bypass;
    s.flow = r.flow;
    s.inletTemp = r.inletTemp;
    s.exitTemp = r.exitTemp;
    s.basinTemp = r.basinTemp;
    return s;
}

Error Plant::Set(std::string_view key, std::string_view value)
{
    if (record_->plant.design.unitCount == 0) return NoPlantError();
    const OperatingSet set = SetOperatingValue(record_->plant, key, value);
    Error e;
    e.field = std::string(key);
    switch (set.outcome) {
    case SetOutcome::stored: record_->solved = false; return Error{};
    case SetOutcome::ignored: return Error{};
    case SetOutcome::unknownKey: e.code = unknownKey; break;
    case SetOutcome::refused: e.code = refusedValue; break;
    }
    e.message = set.message;
    return e;
}

Error Plant::Set(std::string_view key, double value)
{
    // the shortest text that reads back as the value, read as if typed
    char text[64];
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, value);
    return Set(key, std::string_view(text, static_cast<size_t>(written.ptr - text)));
}

void Plant::ResetToDesign()
{
    ResetOperationsToDesign(record_->plant);
    record_->solved = false;
}

Error Plant::Solve()
{
    ::Plant& p = record_->plant;
    if (p.design.unitCount == 0) return NoPlantError();
    p.errorCode = SolvePlant(p, nullptr);
    record_->solved = true;
    return CodeError(p.errorCode);
}

Error Plant::Report(const LineSink& sink) const
{
    const ::Plant& p = record_->plant;
    if (p.design.unitCount == 0) return NoPlantError();
    if (!record_->solved) {
        Error e;
        e.code = notSolved;
        e.message = "the plant has not been solved since it was read, changed or reset";
        return e;
    }
    CallerLines lines(sink);
    if (p.errorCode != noError)
        SendErrorLine(p.errorCode, lines);
    else
        ComposeResultsReport(p, lines);
    return Error{};
}

Error Plant::RangeTable(const LineSink& sink) const
{
    const ::Plant& p = record_->plant;
    if (p.design.unitCount == 0) return NoPlantError();
    std::vector<RangeCase> cases;
    cases.reserve(rangeTableRows);
    for (int t = rangeTableFrom; t <= rangeTableTo; ++t) {
        ::Plant solving = p;
        cases.push_back(SolveOneRangeCase(solving, t));
    }
    CallerLines lines(sink);
    ComposeRangeTable(p, cases, lines);
    return Error{};
}

Result<std::string> Plant::FileBytes() const
{
    if (record_->plant.design.unitCount == 0) return {std::string(), NoPlantError()};
    return {PlantFileBytes(record_->plant.design), Error{}};
}

Result<std::string> Plant::Json() const
{
    if (record_->plant.design.unitCount == 0) return {std::string(), NoPlantError()};
    return {PlantJsonText(record_->plant.design), Error{}};
}

Result<Plant> ReadPlant(const std::string& path)
{
    Result<Plant> result;
    result.error = Take(LoadPlantPath(path), result.value.record_->plant);
    return result;
}

Result<Plant> ParsePlant(std::string_view bytes)
{
    Result<Plant> result;
    result.error = Take(ReadPlantBytes(bytes), result.value.record_->plant);
    return result;
}

Result<Plant> PlantFromJson(std::string_view text)
{
    Result<Plant> result;
    result.error = Take(ReadJsonPlant(text), result.value.record_->plant);
    return result;
}

Result<Plant> ParsePlant(std::string_view bytes, const std::string& path)
{
    Result<Plant> result = ParsePlant(bytes);
    if (result.ok()) {
        // the name field of the record: blank-padded, as the reader of a path fills it
        char* field = result.value.record_->plant.fileName;
        const std::string name = PlantFileName(path);
        std::fill(field, field + fileNameLength, ' ');
        std::copy_n(name.data(), std::min<size_t>(name.size(), fileNameLength), field);
    }
    return result;
}

namespace {

Error UnknownKey(const std::string& message, const std::string& field)
{
    Error e;
    e.code = unknownKey;
    e.message = message;
    e.field = field;
    return e;
}

// A refused case's message without the column it names ("column river: ..."), with the column.
Error Refusal(const std::string& message, const std::vector<InputColumn>& columns)
{
    Error e;
    e.code = refusedValue;
    e.message = message;
    for (const InputColumn& c : columns) {
        const std::string at = "column " + c.name + ": ";
        if (message.compare(0, at.size(), at) == 0) {
            e.message = message.substr(at.size());
            e.field = c.name;
            break;
        }
    }
    return e;
}

Error Unsolvable(const char* what)
{
    Error e;
    e.code = undefinedError;
    e.message = std::string("a case could not be solved (") + what + ")";
    return e;
}

void Copy(const ::Tally& from, brona::Tally& to)
{
    to.energyMwh = from.energy;
    to.lostMwh = from.lost;
    to.hoursCurtailed = from.curtailed;
    to.hoursDown = from.down;
    to.hoursFailed = from.failed;
    to.heatRateHours = from.heatRateHours;
    to.heatRateSum = from.heatRateSum;
}

// The values as the columns and cells of a one-row case list of operating values (--set).
Error OperatingColumns(const ::Plant& p, const std::vector<std::pair<std::string, std::string>>& values,
                       std::vector<InputColumn>& columns, CaseCells& cells)
{
    for (const auto& [key, value] : values) {
        InputColumn column;
        std::string message;
        if (!ParseColumn(p, key, column, message)) return UnknownKey(message, key);
        if (column.Carried()) return UnknownKey(key + ": only operating values can be set", key);
        columns.push_back(column);
        cells.push_back(value);
    }
    return Error{};
}

}  // namespace

Result<Plant> ChangedWith(const Plant& plant, const std::vector<std::pair<std::string, std::string>>& values)
{
    Result<Plant> result;
    const ::Plant& p = plant.record_->plant;
    if (p.design.unitCount == 0) {
        result.error = NoPlantError();
        return result;
    }
    std::vector<InputColumn> columns;
    CaseCells cells;
    result.error = OperatingColumns(p, values, columns, cells);
    if (!result.ok()) return result;
    ::Plant changed = DesignOperation(p);
    std::string message;
    if (!ChangeDesignOperation(changed, columns, cells, message)) {
        result.error = Refusal(message, columns);
        return result;
    }
    result.value.record_->plant = changed;
    return result;
}

Result<Solution> SolveWith(const Plant& plant, const std::vector<std::pair<std::string, std::string>>& values)
{
    Result<Solution> result;
    const ::Plant& p = plant.record_->plant;
    if (p.design.unitCount == 0) {
        result.error = NoPlantError();
        return result;
    }
    std::vector<InputColumn> columns;
    CaseCells cells;
    result.error = OperatingColumns(p, values, columns, cells);
    if (!result.ok()) return result;
    const ::Plant design = DesignOperation(p);
    CaseSolver solver(design);
    Outcome o = solver.Solve(columns, cells, 0, 0);
    if (o.refused) {
        result.error = Refusal(o.errorMessage, columns);
        return result;
    }
    Solution& s = result.value;
    s.plant.record_->plant = solver.plant();
    s.plant.record_->solved = true;
    s.error.code = o.errorCode;
    s.error.message = o.errorMessage;
    // the library says nothing on standard error: a value no dialog asks is noted in the record
    NoteUnaskedCells(p.design, columns, cells, o);
    s.cells = CsvCells(design, o, false);
    return result;
}

Result<std::vector<std::string>> RecordColumns(const Plant& plant)
{
    Result<std::vector<std::string>> result;
    const ::Plant& p = plant.record_->plant;
    if (p.design.unitCount == 0)
        result.error = NoPlantError();
    else
        result.value = CsvHeader(p, {}, false);
    return result;
}

Result<std::vector<std::string>> CaseColumns(const Plant& plant, const std::vector<std::string>& header)
{
    Result<std::vector<std::string>> result;
    const ::Plant& p = plant.record_->plant;
    if (p.design.unitCount == 0) {
        result.error = NoPlantError();
        return result;
    }
    std::vector<InputColumn> columns;
    std::string message;
    if (!ParseHeader(p, header, columns, message))
        result.error = UnknownKey(message, "");
    else
        result.value = CsvHeader(p, columns, true);
    return result;
}

Result<CaseInput> ReadCases(const std::string& path)
{
    Result<CaseInput> result;
    std::vector<ListRow> listed;
    std::string message;
    if (!ReadCaseList(path, result.value.header, listed, message)) {
        result.value = CaseInput{};
        result.error.code = fileError;
        result.error.message = message;
        return result;
    }
    result.value.rows.reserve(listed.size());
    for (ListRow& r : listed) result.value.rows.push_back({std::move(r.cells), r.row, r.line, std::move(r.error)});
    return result;
}

// the most threads a case list is solved on, as brona-batch --jobs allows
constexpr int maxJobs = 256;

Result<CaseSummary> SolveCases(const Plant& plant, const std::vector<std::string>& header,
                               const std::vector<CaseRow>& rows, int jobs,
                               const RecordSink& record)
{
    Result<CaseSummary> result;
    const ::Plant& p = plant.record_->plant;
    if (p.design.unitCount == 0) {
        result.error = NoPlantError();
        return result;
    }
    std::vector<InputColumn> columns;
    std::string message;
    if (!ParseHeader(p, header, columns, message)) {
        result.error = UnknownKey(message, "");
        return result;
    }
    const ::Plant design = DesignOperation(p);
    const bool hours =
        std::any_of(columns.begin(), columns.end(), [](const InputColumn& c) { return c.kind == InputColumn::hours; });
    Summary summary(p.design.unitCount);
    int refused = 0;
    try {
        std::vector<ListRow> listed(rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            const CaseRow& r = rows[i];
            listed[i].row = r.row > 0 ? r.row : static_cast<int>(i) + 2;
            listed[i].line = r.line;
            listed[i].cells = r.cells;
            listed[i].error = r.malformed;
        }
        HeldRows source(listed);
        EngineWork work;
        work.jobs = std::clamp(jobs, 1, maxJobs);
        // the library says nothing on standard error: a cell no dialog asks is noted in its record
        work.solve = [&](CaseSolver& solver, const std::vector<InputColumn>& c, const ListRow& r) {
            Outcome o = SolveRow(solver, c, r);
            if (r.error.empty()) NoteUnaskedCells(design.design, c, r.cells, o);
            return o;
        };
        // a case's record goes to the caller from the thread that solved it, by its place in rows
        work.compose = [&](const Outcome& o) {
            if (record) {
                std::vector<std::string> cells = CsvCells(design, o, true);
                record(o.place, cells);
            }
            return std::string();
        };
        // the summary adds the cases in list order, as the batch tool does, so that its sums agree
        work.emit = [&](const Outcome& o, const std::string&) {
            summary.Add(o);
            if (o.refused) ++refused;
            return true;
        };
        if (!SolveRows(design, columns, source, work, message)) {
            result.error = Unsolvable(message.c_str());
            return result;
        }
    } catch (const std::exception& e) {
        result.error = Unsolvable(e.what());
        return result;
    }

    CaseSummary& s = result.value;
    s.cases = summary.cases;
    s.refused = refused;
    s.hours = summary.hours;
    s.units.resize(summary.units.size());
    for (size_t u = 0; u < summary.units.size(); ++u) Copy(summary.units[u], s.units[u]);
    Copy(summary.plant, s.plant);
    if (hours) s.text = summary.Text();
    return result;
}

Result<CaseTable> RangeRecords(const Plant& plant)
{
    Result<CaseTable> result;
    const ::Plant& p = plant.record_->plant;
    if (p.design.unitCount == 0) {
        result.error = NoPlantError();
        return result;
    }
    const ::Plant design = DesignOperation(p);
    CaseSolver solver(design);
    result.value.columns = CsvHeader(design, {}, false);
    for (int t = rangeTableFrom; t <= rangeTableTo; ++t) {
        RangeCase forTable;
        result.value.rows.push_back(CsvCells(design, solver.SolveRange(t, forTable), false));
    }
    return result;
}

}  // namespace brona
