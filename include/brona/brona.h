// BRONA as a library: the cooling system of a steam power plant, read from its plant file or its
// JSON description, its operating state changed by the rules of the program's dialogs, solved, and
// its results report and range-of-cases table composed as text. The numbers are the interactive
// program's and the batch tool's, digit for digit.
//
// Everything works on values: no console, no printer, no file but the one a path names, no global.
// A brona::Plant is copied like any value; any number may be alive at once, and plants held apart
// may be used on as many threads at once. No call throws: every failure comes back as a
// brona::Error, alone or in a brona::Result.
//
// Units: temperatures in F, flows in gpm, loads in MW, backpressures in in.Hg, heat rates in
// Btu/kWh; levels, cleanliness, capability, split and bypass are fractions.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brona {

// The codes of an Error: the program's own (1 to 13, with its messages), then the library's.
enum ErrorCode : int {
    noError = 0,
    readError = 1,               // a plant file line that cannot be read as numbers
    condenserRise = 2,           // the CCW flow is too small for the heat rejected
    undefinedError = 3,
    writeError = 4,
    condenserExit = 5,           // condenser exit water hotter than the steam allows
    noPlant = 6,                 // no units, or no plant description
    nullSpecification = 7,       // an empty line where numbers were wanted
    specificationError = 8,      // a value outside its range in a plant description
    designInconsistent = 9,      // design heat rate, flow, backpressure and inlet do not agree
    unstableHeatRejection = 10,  // the curtailing adjustment found no level
    singularSplit = 11,          // a tower's split valves give it no flow
    unstableRecirculation = 12,  // the inlet temperatures did not settle
    unstableTower = 13,          // a tower's driving force vanished

    fileError = 101,             // a file that cannot be read, or a path neither .PCS nor .json
    jsonError = 102,             // not valid JSON, or a JSON plant that a plant file cannot hold
    unknownKey = 103,            // no operating value of this key, or a unit or tower the plant lacks
    refusedValue = 104,          // the change rule refused the value
    notSolved = 105,             // no solution since the plant was read, changed or reset
};

// What went wrong, as the program and the batch tool say it.
struct Error {
    int code = noError;
    // "unit 1 load out of range (try 25 to 2500)", "load outside allowable range": the refusal of
    // a value out of range, otherwise the program's message for the code or the library's text
    std::string message;
    // the plant file line at fault, from 1 (for a JSON plant, of the plant file it makes); 0 for none
    int line = 0;
    // the field at fault: a JSON plant key ("design_load_mw", "title", "unit_count", "draft",
    // "unit_slots"), or the key of the operating value being set ("river"); "" when none is known
    std::string field;
    int slot = 0;  // the unit or tower (1..6) the fault is in; 0 for none or the whole line

    bool ok() const { return code == noError; }
};

// A value or the Error that stands for it. On an error, value is a default one (an empty text, a
// plant of no units).
template <typename T>
struct Result {
    T value{};
    Error error;

    bool ok() const { return error.ok(); }
};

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

