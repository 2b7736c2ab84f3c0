"""A missing value refuses its case instead of standing for the plant's value: in a DataFrame, in
dicts and in solve(), for every kind of NaN; missing="keep" opts into the blank-cell rule."""

import numpy as np
import pandas as pd
import pytest

import brona
from conftest import EXAMPLES, batch

MISSING = [None, float("nan"), np.nan, np.float32("nan"), np.float16("nan"), np.longdouble("nan"), pd.NA]


@pytest.fixture(scope="module")
def plant():
    return brona.read_plant(EXAMPLES / "EXAMPLE.PCS")


@pytest.mark.parametrize("gap", MISSING, ids=repr)
def test_a_gap_in_an_operating_column_refuses_its_case(plant, gap):
    rows = pd.DataFrame({"hours": [1.0, 2.0, 4.0], "river": pd.Series([70, gap, 80], dtype=object),
                         "u1_load": [900, 900, 900]})
    results = brona.cases(plant, rows)
    assert results["error_code"].tolist() == [0, -1, 0]
    assert results["error_message"][1] == "row 3, column river: no value"
    assert results.loc[1, ["u1_load_mw", "u2_backpressure_inhg", "t1_flow_gpm", "u2_lost_mw"]].isna().all()
    table = brona.summary(results)
    assert table.loc["plant", "hours_failed"] == 2 and table.loc["plant", "hours"] == 7
    # the same in a list of dicts, and in solve()
    as_dicts = brona.cases(plant, [{"river": 70}, {"river": gap}])
    assert as_dicts["error_message"].tolist() == ["", "row 3, column river: no value"]
    with pytest.raises(brona.ChangeRefused) as refused:
        plant.solve(river=gap, u1_load=900)
    assert refused.value.key == "river" and refused.value.message == "no value"
    assert plant.solve(river=gap, u1_load=900, missing="keep").report() == plant.solve(u1_load=900).report()


def test_float_columns_and_row_numbers_of_the_index(plant):
    rows = pd.DataFrame({"river": [70.0, np.nan, 75.0], "u2_cleanliness": [np.nan, np.nan, 0.8]}, index=[10, 11, 12])
    results = brona.cases(plant, rows)
    # the first gap in the header's order names the case; the index + 2 is its row
    assert results["error_message"].tolist() == ["row 12, column u2_cleanliness: no value",
                                                 "row 13, column river: no value", ""]
    assert results.index.tolist() == [10, 11, 12]


def test_keep_is_the_case_lists_blank_cell(plant, tmp_path):
    path = tmp_path / "blanks.csv"
    path.write_text("case,hours,river,u1_load,u2_load\na,1,,800,\nb,1,72,,400\nc,1,,,\n")
    status, out, _ = batch("cases", EXAMPLES / "EXAMPLE.PCS", path)
    assert status == 0
    from_file = brona.cases(plant, path)
    rows = pd.DataFrame({"case": ["a", "b", "c"], "hours": [1, 1, 1], "river": [np.nan, 72, None],
                         "u1_load": [800, pd.NA, np.nan], "u2_load": [None, 400, np.float32("nan")]})
    kept = brona.cases(plant, rows, missing="keep")
    assert kept["error_code"].tolist() == [0, 0, 0]
    assert kept.drop(columns=["in_river", "in_u1_load", "in_u2_load"]).equals(
        from_file.drop(columns=["in_river", "in_u1_load", "in_u2_load"]))
    assert brona.cases(plant, rows)["error_code"].tolist() == [-1, -1, -1]
    with pytest.raises(ValueError, match="missing="):
        brona.cases(plant, rows, missing="skip")


def test_carried_columns_may_be_missing(plant):
    # a label or a kept column without a value is no operating value
    results = brona.cases(plant, pd.DataFrame({"case": [None, "b"], "note": [np.nan, "x"], "river": [70, 71]}),
                          keep=["note"])
    assert results["error_code"].tolist() == [0, 0]
    assert results["note"].isna().tolist() == [True, False]


@pytest.mark.parametrize("many", [[70, 71], (70,), np.array([70.0, 71.0]), pd.Series([70, 71])], ids=type)
def test_arrays_to_solve_point_to_cases(plant, many):
    with pytest.raises(TypeError, match="brona.cases"):
        plant.solve(river=many)
    # a numpy number is one value
    assert plant.solve(river=np.float32(75.5)).weather.river_f == plant.solve(river=75.5).weather.river_f
