#!/usr/bin/env python3
"""A fleet study on dask.distributed: plants and the operating states an engineer varies, each
through a year of hourly weather.

The fleet is the two example plants, each as designed, with its condensers fouled to an
operating cleanliness of 0.75 (the design point stays where it is: only the operation changes),
and with the river 3 F warmer than the year's. Each variant's year is a Dask DataFrame of case
rows; brona.cases solves it partition by partition on the workers, each on one thread, and
brona.summary sums it partition by partition.

    /usr/bin/python3 examples/fleet_dask.py               # a LocalCluster of 4 one-thread workers
    /usr/bin/python3 examples/fleet_dask.py --scheduler tcp://scheduler:8786   # a running cluster
    /usr/bin/python3 examples/fleet_dask.py --start 4800 --hours 240 --check   # ten days of July,
                                                          # and a serial run to compare with

Every worker needs the brona package importable (installed, or on PYTHONPATH).
"""

import argparse
import pathlib
import sys

import brona

EXAMPLES = pathlib.Path(__file__).resolve().parent
FOULED = 0.75     # operating condenser cleanliness, fraction
WARMER = 3.0      # F added to the river of every hour


def fleet():
    """The variants of the study by name: (plant, F added to the river)."""
    variants = {}
    for name in ("EXAMPLE", "SIXBYSIX"):
        plant = brona.read_plant(EXAMPLES / (name + ".PCS"))
        fouled = plant.changed(**{"u%d_cleanliness" % u: FOULED for u in range(1, plant.unit_count + 1)})
        variants[name] = (plant, 0.0)
        variants[name + "-fouled"] = (fouled, 0.0)
        variants[name + "-warm-river"] = (plant, WARMER)
    return variants


def year(start=0, hours=None):
    """The synthetic year's rows from hour start (0 = Jan 01 00:00), all or as many as hours."""
    import pandas as pd

    weather = pd.read_csv(EXAMPLES / "synthetic_year.csv")
    return weather.iloc[start:] if hours is None else weather.iloc[start:start + hours]


def variant_rows(rows, warmer):
    return rows.assign(river=rows["river"] + warmer) if warmer else rows


def solve_on(client, variants, rows, partitions, jobs=1):
    """Each variant's cases on the cluster, and its summary, as pandas frames."""
    import dask.dataframe as dd

    results, summaries = {}, {}
    for name, (plant, warmer) in variants.items():
        parts = dd.from_pandas(variant_rows(rows, warmer), npartitions=partitions, sort=False)
        results[name] = brona.cases(plant, parts, jobs=jobs)
    computed = client.compute(list(results.values()), sync=True)
    for name, frame in zip(results, computed):
        results[name] = frame
        summaries[name] = brona.summary(frame)
    return results, summaries


def summarise_on(client, variants, rows, partitions, jobs=1):
    """Each variant's summary, each partition solved and summed on the workers: only the
    summaries come back."""
    import dask
    import dask.dataframe as dd

    lazy = {}
    for name, (plant, warmer) in variants.items():
        parts = dd.from_pandas(variant_rows(rows, warmer), npartitions=partitions, sort=False)
        results = brona.cases(plant, parts, jobs=jobs)
        lazy[name] = [dask.delayed(brona.summary)(part) for part in results.to_delayed()]
    computed = client.compute(lazy, sync=True)
    return {name: brona.combine(parts) for name, parts in computed.items()}


def solve_serial(variants, rows):
    return {name: brona.cases(plant, variant_rows(rows, warmer)) for name, (plant, warmer) in variants.items()}


def report(summaries):
    """Energy, energy lost to curtailment and hours curtailed, per variant (the plant's row)."""
    print("%-20s %14s %10s %10s" % ("variant", "energy MWh", "lost MWh", "curtailed"))
    for name, table in summaries.items():
        plant = table.loc["plant"]
        print("%-20s %14.1f %10.1f %10.1f" % (name, plant["energy_mwh"], plant["lost_mwh"], plant["hours_curtailed"]))


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--scheduler", help="address of a running scheduler (default: a LocalCluster)")
    parser.add_argument("--workers", type=int, default=4, help="LocalCluster worker processes")
    parser.add_argument("--jobs", type=int, default=1, help="threads each worker solves a partition on")
    parser.add_argument("--start", type=int, default=0, help="the first hour of the year solved (0: Jan 01 00:00)")
    parser.add_argument("--hours", type=int, help="as many hours from --start (default: to the end of the year)")
    parser.add_argument("--partitions", type=int, default=16, help="partitions of each variant's year")
    parser.add_argument("--output", type=pathlib.Path, help="a folder for a CSV file per variant")
    parser.add_argument("--check", action="store_true", help="also solve serially and compare the CSV bytes")
    parser.add_argument("--local-directory", help="the LocalCluster's scratch folder")
    args = parser.parse_args(argv)

    from dask.distributed import Client, LocalCluster

    variants, rows = fleet(), year(args.start, args.hours)
    if args.scheduler:
        client = Client(args.scheduler)
    else:
        # one thread a worker: each solves its partition on that thread (--jobs for more)
        cluster = LocalCluster(n_workers=args.workers, threads_per_worker=1, dashboard_address=None,
                               local_directory=args.local_directory)
        client = Client(cluster)
    with client:
        results, summaries = solve_on(client, variants, rows, args.partitions, args.jobs)
    if not args.scheduler:
        cluster.close()
    report(summaries)
    if args.output:
        args.output.mkdir(parents=True, exist_ok=True)
        for name, frame in results.items():
            frame.to_csv(args.output / (name + ".csv"), index=False)
    if args.check:
        serial = solve_serial(variants, rows)
        differ = [n for n in variants if results[n].to_csv() != serial[n].astype(results[n].dtypes).to_csv()]
        print("serial run: " + ("differs for " + ", ".join(differ) if differ else "the same bytes"))
        return 1 if differ else 0
    return 0


if __name__ == "__main__":
    sys.exit(main())
