#!/usr/bin/env python3
"""What threads cost the batch tool, side by side with a reference build: brona-batch cases over
four synthetic years (35,040 cases of SIXBYSIX.PCS) with --jobs 1 and with --jobs N, through each
build, and for each

  - the CPU time (user plus system, of the child alone) of N threads over that of one thread
    (goal: at most 1.10, threads cost at most 10 % more CPU than one thread for the same work);
  - the wall-clock time of one thread over that of N threads (goal: at least 11 for N = 15, which
    only a machine with 15 idle cores can show; the figure on a busy machine says little);
  - what the machine itself costs: the same list cut into N parts, each solved by a one-thread
    process of this build, all N at once, their CPU time over that of one process solving the whole
    list. Cores that share caches, memory and clock (or, in a virtual machine, the host's cores) make
    every thread slower when all are busy; this floor is the share of the CPU ratio that no engine
    can take back.

    bench/threads_side_by_side.py REFERENCE_BUILD [THIS_BUILD [ROUNDS [JOBS]]]

A build folder holds src/batch/brona-batch (THIS_BUILD defaults to build/, ROUNDS to 5, JOBS to
15). Each round runs the four commands, the builds in turn and the first of them alternating from
round to round; medians are shown. Each build's records must be the same bytes with either job
count.
"""

import os
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
EXAMPLES = os.path.join(ROOT, "examples")
CPU_GOAL = 1.10
SPEEDUP_GOAL = 11.0


def run(program, cases, jobs, out):
    """CPU seconds and wall seconds of one run, its records in out."""
    start = time.monotonic()
    with open(out, "wb") as sink:
        child = subprocess.Popen([program, "cases", "-q", "--jobs", str(jobs), os.path.join(EXAMPLES, "SIXBYSIX.PCS"),
                                  cases], stdout=sink, stderr=subprocess.DEVNULL)
        _, status, usage = os.wait4(child.pid, 0)
    wall = time.monotonic() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{program} ended with status {os.waitstatus_to_exitcode(status)}")
    return usage.ru_utime + usage.ru_stime, wall


def run_apart(program, parts, work):
    """CPU seconds of the parts solved by one-thread processes, all at once."""
    children = []
    for i, part in enumerate(parts):
        with open(os.path.join(work, f"apart{i}.csv"), "wb") as sink:
            children.append(subprocess.Popen([program, "cases", "-q", "--jobs", "1",
                                              os.path.join(EXAMPLES, "SIXBYSIX.PCS"), part],
                                             stdout=sink, stderr=subprocess.DEVNULL))
    cpu = 0.0
    for child in children:
        _, status, usage = os.wait4(child.pid, 0)
        if os.waitstatus_to_exitcode(status) != 0:
            sys.exit(f"{program} ended with status {os.waitstatus_to_exitcode(status)}")
        cpu += usage.ru_utime + usage.ru_stime
    return cpu


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    builds = [os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else
                                                            os.path.join(ROOT, "build"))]
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    jobs = int(sys.argv[4]) if len(sys.argv) > 4 else 15
    programs = [os.path.join(b, "src", "batch", "brona-batch") for b in builds]
    with tempfile.TemporaryDirectory(prefix="brona-threads-") as work:
        cases = os.path.join(work, "years.csv")
        with open(os.path.join(EXAMPLES, "synthetic_year.csv"), "rb") as f:
            header, *rows = f.read().splitlines(keepends=True)
        with open(cases, "wb") as f:
            f.write(header + b"".join(rows) * 4)
        parts = []
        for i in range(jobs):
            parts.append(os.path.join(work, f"part{i}.csv"))
            with open(parts[-1], "wb") as f:
                f.write(header + b"".join((rows * 4)[i::jobs]))
        apart = []
        figures = {(b, j): ([], []) for b in (0, 1) for j in (1, jobs)}
        first = {}
        for r in range(rounds):
            for b in ((0, 1) if r % 2 == 0 else (1, 0)):
                for j in (1, jobs):
                    out = os.path.join(work, f"out{b}{j}.csv")
                    cpu, wall = run(programs[b], cases, j, out)
                    figures[(b, j)][0].append(cpu)
                    figures[(b, j)][1].append(wall)
                    with open(out, "rb") as f:
                        records = f.read()
                    if b not in first:
                        first[b] = records
                    elif records != first[b]:
                        sys.exit(f"{programs[b]} --jobs {j}: other records")
            apart.append(run_apart(programs[1], parts, work))
        print(f"brona-batch cases, 35040 cases of SIXBYSIX.PCS, {rounds} rounds, medians; --jobs 1 and --jobs {jobs}")
        print(f"{'':12} {'CPU 1 job':>10} {f'CPU {jobs} jobs':>12} {'CPU ratio':>10} {'wall 1':>8} "
              f"{f'wall {jobs}':>8} {'speedup':>8}")
        met = True
        for b, name in ((0, "reference"), (1, "this build")):
            cpu1, cpuN = (statistics.median(figures[(b, j)][0]) for j in (1, jobs))
            wall1, wallN = (statistics.median(figures[(b, j)][1]) for j in (1, jobs))
            print(f"{name:12} {cpu1:10.3f} {cpuN:12.3f} {cpuN / cpu1:10.3f} {wall1:8.3f} {wallN:8.3f} "
                  f"{wall1 / wallN:7.2f}x")
            if b == 1:
                met = cpuN / cpu1 <= CPU_GOAL
        floor = statistics.median(apart) / statistics.median(figures[(1, 1)][0])
        print(f"{jobs} one-thread processes at once, this build: CPU {statistics.median(apart):.3f}, "
              f"{floor:.3f} of one process (the machine's floor); CPU ratio over the floor "
              f"{statistics.median(figures[(1, jobs)][0]) / statistics.median(apart):.3f}")
        print(f"goals: CPU ratio at most {CPU_GOAL:.2f}; speedup at least {SPEEDUP_GOAL:.0f}x with 15 jobs on "
              f"15 idle cores (load average now {os.getloadavg()[0]:.1f})")
        return 0 if met else 1


if __name__ == "__main__":
    sys.exit(main())
