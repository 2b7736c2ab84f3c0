// BRONA as a library: the cooling system of a steam power plant (up to six generating units with
// their condensers, up to six cooling towers) read from its plant file or its JSON description, its
// operating state changed by the rules of the program's change dialogs, solved, its results as
// typed records, and its results report and range-of-cases table composed as the program prints
// them. The numbers are the interactive program's, digit for digit.
//
// Everything works on values: no console, no printer, no file but the one a path names, no global.
// A brona::Plant is copied like any value; any number may be alive at once, and plants held apart
// may be used on as many threads at once. No call throws: every failure comes back as a
// brona::Status, alone or in a brona::Result.
//
// Units: temperatures in F, flows in gpm, loads in MW, backpressures in in.Hg, heat rates in
// Btu/kWh; levels, cleanliness, capability, split and bypass are fractions. Records can be had in SI
// (RecordOptions).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "brona/status.h"

namespace brona {

// Where composed text goes: one line at a time, the program's bytes (code page 437, as its screen
// shows them) without a line end.
using LineSink = std::function<void(std::string_view line)>;

// A sink that appends each line and a line feed to text, which must outlive it.
LineSink AppendLines(std::string& text);

// The weather of the operating state.
struct Weather {
    float riverTemp = 0;  // F, river (once-through and makeup) water
    float dryBulb = 0;    // F, ambient air
    float wetBulb = 0;    // F
};

// One unit: its operating state, and the results of the last solution (when solved).
struct UnitState {
    int number = 0;             // 1..6; 0 for a unit the plant does not have
    int load = 0;               // MW asked for; 0 when the level governs or the unit is down
    float level = 0;            // fraction of the design load asked for; 0 when the load governs
    bool down = false;          // neither load nor level: the unit is off
    float cleanliness = 0;      // fraction, condenser
    float ccwFlow = 0;          // gpm, condenser cooling water
    float makeupFlow = 0;       // gpm, drawn from the river
    int resultLoad = 0;         // MW reached; below the load asked when curtailed by backpressure
    float resultLevel = 0;      // fraction of the design load reached
    float backpressure = 0;     // in.Hg
    float heatRate = 0;         // Btu/kWh
    float inletTemp = 0;        // F, condenser inlet water
    float exitTemp = 0;         // F, condenser exit water
};

// One tower: its operating state, and the results of the last solution (when solved).
struct TowerState {
    int number = 0;             // 1..6; 0 for a tower the plant does not have
    bool naturalDraft = false;  // otherwise mechanical
    float capability = 0;       // fraction, 1 = as designed
    float split = 0;            // split valve setting, 0.1..1
    float bypass = 0;           // fraction of the tower flow passed around the fill
    float flow = 0;             // gpm through the tower
    float inletTemp = 0;        // F, hot water
    float exitTemp = 0;         // F, cold water
    float basinTemp = 0;        // F, mixed basin water
};

// The keys of the operating values, each the name of a case-list column: the plant's, and those of
// unit N and tower N (1..6) as UnitKey(1, keys::load) ("u1_load") and TowerKey(2, keys::split)
// ("t2_split") name them. A load of 0.1 to 1.2 is a level, 0 takes the unit down.
namespace keys {
inline constexpr std::string_view river = "river";        // F, 32 to 120
inline constexpr std::string_view dryBulb = "dry_bulb";   // F, 5 to 140
inline constexpr std::string_view wetBulb = "wet_bulb";   // F, 5 to the dry bulb
inline constexpr std::string_view load = "load";          // MW, or a level
inline constexpr std::string_view level = "level";        // fraction of the design load, 0.1 to 1.2
inline constexpr std::string_view cleanliness = "cleanliness";  // 0.50 to 0.99
inline constexpr std::string_view ccwFlow = "ccw_flow";   // gpm, 1000 to 1000000
inline constexpr std::string_view makeupFlow = "makeup_flow";   // gpm, 0 to the CCW flow
inline constexpr std::string_view capability = "capability";    // 0.5 to 1.5
inline constexpr std::string_view split = "split";        // 0.1 to 1.0
inline constexpr std::string_view bypass = "bypass";      // fraction, 0 to 1
}  // namespace keys
std::string UnitKey(int number, std::string_view key);
std::string TowerKey(int number, std::string_view key);

namespace detail {
struct PlantAccess;
}

// A plant: its design description, operating state and the results of its last solution.
class Plant {
public:
    Plant();  // no plant: 0 units, nothing to solve
    Plant(const Plant& other);
    Plant& operator=(const Plant& other);
    Plant(Plant&& other) noexcept;
    Plant& operator=(Plant&& other) noexcept;
    ~Plant();

