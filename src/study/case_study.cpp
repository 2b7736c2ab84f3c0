/*
 * Turns one record of a case list into an Outcome: header names become input columns, the cells
 * are applied to a copy of the design operation, the plant is solved and its figures are read
 * back. ParseHeader comes first; its columns then go with each record's cells to
 * CaseSolver::Solve, which pairs them by position. Refusals travel as Status values up to Solve,
 * which turns them into an outcome with error code -1, while a solution that fails keeps its own
 * nonzero code. Each solver works on its own plant, reset from the design before every case, so
 * the design must not change while a case is being solved.
 */
#include "study/case_study.h"

#include <algorithm>
#include <charconv>
#include <span>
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
#include "study/records.h"

namespace brona::detail {

namespace {

using json = nlohmann::ordered_json;

// The columns a case list may give; in SI a quantity's column carries its unit tag.
struct InputEntry {
    // The name without its slot prefix and without its unit tag: "ccw_flow" stands for
    // u1_ccw_flow, and in SI for u1_ccw_flow_m3_per_s.
    const char* suffix;
    InputColumn::Kind kind;
    // Left at unitless, the column has the same name in both unit systems and its cells are never
    // converted.
    Quantity quantity = Quantity::unitless;
};
// A kind stands in only one of the three tables. NameIn relies on that to find a column's entry,
// and its letter, from the kind alone.
const InputEntry unitInputs[] = {{"load", InputColumn::load},
                                 {"level", InputColumn::level},
                                 {"cleanliness", InputColumn::cleanliness},
                                 {"ccw_flow", InputColumn::ccwFlow, Quantity::flow},
                                 {"makeup_flow", InputColumn::makeupFlow, Quantity::flow}};
const InputEntry towerInputs[] = {{"capability", InputColumn::capability},
                                  {"split", InputColumn::split},
                                  {"bypass", InputColumn::bypass}};
const InputEntry plantInputs[] = {{"case", InputColumn::label},
                                  {"hours", InputColumn::hours},
                                  {"time", InputColumn::timestamp},
                                  {"river", InputColumn::river, Quantity::temperature},
                                  {"dry_bulb", InputColumn::dryBulb, Quantity::temperature},
                                  {"wet_bulb", InputColumn::wetBulb, Quantity::temperature}};

// The name of an input column in a unit system: "river", or in SI "river_c".
std::string InputName(const InputEntry& c, UnitSystem units)
{
    std::string name = c.suffix;
    // Both conditions are needed: a load in SI has nothing to convert and keeps its plain name.
    if (units == UnitSystem::si && Converts(c.quantity)) {
        name += '_';
        name += UnitsOf(c.quantity).siTag;
    }
    return name;
}

// The operating state and results in the record, and the figures of the summary.
void Collect(const Plant& state, Outcome& out, bool solved)
{
    // Also called after a failed solution, with solved false: the operating state is still
    // recorded, while reached MW and heat rate are set to 0 here rather than taken from what the
    // solver left.
    out.weather = ReadFields(weatherColumns, state, 0, solved);
    const auto units = static_cast<size_t>(state.design.unitCount);
    for (auto* v : {&out.units, &out.timed}) v->reserve(units);
    for (auto* v : {&out.askedMw, &out.reachedMw, &out.lostMw}) v->reserve(units);
    out.heatRate.reserve(units);
    out.curtailed.reserve(units);
    out.down.reserve(units);
    out.towers.reserve(static_cast<size_t>(state.design.towerCount));
    for (int u = 0; u < state.design.unitCount; ++u) {
        out.units.push_back(ReadFields(unitColumns, state, u, solved));
        out.timed.push_back(ReadFields(timedUnitColumns, state, u, solved));
        const bool curtailed = Curtailed(state, u, solved);
        const int asked = AskedMw(state, u), reached = solved ? state.results.units[u].resultLoad : 0;
        out.askedMw.push_back(asked);
        out.reachedMw.push_back(reached);
        // Only a curtailed unit loses MW: 600 asked and 570 reached is 30 lost when curtailed and
        // 0 when not. A unit that reached more than asked counts 0, not a negative loss.
        out.lostMw.push_back(curtailed ? std::max(0, asked - reached) : 0);
        out.heatRate.push_back(solved ? state.results.units[u].heatRate : 0.0);
        out.curtailed.push_back(curtailed);
        out.down.push_back(UnitIsDown(state.operation.units[u]));
    }
    for (int t = 0; t < state.design.towerCount; ++t) out.towers.push_back(ReadFields(towerColumns, state, t, solved));
}

// A rule's message on one line.
std::string Joined(const char* message)
{
    std::string text(message);
    // The loop ends because the replacement holds no line feed itself: "a\nb" becomes "a; b".
    for (size_t at; (at = text.find('\n')) != std::string::npos;) text.replace(at, 1, "; ");
    return text;
}

// The rule of the dialog that changes a unit's or tower's value, or the river's; nullptr when stored.
const char* ChangeValue(Plant& state, InputColumn::Kind kind, int index, float v)
{
    // The river and the air have index -1. Slot 0 stands in so that the references below can be
    // formed; the cases for those kinds do not use them.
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
    // The rule takes both bulbs at once, so the one not being changed is passed as it stands and
    // the new value is judged against it.
    case InputColumn::dryBulb: return ChangeAirTemps(operation, v, operation.wetBulb);
    case InputColumn::wetBulb: return ChangeAirTemps(operation, operation.dryBulb, v);
    // Carried columns have no dialog rule. They change nothing, and the nullptr reads as accepted
    // to the caller.
    case InputColumn::label:
    case InputColumn::hours:
    case InputColumn::timestamp:
    case InputColumn::kept: break;
    }
    return nullptr;
}

}  // namespace

