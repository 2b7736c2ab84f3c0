#include "study/case_study.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include <nlohmann/json.hpp>

#include "model/error_codes.h"
#include "model/operation_changes.h"
#include "model/solver.h"
#include "operations/range_of_cases.h"
#include "operations/report.h"
#include "properties/rounding.h"
#include "record/plant.h"
#include "shell/format.h"
#include "shell/line_sink.h"
#include "shell/numbers.h"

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
    return json::parse(json(text).dump(-1, ' ', false, json::error_handler_t::replace));
}

std::string Joined(const char* message)
{
    std::string text(message);
    for (size_t at; (at = text.find('\n')) != std::string::npos;) text.replace(at, 1, "; ");
    return text;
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
                              Number(tower.split, 2),
                              Number(tower.bypass, 2),
                              solved ? Number(result.inletTemp, 1) : none,
                              solved ? Number(result.exitTemp, 1) : none,
                              solved ? Number(result.basinTemp, 1) : none});
    }
}

const std::string* Cell(const std::vector<InputColumn>& columns, const CaseCells& cells, InputColumn::Kind kind,
                        int index, size_t& at)
{
    for (size_t c = 0; c < columns.size(); ++c)
        if (columns[c].kind == kind && columns[c].index == index && c < cells.size() && !cells[c].empty()) {
            at = c;
            return &cells[c];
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

// Where a message points: "row 5", or "row 5 (line 7)" when the record starts on another line.
std::string RowAt(int row, int line)
{
    std::string where = "row " + std::to_string(row);
    if (line > 0 && line != row) where += " (line " + std::to_string(line) + ")";
    return where;
}

// "row 5 (line 7), column river", or "column river" for a case of no file (row 0).
std::string CellAt(int row, int line, const std::string& column)
{
    return (row > 0 ? RowAt(row, line) + ", " : std::string()) + "column " + column;
}

// An hours cell: a plain decimal number of hours, 0 or more and finite.
bool HoursOf(const std::string& text, double& hours)
{
    if (!PlainNumber(text)) return false;
    const double h = std::strtod(text.c_str(), nullptr);
    if (!std::isfinite(h) || h < 0) return false;
    hours = h + 0.0;  // -0 is 0 hours
    return true;
}

// Applies the non-empty cells in the order of the change dialogs; the first refusal ends it.
bool ApplyCells(Plant& state, const std::vector<InputColumn>& columns, const CaseCells& cells, int row, int line,
                std::string& message)
{
    auto refuse = [&](size_t at, const std::string& why) {
        message = CellAt(row, line, columns[at].name) + ": " + why;
        return false;
    };
    // each cell once through the number reader, then the rule of its dialog
    auto apply = [&](InputColumn::Kind kind, int index, auto change) {
        size_t at = 0;
        const std::string* cell = Cell(columns, cells, kind, index, at);
        if (cell == nullptr) return true;
        float v = 0.0f;
        if (!CellNumber(*cell, v)) return refuse(at, "\"" + *cell + "\" is not a number");
        if (const char* why = change(v)) return refuse(at, Joined(why));
        return true;
    };
    for (int u = 0; u < state.design.unitCount; ++u) {
        const UnitDesign& design = state.design.units[u];
        UnitOperation& unit = state.operation.units[u];
        size_t a = 0, b = 0;
        if (Cell(columns, cells, InputColumn::load, u, a) && Cell(columns, cells, InputColumn::level, u, b))
            return refuse(b, "a unit has a load or a level, not both");
        if (!apply(InputColumn::load, u, [&](float v) { return ChangeUnitLoad(design, unit, v); })) return false;
        if (!apply(InputColumn::level, u, [&](float v) { return ChangeUnitLevel(design, unit, v); })) return false;
    }
    for (int u = 0; u < state.design.unitCount; ++u) {
        const UnitDesign& design = state.design.units[u];
        UnitOperation& unit = state.operation.units[u];
        if (!apply(InputColumn::cleanliness, u, [&](float v) { return ChangeUnitCleanliness(design, unit, v); }))
            return false;
    }
    for (int u = 0; u < state.design.unitCount; ++u) {
        const UnitDesign& design = state.design.units[u];
        UnitOperation& unit = state.operation.units[u];
        if (!apply(InputColumn::ccwFlow, u, [&](float v) { return ChangeCondenserFlow(design, unit, v); }))
            return false;
    }
    // the makeup is asked only of a plant with towers, after all the condenser flows
    for (int u = 0; u < state.design.unitCount && state.design.towerCount != 0; ++u) {
        const UnitDesign& design = state.design.units[u];
        UnitOperation& unit = state.operation.units[u];
        if (!apply(InputColumn::makeupFlow, u, [&](float v) { return ChangeMakeupFlow(design, unit, v); }))
            return false;
    }
    using Change = const char* (*)(TowerOperation&, float);
    const std::pair<InputColumn::Kind, Change> towerChanges[] = {{InputColumn::capability, ChangeTowerCapability},
                                                                 {InputColumn::split, ChangeTowerSplit},
                                                                 {InputColumn::bypass, ChangeTowerBypass}};
    for (const auto& towerChange : towerChanges)
        for (int t = 0; t < state.design.towerCount; ++t) {
            TowerOperation& tower = state.operation.towers[t];
            Change change = towerChange.second;
            if (!apply(towerChange.first, t, [&](float v) { return change(tower, v); })) return false;
        }
    if (!apply(InputColumn::river, -1, [&](float v) { return ChangeRiverTemp(state.operation, v); })) return false;
    // the air is asked only of a plant with towers, both values together
    if (state.design.towerCount != 0) {
        size_t a = 0, b = 0;
        const std::string* dry = Cell(columns, cells, InputColumn::dryBulb, -1, a);
        const std::string* wet = Cell(columns, cells, InputColumn::wetBulb, -1, b);
        if (dry != nullptr || wet != nullptr) {
            float db = state.operation.dryBulb, wb = state.operation.wetBulb;
            if (dry != nullptr && !CellNumber(*dry, db)) return refuse(a, "\"" + *dry + "\" is not a number");
            if (wet != nullptr && !CellNumber(*wet, wb)) return refuse(b, "\"" + *wet + "\" is not a number");
            if (const char* why = ChangeAirTemps(state.operation, db, wb))
                return refuse(dry != nullptr ? a : b, Joined(why));
        }
    }
    return true;
}

// The message of a solution's error code as the error line shows it, without the code.
std::string SolutionMessage(int code)
{
    // "error code:", the code in 3 columns, two blanks, the message
    std::string line = ErrorLine(code);
    line.erase(line.find_last_not_of(' ') + 1);
    const size_t at = std::strlen("error code:") + 3 + 2;
    return line.size() > at ? line.substr(at) : line;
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

nlohmann::ordered_json JsonValue(const Value& v)
{
    switch (v.kind) {
    case Value::number: return json::parse(v.text);
    case Value::string: return v.text;
    case Value::boolean: return v.text == "true";
    default: return nullptr;
    }
}

Value Number(double value, int decimals)
{
    char text[64] = {};
    FormatReal(text, value, 40, decimals);
    std::string s = Trimmed(text);
    if (s.empty() || s.find('*') != std::string::npos) return Value();
    return {Value::number, s};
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
    char head[32];
    std::snprintf(head, sizeof head, "error code:%3d  ", code);
    // the message blank-filled to its field, as the spool file holds the line
    std::string message(ErrorMessageText(code));
    message.resize(errorMessageLength, ' ');
    return head + message;
}

bool ParseColumn(const Plant& state, const std::string& name, InputColumn& column, std::string& message)
{
    column.name = name;
    column.index = -1;
    for (const ColumnName& c : plantColumns)
        if (name == c.suffix) {
            column.kind = c.kind;
            return true;
        }
    // uN_... and tN_... with N = 1..6
    if (name.size() > 3 && (name[0] == 'u' || name[0] == 't') && name[1] >= '1' && name[1] <= '6' && name[2] == '_') {
        const bool isUnit = name[0] == 'u';
        const std::string suffix = name.substr(3);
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
            const int have = isUnit ? state.design.unitCount : state.design.towerCount;
            if (index < have) return true;
            message = "column " + name + ": the plant has " + std::to_string(have) + (isUnit ? " unit" : " tower") +
                      (have == 1 ? "" : "s");
            return false;
        }
    }
    message = "unknown column \"" + name + "\"";
    return false;
}

bool ParseHeader(const Plant& state, const CaseCells& header, std::vector<InputColumn>& columns,
                 std::string& message)
{
    columns.clear();
    for (const std::string& cell : header) {
        InputColumn column;
        if (!ParseColumn(state, Trimmed(cell), column, message)) return false;
        for (const InputColumn& other : columns)
            if (other.name == column.name) {
                message = "column " + column.name + " given twice";
                return false;
            }
        columns.push_back(column);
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
        if (columns[c].kind == InputColumn::label) out.label = cell;
        else if (columns[c].kind == InputColumn::hours) out.hasHours = true, out.hoursText = Trimmed(cell);
        else out.inputs.push_back(cell);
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
            if (columns[c].kind != InputColumn::hours) continue;
            out.hoursText = Trimmed(cells[c]);
            out.hoursTaken = HoursOf(out.hoursText, out.hours);
            if (!out.hoursTaken)
                message = CellAt(row, line, columns[c].name) + ": \"" + cells[c] + "\" is not a number of hours";
        }
        if (message.empty()) ApplyCells(state, columns, cells, row, line, message);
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
    if (!ApplyCells(changed, columns, cells, 0, 0, message)) return false;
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
    Collect(state, out, true);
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
        bool hours = false;
        for (const InputColumn& c : columns) hours = hours || c.kind == InputColumn::hours;
        if (hours) header.push_back("hours");
        for (const InputColumn& c : columns)
            if (c.kind != InputColumn::label && c.kind != InputColumn::hours) header.push_back(c.name);
    }
    header.push_back("error_code");
    header.push_back("error_message");
    for (std::string_view k : weatherKeys) header.emplace_back(k);
    for (int u = 0; u < state.design.unitCount; ++u)
        for (std::string_view k : unitKeys) header.push_back(SlotColumn('u', u, k));
    for (int t = 0; t < state.design.towerCount; ++t)
        for (std::string_view k : towerKeys) header.push_back(SlotColumn('t', t, k));
    return header;
}

CaseCells CsvCells(const Plant& state, const Outcome& out, bool caseList)
{
    CaseCells row;
    if (caseList) {
        row = {std::to_string(out.row), out.label};
        if (out.hasHours) row.push_back(out.hoursText);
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
    return row;
}

nlohmann::ordered_json JsonRecord(const Plant& state, const Outcome& out, const std::vector<InputColumn>& columns,
                                  bool caseList)
{
    json j;
    if (caseList) {
        j["row"] = out.row;
        j["case"] = JsonText(out.label);
        if (out.hasHours) j["hours"] = out.hoursTaken ? json(out.hours) : json(nullptr);
        json inputs = json::object();
        size_t k = 0;
        for (const InputColumn& c : columns)
            if (c.kind != InputColumn::label && c.kind != InputColumn::hours) inputs[c.name] = JsonText(out.inputs[k++]);
        j["inputs"] = inputs;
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

