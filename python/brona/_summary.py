"""Summaries of case results, from the results' own columns: a slice, a concatenation, a frame read
back from CSV or a partition of a Dask frame is summarised as what it holds, and the summaries of
parts combine into the summary of the whole."""

import re as _re

# The figures of a summary row, in order; all but the mean add up over parts.
_ADDED = ["cases", "hours", "energy_mwh", "lost_mwh", "hours_curtailed", "hours_down", "hours_failed",
          "heat_rate_hours"]
# The heat rate's column in each unit system, and its unit as the summary's table heads it.
RATES = {"heat_rate_btu_per_kwh": "Btu/kWh", "heat_rate_kj_per_kwh": "kJ/kWh"}

_LOAD = _re.compile(r"^u([1-6])_load_mw$")
# A record the case list could not read (a malformed CSV record, a row of the wrong number of
# cells) weighs nothing, as in brona-batch: its hours cell is not taken.
_UNREAD = _re.compile(r"^row \d+(?: \(line \d+\))?(?:: | has \d+ cells, the header \d+$)")


def _units(frame):
    units = sorted(int(m.group(1)) for m in map(_LOAD.match, map(str, frame.columns)) if m)
    if not units or units != list(range(1, len(units) + 1)):
        raise ValueError("summary: not results of brona.cases (no u1_load_mw, u2_load_mw, ... columns)")
    return units


def _column(frame, name, default=None):
    if name in frame.columns:
        column = frame[name]
        if getattr(column, "ndim", 1) != 1:
            raise ValueError("summary: the column %s is there twice" % name)
        return column
    if default is None:
        raise ValueError("summary: the results have no %s column" % name)
    return default


def _numbers(column, fill=0.0):
    import numpy as np
    import pandas as pd

    values = pd.to_numeric(column.astype(object).where(column.notna(), np.nan), errors="coerce")
    return np.nan_to_num(np.asarray(values, dtype=float), nan=fill, posinf=fill, neginf=fill)


def _flags(column):
    import numpy as np

    return np.asarray(column.astype(object).where(column.notna(), False), dtype=bool)


def _weights(frame):
    """Each row's hours in the summary, and whether its case failed (refused or not solved)."""
    import numpy as np
    import pandas as pd

    hours = _column(frame, "hours")
    codes = np.asarray(pd.to_numeric(_column(frame, "error_code"), errors="coerce"), dtype=float)
    failed = codes != 0
    w = np.asarray(pd.to_numeric(hours.astype(object), errors="coerce"), dtype=float)
    taken = np.isfinite(w) & (w >= 0)
    message = _column(frame, "error_message", frame.index.to_series().map(lambda _: "")).astype(str)
    refused = codes == -1
    if refused.any():
        texts = message[refused]
        bad = texts.str.contains(", column hours: ", regex=False) | texts.str.match(_UNREAD.pattern)
        taken[np.flatnonzero(refused)[np.asarray(bad)]] = False
    return np.where(taken, w, 0.0) + 0.0, failed


def _contributions(frame):
    """A row per case and unit (and the plant, unit 0) of the figures each case adds."""
    import numpy as np
    import pandas as pd

    units = _units(frame)
    rate_name = _rate_name(frame.columns)
    w, failed = _weights(frame)
    ok = ~failed
    n = len(frame)
    parts, fuel, generated = {}, np.zeros(n), np.zeros(n)
    any_curtailed, all_down = np.zeros(n, bool), np.ones(n, bool)
    energy_sum, lost_sum = np.zeros(n), np.zeros(n)
    for u in units:
        p = "u%d_" % u
        load = _numbers(_column(frame, p + "load_mw"))
        lost = _numbers(_column(frame, p + "lost_mw", pd.Series(0.0, index=frame.index)))
        curtailed = _flags(_column(frame, p + "curtailed")) & ok
        down = _flags(_column(frame, p + "down")) & ok
        rate = _numbers(_column(frame, p + rate_name))
        running = ok & ~down
        load, lost, rate = np.where(ok, load, 0.0), np.where(ok, lost, 0.0), np.where(ok, rate, 0.0)
        parts[u] = {"energy_mwh": load * w, "lost_mwh": lost * w, "hours_curtailed": np.where(curtailed, w, 0.0),
                    "hours_down": np.where(down, w, 0.0), "hours_failed": np.where(failed, w, 0.0),
                    "heat_rate_hours": np.where(running, w, 0.0), "heat_rate_sum": np.where(running, rate * w, 0.0)}
        energy_sum += load * w
        lost_sum += lost * w
        fuel += rate * load
        generated += load
        any_curtailed |= curtailed
        all_down &= down
    # the plant's heat rate of an hour is its units' weighted by their loads
    making = ok & (generated > 0)
    plant_rate = np.divide(fuel, generated, out=np.zeros(n), where=making)
    parts[0] = {"energy_mwh": energy_sum, "lost_mwh": lost_sum, "hours_curtailed": np.where(any_curtailed, w, 0.0),
                "hours_down": np.where(ok & all_down, w, 0.0), "hours_failed": np.where(failed, w, 0.0),
                "heat_rate_hours": np.where(making, w, 0.0), "heat_rate_sum": np.where(making, plant_rate * w, 0.0)}
    return units, w, parts, rate_name


