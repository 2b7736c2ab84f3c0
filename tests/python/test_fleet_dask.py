"""The fleet example on a LocalCluster gives the bytes of a serial run."""

import os
import subprocess
import sys
import types

import brona
from conftest import ROOT

SCRIPT = ROOT / "examples" / "fleet_dask.py"


def load_example():
    # the example is a script, not a package module: run its text as a module of its own
    module = types.ModuleType("fleet_dask")
    module.__file__ = str(SCRIPT)
    exec(compile(SCRIPT.read_text(), str(SCRIPT), "exec"), module.__dict__)
    return module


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
    example = load_example()
    plants, rows = example.fleet(), example.year(4800, 120)
    serial = example.solve_serial(plants, rows)
    assert sorted(p.name for p in out.iterdir()) == sorted(name + ".csv" for name in plants)
    for name, frame in serial.items():
        assert (out / (name + ".csv")).read_text() == frame.to_csv(index=False)
    assert serial["SIXBYSIX"]["u5_curtailed"].any()
