"""Fixtures of the Python package's tests: the batch tool to agree with, the example and generated
plants, and temporary folders that are removed after each test."""

import os
import pathlib
import shutil
import subprocess
import tempfile

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
EXAMPLES = ROOT / "examples"
BATCH = os.environ.get("BRONA_BATCH", str(ROOT / "build" / "src" / "batch" / "brona-batch"))


def crlf(lines):
    return ("".join(line + "\r\n" for line in lines) + "\x1a").encode()


# Beside the two examples: once-through only, two towers sharing a unit, a tower serving the
# middle unit of three.
GENERATED = {
    "ONCE.PCS": crlf(["ONE UNIT ON THE RIVER", "1 <number of units", "0 <number of cooling towers",
                      "    1000 <design loads [MW]", "    1200 <maximum loads [MW]", "     2.0 <design BP(s) [in.Hg]",
                      "     5.0 <maximum BP(s) [in.Hg]", "    8000 <design condenser heatrate(s)",
                      "    0.85 <design condenser cleanliness", "  500000 <design condenser flow(s) [gpm]",
                      "    70.0 <design condenser inlet temp(s)"]),
    "TWOTWR.PCS": crlf(["TWO TOWERS", "2", "2", "M", " 1 0 0 0 0 0", "N", " 1 2 0 0 0 0",
                        "    1000     500", "    1200     600", "     2.0     2.5", "     5.0     5.0",
                        "    8000    8200", "    0.85    0.85", "  500000  250000", "    70.0    70.0",
                        "  300000  600000", "   100.0   100.0", "    75.0    75.0", "    60.0    60.0",
                        "    50.0    50.0"]),
    "THREE.PCS": crlf(["THREE UNITS, ONE TOWER", "3", "1", "M", " 0 2 0 0 0 0", "    1000     500     800",
                       "    1200     600     960", "     2.0     2.5     2.2", "     5.0     5.0     5.5",
                       "    8000    8200    9000", "    0.85    0.85    0.90", "  500000  250000  400000",
                       "    70.0    70.0    68.0", "  250000", "    98.0", "    78.0", "    80.0", "    68.0"]),
}


@pytest.fixture
def tmp_path():
    """A new folder for the test alone, removed with all it holds when the test ends."""
    folder = tempfile.mkdtemp(prefix="brona-test-")
    try:
        yield pathlib.Path(folder)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


@pytest.fixture
def plants(tmp_path):
    """Every plant file of the tests by name: the examples and the generated ones, in tmp_path."""
    paths = {}
    for name in ("EXAMPLE.PCS", "SIXBYSIX.PCS"):
        paths[name] = tmp_path / name
        shutil.copyfile(EXAMPLES / name, paths[name])
    for name, data in GENERATED.items():
        paths[name] = tmp_path / name
        paths[name].write_bytes(data)
    return paths


def batch(*words, cwd=None):
    """brona-batch with these words: (status, standard output bytes, standard error text)."""
    run = subprocess.run([BATCH, *map(str, words)], capture_output=True, cwd=cwd)
    return run.returncode, run.stdout, run.stderr.decode("utf-8", "replace")
