#!/usr/bin/env python3
"""Times two builds of the program side by side: the same headless key script, run alternately
(A B, B A, ...) in one scratch folder holding the example plants, so that the machine's drift falls
on both alike. Reports CPU time (user + system of the child) and wall time per run.

    tools/time_builds.py OLD/brona NEW/brona KEYS [RUNS]

KEYS is a key script file (for the range of cases of SIXBYSIX.PCS: printf '12\\n 5\\n' > six.keys).
Peak memory is taken with /usr/bin/time -v instead."""
import os, shutil, statistics, sys, tempfile, time

EXAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "examples")
SPOOL = "six.lst"


def run(binary, keys, folder):
    spool = os.path.join(folder, SPOOL.upper())
    if os.path.exists(spool):
        os.remove(spool)  # a spool file is never written over
    # spawned, not forked: a forked child would first copy this interpreter and pay for it
    actions = [(os.POSIX_SPAWN_OPEN, 0, keys, os.O_RDONLY, 0),
               (os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0)]
    cwd = os.getcwd()
    os.chdir(folder)
    start = time.perf_counter()
    pid = os.posix_spawn(binary, [binary, SPOOL], os.environ, file_actions=actions)
    _, status, usage = os.wait4(pid, 0)
    os.chdir(cwd)
    wall = time.perf_counter() - start
    if status != 0:
        sys.exit(f"{binary} ended with status {status}")
    return usage.ru_utime + usage.ru_stime, wall


def main():
    old, new, keys = (os.path.abspath(a) for a in sys.argv[1:4])
    runs = int(sys.argv[4]) if len(sys.argv) > 4 else 40
    folder = tempfile.mkdtemp()
    for name in os.listdir(EXAMPLES):
        if name.endswith(".PCS"):
            shutil.copy(os.path.join(EXAMPLES, name), folder)
    results = {old: [], new: []}
    for i in range(runs):
        for binary in (old, new) if i % 2 == 0 else (new, old):
            results[binary].append(run(binary, keys, folder))
    shutil.rmtree(folder)
    for label, binary in (("old", old), ("new", new)):
        cpu = [r[0] * 1e3 for r in results[binary]]
        wall = [r[1] * 1e3 for r in results[binary]]
        print(f"{label}: CPU median {statistics.median(cpu):.1f} ms (min {min(cpu):.1f}), "
              f"wall median {statistics.median(wall):.1f} ms (min {min(wall):.1f})  {binary}")
    pairs = [o[1] / n[1] for o, n in zip(results[old], results[new])]
    cpu_pairs = [o[0] / n[0] for o, n in zip(results[old], results[new]) if n[0] > 0]
    print(f"old / new, {runs} pairs: wall {statistics.median(pairs):.2f}x (median of pairs), "
          f"CPU {statistics.median(cpu_pairs):.2f}x")


if __name__ == "__main__":
    main()
