"""Units and precision: units="si" and precision="full" give brona-batch --units si and --precision
full, number for number, and the summary of full-precision records is the tool's to the digit."""

import csv
import io
import pickle

import pandas as pd
import pytest

import brona
from conftest import EXAMPLES, batch
from test_agreement import CASE_LIST, assert_frame_is_csv, cell_equal, set_words


@pytest.mark.parametrize("units, precision", [("si", "full"), ("si", "shown"), ("ip", "full")])
def test_solutions_are_the_tools_in_either_units(units, precision):
    plant = brona.read_plant(EXAMPLES / "SIXBYSIX.PCS")
    values = {"river_c": 30, "dry_bulb_c": 35, "wet_bulb_c": 27, "u1_ccw_flow_m3_per_s": 30} if units == "si" \
        else {"river": 86, "u1_load": 900}
    result = plant.solve(units=units, precision=precision, **values)
    status, out, err = batch("solve", EXAMPLES / "SIXBYSIX.PCS", "--units", units, "--precision", precision,
                             "--format", "csv", *set_words(values))
    assert status == 0, err
    header, cells = list(csv.reader(io.StringIO(out.decode())))
    assert list(result.record) == header
    assert all(cell_equal(v, c) for v, c in zip(result.record.values(), cells))
    assert list(result.weather)[0] == ("river_c" if units == "si" else "river_f")


def test_case_lists_and_ranges_are_the_tools_in_si(plants, tmp_path):
    path = tmp_path / "si.csv"
    path.write_text("case,hours,time,river_c,dry_bulb_c,wet_bulb_c,u1_load,u1_ccw_flow_m3_per_s\n"
                    "a,1,2026-07-01T12:00,25,30,22,900,\nb,2,2026-07-01T13:00,30,35,27,,30\n"
                    "c,1,2026-07-02T13:00,35,40,32,,\nd,1,2026-07-02T14:00,60,,,,\n")
    for name in ("SIXBYSIX.PCS", "EXAMPLE.PCS"):
        plant = brona.read_plant(plants[name])
        status, out, err = batch("cases", plants[name], path, "--units", "si", "--precision", "full")
        assert status == 3, err  # the river of 60 C is refused
        assert_frame_is_csv(brona.cases(plant, path, units="si", precision="full"), out.decode())
        rows = pd.read_csv(path, keep_default_na=False, dtype=str)
        assert_frame_is_csv(brona.cases(plant, rows, units="si", precision="full", missing="keep"), out.decode())
        _, table, _ = batch("range", plants[name], "--units", "si", "--format", "csv")
        assert_frame_is_csv(brona.range_of_cases(plant, units="si"), table.decode())
    with pytest.raises(ValueError, match="units="):
        brona.cases(plant, path, units="metric")
    with pytest.raises(ValueError, match="precision="):
        plant.solve(precision="all")


def test_a_plant_changed_in_si_pickles_and_refuses_its_range():
    plant = brona.read_plant(EXAMPLES / "EXAMPLE.PCS")
    fouled = plant.changed(units="si", u1_ccw_flow_m3_per_s=25)
    again = pickle.loads(pickle.dumps(fouled))
    assert again.solve(river=80).report() == fouled.solve(river=80).report() != plant.solve(river=80).report()
    with pytest.raises(brona.ChangeRefused) as refused:
        plant.changed(units="si", river_c=20).range_table()
    assert refused.value.key == "river_c"


@pytest.mark.parametrize("name", ["EXAMPLE.PCS", "SIXBYSIX.PCS"])
def test_the_summary_of_full_precision_records_is_the_tools_to_the_digit(plants, tmp_path, name):
    path = tmp_path / "cases.csv"
    path.write_text(CASE_LIST)
    plant = brona.read_plant(plants[name])
    _, _, err = batch("cases", plants[name], path)
    text = brona.summary_text(brona.summary(brona.cases(plant, path, precision="full")))
    assert text in err
    # the year by month, from a DataFrame
    year = pd.read_csv(EXAMPLES / "synthetic_year.csv")
    _, _, err = batch("cases", plants[name], EXAMPLES / "synthetic_year.csv", "-o", tmp_path / "out.csv")
    results = brona.cases(plant, year, jobs=8, precision="full")
    assert brona.summary_text(brona.summary(results)) in err
    # in SI the heat rate is averaged in kJ/kWh, the unit of the records, as the tool's is
    si_list = tmp_path / "si.csv"
    si_list.write_text("case,hours,river_c,u1_load\na,1,25,900\nb,2,30,\nc,1,35,\n")
    _, _, err = batch("cases", plants[name], si_list, "--units", "si", "--precision", "full")
    si = brona.summary(brona.cases(plant, si_list, units="si", precision="full"))
    assert "heat_rate_kj_per_kwh" in si.columns and brona.summary_text(si) in err
