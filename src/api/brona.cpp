// The public API on the layers below: the record wrapped as a value, the plant readers of
// plant/plant_load.h and plant/plant_json.h, the change rules by key, the solver.
#include "brona/brona.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <iterator>
#include <vector>

#include "api/operating_values.h"
#include "api/plant_access.h"
#include "study/columns.h"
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

namespace brona {

// What the library takes from the layers below (brona::detail), by the names it has there.
using detail::ComposeErrorLine;
using detail::errorCodeCount;
using detail::fileNameLength;
using detail::lineLength;
using detail::LoadPlantPath;
using detail::noError;
using detail::PlantFileName;
using detail::PlantFileStatus;
using detail::PlantLoad;
using detail::RangeCase;
using detail::rangeTableFrom;
using detail::rangeTableRows;
using detail::rangeTableTo;
using detail::ReadJsonPlant;
using detail::ReadPlantBytes;
using detail::SlotColumn;
using detail::titleLength;
using detail::TowerOperation;
using detail::TowerResult;
using detail::TrimmedLength;
using detail::UnitIsDown;
using detail::UnitOperation;
using detail::UnitResult;

// The program's codes, as the library names them and as the model does.
constexpr std::pair<ErrorCode, int> sameCodes[] = {
    {ErrorCode::readError, detail::readError},
    {ErrorCode::condenserRise, detail::condenserRise},
    {ErrorCode::undefinedError, detail::undefinedError},
    {ErrorCode::writeError, detail::writeError},
    {ErrorCode::condenserExit, detail::condenserExit},
    {ErrorCode::noPlant, detail::noPlant},
    {ErrorCode::nullSpecification, detail::nullSpecification},
    {ErrorCode::specificationError, detail::specificationError},
    {ErrorCode::designInconsistent, detail::designInconsistent},
    {ErrorCode::unstableHeatRejection, detail::unstableHeatRejection},
    {ErrorCode::singularSplit, detail::singularSplit},
    {ErrorCode::unstableRecirculation, detail::unstableRecirculation},
    {ErrorCode::unstableTower, detail::unstableTower},
};
// A code added on either side needs its row here: the build stops when the table is not
// errorCodeCount rows long or when a pair differs in number. The match is what lets a model code
// stand for the library's by its number alone.
static_assert(std::size(sameCodes) == errorCodeCount && [] {
    for (const auto& [library, model] : sameCodes)
        if (static_cast<int>(library) != model) return false;
    return true;
}(), "the program's error codes are the library's");

namespace detail {

// Defined in detail rather than in the unnamed namespace below, because the calls on studies and
// case lists return the same status through plant_access.h.
Status NoPlant()
{
    return CodeStatus(detail::noPlant);
}

}  // namespace detail

namespace {

using detail::CodeStatus;
using detail::NoPlant;

// The caller's sink as the composers' line sink.
class CallerLines final : public detail::LineSink {
public:
    explicit CallerLines(const brona::LineSink& sink) : sink_(sink) {}
    void Line(std::string_view text) override
    {
        // An empty std::function would throw std::bad_function_call when called, so a caller
        // without a sink just has the lines dropped.
        if (sink_) sink_(text);
    }

private:
    // A reference, not a copy: the adapter must not outlive the caller's sink. Report and
    // RangeTable keep it on the stack for one call.
    const brona::LineSink& sink_;
};

// The error line as the program prints it, the blanks of the message's field kept.
void SendErrorLine(int code, detail::LineSink& sink)
{
    char line[lineLength];
    ComposeErrorLine(code, line);
    SendComposedLine(line, sink);
}

// The plant read into the record, or the error of the reading with the record left as it is.
Status Take(const PlantLoad& load, detail::Plant& record)
{
    // The solved flag is not touched here, which is right only because the callers pass the record
    // of a Plant they have just made, unsolved from the start.
    if (load.ok()) record = load.value;
    return load.status;
}

}  // namespace

std::string UnitKey(int number, std::string_view key)
{
    // Numbers count from 1 and slots from 0, so unit 1 is passed as slot 0. The number is not
    // checked against a plant.
    return SlotColumn('u', number - 1, key);
}

std::string TowerKey(int number, std::string_view key)
{
    return SlotColumn('t', number - 1, key);
}

LineSink AppendLines(std::string& text)
{
    // The sink holds a reference to text, so the string must live as long as the sink or a copy of
    // it is used. Lines are added after what text already holds.
    return [&text](std::string_view line) {
        text += line;
        text += '\n';
    };
}

// Each constructor makes a record, and the methods rely on it: they use record_ without testing
// for null.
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
    // The swap hands the new start record to other, which then has no solution and answers as a
    // plant never read.
    record_.swap(other.record_);
}
Plant& Plant::operator=(Plant&& other) noexcept
{
    // Here other receives the record this plant had, with its solved flag, rather than a fresh
    // one. Nothing is allocated, and moving a plant onto itself changes nothing.
    record_.swap(other.record_);
    return *this;
}
// Defaulted here because unique_ptr can delete a Record only where the type is complete, and the
// public header does not define it.
Plant::~Plant() = default;

