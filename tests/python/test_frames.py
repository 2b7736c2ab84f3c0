"""Results in long form for groupby and plots, the tower type as a category, kept columns, and
type stubs that name what the package has."""

import ast

import pandas as pd
import pytest

import brona
from conftest import EXAMPLES, ROOT, batch


@pytest.fixture(scope="module")
def week():
    plant = brona.read_plant(EXAMPLES / "SIXBYSIX.PCS")
    rows = pd.read_csv(EXAMPLES / "synthetic_year.csv").iloc[4800:4968]
    rows.loc[rows.index[3], "river"] = None  # a refused case keeps its rows, without results
    return plant, brona.cases(plant, rows)


def test_per_unit_and_per_tower_are_the_wide_columns_in_long_form(week):
    plant, results = week
    units = brona.per_unit(results)
    assert len(units) == len(results) * plant.unit_count
    assert units[["row", "unit"]].head(7).values.tolist() == [[4802, u] for u in range(1, 7)] + [[4803, 1]]
    for u in range(1, plant.unit_count + 1):
        one = units[units["unit"] == u].reset_index(drop=True)
        for quantity in ("load_mw", "backpressure_inhg", "curtailed", "lost_mw"):
            assert one[quantity].equals(results["u%d_%s" % (u, quantity)].reset_index(drop=True)), (u, quantity)
    # a unit's energy by groupby is the summary's
    energy = (units["load_mw"].fillna(0) * units["hours"]).groupby(units["unit"]).sum()
    assert energy.tolist() == brona.summary(results)["energy_mwh"].iloc[:-1].tolist()
    towers = brona.per_tower(results)
    assert len(towers) == len(results) * plant.tower_count
    assert str(towers["type"].dtype) == "category" and set(towers["type"].cat.categories) == {"mech", "natr"}
    assert towers["type"].isna().sum() == plant.tower_count  # the refused case's
    ranged = brona.per_unit(brona.range_of_cases(plant))
    assert len(ranged) == 68 * plant.unit_count and "river_f" in ranged.columns
    with pytest.raises(TypeError):
        brona.per_unit([1])


def test_kept_columns_are_carried_through_with_their_dtypes(week):
    plant, _ = week
    rows = pd.DataFrame({"river": [70, 75], "site": ["a", "b"], "flow_cfs": [1200.5, 980.0], "hours": [1, 2]})
    results = brona.cases(plant, rows, keep=["site", "flow_cfs"])
    assert list(results.columns[:6]) == ["row", "case", "hours", "site", "flow_cfs", "in_river"]
    assert results["flow_cfs"].tolist() == [1200.5, 980.0] and results["error_code"].tolist() == [0, 0]
    for keep, message in ((["rivr"], "keep rivr: the case list has no such column"),
                          (["error_code"], "no such column")):
        with pytest.raises(brona.CaseListError, match=message):
            brona.cases(plant, rows, keep=keep)
    clash = rows.assign(u1_lost_mw=0)
    with pytest.raises(brona.CaseListError, match="u1_lost_mw: the records have a column of that name"):
        brona.cases(plant, clash, keep=["u1_lost_mw"])
    # without keep= the hint names keep=, not the tool's --keep
    with pytest.raises(brona.CaseListError) as refused:
        brona.cases(plant, rows)
    assert str(refused.value).endswith("to carry it through untouched: keep=['site']")


def test_the_stubs_name_what_the_package_has():
    stubs = ast.parse((ROOT / "python" / "brona" / "__init__.pyi").read_text())
    named = {node.name for node in stubs.body if isinstance(node, (ast.FunctionDef, ast.ClassDef))}
    assert set(brona.__all__) <= named
    figures = next(n for n in stubs.body if isinstance(n, ast.ClassDef) and n.name == "UnitFigures")
    fields = {n.target.id for n in figures.body if isinstance(n, ast.AnnAssign)}
    solution = brona.read_plant(EXAMPLES / "EXAMPLE.PCS").solve(river=75)
    assert fields == set(solution.units[0]) and isinstance(solution.units[0], brona.UnitFigures)


def test_kept_columns_of_a_case_list_file_are_the_tools(plants, tmp_path):
    from test_agreement import assert_frame_is_csv

    path = tmp_path / "kept.csv"
    path.write_text('site,case,hours,river,note,u1_load\nA,a,1,70,"x, y",900\nB,b,2,75,,\nC,short,1\n'
                    'D,"open" q,1,70,z,800\nE,e,1,200,w,\n')
    plant = brona.read_plant(plants["EXAMPLE.PCS"])
    status, out, err = batch("cases", plants["EXAMPLE.PCS"], path, "--keep", "site", "--keep", "note")
    assert status == 3, err
    results = brona.cases(plant, path, keep=["site", "note"])
    assert_frame_is_csv(results, out.decode())
    assert results["error_message"][2] == "row 4 has 3 cells, the header 6"
    assert brona.summary(results).loc["plant", "hours_failed"] == 1  # the refused river; unread rows weigh 0
    with pytest.raises(brona.CaseListError, match="keep sight: the case list has no such column"):
        brona.cases(plant, path, keep=["sight"])
    path.write_text("river,u1_lost_mw\n70,1\n")
    with pytest.raises(brona.CaseListError, match="u1_lost_mw: the records have a column of that name"):
        brona.cases(plant, path, keep=["u1_lost_mw"])
