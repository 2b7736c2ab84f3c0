"""Threads give the results of one: cases on jobs threads, and solutions from a pool of Python
threads on one plant at once."""

from concurrent.futures import ThreadPoolExecutor

import pandas as pd

import brona
from conftest import EXAMPLES
from test_agreement import CASE_LIST


def test_cases_on_threads_are_the_cases_on_one(plants, tmp_path):
    year = pd.read_csv(EXAMPLES / "synthetic_year.csv").iloc[::20]
    plant = brona.read_plant(plants["SIXBYSIX.PCS"])
    one = brona.cases(plant, year)
    for jobs in (2, 7, 64):
        assert brona.cases(plant, year, jobs=jobs).equals(one)
    # refusals and failures among them, read from a file
    path = tmp_path / "cases.csv"
    path.write_text(CASE_LIST)
    example = brona.read_plant(plants["EXAMPLE.PCS"])
    assert brona.cases(example, path, jobs=5).equals(brona.cases(example, path))
    assert brona.summary(brona.cases(example, path, jobs=5)).equals(brona.summary(brona.cases(example, path)))


def test_a_pool_of_python_threads_solves_as_one(plants):
    plant = brona.read_plant(plants["SIXBYSIX.PCS"])
    weathers = [dict(river=r, dry_bulb=r + 10, wet_bulb=r - 2) for r in range(40, 100, 3)]
    serial = [plant.solve(**w).report() for w in weathers]
    with ThreadPoolExecutor(8) as pool:
        assert list(pool.map(lambda w: plant.solve(**w).report(), weathers * 3)) == serial * 3
