"""Case lists from pandas and back: the cells a DataFrame or dicts give the case engine, the values
that are missing, the columns carried through, and the records as a typed DataFrame."""

import math as _math
import numbers as _numbers
import os as _os
import re as _re

from ._errors import CaseListError

# Columns of a case list that are no operating value.
_CARRIED = ("case", "hours", "time")
# The time given to a list without one, in a column dropped again: the records then hold each
# unit's MW asked for and lost, which the summary adds up.
_NO_TIME = "time"
# Row numbers are the record's number in a CSV file, the header being 1: they fit an int32.
_MOST_ROWS = 2**31 - 1

MISSING = ("refuse", "keep")
# A tower's type in the records: mechanical or natural draft
TOWER_TYPES = ["mech", "natr"]
_TOWER_TYPE = _re.compile(r"^t[1-6]_type$")


def is_missing(value):
    """None, NaN of any float type, pandas' NA and NaT."""
    if value is None:
        return True
    if isinstance(value, float):
        return value != value
    if isinstance(value, _numbers.Real) and not isinstance(value, _numbers.Integral):
        try:
            return _math.isnan(value)
        except (TypeError, ValueError):
            return False
    kind = type(value).__name__
    return kind in ("NAType", "NaTType") or (kind.startswith("datetime64") and str(value) == "NaT")


def check_missing(missing):
    if missing not in MISSING:
        raise ValueError("missing=%r: 'refuse' (a missing value refuses its case) or 'keep' (it keeps the "
                         "plant's value, as a blank cell of a case list does)" % (missing,))


def _row_numbers(index):
    """The record numbers of a frame's integer index (index + 2) when they all fit; else None."""
    import pandas as pd

    if not pd.api.types.is_integer_dtype(index.dtype) or len(index) == 0:
        return None if len(index) else []
    low, high = int(index.min()), int(index.max())  # Python ints: no overflow near 2**63
    if low < 0 or high + 2 > _MOST_ROWS:
        return None
    return (index.to_numpy(dtype="int64") + 2).tolist()


def _iso(times):
    """A DatetimeIndex as the case engine's time cells: the clock's date and time, and the zone's
    offset where it has one (2026-07-31T14:00:00-05:00)."""
    texts = times.strftime("%Y-%m-%dT%H:%M:%S%z" if times.tz is not None else "%Y-%m-%dT%H:%M:%S")
    return [None if t is None or t == "NaT" else t for t in texts]


class Rows:
    """A case list given as a DataFrame or dicts, as the case engine takes it."""

    def __init__(self, header, columns, index=None, numbers=None, refusals=None, kept=None, times=None):
        self.header = header          # the names sent, in order
        self.columns = columns        # a list of values per name
        self.index = index            # the frame's index, for the results
        self.numbers = numbers        # the row numbers, or None: the place + 2
        self.refusals = refusals      # per row None or the refusal of a missing value
        self.kept = kept or {}        # name: the column carried through, as given
        self.times = times            # a DatetimeIndex the rows came with


def _refusals(names, masks, numbers, n):
    """The refusal of each row with a missing operating value: its first in header order."""
    import numpy as np

    refusals = None
    for name, mask in zip(names, masks):
        if mask is None or not mask.any():
            continue
        if refusals is None:
            refusals = [None] * n
        for i in np.flatnonzero(mask):
            if refusals[i] is None:
                row = numbers[i] if numbers is not None else i + 2
                refusals[i] = "row %d, column %s: no value" % (row, name)
    return refusals


def _check_keep(keep, names):
    keep = [] if keep is None else [keep] if isinstance(keep, str) else [str(k) for k in keep]
    for name in keep:
        if name not in names:
            raise CaseListError("keep %s: the case list has no such column" % name, 103)
    return keep


def from_frame(rows, missing, keep):
    import pandas as pd

    names = [str(c) for c in rows.columns]
    keep = _check_keep(keep, names)
    times = rows.index if isinstance(rows.index, pd.DatetimeIndex) else None
    numbers = None if times is not None else _row_numbers(rows.index)
    header, columns, masks, kept = [], [], [], {}
    for place, name in enumerate(names):
        column = rows.iloc[:, place]
        if name in keep:
            kept[name] = column
            continue
        header.append(name)
        gaps = column.isna().to_numpy()
        # a missing value goes as a blank cell: refused below, or the plant's value with keep
        columns.append(column.astype(object).where(~gaps, "").tolist() if gaps.any() else column.tolist())
        masks.append(gaps if name not in _CARRIED and missing == "refuse" else None)
    if times is not None:
        if "time" in names:
            raise CaseListError("column time given twice: as a column and as the DatetimeIndex", 103)
        header.append("time")
        columns.append(_iso(times))
    refusals = _refusals(header, masks, numbers, len(rows))
    return Rows(header, columns, rows.index, numbers, refusals, kept, times)