std::string Plant::Title() const
{
    const detail::Plant& p = record_->plant;
    std::string title(p.design.title, titleLength);
    // The title is a field of fixed width without a terminator, so its length comes from
    // TrimmedLength and the padding is cut off.
    title.resize(static_cast<size_t>(TrimmedLength(p.design.title, titleLength)));
    return title;
}

std::string Plant::FileName() const
{
    const detail::Plant& p = record_->plant;
    const std::string name(p.fileName, fileNameLength);
    // The name ends at the first blank of the padded field. If the name fills the field, find
    // gives npos and substr keeps it all.
    return name.substr(0, name.find(' '));
}

int Plant::UnitCount() const
{
    // Zero means that no plant is held, and the calls that need one test this count before
    // anything else.
    return record_->plant.design.unitCount;
}

int Plant::TowerCount() const
{
    return record_->plant.design.towerCount;
}

Weather Plant::CurrentWeather() const
{
    const detail::Plant& p = record_->plant;
    return Weather{p.operation.riverTemp, p.operation.dryBulb, p.operation.wetBulb};
}

UnitState Plant::Unit(int number) const
{
    const detail::Plant& p = record_->plant;
    // Checked before the arrays are indexed with number - 1. A number outside 1 to unitCount gives
    // a default state and no error.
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
    const detail::Plant& p = record_->plant;
    if (number < 1 || number > p.design.towerCount) return TowerState{};
    const TowerOperation& t = p.operation.towers[number - 1];
    const TowerResult& r = p.results.towers[number - 1];
    TowerState s;
    s.number = number;
    // The draft comes from the design, the split and bypass from the operating state, and the flow
    // and temperatures from the results, which are current only after Solve.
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

Status Plant::Set(std::string_view key, std::string_view value)
{
    if (record_->plant.design.unitCount == 0) return NoPlant();
    bool stored = false;
    Status e = detail::SetOperatingValue(record_->plant, key, value, stored);
    // Only a change of the record makes the results stale. A value that is accepted but changes
    // nothing, or one that is refused, leaves a solved plant ready for Report.
    if (stored) record_->solved = false;
    return e;
}

Status Plant::Set(std::string_view key, double value)
{
    // the shortest text that reads back as the value, read as if typed
    char text[64];
    // Without a format or precision, to_chars writes the shortest text that reads back exactly:
    // 0.1 becomes "0.1", not a long tail of digits. It adds no terminator, so the length is taken
    // from written.ptr; 64 characters are ample for a double.
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, value);
    return Set(key, std::string_view(text, static_cast<size_t>(written.ptr - text)));
}

