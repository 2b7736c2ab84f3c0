#include "study/case_study.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <nlohmann/json.hpp>

#include "model/error_codes.h"
#include "model/operation_changes.h"
#include "model/solver.h"
#include "text/range_table.h"
#include "text/report.h"
#include "properties/rounding.h"
#include "record/plant.h"
#include "text/error_line.h"
#include "text/format.h"
#include "text/line_sink.h"
#include "text/numbers.h"
#include "text/utf8.h"
#include "study/case_changes.h"
#include "study/case_time.h"

namespace {

using json = nlohmann::ordered_json;

struct ColumnName {
    const char* suffix;
    InputColumn::Kind kind;
};
const ColumnName unitColumns[] = {{"load", InputColumn::load},
                                  {"level", InputColumn::level},
                                  {"cleanliness", InputColumn::cleanliness},
                                  {"ccw_flow", InputColumn::ccwFlow},
                                  {"makeup_flow", InputColumn::makeupFlow}};
const ColumnName towerColumns[] = {{"capability", InputColumn::capability},
                                   {"split", InputColumn::split},
                                   {"bypass", InputColumn::bypass}};
const ColumnName plantColumns[] = {{"case", InputColumn::label},
                                   {"hours", InputColumn::hours},
                                   {"time", InputColumn::timestamp},
                                   {"river", InputColumn::river},
                                   {"dry_bulb", InputColumn::dryBulb},
                                   {"wet_bulb", InputColumn::wetBulb}};

Value Text(const std::string& text)
{
    return {Value::string, text};
}

Value Flag(bool b)
{
    return {Value::boolean, b ? "true" : "false"};
}

Value Whole(int64_t n)
{
    return {Value::number, std::to_string(n)};
}

// A cell's text as a JSON string: bytes that are not UTF-8 (a Latin-1 label) become U+FFFD, so
// that the record dumps however it is dumped; the CSV record keeps the bytes as given.
json JsonText(const std::string& text)
{
    // ASCII text is UTF-8 as it stands, and goes through the dump and back unchanged
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return json(text);
    return json::parse(json(text).dump(-1, ' ', false, json::error_handler_t::replace));
}

// The MW a unit is asked for: its load, or its level of the design load as the solver takes it.
int AskedMw(const UnitDesign& design, const UnitOperation& unit)
{
    if (unit.load != 0) return unit.load;
    return SaturateInt16(RoundHalfAway(double(design.designLoad) * unit.level));
}

// The operating state and results in the record, as the results report shows them.
void Collect(const Plant& state, Outcome& out, bool solved)
{
    const PlantOperation& operation = state.operation;
    out.weather = {Number(operation.riverTemp, 1), Number(operation.dryBulb, 1), Number(operation.wetBulb, 1)};
    const Value none;
    for (int u = 0; u < state.design.unitCount; ++u) {
        const UnitOperation& unit = operation.units[u];
        const UnitResult& result = state.results.units[u];
        bool down = UnitIsDown(unit);
        int asked = down ? 0 : AskedMw(state.design.units[u], unit);
        // a unit curtailed by its backpressure limit reaches less than it is asked
        bool curtailed = solved && !down &&
                         (unit.load != 0 ? result.resultLoad < unit.load : result.resultLevel < unit.level - 0.0005f);
        out.units.push_back({solved ? Number(result.resultLevel, 3) : none,
                             solved ? Whole(result.resultLoad) : none,
                             solved ? Whole(RoundUp(result.heatRate)) : none,
                             solved ? Number(result.backpressure, 2) : none,
                             solved ? Number(result.inletTemp, 1) : none,
                             solved ? Number(result.exitTemp, 1) : none,
                             Whole(RoundUp(unit.ccwFlow)),
                             Whole(RoundUp(unit.makeupFlow)),
                             Number(unit.cleanliness, 3),
                             solved ? Flag(curtailed) : none,
                             Flag(down)});
        out.askedMw.push_back(asked);
        out.reachedMw.push_back(solved ? result.resultLoad : 0);
        out.lostMw.push_back(curtailed ? std::max(0, asked - result.resultLoad) : 0);
        out.heatRate.push_back(solved ? result.heatRate : 0.0);
        out.curtailed.push_back(curtailed);
        out.down.push_back(down);
    }
    for (int t = 0; t < state.design.towerCount; ++t) {
        const TowerOperation& tower = operation.towers[t];
        const TowerResult& result = state.results.towers[t];
        out.towers.push_back({Text(state.design.towers[t].draft == 'N' ? "natr" : "mech"),
                              solved ? Whole(RoundUp(result.flow)) : none,
                              Number(tower.capability, 3),
                              Number(tower.split, 3),
                              Number(tower.bypass, 3),
                              solved ? Number(result.inletTemp, 1) : none,
                              solved ? Number(result.exitTemp, 1) : none,
                              solved ? Number(result.basinTemp, 1) : none});
    }
}

// A rule's message on one line.
std::string Joined(const char* message)
{
    std::string text(message);
    for (size_t at; (at = text.find('\n')) != std::string::npos;) text.replace(at, 1, "; ");
    return text;
}

// The rule of the dialog that changes a unit's or tower's value, or the river's; nullptr when stored.
const char* ChangeValue(Plant& state, InputColumn::Kind kind, int index, float v)
{
    const int at = index < 0 ? 0 : index;
    const UnitDesign& design = state.design.units[at];
    UnitOperation& unit = state.operation.units[at];
    TowerOperation& tower = state.operation.towers[at];
    PlantOperation& operation = state.operation;
    switch (kind) {
    case InputColumn::river: return ChangeRiverTemp(operation, v);
    case InputColumn::load: return ChangeUnitLoad(design, unit, v);
    case InputColumn::level: return ChangeUnitLevel(design, unit, v);
    case InputColumn::cleanliness: return ChangeUnitCleanliness(design, unit, v);
    case InputColumn::ccwFlow: return ChangeCondenserFlow(design, unit, v);
    case InputColumn::makeupFlow: return ChangeMakeupFlow(design, unit, v);
    case InputColumn::capability: return ChangeTowerCapability(tower, v);
    case InputColumn::split: return ChangeTowerSplit(tower, v);
    case InputColumn::bypass: return ChangeTowerBypass(tower, v);
    case InputColumn::dryBulb: return ChangeAirTemps(operation, v, operation.wetBulb);
    case InputColumn::wetBulb: return ChangeAirTemps(operation, operation.dryBulb, v);
    case InputColumn::label:
    case InputColumn::hours:
    case InputColumn::timestamp:
    case InputColumn::kept: break;
    }
    return nullptr;
}

std::string Trimmed(const std::string& s)
{
    size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return std::string();
    return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

// A plain decimal number, as a cell holds one: 12, -0.5, .5, 3., +4, 1e3; no hex, inf or nan.
// Scanned by hand: a regular expression recurses once a byte and overflows the stack on a cell of
// a few hundred thousand digits.
bool PlainNumber(const std::string& text)
{
    size_t at = 0;
    auto sign = [&] {
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    };
    auto digits = [&] {
        const size_t from = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
        return at - from;
    };
    sign();
    size_t mantissa = digits();
    if (at < text.size() && text[at] == '.') {
        ++at;
        mantissa += digits();
    }
    if (mantissa == 0) return false;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        sign();
        if (digits() == 0) return false;
    }
    return at == text.size();
}

// The most hours one case weighs: any sum of such weights, times any MW or heat rate a float holds,
// stays a number (two weights of 1e308 made the summary's hours infinite).
constexpr double mostHours = 1e15;

// An hours cell: a plain decimal number of hours, 0 to mostHours. False with why.
bool HoursOf(const std::string& text, double& hours, std::string& why)
{
    const double h = PlainNumber(text) ? std::strtod(text.c_str(), nullptr) : NAN;
    if (!std::isfinite(h) || h < 0) {
        why = "is not a number of hours";
        return false;
    }
    if (h > mostHours) {
        why = "is more hours than a summary adds (at most 1e15)";
        return false;
    }
    hours = h + 0.0;  // -0 is 0 hours
    return true;
}

// The message of a solution's error code as the error line shows it, without the code and
// without the blanks that fill its field.
std::string SolutionMessage(int code)
{
    std::string message(ErrorMessageText(code));
    message.erase(message.find_last_not_of(' ') + 1);
    return message;
}

// The report's text as the batch tool gives it: the lines of the spool file without a form feed
// or carriage return byte, none kept from a plant title either.
std::string WithoutPageBytes(const std::string& text)
{
    std::string kept;
    for (char c : text)
        if (c != '\f' && c != '\r') kept += c;
    return kept;
}

}  // namespace