def from_dicts(rows, missing, keep):
    rows = list(rows)
    names = []
    for row in rows:
        if not isinstance(row, dict):
            raise TypeError("rows: a DataFrame, a list of dicts or the path of a case list")
        for key in row:
            if key not in names:
                names.append(key)
    names = [str(k) for k in names]
    keep = _check_keep(keep, names)
    header, columns, masks, kept = [], [], [], {}
    for name in names:
        # a key a row does not have is a cell left blank: the plant's value stands
        values = [row.get(name, "") for row in rows]
        if name in keep:
            kept[name] = values
            continue
        import numpy as np

        gaps = np.array([is_missing(v) for v in values], dtype=bool)
        header.append(name)
        columns.append(["" if gap else v for gap, v in zip(gaps, values)])
        masks.append(gaps if name not in _CARRIED and missing == "refuse" else None)
    return Rows(header, columns, None, None, _refusals(header, masks, None, len(rows)), kept)


def times_of(texts, refused_time):
    """The time cells as datetime64: zone-aware where they carry an offset (objects of their own
    offsets where these differ), NaT where a case was refused for its time."""
    import pandas as pd

    values = pd.Series(texts, dtype=object)
    values[refused_time] = None
    return pd.to_datetime(values, errors="coerce")


def shape(frame, rows, hidden_time, keep_order):
    """The records as the caller's DataFrame: the time as datetime64, the kept columns in their
    place (after time and hours), the DatetimeIndex given."""
    import numpy as np

    refused_time = np.asarray(frame["error_message"].astype(str).str.contains(", column time: ", regex=False)) \
        if "time" in frame.columns else None
    if hidden_time:
        frame = frame.drop(columns="time")
    elif "time" in frame.columns:
        frame["time"] = times_of(frame["time"].tolist(), refused_time).to_numpy()
    if rows is not None and rows.kept:
        import pandas as pd

        at = 2 + sum(1 for name in ("time", "hours") if name in frame.columns[:4])
        names = [n for n in keep_order if n in rows.kept]
        for name in names:
            if name in frame.columns:
                raise CaseListError("column %s: the records have a column of that name" % name, 103)
        kept = pd.DataFrame({name: (rows.kept[name].to_numpy() if hasattr(rows.kept[name], "to_numpy")
                                    else rows.kept[name]) for name in names}, index=frame.index)
        frame = pd.concat([frame.iloc[:, :at], kept, frame.iloc[:, at:]], axis=1)
    frame = tower_types(frame)
    if rows is not None and rows.times is not None:
        frame = frame.drop(columns="time")
        frame.index = rows.times
    return frame


def tower_types(frame):
    """Each tower's type as a category of the records' vocabulary; none where a case failed."""
    import pandas as pd

    for name in frame.columns:
        if _TOWER_TYPE.match(str(name)):
            frame[name] = pd.Categorical(frame[name].where(frame[name] != ""), categories=TOWER_TYPES)
    return frame


def is_path(rows):
    return isinstance(rows, (str, bytes, _os.PathLike))


# The columns of a case a long frame repeats on each of its units' or towers' rows
_CASE_COLUMNS = ("row", "case", "time", "hours", "error_code", "river_f", "dry_bulb_f", "wet_bulb_f")


def long_frame(results, letter, name):
    """A row per case and unit (letter "u") or tower ("t"): the case's own columns, the slot's
    number, then its quantities without the slot's prefix (load_mw, backpressure_inhg, ...)."""
    import pandas as pd

    if not isinstance(results, pd.DataFrame):
        raise TypeError("%s: a DataFrame of brona.cases or brona.range_of_cases results" % name)
    pattern = _re.compile(r"^%s([1-6])_(.+)$" % letter)
    slots = {}
    for column in results.columns:
        match = pattern.match(str(column))
        if match:
            slots.setdefault(int(match.group(1)), []).append((column, match.group(2)))
    case = results[[c for c in _CASE_COLUMNS if c in results.columns]]
    if isinstance(results.index, pd.DatetimeIndex) and "time" not in case.columns:
        case = case.assign(time=results.index)
    case = case.reset_index(drop=True)
    key = "unit" if letter == "u" else "tower"
    pieces = []
    for slot in sorted(slots):
        part = results[[c for c, _ in slots[slot]]].reset_index(drop=True)
        part.columns = [q for _, q in slots[slot]]
        part.insert(0, key, slot)
        pieces.append(pd.concat([case, part], axis=1).assign(_place=range(len(results))))
    if not pieces:
        return case.assign(**{key: pd.Series(dtype="int64")})
    long = pd.concat(pieces, ignore_index=True).sort_values(["_place", key], kind="stable")
    return long.drop(columns="_place").reset_index(drop=True)
