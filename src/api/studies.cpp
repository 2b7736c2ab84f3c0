// The library's records on the case engine (study/case_engine.h) and the writers of the column
// table (study/records.h): a solution's, a case list's and the range of cases'.
#include <algorithm>
#include <exception>

#include "api/operating_values.h"
#include "api/plant_access.h"
#include "model/range_cases.h"
#include "study/case_changes.h"
#include "study/case_engine.h"
#include "study/case_list.h"
#include "study/case_study.h"
#include "study/records.h"
#include "study/summary.h"

namespace brona {

namespace {

using detail::CaseCells;
using detail::CaseRefusal;
using detail::CaseSolver;
using detail::CellCountAt;
using detail::Digits;
using detail::EngineWork;
using detail::Field;
using detail::HeldRows;
using detail::InputColumn;
using detail::ListRow;
using detail::NoPlant;
using detail::Outcome;
using detail::PlantAccess;
using detail::RangeCase;
using detail::rangeTableFrom;
using detail::rangeTableTo;
using detail::ReadCaseList;
using detail::RecordStyle;
using detail::StatusOf;
using detail::Summary;
using detail::Trimmed;
using detail::TypedCell;
using detail::TypedRangeCells;
using detail::UnitSystem;

RecordStyle StyleOf(RecordOptions options)
{
    // The tests name only si and full; other values fall back to the program's own units and to
    // the digits as shown.
    return {options.units == Units::si ? UnitSystem::si : UnitSystem::ip,
            options.precision == Precision::full ? Digits::full : Digits::shown};
}

Record ValuesOf(std::vector<TypedCell>&& cells)
{
    Record record(cells.size());
    for (size_t i = 0; i < cells.size(); ++i) {
        TypedCell& c = cells[i];
        Value& v = record[i];
        // A cell that is neither number, flag nor text becomes none. The other members are copied
        // whatever the kind, so a reader must look at kind first.
        v.kind = c.kind == Field::number ? Value::Kind::number
                 : c.kind == Field::flag ? Value::Kind::flag
                 : c.kind == Field::text ? Value::Kind::text
                                         : Value::Kind::none;
        v.whole = c.whole;
        v.flag = c.flag;
        v.number = c.number;
        // The text is moved out, which is why the cells are taken as an rvalue: they are of no use
        // to the caller afterwards.
        v.text = std::move(c.text);
    }
    return record;
}

Status Unsolvable(const std::string& what)
{
    return StatusOf(ErrorCode::undefinedError, "a case could not be solved (" + what + ")");
}

void Copy(const detail::Tally& from, brona::Totals& to)
{
    to.energyMwh = from.energy;
    to.lostMwh = from.lost;
    to.hoursCurtailed = from.curtailed;
    to.hoursDown = from.down;
    to.hoursFailed = from.failed;
    // The heat rate's sum and its hours are passed on undivided, so no division by zero hours can
    // arise here.
    to.heatRateHours = from.heatRateHours;
    to.heatRateSum = from.heatRateSum;
}

// The values as the columns and cells of a one-row case list of operating values.
Status OperatingColumns(const detail::Plant& p, const std::vector<std::pair<std::string, std::string>>& values,
                        UnitSystem units, std::vector<InputColumn>& columns, CaseCells& cells)
{
    // Columns and cells grow together, so that cells[i] is the value of columns[i]. The first
    // unknown key ends the loop with both partly filled, and the callers then return without using
    // them. A key given twice gives two columns.
    for (const auto& [key, value] : values) {
        InputColumn column;
        if (Status known = detail::OperatingKey(p, key, units, column); !known.ok()) return known;
        columns.push_back(column);
        cells.push_back(value);
    }
    return Status{};
}

Status Refused(const CaseRefusal& refusal)
{
    // The refused column's name becomes the status's field, so that a caller can point at the
    // value without parsing the message.
    return StatusOf(ErrorCode::refusedValue, refusal.why, refusal.column);
}

// The header's columns; unknownKey with the message for a header that is refused, and as its
// field the first name that is no column.
Status HeaderColumns(const detail::Plant& p, const std::vector<std::string>& header, UnitSystem units,
                     std::vector<InputColumn>& columns)
{
    // ParseHeader judges the header as a whole and gives the message. The loop below runs only
    // after a refusal, to find the name for the status's field.
    const Status parsed = ParseHeader(p, header, columns, {}, units);
    if (parsed.ok()) return parsed;
    std::string unknown;
    for (const std::string& cell : header) {
        InputColumn column;
        const Status found = FindColumn(p, Trimmed(cell), column, units);
        if (!found.ok() && found.slot == 0) {  // no column at all, not a unit or tower the plant lacks
            unknown = Trimmed(cell);
            break;
        }
    }
    // The field stays empty when each name is known by itself or belongs to a unit or tower the
    // plant lacks; the message alone then tells what is wrong.
    return StatusOf(ErrorCode::unknownKey, parsed.message, unknown);
}

}  // namespace

Result<Plant> ChangedWith(const Plant& plant, const std::vector<std::pair<std::string, std::string>>& values,
                          RecordOptions options)
{
    Result<Plant> result;
    const detail::Plant& p = PlantAccess::Of(plant);
    if (p.design.unitCount == 0) return {Plant(), NoPlant()};
    std::vector<InputColumn> columns;
    CaseCells cells;
    result.status = OperatingColumns(p, values, StyleOf(options).units, columns, cells);
    if (!result.ok()) return result;
    // The changes are laid on the design operation, not on the plant's present state, so values
    // given to it earlier with Set do not carry over.
    detail::Plant changed = DesignOperation(p);
    CaseRefusal refusal;
    // The changes are made on a local copy, so a refusal returns a new plant and not one with some
    // of the values in it.
    if (!ChangeDesignOperation(changed, columns, cells, &refusal).ok()) return {Plant(), Refused(refusal)};
    // Only the record's plant is assigned. The solved flag of the new plant stays false, so Report
    // asks for a Solve first.
    PlantAccess::Of(result.value) = changed;
    return result;
}

Result<Solution> SolveWith(const Plant& plant, const std::vector<std::pair<std::string, std::string>>& values,
                           RecordOptions options)
{
    Result<Solution> result;
    const detail::Plant& p = PlantAccess::Of(plant);
    if (p.design.unitCount == 0) return {Solution(), NoPlant()};
    const RecordStyle style = StyleOf(options);
    std::vector<InputColumn> columns;
    CaseCells cells;
    result.status = OperatingColumns(p, values, style.units, columns, cells);
    if (!result.ok()) return result;
    const detail::Plant design = DesignOperation(p);
    CaseSolver solver(design);
    Outcome o = solver.Solve(columns, cells, 0, 0);
    // Refused input is an error of the call, and no solution is returned. A solve that fails is
    // treated differently below.
    if (o.refused) return {Solution(), Refused(o.refusal)};
    Solution& s = result.value;
    PlantAccess::Of(s.plant) = solver.plant();
    // The solver's plant already holds the results, and the flag lets Report print them without
    // another Solve.
    PlantAccess::Solved(s.plant) = true;
    // The model's error goes into the solution's own status while the result stays ok, so that the
    // record of a failed case still reaches the caller. A caller has to look at both.
    s.status = detail::CodeStatus(o.errorCode);
    // the library says nothing on standard error: a value no dialog asks is noted in the record
    NoteUnaskedCells(p.design, columns, cells, o);
    // Composed after the notes are added to the outcome, or they would be missing from the record.
    // RecordColumns passes the same false and style to CsvHeader, which keeps its names in step
    // with these values.
    s.record = ValuesOf(TypedCells(design, o, false, style));
    return result;
}

Result<std::vector<std::string>> RecordColumns(const Plant& plant, RecordOptions options)
{
    const detail::Plant& p = PlantAccess::Of(plant);
    if (p.design.unitCount == 0) return {{}, NoPlant()};
    // The plant need not be solved: the names follow from its design and the style.
    return {CsvHeader(p, {}, false, StyleOf(options)), Status{}};
}

Result<std::vector<std::string>> CaseColumns(const Plant& plant, const std::vector<std::string>& header,
                                             RecordOptions options)
{
    const detail::Plant& p = PlantAccess::Of(plant);
    if (p.design.unitCount == 0) return {{}, NoPlant()};
    const RecordStyle style = StyleOf(options);
    std::vector<InputColumn> columns;
    const Status s = HeaderColumns(p, header, style.units, columns);
    if (!s.ok()) return {{}, s};
    // The true matches the one SolveCases passes to TypedCells. Both calls need the same header
    // and options for the names to fit the records.
    return {CsvHeader(p, columns, true, style), Status{}};
}

Result<CaseInput> ReadCases(const std::string& path)
{
    Result<CaseInput> result;
    std::vector<ListRow> listed;
    const Status read = ReadCaseList(path, result.value.header, listed);
    // The header may already have been filled when the reading fails, so an empty CaseInput is
    // returned in place of the partial one.
    if (!read.ok()) return {CaseInput{}, read};
    result.value.rows.reserve(listed.size());
    // A malformed row is kept with its error rather than dropped. SolveCases takes that text back,
    // so one bad row does not stop the list and places in rows still match the file.
    for (ListRow& r : listed) result.value.rows.push_back({std::move(r.cells), r.row, r.line, std::move(r.error)});
    return result;
}

std::string CellCountRefusal(int row, int line, size_t cells, size_t headerCells)
{
    // Offered to callers that build rows themselves, so that a wrong number of cells is told in
    // the same words as for a case list read from a file.
    return CellCountAt(row, line, cells, headerCells);
}

// the most threads a case list is solved on, as the batch tool allows
constexpr int maxJobs = 256;

Result<CaseSummary> SolveCases(const Plant& plant, const std::vector<std::string>& header,
                               const std::vector<CaseRow>& rows, int jobs, const RecordSink& record,
                               RecordOptions options)
{
    const detail::Plant& p = PlantAccess::Of(plant);
    if (p.design.unitCount == 0) return {CaseSummary(), NoPlant()};
    const RecordStyle style = StyleOf(options);
    std::vector<InputColumn> columns;
    const Status headerStatus = HeaderColumns(p, header, style.units, columns);
    if (!headerStatus.ok()) return {CaseSummary(), headerStatus};
    const detail::Plant design = DesignOperation(p);
    // Decides only whether the summary's text is given at the end. The cases are solved and added
    // up with or without an hours column.
    const bool hours =
        std::any_of(columns.begin(), columns.end(), [](const InputColumn& c) { return c.kind == InputColumn::hours; });
    Summary summary(p.design.unitCount);
    summary.unitSystem = style.units;
    int refused = 0;
    try {
        std::vector<ListRow> listed(rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            // Rows made in memory may have no number. They are then counted as in a file whose
            // header is row 1: the first, i = 0, becomes row 2 and the fourth becomes row 5.
            listed[i].row = rows[i].row > 0 ? rows[i].row : static_cast<int>(i) + 2;
            listed[i].line = rows[i].line;
            listed[i].cells = rows[i].cells;
            listed[i].error = rows[i].malformed;
        }
        // The source is built on listed, which stays in scope and unchanged until SolveRows has
        // returned.
        HeldRows source(listed);
        EngineWork work;
        // Zero or a negative number of jobs gives one thread, and 1000 gives 256.
        work.jobs = std::clamp(jobs, 1, maxJobs);
        // the library says nothing on standard error: a cell no dialog asks is noted in its record
        work.solve = [&](CaseSolver& solver, const std::vector<InputColumn>& c, const ListRow& r) {
            Outcome o = SolveRow(solver, c, r);
            // A malformed row's cells may not line up with the columns, so they are not looked at
            // for notes; its error already says what is wrong.
            if (r.error.empty()) NoteUnaskedCells(design.design, c, r.cells, o);
            return o;
        };
        // a case's record goes to the caller from the thread that solved it, by its place in rows
        work.compose = [&](const Outcome& o) {
            if (record) {
                Record values = ValuesOf(TypedCells(design, o, true, style));
                // No lock is held here, so with more than one job the sink must allow calls from
                // several threads at once and in any order. The place tells which row a record
                // belongs to.
                record(o.place, values);
            }
            // The records go out through the sink, so there is no text to compose, and emit
            // ignores the string it is given.
            return std::string();
        };
        // the summary adds the cases in list order, so that its sums do not depend on the threads
        work.emit = [&](const Outcome& o, const std::string&) {
            summary.Add(o);
            if (o.refused) ++refused;
            return true;
        };
        const Status solved = SolveRows(design, columns, source, work);
        if (!solved.ok()) return {CaseSummary(), Unsolvable(solved.message)};
    } catch (const std::exception& e) {
        // Running out of memory, for example, is told as a status and does not leave the call as
        // an exception. The summary gathered so far is dropped, though some records may already
        // have gone to the sink.
        return {CaseSummary(), Unsolvable(e.what())};
    }

    Result<CaseSummary> result;
    CaseSummary& s = result.value;
    s.cases = summary.cases;
    s.refused = refused;
    s.hours = summary.hours;
    // Sized first, since the loop below writes by index; units keep the order they have in the
    // plant.
    s.units.resize(summary.units.size());
    for (size_t u = 0; u < summary.units.size(); ++u) Copy(summary.units[u], s.units[u]);
    Copy(summary.plant, s.plant);
    // Without an hours column the text stays empty, while the counts and totals above are filled
    // in all the same.
    if (hours) s.text = summary.Text();
    return result;
}

Result<CaseTable> RangeRecords(const Plant& plant, RecordOptions options)
{
    const detail::Plant& p = PlantAccess::Of(plant);
    if (p.design.unitCount == 0) return {CaseTable(), NoPlant()};
    const RecordStyle style = StyleOf(options);
    Result<CaseTable> result;
    // The range starts from the design operation, whereas Plant::RangeTable solves copies of the
    // plant as it stands, so the two can differ after a Set.
    const detail::Plant design = DesignOperation(p);
    CaseSolver solver(design);
    result.value.columns = RangeHeader(design, style);
    for (int t = rangeTableFrom; t <= rangeTableTo; ++t) {
        // SolveRange fills this for the printed table. Here only the outcome it returns is used.
        RangeCase forTable;
        // The cells take the same style as RangeHeader above, so that units and digits agree with
        // the column names. Both ends of the range are included, one row for each whole step.
        result.value.rows.push_back(ValuesOf(TypedRangeCells(solver.SolveRange(t, forTable), style)));
    }
    return result;
}

}  // namespace brona