def _rate_name(columns):
    """The heat rate's quantity of the records' unit system (u1_heat_rate_kj_per_kwh: SI)."""
    for name in RATES:
        if "u1_" + name in columns or name in columns:
            return name
    raise ValueError("summary: the results have no u1_heat_rate_btu_per_kwh column")


def _names(units):
    return ["unit %d" % u for u in units] + ["plant"]


def _finish(table, rate_name):
    """The mean heat rate of the summed heat rate and its hours; NaN with no hour."""
    import numpy as np

    hours = table["heat_rate_hours"].to_numpy(dtype=float)
    sums = table.pop("heat_rate_sum").to_numpy(dtype=float)
    table[rate_name] = np.divide(sums, hours, out=np.full(len(hours), np.nan), where=hours > 0)
    return table[_ADDED + [rate_name]]


def _wall_clock(frame):
    """The time of each row as its own clock shows it (naive datetime64); NaT where there is none."""
    import pandas as pd

    if "time" in frame.columns:
        times = frame["time"]
    elif isinstance(frame.index, pd.DatetimeIndex):
        times = frame.index.to_series(index=frame.index)
    else:
        raise ValueError("summary: by= needs a time column or a DatetimeIndex")
    if pd.api.types.is_datetime64tz_dtype(times.dtype):
        return times.dt.tz_localize(None)
    if pd.api.types.is_datetime64_dtype(times.dtype):
        return times
    # mixed zones (objects) or text: the date and time as written
    def local(t):
        if t is None or t is pd.NaT or (isinstance(t, float) and t != t):
            return pd.NaT
        if isinstance(t, str):
            t = pd.to_datetime(t, errors="coerce")
        return t.replace(tzinfo=None) if t is not pd.NaT else t

    return pd.to_datetime(times.astype(object).map(local), errors="coerce")


def _keys(frame, by):
    """The period or group of each row for by=."""
    import pandas as pd

    if isinstance(by, str):
        freq = {"month": "M", "year": "A", "day": "D", "week": "W", "quarter": "Q", "hour": "H"}.get(by, by)
        return _wall_clock(frame).dt.to_period(freq).reset_index(drop=True)
    if isinstance(by, pd.Grouper):
        if by.freq is None:
            raise TypeError("summary: by=pd.Grouper(freq=...) groups the time by a frequency")
        clock = _wall_clock(frame).reset_index(drop=True)
        key = pd.Series(None, index=clock.index, dtype=object)
        for label, rows in _grouped_by_freq(clock, by):
            key.iloc[rows.to_numpy()] = label
        return key
    key = pd.Series(by.to_numpy() if hasattr(by, "to_numpy") else list(by))
    if len(key) != len(frame):
        raise ValueError("summary: by= has %d labels for %d rows" % (len(key), len(frame)))
    return key


def _grouped_by_freq(clock, grouper):
    import pandas as pd

    marker = pd.Series(range(len(clock)), index=pd.DatetimeIndex(clock))
    marker = marker[marker.index.notna()]
    for label, rows in marker.groupby(pd.Grouper(freq=grouper.freq)):
        if len(rows):
            yield label, rows


def _unit_order(table):
    """Periods in order, and within each the units then the plant."""
    frame = table.reset_index()
    rank = frame["unit"].map(lambda name: 7 if name == "plant" else int(name.split()[1]))
    frame = frame.assign(_rank=rank).sort_values([frame.columns[0], "_rank"], kind="stable")
    return frame.drop(columns="_rank").set_index([frame.columns[0], "unit"])