    // The title's bytes (code page 437) without its trailing blanks.
    std::string Title() const;
    // The plant file name the results report shows ("EXAMPLE.PCS"): the name of the file read,
    // upper case, with the extension .PCS; "" for a plant parsed from bytes or JSON text.
    std::string FileName() const;
    int UnitCount() const;   // 0..6
    int TowerCount() const;  // 0..6; 0 = every unit once-through

    Weather CurrentWeather() const;
    UnitState Unit(int number) const;    // number 1..UnitCount(), otherwise a state of zeros
    TowerState Tower(int number) const;  // number 1..TowerCount(), otherwise a state of zeros

    // Sets one operating value, named by its key (brona::keys), by the rule of the dialog that
    // changes it. The text is read as a typed answer is: one number, blanks around it
    // allowed ("75", ".85", "1e3"); a number is taken as the shortest text that gives it back (0.9
    // as "0.9"), so both give what the dialog gives. A load of 0.1 to 1.2 is a level, 0 takes the
    // unit down. A dry or a wet bulb is checked with the other as it stands (5 <= wet <= dry <=
    // 140 F): to move both past the other, set them in the order that keeps it so. A plant
    // without towers is asked neither its air nor a makeup flow: such a value is ignored.
    // Errors: unknownKey (no operating value "rivers" (did you mean river?), or the plant has 2
    // units), refusedValue (the dialog's message, its two lines joined by "; "), noPlant; the plant
    // is then as it was.
    Status Set(std::string_view key, std::string_view value);
    Status Set(std::string_view key, double value);

    // The operating state as a plant newly read has it: design loads and flows, the river at the
    // first unit's design inlet temperature, the air of the first tower's design.
    void ResetToDesign();

    // Solves the plant for its operating state; the results go into the units and towers.
    // Returns the solution's error (code 2, 5, 9 to 13 with the program's message), or noPlant.
    Status Solve();

    // The results report of the last solution, line by line as the program shows and prints it
    // (the title lines, the weather, a line a unit and a line a tower); after a failed solution,
    // the program's error line as it prints it ("error code:  2  condenser rise ...", the message
    // blank-filled to its 60 columns). notSolved before a solution.
    Status Report(const LineSink& sink) const;

    // The range of cases from the operating state: the river at each whole degree from 32 to
    // 99 F, the air derived from it, each case solved from the operating state (this plant is
    // not changed), and the table of the loads and heat rates the program prints for them.
    Status RangeTable(const LineSink& sink) const;

    // The bytes of the plant file, as the program saves it (CR LF line ends, byte 26 at the end).
    Result<std::string> FileBytes() const;

