/*
 * Turns an outcome into a row of CSV cells, a finished CSV line, typed cells or a JSON object, and
 * writes the matching headers. EachCell and EachRangeCell fix the order of the cells and hand them
 * to callbacks, so the CSV and typed forms of a record share one order. The headers and the JSON
 * builders walk the columns themselves, so a new group or a changed order has to be made there
 * too. Result numbers are formatted by FieldText first, and the JSON and typed values are read
 * back from that text, so they carry the digits the CSV shows.
 */
#include "study/records.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "study/csv.h"

namespace brona::detail {

namespace {

using json = nlohmann::ordered_json;

bool HasTime(const std::vector<InputColumn>& columns)
{
    // Decides from the columns whether the header gets the timed columns, while the rows decide by
    // out.hasTime. The two must agree, or the cells no longer stand under their names.
    return std::any_of(columns.begin(), columns.end(),
                       [](const InputColumn& c) { return c.kind == InputColumn::timestamp; });
}

// An input cell in JSON: its number (an integer when written as one), null when empty, the text
// of a cell that is no number.
json InputJson(const std::string& cell)
{
    const std::string text = Trimmed(cell);
    if (text.empty()) return nullptr;
    // Text goes back as the untrimmed cell, so its blanks survive; the trimmed copy serves only to
    // test and read numbers.
    if (!PlainNumber(text)) return JsonText(cell);
    // At most 18 characters always fit an int64_t, whose largest value has 19 digits, so strtoll
    // cannot overflow. "1200" becomes the integer 1200, while "1200.0", "1e3" and a 20-digit
    // number go on to strtod.
    const bool whole = text.find_first_of(".eE") == std::string::npos && text.size() < 19;
    if (whole) return static_cast<int64_t>(std::strtoll(text.c_str(), nullptr, 10));
    const double x = std::strtod(text.c_str(), nullptr);
    // JSON has no infinity: a cell like "1e999" overflows in strtod and is kept as its text
    // instead.
    return std::isfinite(x) ? json(x) : JsonText(cell);
}

json JsonField(const Field& field, const RecordColumn& column, RecordStyle style)
{
    // Only a number goes on past the switch; the other kinds map straight to null, a boolean or a
    // string.
    switch (field.kind) {
    case Field::none: return nullptr;
    case Field::flag: return field.yes;
    case Field::text: return field.words;
    case Field::number: break;
    }
    const std::string text = FieldText(field, column, style);
    // FieldText gives an empty text for a number it cannot show, which becomes null here. This
    // test also keeps an empty text away from JsonNumber, which would read it as 0.
    return text.empty() ? json(nullptr) : JsonNumber(text);
}

// The fields of a group, or none for each of its columns where the outcome has none.
const Field* FieldsOf(const std::vector<std::vector<Field>>& groups, size_t slot)
{
    // A null pointer tells the caller that the outcome has no such slot. Where the slot exists,
    // its vector must hold a field for every column of the group, since callers index it by column
    // without a check.
    return slot < groups.size() ? groups[slot].data() : nullptr;
}

// Calls put(text) for a cell of the case list's own or the error, put(field, column) for a value:
// the one order of a record's cells.
template <typename PutText, typename PutField>
void EachCell(const Plant& state, const Outcome& out, bool caseList, PutText putText, PutField putField)
{
    // The order here is the one CsvHeader writes: row, case, time, hours, kept columns, then
    // inputs. The bool passed with a text says whether it is to be typed as a number.
    if (caseList) {
        putText(std::to_string(out.row), true);
        putText(out.label, false);
        if (out.hasTime) putText(out.time, false);
        if (out.hasHours) putText(out.hoursText, false);
        for (const std::string& s : out.kept) putText(s, false);
        for (const std::string& s : out.inputs) putText(s, false);
    }
    putText(std::to_string(out.errorCode), true);
    putText(out.errorMessage, false);
    const Field none;
    auto group = [&](std::span<const RecordColumn> columns, const Field* fields) {
        // A missing group still puts one cell per column, so a refused case's row is as wide as a
        // solved one's. On a plant of two units an outcome without units yields two full sets of
        // unit cells from none.
        for (size_t i = 0; i < columns.size(); ++i) putField(fields != nullptr ? fields[i] : none, columns[i]);
    };
    group(weatherColumns, out.weather.empty() ? nullptr : out.weather.data());
    const auto units = static_cast<size_t>(state.design.unitCount), towers = static_cast<size_t>(state.design.towerCount);
    for (size_t u = 0; u < units; ++u) group(unitColumns, FieldsOf(out.units, u));
    for (size_t t = 0; t < towers; ++t) group(towerColumns, FieldsOf(out.towers, t));
    // The timed values come after the towers rather than beside their units' other values, as in
    // CsvHeader.
    if (out.hasTime)
        for (size_t u = 0; u < units; ++u) group(timedUnitColumns, FieldsOf(out.timed, u));
}

template <typename PutText, typename PutField>
void EachRangeCell(const Outcome& out, PutText putText, PutField putField)
{
    // Reads the first three weather fields unchecked, so a range outcome must carry them even when
    // the case failed. The first is shown under the range's own river column, not
    // weatherColumns[0].
    putField(out.weather[0], rangeRiverColumn);
    putField(out.weather[1], weatherColumns[1]);
    putField(out.weather[2], weatherColumns[2]);
    for (const std::vector<Field>& unit : out.units)
        for (size_t i = 0; i < rangeUnitColumns.size(); ++i) putField(unit[rangeUnitPlaces[i]], rangeUnitColumns[i]);
    // The error cells close a range record, whereas in EachCell they stand before the results.
    putText(std::to_string(out.errorCode), true);
    putText(out.errorMessage, false);
}

TypedCell Typed(const Field& field, const RecordColumn& column, RecordStyle style)
{
    // The number is parsed from the formatted text, not taken from the field, so it equals what
    // the CSV shows: a text of "87.5" gives 87.5 with whole false, and "88" gives 88 with whole
    // true.
    TypedCell cell;
    cell.kind = field.kind;
    cell.flag = field.yes;
    cell.text = FieldText(field, column, style);
    if (field.kind == Field::number) {
        if (cell.text.empty()) {
            cell.kind = Field::none;  // a number too wide to show
        } else {
            cell.number = std::strtod(cell.text.c_str(), nullptr);
            cell.whole = cell.text.find_first_of(".eE") == std::string::npos;
        }
    }
    return cell;
}

TypedCell TypedText(std::string text, bool number)
{
    TypedCell cell;
    cell.kind = number ? Field::number : Field::text;
    cell.whole = number;
    // The number has to be read before the next line moves the text away.
    if (number) cell.number = std::strtod(text.c_str(), nullptr);
    cell.text = std::move(text);
    return cell;
}

// The name of a unit's or tower's value in the header.
void PutNames(CaseCells& header, char letter, int count, std::span<const RecordColumn> columns, UnitSystem units)
{
    // The slot is the outer loop, so all columns of one unit or tower come before the next one's,
    // the order in which EachCell puts the values.
    for (int slot = 0; slot < count; ++slot)
        for (const RecordColumn& c : columns) header.push_back(SlotColumn(letter, slot, ColumnName(c, units)));
}

}  // namespace

json JsonText(const std::string& text)
{
    // ASCII text is UTF-8 as it stands, and goes through the dump and back unchanged
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return json(text);
    // The dump replaces each invalid byte sequence by U+FFFD and the parse brings the string back,
    // so what is stored is valid UTF-8. Left as it was, such a string would make a later dump with
    // the default strict handler throw.
    return json::parse(json(text).dump(-1, ' ', false, json::error_handler_t::replace));
}

// Read as the JSON parser reads it, without the parser: a whole number by strtoull or strtoll, a
// decimal or a whole number out of their range by strtod.
json JsonNumber(const std::string& text)
{
    const char* digits = text.c_str();
    if (text.find_first_of(".eE") == std::string::npos) {
        // strtoull and strtoll set errno on overflow but do not clear it on success, so an older
        // error would otherwise be taken for this one.
        errno = 0;
        // The sign is tested first because strtoull accepts a minus and wraps: "-5" would come out
        // as 18446744073709551611.
        if (text[0] != '-') {
            const unsigned long long n = std::strtoull(digits, nullptr, 10);
            if (errno == 0 && static_cast<uint64_t>(n) == n) return json(static_cast<uint64_t>(n));
        } else {
            const long long n = std::strtoll(digits, nullptr, 10);
            if (errno == 0 && static_cast<int64_t>(n) == n) return json(static_cast<int64_t>(n));
        }
    }
    // Reached by decimals and by whole numbers beyond 64 bits: 18446744073709551616, one more than
    // uint64_t holds, becomes a double.
    return json(std::strtod(digits, nullptr));
}

CaseCells CsvHeader(const Plant& state, const std::vector<InputColumn>& columns, bool caseList, RecordStyle style)
{
    CaseCells header;
    if (caseList) {
        header = {"row", "case"};
        // the time and the hours, the kept columns as named, then the inputs echoed as in_ columns,
        // apart from the results' names
        for (InputColumn::Kind kind : {InputColumn::timestamp, InputColumn::hours, InputColumn::kept})
            for (const InputColumn& c : columns)
                if (c.kind == kind) header.push_back(c.name);
        // Inputs get the prefix because an input and a result may bear the same name, and a CSV
        // header needs them apart.
        for (const InputColumn& c : columns)
            if (!c.Carried()) header.push_back(std::string(inputPrefix) + c.name);
    }
    // From here on the names follow EachCell: error, weather, units, towers, then the timed values
    // of the units.
    header.push_back("error_code");
    header.push_back("error_message");
    for (const RecordColumn& c : weatherColumns) header.push_back(ColumnName(c, style.units));
    PutNames(header, 'u', state.design.unitCount, unitColumns, style.units);
    PutNames(header, 't', state.design.towerCount, towerColumns, style.units);
    if (HasTime(columns)) PutNames(header, 'u', state.design.unitCount, timedUnitColumns, style.units);
    return header;
}

CaseCells CsvCells(const Plant& state, const Outcome& out, bool caseList, RecordStyle style)
{
    // The cells are plain text without quotes; quoting is left to whoever joins them into a line,
    // as CsvLine does.
    CaseCells row;
    EachCell(
        state, out, caseList, [&](std::string text, bool) { row.push_back(std::move(text)); },
        [&](const Field& f, const RecordColumn& c) { row.push_back(FieldText(f, c, style)); });
    return row;
}

std::string CsvRecord(const Plant& state, const Outcome& out, bool caseList, RecordStyle style)
{
    std::string line;
    line.reserve(1024);  // a six-unit, six-tower record is about 800 bytes
    bool first = true;
    auto put = [&](const std::string& text) {
        // The comma goes before each cell but the first, whether or not the cell has text, so
        // empty cells keep their place in the row.
        if (!first) line += ',';
        first = false;
        AppendCsvField(line, text);
    };
    EachCell(
        state, out, caseList, [&](const std::string& text, bool) { put(text); },
        [&](const Field& f, const RecordColumn& c) { put(FieldText(f, c, style)); });
    line += '\n';
    return line;
}

std::vector<TypedCell> TypedCells(const Plant& state, const Outcome& out, bool caseList, RecordStyle style)
{
    // Only the row number and the error code are passed as numbers among the texts. The label, the
    // time, the hours and the echoed inputs stay text even when they read as numbers, such as
    // hours of "0.5".
    std::vector<TypedCell> row;
    EachCell(
        state, out, caseList, [&](std::string text, bool number) { row.push_back(TypedText(std::move(text), number)); },
        [&](const Field& f, const RecordColumn& c) { row.push_back(Typed(f, c, style)); });
    return row;
}

nlohmann::ordered_json JsonRecord(const Plant& state, const Outcome& out, const std::vector<InputColumn>& columns,
                                  bool caseList, RecordStyle style)
{
    json j;
    if (caseList) {
        j["row"] = out.row;
        j["case"] = JsonText(out.label);
        if (out.hasTime) j["time"] = JsonText(out.time);
        // Hours that were not taken are null here, while the CSV and typed forms show the cell's
        // text.
        if (out.hasHours) j["hours"] = out.hoursTaken ? json(out.hours) : json(nullptr);
        // Both start as empty objects because a default json is null: a case list without inputs
        // then shows {} rather than null.
        json inputs = json::object(), kept = json::object();
        // k and m step through out.inputs and out.kept separately as the columns go by, so both
        // must be in column order. For columns kept, input, kept the loop reads kept[0], inputs[0]
        // and kept[1].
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
    const Field none;
    auto members = [&](json& to, std::span<const RecordColumn> group, const Field* fields) {
        for (size_t i = 0; i < group.size(); ++i)
            to[ColumnName(group[i], style.units)] = JsonField(fields != nullptr ? fields[i] : none, group[i], style);
    };
    members(j, weatherColumns, out.weather.empty() ? nullptr : out.weather.data());
    // An explicit array makes a plant without units show [] instead of null; the towers below are
    // done the same way.
    j["units"] = json::array();
    for (size_t u = 0; u < static_cast<size_t>(state.design.unitCount); ++u) {
        json unit;
        unit["unit"] = u + 1;
        members(unit, unitColumns, FieldsOf(out.units, u));
        // Unlike the CSV, the timed values join the unit's own object, after its other members,
        // since ordered_json keeps the order of insertion.
        if (out.hasTime) members(unit, timedUnitColumns, FieldsOf(out.timed, u));
        j["units"].push_back(unit);
    }
    j["towers"] = json::array();
    for (size_t t = 0; t < static_cast<size_t>(state.design.towerCount); ++t) {
        json tower;
        tower["tower"] = t + 1;
        members(tower, towerColumns, FieldsOf(out.towers, t));
        j["towers"].push_back(tower);
    }
    return j;
}

CaseCells RangeHeader(const Plant& state, RecordStyle style)
{
    // Must name the columns in the order EachRangeCell puts them. The header counts units from the
    // plant and the cells from the outcome, so a range outcome needs an entry for each unit of the
    // plant.
    CaseCells header = {ColumnName(rangeRiverColumn, style.units), ColumnName(weatherColumns[1], style.units),
                        ColumnName(weatherColumns[2], style.units)};
    for (int u = 0; u < state.design.unitCount; ++u)
        for (const RecordColumn& c : rangeUnitColumns) header.push_back(SlotColumn('u', u, ColumnName(c, style.units)));
    header.push_back("error_code");
    header.push_back("error_message");
    return header;
}

CaseCells RangeCells(const Outcome& out, RecordStyle style)
{
    CaseCells row;
    EachRangeCell(
        out, [&](std::string text, bool) { row.push_back(std::move(text)); },
        [&](const Field& f, const RecordColumn& c) { row.push_back(FieldText(f, c, style)); });
    return row;
}

std::vector<TypedCell> TypedRangeCells(const Outcome& out, RecordStyle style)
{
    std::vector<TypedCell> row;
    EachRangeCell(
        out, [&](std::string text, bool number) { row.push_back(TypedText(std::move(text), number)); },
        [&](const Field& f, const RecordColumn& c) { row.push_back(Typed(f, c, style)); });
    return row;
}

json RangeJson(const Outcome& out, RecordStyle style)
{
    json c;
    c[ColumnName(rangeRiverColumn, style.units)] = JsonField(out.weather[0], rangeRiverColumn, style);
    c[ColumnName(weatherColumns[1], style.units)] = JsonField(out.weather[1], weatherColumns[1], style);
    c[ColumnName(weatherColumns[2], style.units)] = JsonField(out.weather[2], weatherColumns[2], style);
    c["units"] = json::array();
    // a failed case's results are null
    for (size_t u = 0; u < out.units.size(); ++u) {
        // The inner pair with a string first makes this an object with one member, not an array.
        json unit = {{"unit", u + 1}};
        for (size_t i = 0; i < rangeUnitColumns.size(); ++i) {
            const RecordColumn& column = rangeUnitColumns[i];
            // rangeUnitPlaces[i] is where the value of rangeUnitColumns[i] sits in the unit's full
            // record, so the two tables must stay in step.
            unit[ColumnName(column, style.units)] = JsonField(out.units[u][rangeUnitPlaces[i]], column, style);
        }
        c["units"].push_back(unit);
    }
    c["error_code"] = out.errorCode;
    c["error_message"] = out.errorMessage;
    return c;
}

}  // namespace brona::detail
