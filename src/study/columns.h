// The one table of output columns: each named once with its quantity (and so its unit tag in each
// unit system), its decimals as the program shows it and how it is read from a solved plant.
// Records hold the model's numbers; only the writers (CSV, JSON, the library's values) format them,
// in the program's units and decimals by default, in SI or at full precision when asked.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "record/plant.h"

namespace brona::detail {

enum class UnitSystem : char {
    ip,  // the program's: F, gpm, in.Hg, Btu/kWh, MW
    si,  // C, m3/s, kPa, kJ/kWh, MW
};

enum class Digits : char {
    shown,  // the program's decimals
    full,   // the shortest decimal that reads back to the model's float
};

struct RecordStyle {
    UnitSystem units = UnitSystem::ip;
    Digits precision = Digits::shown;
};

// What a number measures, and so its unit.
enum class Quantity : char { unitless, temperature, flow, power, backpressure, heatRate };

// A quantity's unit in each system: si = (ip + ipOffset) * siPerIp.
struct QuantityUnits {
    std::string_view ipTag, siTag;  // the unit tag of a column name: "f", "c"
    std::string_view ipShown, siShown;  // the unit as a label shows it: "F", "C"
    double ipOffset;
    double siPerIp;
    int siExtraDecimals;  // an SI value keeps about the resolution of the IP one shown
};
const QuantityUnits& UnitsOf(Quantity q);
// The quantity has another number in SI.
bool Converts(Quantity q);
double ToSi(Quantity q, double ip);
double FromSi(Quantity q, double si);

// One value of a record: none (not solved), a number, a flag or a text.
struct Field {
    enum Kind : char { none, number, flag, text };
    Kind kind = none;
    bool yes = false;   // a flag's value
    double value = 0;   // a number: the model's float, or a count
    std::string words;  // a text
};

// How the program shows a number.
enum class Shown : char {
    decimals,  // a real with the column's decimals
    roundUp,   // a whole number, the integer part of x + 0.5 (flows, heat rates)
    whole,     // a count held as an integer (MW, codes)
    flag,
    text,
};

struct RecordColumn {
    std::string_view name;  // without the unit tag: "heat_rate"
    Quantity quantity;
    Shown shown;
    int decimals;           // Shown::decimals
    // the value of a unit or tower slot (0 for the weather) of a plant solved or not
    Field (*read)(const Plant& state, int slot, bool solved);
};

// The weather, each unit's, each tower's values and, in the record of a case list with a time
// column, each unit's MW asked for and lost, in record order.
extern const std::span<const RecordColumn> weatherColumns;
extern const std::span<const RecordColumn> unitColumns;
extern const std::span<const RecordColumn> towerColumns;
extern const std::span<const RecordColumn> timedUnitColumns;
// A range case's own river (the whole degree of the case) and the unit values of its record.
extern const RecordColumn& rangeRiverColumn;
// Places in unitColumns.
inline constexpr size_t loadPlace = 1, heatRatePlace = 2, curtailedPlace = 9;
inline constexpr size_t rangeUnitPlaces[] = {loadPlace, heatRatePlace, curtailedPlace};
extern const std::span<const RecordColumn> rangeUnitColumns;

// The name with its unit tag: "heat_rate_btu_per_kwh", "river_c", "level".
std::string ColumnName(const RecordColumn& column, UnitSystem units);
// The column of a unit's or tower's value: SlotColumn('u', 0, "load_mw") is "u1_load_mw".
std::string SlotColumn(char letter, int slot, std::string_view key);

// The MW a unit is asked for: its load, or its level of the design load as the solver takes it;
// 0 for a unit down.
int AskedMw(const Plant& state, int u);
// A unit of a solved plant curtailed by its backpressure limit: it reaches less than it is asked.
bool Curtailed(const Plant& state, int u, bool solved);

// The values of a group of columns read from the plant.
std::vector<Field> ReadFields(std::span<const RecordColumn> columns, const Plant& state, int slot, bool solved);

// A value as the CSV writes it: "" for none, "true"/"false", the text, or the number in the units
// and precision of the style.
std::string FieldText(const Field& field, const RecordColumn& column, RecordStyle style);

// A number value as written in the style and read back (what a reader of the CSV gets); NaN for none.
double WrittenNumber(const Field& field, const RecordColumn& column, RecordStyle style);

// A number as the program shows it: decimals after the point; none where the field would be full
// of asterisks (an infinity, NaN, 1e18 and more).
bool ShownDecimal(double value, int decimals, std::string& text);

}  // namespace brona::detail
