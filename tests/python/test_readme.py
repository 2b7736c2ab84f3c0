"""The README's Python section runs as written, and prints what it says."""

import os
import re
import subprocess
import sys

import brona
from conftest import ROOT


def python_blocks():
    text = (ROOT / "README.md").read_text()
    section = text[text.index("\n## Python\n"):text.index("\n## ", text.index("\n## Python\n") + 1)]
    blocks = re.findall(r"\n\n((?:    .*\n)+)", section)
    return ["\n".join(line[4:] for line in block.splitlines()) for block in blocks if "import brona" in block]


def test_the_readmes_python_runs_as_written(tmp_path):
    (tmp_path / "examples").symlink_to(ROOT / "examples")
    package = os.path.dirname(os.path.dirname(brona.__file__))
    env = dict(os.environ, PYTHONPATH=package, PYTHONDONTWRITEBYTECODE="1", MPLCONFIGDIR=str(tmp_path / "mpl"))
    blocks = python_blocks()
    assert len(blocks) == 2
    outputs = [subprocess.run([sys.executable, "-c", block], cwd=tmp_path, env=env, capture_output=True, text=True,
                              timeout=120) for block in blocks]
    for run in outputs:
        assert run.returncode == 0, run.stderr
    assert "EXAMPLE.PCS: EXAMPLE PLANT" in outputs[0].stdout
    lines = dict(line.split() for line in outputs[1].stdout.splitlines())
    assert (lines["Jun"], lines["Jul"], lines["Aug"], lines["Sep"], lines["year"]) == (
        "597.0", "22286.0", "21531.0", "476.0", "44890.0")
    assert (tmp_path / "lost.png").read_bytes()[:4] == b"\x89PNG"
