"""Hourly weather files (EPW) in pandas: read and checked as brona-batch weather reads them, their
case lists with the river given by a number, by month or by measurements, and the wet bulb of the
model's own saturation curve."""

import datetime as _datetime
import os as _os

from . import _brona
from ._errors import WeatherFileError

# The fields of an EPW data line, in order, named with their units.
FIELDS = [
    "year", "month", "day", "hour", "minute", "data_source_and_uncertainty_flags",
    "dry_bulb_c", "dew_point_c", "relative_humidity", "station_pressure_pa",
    "extraterrestrial_horizontal_radiation_wh_m2", "extraterrestrial_direct_normal_radiation_wh_m2",
    "horizontal_infrared_radiation_wh_m2", "global_horizontal_radiation_wh_m2", "direct_normal_radiation_wh_m2",
    "diffuse_horizontal_radiation_wh_m2", "global_horizontal_illuminance_lux", "direct_normal_illuminance_lux",
    "diffuse_horizontal_illuminance_lux", "zenith_luminance_cd_m2", "wind_direction_deg", "wind_speed_m_s",
    "total_sky_cover", "opaque_sky_cover", "visibility_km", "ceiling_height_m", "present_weather_observation",
    "present_weather_codes", "precipitable_water_mm", "aerosol_optical_depth", "snow_depth_cm",
    "days_since_last_snowfall", "albedo", "liquid_precipitation_depth_mm", "liquid_precipitation_quantity_h",
]
# Fields kept as text: flags and codes
_TEXT = ("data_source_and_uncertainty_flags", "present_weather_codes")
# The fields the reader checks, with NaN where the file marks them missing
_CHECKED = ("year", "month", "day", "hour", "minute", "dry_bulb_c", "dew_point_c", "relative_humidity",
            "station_pressure_pa")
STANDARD_PSIA = 101325.0 / 6894.757  # psia, the standard atmosphere at sea level


def _file_bytes(path):
    from . import _fs_path

    name = _fs_path(path, "weather file")
    try:
        with open(name, "rb") as f:
            return f.read()
    except OSError as e:
        raise WeatherFileError("%s: %s" % (_os.fsdecode(name), e.strerror or e), 101, path=name) from None


def _named(e, path):
    """The error of a file's bytes, with the path that named the file."""
    return WeatherFileError(e.message, e.code, e.line, e.field, e.slot, _os.fsencode(path))


def _read(path):
    data = _file_bytes(path)
    try:
        return data, _brona.read_weather(data)
    except WeatherFileError as e:
        raise _named(e, path) from None


def _zone(hours):
    return _datetime.timezone(_datetime.timedelta(minutes=round(hours * 60)))


def _index(hours, records_per_hour, time_zone, lines):
    """The start of each record's interval in the file's standard time, as the case list has it;
    a typical year (months of other years) is put in its first year."""
    import numpy as np
    import pandas as pd

    years = hours["year"]
    if len(years) and (years != years[0]).any():
        years = np.full(len(years), years[0])
    step = 60 // max(1, records_per_hour)
    start = (hours["hour"] - 1) * 60 + (0 if records_per_hour == 1 else hours["minute"] - step)
    days = pd.to_datetime(pd.DataFrame({"year": years, "month": hours["month"], "day": hours["day"]}),
                          errors="coerce")
    if days.isna().any():
        at = int(np.flatnonzero(days.isna().to_numpy())[0])
        raise WeatherFileError("line %d: %04d-%02d-%02d is not a day of that year" % (
            lines[at], years[at], hours["month"][at], hours["day"][at]), 101, int(lines[at]), "3")
    index = pd.DatetimeIndex(days + pd.to_timedelta(start, unit="min"))
    return index.tz_localize(_zone(time_zone)).rename("time")


def _location(data, read):
    import csv

    first = data.split(b"\n", 1)[0].decode("utf-8", "replace").rstrip("\r")
    fields = next(csv.reader([first])) + [""] * 10

    def number(text):
        try:
            return float(text)
        except ValueError:
            return float("nan")

    return {"location": read["location"].decode("utf-8", "replace"), "city": fields[1].strip(),
            "state_province": fields[2].strip(), "country": fields[3].strip(), "source": fields[4].strip(),
            "wmo": fields[5].strip(), "latitude": number(fields[6]), "longitude": number(fields[7]),
            "time_zone": read["time_zone"], "elevation": read["elevation"],
            "records_per_hour": read["records_per_hour"]}


def read_epw(path):
    """An EPW weather file as (data, meta), read and checked as brona-batch weather reads it.

    data: a DataFrame a row per record, indexed by the start of its interval in the file's own
    standard time (a zone-aware DatetimeIndex named time, at the file's fixed offset: no daylight
    saving, as the file keeps it); the file's fields by name (year, month, day, hour, minute,
    dry_bulb_c, dew_point_c, relative_humidity, station_pressure_pa, ..., wind_speed_m_s, ...,
    liquid_precipitation_quantity_h), numbers as float64, NaN where the file marks a checked value
    missing; a typical year's index is in its first year, its year column as written. meta: the
    location (location, city, state_province, country, source, wmo, latitude, longitude,
    time_zone in h, elevation in m) and records_per_hour.

    Raises WeatherFileError (line and field) for a file brona-batch weather refuses.
    """
    import numpy as np
    import pandas as pd

    data, read = _read(path)
    hours = read["hours"]
    lines = hours["line"]
    text = data.decode("utf-8", "replace").replace("\r\n", "\n").replace("\r", "\n").split("\n")
    rows = [text[n - 1].split(",") for n in lines]
    columns = {}
    for place, name in enumerate(FIELDS):
        if name in _CHECKED:
            columns[name] = hours[name]
            continue
        cells = [row[place].strip() if place < len(row) else "" for row in rows]
        columns[name] = cells if name in _TEXT else pd.to_numeric(pd.Series(cells, dtype=object),
                                                                  errors="coerce").to_numpy(dtype=float)
    frame = pd.DataFrame(columns, index=_index(hours, read["records_per_hour"], read["time_zone"], lines))
    for name in ("year", "month", "day", "hour", "minute"):
        frame[name] = frame[name].astype(np.int64)
    return frame, _location(data, read)


