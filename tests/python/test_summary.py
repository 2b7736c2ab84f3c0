"""The summary comes from the results' own columns: right on any slice, after a concatenation or a
CSV round trip, by month as brona-batch prints it, and the summaries of parts combine to the whole."""

import io

import pandas as pd
import pytest

import brona
from conftest import EXAMPLES, batch
from test_agreement import assert_summary_is_the_tools

YEAR = EXAMPLES / "synthetic_year.csv"


@pytest.fixture(scope="module")
def year():
    plant = brona.read_plant(EXAMPLES / "SIXBYSIX.PCS")
    return plant, brona.cases(plant, YEAR, jobs=8)


def test_a_slice_is_summarised_as_what_it_holds(year):
    plant, results = year
    july = results[results["time"].dt.month == 7]
    assert brona.summary(july).loc["plant", "lost_mwh"] == 22286
    assert brona.summary(results).loc["plant", "lost_mwh"] == 44890
    # the slice's summary is the summary of solving the slice's rows alone
    rows = pd.read_csv(YEAR).iloc[july.index]
    alone = brona.summary(brona.cases(plant, rows, jobs=4))
    assert brona.summary(july).equals(alone)
    assert brona.summary(results.iloc[:0]).loc["plant", "hours"] == 0


def test_concatenations_and_csv_round_trips_keep_the_summary(year):
    _, results = year
    whole = brona.summary(results)
    halves = pd.concat([results.iloc[4000:], results.iloc[:4000]])
    assert brona.summary(halves).drop(columns="heat_rate_btu_per_kwh").equals(
        whole.drop(columns="heat_rate_btu_per_kwh"))
    assert (brona.summary(halves)["heat_rate_btu_per_kwh"] - whole["heat_rate_btu_per_kwh"]).abs().max() < 1e-9
    read_back = pd.read_csv(io.StringIO(results.to_csv(index=False)))
    assert brona.summary_text(brona.summary(read_back)) == brona.summary_text(whole)
    assert brona.summary_text(brona.summary(read_back, by="month")) == brona.summary_text(
        brona.summary(results, by="month"))


@pytest.mark.parametrize("by", [None, "month", "quarter", pd.Grouper(freq="W")])
def test_summaries_of_parts_combine_to_the_whole(year, by):
    _, results = year
    whole = brona.summary(results, by=by)
    # uneven parts whose edges fall inside months and weeks
    edges = [0, 1, 999, 4321, 4322, 8000, len(results)]
    parts = [brona.summary(results.iloc[a:b], by=by) for a, b in zip(edges, edges[1:])]
    combined = brona.combine(parts)
    assert list(combined.index) == list(whole.index)
    figures = whole.columns.drop("heat_rate_btu_per_kwh")
    assert combined[figures].equals(whole[figures])
    assert ((combined["heat_rate_btu_per_kwh"] - whole["heat_rate_btu_per_kwh"]).abs() < 1e-9).all()


def test_the_year_by_month_is_the_batch_tools(year, tmp_path):
    _, results = year
    status, _, err = batch("cases", EXAMPLES / "SIXBYSIX.PCS", YEAR, "--summary", "monthly",
                           "-o", tmp_path / "out.csv")
    assert status == 0
    assert brona.summary_text(brona.summary(results, by="month")) in err
    _, _, err = batch("cases", EXAMPLES / "SIXBYSIX.PCS", YEAR, "-o", tmp_path / "out.csv", "-f")
    assert_summary_is_the_tools(brona.summary(results), err)
    monthly = brona.summary(results, by="month")
    assert monthly.loc[(pd.Period("2026-07", "M"), "plant"), "lost_mwh"] == 22286
    # labels of the caller's own, one a row
    halves = brona.summary(results, by=results["time"].dt.month > 6)
    assert halves.loc[(True, "plant"), "lost_mwh"] + halves.loc[(False, "plant"), "lost_mwh"] == 44890


def test_times_fall_in_the_month_of_their_own_clock(plants):
    plant = brona.read_plant(plants["EXAMPLE.PCS"])
    rows = pd.DataFrame({"time": ["2026-07-31T23:30-05:00", "2026-08-01T00:30+02:00", "2026-08-01T00:30",
                                  "31/08/2026"], "hours": [1, 2, 4, 8], "river": [70, 70, 70, 70]})
    results = brona.cases(plant, rows)
    assert results["error_code"].tolist() == [0, 0, 0, -1]
    monthly = brona.summary(results, by="month").xs("plant", level="unit")
    assert monthly["hours"].to_dict() == {pd.Period("2026-07", "M"): 1, pd.Period("2026-08", "M"): 6}


def test_results_that_are_not_cases_are_refused_with_the_reason(year):
    _, results = year
    with pytest.raises(ValueError, match="no hours column"):
        brona.summary(results.drop(columns="hours"))
    with pytest.raises(ValueError, match="u1_load_mw"):
        brona.summary(pd.DataFrame({"hours": [1]}))
    with pytest.raises(ValueError, match="time column"):
        brona.summary(results.drop(columns="time"), by="month")
    with pytest.raises(TypeError):
        brona.summary([1, 2])