std::string Trimmed(const std::string& s)
{
    size_t a = s.find_first_not_of(" \t");
    // A cell that is empty or all blanks has no first character to keep; without this return
    // substr would be given npos and throw.
    if (a == std::string::npos) return std::string();
    return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

// Scanned by hand: a regular expression recurses once a byte and overflows the stack on a cell of
// a few hundred thousand digits.
bool PlainNumber(const std::string& text)
{
    // Walks the text once with at as the cursor. For "-1.5e3" it passes the sign, the 1, the
    // point, the 5, the e and the 3, and ends at 6, the length of the text.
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
    // Digits on both sides of the point are counted together, so "3." and ".5" each have one and
    // pass, while "." and "+" have none and are refused.
    size_t mantissa = digits();
    if (at < text.size() && text[at] == '.') {
        ++at;
        mantissa += digits();
    }
    if (mantissa == 0) return false;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        sign();
        // An exponent letter must be followed by at least one digit: "1e" and "1e+" are refused.
        if (digits() == 0) return false;
    }
    // Anything left over refuses the text: "7x" stops at 1 of 2 characters, and "0x10" stops at
    // the x.
    return at == text.size();
}

namespace {

// The most hours one case weighs: any sum of such weights, times any MW or heat rate a float holds,
// stays a number (two weights of 1e308 made the summary's hours infinite).
constexpr double mostHours = 1e15;

// An hours cell: a plain decimal number of hours, 0 to mostHours. Refused: refusedValue with why.
brona::Status HoursOf(const std::string& text, double& hours)
{
    // The form is checked first because strtod would also take hex, inf and nan. NAN sends a badly
    // formed text into the same refusal as 1e999, which strtod turns into infinity.
    const double h = PlainNumber(text) ? std::strtod(text.c_str(), nullptr) : NAN;
    if (!std::isfinite(h) || h < 0) return StatusOf(brona::ErrorCode::refusedValue, "is not a number of hours");
    if (h > mostHours)
        return StatusOf(brona::ErrorCode::refusedValue, "is more hours than a summary adds (at most 1e15)");
    hours = h + 0.0;  // -0 is 0 hours
    return brona::Status{};
}

// The message of a solution's error code as the error line shows it, without the code and
// without the blanks that fill its field.
std::string SolutionMessage(int code)
{
    std::string message(ErrorMessageText(code));
    // For a message of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so the
    // whole text is erased.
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

bool InputNumber(const InputColumn& column, const std::string& cell, float& value)
{
    // In the program's units, or for a column without a unit, the cell is read as it stands.
    if (column.si == Quantity::unitless) return CellNumber(cell, value);
    float si = 0.0f;
    if (!CellNumber(cell, si)) return false;
    // the value in the program's unit, typed as the shortest text of its float
    const auto ip = static_cast<float>(FromSi(column.si, double(si)));
    char text[32];
    // The buffer has room for the shortest text of any float. to_chars writes no terminating zero,
    // so the length is taken from written.ptr.
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, ip);
    // The converted text goes through the same reader as a typed cell, so an SI value meets the
    // same checks and rounding as one given in the program's unit.
    return CellNumber(std::string(text, static_cast<size_t>(written.ptr - text)), value);
}

std::string SiCellNote(const InputColumn& column, const std::string& cell, float value)
{
    if (column.si == Quantity::unitless) return std::string();
    const QuantityUnits& u = UnitsOf(column.si);
    char ip[32];
    const std::to_chars_result written = std::to_chars(ip, ip + sizeof ip, value);
    // The cell is shown as it was given and the value as it was converted, so a rule that speaks
    // of bounds in the program's unit can be compared with what was typed.
    return Trimmed(cell) + " " + std::string(u.siShown) + " is " + std::string(ip, static_cast<size_t>(written.ptr - ip)) +
           " " + std::string(u.ipShown);
}

bool CellNumber(const std::string& cell, float& value)
{
    std::string text = Trimmed(cell);
    // The length check comes first, so that a huge cell is turned away before it is scanned.
    // PlainNumber then lets a single number through, so the reader never sees a list or other
    // syntax it might accept.
    if (text.size() > lineLength || !PlainNumber(text)) return false;
    int16_t position = 0, count = 1, error = 0;
    float values[valueSlots] = {};
    ParseNumbers(text.data(), static_cast<int>(text.size()), position, values, count, error);
    // value is written only on success; after a refusal the caller's float is as it was.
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
    // The composed text ends in a line feed, which is dropped here; Solve adds one back when the
    // line stands in for a report.
    composed.pop_back();  // the line feed
    return composed;
}

namespace {

// Edits (insert, delete, replace) from a to b, letter case aside.
size_t EditDistance(const std::string& a, const std::string& b)
{
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    // One row of the usual distance table is kept: after pass i, row[j] is the number of edits
    // from the first i letters of a to the first j of b. "rivr" to "river" comes out as 1, the
    // inserted e.
    std::vector<size_t> row(b.size() + 1);
    // From no letters at all, j inserts make the first j letters of b.
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            // The old row[j] is saved before it is overwritten, since the next column needs it as
            // its diagonal.
            const size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// The known column of this plant nearest to a name, when it is a slip of a few letters away.
std::string NearestColumn(const Plant& state, const std::string& name, UnitSystem units)
{
    if (name.size() > 64) return std::string();  // no column name is that long
    // Holds names in the asked unit system, and only for the units and towers this plant has, so a
    // suggestion is a name the list could really use.
    std::vector<std::string> known;
    for (const InputEntry& c : plantInputs) known.push_back(InputName(c, units));
    for (int u = 0; u < state.design.unitCount; ++u)
        for (const InputEntry& c : unitInputs) known.push_back(SlotColumn('u', u, InputName(c, units)));
    for (int t = 0; t < state.design.towerCount; ++t)
        for (const InputEntry& c : towerInputs) known.push_back(SlotColumn('t', t, InputName(c, units)));
    // Names of up to five letters may be one edit away, longer ones two; a wider limit would match
    // short names such as "case" to unrelated words.
    const size_t most = std::clamp<size_t>(name.size() / 3, 1, 2);
    std::string nearest;
    // Starts one past the limit, so the strict comparison below admits only names within it. Of
    // equally near names the first listed wins: plant columns, then units, then towers.
    size_t best = most + 1;
    for (const std::string& k : known) {
        const size_t d = EditDistance(name, k);
        if (d < best) best = d, nearest = k;
    }
    return nearest;
}

}  // namespace

brona::Status FindColumn(const Plant& state, std::string_view name, InputColumn& column, UnitSystem units)
{
    column.name = std::string(name);
    // Clears what an earlier use left in the column. The kind is set only when a table entry
    // matches, so it has no meaning after an unknown name.
    column.index = -1;
    column.si = Quantity::unitless;
    auto take = [&](const InputEntry& c) {
        column.kind = c.kind;
        // si is set only here, and it is what later makes InputNumber convert the cells.
        if (units == UnitSystem::si && Converts(c.quantity)) column.si = c.quantity;
    };
    for (const InputEntry& c : plantInputs)
        if (name == InputName(c, units)) {
            take(c);
            return brona::Status{};
        }
    // uN_... and tN_... with N = 1..6
    if (name.size() > 3 && (name[0] == 'u' || name[0] == 't') && name[1] >= '1' && name[1] <= '6' && name[2] == '_') {
        const bool isUnit = name[0] == 'u';
        const std::string_view suffix = name.substr(3);
        // Names count from 1 and slots from 0: u3_load has index 2.
        const int index = name[1] - '1';
        auto find = [&](const auto& table) {
            for (const InputEntry& c : table)
                if (suffix == InputName(c, units)) {
                    take(c);
                    column.index = index;
                    return true;
                }
            return false;
        };
        if (isUnit ? find(unitInputs) : find(towerInputs)) {
            const int have = isUnit ? state.design.unitCount : state.design.towerCount;
            // The column is already filled in when the slot turns out to be missing, which lets
            // UnknownNameHint name it. With two units, u3_load has index 2, fails 2 < 2 and is
            // refused with slot 3.
            if (index < have) return brona::Status{};
            const std::string what = std::string(isUnit ? " unit" : " tower") + (have == 1 ? "" : "s");
            brona::Status missing =
                StatusOf(brona::ErrorCode::unknownKey, "the plant has " + std::to_string(have) + what, column.name);
            // A slot above 0 is how callers tell a unit or tower the plant lacks from a name that
            // is no column at all.
            missing.slot = index + 1;
            return missing;
        }
    }
    // a name is echoed cut, so that a 10 MB header cell makes a line, not 20 MB
    return StatusOf(brona::ErrorCode::unknownKey, "unknown column \"" + EchoedText(column.name) + "\"", column.name);
}

namespace {

// The name of a column in a unit system: "u1_ccw_flow_m3_per_s" in SI.
std::string NameIn(const InputColumn& column, UnitSystem units)
{
    for (const auto& table : {std::span<const InputEntry>(plantInputs), std::span<const InputEntry>(unitInputs),
                              std::span<const InputEntry>(towerInputs)})
        for (const InputEntry& c : table)
            if (c.kind == column.kind) {
                const std::string name = InputName(c, units);
                if (column.index < 0) return name;
                // The letter comes from which table held the kind; comparing the data pointers is
                // enough because the spans view the tables themselves.
                return SlotColumn(table.data() == towerInputs ? 't' : 'u', column.index, name);
            }
    return column.name;
}

}  // namespace

std::string UnknownNameHint(const Plant& state, const std::string& name, UnitSystem units)
{
    if (name.empty()) return std::string();
    // The other unit system is tried before spelling: in SI, "river" is a correct name without its
    // tag and is answered with river_c.
    const UnitSystem other = units == UnitSystem::si ? UnitSystem::ip : UnitSystem::si;
    InputColumn column;
    const brona::Status there = FindColumn(state, name, column, other);
    // A slot above 0 counts as found too: the name has the right form there, even if the plant has
    // no such unit or tower.
    if (there.ok() || there.slot > 0)
        return std::string(units == UnitSystem::si ? " (in SI units: " : " (in the program's units: ") +
               NameIn(column, units) + ")";
    const std::string near = NearestColumn(state, name, units);
    return near.empty() ? std::string() : " (did you mean " + near + "?)";
}


brona::Status ParseColumn(const Plant& state, const std::string& name, InputColumn& column, UnitSystem units,
                          bool keepHint)
{
    brona::Status found = FindColumn(state, name, column, units);
    if (found.ok()) return found;
    // The name is known and only the unit or tower is missing, so neither a spelling hint nor the
    // --keep hint is added.
    if (found.slot > 0) {
        found.message = "column " + name + ": " + found.message;  // a unit or tower the plant lacks
        return found;
    }
    found.message += UnknownNameHint(state, name, units);
    if (keepHint && !name.empty()) found.message += "; to carry it through untouched: --keep " + EchoedText(name);
    return found;
}

brona::Status ChangeOperatingValue(Plant& state, const InputColumn& column, const std::string& text, bool& stored)
{
    // Set before any return, so a refusal or a value that is passed over never leaves a caller's
    // old true standing.
    stored = false;
    // the air and the makeup are asked only of a plant with towers
    const InputColumn::Kind kind = column.kind;
    // Returns before the text is read: the value counts as accepted, stored stays false and the
    // plant is unchanged.
    if (state.design.towerCount == 0 &&
        (kind == InputColumn::dryBulb || kind == InputColumn::wetBulb || kind == InputColumn::makeupFlow))
        return brona::Status{};
    float v = 0.0f;
    if (!InputNumber(column, text, v))
        return StatusOf(brona::ErrorCode::refusedValue, "\"" + text + "\" is not a number", column.name);
    // The rule stores the value itself when it accepts it; a message instead of nullptr means a
    // refusal.
    if (const char* rule = ChangeValue(state, kind, column.index, v)) {
        // a load's refusal names the unit's range, as the dialog's does
        std::string why = kind == InputColumn::load || kind == InputColumn::level
                              ? LoadRefusal(rule, state.design.units[column.index], kind == InputColumn::level)
                              : Joined(rule);
        // The rule's bounds are in the program's unit, so an SI cell is followed by what it was
        // converted to; the note is empty for other columns.
        const std::string note = SiCellNote(column, text, v);
        if (!note.empty()) why += " (" + note + ")";
        return StatusOf(brona::ErrorCode::refusedValue, why, column.name);
    }
    stored = true;
    return brona::Status{};
}

brona::Status ParseHeader(const Plant& state, const CaseCells& header, std::vector<InputColumn>& columns,
                          const std::vector<std::string>& keep, UnitSystem units, bool keepHint)
{
    auto refused = [](const std::string& message, const std::string& field = std::string()) {
        return StatusOf(brona::ErrorCode::unknownKey, message, field);
    };
    columns.clear();
    // Read with commas, a header such as "case;river;hours" arrives as one cell. Caught here, it
    // is refused for its separator and not as one strange column name.
    if (header.size() == 1 && header[0].find(';') != std::string::npos) {
        return refused("the header is separated by semicolons; case lists are comma-separated (CSV with commas)");
    }
    // the reader takes one byte order mark off the list; a second one would stand in the name unseen
    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    if (!header.empty() && header[0].compare(0, byteOrderMark.size(), byteOrderMark) == 0) {
        return refused("the header starts with two byte order marks (U+FEFF) before \"" +
                       EchoedText(header[0].substr(byteOrderMark.size())) + "\"; a case list has one or none");
    }
    for (const std::string& cell : header) {
        InputColumn column;
        const std::string name = Trimmed(cell);
        // keep is looked up before the known columns, so a name given there is carried through
        // untouched even if it is also an operating column.
        if (std::find(keep.begin(), keep.end(), name) != keep.end()) {
            column = {InputColumn::kept, -1, name};
        } else if (brona::Status s = ParseColumn(state, name, column, units, keepHint); !s.ok()) {
            return s;
        }
        for (const InputColumn& other : columns)
            if (other.name == column.name) {
                return refused("column " + EchoedText(column.name) + " given twice", column.name);
            }
        columns.push_back(column);
    }
    // A name in keep that matches no header cell is refused, so a slip in it does not silently
    // drop a column from the records.
    for (const std::string& name : keep)
        if (std::none_of(columns.begin(), columns.end(), [&](const InputColumn& c) { return c.name == name; })) {
            return refused("--keep " + EchoedText(name) + ": the case list has no such column", name);
        }
    // a kept column must not take the name of one the records have
    const CaseCells names = CsvHeader(state, columns, true, RecordStyle{units, Digits::shown});
    // Each name is looked for only among those after it, so a name does not match itself and a
    // pair is found once.
    for (size_t i = 0; i < names.size(); ++i)
        if (std::find(names.begin() + static_cast<std::ptrdiff_t>(i) + 1, names.end(), names[i]) != names.end()) {
            return refused("column " + EchoedText(names[i]) + ": the records have a column of that name", names[i]);
        }
    return brona::Status{};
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
    out.inputs.reserve(columns.size());
    for (size_t c = 0; c < columns.size(); ++c) {
        // A short row reads as empty cells for the columns it lacks, and cells past the last
        // column are dropped, so a row of the wrong length still fills each input column of its
        // record.
        const std::string& cell = c < cells.size() ? cells[c] : std::string();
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
    // -1 marks a case that was never solved. The result vectors stay empty and the hours stay 0,
    // since the hours cell is copied only as text.
    out.errorCode = -1;
    out.errorMessage = RowAt(row, line) + ": " + why;
    return out;
}

Outcome CaseSolver::Solve(const std::vector<InputColumn>& columns, const CaseCells& cells, int row, int line,
                          std::string* reportLines)
{
    Plant& state = plant_;
    // Every case starts again from the design, so nothing a previous case set or solved carries
    // over. design_ is a reference: the design must outlive the solver.
    state = design_;
    Outcome out = Echo(columns, cells, row);
    std::string message;
    // Cells are matched to columns by position, so a wrong count is refused before any cell is
    // read as a value.
    if (cells.size() != columns.size()) {
        message = CellCountAt(row, line, cells.size(), columns.size());
    } else {
        // Time and hours are checked in column order up to the first refusal. A bad time standing
        // before the hours column leaves the hours at 0 and not taken.
        for (size_t c = 0; c < columns.size() && message.empty(); ++c) {
            if (columns[c].kind == InputColumn::timestamp) {
                if (!IsoDateTime(out.time, out.month))
                    message = CellAt(row, line, columns[c].name) + ": \"" + cells[c] +
                              "\" is not an ISO 8601 date and time (2026-07-31T14:00, a zone may follow)";
                continue;
            }
            if (columns[c].kind != InputColumn::hours) continue;
            out.hoursText = Trimmed(cells[c]);
            const brona::Status taken = HoursOf(out.hoursText, out.hours);
            out.hoursTaken = taken.ok();
            if (!out.hoursTaken)
                message = CellAt(row, line, columns[c].name) + ": \"" + cells[c] + "\" " + taken.message;
        }
        // Operating values come after the hours, so a case refused by a dialog rule still holds
        // the hours it was given. An empty message means every cell was accepted.
        if (message.empty()) message = ApplyDialogChanges(state, columns, cells, row, line, &out.refusal).message;
    }
    // A refused case returns before the solver and Collect: its result vectors are empty and
    // reportLines is left as the caller passed it.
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
        // After a failed solution the error line takes the place of the report, so the caller
        // still has text to print for the case.
        if (reportLines != nullptr) *reportLines = ErrorLine(state.errorCode) + "\n";
    } else if (reportLines != nullptr) {
        TextLines report;
        ComposeResultsReport(state, report);
        *reportLines = WithoutPageBytes(report.Text());
    }
    // Runs for a failed solution as well, so its record shows the conditions that were asked for,
    // without results.
    Collect(state, out, state.errorCode == 0);
    return out;
}

brona::Status ChangeDesignOperation(Plant& design, const std::vector<InputColumn>& columns, const CaseCells& cells,
                                    CaseRefusal* refusal)
{
    // The cells are applied to a copy that replaces the design only when all were accepted, so a
    // refusal halfway leaves no partial change. Row and line are 0 because the values come from no
    // list.
    Plant changed = design;
    brona::Status status = ApplyDialogChanges(changed, columns, cells, 0, 0, refusal);
    if (status.ok()) design = changed;
    return status;
}

Outcome CaseSolver::SolveRange(int t, RangeCase& forTable)
{
    Plant& state = plant_;
    state = design_;
    forTable = SolveOneRangeCase(state, t);
    // The code is copied into the plant as well, so that plant() shows the same state after a
    // range case as after Solve.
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

}  // namespace brona::detail
