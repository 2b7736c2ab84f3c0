/*
 * Holds the tables that say how each output value is read from a plant, in what unit and with how
 * many decimals, and turns such values into text. ReadFields calls the columns' readers to collect
 * Fields in the program's units; FieldText then formats a Field with its own column, converting to
 * SI or writing full precision as the style asks. WrittenNumber goes through the same text and
 * parses it back, so it agrees with what is written. The order of a table's rows is the order of
 * its fields.
 */
#include "study/columns.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "model/operation_changes.h"
#include "properties/rounding.h"
#include "text/format.h"

namespace brona::detail {

namespace {

// 1 gal = 231 in3 exactly, 1 in = 0.0254 m exactly; 1 in.Hg as the model takes it (units.h) in
// psia, 1 psi in kPa; the international table Btu in kJ.
constexpr double cubicMetresPerGallon = 231.0 * 0.0254 * 0.0254 * 0.0254;
constexpr double secondsPerMinute = 60.0;
constexpr double kpaPerPsi = 6.894757293168361;
constexpr double psiaPerInHgModel = 0.49115;
constexpr double kjPerBtu = 1.05505585262;

// Indexed by the value of Quantity, so the rows must stay in the order of that enum. An offset of
// 0 with a factor of 1 marks a quantity that is the same in both systems.
constexpr QuantityUnits quantityUnits[] = {
    /* unitless     */ {"", "", "", "", 0.0, 1.0, 0},
    /* temperature  */ {"f", "c", "F", "C", -32.0, 5.0 / 9.0, 1},
    /* flow         */ {"gpm", "m3_per_s", "gpm", "m3/s", 0.0, cubicMetresPerGallon / secondsPerMinute, 4},
    /* power        */ {"mw", "mw", "MW", "MW", 0.0, 1.0, 0},
    /* backpressure */ {"inhg", "kpa", "in.Hg", "kPa", 0.0, psiaPerInHgModel * kpaPerPsi, 0},
    /* heatRate     */ {"btu_per_kwh", "kj_per_kwh", "Btu/kWh", "kJ/kWh", 0.0, kjPerBtu, 0},
};

Field Number(double value)
{
    Field f;
    f.kind = Field::number;
    f.value = value;
    return f;
}

Field Flag(bool b)
{
    Field f;
    f.kind = Field::flag;
    f.yes = b;
    return f;
}

Field Text(std::string text)
{
    Field f;
    f.kind = Field::text;
    f.words = std::move(text);
    return f;
}

// A result: there only when the plant was solved.
Field Solved(bool solved, double value)
{
    // An unsolved plant gives a Field of kind none, written as an empty text, so it can't be
    // mistaken for a result of 0.
    return solved ? Number(value) : Field();
}

const UnitResult& Result(const Plant& s, int u)
{
    return s.results.units[u];
}

const UnitOperation& Operation(const Plant& s, int u)
{
    return s.operation.units[u];
}

const TowerResult& TowerOut(const Plant& s, int t)
{
    return s.results.towers[t];
}

const TowerOperation& TowerSet(const Plant& s, int t)
{
    return s.operation.towers[t];
}

}  // namespace

int AskedMw(const Plant& state, int u)
{
    const UnitOperation& unit = state.operation.units[u];
    if (UnitIsDown(unit)) return 0;
    if (unit.load != 0) return unit.load;
    // Without a load of its own the unit is asked for a share of its design load: 600 MW at level
    // 0.75 gives 450.
    return SaturateInt16(RoundHalfAway(double(state.design.units[u].designLoad) * unit.level));
}

bool Curtailed(const Plant& state, int u, bool solved)
{
    const UnitOperation& unit = state.operation.units[u];
    const UnitResult& result = state.results.units[u];
    // A load is compared exactly, as whole MW. A level has a margin of half its third decimal, so
    // that float noise doesn't count: asked for 0.8, a unit reaching 0.7996 is not curtailed, one
    // reaching 0.799 is.
    return solved && !UnitIsDown(unit) &&
           (unit.load != 0 ? result.resultLoad < unit.load : result.resultLevel < unit.level - 0.0005f);
}

const QuantityUnits& UnitsOf(Quantity q)
{
    return quantityUnits[static_cast<int>(q)];
}

bool Converts(Quantity q)
{
    const QuantityUnits& u = UnitsOf(q);
    return u.ipOffset != 0.0 || u.siPerIp != 1.0;
}

double ToSi(Quantity q, double ip)
{
    const QuantityUnits& u = UnitsOf(q);
    // The offset is added before scaling: 212 F gives (212 - 32) * 5/9 = 100 C. FromSi undoes the
    // two steps in reverse order.
    return (ip + u.ipOffset) * u.siPerIp;
}

double FromSi(Quantity q, double si)
{
    const QuantityUnits& u = UnitsOf(q);
    return si / u.siPerIp - u.ipOffset;
}

namespace {

// clang-format off
constexpr RecordColumn weatherTable[] = {
    {"river", Quantity::temperature, Shown::decimals, 1,
     [](const Plant& s, int, bool) { return Number(s.operation.riverTemp); }},
    {"dry_bulb", Quantity::temperature, Shown::decimals, 1,
     [](const Plant& s, int, bool) { return Number(s.operation.dryBulb); }},
    {"wet_bulb", Quantity::temperature, Shown::decimals, 1,
     [](const Plant& s, int, bool) { return Number(s.operation.wetBulb); }},
};

// loadPlace, heatRatePlace and curtailedPlace in the header are positions in this table (1, 2 and
// 9), so a row inserted or moved before them must change them too. Results go through the solved
// flag; flows, cleanliness and down are inputs and are given even for an unsolved plant.
constexpr RecordColumn unitTable[] = {
    {"level", Quantity::unitless, Shown::decimals, 3,
     [](const Plant& s, int u, bool ok) { return Solved(ok, Result(s, u).resultLevel); }},
    {"load", Quantity::power, Shown::whole, 0,
     [](const Plant& s, int u, bool ok) { return Solved(ok, Result(s, u).resultLoad); }},
    {"heat_rate", Quantity::heatRate, Shown::roundUp, 0,
     [](const Plant& s, int u, bool ok) { return Solved(ok, Result(s, u).heatRate); }},
    {"backpressure", Quantity::backpressure, Shown::decimals, 2,
     [](const Plant& s, int u, bool ok) { return Solved(ok, Result(s, u).backpressure); }},
    {"inlet", Quantity::temperature, Shown::decimals, 1,
     [](const Plant& s, int u, bool ok) { return Solved(ok, Result(s, u).inletTemp); }},
    {"exit", Quantity::temperature, Shown::decimals, 1,
     [](const Plant& s, int u, bool ok) { return Solved(ok, Result(s, u).exitTemp); }},
    {"ccw_flow", Quantity::flow, Shown::roundUp, 0,
     [](const Plant& s, int u, bool) { return Number(Operation(s, u).ccwFlow); }},
    {"makeup_flow", Quantity::flow, Shown::roundUp, 0,
     [](const Plant& s, int u, bool) { return Number(Operation(s, u).makeupFlow); }},
    {"cleanliness", Quantity::unitless, Shown::decimals, 3,
     [](const Plant& s, int u, bool) { return Number(Operation(s, u).cleanliness); }},
    {"curtailed", Quantity::unitless, Shown::flag, 0,
     [](const Plant& s, int u, bool ok) { return ok ? Flag(Curtailed(s, u, ok)) : Field(); }},
    {"down", Quantity::unitless, Shown::flag, 0,
     [](const Plant& s, int u, bool) { return Flag(UnitIsDown(Operation(s, u))); }},
};

constexpr RecordColumn towerTable[] = {
    {"type", Quantity::unitless, Shown::text, 0,
     [](const Plant& s, int t, bool) { return Text(s.design.towers[t].draft == 'N' ? "natr" : "mech"); }},
    {"flow", Quantity::flow, Shown::roundUp, 0,
     [](const Plant& s, int t, bool ok) { return Solved(ok, TowerOut(s, t).flow); }},
    {"capability", Quantity::unitless, Shown::decimals, 3,
     [](const Plant& s, int t, bool) { return Number(TowerSet(s, t).capability); }},
    {"split", Quantity::unitless, Shown::decimals, 3,
     [](const Plant& s, int t, bool) { return Number(TowerSet(s, t).split); }},
    {"bypass", Quantity::unitless, Shown::decimals, 3,
     [](const Plant& s, int t, bool) { return Number(TowerSet(s, t).bypass); }},
    {"inlet", Quantity::temperature, Shown::decimals, 1,
     [](const Plant& s, int t, bool ok) { return Solved(ok, TowerOut(s, t).inletTemp); }},
    {"exit", Quantity::temperature, Shown::decimals, 1,
     [](const Plant& s, int t, bool ok) { return Solved(ok, TowerOut(s, t).exitTemp); }},
    {"basin", Quantity::temperature, Shown::decimals, 1,
     [](const Plant& s, int t, bool ok) { return Solved(ok, TowerOut(s, t).basinTemp); }},
};

// lost: asked less reached, of a unit curtailed
constexpr RecordColumn timedUnitTable[] = {
    {"asked", Quantity::power, Shown::whole, 0,
     [](const Plant& s, int u, bool ok) { return Solved(ok, AskedMw(s, u)); }},
    {"lost", Quantity::power, Shown::whole, 0,
     [](const Plant& s, int u, bool ok) {
         // Asked for 500 MW and reaching 460, a curtailed unit loses 40. The floor of 0 matters
         // for a unit set by level: it is judged curtailed on the level, while the loss is taken
         // from rounded MW.
         const int lost = Curtailed(s, u, ok) ? std::max(0, AskedMw(s, u) - Result(s, u).resultLoad) : 0;
         return Solved(ok, lost);
     }},
};

// Shown as a whole number in F but with a decimal in SI, by the extra decimal of temperatures: 72
// F is written as 22.2 C.
constexpr RecordColumn rangeRiverTable = {"river", Quantity::temperature, Shown::whole, 0,
                                       [](const Plant& s, int, bool) { return Number(s.operation.riverTemp); }};
// clang-format on

// a range case's record: the loads and heat rates of the table, and whether curtailed
constexpr RecordColumn rangeUnitTable[] = {unitTable[rangeUnitPlaces[0]], unitTable[rangeUnitPlaces[1]],
                                           unitTable[rangeUnitPlaces[2]]};

}  // namespace

// The tables are local to this file and reached from outside through these views, which stay valid
// because the tables have static storage.
const std::span<const RecordColumn> weatherColumns{weatherTable};
const std::span<const RecordColumn> unitColumns{unitTable};
const std::span<const RecordColumn> towerColumns{towerTable};
const std::span<const RecordColumn> timedUnitColumns{timedUnitTable};
const RecordColumn& rangeRiverColumn = rangeRiverTable;
const std::span<const RecordColumn> rangeUnitColumns{rangeUnitTable};

std::string ColumnName(const RecordColumn& column, UnitSystem units)
{
    const QuantityUnits& u = UnitsOf(column.quantity);
    const std::string_view tag = units == UnitSystem::si ? u.siTag : u.ipTag;
    std::string name(column.name);
    // A quantity without a tag gets no trailing underscore either.
    if (!tag.empty()) {
        name += '_';
        name += tag;
    }
    return name;
}

std::string SlotColumn(char letter, int slot, std::string_view key)
{
    std::string name(1, letter);
    // Slots count from 0, names from 1.
    name += std::to_string(slot + 1);
    name += '_';
    name += key;
    return name;
}

std::vector<Field> ReadFields(std::span<const RecordColumn> columns, const Plant& state, int slot, bool solved)
{
    std::vector<Field> fields;
    fields.reserve(columns.size());
    // Field i belongs to column i; the writers need that same column again to format it.
    for (const RecordColumn& c : columns) fields.push_back(c.read(state, slot, solved));
    return fields;
}

bool ShownDecimal(double value, int decimals, std::string& text)
{
    // A ten-column field has its digits written by hand, and holds the same text as a wider one
    // unless its value overflows it into asterisks (1e9 and more): only those take the wide field,
    // whose asterisks (an infinity, NaN, 1e18 and more) leave the value empty.
    constexpr int narrow = 10, wide = 40;
    char field[wide + 1];
    FormatReal(field, value, narrow, decimals);
    int width = narrow;
    if (field[0] == '*') {
        FormatReal(field, value, wide, decimals);
        width = wide;
        // On false the caller's text is left as it was.
        if (field[width - 1] == '*') return false;
    }
    int from = 0;
    while (from < width && field[from] == ' ') ++from;
    // The number stands at the right of the field, so its leading blanks are dropped.
    text.assign(field + from, static_cast<size_t>(width - from));
    return true;
}

namespace {

// The shortest decimal that reads back as the float, without an exponent (500000, not 5e+05).
std::string Shortest(double value)
{
    // Narrowed back to float first: 0.1f held in a double would otherwise be written with its
    // float error, as 0.10000000149011612 instead of 0.1.
    const auto f = static_cast<float>(value);
    if (!std::isfinite(f)) return std::string();
    char text[64];  // the largest float has 39 digits
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, f, std::chars_format::fixed);
    // to_chars writes no terminating zero, so the length comes from the pointer it returns.
    return std::string(text, static_cast<size_t>(written.ptr - text));
}

std::string NumberText(double value, const RecordColumn& column, RecordStyle style)
{
    Shown shown = column.shown;
    int decimals = column.decimals;
    if (style.units == UnitSystem::si && Converts(column.quantity)) {
        // a converted number is a real, to the decimals that keep its resolution
        value = ToSi(column.quantity, value);
        // Whole and rounded columns start from 0 decimals, then take the quantity's extra ones: a
        // flow of 1000 gpm becomes 0.0631 m3/s with four, while a heat rate has none and stays a
        // rounded whole number.
        if (shown != Shown::decimals) decimals = 0;
        decimals += UnitsOf(column.quantity).siExtraDecimals;
        shown = decimals > 0 ? Shown::decimals : Shown::roundUp;
    }
    // Tested before the precision, so a count is written as an integer even at full precision.
    // Flows and heat rates do lose their rounding there, because full precision is tested before
    // roundUp.
    if (shown == Shown::whole) return std::to_string(static_cast<int64_t>(value));
    if (style.precision == Digits::full) return Shortest(value);
    if (shown == Shown::roundUp) return std::to_string(RoundUp(value));
    std::string text;
    // The return value can be ignored: text starts empty and stays so when the number can't be
    // shown.
    ShownDecimal(value, decimals, text);
    return text;
}

}  // namespace

std::string FieldText(const Field& field, const RecordColumn& column, RecordStyle style)
{
    switch (field.kind) {
    case Field::none: return std::string();
    case Field::flag: return field.yes ? "true" : "false";
    case Field::text: return field.words;
    case Field::number: break;
    }
    return NumberText(field.value, column, style);
}

double WrittenNumber(const Field& field, const RecordColumn& column, RecordStyle style)
{
    if (field.kind != Field::number) return NAN;
    // Parsing the written text gives the rounded value, not the model's: 72.46 in a column of one
    // decimal comes back as 72.5.
    const std::string text = NumberText(field.value, column, style);
    // strtod gives 0 for an empty text, so a number that couldn't be written is turned into NaN
    // here.
    return text.empty() ? NAN : std::strtod(text.c_str(), nullptr);
}

}  // namespace brona::detail
