"""The BRONA plant model: a steam power plant's cooling system, read, changed, solved.

The numbers are those of the interactive program and of brona-batch, digit for digit.

    import brona
    plant = brona.read_plant("examples/EXAMPLE.PCS")
    result = plant.solve(river=75, dry_bulb=85, wet_bulb=72)
    print(result.report())
    year = brona.cases(plant, "examples/synthetic_year.csv", jobs=8)    # a pandas DataFrame
    print(brona.summary(year))

Units are in the names: temperatures in F (_f), flows in gpm, loads in MW, backpressures in in.Hg,
heat rates in Btu/kWh; levels, cleanliness, capability, split and bypass are fractions.

Solving runs without the GIL: plants may be solved from as many Python threads at once, and
cases(..., jobs=N) solves on N threads of its own. numpy and pandas are needed only by cases,
summary and range_of_cases.
"""

import functools as _functools
import json as _json
import os as _os
import tempfile as _tempfile

def _built_for():
    """The interpreter the extension was built for, as its build named it."""
    try:
        from ._build import INTERPRETER, VERSION
    except ImportError:
        return "the python3 that built it"
    return "%s (Python %s)" % (INTERPRETER, VERSION)


try:
    from . import _brona
except ImportError as _e:
    import sys as _sys

    raise ImportError("brona: its compiled part does not load in %s (Python %d.%d): %s. The package was "
                      "built for %s; run it there, or build it again for this one" % (
                          _sys.executable, _sys.version_info[0], _sys.version_info[1], _e, _built_for())) from None
from . import _cases, _dask
from ._errors import BronaError, CaseListError, ChangeRefused, PlantFileError, UnknownKey, WeatherFileError
from ._summary import combine, summary, summary_text
from ._weather import epw_cases, read_epw, wet_bulb
from ._page import write_page

__all__ = [
    "BronaError",
    "CaseListError",
    "ChangeRefused",
    "Plant",
    "PlantFileError",
    "Solution",
    "UnknownKey",
    "WeatherFileError",
    "cases",
    "combine",
    "epw_cases",
    "per_tower",
    "per_unit",
    "range_of_cases",
    "read_epw",
    "read_plant",
    "summary",
    "summary_text",
    "wet_bulb",
    "write_page",
]

__version__ = "2.5"


class Figures(dict):
    """Named values (a dict) that also read as attributes: unit.load_mw is unit["load_mw"]."""

    __slots__ = ()

    def __getattr__(self, name):
        try:
            return self[name]
        except KeyError:
            raise AttributeError(name) from None

    def __dir__(self):
        return list(self.keys()) + dir(dict)


class UnitFigures(Figures):
    """A unit's figures of a solution: unit, level, load_mw, heat_rate_btu_per_kwh, ..., down."""

    __slots__ = ()


class TowerFigures(Figures):
    """A tower's figures of a solution: tower, type, flow_gpm, capability, ..., basin_f."""

    __slots__ = ()


class WeatherFigures(Figures):
    """The weather of a solution: river_f, dry_bulb_f, wet_bulb_f."""

    __slots__ = ()


class UnitDesign(Figures):
    """A unit's design values: design_load_mw, max_load_mw, ..., design_inlet_temp_f."""

    __slots__ = ()


class TowerDesign(Figures):
    """A tower's design values: draft, unit_slots, design_flow_gpm, ..., design_wet_bulb_f."""

    __slots__ = ()


def _lines(text):
    """Composed text (code page 437 bytes, a line feed after each line) without its last line feed."""
    text = text.decode("cp437")
    return text[:-1] if text.endswith("\n") else text


def _grouped(columns, values):
    """A flat record (river_f, u1_load_mw, t1_flow_gpm, ...) as the batch tool's JSON record."""
    record = {}
    units, towers = {}, {}
    for name, value in zip(columns, values):
        if len(name) > 3 and name[0] in "ut" and name[1].isdigit() and name[2] == "_":
            slots, key, kind = (units, "unit", UnitFigures) if name[0] == "u" else (towers, "tower", TowerFigures)
            slot = slots.setdefault(int(name[1]), kind({key: int(name[1])}))
            slot[name[3:]] = value
        else:
            record[name] = value
    record["units"] = [units[n] for n in sorted(units)]
    record["towers"] = [towers[n] for n in sorted(towers)]
    return record


