#!/usr/bin/env python3
"""Reruns every generator of checked-in files in a copy of the tree and fails when a file it
makes differs from the one in the tree, or is missing from it: tools/build_*.py in name order,
then tools/make_rooms.py (it places the rooms and tiles the others' tables make playable). They
run in a whole copy rather than into an output folder because several of them read and rewrite
the same files (assets/room_order.json, the menu room). A ctest test, so CI runs it.

    tools/check_generated.py
"""
import difflib
import filecmp
import glob
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DIFF_LINES = 30  # of each differing file's diff shown


def tree_files():
    """Paths (relative to the root) of the tree's files: committed ones and new ones not ignored;
    outside a git checkout every file but the build folders'."""
    try:
        out = subprocess.run(["git", "-C", ROOT, "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
                             check=True, capture_output=True).stdout.decode("utf-8")
        files = out.split("\0")
    except (OSError, subprocess.CalledProcessError):
        files = [p for p in all_files(ROOT) if not p.split(os.sep)[0].startswith(("build", "out", "."))
                 and "__pycache__" not in p.split(os.sep)]
    return sorted(p for p in files if p and os.path.isfile(os.path.join(ROOT, p)))


def generators():
    tools = sorted(os.path.basename(p) for p in glob.glob(os.path.join(ROOT, "tools", "build_*.py")))
    return tools + ["make_rooms.py"]


def all_files(top):
    for d, _, names in os.walk(top):
        for n in names:
            yield os.path.relpath(os.path.join(d, n), top)


def show_diff(path, copy):
    def lines(p):
        with open(p, encoding="utf-8", errors="replace") as f:
            return f.readlines()
    diff = list(difflib.unified_diff(lines(os.path.join(ROOT, path)), lines(os.path.join(copy, path)),
                                     "tree/" + path, "generated/" + path))
    changed = sum(1 for d in diff if d[:1] in "+-" and d[:3] not in ("+++", "---"))
    print(f"  {changed} lines differ:")
    sys.stdout.writelines("    " + d if d.endswith("\n") else "    " + d + "\n" for d in diff[:DIFF_LINES])
    if len(diff) > DIFF_LINES:
        print(f"    ... {len(diff) - DIFF_LINES} more diff lines")


def main():
    faults = 0
    made = set()
    with tempfile.TemporaryDirectory(prefix="teka-generated-") as copy:
        for p in tree_files():
            os.makedirs(os.path.dirname(os.path.join(copy, p)), exist_ok=True)
            shutil.copy2(os.path.join(ROOT, p), os.path.join(copy, p))
        seen = {p: os.stat(os.path.join(copy, p)).st_mtime_ns for p in all_files(copy)}
        for tool in generators():
            run = subprocess.run([sys.executable, "-B", os.path.join(copy, "tools", tool)], cwd=copy,
                                 capture_output=True, text=True)
            if run.returncode != 0:
                print(f"tools/{tool} failed (exit {run.returncode}):\n{run.stdout}{run.stderr}")
                faults += 1
                continue
            wrote = []
            for p in all_files(copy):
                if p.startswith("tools" + os.sep + "__pycache__"):
                    continue
                mtime = os.stat(os.path.join(copy, p)).st_mtime_ns
                if seen.get(p) == mtime:
                    continue
                seen[p] = mtime
                wrote.append(p)
                made.add(p)
                tree = os.path.join(ROOT, p)
                if not os.path.isfile(tree):
                    print(f"tools/{tool} makes {p}, which the tree does not have")
                    faults += 1
                elif not filecmp.cmp(tree, os.path.join(copy, p), shallow=False):
                    print(f"tools/{tool} makes {p} other than the tree's; rerun the tool and commit its output")
                    show_diff(p, copy)
                    faults += 1
            if not wrote:
                print(f"tools/{tool} wrote nothing")
                faults += 1
    if faults:
        print(f"check_generated: {faults} faults")
        return 1
    print(f"check_generated: {len(made)} files from {len(generators())} generators match the tree")
    return 0


if __name__ == "__main__":
    sys.exit(main())
