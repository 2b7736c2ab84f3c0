#!/usr/bin/env python3
"""The three speed figures of the program side by side with a reference build: the CPU time (user
plus system, of the child process alone) of

  - the range of cases of SIXBYSIX.PCS, the whole program run headless (start, read the plant, 81
    solutions with their reports, the table, the exit sequence);
  - the same for EXAMPLE.PCS;
  - brona-batch cases SIXBYSIX.PCS over the synthetic year, --jobs 1.

    bench/side_by_side.py REFERENCE_BUILD [THIS_BUILD [ROUNDS]]

A build folder holds brona and src/batch/brona-batch (THIS_BUILD defaults to build/, ROUNDS to 15).
It builds nothing. Each round runs every command once through each build, the two in turn and the
first of them alternating from round to round, so that a change of load falls on both alike. The
ratio is the reference's median CPU time over this build's (above 1: this build is faster); the best
times are shown too. The range of cases must print the same bytes through both builds.
"""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
EXAMPLES = os.path.join(ROOT, "examples")

# what, goal (times faster than the reference)
GOALS = {
    "range of cases, SIXBYSIX.PCS": 1.3,
    "range of cases, EXAMPLE.PCS": 1.25,
    "batch year, --jobs 1": 1.15,
}


def cpu_seconds(argv, cwd, stdin_bytes=b"", stdout=subprocess.DEVNULL):
    """Runs argv; the CPU time of that child alone, and its exit status."""
    child = subprocess.Popen(argv, cwd=cwd, stdin=subprocess.PIPE, stdout=stdout, stderr=subprocess.DEVNULL)
    child.stdin.write(stdin_bytes)
    child.stdin.close()
    _, status, usage = os.wait4(child.pid, 0)
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        sys.exit(f"{' '.join(argv)} ended with status {child.returncode}")
    return usage.ru_utime + usage.ru_stime


def range_of_cases(program, plant_number, work):
    """The range of cases of the plant listed plant_number-th, in a fresh copy of the examples; its CPU
    time and what it printed."""
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    for name in ("EXAMPLE.PCS", "SIXBYSIX.PCS"):
        shutil.copy(os.path.join(EXAMPLES, name), work)
    keys = f"1{plant_number}\n 5".encode()
    seconds = cpu_seconds([program, "range.lst"], work, keys)
    with open(os.path.join(work, "RANGE.LST"), "rb") as spool:
        return seconds, spool.read()


def batch_year(program, work):
    seconds = cpu_seconds([program, "cases", "SIXBYSIX.PCS", os.path.join(EXAMPLES, "synthetic_year.csv"),
                           "--jobs", "1"], EXAMPLES)
    return seconds, b""


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    builds = [os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else
                                                            os.path.join(ROOT, "build"))]
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 15
    work = tempfile.mkdtemp(prefix="brona-side-by-side-")
    try:
        commands = {
            "range of cases, SIXBYSIX.PCS": lambda build: range_of_cases(os.path.join(build, "brona"), 2, work),
            "range of cases, EXAMPLE.PCS": lambda build: range_of_cases(os.path.join(build, "brona"), 1, work),
            "batch year, --jobs 1": lambda build: batch_year(os.path.join(build, "src", "batch", "brona-batch"),
                                                             work),
        }
        times = {what: ([], []) for what in commands}
        for r in range(rounds):
            for what, run in commands.items():
                outputs = [None, None]
                for b in ((0, 1) if r % 2 == 0 else (1, 0)):
                    seconds, outputs[b] = run(builds[b])
                    times[what][b].append(seconds)
                if outputs[0] != outputs[1]:
                    sys.exit(f"{what}: the two builds printed different bytes")
        print(f"CPU seconds of each run, {rounds} rounds; reference {builds[0]}, this build {builds[1]}")
        print(f"{'':30} {'reference':>20} {'this build':>20} {'faster':>8} {'goal':>6}")
        print(f"{'':30} {'median    best':>20} {'median    best':>20}")
        met = True
        for what, (old, new) in times.items():
            ratio = statistics.median(old) / statistics.median(new)
            goal = GOALS[what]
            met = met and ratio >= goal
            print(f"{what:30} {statistics.median(old):9.4f} {min(old):9.4f}  {statistics.median(new):9.4f}"
                  f" {min(new):9.4f}  {ratio:6.2f}x {goal:5.2f}x{'' if ratio >= goal else '  not met'}")
        return 0 if met else 1
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