void Plant::ResetToDesign()
{
    ResetOperationsToDesign(record_->plant);
    record_->solved = false;
}

Status Plant::Solve()
{
    detail::Plant& p = record_->plant;
    if (p.design.unitCount == 0) return NoPlant();
    // The code is kept in the record as well as returned, since Report later chooses by it between
    // the error line and the results.
    p.errorCode = SolvePlant(p, nullptr);
    // Set after a failed solve too: solved means that the code and results belong to the present
    // operating state, not that the solve succeeded.
    record_->solved = true;
    return CodeStatus(p.errorCode);
}

Status Plant::Report(const LineSink& sink) const
{
    const detail::Plant& p = record_->plant;
    if (p.design.unitCount == 0) return NoPlant();
    // Results of an earlier operating state are never reported: a Set that stores a value and
    // ResetToDesign both clear the flag, and Solve has to run again.
    if (!record_->solved) {
        Status e;
        e.code = ErrorCode::notSolved;
        e.message = "the plant has not been solved since it was read, changed or reset";
        return e;
    }
    CallerLines lines(sink);
    if (p.errorCode != noError)
        SendErrorLine(p.errorCode, lines);
    else
        ComposeResultsReport(p, lines);
    // A plant whose solve failed still ends here with an ok status, its error line sent to the
    // sink. The failure itself is told by what Solve returned.
    return Status{};
}

Status Plant::RangeTable(const LineSink& sink) const
{
    const detail::Plant& p = record_->plant;
    if (p.design.unitCount == 0) return NoPlant();
    std::vector<RangeCase> cases;
    cases.reserve(rangeTableRows);
    for (int t = rangeTableFrom; t <= rangeTableTo; ++t) {
        // Each case starts from its own copy of the plant as it stands, so no case carries over
        // into the next and this const plant keeps its results. No earlier Solve is needed.
        detail::Plant solving = p;
        cases.push_back(SolveOneRangeCase(solving, t));
    }
    CallerLines lines(sink);
    ComposeRangeTable(p, cases, lines);
    return Status{};
}

Result<std::string> Plant::FileBytes() const
{
    if (record_->plant.design.unitCount == 0) return {std::string(), NoPlant()};
    // Only the design is written, so operating values changed with Set are not in the bytes. Json
    // does the same.
    return {PlantFileBytes(record_->plant.design), Status{}};
}

Result<std::string> Plant::Json() const
{
    if (record_->plant.design.unitCount == 0) return {std::string(), NoPlant()};
    return {PlantJsonText(record_->plant.design), Status{}};
}

Result<Plant> PlantFromFile(const std::string& path)
{
    Result<Plant> result;
    // The reading goes straight into the record of the new plant. After a failure the value is
    // still a usable start plant, and the status says why.
    result.status = Take(LoadPlantPath(path), detail::PlantAccess::Of(result.value));
    return result;
}

Result<Plant> PlantFromJson(std::string_view text)
{
    Result<Plant> result;
    result.status = Take(ReadJsonPlant(text), detail::PlantAccess::Of(result.value));
    return result;
}

Result<Plant> PlantFromBytes(std::string_view bytes, const std::string& path)
{
    Result<Plant> result;
    result.status = Take(ReadPlantBytes(bytes), detail::PlantAccess::Of(result.value));
    // The name is filled in only after a good reading. With an empty path the field stays as
    // ReadPlantBytes left it.
    if (result.ok() && !path.empty()) {
        // the name field of the record: blank-padded, as the reader of a path fills it
        char* field = detail::PlantAccess::Of(result.value).fileName;
        const std::string name = PlantFileName(path);
        std::fill(field, field + fileNameLength, ' ');
        // A name longer than the field is cut to fileNameLength, and a shorter one leaves the
        // blanks after it that FileName looks for.
        std::copy_n(name.data(), std::min<size_t>(name.size(), fileNameLength), field);
    }
    return result;
}

}  // namespace brona
