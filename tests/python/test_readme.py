"""The README's Python section runs as written, and prints what it says: the first example alone,
the notebook study's cells one after the other in one interpreter, as a notebook runs them."""

import os
import re
import shlex
import subprocess
import sys

import brona
from conftest import EXAMPLES, ROOT, batch


def blocks(section):
    """The indented blocks of a part of the README's Python section, in order."""
    text = (ROOT / "README.md").read_text()
    start = text.index("\n## Python\n")
    python = text[start:text.index("\n## ", start + 1)]
    if section:
        python = python[python.index("\n### %s\n" % section):]
        python = python[:python.find("\n### ", 5) if "\n### " in python[5:] else len(python)]
    found = re.findall(r"\n\n((?:    .*\n)+)", python)
    return ["\n".join(line[4:] for line in block.splitlines()) for block in found]


def run(code, cwd):
    package = os.path.dirname(os.path.dirname(brona.__file__))
    env = dict(os.environ, PYTHONPATH=package, PYTHONDONTWRITEBYTECODE="1", MPLCONFIGDIR=str(cwd / "mpl"))
    done = subprocess.run([sys.executable, "-c", code], cwd=cwd, env=env, capture_output=True, text=True, timeout=120)
    assert done.returncode == 0, done.stderr
    return done.stdout


def test_the_first_example_runs_as_written(tmp_path):
    (tmp_path / "examples").symlink_to(ROOT / "examples")
    first = blocks(None)[0]
    assert first.startswith("import brona")
    assert "EXAMPLE.PCS: EXAMPLE PLANT" in run(first, tmp_path)


def test_the_notebook_study_runs_as_written(tmp_path):
    for folder in ("examples", "tools"):
        (tmp_path / folder).symlink_to(ROOT / folder)
    shell, *cells = blocks("A study in a notebook")
    # the shell line: the interpreter it names, the weather file it writes
    words = shlex.split(shell.split(">")[0])
    assert words[0] == "/usr/bin/python3" and shell.split(">")[1].strip() == "year.epw"
    with open(tmp_path / "year.epw", "wb") as out:
        subprocess.run([sys.executable, "-B"] + words[1:], stdout=out, check=True, cwd=tmp_path)
    assert len(cells) == 3
    printed = run("\n".join(cells), tmp_path).splitlines()
    assert printed[0] == "Synthetic -6.0 8760 34.6"
    lost = {line.split()[0]: line.split()[2] for line in printed[3:7]}
    assert lost == {"2023-06": "209.0", "2023-07": "19264.0", "2023-08": "19039.0", "2023-09": "186.0"}
    assert (tmp_path / "backpressure.png").read_bytes()[:4] == b"\x89PNG"
    # the batch tool's numbers, as the README says
    months = re.search(r"river_monthly=\[([^\]]*)\]", cells[1]).group(1).replace(" ", "")
    status, listed, _ = batch("weather", tmp_path / "year.epw", "--river-monthly", months)
    assert status == 0
    (tmp_path / "year.csv").write_bytes(listed)
    status, _, err = batch("cases", EXAMPLES / "SIXBYSIX.PCS", tmp_path / "year.csv", "--summary", "monthly",
                           "-o", tmp_path / "out.csv")
    plant_months = {line.split()[0]: line.split()[4] for line in err.splitlines() if " plant " in line}
    assert all(plant_months[m] == v for m, v in lost.items())
