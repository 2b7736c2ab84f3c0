// One operating case of a case list on plant values: the columns, applied to a copy of the design
// operation as typed into the change dialogs, solved, and its record of results.
// No global, console, printer or file: the batch tool and a scripting module call it alike.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "brona/status.h"
#include "model/range_cases.h"
#include "study/columns.h"
#include "record/plant.h"

namespace brona::detail {

// The cells of one record of a case list, as read.
using CaseCells = std::vector<std::string>;

// A column of a case list (or a --set key).
struct InputColumn {
    enum Kind { label, hours, river, dryBulb, wetBulb, load, level, cleanliness, ccwFlow, makeupFlow,
                capability, split, bypass, timestamp, kept };
    // not an operating value: the label, the hours, the time and the columns carried through
    bool Carried() const { return kind == label || kind == hours || kind == timestamp || kind == kept; }
    Kind kind;
    int index;  // unit or tower slot, 0-based; -1 for the others
    std::string name;
    // an SI column (river_c, u1_ccw_flow_m3_per_s): its cells are converted to the program's unit
    Quantity si = Quantity::unitless;
};

// What a name is against the plant: ok for a column; otherwise unknownKey with the name as its
// field, and for the column of a unit or tower the plant does not have its number as the slot and
// why as the message ("the plant has 2 units"); slot 0 and "unknown column \"rivr\"" for no column
// at all. In SI a temperature's and a flow's column carries its unit tag (river_c,
// u1_ccw_flow_m3_per_s); in the program's units none does (river, u1_ccw_flow).
brona::Status FindColumn(const Plant& plant, std::string_view name, InputColumn& column,
                         UnitSystem units = UnitSystem::ip);

// The column a name stands for, checked against the plant; false with a message naming it for an
// unknown name (with the nearest known one, when one is near: "did you mean river?") or a unit or
// tower the plant does not have.
// Why a name is no column of the unit system: " (did you mean river?)", " (in SI units: river_c)",
// or "".
std::string UnknownNameHint(const Plant& plant, const std::string& name, UnitSystem units);

// keepHint: the batch tool's hint for a name that is no column ("; to carry it through untouched:
// --keep site"). A name refused is unknownKey with the name as its field.
brona::Status ParseColumn(const Plant& plant, const std::string& name, InputColumn& column,
                          UnitSystem units = UnitSystem::ip, bool keepHint = false);

// A whole header row: every column known or named in keep (carried through untouched), none twice,
// every name in keep present, and no record column named twice (a kept "error_code" is refused). A
// header of one cell holding semicolons is a file separated by semicolons, and refused as one.
// Refused: unknownKey with the message, and the column at fault as its field where there is one.
brona::Status ParseHeader(const Plant& plant, const CaseCells& header, std::vector<InputColumn>& columns,
                          const std::vector<std::string>& keep = {}, UnitSystem units = UnitSystem::ip,
                          bool keepHint = false);

// Sets the operating value of column (not the case or hours column) in the plant from text, by the
// rule of the dialog that changes it; a dry or a wet bulb is checked and stored together with the
// other as it stands. Refused, the plant is as it was and the status is refusedValue with the
// column as its field and why as its message: "\"7x\" is not a number", or the rule's message with
// its lines joined by "; ". stored tells whether the plant changed: the air or a makeup flow of a
// plant without towers, which no dialog asks, is taken and changes nothing.
brona::Status ChangeOperatingValue(Plant& plant, const InputColumn& column, const std::string& text, bool& stored);

// The first value of a case refused: its column and why, without where; for a held value the
// dialog would not take back, its key and the whole message ("held value u1_ccw_flow 1301000: ...").
struct CaseRefusal {
    std::string column;
    std::string why;
};

// What a case gave, in output order, and the figures its summary needs.
struct Outcome {
    int row = 0;                       // row of the case list (the header is row 1), 0 for solve
    size_t place = 0;                  // its place among the rows solved, from 0
    std::string label;                 // the case column
    bool hasHours = false;
    bool hoursTaken = false;           // the hours cell was a number of hours
    double hours = 0.0;                // its weight in the summary, h; 0 when not taken
    std::string hoursText;             // the hours cell as given, blanks around it dropped
    bool hasTime = false;
    std::string time;                  // the time cell as given, blanks around it dropped
    std::string month;                 // of a time taken: "2026-07"; "" otherwise
    std::vector<std::string> kept;     // the kept cells as given
    std::vector<std::string> inputs;   // the input cells as given
    bool refused = false;              // a cell was not a number or a change rule refused it
    CaseRefusal refusal;               // of a value refused
    int errorCode = 0;                 // of the solution; -1 when refused
    std::string errorMessage;
    std::vector<Field> weather;               // weatherColumns
    std::vector<std::vector<Field>> units;    // unitColumns, per unit
    std::vector<std::vector<Field>> towers;   // towerColumns, per tower
    std::vector<std::vector<Field>> timed;    // timedUnitColumns, per unit
    // per unit: MW asked for and reached, lost (asked less reached of a curtailed unit), heat
    // rate (Btu/kWh), curtailed, down
    std::vector<int> askedMw, reachedMw, lostMw;
    std::vector<double> heatRate;
    std::vector<char> curtailed, down;
};

// The prefix of an input cell's column in a record, apart from the results' names.
inline constexpr std::string_view inputPrefix = "in_";

// The design operation every case starts from: the plant as read.
Plant DesignOperation(const Plant& loaded);

// Applies the cells to the design operation itself, so that later cases start from them; refused,
// the design is as it was and the status is ApplyDialogChanges's.
brona::Status ChangeDesignOperation(Plant& design, const std::vector<InputColumn>& columns, const CaseCells& cells,
                                    CaseRefusal* refusal = nullptr);

// Solves cases from one design operation on a plant of its own; one for each thread solving.
class CaseSolver {
public:
    explicit CaseSolver(const Plant& design) : design_(design) {}