struct Solution;
struct CaseRow;
// Where the records of a study go: the record of the row of this index (from 0), whose cells are
// the callee's to keep (move them).
using RecordSink = std::function<void(size_t index, std::vector<std::string>& cells)>;
struct CaseSummary;
struct CaseTable;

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

    // Sets one operating value, named as a column of the batch tool's case lists, by the rule of
    // the dialog that changes it: "river", "dry_bulb", "wet_bulb"; "uN_load", "uN_level",
    // "uN_cleanliness", "uN_ccw_flow", "uN_makeup_flow" of unit N; "tN_capability", "tN_split",
    // "tN_bypass" of tower N. The text is read as a typed answer is: one number, blanks around it
    // allowed ("75", ".85", "1e3"); a number is taken as the shortest text that gives it back (0.9
    // as "0.9"), so both give what the dialog gives. A load of 0.1 to 1.2 is a level, 0 takes the
    // unit down. A dry or a wet bulb is checked with the other as it stands (5 <= wet <= dry <=
    // 140 F): to move both past the other, set them in the order that keeps it so. A plant
    // without towers is asked neither its air nor a makeup flow: such a value is ignored.
    // Errors: unknownKey, refusedValue (the dialog's message, its two lines joined by "; "),
    // noPlant; the plant is then as it was.
    Error Set(std::string_view key, std::string_view value);
    Error Set(std::string_view key, double value);

    // The operating state as a plant newly read has it: design loads and flows, the river at the
    // first unit's design inlet temperature, the air of the first tower's design.
    void ResetToDesign();

    // Solves the plant for its operating state; the results go into the units and towers.
    // Returns the solution's error (code 2, 5, 9 to 13 with the program's message), or noPlant.
    Error Solve();

    // The results report of the last solution, line by line as the program shows and prints it
    // (the title lines, the weather, a line a unit and a line a tower); after a failed solution,
    // the program's error line as it prints it ("error code:  2  condenser rise ...", the message
    // blank-filled to its 60 columns). notSolved before a solution.
    Error Report(const LineSink& sink) const;

    // The range of cases from the operating state: the river at each whole degree from 32 to
    // 99 F, the air derived from it, each case solved from the operating state (this plant is
    // not changed), and the table of the loads and heat rates the program prints for them.
    Error RangeTable(const LineSink& sink) const;

    // The bytes of the plant file, as the program saves it (CR LF line ends, byte 26 at the end).
    Result<std::string> FileBytes() const;

    // The JSON description, as the batch tool converts a plant to .json (an indent of 2, a line
    // feed at the end): every design value named with its unit.
    Result<std::string> Json() const;

private:
    struct Record;
    std::unique_ptr<Record> record_;

    friend Result<Plant> ReadPlant(const std::string& path);
    friend Result<Plant> ParsePlant(std::string_view bytes);
    friend Result<Plant> ParsePlant(std::string_view bytes, const std::string& path);
    friend Result<Plant> PlantFromJson(std::string_view text);
    friend Result<Plant> ChangedWith(const Plant& plant,
                                     const std::vector<std::pair<std::string, std::string>>& values);
    friend Result<Solution> SolveWith(const Plant& plant, const std::vector<std::pair<std::string, std::string>>& values);
    friend Result<std::vector<std::string>> RecordColumns(const Plant& plant);
    friend Result<std::vector<std::string>> CaseColumns(const Plant& plant, const std::vector<std::string>& header);
    friend Result<CaseSummary> SolveCases(const Plant& plant, const std::vector<std::string>& header,
                                                 const std::vector<CaseRow>& rows, int jobs,
                                                 const RecordSink& record);
    friend Result<CaseTable> RangeRecords(const Plant& plant);
};

// Reads a plant from a file: a .json description, or a plant file (.PCS in any letter case, line
// ends CR LF or LF alone). Errors: fileError, jsonError, and the program's codes for a plant file
// it refuses (readError, nullSpecification, specificationError with the refusal, noPlant), with
// the line and field at fault. The plant read is set to its design operation.
Result<Plant> ReadPlant(const std::string& path);

// Reads a plant from the bytes of a plant file, as ReadPlant does.
Result<Plant> ParsePlant(std::string_view bytes);

// Reads a plant from its JSON description, as ReadPlant does.
Result<Plant> PlantFromJson(std::string_view text);

// Reads a plant from the bytes of a plant file and names it as ReadPlant names the plant of the
// file at path, which is not opened ("EXAMPLE.PCS" for "examples/example.pcs").
Result<Plant> ParsePlant(std::string_view bytes, const std::string& path);

