"""Weather in Python: an EPW file read and checked as brona-batch weather reads it, its case list
with the river by number, month or measurements, and the wet bulb of the model's saturation curve."""

import io
import subprocess
import sys

import numpy as np
import pandas as pd
import pytest

import brona
from conftest import EXAMPLES, ROOT, batch


@pytest.fixture(scope="module")
def epw():
    """The synthetic year as an EPW file (tools/make_epw.py): 8760 hours at -06:00."""
    made = subprocess.run([sys.executable, "-B", str(ROOT / "tools" / "make_epw.py")], capture_output=True,
                          check=True, cwd=ROOT / "tools")
    return made.stdout


@pytest.fixture
def year_file(epw, tmp_path):
    path = tmp_path / "year.epw"
    path.write_bytes(epw)
    return path


def edited(epw, line, field, value):
    lines = epw.split(b"\n")
    cells = lines[line - 1].split(b",")
    cells[field - 1] = value
    lines[line - 1] = b",".join(cells)
    return b"\n".join(lines)


def tool_rows(path, *words):
    status, out, err = batch("weather", path, *words)
    assert status == 0, err
    rows = pd.read_csv(io.BytesIO(out), float_precision="round_trip", dtype={"time": str})
    return rows


def test_read_epw_gives_the_fields_by_name_and_the_location(year_file, epw, tmp_path):
    data, meta = brona.read_epw(year_file)
    assert len(data) == 8760
    assert (meta["city"], meta["latitude"], meta["longitude"], meta["time_zone"], meta["elevation"]) == (
        "Synthetic", 40.0, -90.0, -6.0, 0.0)
    # the start of each hour in the file's standard time, as the case list writes it
    assert str(data.index[0]) == "2023-01-01 00:00:00-06:00" and str(data.index[-1]) == "2023-12-31 23:00:00-06:00"
    first = data.iloc[0]
    assert (first["dry_bulb_c"], first["dew_point_c"], first["relative_humidity"]) == (-3.2, -8.3, 68.0)
    assert first["wind_speed_m_s"] == 2.0 and first["hour"] == 1
    assert list(data.columns[:10]) == ["year", "month", "day", "hour", "minute", "data_source_and_uncertainty_flags",
                                       "dry_bulb_c", "dew_point_c", "relative_humidity", "station_pressure_pa"]
    # a value the file marks missing is NaN, and the case list takes the humidity instead
    gap = tmp_path / "gap.epw"
    gap.write_bytes(edited(epw, 9, 8, b"99.9"))
    data, _ = brona.read_epw(gap)
    assert np.isnan(data["dew_point_c"].iloc[0]) and data["relative_humidity"].iloc[0] == 68
    cases = brona.epw_cases(gap, river=70)
    assert cases["wet_bulb"].iloc[0] == tool_rows(gap, "--river", "70")["wet_bulb"].iloc[0]


@pytest.mark.parametrize("kwargs, words", [
    ({"river": 68}, ["--river", "68"]),
    ({"river": 68.25, "year": 2031}, ["--river", "68.25", "--year", "2031"]),
    ({"river_monthly": list(range(40, 52))}, ["--river-monthly", ",".join(map(str, range(40, 52)))]),
])
def test_epw_cases_are_the_rows_brona_batch_weather_writes(year_file, kwargs, words):
    ours = brona.epw_cases(year_file, **kwargs)
    theirs = tool_rows(year_file, *words)
    assert [t.isoformat(timespec="minutes") for t in ours.index] == theirs["time"].tolist()
    assert ours.reset_index(drop=True).equals(theirs.drop(columns="time"))


def test_the_weather_cases_solve_as_the_tools(year_file, tmp_path):
    plant = brona.read_plant(EXAMPLES / "SIXBYSIX.PCS")
    july = brona.epw_cases(year_file, river=80)["2023-07-10":"2023-07-12"]
    ours = brona.cases(plant, july)
    assert ours.index.equals(july.index)
    listed = tmp_path / "july.csv"
    rows = tool_rows(year_file, "--river", "80")
    rows[(rows["time"] >= "2023-07-10") & (rows["time"] < "2023-07-13")].to_csv(listed, index=False)
    theirs = brona.cases(plant, listed)
    assert ours.drop(columns="row").reset_index(drop=True).equals(theirs.drop(columns=["row", "time"]))


def test_river_measurements_are_aligned_to_the_hours(year_file):
    # daily means from 1 July, a gap of three days, and one reading in another zone
    days = pd.date_range("2023-07-01", "2023-07-20", freq="D")
    daily = pd.Series(np.arange(len(days)) + 70.0, index=days).drop(pd.date_range("2023-07-08", "2023-07-10"))
    cases = brona.epw_cases(year_file, river=daily)["2023-06-30 22:00":"2023-07-21 01:00"]
    river = cases["river"]
    assert river.iloc[:2].isna().all()                       # before the first measurement
    assert (river["2023-07-03"] == 72).all()                 # a day's value holds its 24 hours
    assert river["2023-07-08":"2023-07-10"].isna().all()     # a gap is no measurement
    assert (river["2023-07-11"] == 80).all() and river["2023-07-21"].isna().all()
    plant = brona.read_plant(EXAMPLES / "EXAMPLE.PCS")
    results = brona.cases(plant, cases)
    assert results["error_message"].iloc[0] == "row 2, column river: no value"
    assert (results["error_code"][river.notna().to_numpy()] == 0).all()
    # hourly readings in UTC: each hour takes its own
    hourly = pd.Series([75.0, 76.0], index=pd.DatetimeIndex(["2023-07-01 06:00", "2023-07-01 07:00"], tz="UTC"))
    at = brona.epw_cases(year_file, river=hourly)["river"]
    assert at.loc["2023-07-01 00:00":"2023-07-01 02:00"].tolist()[:2] == [75.0, 76.0]
    assert np.isnan(at.loc["2023-07-01 02:00":"2023-07-01 02:00"].iloc[0])