def _readings(river, time_zone):
    """A Series of river readings (F) indexed by time as minutes on the weather file's clock and
    their values, in time order; a reading without a value is none."""
    import numpy as np
    import pandas as pd

    if not isinstance(river.index, pd.DatetimeIndex):
        raise TypeError("river: a Series indexed by time (a DatetimeIndex) of river temperatures, F")
    measured = pd.to_numeric(pd.Series(river.to_numpy(), index=river.index), errors="coerce").dropna()
    times = measured.index
    if times.tz is not None:
        times = times.tz_convert(_zone(time_zone)).tz_localize(None)  # on the file's clock
    order = np.argsort(times.to_numpy(), kind="stable")
    times, values = times[order], measured.to_numpy(dtype=float)[order]
    if times.has_duplicates:
        raise ValueError("river: the time %s is there twice" % times[times.duplicated()][0])
    minutes = (times - pd.Timestamp("1970-01-01")) // pd.Timedelta(minutes=1)
    return [int(m) for m in minutes], values.tolist()


def epw_cases(path, river=None, river_monthly=None, year=None):
    """The case list of an EPW weather file: the rows brona-batch weather writes, ready for
    brona.cases. One of river= (F: one number for every hour, or a Series of readings indexed by
    time, daily or hourly, as brona-batch weather --river-file takes them: each interval the last
    reading at or before its start, held no longer than the readings' median spacing, an hour at
    least; a time without a zone is the file's standard time) and river_monthly= (12 numbers, F,
    January first); year: the year of every time (None: the file's, a typical year's first).

    Returns a DataFrame indexed by the start of each interval (a zone-aware DatetimeIndex in the
    file's standard time, named time) with hours, river, dry_bulb and wet_bulb (F, the wet bulb
    of the model's saturation curve at the station pressure). An hour that no river measurement
    holds has NaN, which brona.cases refuses naming the column. Raises WeatherFileError for a
    file brona-batch weather refuses.
    """
    import io

    import pandas as pd

    if (river is None) == (river_monthly is None):
        raise TypeError("epw_cases: give river= (F, or a Series of measurements) or river_monthly= (12 values, F)")
    series = isinstance(river, pd.Series)
    if river_monthly is not None:
        months = [float(v) for v in river_monthly]
        if len(months) != 12:
            raise ValueError("river_monthly: 12 values, January to December (%d given)" % len(months))
    else:
        months = [0.0 if series else float(river)] * 12
    data = _file_bytes(path)
    try:
        minutes, readings = _readings(river, _brona.read_weather(data)["time_zone"]) if series else ([], [])
        csv, _ = _brona.weather_cases(data, months, 0 if year is None else int(year), minutes, readings)
    except WeatherFileError as e:
        raise _named(e, path) from None
    frame = pd.read_csv(io.BytesIO(csv), float_precision="round_trip", dtype={"time": str})
    times = pd.DatetimeIndex(pd.to_datetime(frame.pop("time")), name="time")
    if len(times) and times.tz is not None:
        times = times.tz_convert(_datetime.timezone(times[0].utcoffset()))  # as read_epw names the zone
    frame.index = times
    return frame


def wet_bulb(dry_bulb, dew_point=None, relative_humidity=None, pressure=None, elevation=None):
    """The wet bulb (F) of air, as brona-batch weather gives each hour: the temperature whose
    saturated air has this air's enthalpy, by the model's saturation curve and vapour enthalpy.

    dry_bulb and dew_point in F, relative_humidity in percent, pressure in psia (default the
    standard atmosphere's at elevation, m, or at sea level, 14.696); numbers or arrays, which
    broadcast. The dew point is taken where given (not NaN), the humidity elsewhere; NaN where
    neither is. Returns a float for numbers, an array otherwise (a Series keeps its index).
    """
    import numpy as np

    if dew_point is None and relative_humidity is None:
        raise TypeError("wet_bulb: give dew_point= (F) or relative_humidity= (%)")
    if pressure is not None and elevation is not None:
        raise TypeError("wet_bulb: give pressure= or elevation=, not both")
    if pressure is None:
        pressure = STANDARD_PSIA if elevation is None else np.vectorize(_brona.standard_pressure_psia)(elevation)
    nan = float("nan")
    arrays = np.broadcast_arrays(*(np.asarray(a, dtype=float) for a in (
        dry_bulb, nan if dew_point is None else dew_point, nan if relative_humidity is None else relative_humidity,
        pressure)))
    shape = arrays[0].shape
    result = _brona.wet_bulbs(*(a.ravel() for a in arrays)).reshape(shape)
    index = getattr(dry_bulb, "index", None)
    if index is not None and hasattr(dry_bulb, "to_numpy"):
        import pandas as pd

        return pd.Series(result, index=index, name="wet_bulb_f")
    return float(result) if result.ndim == 0 else result