namespace {

// A number's text (a whole number or a decimal, as Number and Whole write them) read as the JSON
// parser reads it, without the parser: a whole number by strtoull or strtoll, a decimal or a whole
// number out of their range by strtod.
json JsonNumber(const std::string& text)
{
    const char* digits = text.c_str();
    if (text.find_first_of(".eE") == std::string::npos) {
        errno = 0;
        if (text[0] != '-') {
            const unsigned long long n = std::strtoull(digits, nullptr, 10);
            if (errno == 0 && static_cast<uint64_t>(n) == n) return json(static_cast<uint64_t>(n));
        } else {
            const long long n = std::strtoll(digits, nullptr, 10);
            if (errno == 0 && static_cast<int64_t>(n) == n) return json(static_cast<int64_t>(n));
        }
    }
    return json(std::strtod(digits, nullptr));
}

}  // namespace

nlohmann::ordered_json JsonValue(const Value& v)
{
    switch (v.kind) {
    case Value::number: return JsonNumber(v.text);
    case Value::string: return v.text;
    case Value::boolean: return v.text == "true";
    default: return nullptr;
    }
}

namespace {

bool HasTime(const std::vector<InputColumn>& columns)
{
    return std::any_of(columns.begin(), columns.end(),
                       [](const InputColumn& c) { return c.kind == InputColumn::timestamp; });
}

// A unit's MW asked for and lost, of a case solved; none otherwise.
std::vector<Value> TimedUnitValues(const Outcome& out, size_t u)
{
    if (out.refused || out.errorCode != 0 || u >= out.askedMw.size()) return {Value(), Value()};
    return {Whole(out.askedMw[u]), Whole(out.lostMw[u])};
}

// An input cell in JSON: its number (an integer when written as one), null when empty, the text
// of a cell that is no number.
json InputJson(const std::string& cell)
{
    const std::string text = Trimmed(cell);
    if (text.empty()) return nullptr;
    if (!PlainNumber(text)) return JsonText(cell);
    const bool whole = text.find_first_of(".eE") == std::string::npos && text.size() < 19;
    if (whole) return static_cast<int64_t>(std::strtoll(text.c_str(), nullptr, 10));
    const double x = std::strtod(text.c_str(), nullptr);
    return std::isfinite(x) ? json(x) : JsonText(cell);
}

}  // namespace

