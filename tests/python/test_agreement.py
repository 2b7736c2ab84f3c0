"""The package agrees with brona-batch: reports, records, case lists and the range of cases of the
examples and the generated plants, byte for byte where the tool writes text and number for number
where the package gives numbers."""

import csv
import io
import json
import math

import pandas as pd
import pytest

import brona
from conftest import EXAMPLES, batch

# Operating states that solve, curtail and fail, as keyword arguments of solve (values as numbers
# and as typed text); a key a plant lacks (a tower of a once-through plant) is left out for it.
SETTINGS = [
    {},
    {"river": 75, "dry_bulb": 85, "wet_bulb": 72},
    {"river": 99, "dry_bulb": 110, "wet_bulb": 95},
    {"river": 120, "dry_bulb": 130, "wet_bulb": 120},
    # the two bulbs are checked together: set as a pair, either order of the keys
    {"river": 45, "dry_bulb": 50, "wet_bulb": 49.99},
    {"wet_bulb": "96", "dry_bulb": "101"},
    {"u1_load": 500, "u1_cleanliness": 0.6, "u1_ccw_flow": 300000},
    {"u1_level": ".5", "u2_load": 0, "t1_bypass": 0.5, "t1_split": 0.3},
    {"u1_ccw_flow": 1000, "u1_makeup_flow": 0},
    {"u1_load": 800, "t1_capability": 0.7, "river": 90},
    {"u1_load": 1.1, "u2_level": 0.9, "river": "  80 "},
]

PLANTS = ["EXAMPLE.PCS", "SIXBYSIX.PCS", "ONCE.PCS", "TWOTWR.PCS", "THREE.PCS"]


def applicable(plant, values):
    def has(key):
        if key[0] in "ut" and key[1].isdigit() and key[2] == "_":
            count = plant.unit_count if key[0] == "u" else plant.tower_count
            return int(key[1]) <= count
        return True

    return {k: v for k, v in values.items() if has(k)}


def set_words(values):
    words = []
    for key, value in values.items():
        words += ["--set", "%s=%s" % (key, value)]
    return words


@pytest.mark.parametrize("name", PLANTS)
def test_solutions_are_the_batch_tools(plants, name):
    plant = brona.read_plant(plants[name])
    for values in SETTINGS:
        values = applicable(plant, values)
        result = plant.solve(**values)
        words = ["solve", plants[name]] + set_words(values)
        status, report, _ = batch(*words)
        assert status == 0
        assert (result.report() + "\n").encode("cp437") == report, values
        _, record, _ = batch(*words, "--format", "json")
        record = json.loads(record)
        del record["plant"]
        assert result.to_dict() == record, values
        # the units' and towers' values set first, then the weather's solved, give the same solution
        weather = ("river", "dry_bulb", "wet_bulb")
        first = {k: v for k, v in values.items() if k not in weather}
        rest = {k: v for k, v in values.items() if k in weather}
        assert plant.changed(**first).solve(**rest).report() == result.report()
        _, flat, _ = batch(*words, "--format", "csv")
        header, cells = list(csv.reader(io.StringIO(flat.decode())))
        assert list(result.record) == header
        assert result.error_code == int(cells[header.index("error_code")])
        assert result.error_message == cells[header.index("error_message")]


def cell_equal(ours, theirs):
    """A DataFrame cell against the batch tool's CSV cell."""
    if theirs == "":
        return ours is None or ours is pd.NA or (isinstance(ours, float) and math.isnan(ours)) or ours == ""
    if isinstance(ours, (bool,)) or type(ours).__name__ == "bool_":
        return theirs == ("true" if ours else "false")
    if isinstance(ours, str):
        return ours == theirs
    return float(ours) == float(theirs)


def time_text(t):
    """A datetime64 cell as the case list wrote it (2026-07-01T13:00, -05:00 where zoned)."""
    if t is pd.NaT or t is None:
        return ""
    text = t.strftime("%Y-%m-%dT%H:%M")
    return text + (t.strftime("%z")[:3] + ":" + t.strftime("%z")[3:] if t.tzinfo is not None else "")


def assert_frame_is_csv(frame, text):
    """The frame holds the CSV's cells; a list without a time gives each unit's MW asked for and
    lost besides, which the CSV has only with a time."""
    rows = list(csv.reader(io.StringIO(text)))
    extra = [c for c in frame.columns if c not in rows[0]]
    assert list(frame.columns[:len(rows[0])]) == rows[0]
    assert all(c.endswith(("_asked_mw", "_lost_mw")) for c in extra)
    assert "row" not in rows[0] or ("time" in rows[0]) == (not extra)  # a range has neither
    assert len(frame) == len(rows) - 1
    for place, column in enumerate(rows[0]):
        theirs = [row[place] for row in rows[1:]]
        ours = frame.iloc[:, place].astype(object).tolist()
        if column == "time":
            ours = [time_text(t) for t in ours]
        bad = [i for i, (a, b) in enumerate(zip(ours, theirs)) if not cell_equal(a, b)]
        assert not bad, (column, bad[:3], [ours[i] for i in bad[:3]], [theirs[i] for i in bad[:3]])


