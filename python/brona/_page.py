"""The study page of a result of brona.cases or brona.range_of_cases: one HTML file, as
brona-batch cases and range --page write it."""

import os as _os
import tempfile as _tempfile

from . import _brona



def _numbers(frame, name):
    import numpy as np

    column = frame[name]
    if str(column.dtype) == "boolean":
        column = column.fillna(False)
    return np.ascontiguousarray(column.to_numpy(dtype="float64", na_value=np.nan))


def _version():
    from . import __version__

    return __version__


def _time_text(t):
    """A time of the records as a case list writes it: 2026-07-31T14:00, seconds where there are
    some, the zone's offset where it has one (2026-07-31T14:00-05:00)."""
    if t is None or t != t or str(t) == "NaT":
        return ""
    if not hasattr(t, "strftime"):
        return str(t)
    text = t.strftime("%Y-%m-%dT%H:%M") + (":%02d" % t.second if t.second else "")
    zone = t.strftime("%z") if getattr(t, "tzinfo", None) is not None else ""
    return text + (zone[:3] + ":" + zone[3:] if zone else "")


def _times(results):
    """The records' times as text: the time column, or a DatetimeIndex the rows came with."""
    import pandas as pd

    if "time" in results.columns:
        values = results["time"].tolist()
    elif isinstance(results.index, pd.DatetimeIndex):
        values = list(results.index)
    else:
        return []
    return [_time_text(t) for t in values]


def write_page(results, path, plant, source=None):
    """Writes the study page of results (a DataFrame of brona.cases or brona.range_of_cases of
    plant) to path: one self-contained HTML file with the plant, where the cases came from, the
    summary of each unit and of the plant, and with a time column the months, the MWh lost by
    month, the load duration curve, each unit's daily load and the curtailed hours by day and
    hour, as inline drawings; for the range of cases its table and plot. It is the page
    brona-batch writes with --page. source names the case list on the page (default: the
    DataFrame). The file is written whole under a temporary name beside it and then renamed.
    Raises ValueError for a DataFrame without the columns the page shows (of another plant, say)."""
    columns = list(results.columns)
    needed = ["error_code", "river_f"] + ["u%d_%s" % (u + 1, key) for u in range(plant.unit_count)
                                          for key in ("load_mw", "heat_rate_btu_per_kwh", "curtailed")]
    missing = [name for name in needed if name not in columns]
    if missing:
        raise ValueError("write_page: results has no column %s: the page takes a DataFrame of brona.cases or "
                         "brona.range_of_cases of this plant, in the program's units (F, Btu/kWh)" % ", ".join(missing))
    range_ = "row" not in columns
    numbers = {}
    for name in columns:
        if name in ("error_code", "hours", "river_f", "dry_bulb_f", "wet_bulb_f") or (
            len(name) > 3 and name[0] == "u" and name[1].isdigit() and name[2] == "_"
            and name[3:] in ("load_mw", "heat_rate_btu_per_kwh", "curtailed", "down", "asked_mw", "lost_mw")
        ):
            numbers[name] = _numbers(results, name)
    times = _times(results)
    have = [name for name in ("hours",) if name in columns] + (["time"] if times else [])
    have += [name for name in ("river", "dry_bulb", "wet_bulb") if "in_" + name in columns]
    if source is None:
        source = "a DataFrame of %d rows" % len(results)
    html = _brona.study_page(
        plant.file_bytes(), plant.file_name or plant.title, _os.fsdecode(source),
        "the brona Python package " + _version(), range_, numbers,
        times, have,
    )
    path = _os.fspath(path)
    folder = _os.path.dirname(_os.path.abspath(path))
    fd, temporary = _tempfile.mkstemp(prefix=".brona-page-", dir=folder)
    try:
        with _os.fdopen(fd, "wb") as f:
            f.write(html)
        mask = _os.umask(0)
        _os.umask(mask)
        _os.chmod(temporary, 0o666 & ~mask)
        _os.replace(temporary, path)
    except BaseException:
        _os.unlink(temporary)
        raise
