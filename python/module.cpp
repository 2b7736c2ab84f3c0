// brona._brona: the library (brona/brona.h) for the pure-Python layer of the package. Errors come
// back as the Python classes of brona._errors; solving and reading run without the GIL, so that a
// thread pool of Python callers solves on as many cores.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "brona/brona.h"
#include "waiting.h"
#include "weather_bindings.h"

namespace py = pybind11;

void RegisterPage(py::module_& m);  // page_bindings.cpp

namespace {

// An error of the library on its way to the Python class named kind.
struct Failure {
    const char* kind;
    brona::Status status;
    std::string path;
};

[[noreturn]] void Fail(const char* kind, const brona::Status& error, const std::string& path = std::string())
{
    throw Failure{kind, error, path};
}

void Translate(std::exception_ptr p)
{
    try {
        if (p) std::rethrow_exception(p);
    } catch (const Failure& f) {
        py::object type = py::module_::import("brona._errors").attr(f.kind);
        py::object e = type(py::bytes(f.status.message), static_cast<int>(f.status.code), f.status.line, py::bytes(f.status.field),
                            f.status.slot, py::bytes(f.path));
        PyErr_SetObject(type.ptr(), e.ptr());
    }
}

// A value as a cell's text: a float as the shortest text that reads back as it, an int in
// decimal, None and NaN as an empty cell (the operating value is left as it is), a text as it is.
std::string CellText(py::handle value)
{
    if (value.is_none()) return std::string();
    if (PyFloat_Check(value.ptr())) {
        const double v = PyFloat_AS_DOUBLE(value.ptr());
        if (std::isnan(v)) return std::string();
        char text[64];
        const std::to_chars_result written = std::to_chars(text, text + sizeof text, v);
        return std::string(text, static_cast<size_t>(written.ptr - text));
    }
    if (PyBool_Check(value.ptr())) return value.ptr() == Py_True ? "True" : "False";
    if (PyLong_Check(value.ptr())) return py::str(value);
    if (PyBytes_Check(value.ptr())) return value.cast<std::string>();
    return py::str(value);
}

py::bytes Bytes(const std::string& text)
{
    return py::bytes(text);
}

// The exception class of a refused change or another error of the library.
const char* ChangeFailure(const brona::Status& e)
{
    if (e.code == brona::ErrorCode::refusedValue) return "ChangeRefused";
    if (e.code == brona::ErrorCode::unknownKey) return "UnknownKey";
    return "BronaError";
}

brona::Plant Read(const std::string& path)
{
    brona::Result<brona::Plant> read;
    {
        py::gil_scoped_release unlocked;
        read = brona::PlantFromFile(path);
    }
    if (!read.ok()) Fail("PlantFileError", read.status, path);
    return std::move(read.value);
}

brona::Plant Parse(const std::string& bytes, const std::string& path)
{
    brona::Result<brona::Plant> read = brona::PlantFromBytes(bytes, path);
    if (!read.ok()) Fail("PlantFileError", read.status, path);
    return std::move(read.value);
}

brona::Plant FromJson(const std::string& text)
{
    brona::Result<brona::Plant> read = brona::PlantFromJson(text);
    if (!read.ok()) Fail("PlantFileError", read.status);
    return std::move(read.value);
}

// Keyword arguments as keys and cell texts, in their order.
std::vector<std::pair<std::string, std::string>> Values(const py::dict& items)
{
    std::vector<std::pair<std::string, std::string>> values;
    values.reserve(items.size());
    PyObject *key = nullptr, *value = nullptr;
    for (Py_ssize_t at = 0; PyDict_Next(items.ptr(), &at, &key, &value);)
        values.emplace_back(py::handle(key).cast<std::string>(), CellText(value));
    return values;
}

// units "ip" or "si", precision "shown" or "full", as brona-batch --units and --precision take them.
brona::RecordOptions Options(const std::string& units, const std::string& precision)
{
    brona::RecordOptions options;
    if (units == "si") options.units = brona::Units::si;
    else if (units != "ip") throw py::value_error("units=" + units + ": \"ip\" (F, gpm, in.Hg, Btu/kWh) or \"si\" (C, m3/s, kPa, kJ/kWh)");
    if (precision == "full") options.precision = brona::Precision::full;
    else if (precision != "shown")
        throw py::value_error("precision=" + precision + ": \"shown\" (the program's decimals) or \"full\" (the model's floats)");
    return options;
}

std::unique_ptr<brona::Solution> Solve(const brona::Plant& plant, const py::dict& items, const std::string& units,
                                       const std::string& precision)
{
    const auto values = Values(items);
    const brona::RecordOptions options = Options(units, precision);
    auto solution = std::make_unique<brona::Solution>();
    brona::Status e;
    {
        py::gil_scoped_release unlocked;
        brona::Result<brona::Solution> solved = brona::SolveWith(plant, values, options);
        e = solved.status;
        if (e.ok()) *solution = std::move(solved.value);
    }
    if (!e.ok()) Fail(ChangeFailure(e), e);
    return solution;
}

brona::Plant Changed(const brona::Plant& plant, const py::dict& items, const std::string& units)
{
    const auto values = Values(items);
    brona::Result<brona::Plant> changed = brona::ChangedWith(plant, values, Options(units, "shown"));
    if (!changed.ok()) Fail(ChangeFailure(changed.status), changed.status);
    return std::move(changed.value);
}

std::string Composed(const brona::Plant& plant, bool range)
{
    std::string text;
    brona::Status e;
    {
        py::gil_scoped_release unlocked;
        e = range ? plant.RangeTable(brona::AppendLines(text)) : plant.Report(brona::AppendLines(text));
    }
    if (!e.ok()) Fail("BronaError", e);
    return text;
}

// A record as Python values: None, a number (an int when written whole), a flag, a text.
py::list Values(const brona::Record& record)
{
    py::list values;
    for (const brona::Value& v : record) {
        switch (v.kind) {
        case brona::Value::Kind::none: values.append(py::none()); break;
        case brona::Value::Kind::flag: values.append(py::bool_(v.flag)); break;
        case brona::Value::Kind::number:
            if (v.whole && std::fabs(v.number) < 9.0e15) values.append(py::int_(static_cast<long long>(v.number)));
            else values.append(py::float_(v.number));
            break;
        case brona::Value::Kind::text:
            values.append(py::reinterpret_steal<py::object>(
                PyUnicode_DecodeUTF8(v.text.data(), static_cast<py::ssize_t>(v.text.size()), "replace")));
            break;
        }
    }
    return values;
}

// --- records as columns of a DataFrame

// One column of records: its values, then the array pandas takes.
struct Column {
    std::string name;
    std::vector<brona::Value> cells;
};

bool IsFlag(const std::string& s)
{
    return s == "true" || s == "false";
}

// A plain decimal number ("12", "-0.5", "1e3"); not inf, nan or hex.
bool Number(const std::string& s, double& v)
{
    if (s.empty()) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) return false;
    const char* end = s.data() + s.size();
    const char* from = s.data() + (s[0] == '+' ? 1 : 0);
    const std::from_chars_result r = std::from_chars(from, end, v);
    return r.ec == std::errc() && r.ptr == end && std::isfinite(v);
}