class Solution:
    """One solution of a plant: the weather, each unit's and each tower's figures, the report.

    The figures are the batch tool's record (brona-batch solve --format json): weather river_f,
    dry_bulb_f, wet_bulb_f (F); per unit level (fraction of design), load_mw, heat_rate_btu_per_kwh,
    backpressure_inhg, inlet_f, exit_f, ccw_flow_gpm, makeup_flow_gpm, cleanliness, curtailed,
    down; per tower type, flow_gpm, capability, split, bypass, inlet_f, exit_f, basin_f. After a
    failed solution (error_code 2, 5, 9 to 13) the results are None.
    """

    __slots__ = ("_core", "_columns", "_record")

    def __init__(self, core, columns):
        self._core = core
        self._columns = columns
        self._record = None

    def _grouped(self):
        if self._record is None:
            self._record = _grouped(self._columns, self._values())
        return self._record

    def _values(self):
        # typed by the library: None for a value not there, the message a text (empty when solved)
        return self._core.values

    @property
    def error_code(self):
        """0 when solved; otherwise the program's error code of the solution."""
        return self._core.error_code

    @property
    def error_message(self):
        """"" when solved; otherwise the program's message for error_code."""
        return self._core.error_message.decode("utf-8", "replace")

    @property
    def solved(self):
        return self._core.error_code == 0

    @property
    def weather(self):
        """river_f, dry_bulb_f, wet_bulb_f (F; river_c, ... in C for units="si")."""
        r = self._grouped()
        return WeatherFigures((k, v) for k, v in r.items() if k.startswith(("river_", "dry_bulb_", "wet_bulb_")))

    @property
    def units(self):
        """A Figures per unit, in order: units[0].load_mw is unit 1's load (MW)."""
        return self._grouped()["units"]

    @property
    def towers(self):
        """A Figures per tower, in order."""
        return self._grouped()["towers"]

    @property
    def record(self):
        """The flat record, column by column, as brona-batch solve --format csv writes it."""
        return dict(zip(self._columns, self._values()))

    def report(self):
        """The results report exactly as the program prints it (or its error line): its lines
        joined by line feeds, without one at the end, so that print() shows what brona-batch
        solve --format report writes (code page 437)."""
        return _lines(self._core.report())

    def to_dict(self):
        """The record as brona-batch solve --format json gives it (without its plant part)."""
        return _json.loads(_json.dumps(self._grouped()))

    def __repr__(self):
        if self.solved:
            loads = ", ".join("%s MW" % u["load_mw"] for u in self.units)
            return "<brona.Solution: %s>" % loads
        return "<brona.Solution: error %d, %s>" % (self.error_code, self.error_message)


def _one_values(values, missing):
    """solve()'s and changed()'s keyword values: one value a key, a missing one refused or left out."""
    _cases.check_missing(missing)
    given = {}
    for key, value in values.items():
        if isinstance(value, (list, tuple, set, dict)) or hasattr(value, "__array__") and getattr(value, "ndim", 0):
            raise TypeError("%s: solve takes one value a key; for many cases give brona.cases a DataFrame "
                            "(a column a key, a row a case)" % key)
        if _cases.is_missing(value):
            if missing == "keep":
                continue
            raise ChangeRefused("no value", 104, 0, key)
        if hasattr(value, "item") and hasattr(value, "dtype"):
            value = value.item()  # a numpy scalar as the Python number it holds
        given[key] = value
    return given