    // The JSON description (an indent of 2, a line feed at the end): every design value named with
    // its unit, as PlantFromJson reads it.
    Result<std::string> Json() const;

private:
    struct Record;
    std::unique_ptr<Record> record_;
    friend struct detail::PlantAccess;
};

// Reads a plant from a file: a .json description, or a plant file (.PCS in any letter case, line
// ends CR LF or LF alone). A name that is not there as given is looked for in its folder in any
// letter case (example.pcs finds EXAMPLE.PCS; where two files there differ only in letter case,
// neither is read). Errors: fileError, jsonError, and the program's codes for a plant file it
// refuses (readError, nullSpecification, specificationError with the refusal, noPlant), with the
// line and field at fault. The plant read is set to its design operation.
Result<Plant> PlantFromFile(const std::string& path);

// Reads a plant from the bytes of a plant file, as PlantFromFile does; path, which is not opened,
// names it as PlantFromFile names the plant of the file there ("EXAMPLE.PCS" for
// "examples/example.pcs"); none, the plant has no file name.
Result<Plant> PlantFromBytes(std::string_view bytes, const std::string& path = std::string());

// Reads a plant from its JSON description, as PlantFromFile does.
Result<Plant> PlantFromJson(std::string_view text);

// --- Records: the results of a solution, of each case of a case list and of each case of the range
// of cases, a value under each named column.
//
// The columns: a case list's own (row, case, time, hours, its columns as in_NAME), error_code,
// error_message, the weather (river_f, dry_bulb_f, wet_bulb_f), then of each unit N uN_level,
// uN_load_mw, uN_heat_rate_btu_per_kwh, uN_backpressure_inhg, uN_inlet_f, uN_exit_f,
// uN_ccw_flow_gpm, uN_makeup_flow_gpm, uN_cleanliness, uN_curtailed, uN_down, of each tower N
// tN_type, tN_flow_gpm, tN_capability, tN_split, tN_bypass, tN_inlet_f, tN_exit_f, tN_basin_f, and
// with a time column each unit's uN_asked_mw and uN_lost_mw. In SI the unit tag of each name is
// the SI unit's (river_c, uN_backpressure_kpa, uN_heat_rate_kj_per_kwh, uN_ccw_flow_m3_per_s), and
// so are the keys of the temperatures and flows set (river_c, dry_bulb_c, wet_bulb_c,
// uN_ccw_flow_m3_per_s, uN_makeup_flow_m3_per_s): an SI value is converted to the program's unit
// and then read as a typed value is. A refusal names the rule's bounds in the program's unit and
// what the value was in it: "Triver must be between 32 and 120 (60 C is 140 F)".

enum class Units {
    ip,  // F, gpm, in.Hg, Btu/kWh, MW
    si,  // C, m3/s, kPa, kJ/kWh, MW
};

enum class Precision {
    shown,  // the decimals the program shows: 0.850, 87.3, 500000
    full,   // the shortest decimal that reads back as the model's float: 0.85, 87.34503
};

struct RecordOptions {
    Units units = Units::ip;
    Precision precision = Precision::shown;
};

// One value of a record.
struct Value {
    enum class Kind { none, number, flag, text };
    Kind kind = Kind::none;  // none: not solved, or no such value (a failed solution's results)
    bool whole = false;     // a number written without a decimal point
    bool flag = false;      // a flag's value
    double number = 0;      // a number as written: to the decimals shown, or the float's
    std::string text;       // as a CSV file holds it: the number written, "true" or "false", the text
};
using Record = std::vector<Value>;

// Where the records of a study go: the record of the row of this index (from 0), the callee's to
// keep (move it).
using RecordSink = std::function<void(size_t index, Record& record)>;

// One solution of a plant with operating values set.
struct Solution {
    Plant plant;    // the plant as solved: its Report is the solution's
    Record record;  // under the plant's RecordColumns
    Status status;  // the solution's (code 2, 5, 9 to 13); ok when solved
};

// The columns of a solution's record; they depend on the plant's units and towers alone.
Result<std::vector<std::string>> RecordColumns(const Plant& plant, RecordOptions options = {});

// Solves a copy of the plant with the values set, each a key with the text of its value. They are
// set in the order of the change dialogs, whatever order they come in (the loads and levels,
// cleanlinesses, CCW flows, makeup flows, tower capabilities, splits and bypasses, the river, then
// the air, whose two bulbs are checked together); a unit's or tower's values not given take what
// a blank reply to its dialog gives back. Errors: unknownKey (field the key), refusedValue (field
// the key, message the rule's, its lines joined by "; "), noPlant. A solution that fails is no
// error here: it is in the Solution's status and record.
Result<Solution> SolveWith(const Plant& plant, const std::vector<std::pair<std::string, std::string>>& values,
                           RecordOptions options = {});

// A copy of the plant with the values set as SolveWith sets them, and not solved: the operating
// state its solutions, case lists and range of cases then start from. Errors as SolveWith's.
Result<Plant> ChangedWith(const Plant& plant, const std::vector<std::pair<std::string, std::string>>& values,
                          RecordOptions options = {});

// One record of a case list, its cells in the order of the header.
struct CaseRow {
    std::vector<std::string> cells;
    int row = 0;            // its number in the list, the header being 1; 0: its place in rows + 2
    int line = 0;           // the line of the file it starts on; 0: none
    std::string malformed;  // why the record is not well-formed CSV; its case is refused with this
};

// Why a record of another number of cells than its header is refused, as SolveCases refuses one:
// "row 5 (line 7) has 3 cells, the header 4" (row and line as in CaseRow).
std::string CellCountRefusal(int row, int line, size_t cells, size_t headerCells);

// A case list as read from its file: the header row and the records.
struct CaseInput {
    std::vector<std::string> header;
    std::vector<CaseRow> rows;
};

// Reads a case list (CSV with a header row; "-" is standard input): cells as written, a record
// that is not well-formed CSV kept with why. Errors: fileError (the message names the file).
Result<CaseInput> ReadCases(const std::string& path);

// The summary of a case list with hours: a unit's figures, or the plant's.
struct Totals {
    double energyMwh = 0;
    double lostMwh = 0;         // MW asked for and not reached, times hours
    double hoursCurtailed = 0;
    double hoursDown = 0;
    double hoursFailed = 0;     // refused or not solved
    double heatRateHours = 0;   // h of the mean heat rate; 0 when no hour has one
    double heatRateSum = 0;     // Btu/kWh times h: the mean is heatRateSum / heatRateHours
};

struct CaseSummary {
    int cases = 0;
    int refused = 0;      // cases refused on a cell (error_code -1)
    double hours = 0;
    std::vector<Totals> units;
    Totals plant;
    std::string text;     // the summary table as text, for a list with hours
};

// The columns of the records of a case list with this header (case, hours, time, river,
// u1_load, ...). Errors: unknownKey for a column that is none or named twice, with its message.
Result<std::vector<std::string>> CaseColumns(const Plant& plant, const std::vector<std::string>& header,
                                             RecordOptions options = {});

// Solves each row from the plant's operating state: a refused cell or a failed solution is the
// record's status, not the call's. jobs threads solve (fewer than 1: one, the calling thread; at
// most 256). Each row's record goes to record once, from the thread that solved it and in no set
// order, so with several jobs record is called from as many threads at once. The summary adds the
// cases in the order of rows, so that it does not depend on jobs. Errors: unknownKey for the
// header, as CaseColumns; undefinedError when a case could not be solved at all (no memory), with
// no more records sent.
Result<CaseSummary> SolveCases(const Plant& plant, const std::vector<std::string>& header,
                               const std::vector<CaseRow>& rows, int jobs, const RecordSink& record,
                               RecordOptions options = {});

// Records under columns.
struct CaseTable {
    std::vector<std::string> columns;
    std::vector<Record> rows;
};

// The range of cases from the operating state, a record a river temperature (32 to 99 F): the river
// of the case (river_f, a whole degree), dry_bulb_f, wet_bulb_f, each unit's uN_load_mw,
// uN_heat_rate_btu_per_kwh and uN_curtailed, error_code and error_message; a failed case holds its
// error code and message and no results.
Result<CaseTable> RangeRecords(const Plant& plant, RecordOptions options = {});

}  // namespace brona