bool Whole(const std::string& s)
{
    return s.find_first_of(".eE") == std::string::npos;
}

// A column as pandas reads one of a CSV: whole numbers with none missing as int64, other numbers as
// float64 (NaN for none), flags as bool (with a mask where one is missing), anything else as text.
// A column with no value at all is text: empty cells.
struct Converted {
    enum Kind { integer, real, flag, text } kind = text;
    std::vector<double> numbers;  // integer and real: the values, NaN for none
    std::vector<char> flags, missing;
    bool anyMissing = false;
};

// What a cell is to its column: none, a flag, a number (whole or not), or text. The case list's own
// cells (the inputs echoed, kept columns) are texts as given, read as pandas reads a CSV cell.
enum class CellKind { empty, flag, number, text };
CellKind KindOf(const brona::Value& v, double& number, bool& whole)
{
    using Kind = brona::Value::Kind;
    switch (v.kind) {
    case Kind::none: return CellKind::empty;
    case Kind::flag: return CellKind::flag;
    case Kind::number: number = v.number, whole = v.whole; return CellKind::number;
    case Kind::text: break;
    }
    if (v.text.empty()) return CellKind::empty;
    if (IsFlag(v.text)) return CellKind::flag;
    if (Number(v.text, number)) {
        whole = Whole(v.text);
        return CellKind::number;
    }
    return CellKind::text;
}

bool FlagOf(const brona::Value& v)
{
    return v.kind == brona::Value::Kind::flag ? v.flag : v.text == "true";
}