class Plant:
    """A plant: its design values, operating state and solutions. A value: it never changes
    (changed() gives another).

    Read one with read_plant(path), Plant.from_dict(d) or Plant.from_json(text). units and towers
    give the design values under their JSON names, each with its unit: units[0].design_load_mw
    (MW), .max_load_mw, .design_backpressure_inhg, .max_backpressure_inhg,
    .design_heat_rate_btu_per_kwh, .design_cleanliness (fraction), .design_ccw_flow_gpm,
    .design_inlet_temp_f; towers[0].draft ("natural" or "mechanical"), .unit_slots,
    .design_flow_gpm, .design_hot_temp_f, .design_cold_temp_f, .design_dry_bulb_f,
    .design_wet_bulb_f.
    """

    __slots__ = ("_core", "_dict", "_columns", "_changes", "__weakref__")

    def __init__(self, core, changes=()):
        if not isinstance(core, _brona.Plant):
            raise TypeError("read a plant with brona.read_plant, Plant.from_dict or Plant.from_json")
        self._core = core
        self._dict = None
        self._columns = None
        self._changes = changes  # the operating values set since it was read, for a pickle

    @classmethod
    def from_json(cls, text):
        """The plant of a JSON description (the text brona-batch convert writes)."""
        return cls(_brona.from_json(text))

    @classmethod
    def from_dict(cls, description):
        """The plant of a JSON description as a dict (to_dict gives one)."""
        return cls.from_json(_json.dumps(description))

    @classmethod
    def from_bytes(cls, data, path=""):
        """The plant of a plant file's bytes; path (not opened) names it as read_plant would."""
        return cls(_brona.parse(bytes(data), _fs_path(path, "plant file")))

    def to_json(self):
        """The JSON description, as brona-batch convert writes it to a .json file."""
        return self._core.json()

    def to_dict(self):
        """The JSON description as a dict."""
        return _json.loads(self.to_json())

    def file_bytes(self):
        """The bytes of the plant file, as the program saves it (CR LF line ends, byte 26 at the end)."""
        return self._core.file_bytes()

    def save(self, path):
        """Writes the plant: a .json path gets the JSON description, any other the plant file bytes.

        The file is written whole under a temporary name beside it and then renamed, so a failure
        leaves what was there before."""
        path = _os.fspath(path)
        data = self.to_json().encode() if path.lower().endswith(".json") else self.file_bytes()
        folder = _os.path.dirname(_os.path.abspath(path))
        fd, temporary = _tempfile.mkstemp(prefix=".brona-", dir=folder)
        try:
            with _os.fdopen(fd, "wb") as f:
                f.write(data)
            _os.chmod(temporary, 0o666 & ~_umask())
            _os.replace(temporary, path)
        except BaseException:
            _os.unlink(temporary)
            raise

    def _design(self):
        if self._dict is None:
            self._dict = self.to_dict()
        return self._dict

    @property
    def title(self):
        """The title, as the program shows it."""
        return self._design()["title"]

    @property
    def file_name(self):
        """The name the results report shows ("EXAMPLE.PCS"); "" for a plant not read from a file."""
        return self._core.file_name

    @property
    def unit_count(self):
        return self._core.unit_count

    @property
    def tower_count(self):
        """0 for a plant whose units are all once-through."""
        return self._core.tower_count

    @property
    def units(self):
        """The design values of each unit (Figures, in order)."""
        return [UnitDesign(u) for u in self._design()["units"]]

    @property
    def towers(self):
        """The design values of each tower (Figures, in order)."""
        return [TowerDesign(t) for t in self._design().get("towers", [])]

    def solve(self, missing="refuse", units="ip", precision="shown", **values):
        """Solves the plant with operating values changed; the plant itself stays as it is.

        Keys are brona-batch's --set keys: river, dry_bulb, wet_bulb (F); u1_load (MW; 0 takes the
        unit down, 0.1 to 1.2 is a level), u1_level (fraction), u1_cleanliness, u1_ccw_flow,
        u1_makeup_flow (gpm) for each unit N as uN_; t1_capability, t1_split, t1_bypass for each
        tower N as tN_. Values are numbers or their text ("75", ".85"); they are applied with the
        change dialogs' rules in the dialogs' order, the two bulbs checked together.

        A missing value (None, NaN of any float type, pandas' NA) is refused as a case list's
        missing cell is: ChangeRefused "no value" naming the key; missing="keep" keeps the
        plant's value instead, as a blank answer does. One value a key: for many cases (arrays,
        Series) use brona.cases.

        units: "ip" (F, gpm, in.Hg, Btu/kWh) or "si": the keys of temperatures and flows in C and
        m3/s (river_c, u1_ccw_flow_m3_per_s, ...), the figures too (river_c, backpressure_kpa,
        heat_rate_kj_per_kwh, ...), as brona-batch --units si. precision: "shown" (the program's
        decimals) or "full" (the shortest decimal of the model's float), as --precision full.

        Returns a Solution; a solution that fails is one too, with its error_code. Raises
        ChangeRefused (the dialog's message, the key) for a value out of range and UnknownKey for a
        key the plant has not.
        """
        values = _one_values(values, missing)
        if self._columns is None or self._columns[0] != units:
            self._columns = (units, self._core.record_columns(units))
        return Solution(self._core.solve(values, units, precision), self._columns[1])

    def changed(self, missing="refuse", units="ip", **values):
        """A new plant whose operating state has the values set (solve's keys and rules, units="si"
        for its SI keys), not solved: its solutions, case lists and range of cases start from
        there, as brona-batch range --set starts from its values. Raises as solve does."""
        values = _one_values(values, missing)
        plant = Plant(self._core.changed(values, units), self._changes + ((tuple(values.items()), units),))
        return plant

    def report(self, **values):
        """The results report of solve(**values)."""
        return self.solve(**values).report()

    def range_table(self):
        """The range of cases table exactly as the program prints it, as report() gives its lines:
        print() shows what brona-batch range writes. A plant whose weather was changed is
        refused (ChangeRefused), as brona-batch range --set river=... refuses it: the range sets
        the river and derives the air from it."""
        self._check_range()
        return _lines(self._core.range_table())

    def _check_range(self):
        for values, _ in self._changes:
            for key, _ in values:
                if key in ("river", "dry_bulb", "wet_bulb", "river_c", "dry_bulb_c", "wet_bulb_c"):
                    raise ChangeRefused("%s: the range of cases sets the river and derives the air from it" % key,
                                        104, 0, key)

    def __reduce__(self):
        return (_rebuilt, (self.file_bytes(), self.file_name, self._changes))

    def __repr__(self):
        return "<brona.Plant %r: %d units, %d towers>" % (self.title, self.unit_count, self.tower_count)


