"""Case lists as Dask DataFrames give the pandas results, and the fleet example on a LocalCluster
gives the bytes of a serial run, with variants that differ."""

import os
import subprocess
import sys
import types

import dask.dataframe as dd
import pandas as pd
import pytest

import brona
from conftest import EXAMPLES, ROOT

SCRIPT = ROOT / "examples" / "fleet_dask.py"


def load_example():
    # the example is a script, not a package module: run its text as a module of its own
    module = types.ModuleType("fleet_dask")
    module.__file__ = str(SCRIPT)
    exec(compile(SCRIPT.read_text(), str(SCRIPT), "exec"), module.__dict__)
    return module


@pytest.fixture(scope="module")
def july():
    year = pd.read_csv(EXAMPLES / "synthetic_year.csv")
    return year.iloc[4700:4940]


def test_a_dask_frame_of_cases_gives_the_pandas_results(july):
    plant = brona.read_plant(EXAMPLES / "SIXBYSIX.PCS")
    rows = july.copy()
    rows.loc[rows.index[5], "river"] = None            # a refused case in one partition only
    rows.loc[rows.index[100], "u1_load"] = 5000         # and a refused cell in another
    parts = dd.from_pandas(rows, npartitions=4, sort=False)
    lazy = brona.cases(plant, parts)
    assert isinstance(lazy, dd.DataFrame)
    computed = lazy.compute(scheduler="synchronous")
    whole = brona.cases(plant, rows)
    # the columns and dtypes are known before a row is solved
    assert list(lazy.columns) == list(whole.columns)
    assert dict(lazy.dtypes) == dict(computed.dtypes)
    # one partition or four, the same frame; every column holds the pandas result's values
    assert computed.equals(brona.cases(plant, dd.from_pandas(rows, npartitions=1)).compute(scheduler="synchronous"))
    for name in whole.columns:
        ours, theirs = computed[name].astype(object), whole[name].astype(object)
        blank = theirs.isna() | (theirs == "")
        assert (ours.isna() | (ours == "") | blank).eq(blank).all(), name
        assert (ours[~blank] == theirs[~blank]).all(), name
    assert computed["row"].tolist() == (rows.index + 2).tolist()
    # the summary reduces partition by partition
    assert brona.summary(lazy).equals(brona.summary(whole))
    assert brona.summary(lazy, by="month").equals(brona.summary(whole, by="month"))


def test_the_fleet_on_a_local_cluster_is_the_serial_fleet(tmp_path):
    out = tmp_path / "out"
    # five days of July, when a unit curtails, in partitions on two worker processes
    package = os.path.dirname(os.path.dirname(brona.__file__))
    path = os.pathsep.join(filter(None, [package, os.environ.get("PYTHONPATH")]))
    run = subprocess.run(
        [sys.executable, "-B", str(SCRIPT), "--start", "4800", "--hours", "120", "--workers", "2", "--partitions",
         "5", "--check", "--output", str(out), "--local-directory", str(tmp_path / "dask")],
        capture_output=True, text=True, cwd=tmp_path, env=dict(os.environ, PYTHONDONTWRITEBYTECODE="1", PYTHONPATH=path),
        timeout=300)
    assert run.returncode == 0, run.stderr
    assert "serial run: the same bytes" in run.stdout
    assert "Warning" not in run.stderr, run.stderr  # the records' first row is read locally on purpose
    example = load_example()
    variants, rows = example.fleet(), example.year(4800, 120)
    serial = example.solve_serial(variants, rows)
    assert sorted(p.name for p in out.iterdir()) == sorted(name + ".csv" for name in variants)
    for name, frame in serial.items():
        written = pd.read_csv(out / (name + ".csv"))
        assert written["u1_load_mw"].fillna(-1).tolist() == frame["u1_load_mw"].fillna(-1).tolist()
    # fouled condensers and a warmer river lose energy the design operation does not
    lost = {name: brona.summary(frame).loc["plant", "lost_mwh"] for name, frame in serial.items()}
    assert lost["SIXBYSIX-fouled"] > lost["SIXBYSIX"] and lost["SIXBYSIX-warm-river"] > lost["SIXBYSIX"]
    rates = {name: brona.summary(frame).loc["plant", "heat_rate_btu_per_kwh"] for name, frame in serial.items()}
    assert len(set(rates.values())) == len(rates)  # every variant its own numbers