// Runs without the GIL.
Converted Convert(const Column& column)
{
    const size_t n = column.cells.size();
    Converted c;
    size_t numbers = 0, flags = 0, empty = 0;
    bool whole = true;
    c.numbers.resize(n);
    for (size_t i = 0; i < n; ++i) {
        double v = NAN;
        bool cellWhole = false;
        switch (KindOf(column.cells[i], v, cellWhole)) {
        case CellKind::empty: ++empty; break;
        case CellKind::flag: ++flags; break;
        case CellKind::number: ++numbers, whole = whole && cellWhole; break;
        case CellKind::text: return c;
        }
        c.numbers[i] = v;
    }
    c.anyMissing = empty > 0;
    if (numbers > 0 && flags == 0) {
        c.kind = whole && empty == 0 ? Converted::integer : Converted::real;
    } else if (flags > 0 && numbers == 0) {
        c.kind = Converted::flag;
        c.flags.resize(n);
        c.missing.resize(n);
        for (size_t i = 0; i < n; ++i) {
            double unused = 0;
            bool unusedWhole = false;
            c.flags[i] = FlagOf(column.cells[i]);
            c.missing[i] = KindOf(column.cells[i], unused, unusedWhole) == CellKind::empty;
        }
    }
    if (c.kind != Converted::integer && c.kind != Converted::real) c.numbers.clear();
    return c;
}

template <typename T, typename From>
py::array_t<T> Array(const std::vector<From>& values)
{
    py::array_t<T> a(static_cast<py::ssize_t>(values.size()));
    T* out = a.mutable_data();
    for (size_t i = 0; i < values.size(); ++i) out[i] = static_cast<T>(values[i]);
    return a;
}

py::tuple Typed(const Column& column, const Converted& c)
{
    switch (c.kind) {
    case Converted::integer: return py::make_tuple(column.name, "int", Array<int64_t>(c.numbers), py::none());
    case Converted::real: return py::make_tuple(column.name, "float", Array<double>(c.numbers), py::none());
    case Converted::flag:
        return py::make_tuple(column.name, "bool", Array<bool>(c.flags),
                              c.anyMissing ? py::object(Array<bool>(c.missing)) : py::object(py::none()));
    case Converted::text: break;
    }
    const size_t n = column.cells.size();
    py::list texts(n);
    PyObject* previous = nullptr;  // a text as the cell before holds it ("mech", "") is that object again
    for (size_t i = 0; i < n; ++i) {
        const std::string& s = column.cells[i].text;
        PyObject* text = nullptr;
        if (previous != nullptr && s == column.cells[i - 1].text) {
            Py_INCREF(previous);
            text = previous;
        } else {
            // a label in another encoding than UTF-8 keeps its bytes, each bad one as U+FFFD
            text = PyUnicode_DecodeUTF8(s.data(), static_cast<py::ssize_t>(s.size()), "replace");
            if (text == nullptr) throw py::error_already_set();
        }
        PyList_SET_ITEM(texts.ptr(), static_cast<py::ssize_t>(i), text);
        previous = text;
    }
    return py::make_tuple(column.name, "text", texts, py::none());
}

// The columns converted without the GIL (a Ctrl-C between columns ends it), then handed to Python.
py::list TypedColumns(const std::vector<Column>& columns)
{
    std::vector<Converted> converted(columns.size());
    std::atomic<bool> cancel{false};
    brona_python::RunWatchingSignals([&] {
        for (size_t c = 0; !cancel && c < columns.size(); ++c) converted[c] = Convert(columns[c]);
    }, cancel);
    py::list out;
    for (size_t c = 0; c < columns.size(); ++c) out.append(Typed(columns[c], converted[c]));
    return out;
}

std::vector<Column> Columns(const std::vector<std::string>& names)
{
    std::vector<Column> columns(names.size());
    for (size_t c = 0; c < names.size(); ++c) columns[c].name = names[c];
    return columns;
}

// A record into its row of the columns, which have a cell for every row; records of other rows
// may come on other threads at the same time.
void Put(std::vector<Column>& columns, size_t row, brona::Record& cells)
{
    for (size_t c = 0; c < columns.size() && c < cells.size(); ++c) columns[c].cells[row] = std::move(cells[c]);
}

py::dict TallyDict(const brona::Totals& t)
{
    py::dict d;
    d["energy_mwh"] = t.energyMwh;
    d["lost_mwh"] = t.lostMwh;
    d["hours_curtailed"] = t.hoursCurtailed;
    d["hours_down"] = t.hoursDown;
    d["hours_failed"] = t.hoursFailed;
    d["heat_rate_hours"] = t.heatRateHours;
    d["heat_rate_sum"] = t.heatRateSum;
    return d;
}

