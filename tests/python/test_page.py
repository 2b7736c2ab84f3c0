"""brona.write_page: the study page of a DataFrame of brona.cases or brona.range_of_cases is the
page brona-batch --page writes of the same cases, but for the plant's name and the maker's."""

import re

import pytest

import brona
from conftest import EXAMPLES, batch


def _normalised(html):
    # the plant as each names it, and who made the page
    html = re.sub(r"<dt>plant file</dt><dd>[^<]*</dd>", "<dt>plant file</dt><dd></dd>", html)
    return re.sub(r"<dt>made by</dt><dd>[^,<]*,", "<dt>made by</dt><dd>,", html)


@pytest.mark.parametrize("plant_name", ["SIXBYSIX.PCS", "EXAMPLE.PCS"])
def test_the_years_page_is_the_batch_tools(tmp_path, plant_name):
    plant = brona.read_plant(EXAMPLES / plant_name)
    year = EXAMPLES / "synthetic_year.csv"
    brona.write_page(brona.cases(plant, year, jobs=8), tmp_path / "py.html", plant, source=str(year))
    batch("cases", str(EXAMPLES / plant_name), str(year), "-q", "-o", str(tmp_path / "year.csv"),
          "--page", str(tmp_path / "batch.html"))
    page = (tmp_path / "py.html").read_text()
    assert "<figure id=\"curtailed-map\"><svg" in page
    assert "the brona Python package" in page
    assert _normalised(page) == _normalised((tmp_path / "batch.html").read_text())


def test_the_range_page_is_the_batch_tools(tmp_path):
    plant = brona.read_plant(EXAMPLES / "EXAMPLE.PCS")
    brona.write_page(brona.range_of_cases(plant), tmp_path / "py.html", plant)
    batch("range", str(EXAMPLES / "EXAMPLE.PCS"), "-q", "-o", str(tmp_path / "t.txt"),
          "--page", str(tmp_path / "batch.html"))
    assert _normalised((tmp_path / "py.html").read_text()) == _normalised((tmp_path / "batch.html").read_text())


def test_a_frame_of_rows_gets_its_page_and_a_bad_one_or_a_failed_write_leaves_nothing(tmp_path):
    plant = brona.read_plant(EXAMPLES / "EXAMPLE.PCS")
    frame = brona.cases(plant, [{"case": "hot", "hours": 2, "river": 95}, {"case": "bad", "hours": 1, "river": "7x"}])
    brona.write_page(frame, tmp_path / "p.html", plant)
    page = (tmp_path / "p.html").read_text()
    assert "a DataFrame of 2 rows" in page and "2 rows, 1 refused on a cell" in page
    assert "the list's river column: 95.0 F" in page
    with pytest.raises(FileNotFoundError):
        brona.write_page(frame, tmp_path / "missing" / "p.html", plant)
    # a frame without a column the page shows (of another plant, say): refused, nothing written
    with pytest.raises(ValueError, match="u2_load_mw"):
        brona.write_page(frame.drop(columns="u2_load_mw"), tmp_path / "q.html", plant)
    assert sorted(p.name for p in tmp_path.iterdir()) == ["p.html"]
