#!/usr/bin/env python3
"""Fault seeding: would the tests notice if a rule broke?

Each entry of tools/fault_table.py is a one-line fault in the product code: a file, one of its lines
exactly as it stands, and the faulty line that replaces it, with the tests that promise to catch it.
This script copies the working tree (tracked and untracked files, not build output) to a scratch
directory, builds the test programs there once, checks that the named tests pass on the clean copy,
then applies the faults one at a time: rebuild, run the named tests, put the line back. A fault whose
tests still pass has survived: a test over-promises or a rule has no test.

Run by hand (it takes a few minutes; it is not part of the CI run):

    tools/seed_faults.py                  # every fault
    tools/seed_faults.py --only prefs     # the faults whose name contains "prefs"
    tools/seed_faults.py --scratch DIR    # build in DIR and keep it, so a second run rebuilds little

Exit status 0 when every fault is caught, 1 when one survives, 2 when the table does not fit the tree.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from fault_table import FAULTS  # noqa: E402

ENV = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")


def run(cmd, cwd=None, timeout=None, quiet=True):
    out = subprocess.DEVNULL if quiet else None
    try:
        return subprocess.run(cmd, cwd=cwd, env=ENV, stdout=out, stderr=out, timeout=timeout).returncode
    except subprocess.TimeoutExpired:
        return -1


def copy_tree(source, scratch):
    files = subprocess.run(["git", "ls-files", "-co", "--exclude-standard", "-z"], cwd=source, check=True,
                           stdout=subprocess.PIPE).stdout.decode().split("\0")
    wanted = set(filter(None, files))
    # A kept scratch copy loses the files the tree no longer has (a test file left behind would be built).
    for folder, _, names in os.walk(scratch):
        for name in names:
            path = os.path.join(folder, name)
            if os.path.relpath(path, scratch) not in wanted:
                os.remove(path)
    for rel in sorted(wanted):
        src = os.path.join(source, rel)
        if not os.path.isfile(src):
            continue  # deleted in the working tree
        dst = os.path.join(scratch, rel)
        os.makedirs(os.path.dirname(dst), exist_ok=True)
        # A plain copy: the copied file is newer than the scratch build's objects, so they are rebuilt.
        if not os.path.exists(dst) or open(src, "rb").read() != open(dst, "rb").read():
            shutil.copy(src, dst)


def find_line(path, original):
    with open(path) as f:
        lines = f.read().split("\n")
    hits = [i for i, line in enumerate(lines) if line == original]
    return lines, hits


def run_tests(build, fault):
    binary = os.path.join(build, "tests", fault["binary"])
    return run([binary, "--gtest_filter=" + fault["tests"], "--gtest_brief=1"], cwd=build, timeout=300)


def count_tests(build, fault):
    binary = os.path.join(build, "tests", fault["binary"])
    listed = subprocess.run([binary, "--gtest_list_tests", "--gtest_filter=" + fault["tests"]], env=ENV,
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout.decode()
    return sum(1 for line in listed.splitlines() if line.startswith("  "))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--scratch", help="build directory to use and keep (default: a fresh temporary one)")
    parser.add_argument("--only", default="", help="run only the faults whose name contains this")
    parser.add_argument("-j", "--jobs", default="8")
    args = parser.parse_args()

    source = os.path.dirname(HERE)
    faults = [f for f in FAULTS if args.only in f["name"]]
    scratch = args.scratch or tempfile.mkdtemp(prefix="putaway-faults-")
    os.makedirs(scratch, exist_ok=True)
    tree, build = os.path.join(scratch, "tree"), os.path.join(scratch, "build")
    print(f"scratch copy: {tree}", flush=True)
    copy_tree(source, tree)

    # The table must fit the tree: each original line once in its file.
    broken = False
    for f in faults:
        _, hits = find_line(os.path.join(tree, f["file"]), f["original"])
        if len(hits) != 1:
            print(f"TABLE  {f['name']}: the line is in {f['file']} {len(hits)} times, not once: {f['original'].strip()}")
            broken = True
    if broken:
        return 2

    targets = sorted({f["binary"] for f in faults})
    if run(["cmake", "-S", tree, "-B", build, "-DCMAKE_BUILD_TYPE=RelWithDebInfo"]) != 0:
        print("cannot configure the scratch copy")
        return 2

    def build_targets():
        return run(["cmake", "--build", build, "-j", args.jobs, "--target", *targets]) == 0

    print(f"building {' '.join(targets)} ...", flush=True)
    if not build_targets():
        print("the clean scratch copy does not build")
        return 2
    for f in faults:
        if count_tests(build, f) == 0:
            print(f"TABLE  {f['name']}: no test in {f['binary']} matches {f['tests']}")
            broken = True
        elif run_tests(build, f) != 0:
            print(f"TABLE  {f['name']}: {f['tests']} fails without the fault")
            broken = True
    if broken:
        return 2

    survivors = []
    for f in faults:
        path = os.path.join(tree, f["file"])
        lines, hits = find_line(path, f["original"])
        saved = "\n".join(lines)
        lines[hits[0]] = f["faulty"]
        with open(path, "w") as out:
            out.write("\n".join(lines))
        try:
            if run(["cmake", "--build", build, "-j", args.jobs, "--target", f["binary"]]) != 0:
                verdict = "NO BUILD"
                survivors.append(f)
            elif run_tests(build, f) != 0:
                verdict = "caught"
            else:
                verdict = "SURVIVED"
                survivors.append(f)
        finally:
            with open(path, "w") as out:
                out.write(saved)
        print(f"{verdict:9} {f['name']:34} {f['file']}:{hits[0] + 1}  ({f['tests']})", flush=True)

    # Leave the scratch build matching the tree again.
    build_targets()
    print(f"\n{len(faults) - len(survivors)} of {len(faults)} faults caught")
    if not args.scratch:
        shutil.rmtree(scratch, ignore_errors=True)
    return 1 if survivors else 0


if __name__ == "__main__":
    sys.exit(main())