// Each row's refusal, "" for none; a row refused is not solved (it goes as a malformed one).
std::vector<std::string> Refusals(py::object refusals_or_none, std::vector<brona::CaseRow>& rows)
{
    std::vector<std::string> refusals;
    if (refusals_or_none.is_none()) return refusals;
    refusals.resize(rows.size());
    size_t i = 0;
    for (py::handle r : refusals_or_none.cast<py::list>()) {
        if (i >= rows.size()) break;
        if (!r.is_none()) {
            refusals[i] = r.cast<std::string>();
            rows[i].malformed = refusals[i];
        }
        ++i;
    }
    return refusals;
}

// A fixed time for each row, in a column the caller drops: rows of another number of cells than
// the header get none, and keep their refusal ("row 5 has 3 cells, the header 8").
bool AddTime(std::vector<std::string>& header, std::vector<brona::CaseRow>& rows)
{
    for (const std::string& name : header) {
        const size_t from = name.find_first_not_of(" \t");
        if (from != std::string::npos && name.compare(from, 4, "time") == 0 &&
            name.find_first_not_of(" \t", from + 4) == std::string::npos)
            return false;
    }
    const size_t n = header.size();
    header.emplace_back("time");
    for (brona::CaseRow& r : rows)
        if (r.cells.size() == n) r.cells.emplace_back("2000-01-01T00:00");
    return true;
}

std::string TrimmedName(const std::string& name)
{
    const size_t from = name.find_first_not_of(" \t");
    return from == std::string::npos ? std::string() : name.substr(from, name.find_last_not_of(" \t") - from + 1);
}

// A header refused as brona-batch refuses it.
[[noreturn]] void Refuse(const std::string& message, const std::string& path)
{
    brona::Status e;
    e.code = brona::ErrorCode::unknownKey;
    e.message = message;
    Fail("CaseListError", e, path);
}

// The columns named in keep taken out of a case list read from a file, as brona-batch --keep
// carries them: each row's cells of them kept apart, in keep's order ("" past the end of a short
// row). False with the name of one the header lacks.
bool TakeKept(const std::vector<std::string>& keep, std::vector<std::string>& header,
              std::vector<brona::CaseRow>& rows, std::vector<std::vector<std::string>>& kept, std::string& lacking)
{
    std::vector<size_t> at;
    for (const std::string& name : keep) {
        size_t c = 0;
        while (c < header.size() && TrimmedName(header[c]) != name) ++c;
        if (c == header.size()) {
            lacking = name;
            return false;
        }
        at.push_back(c);
    }
    kept.assign(keep.size(), std::vector<std::string>(rows.size()));
    std::vector<size_t> last(at);  // taken out from the last, so that the others stay where they are
    std::sort(last.rbegin(), last.rend());
    for (size_t r = 0; r < rows.size(); ++r) {
        std::vector<std::string>& cells = rows[r].cells;
        for (size_t k = 0; k < at.size(); ++k)
            if (at[k] < cells.size()) kept[k][r] = cells[at[k]];
        for (size_t c : last)
            if (c < cells.size()) cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(c));
    }
    for (size_t c : last) header.erase(header.begin() + static_cast<std::ptrdiff_t>(c));
    return true;
}

// The header and the rows of a case list given as columns of values, or read from the file at path.
void GivenRows(py::object header_or_none, py::object columns_or_none, py::object numbers_or_none,
               const std::string& path, std::vector<std::string>& header, std::vector<brona::CaseRow>& rows)
{
    if (!path.empty()) {
        brona::Result<brona::CaseInput> read;
        {
            py::gil_scoped_release unlocked;
            read = brona::ReadCases(path);
        }
        if (!read.ok()) Fail("CaseListError", read.status, path);
        header = std::move(read.value.header);
        rows = std::move(read.value.rows);
    } else {
        header = header_or_none.cast<std::vector<std::string>>();
        py::list columns = columns_or_none.cast<py::list>();
        size_t n = 0;
        for (py::handle column : columns) n = std::max(n, static_cast<size_t>(py::len(column)));
        rows.resize(n);
        size_t cells = 0;
        for (py::handle column : columns) {
            size_t i = 0;
            for (py::handle value : column) {
                rows[i++].cells.push_back(CellText(value));
                // a long list: let Ctrl-C through while its cells are read
                if ((++cells & 0xFFFF) == 0 && PyErr_CheckSignals() != 0) throw py::error_already_set();
            }
        }
        if (!numbers_or_none.is_none()) {
            size_t i = 0;
            for (py::handle number : numbers_or_none.cast<py::list>())
                if (i < n) rows[i++].row = static_cast<int>(std::min<long long>(number.cast<long long>(), INT32_MAX));
        }
    }

}

