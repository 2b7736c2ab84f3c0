#!/usr/bin/env python3
"""Runs headless sessions through two builds of the program, each in a fresh folder holding the
example plants, and compares exit status, transcript, error output and every file left in the
folder (spool files, saved plants) byte for byte.

    tools/compare_builds.py OLD/brona NEW/brona [-v]

The sessions read both examples and then run the range of cases, list the plant, describe it
again and save it, and change operations and solve in several weathers, each with and without
printing."""
import os, shutil, subprocess, sys, tempfile

EXAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "examples")


def keep_everything(towers):
    """Blank answers to every question of the editor: title, counts, per tower its draft and its
    connections, then the value groups."""
    return "\n\n\n" + " \n" * towers + "\n" * (13 if towers else 8)


def sessions():
    found = []
    for number, towers in (("1", 1), ("2", 6)):
        read = "1" + number + "\n "  # read the example, continue past its listing
        found += [read + "5\n", read + "P5\n", read + "3\n", read + "P3\n",
                  read + "2" + keep_everything(towers) + "YCOPY\n \n",
                  read + "P2" + keep_everything(towers) + "YCOPY\n \n"]
        for weather in ("75\n85 72\n", "32\n40 30\n", "99\n110 95\n", "90\n100 85\n", "120\n130 120\n",
                        "60\n60 60\n", "70\n-20 -30\n", "45\n50 49.99\n"):
            found += [read + "44" + weather + "6 \n5\n", read + "P44" + weather + "6 P\n5\n"]
        found += [read + "41\n\n\n6 \n5\n", read + "42\n\n\n6 \n", read + "43\n\n\n\n6 5\n",
                  read + "41500 300 800 250 1300 150\n0.5 0.6 0.7 0.8 0.9 1\n6 \n",
                  read + "41 1200 0 960 300 1500 180\n\n6 \n",
                  read + "42100000 100000 100000 100000 100000 100000\n0 0 0 0 0 0\n6 \n",
                  read + "43 0.5 0.5 0.5 0.5 0.5 0.5\n0.1 1 0.1 1 0.1 1\n1 0 1 0 1 0\n6 \n"]
    found += ["2FIRST\n1\n\n\r" + "\n" * 14 + "xN ", "p\r", "P5\n", "\n"]
    return found


def run(binary, keys):
    folder = tempfile.mkdtemp()
    try:
        for name in os.listdir(EXAMPLES):
            if name.endswith(".PCS"):
                shutil.copy(os.path.join(EXAMPLES, name), folder)
        r = subprocess.run([binary, "six.lst"], input=keys.encode("latin-1"), cwd=folder, capture_output=True)
        files = {name: open(os.path.join(folder, name), "rb").read() for name in sorted(os.listdir(folder))}
        return r.returncode, r.stdout, r.stderr, files
    finally:
        shutil.rmtree(folder)


def main():
    old, new = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    verbose = "-v" in sys.argv[3:]
    differ = transcript = written = 0
    all_sessions = sessions()
    for i, keys in enumerate(all_sessions):
        a, b = run(old, keys), run(new, keys)
        transcript += len(a[1])
        written += sum(len(v) for k, v in a[3].items() if k not in ("EXAMPLE.PCS", "SIXBYSIX.PCS"))
        if verbose:
            print(i, len(a[1]), sorted(a[3]), repr(keys))
        if a != b:
            differ += 1
            parts = [name for k, name in enumerate(("status", "transcript", "stderr", "files")) if a[k] != b[k]]
            print(f"session {i} differs in {', '.join(parts)}: {keys!r}")
    print(f"{len(all_sessions)} sessions, {differ} differ; {transcript} transcript bytes and "
          f"{written} bytes of spool and plant files compared")
    sys.exit(1 if differ else 0)


if __name__ == "__main__":
    main()