def _rebuilt(data, file_name, changes=()):
    # a plant unpickled: read from its own file bytes, with the name it had and its changes again
    plant = Plant.from_bytes(data, file_name)
    for values, units in changes:
        plant = plant.changed(units=units, **dict(values))
    return plant


def _umask():
    mask = _os.umask(0)
    _os.umask(mask)
    return mask


def read_plant(path):
    """Reads a plant: a .PCS plant file by any path and letter case (CR LF or LF line ends) or a
    .json description. Raises PlantFileError with the program's code and message, and the line
    and field at fault."""
    return Plant(_brona.read(_fs_path(path, "plant file")))


def _fs_path(path, what):
    """A path as the file system takes it; one holding a NUL byte names no file."""
    path = _os.fsencode(path)
    if b"\0" in path:
        raise ValueError("the path of the %s holds a NUL byte: %r" % (what, path))
    return path


def _frame(typed, index=None):
    pd = _pandas()
    import numpy as np

    # by place, not by name: an input column uN_level and the result uN_level are both kept; arrays
    # as they are, not as Series, so that pandas takes them without aligning anything
    data, names = {}, []
    for place, (name, kind, values, mask) in enumerate(typed):
        if kind == "bool" and mask is not None:
            values = pd.arrays.BooleanArray(values, mask)
        elif kind == "text":
            texts = np.empty(len(values), dtype=object)
            texts[:] = values
            values = texts
        data[place] = values
        names.append(name)
    frame = pd.DataFrame(data, index=index, copy=False)
    frame.columns = names
    return frame


