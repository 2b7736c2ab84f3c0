#!/usr/bin/env python3
"""The fleet on dask.distributed against one process: the six variants of examples/fleet_dask.py
through the synthetic year, solved and summarised on a LocalCluster of one-thread workers
(summarise_on: each partition's summary made on its worker) and by brona.cases(jobs=N) and
brona.summary in this process, N the number of workers. The cluster's start is not timed;
each side runs --repeat times, alternating, and the best of each is kept.

    PYTHONPATH=build/python /usr/bin/python3 bench/fleet_bench.py --workers 15 --repeat 4

prints the seconds of each side and their ratio (the share of the one-process speed the cluster
reaches: 1.0 is as fast)."""

import argparse
import pathlib
import sys
import tempfile
import time
import types

ROOT = pathlib.Path(__file__).resolve().parents[1]


def example():
    script = ROOT / "examples" / "fleet_dask.py"
    module = types.ModuleType("fleet_dask")
    module.__file__ = str(script)
    exec(compile(script.read_text(), str(script), "exec"), module.__dict__)
    return module


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--workers", type=int, default=15)
    # a task costs tens of ms beyond its cases on the workers: few partitions of many rows do best
    parser.add_argument("--partitions", type=int, default=5, help="partitions a variant")
    parser.add_argument("--repeat", type=int, default=3)
    args = parser.parse_args()

    import brona
    from dask.distributed import Client, LocalCluster

    fleet = example()
    variants, rows = fleet.fleet(), fleet.year()
    cases = len(variants) * len(rows)
    with tempfile.TemporaryDirectory(prefix="brona-fleet-") as scratch, \
            LocalCluster(n_workers=args.workers, threads_per_worker=1, dashboard_address=None,
                         local_directory=scratch) as cluster, Client(cluster) as client:
        client.run(lambda: __import__("brona") and None)  # every worker has the package loaded
        best = {"cluster": float("inf"), "process": float("inf")}
        for _ in range(args.repeat):
            start = time.perf_counter()
            fleet.summarise_on(client, variants, rows, args.partitions)
            best["cluster"] = min(best["cluster"], time.perf_counter() - start)
            start = time.perf_counter()
            for plant, warmer in variants.values():
                brona.summary(brona.cases(plant, fleet.variant_rows(rows, warmer), jobs=args.workers))
            best["process"] = min(best["process"], time.perf_counter() - start)
    print("%d cases (%d variants x %d hours)" % (cases, len(variants), len(rows)))
    print("LocalCluster, %d one-thread workers: %.3f s" % (args.workers, best["cluster"]))
    print("one process, cases(jobs=%d):        %.3f s" % (args.workers, best["process"]))
    print("the cluster reaches %.2f of the one process" % (best["process"] / best["cluster"]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