def test_wet_bulbs_over_arrays_are_the_case_lists(year_file):
    data, _ = brona.read_epw(year_file)
    cases = brona.epw_cases(year_file, river=70)
    dry = data["dry_bulb_c"] * 1.8 + 32
    psia = data["station_pressure_pa"] / 6894.757
    from_dew = brona.wet_bulb(dry, dew_point=data["dew_point_c"] * 1.8 + 32, pressure=psia)
    assert isinstance(from_dew, pd.Series) and from_dew.index.equals(data.index)
    assert (from_dew.round(2).to_numpy() == cases["wet_bulb"].to_numpy()).all()
    from_humidity = brona.wet_bulb(dry.to_numpy(), relative_humidity=data["relative_humidity"].to_numpy())
    assert np.abs(from_humidity - from_dew.to_numpy()).max() < 1.0
    # the dew point where given, the humidity elsewhere, NaN with neither; numbers give a number
    mixed = brona.wet_bulb([85, 85, 85], dew_point=[70, np.nan, np.nan], relative_humidity=[np.nan, 50, np.nan])
    assert mixed[0] == brona.wet_bulb(85, dew_point=70) and mixed[1] == brona.wet_bulb(85, relative_humidity=50)
    assert np.isnan(mixed[2]) and isinstance(brona.wet_bulb(85, dew_point=70), float)
    saturated = brona.wet_bulb(np.array([[60.0, 80.0]]), relative_humidity=100)
    assert saturated.shape == (1, 2) and np.allclose(saturated, [[60.0, 80.0]], atol=0.01)
    assert brona.wet_bulb(85, dew_point=70, elevation=1500) < brona.wet_bulb(85, dew_point=70)
    with pytest.raises(TypeError):
        brona.wet_bulb(85)


@pytest.mark.parametrize("line, field, value", [(9, 7, b"2x"), (1, 10, b"50000"), (9, 2, b"13")])
def test_files_the_tool_refuses_are_refused_with_line_and_field(epw, tmp_path, line, field, value):
    path = tmp_path / "bad.epw"
    path.write_bytes(edited(epw, line, field, value))
    status, _, err = batch("weather", path, "--river", "70")
    assert status != 0
    for call in (lambda: brona.read_epw(path), lambda: brona.epw_cases(path, river=70)):
        with pytest.raises(brona.WeatherFileError) as refused:
            call()
        assert refused.value.line == line and refused.value.message in err
        assert str(refused.value).startswith(str(path))
    with pytest.raises(brona.WeatherFileError):
        brona.read_epw(tmp_path / "none.epw")
    with pytest.raises(TypeError):
        brona.epw_cases(path)


def test_river_readings_from_a_file_are_the_series_aligned(year_file, tmp_path):
    readings = tmp_path / "river.csv"
    readings.write_text("site,time,river\na,2023-07-01,70.5\na,2023-07-02T00:00-06:00,71\n"
                        "a,2023-07-03T06:00Z,72.25\na,2023-07-05,73\n")
    theirs = tool_rows(year_file, "--river-file", readings)
    # the same readings as a Series; a time without a zone is on the weather file's clock
    times = pd.to_datetime(["2023-07-01T00:00-06:00", "2023-07-02T00:00-06:00", "2023-07-03T06:00Z",
                            "2023-07-05T00:00-06:00"], utc=True)
    series = pd.Series([70.5, 71, 72.25, 73], index=times)
    ours = brona.epw_cases(year_file, river=series)
    assert ours["river"].reset_index(drop=True).equals(theirs["river"])
    july = theirs.set_index("time")["river"]
    assert july["2023-07-01T00:00-06:00"] == 70.5 and july["2023-07-03T00:00-06:00"] == 72.25
    assert np.isnan(july["2023-07-04T00:00-06:00"]) and july["2023-07-05T00:00-06:00"] == 73
    status, _, err = batch("weather", year_file, "--river-file", readings)
    assert "no reading holds 8664 records (the first 2023-01-01T00:00-06:00)" in err
    for text, message in (("time,river\n2023-07-01,7x\n", 'row 2, column river: "7x" is not a number'),
                          ("time,river\n2023-07-02,70\n2023-07-01,71\n", "row 3: its time does not follow row 2's"),
                          ("when,river\n2023-07-01,70\n", "the header names no time column")):
        readings.write_text(text)
        status, out, err = batch("weather", year_file, "--river-file", readings)
        assert status != 0 and out == b"" and message in err, err
    status, _, err = batch("weather", year_file, "--river-file", readings, "--river", "70")
    assert status != 0 and "not with --river" in err