Value Number(double value, int decimals)
{
    // A ten-column field has its digits written by hand, and holds the same text as a wider one
    // unless its value overflows it into asterisks (1e9 and more): only those take the wide field,
    // whose asterisks (an infinity, NaN, 1e18 and more) leave the value empty.
    constexpr int narrow = 10, wide = 40;
    char text[wide + 1];
    FormatReal(text, value, narrow, decimals);
    int width = narrow;
    if (text[0] == '*') {
        FormatReal(text, value, wide, decimals);
        width = wide;
        if (text[width - 1] == '*') return Value();
    }
    int from = 0;
    while (from < width && text[from] == ' ') ++from;
    return {Value::number, std::string(text + from, static_cast<size_t>(width - from))};
}

std::string SlotColumn(char letter, int slot, std::string_view key)
{
    std::string name(1, letter);
    name += std::to_string(slot + 1);
    name += '_';
    name += key;
    return name;
}

bool CellNumber(const std::string& cell, float& value)
{
    std::string text = Trimmed(cell);
    if (text.size() > lineLength || !PlainNumber(text)) return false;
    int16_t position = 0, count = 1, error = 0;
    float values[valueSlots] = {};
    ParseNumbers(text.data(), static_cast<int>(text.size()), position, values, count, error);
    if (error != 0 || !std::isfinite(values[0])) return false;
    value = values[0];
    return true;
}

