"""make install stages the package into the Debian python3's path, importable from there alone."""

import os
import subprocess
import sys

import pytest

from conftest import EXAMPLES

BUILD = os.environ.get("BRONA_BUILD_DIR")


@pytest.mark.skipif(not BUILD, reason="run by ctest, which names the build folder")
@pytest.mark.parametrize("prefix, packages", [("/usr", "lib/python3/dist-packages"),
                                              ("/usr/local", "lib/python%d.%d/dist-packages" % sys.version_info[:2])])
def test_an_install_stages_the_package(tmp_path, prefix, packages):
    stage = tmp_path / "stage"
    subprocess.run([os.environ.get("CMAKE_COMMAND", "cmake"), "--install", BUILD, "--prefix", prefix],
                   env=dict(os.environ, DESTDIR=str(stage)), check=True, capture_output=True)
    site = stage / prefix.lstrip("/") / packages
    code = ("import brona, sys, importlib.metadata as m; print(brona.__file__); "
            "print(brona.read_plant(sys.argv[1]).solve(river=75).units[0].load_mw); "
            "print(m.version('brona') == brona.__version__, m.distribution('brona').read_text('top_level.txt').strip())")
    run = subprocess.run([sys.executable, "-c", code, str(EXAMPLES / "EXAMPLE.PCS")], capture_output=True, text=True,
                         env=dict(os.environ, PYTHONPATH=str(site), PYTHONDONTWRITEBYTECODE="1"), cwd=tmp_path)
    assert run.returncode == 0, run.stderr
    assert run.stdout.splitlines() == [str(site / "brona" / "__init__.py"), "1000", "True brona"]