    // Applies the cells to the design operation as the change dialogs take them (study/case_changes.h)
    // and solves. With reportLines set, the lines of the results report (or the error line) come
    // back in it.
    //
    // row is the record's number in the case list (the header is 1), line the physical line where
    // it starts; 0 for either when there is no file, as for --set. A refused cell's message names
    // the row, and the line too where it differs (a quoted field with a line break or a skipped
    // empty line before it):
    //   row 5, column river: "7x" is not a number
    //   row 5 (line 7), column river: "7x" is not a number
    //   row 5 (line 7) has 3 cells, the header 4
    //   row 5, held value u1_ccw_flow 1200000: Qcond must be between 1000 and 1000000 gpm
    //   row 5, column time: "31/07/2026" is not an ISO 8601 date and time (...)
    //
    // hours is a plain decimal number of 0 or more: digits with an optional point, sign and
    // exponent (12, 0.5, .5, 3., +4, 1e3), blanks around it ignored. Hex (0x10), inf, nan, a
    // decimal comma, an empty cell and anything too large for a double (1e999) are refused as
    // "row 5, column hours: "0x10" is not a number of hours"; so is more than 1e15 hours, so that
    // the summary's sums stay numbers ("... is more hours than a summary adds (at most 1e15)"). A
    // case refused there (or whose row has the wrong number of cells) weighs 0 hours.
    Outcome Solve(const std::vector<InputColumn>& columns, const CaseCells& cells, int row, int line,
                  std::string* reportLines = nullptr);

    // The case of river temperature t (F) of the range of cases, the air derived from it, solved
    // from the design operation. forTable receives what the case gives the table: the loads and
    // heat rates the solver left, after a failure too; the outcome of a failure has none.
    Outcome SolveRange(int t, RangeCase& forTable);

    // The plant as the last case left it.
    const Plant& plant() const { return plant_; }

private:
    const Plant& design_;
    Plant plant_{};
};

// The refused case of a record that is not well-formed CSV (why: the reader's error), holding its
// cells as read: "row 5 (line 7): field 2 has text after its closing quote". It weighs 0 hours.
Outcome MalformedCase(const std::vector<InputColumn>& columns, const CaseCells& cells, int row, int line,
                      const std::string& why);

// The table the program prints for the range of cases (line feeds only), composed from the cases
// of rangeTableFrom..rangeTableTo as SolveRange gave them.
std::string RangeTable(const Plant& design, const std::vector<RangeCase>& cases);

// The error line of a solution's code as the program prints it: "error code:  2  message", the
// message blank-filled to its 60 columns.
std::string ErrorLine(int code);

// A cell without the blanks and tabs around it.
std::string Trimmed(const std::string& s);
// A plain decimal number, as a cell holds one: 12, -0.5, .5, 3., +4, 1e3; no hex, inf or nan.
bool PlainNumber(const std::string& text);

// The program's number reader on one cell: exactly one number and nothing else.
bool CellNumber(const std::string& cell, float& value);
// A cell of the column as the program's number: an SI value is read, converted and then read as
// the shortest text of its float in the program's unit, as if that had been typed.
bool InputNumber(const InputColumn& column, const std::string& cell, float& value);
// What an SI cell was in the program's unit, for a refusal whose rule names its bounds in that
// unit: "60 C is 140 F"; "" for a column in the program's units.
std::string SiCellNote(const InputColumn& column, const std::string& cell, float value);

}  // namespace brona::detail
