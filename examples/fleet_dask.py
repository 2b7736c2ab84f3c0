#!/usr/bin/env python3
"""A fleet study on dask.distributed: several plants, each through a year of hourly weather.

The fleet is the two example plants and variants of them with other condenser cleanliness. Each
plant's year is cut into partitions of case rows, and each partition is solved by brona.cases on
a worker; the results come back in input order, one DataFrame per plant.

    python3 examples/fleet_dask.py                        # a LocalCluster of 4 worker processes
    python3 examples/fleet_dask.py --scheduler tcp://scheduler:8786   # a cluster already running
    python3 examples/fleet_dask.py --start 4800 --hours 240 --check   # ten days of July, and
                                                          # a serial run to compare with

Every worker needs the brona package importable (installed, or on PYTHONPATH).
"""

import argparse
import pathlib
import sys

import brona

EXAMPLES = pathlib.Path(__file__).resolve().parent


def fleet():
    """The plants of the study by name: the examples, and each with cleaner and dirtier condensers."""
    plants = {}
    for name in ("EXAMPLE", "SIXBYSIX"):
        plant = brona.read_plant(EXAMPLES / (name + ".PCS"))
        plants[name] = plant
        for cleanliness in (0.80, 0.90):
            design = plant.to_dict()
            for unit in design["units"]:
                unit["design_cleanliness"] = cleanliness
            plants["%s-%02.0f" % (name, cleanliness * 100)] = brona.Plant.from_dict(design)
    return plants


def year(start=0, hours=None):
    """The synthetic year's rows from hour start (0 = Jan 01 00:00), all or as many as hours."""
    import pandas as pd

    weather = pd.read_csv(EXAMPLES / "synthetic_year.csv")
    return weather.iloc[start:] if hours is None else weather.iloc[start:start + hours]


def solve_partition(rows, plant):
    """One partition's cases (Dask passes the partition first)."""
    return brona.cases(plant, rows)


def solve_on(client, plants, rows, partitions):
    """Each plant's cases solved on the cluster: partitions of rows mapped to brona.cases."""
    import dask.dataframe as dd

    frames = {}
    for name, plant in plants.items():
        parts = dd.from_pandas(rows, npartitions=partitions, sort=False)
        meta = brona.cases(plant, rows.iloc[:1]).iloc[:0]
        frames[name] = parts.map_partitions(solve_partition, plant, meta=meta)
    computed = client.compute(list(frames.values()), sync=True)
    return dict(zip(frames, computed))


def solve_serial(plants, rows):
    return {name: brona.cases(plant, rows) for name, plant in plants.items()}


def report(results):
    """Energy (MWh) and the hours with a unit curtailed, per plant."""
    print("%-12s %14s %10s %8s" % ("plant", "energy MWh", "curtailed", "failed"))
    for name, frame in results.items():
        units = sorted({c.split("_")[0] for c in frame.columns if c[0] == "u" and c.endswith("_load_mw")})
        energy = sum((frame[u + "_load_mw"].fillna(0) * frame["hours"]).sum() for u in units)
        curtailed = frame[[u + "_curtailed" for u in units]].fillna(False).any(axis=1)
        print("%-12s %14.1f %10.1f %8d" % (name, energy, frame["hours"][curtailed].sum(),
                                           (frame["error_code"] != 0).sum()))


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--scheduler", help="address of a running scheduler (default: a LocalCluster)")
    parser.add_argument("--workers", type=int, default=4, help="LocalCluster worker processes")
    parser.add_argument("--start", type=int, default=0, help="the first hour of the year solved (0: Jan 01 00:00)")
    parser.add_argument("--hours", type=int, help="as many hours from --start (default: to the end of the year)")
    parser.add_argument("--partitions", type=int, default=16, help="partitions of each plant's year")
    parser.add_argument("--output", type=pathlib.Path, help="a folder for a CSV file per plant")
    parser.add_argument("--check", action="store_true", help="also solve serially and compare the CSV bytes")
    parser.add_argument("--local-directory", help="the LocalCluster's scratch folder")
    args = parser.parse_args(argv)

    from dask.distributed import Client, LocalCluster

    plants, rows = fleet(), year(args.start, args.hours)
    if args.scheduler:
        client = Client(args.scheduler)
    else:
        cluster = LocalCluster(n_workers=args.workers, threads_per_worker=1, dashboard_address=None,
                               local_directory=args.local_directory)
        client = Client(cluster)
    with client:
        results = solve_on(client, plants, rows, args.partitions)
    if not args.scheduler:
        cluster.close()
    report(results)
    if args.output:
        args.output.mkdir(parents=True, exist_ok=True)
        for name, frame in results.items():
            frame.to_csv(args.output / (name + ".csv"), index=False)
    if args.check:
        serial = solve_serial(plants, rows)
        differ = [n for n in plants if results[n].to_csv() != serial[n].to_csv()]
        print("serial run: " + ("differs for " + ", ".join(differ) if differ else "the same bytes"))
        return 1 if differ else 0
    return 0


if __name__ == "__main__":
    sys.exit(main())