py::dict SummaryDict(const brona::CaseSummary& s)
{
    py::dict summary;
    summary["cases"] = s.cases;
    summary["refused"] = s.refused;
    summary["hours"] = s.hours;
    py::list tallies;
    for (const brona::Totals& t : s.units) tallies.append(TallyDict(t));
    summary["units"] = tallies;
    summary["plant"] = TallyDict(s.plant);
    summary["text"] = s.text;
    return summary;
}

// Rows of a case list given as columns of values (each a list, all as long), or read from the file
// at path when columns is None, as the batch tool reads a case list.
// refusals_or_none: for each row None, or the message of a case refused before it is solved (a
// missing value: "row 5, column river: no value"). add_time: a header without a time column gets
// one of a fixed time, so that each unit's MW asked for and lost come into the records; the third
// of the values returned says whether it was added.
py::tuple Cases(const brona::Plant& plant, py::object header_or_none, py::object columns_or_none,
                py::object numbers_or_none, const std::string& path, int jobs, py::object refusals_or_none,
                bool add_time, const std::string& units, const std::string& precision,
                const std::vector<std::string>& keep)
{
    const brona::RecordOptions options = Options(units, precision);
    std::vector<std::string> header;
    std::vector<brona::CaseRow> rows;
    GivenRows(header_or_none, columns_or_none, numbers_or_none, path, header, rows);

    const std::vector<std::string> refusals = Refusals(refusals_or_none, rows);
    const size_t fileCells = header.size();
    std::vector<size_t> rowCells(rows.size());  // each row's cells as the file has them
    for (size_t i = 0; i < rows.size(); ++i) rowCells[i] = rows[i].cells.size();
    std::vector<std::vector<std::string>> kept;
    std::string lacking;
    if (!TakeKept(keep, header, rows, kept, lacking))
        Refuse("keep " + lacking + ": the case list has no such column", path);
    const bool timeAdded = add_time && AddTime(header, rows);
    const bool headerChanged = timeAdded || !keep.empty();
    brona::Result<std::vector<std::string>> names = brona::CaseColumns(plant, header, options);
    if (!names.ok()) {
        // a column that is none may be carried through
        if (!names.status.field.empty())
            names.status.message += "; to carry it through untouched: keep=['" + names.status.field + "']";
        Fail("CaseListError", names.status, path);
    }
    for (const std::string& name : keep)
        if (std::find(names.value.begin(), names.value.end(), name) != names.value.end())
            Refuse("column " + name + ": the records have a column of that name", path);
    std::vector<Column> columns = Columns(names.value);
    const size_t messageAt = static_cast<size_t>(
        std::find(names.value.begin(), names.value.end(), "error_message") - names.value.begin());
    brona::Result<brona::CaseSummary> solved;
    std::atomic<bool> cancel{false};
    // a row of another number of cells than the header has neither the time nor the kept cells out
    std::vector<size_t> sentCells(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) sentCells[i] = rows[i].cells.size();
    auto put = [&](size_t i, brona::Record& cells) {
        if (cancel) throw brona_python::Interrupted();
        if (messageAt < cells.size()) {
            if (!refusals.empty() && !refusals[i].empty()) cells[messageAt].text = refusals[i];
            else if (headerChanged && rowCells[i] != fileCells && sentCells[i] != header.size() &&
                     rows[i].malformed.empty()) {
                // refused for its cells: with the numbers of the file (the row's cells and the
                // header's) rather than those sent (an added time, kept columns taken out)
                const int row = rows[i].row > 0 ? rows[i].row : static_cast<int>(i) + 2;
                cells[messageAt].text = brona::CellCountRefusal(row, rows[i].line, rowCells[i], fileCells);
            }
        }
        Put(columns, i, cells);
    };
    brona_python::RunWatchingSignals(
        [&] {
            // a cell for every row of every column: a long list's takes a while, so it is made here
            for (Column& c : columns)
                if (!cancel) c.cells.resize(rows.size());
            if (!cancel) solved = brona::SolveCases(plant, header, rows, jobs, put, options);
        },
        cancel);
    if (!solved.ok()) Fail("CaseListError", solved.status, path);
    const py::dict summary = SummaryDict(solved.value);
    py::dict carried;  // the kept columns' cells as written
    for (size_t k = 0; k < keep.size(); ++k) carried[py::str(keep[k])] = kept[k];
    return py::make_tuple(TypedColumns(columns), summary, timeAdded, carried);
}

