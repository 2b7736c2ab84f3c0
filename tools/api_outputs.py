#!/usr/bin/env python3
"""Prints what the library gives through the Python package for the example plants: solutions'
records and reports (refused values and failing solutions among them), the range table, and the
results of a month of the synthetic year as a case list (from error_code on: the case list's own
columns are the Python layer's). compare_batch.sh runs it through two builds and compares the
bytes.

    PYTHONPATH=BUILD/python python3 tools/api_outputs.py EXAMPLES_FOLDER
"""

import os
import sys

import brona

SETTINGS = [
    {},
    {"river": 75, "dry_bulb": 85, "wet_bulb": 72},
    {"river": 32, "dry_bulb": 40, "wet_bulb": 30},
    {"river": 120, "dry_bulb": 130, "wet_bulb": 120},
    {"river": 45, "dry_bulb": 50, "wet_bulb": 49.99},
    {"u1_load": 500, "u1_cleanliness": 0.6, "u1_ccw_flow": 300000},
    {"u1_level": 0.5, "u2_load": 0, "t1_bypass": 0.5, "t1_split": 0.3},
    {"u1_ccw_flow": 1000, "u1_makeup_flow": 0},
    {"u1_load": 5000},
    {"river": 200},
]


def main():
    examples = sys.argv[1]
    month = os.path.join(os.environ.get("TMPDIR", "/tmp"), "brona-api-outputs-%d.csv" % os.getpid())
    with open(os.path.join(examples, "synthetic_year.csv"), "rb") as f:
        lines = f.read().splitlines(keepends=True)
    with open(month, "wb") as f:
        f.write(b"".join(lines[: 1 + 24 * 31]))
    try:
        for name in ("EXAMPLE.PCS", "SIXBYSIX.PCS"):
            plant = brona.read_plant(os.path.join(examples, name))
            for values in SETTINGS:
                print("solve", name, values)
                try:
                    s = plant.solve(**values)
                except brona.BronaError as e:
                    print("refused:", type(e).__name__, e)
                    continue
                print(s.error_code, s.error_message)
                print(s.record)
                print(s.report())
            print(plant.range_table())
            for jobs in (1, 4):
                frame = brona.cases(plant, month, jobs=jobs)
                results = frame.iloc[:, list(frame.columns).index("error_code"):]
                print(results.to_csv(index=False), end="")
    finally:
        os.unlink(month)


if __name__ == "__main__":
    main()