def cases(plant, rows, jobs=None, missing="refuse", keep=None, units="ip", precision="shown"):
    """Solves a case list: one solution per row, as brona-batch cases does.

    plant: a Plant. rows: a pandas DataFrame, a list of dicts, or the path of a case list (CSV
    with a header row, read as the batch tool reads it: cells as written). Columns: case (a
    label), hours (a weight for the summary), time (an ISO 8601 date and time, or a DatetimeIndex
    of the frame), and operating values by their --set keys (river, dry_bulb, wet_bulb, u1_load,
    u1_level, u1_cleanliness, u1_ccw_flow, u1_makeup_flow, ..., t1_capability, t1_split,
    t1_bypass, ...). Each case starts from the plant's operating state. jobs: threads solving
    (None: one); the results do not depend on it. Ctrl-C stops it within a second.

    missing: what a missing value (None, NaN of any float type, pandas' NA or NaT) in an
    operating column does. "refuse" (the default): its case is refused, error_code -1 and
    "row 5, column river: no value", its results missing, its hours counted as failed. "keep":
    the plant's value stands, as a blank cell of a case list gives it. A case list read from a
    file keeps its blank cells as blank answers, as brona-batch does.

    keep: names of columns carried through untouched (brona-batch --keep), placed after time and
    hours, with their own values and dtypes (a case list file's as written, text).

    units="si" takes the temperatures and flows in C and m3/s (river_c, dry_bulb_c, wet_bulb_c,
    u1_ccw_flow_m3_per_s, u1_makeup_flow_m3_per_s) and gives the records in SI (river_c,
    u1_backpressure_kpa, u1_heat_rate_kj_per_kwh, ...); precision="full" gives each number as the
    shortest decimal of the model's float instead of the program's decimals (brona-batch --units,
    --precision).

    The row column (and the row a refused case's message names) is the record's number in the
    case list, the header being 1: for a DataFrame with an integer index of 0 or more, the index
    + 2 (the rows of the CSV it was read from: a slice keeps them); otherwise the place + 2.

    Returns a DataFrame with the columns of brona-batch cases' CSV, one row per case in input
    order (with the index of a DataFrame given; a DatetimeIndex stays the index and is the
    cases' time): the row, the case list's own columns (case, time, hours, kept, and the inputs
    as in_river, in_u1_load, ...), error_code, error_message, the weather (river_f, ...), then
    each unit's figures (u1_load_mw, u1_curtailed, ...) and each tower's (t1_flow_gpm, ...), as
    Solution.record names them, then each unit's MW asked for and lost (u1_asked_mw,
    u1_lost_mw) of a solved case. time is datetime64 (zone-aware where the cells carry an
    offset, as written: no hour moves). Numbers are numbers (int64 when whole and never missing,
    float64 with NaN otherwise), flags bool (pandas "boolean" where one is missing), texts str.
    A refused cell gives error_code -1 and the message brona-batch gives; a failed solution its
    code and message, with its results missing. A tower's type is a category of "mech" and
    "natr". brona.summary(result) gives the summary table.

    rows may be a Dask DataFrame: the result is one too, each partition solved where it lies
    (jobs threads each), its columns and dtypes known beforehand (whole numbers of the results
    as float64 and flags as "boolean", which hold a failed case's none), its row numbers those of
    the whole frame's index.

    Raises CaseListError for a case list that cannot be read or a header the batch tool refuses.
    """
    _cases.check_missing(missing)
    jobs = 1 if jobs is None else int(jobs)
    if _dask.is_dask(rows):
        return _dask.cases(plant, rows, _functools.partial(cases, jobs=jobs, missing=missing, keep=keep, units=units,
                                                           precision=precision))
    if _cases.is_path(rows):
        path = _fs_path(rows, "case list")
        keep = [] if keep is None else [keep] if isinstance(keep, str) else [str(k) for k in keep]
        typed, _, hidden, kept = plant._core.cases(None, None, None, path, jobs, None, True, units, precision, keep)
        frame = _frame(typed)
        return _cases.shape(frame, _cases.Rows(None, None, kept=kept), hidden, keep)
    pd = _pandas()
    if isinstance(rows, pd.DataFrame):
        given = _cases.from_frame(rows, missing, keep)
    else:
        given = _cases.from_dicts(rows, missing, keep)
    _check_kept(plant, given, units)
    typed, _, hidden, _ = plant._core.cases(given.header, given.columns, given.numbers, b"", jobs, given.refusals,
                                            True, units, precision)
    return _cases.shape(_frame(typed, given.index), given, hidden, list(given.kept))


def _check_kept(plant, given, units):
    """A kept column must not take the name of one the records have."""
    if not given.kept:
        return
    names = set(plant._core.record_columns(units)) | {"row", "case", "time", "hours"}
    names |= {"in_" + h for h in given.header if h not in ("case", "hours", "time")}
    names |= {"u%d_%s" % (u, k) for u in range(1, plant.unit_count + 1) for k in ("asked_mw", "lost_mw")}
    for name in given.kept:
        if name in names:
            raise CaseListError("column %s: the records have a column of that name" % name, 103)


def _missing_package(error):
    import sys

    return ImportError("brona needs numpy and pandas for DataFrames (%s) in the interpreter running it, %s; "
                       "the package was built for %s, whose Debian packages python3-numpy and python3-pandas "
                       "give them" % (error, sys.executable, _built_for()))


def _pandas():
    """pandas, or an ImportError that names the interpreter the package was built for."""
    try:
        import numpy  # noqa: F401
        import pandas
    except ImportError as e:
        raise _missing_package(e) from None
    return pandas


def per_unit(results):
    """The results of brona.cases (or range_of_cases) in long form: a row per case and unit, the
    case's row, case, time, hours and error_code, the unit's number, then one column per
    quantity (level, load_mw, heat_rate_btu_per_kwh, ..., down, asked_mw, lost_mw), for
    groupby("unit") and plots."""
    return _cases.long_frame(results, "u", "per_unit")


def per_tower(results):
    """The results in long form a row per case and tower: the case's columns, the tower's number,
    then type (a category), flow_gpm, capability, split, bypass, inlet_f, exit_f, basin_f."""
    return _cases.long_frame(results, "t", "per_tower")


def range_of_cases(plant, units="ip", precision="shown"):
    """The range of cases as a DataFrame: a row per river temperature 32 to 99 F, the air derived
    from it, each solved from the plant's operating state; the columns of Solution.record, a
    failed case with its error and no results (plant.range_table() is the table). Refused, as
    range_table() is, for a plant whose weather was changed."""
    plant._check_range()
    return _cases.tower_types(_frame(plant._core.range_records(units, precision)))