py::list Range(const brona::Plant& plant, const std::string& units, const std::string& precision)
{
    const brona::RecordOptions options = Options(units, precision);
    brona::Result<brona::CaseTable> table;
    {
        py::gil_scoped_release unlocked;
        table = brona::RangeRecords(plant, options);
    }
    if (!table.ok()) Fail("BronaError", table.status);
    std::vector<Column> columns = Columns(table.value.columns);
    for (Column& c : columns) c.cells.resize(table.value.rows.size());
    for (size_t i = 0; i < table.value.rows.size(); ++i) Put(columns, i, table.value.rows[i]);
    return TypedColumns(columns);
}

// The C++ side of the solve benchmark (bench/python_bench.py): n solutions of the plant with the
// values, without Python between them; s per solution. whole: SolveWith with its record, as
// Plant.solve calls it; otherwise a copy of the plant, Set for each value and Solve.
double TimeSolve(const brona::Plant& plant, const py::dict& items, int n, bool whole)
{
    const auto values = Values(items);
    py::gil_scoped_release unlocked;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) {
        if (whole) {
            const brona::Result<brona::Solution> s = brona::SolveWith(plant, values);
            if (!s.ok()) return -1;
        } else {
            brona::Plant p = plant;
            for (const auto& [key, value] : values) p.Set(key, value);
            p.Solve();
        }
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / std::max(n, 1);
}

}  // namespace

PYBIND11_MODULE(_brona, m)
{
    m.doc() = "The compiled core of the brona package; use the names of brona itself.";
    py::register_exception_translator(Translate);
    RegisterPage(m);

    py::class_<brona::Plant>(m, "Plant")
        .def_property_readonly("title", [](const brona::Plant& p) { return Bytes(p.Title()); })
        .def_property_readonly("file_name", &brona::Plant::FileName)
        .def_property_readonly("unit_count", &brona::Plant::UnitCount)
        .def_property_readonly("tower_count", &brona::Plant::TowerCount)
        .def("file_bytes",
             [](const brona::Plant& p) {
                 brona::Result<std::string> bytes = p.FileBytes();
                 if (!bytes.ok()) Fail("BronaError", bytes.status);
                 return Bytes(bytes.value);
             })
        .def("json",
             [](const brona::Plant& p) {
                 brona::Result<std::string> text = p.Json();
                 if (!text.ok()) Fail("BronaError", text.status);
                 return text.value;
             })
        .def("solve", &Solve, py::arg("items"), py::arg("units") = "ip", py::arg("precision") = "shown")
        .def("changed", &Changed, py::arg("items"), py::arg("units") = "ip")
        .def(
            "record_columns",
            [](const brona::Plant& p, const std::string& units) {
                brona::Result<std::vector<std::string>> columns = brona::RecordColumns(p, Options(units, "shown"));
                if (!columns.ok()) Fail("BronaError", columns.status);
                return columns.value;
            },
            py::arg("units") = "ip")
        .def("range_table", [](const brona::Plant& p) { return Bytes(Composed(p, true)); })
        .def("range_records", &Range, py::arg("units") = "ip", py::arg("precision") = "shown")
        .def("cases", &Cases, py::arg("header"), py::arg("columns"), py::arg("numbers"), py::arg("path"),
             py::arg("jobs"), py::arg("refusals"), py::arg("add_time"), py::arg("units") = "ip",
             py::arg("precision") = "shown", py::arg("keep") = std::vector<std::string>());

    py::class_<brona::Solution>(m, "Solution")
        .def_property_readonly("cells",
                               [](const brona::Solution& s) {
                                   py::list cells;
                                   for (const brona::Value& v : s.record) cells.append(Bytes(v.text));
                                   return cells;
                               })
        .def_property_readonly("values", [](const brona::Solution& s) { return Values(s.record); })
        .def_property_readonly("error_code", [](const brona::Solution& s) { return static_cast<int>(s.status.code); })
        .def_property_readonly("error_message", [](const brona::Solution& s) { return Bytes(s.status.message); })
        .def("report", [](const brona::Solution& s) { return Bytes(Composed(s.plant, false)); });

    m.def("_time_solve", &TimeSolve);
    m.def("read", &Read);
    m.def("parse", &Parse);
    m.def("from_json", &FromJson);
    AddWeatherBindings(m);
}