// --- Studies: the records of the batch tool's solve, cases and range, as its CSV cells.
//
// A record is a row of text cells under named columns, the bytes brona-batch writes into its CSV:
// numbers as the program shows them ("0.850", "800"), flags "true" and "false", texts as they are,
// "" for none. The columns come from the case-list layer: the case list's own (row, case, hours
// and the inputs as given), error_code, error_message, the weather, then uN_... of each unit and
// tN_... of each tower.

// One solution of a plant changed as brona-batch solve --set changes it.
struct Solution {
    Plant plant;                     // the plant as solved: its Report is the solution's
    std::vector<std::string> cells;  // its record, under the plant's RecordColumns
    Error error;                     // the solution's error (code 2, 5, 9 to 13); noError when solved
};

// The columns of a solution's record, as brona-batch solve --format csv heads them; they depend on
// the plant's units and towers alone.
Result<std::vector<std::string>> RecordColumns(const Plant& plant);

// Solves a copy of the plant with the values set, each a key of Plant::Set with the text of its
// value. They are set in the order of the change dialogs, whatever order they come in (the
// loads and levels, cleanlinesses, CCW flows, makeup flows, tower capabilities, splits and
// bypasses, the river, then the air, whose two bulbs are checked together), as brona-batch solve
// --set sets them. Errors: unknownKey (field the key), refusedValue (field the key, message the
// rule's, its lines joined by "; "), noPlant. A solution that fails is no error here: it is in
// the Solution's error and record.
Result<Solution> SolveWith(const Plant& plant, const std::vector<std::pair<std::string, std::string>>& values);

// A copy of the plant with the values set as SolveWith sets them, and not solved: the operating
// state its solutions, case lists and range of cases then start from (brona-batch range --set).
// Errors as SolveWith's.
Result<Plant> ChangedWith(const Plant& plant, const std::vector<std::pair<std::string, std::string>>& values);

// One record of a case list, its cells in the order of the header.
struct CaseRow {
    std::vector<std::string> cells;
    int row = 0;            // its number in the list, the header being 1; 0: its place in rows + 2
    int line = 0;           // the line of the file it starts on; 0: none
    std::string malformed;  // why the record is not well-formed CSV; its case is refused with this
};

// A case list as read from its file: the header row and the records.
struct CaseInput {
    std::vector<std::string> header;
    std::vector<CaseRow> rows;
};

// Reads a case list (CSV with a header row; "-" is standard input): cells as written, a record
// that is not well-formed CSV kept with why. Errors: fileError (the message names the file).
Result<CaseInput> ReadCases(const std::string& path);

// The summary of a case list with hours: a unit's figures, or the plant's.
struct Tally {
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
    std::vector<Tally> units;
    Tally plant;
    std::string text;     // the table brona-batch cases prints on standard error for a list with hours
};

// The columns of the records of a case list with this header (case, hours, river, uN_load, ...).
// Errors: unknownKey for a header the batch tool refuses, with its message.
Result<std::vector<std::string>> CaseColumns(const Plant& plant, const std::vector<std::string>& header);

// Solves each row from the plant's operating state, as brona-batch cases solves a case list: a
// refused cell or a failed solution is the record's error, not the call's. jobs threads solve
// (fewer than 1: one, the calling thread; at most 256). Each row's record goes to record once, from the thread
// that solved it and in no set order, so with several jobs record is called from as many
// threads at once. The summary adds the cases in the order of rows, as the batch tool does.
// Errors: unknownKey for the header, as CaseColumns; undefinedError when a case could not be
// solved at all (no memory), with no more records sent.
Result<CaseSummary> SolveCases(const Plant& plant, const std::vector<std::string>& header,
                               const std::vector<CaseRow>& rows, int jobs,
                               const RecordSink& record);

// Records under columns.
struct CaseTable {
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows;
};

// The range of cases from the operating state, a record a river temperature (32 to 99 F), as
// brona-batch range --format csv gives each case: a failed case holds its error code and
// message and no results.
Result<CaseTable> RangeRecords(const Plant& plant);

}  // namespace brona