def summary(results, by=None):
    """The summary of brona.cases results with an hours column, from the results' own columns.

    A row per unit and one for the plant: cases, hours (of the whole list), energy_mwh, lost_mwh
    (MW asked for and not reached by a curtailed unit, times hours), hours_curtailed, hours_down,
    hours_failed (refused or not solved), heat_rate_hours and heat_rate_btu_per_kwh (the mean,
    heat_rate_kj_per_kwh of results in SI units
    weighted by hours; the plant's hour is its units' weighted by their loads; NaN with no hour).
    A refused case weighs its hours as failed; a record the case list could not read or an hours
    cell that is no number weighs nothing, as in brona-batch. The figures come from the rows
    given, so any slice, a pd.concat of results or a frame read back from CSV is summarised as
    what it holds, and brona.combine adds summaries of parts into the summary of the whole.

    The heat rate is averaged from the results' heat rates as they hold them: with
    precision="full" the model's own, so that the summary is brona-batch's to the digit; in the
    report's precision whole Btu/kWh, whose mean can differ from the tool's by a fraction of one.
    Energy, losses and hours are exact either way. Results in SI give heat_rate_kj_per_kwh.

    by: None for the whole; "month" (brona-batch's --summary monthly), "day", "week", "quarter",
    "year", a pandas frequency ("2W"), a pd.Grouper(freq=...) on the time, or labels, one a row
    (a Series or array). Times are read on their own clock (a case at 00:30+02:00 on 1 August
    counts in August); a case without a time falls in no period. The index is then (period, unit).

    A Dask DataFrame is summarised partition by partition and the parts combined.
    """
    import pandas as pd

    from . import _dask

    if _dask.is_dask(results):
        return _dask.summary(results, by, summary, combine)
    if not isinstance(results, pd.DataFrame):
        raise TypeError("summary: a DataFrame of brona.cases results")
    units, w, parts, rate_name = _contributions(results)
    names = _names(units)
    order = units + [0]
    if by is None:
        rows = []
        for u in order:
            figures = {k: v.sum() for k, v in parts[u].items()}
            figures.update(cases=len(results), hours=w.sum())
            rows.append(figures)
        table = pd.DataFrame(rows, index=pd.Index(names, name="unit"))
        table["cases"] = table["cases"].astype("int64")
        return _finish(table, rate_name)
    keys = _keys(results, by)
    frames = []
    for u, name in zip(order, names):
        part = pd.DataFrame(parts[u])
        part["cases"] = 1
        part["hours"] = w
        part["unit"] = name
        part["period"] = keys.to_numpy()
        frames.append(part[part["period"].notna()])
    long = pd.concat(frames, ignore_index=True)
    period = by if isinstance(by, str) else getattr(by, "name", None) if not isinstance(by, pd.Grouper) else None
    table = long.groupby(["period", "unit"], sort=False).sum()
    table.index = table.index.set_names([period or "period", "unit"])
    table["cases"] = table["cases"].astype("int64")
    return _finish(_unit_order(table), rate_name)


def combine(summaries):
    """The summary of the whole from summaries of its parts (brona.summary of each, by the same
    by=): counts, hours, energies and losses added, the mean heat rate weighted by its hours."""
    import numpy as np
    import pandas as pd

    summaries = list(summaries)
    if not summaries:
        raise ValueError("combine: no summaries")
    whole = pd.concat(summaries)
    levels = list(range(whole.index.nlevels))
    rate_name = _rate_name(whole.columns)
    rate = whole[rate_name].to_numpy(dtype=float)
    whole = whole.assign(heat_rate_sum=np.where(whole["heat_rate_hours"] > 0, rate * whole["heat_rate_hours"], 0.0))
    table = whole[_ADDED + ["heat_rate_sum"]].groupby(level=levels, sort=False).sum()
    if table.index.nlevels > 1:
        table = _unit_order(table)
    else:
        table = table.loc[sorted(table.index, key=lambda name: 7 if name == "plant" else int(name.split()[1]))]
    table["cases"] = table["cases"].astype("int64")
    return _finish(table, rate_name)


def summary_text(table):
    """A summary as brona-batch cases prints it on standard error: the whole list's table, or
    for a summary by month (or another period) its table by period."""
    if table.index.nlevels == 1:
        first = table.iloc[0]
        lines = ["summary of %d cases, %.1f hours" % (first["cases"], first["hours"])]
        rate_name = _rate_name(table.columns)
        heads = [("energy", "lost", "hours", "hours", "hours", "heat rate"),
                 ("MWh", "MWh", "curtailed", "down", "failed", RATES[rate_name])]
        lines += ["%-7s%12s%12s%12s%12s%12s%12s" % (("",) + h) for h in heads]
        for name, row in table.iterrows():
            rate = "-" if not row["heat_rate_hours"] > 0 else "%.0f" % row[rate_name]
            lines.append("%-7s%12.1f%12.1f%12.1f%12.1f%12.1f%12s" % (
                name, row["energy_mwh"], row["lost_mwh"], row["hours_curtailed"], row["hours_down"],
                row["hours_failed"], rate))
        return "\n".join(lines) + "\n"
    plants = table.xs("plant", level=1)
    period = table.index.names[0] if isinstance(table.index.names[0], str) else "period"
    lines = ["summary by %s of %d cases, %.1f hours" % (period, plants["cases"].sum(), plants["hours"].sum())]
    heads = [("hours", "energy", "lost", "hours"), ("", "MWh", "MWh", "curtailed")]
    lines += ["%-8s%-7s%10s%12s%12s%12s" % (("", "") + h) for h in heads]
    for (period, name), row in table.iterrows():
        lines.append("%-8s%-7s%10.1f%12.1f%12.1f%12.1f" % (str(period), name, row["hours"], row["energy_mwh"],
                                                           row["lost_mwh"], row["hours_curtailed"]))
    return "\n".join(lines) + "\n"