std::string ErrorLine(int code)
{
    if (code == noError) return std::string();
    char line[lineLength];
    ComposeErrorLine(code, line);
    TextLines text;
    SendComposedLine(line, text);
    std::string composed = text.Text();
    composed.pop_back();  // the line feed
    return composed;
}

namespace {

// Edits (insert, delete, replace) from a to b, letter case aside.
size_t EditDistance(const std::string& a, const std::string& b)
{
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// The known column of this plant nearest to a name, when it is a slip of a few letters away.
std::string NearestColumn(const Plant& state, const std::string& name)
{
    if (name.size() > 64) return std::string();  // no column name is that long
    std::vector<std::string> known;
    for (const ColumnName& c : plantColumns) known.emplace_back(c.suffix);
    for (int u = 0; u < state.design.unitCount; ++u)
        for (const ColumnName& c : unitColumns) known.push_back(SlotColumn('u', u, c.suffix));
    for (int t = 0; t < state.design.towerCount; ++t)
        for (const ColumnName& c : towerColumns) known.push_back(SlotColumn('t', t, c.suffix));
    const size_t most = std::clamp<size_t>(name.size() / 3, 1, 2);
    std::string nearest;
    size_t best = most + 1;
    for (const std::string& k : known) {
        const size_t d = EditDistance(name, k);
        if (d < best) best = d, nearest = k;
    }
    return nearest;
}

}  // namespace

ColumnMatch FindColumn(const Plant& state, std::string_view name, InputColumn& column)
{
    column.name = std::string(name);
    column.index = -1;
    ColumnMatch match;
    for (const ColumnName& c : plantColumns)
        if (name == c.suffix) {
            column.kind = c.kind;
            match.fault = ColumnMatch::found;
            return match;
        }
    // uN_... and tN_... with N = 1..6
    if (name.size() > 3 && (name[0] == 'u' || name[0] == 't') && name[1] >= '1' && name[1] <= '6' && name[2] == '_') {
        const bool isUnit = name[0] == 'u';
        const std::string_view suffix = name.substr(3);
        const int index = name[1] - '1';
        auto find = [&](const auto& table) {
            for (const ColumnName& c : table)
                if (suffix == c.suffix) {
                    column.kind = c.kind;
                    column.index = index;
                    return true;
                }
            return false;
        };
        if (isUnit ? find(unitColumns) : find(towerColumns)) {
            match.unit = isUnit;
            match.have = isUnit ? state.design.unitCount : state.design.towerCount;
            match.fault = index < match.have ? ColumnMatch::found : ColumnMatch::missingSlot;
        }
    }
    return match;
}

std::string MissingSlotText(const ColumnMatch& match)
{
    return "the plant has " + std::to_string(match.have) + (match.unit ? " unit" : " tower") +
           (match.have == 1 ? "" : "s");
}

bool ParseColumn(const Plant& state, const std::string& name, InputColumn& column, std::string& message)
{
    const ColumnMatch match = FindColumn(state, name, column);
    switch (match.fault) {
    case ColumnMatch::found: return true;
    case ColumnMatch::missingSlot: message = "column " + name + ": " + MissingSlotText(match); return false;
    case ColumnMatch::unknownName: break;
    }
    // a name is echoed cut, so that a 10 MB header cell makes a line, not 20 MB
    const std::string shown = EchoedText(name);
    message = "unknown column \"" + shown + "\"";
    if (name.empty()) return false;
    const std::string near = NearestColumn(state, name);
    if (!near.empty()) message += " (did you mean " + near + "?)";
    message += "; to carry it through untouched: --keep " + shown;
    return false;
}


ValueChange ChangeOperatingValue(Plant& state, const InputColumn& column, const std::string& text, std::string& why)
{
    // the air and the makeup are asked only of a plant with towers
    const InputColumn::Kind kind = column.kind;
    if (state.design.towerCount == 0 &&
        (kind == InputColumn::dryBulb || kind == InputColumn::wetBulb || kind == InputColumn::makeupFlow))
        return ValueChange::ignored;
    float v = 0.0f;
    if (!CellNumber(text, v)) {
        why = "\"" + text + "\" is not a number";
        return ValueChange::refused;
    }
    if (const char* rule = ChangeValue(state, kind, column.index, v)) {
        // a load's refusal names the unit's range, as the dialog's does
        why = kind == InputColumn::load || kind == InputColumn::level
                  ? LoadRefusal(rule, state.design.units[column.index], kind == InputColumn::level)
                  : Joined(rule);
        return ValueChange::refused;
    }
    return ValueChange::stored;
}

bool ParseHeader(const Plant& state, const CaseCells& header, std::vector<InputColumn>& columns,
                 std::string& message, const std::vector<std::string>& keep)
{
    columns.clear();
    if (header.size() == 1 && header[0].find(';') != std::string::npos) {
        message = "the header is separated by semicolons; case lists are comma-separated (CSV with commas)";
        return false;
    }
    // the reader takes one byte order mark off the list; a second one would stand in the name unseen
    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    if (!header.empty() && header[0].compare(0, byteOrderMark.size(), byteOrderMark) == 0) {
        message = "the header starts with two byte order marks (U+FEFF) before \"" +
                  EchoedText(header[0].substr(byteOrderMark.size())) + "\"; a case list has one or none";
        return false;
    }
    for (const std::string& cell : header) {
        InputColumn column;
        const std::string name = Trimmed(cell);
        if (std::find(keep.begin(), keep.end(), name) != keep.end()) {
            column = {InputColumn::kept, -1, name};
        } else if (!ParseColumn(state, name, column, message)) {
            return false;
        }
        for (const InputColumn& other : columns)
            if (other.name == column.name) {
                message = "column " + EchoedText(column.name) + " given twice";
                return false;
            }
        columns.push_back(column);
    }
    for (const std::string& name : keep)
        if (std::none_of(columns.begin(), columns.end(), [&](const InputColumn& c) { return c.name == name; })) {
            message = "--keep " + EchoedText(name) + ": the case list has no such column";
            return false;
        }
    // a kept column must not take the name of one the records have
    const CaseCells names = CsvHeader(state, columns, true);
    for (size_t i = 0; i < names.size(); ++i)
        if (std::find(names.begin() + static_cast<std::ptrdiff_t>(i) + 1, names.end(), names[i]) != names.end()) {
            message = "column " + EchoedText(names[i]) + ": the records have a column of that name";
            return false;
        }
    return true;
}

Plant DesignOperation(const Plant& loaded)
{
    // printing and waiting are the interactive program's, not the plant's: the plant as read
    return loaded;
}

namespace {

// An outcome holding the row's label and input cells, as given, and nothing solved yet.
Outcome Echo(const std::vector<InputColumn>& columns, const CaseCells& cells, int row)
{
    Outcome out;
    out.row = row;
    for (size_t c = 0; c < columns.size(); ++c) {
        const std::string cell = c < cells.size() ? cells[c] : std::string();
        switch (columns[c].kind) {
        case InputColumn::label: out.label = cell; break;
        case InputColumn::hours: out.hasHours = true, out.hoursText = Trimmed(cell); break;
        case InputColumn::timestamp: out.hasTime = true, out.time = Trimmed(cell); break;
        case InputColumn::kept: out.kept.push_back(cell); break;
        default: out.inputs.push_back(cell);
        }
    }
    return out;
}

}  // namespace

Outcome MalformedCase(const std::vector<InputColumn>& columns, const CaseCells& cells, int row, int line,
                      const std::string& why)
{
    Outcome out = Echo(columns, cells, row);
    out.refused = true;
    out.errorCode = -1;
    out.errorMessage = RowAt(row, line) + ": " + why;
    return out;
}

Outcome CaseSolver::Solve(const std::vector<InputColumn>& columns, const CaseCells& cells, int row, int line,
                          std::string* reportLines)
{
    Plant& state = plant_;
    state = design_;
    Outcome out = Echo(columns, cells, row);
    std::string message;
    if (cells.size() != columns.size()) {
        message = (row > 0 ? RowAt(row, line) : std::string("the case")) + " has " + std::to_string(cells.size()) +
                  " cells, the header " + std::to_string(columns.size());
    } else {
        for (size_t c = 0; c < columns.size() && message.empty(); ++c) {
            if (columns[c].kind == InputColumn::timestamp) {
                if (!IsoDateTime(out.time, out.month))
                    message = CellAt(row, line, columns[c].name) + ": \"" + cells[c] +
                              "\" is not an ISO 8601 date and time (2026-07-31T14:00, a zone may follow)";
                continue;
            }
            if (columns[c].kind != InputColumn::hours) continue;
            out.hoursText = Trimmed(cells[c]);
            std::string why;
            out.hoursTaken = HoursOf(out.hoursText, out.hours, why);
            if (!out.hoursTaken) message = CellAt(row, line, columns[c].name) + ": \"" + cells[c] + "\" " + why;
        }
        if (message.empty()) ApplyDialogChanges(state, columns, cells, row, line, message);
    }
    if (!message.empty()) {
        out.refused = true;
        out.errorCode = -1;
        out.errorMessage = message;
        return out;
    }
    state.errorCode = SolvePlant(state, nullptr);
    out.errorCode = state.errorCode;
    if (state.errorCode != 0) {
        out.errorMessage = SolutionMessage(state.errorCode);
        if (reportLines != nullptr) *reportLines = ErrorLine(state.errorCode) + "\n";
    } else if (reportLines != nullptr) {
        TextLines report;
        ComposeResultsReport(state, report);
        *reportLines = WithoutPageBytes(report.Text());
    }
    Collect(state, out, state.errorCode == 0);
    return out;
}

bool ChangeDesignOperation(Plant& design, const std::vector<InputColumn>& columns, const CaseCells& cells,
                           std::string& message)
{
    Plant changed = design;
    if (!ApplyDialogChanges(changed, columns, cells, 0, 0, message)) return false;
    design = changed;
    return true;
}

Outcome CaseSolver::SolveRange(int t, RangeCase& forTable)
{
    Plant& state = plant_;
    state = design_;
    forTable = SolveOneRangeCase(state, t);
    state.errorCode = forTable.errorCode;
    Outcome out;
    out.errorCode = state.errorCode;
    if (state.errorCode != 0) out.errorMessage = SolutionMessage(state.errorCode);
    // a failed case's record has no results, whatever the solver left for the table
    Collect(state, out, state.errorCode == 0);
    return out;
}

std::string RangeTable(const Plant& design, const std::vector<RangeCase>& cases)
{
    TextLines table;
    ComposeRangeTable(design, cases, table);
    return table.Text();
}

CaseCells CsvHeader(const Plant& state, const std::vector<InputColumn>& columns, bool caseList)
{
    CaseCells header;
    if (caseList) {
        header = {"row", "case"};
        // the time and the hours, the kept columns as named, then the inputs echoed as in_ columns,
        // apart from the results' names
        for (InputColumn::Kind kind : {InputColumn::timestamp, InputColumn::hours, InputColumn::kept})
            for (const InputColumn& c : columns)
                if (c.kind == kind) header.push_back(c.name);
        for (const InputColumn& c : columns)
            if (!c.Carried()) header.push_back(std::string(inputPrefix) + c.name);
    }
    header.push_back("error_code");
    header.push_back("error_message");
    for (std::string_view k : weatherKeys) header.emplace_back(k);
    for (int u = 0; u < state.design.unitCount; ++u)
        for (std::string_view k : unitKeys) header.push_back(SlotColumn('u', u, k));
    for (int t = 0; t < state.design.towerCount; ++t)
        for (std::string_view k : towerKeys) header.push_back(SlotColumn('t', t, k));
    if (HasTime(columns))
        for (int u = 0; u < state.design.unitCount; ++u)
            for (std::string_view k : timedUnitKeys) header.push_back(SlotColumn('u', u, k));
    return header;
}

CaseCells CsvCells(const Plant& state, const Outcome& out, bool caseList)
{
    CaseCells row;
    if (caseList) {
        row = {std::to_string(out.row), out.label};
        if (out.hasTime) row.push_back(out.time);
        if (out.hasHours) row.push_back(out.hoursText);
        for (const std::string& s : out.kept) row.push_back(s);
        for (const std::string& s : out.inputs) row.push_back(s);
    }
    row.push_back(std::to_string(out.errorCode));
    row.push_back(out.errorMessage);
    // every slot of the plant gets its cells, empty where the outcome has none
    const std::vector<Value> none;
    auto put = [&](const std::vector<Value>& values, size_t n) {
        for (size_t i = 0; i < n; ++i) row.push_back(i < values.size() ? values[i].text : std::string());
    };
    put(out.weather, weatherKeys.size());
    for (size_t u = 0; u < static_cast<size_t>(state.design.unitCount); ++u)
        put(u < out.units.size() ? out.units[u] : none, unitKeys.size());
    for (size_t t = 0; t < static_cast<size_t>(state.design.towerCount); ++t)
        put(t < out.towers.size() ? out.towers[t] : none, towerKeys.size());
    if (out.hasTime)
        for (size_t u = 0; u < static_cast<size_t>(state.design.unitCount); ++u)
            put(TimedUnitValues(out, u), timedUnitKeys.size());
    return row;
}

nlohmann::ordered_json JsonRecord(const Plant& state, const Outcome& out, const std::vector<InputColumn>& columns,
                                  bool caseList)
{
    json j;
    if (caseList) {
        j["row"] = out.row;
        j["case"] = JsonText(out.label);
        if (out.hasTime) j["time"] = JsonText(out.time);
        if (out.hasHours) j["hours"] = out.hoursTaken ? json(out.hours) : json(nullptr);
        json inputs = json::object(), kept = json::object();
        size_t k = 0, m = 0;
        for (const InputColumn& c : columns) {
            if (c.kind == InputColumn::kept) kept[c.name] = JsonText(out.kept[m++]);
            else if (!c.Carried()) inputs[c.name] = InputJson(out.inputs[k++]);
        }
        j["inputs"] = inputs;
        if (!out.kept.empty()) j["kept"] = kept;
    }
    j["error_code"] = out.errorCode;
    j["error_message"] = JsonText(out.errorMessage);
    for (size_t i = 0; i < weatherKeys.size(); ++i)
        j[weatherKeys[i]] = i < out.weather.size() ? JsonValue(out.weather[i]) : json(nullptr);
    j["units"] = json::array();
    for (size_t u = 0; u < static_cast<size_t>(state.design.unitCount); ++u) {
        json unit;
        unit["unit"] = u + 1;
        for (size_t i = 0; i < unitKeys.size(); ++i)
            unit[unitKeys[i]] = u < out.units.size() ? JsonValue(out.units[u][i]) : json(nullptr);
        if (out.hasTime) {
            const std::vector<Value> timed = TimedUnitValues(out, u);
            for (size_t i = 0; i < timedUnitKeys.size(); ++i) unit[timedUnitKeys[i]] = JsonValue(timed[i]);
        }
        j["units"].push_back(unit);
    }
    j["towers"] = json::array();
    for (size_t t = 0; t < static_cast<size_t>(state.design.towerCount); ++t) {
        json tower;
        tower["tower"] = t + 1;
        for (size_t i = 0; i < towerKeys.size(); ++i)
            tower[towerKeys[i]] = t < out.towers.size() ? JsonValue(out.towers[t][i]) : json(nullptr);
        j["towers"].push_back(tower);
    }
    return j;
}

