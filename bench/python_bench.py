#!/usr/bin/env python3
"""The Python package's speed beside the library's and brona-batch's, on the example plants.

    PYTHONPATH=build/python python3 bench/python_bench.py [--build build] [--repeat 7]

Prints, best of --repeat runs each (the machine may be shared: the best run is the one least
disturbed; runs of the two sides alternate so that a disturbance meets both):
  - Plant.solve(river=90, dry_bulb=100, wet_bulb=85) per call, against the same solution in a C++
    loop (SolveWith, which Plant.solve calls, and a plant copied, Set and Solve);
  - brona.cases over the synthetic year on one thread, against brona-batch cases --jobs 1 writing
    its CSV, both from the start of the call or process;
  - brona.cases with --jobs threads (default 15) against one, and brona-batch alike;
  - plant.solve from a pool of --jobs Python threads against one thread.
"""

import argparse
import os
import pathlib
import subprocess
import sys
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent


def best(function, repeat):
    times = []
    for _ in range(repeat):
        start = time.perf_counter()
        function()
        times.append(time.perf_counter() - start)
    return min(times)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", type=pathlib.Path, default=ROOT / "build")
    parser.add_argument("--repeat", type=int, default=7)
    parser.add_argument("--jobs", type=int, default=15)
    args = parser.parse_args()
    sys.path.insert(0, str(args.build / "python"))
    import brona
    from brona import _brona

    batch = args.build / "src" / "batch" / "brona-batch"
    year = ROOT / "examples" / "synthetic_year.csv"
    weather = dict(river=90, dry_bulb=100, wet_bulb=85)

    print("%-52s %12s %12s %7s" % ("", "Python", "C++", "ratio"))
    for name in ("EXAMPLE.PCS", "SIXBYSIX.PCS"):
        plant = brona.read_plant(ROOT / "examples" / name)
        n = 2000 if name == "EXAMPLE.PCS" else 500
        py, whole, bare = [], [], []
        for _ in range(args.repeat):
            start = time.perf_counter()
            for _ in range(n):
                plant.solve(**weather)
            py.append((time.perf_counter() - start) / n)
            whole.append(_brona._time_solve(plant._core, weather, n, True))
            bare.append(_brona._time_solve(plant._core, weather, n, False))
        p, w, b = min(py), min(whole), min(bare)
        print("%-52s %9.1f us %9.1f us %6.3f" % ("plant.solve, %s, vs SolveWith" % name, p * 1e6, w * 1e6, p / w))
        print("%-52s %9.1f us %9.1f us %6.3f" % ("plant.solve, %s, vs copy, Set, Solve" % name, p * 1e6, b * 1e6,
                                               p / b))

    plant = brona.read_plant(ROOT / "examples" / "SIXBYSIX.PCS")
    import pandas  # noqa: F401  (imported once, outside the timing)

    def run_batch(jobs):
        with open(os.devnull, "wb") as sink:
            subprocess.run([str(batch), "cases", str(ROOT / "examples" / "SIXBYSIX.PCS"), str(year), "--jobs",
                            str(jobs)], stdout=sink, stderr=subprocess.DEVNULL, check=True)

    figures = {}
    for jobs in (1, args.jobs):
        ours, theirs = [], []
        for _ in range(args.repeat):
            ours.append(best(lambda: brona.cases(plant, year, jobs=jobs), 1))
            theirs.append(best(lambda: run_batch(jobs), 1))
        figures[jobs] = (min(ours), min(theirs))
    print("%-52s %12s %12s %7s" % ("", "brona.cases", "brona-batch", "ratio"))
    for jobs, (ours, theirs) in figures.items():
        print("%-52s %10.3f s %10.3f s %6.3f" % ("synthetic year, SIXBYSIX.PCS, %d thread%s" % (jobs, "s" * (jobs > 1)),
                                               ours, theirs, ours / theirs))
    one, many = figures[1], figures[args.jobs]
    print("%-52s %11.2fx %11.2fx" % ("%d threads against one" % args.jobs, one[0] / many[0], one[1] / many[1]))

    # plant.solve from a pool of Python threads: the GIL is let go while a plant is solved
    from concurrent.futures import ThreadPoolExecutor

    weathers = [dict(river=40 + i % 60, dry_bulb=50 + i % 60, wet_bulb=45 + i % 60) for i in range(3000)]
    serial = min(best(lambda: [plant.solve(**w) for w in weathers], 1) for _ in range(args.repeat))
    # each task 20 solutions, so that the pool's own cost per task (a few us under the GIL) stays small
    chunks = [weathers[i:i + 20] for i in range(0, len(weathers), 20)]
    with ThreadPoolExecutor(args.jobs) as pool:
        pooled = min(best(lambda: list(pool.map(lambda ws: [plant.solve(**w) for w in ws], chunks)), 1)
                     for _ in range(args.repeat))
    print("%-52s %10.3f s %10.3f s %6.2fx" % ("3000 plant.solve, one thread / a pool of %d" % args.jobs, serial, pooled,
                                             serial / pooled))


if __name__ == "__main__":
    main()
