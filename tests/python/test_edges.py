"""Edges of the package: Ctrl-C during a case list, NUL bytes in paths, row numbers from any index,
held-value refusals naming their key, the range of cases of a changed weather, the interpreter."""

import os
import signal
import subprocess
import sys
import time

import numpy as np
import pandas as pd
import pytest

import brona
from conftest import EXAMPLES, batch

INTERRUPTED = r"""
import sys, time, pandas as pd, brona
plant = brona.read_plant(sys.argv[1])
year = pd.read_csv(sys.argv[2])
jobs = int(sys.argv[3])
rows = pd.concat([year] * (40 * jobs), ignore_index=True)  # 350,400 cases a job: a minute or more
print("solving", flush=True)
try:
    brona.cases(plant, rows, jobs=jobs)
    print("finished")
except KeyboardInterrupt:
    print("interrupted %.3f" % time.monotonic(), flush=True)
print(brona.cases(plant, rows.iloc[:3])["error_code"].tolist())
"""


@pytest.mark.parametrize("jobs", [1, 4])
def test_ctrl_c_stops_a_case_list_at_once(tmp_path, jobs):
    run = subprocess.Popen([sys.executable, "-c", INTERRUPTED, str(EXAMPLES / "SIXBYSIX.PCS"),
                            str(EXAMPLES / "synthetic_year.csv"), str(jobs)],
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, cwd=tmp_path)
    assert run.stdout.readline() == "solving\n"
    time.sleep(1.0)
    sent = time.monotonic()
    run.send_signal(signal.SIGINT)
    out, err = run.communicate(timeout=60)
    lines = out.splitlines()
    assert lines[0].startswith("interrupted"), (out, err)
    # It stops at once (well under a second on an idle machine); the bound leaves room for a busy
    # one and still lies far below the minute the whole list takes.
    assert float(lines[0].split()[1]) - sent < 5.0
    assert lines[1] == "[0, 0, 0]"  # the interpreter goes on as before
    assert run.returncode == 0


def test_a_nul_byte_in_a_path_is_refused(tmp_path):
    plant = brona.read_plant(EXAMPLES / "EXAMPLE.PCS")
    real = str(EXAMPLES / "EXAMPLE.PCS")
    for call in (lambda: brona.read_plant(real + "\0.json"), lambda: brona.cases(plant, real + "\0"),
                 lambda: brona.Plant.from_bytes(plant.file_bytes(), "A\0.PCS"),
                 lambda: brona.read_plant(os.fsencode(real) + b"\0x")):
        with pytest.raises(ValueError, match="NUL"):
            call()


@pytest.mark.parametrize("index, rows", [
    (pd.Index([2**63 - 1, 2**63 - 2]), [2, 3]),          # index + 2 would overflow: numbered by place
    (pd.Index([2**31 - 3, 5]), [2**31 - 1, 7]),          # the largest row that fits
    (pd.Index([2**31 - 2, 5]), [2, 3]),
    (pd.Index([-1, 0]), [2, 3]),
    (pd.Index(np.array([7, 9], dtype="uint64")), [9, 11]),
    (pd.Index(["a", "b"]), [2, 3]),
])
def test_row_numbers_come_from_any_index(index, rows):
    plant = brona.read_plant(EXAMPLES / "EXAMPLE.PCS")
    frame = pd.DataFrame({"river": [200, 70]}, index=index)
    results = brona.cases(plant, frame)
    assert results["row"].tolist() == rows
    assert results["error_message"].iloc[0].startswith("row %d, column river:" % rows[0])
    assert list(results.index) == list(index)


def test_a_held_value_refusal_names_its_key(plants):
    # a design flow above what the dialog takes: changing the unit's flow group holds it
    data = (EXAMPLES / "EXAMPLE.PCS").read_bytes()
    for old, new in ((b"    1000     500", b"    1400     500"), (b"    1200     600", b"    1600     600"),
                     (b"  500000  250000", b" 1301000  250000")):
        data = data.replace(old, new, 1)
    plant = brona.Plant.from_bytes(data)
    with pytest.raises(brona.ChangeRefused) as refused:
        plant.solve(u1_makeup_flow=1000)
    assert refused.value.key == "u1_ccw_flow"
    assert refused.value.message.startswith("held value u1_ccw_flow 1301000: ")


def test_the_range_of_a_changed_weather_is_refused_as_the_tool_refuses_it():
    plant = brona.read_plant(EXAMPLES / "EXAMPLE.PCS")
    for key, value in (("river", 70), ("dry_bulb", 90), ("wet_bulb", 60)):
        changed = plant.changed(**{key: value})
        status, _, err = batch("range", EXAMPLES / "EXAMPLE.PCS", "--set", "%s=%s" % (key, value))
        assert status == 2
        for call in (changed.range_table, lambda: brona.range_of_cases(changed)):
            with pytest.raises(brona.ChangeRefused) as refused:
                call()
            assert refused.value.key == key and refused.value.message in err
    assert plant.changed(u1_load=800).range_table()


def test_an_interpreter_without_pandas_is_told_which_one_the_package_is_for(tmp_path):
    code = ("import sys; sys.modules['numpy'] = None; import brona; "
            "print(brona.read_plant(sys.argv[1]).solve(river=75).units[0].load_mw); "
            "brona.cases(brona.read_plant(sys.argv[1]), [{'river': 70}])")
    run = subprocess.run([sys.executable, "-c", code, str(EXAMPLES / "EXAMPLE.PCS")], capture_output=True,
                         text=True, cwd=tmp_path)
    assert run.stdout == "1000\n"  # solving needs neither
    last = run.stderr.strip().splitlines()[-1]
    assert last.startswith("ImportError: brona needs numpy and pandas")
    from brona._build import INTERPRETER

    assert sys.executable in last and "was built for %s" % INTERPRETER in last