# A case list with what the batch tool refuses and what fails, beside cases that solve: a value out
# of range, a text, a load and a level both, a malformed record, a record of too few cells, an
# hours cell that is no number, a solution that fails, an empty line, and quoted cells.
CASE_LIST = (
    "case,hours,river,dry_bulb,wet_bulb,u1_load,u1_level,t1_split\r\n"
    "design,1,,,,,,\r\n"
    "hot,2,95,104,88,,,\r\n"
    '"quoted, label",1.5, 80 ,90,75,900,,0.5\r\n'
    "too hot,1,200,,,,,\r\n"
    "text,1,7x,,,,,\r\n"
    "both,1,,,,800,0.9,\r\n"
    '"open" quote,1,70,,,,,\r\n'
    "\r\n"
    "short,1,70\r\n"
    "no hours,0x10,70,,,,,\r\n"
    "fails,1,120,130,120,1200,,\r\n"
    "down,3,60,70,60,0,,\r\n"
    "level,1,,,,,1.1,0.2\r\n"
)


@pytest.mark.parametrize("name", ["EXAMPLE.PCS", "TWOTWR.PCS", "THREE.PCS"])
def test_case_lists_are_the_batch_tools(plants, tmp_path, name):
    cases = tmp_path / "cases.csv"
    cases.write_bytes(CASE_LIST.encode())
    plant = brona.read_plant(plants[name])
    frame = brona.cases(plant, cases)
    status, out, err = batch("cases", plants[name], cases, "--jobs", "1")
    assert status == 3  # some cases refused
    assert_frame_is_csv(frame, out.decode())
    # the summary of the frame's columns: the tool's figures (the heat rate from the records'
    # whole Btu/kWh, the tool's from the unrounded model values)
    assert_summary_is_the_tools(brona.summary(frame), err)


def assert_summary_is_the_tools(table, err):
    ours = brona.summary_text(table).splitlines()
    start = err.splitlines().index(ours[0])
    theirs = err.splitlines()[start:start + len(ours)]
    assert ours[:3] == theirs[:3]
    for a, b in zip(ours[3:], theirs[3:]):
        assert a.split()[:-1] == b.split()[:-1]
        assert (a.split()[-1] == "-") == (b.split()[-1] == "-")
        if b.split()[-1] != "-":
            assert abs(int(a.split()[-1]) - int(b.split()[-1])) <= 1


def test_synthetic_year_is_the_batch_tools(plants):
    path = EXAMPLES / "synthetic_year.csv"
    plant = brona.read_plant(plants["SIXBYSIX.PCS"])
    frame = brona.cases(plant, path, jobs=4)
    status, out, err = batch("cases", plants["SIXBYSIX.PCS"], path)
    assert status == 0
    assert_frame_is_csv(frame, out.decode())
    assert brona.summary_text(brona.summary(frame)) in err
    assert frame["u5_curtailed"].sum() == 523
    # the same rows as a DataFrame read by pandas and as dicts give the same results
    rows = pd.read_csv(path)
    by_frame = brona.cases(plant, rows, jobs=4)
    assert by_frame.equals(frame)
    some = rows.iloc[4000:4100]
    # a slice keeps the numbers of the rows of the file
    assert brona.cases(plant, some).equals(frame.iloc[4000:4100])
    by_dicts = brona.cases(plant, some.to_dict("records"))
    assert by_dicts.equals(frame.iloc[4000:4100].reset_index(drop=True).assign(row=list(range(2, 102))))
    # the time as the index: the same records with every column, the index kept
    timed = rows.set_index(pd.DatetimeIndex(rows.pop("time")))
    by_index = brona.cases(plant, timed.iloc[4000:4100])
    assert by_index.index.equals(timed.index[4000:4100])
    expected = frame.iloc[4000:4100].drop(columns="time").assign(row=list(range(2, 102)))
    assert by_index.reset_index(drop=True).equals(expected.reset_index(drop=True))


def test_dtypes_are_numbers_flags_and_texts(plants):
    plant = brona.read_plant(plants["EXAMPLE.PCS"])
    frame = brona.cases(plant, [{"case": "a", "river": 70}, {"case": "b", "river": 120, "dry_bulb": 130,
                                                              "wet_bulb": 120, "u1_load": 1200}])
    assert str(frame["row"].dtype) == "int64"
    assert str(frame["error_code"].dtype) == "int64"
    assert str(frame["u1_level"].dtype) == "float64"
    assert str(frame["u1_load_mw"].dtype) == "float64"  # the failed case has none
    assert str(frame["u1_down"].dtype) == "bool"
    assert str(frame["u1_curtailed"].dtype) == "boolean"
    assert frame["u1_curtailed"].isna().tolist() == [False, True]
    assert frame["t1_type"].tolist() == ["natr", "natr"]
    solved = brona.cases(plant, [{"river": 70}])
    assert str(solved["u1_load_mw"].dtype) == "int64"


def test_range_of_cases_is_the_batch_tools(plants):
    for name in PLANTS:
        plant = brona.read_plant(plants[name])
        _, table, _ = batch("range", plants[name])
        assert (plant.range_table() + "\n").encode("cp437") == table
        # from a changed operating state, as --set gives it
        values = applicable(plant, {"u1_load": 900, "u1_cleanliness": 0.7, "t1_capability": 0.8})
        _, table, _ = batch("range", plants[name], *set_words(values))
        assert (plant.changed(**values).range_table() + "\n").encode("cp437") == table
        _, flat, _ = batch("range", plants[name], "--format", "csv")
        rows = list(csv.reader(io.StringIO(flat.decode())))
        frame = brona.range_of_cases(plant)
        assert len(frame) == len(rows) - 1 == 68
        for column in rows[0]:
            theirs = [row[rows[0].index(column)] for row in rows[1:]]
            ours = frame[column].astype(object).tolist()
            assert all(cell_equal(a, b) for a, b in zip(ours, theirs)), (name, column)
