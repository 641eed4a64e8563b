#!/usr/bin/env python3
"""Runs the examples of the guides in docs/ and compares what they print.

A runnable example is a fenced block whose info string is `zelph`, followed
(blank lines between allowed) by a fenced block whose info string is `output`:
the script runs with `zelph run -` and the output block must equal its
standard output followed by its standard error (line ends compared as LF).
Other fenced blocks are not run.

usage: doc_examples.py ZELPH DOCS_DIR
"""
import pathlib
import re
import subprocess
import sys

FENCE = re.compile(r"^(```+)\s*([A-Za-z0-9_-]*)\s*$")


def blocks(path):
    """(info, first line number, text) of each fenced block, in order."""
    lines = path.read_text(encoding="utf-8").split("\n")
    i = 0
    while i < len(lines):
        m = FENCE.match(lines[i])
        if not m:
            i += 1
            continue
        fence, info, start = m.group(1), m.group(2), i + 1
        i += 1
        body = []
        while i < len(lines) and lines[i].strip() != fence:
            body.append(lines[i])
            i += 1
        if i == len(lines):
            raise SystemExit(f"{path}:{start}: fenced block without its closing fence")
        yield info, start, "\n".join(body) + "\n", i
        i += 1


def examples(path):
    """(line, source, expected output) of each runnable example."""
    found = []
    pending = None
    for info, start, text, end in blocks(path):
        if pending is not None:
            if info != "output":
                raise SystemExit(f"{path}:{pending[0]}: a zelph example needs an output block right after it")
            found.append((pending[0], pending[1], text))
            pending = None
        elif info == "zelph":
            pending = (start, text)
        elif info == "output":
            raise SystemExit(f"{path}:{start}: an output block without a zelph example before it")
    if pending is not None:
        raise SystemExit(f"{path}:{pending[0]}: a zelph example needs an output block right after it")
    return found


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    zelph, docs = sys.argv[1], pathlib.Path(sys.argv[2])
    failures = 0
    count = 0
    for path in sorted(docs.glob("*.md")):
        for line, source, expected in examples(path):
            count += 1
            run = subprocess.run([zelph, "run", "-"], input=source.encode("utf-8"), capture_output=True, timeout=60)
            got = (run.stdout + run.stderr).decode("utf-8", "replace").replace("\r\n", "\n")
            if got != expected:
                failures += 1
                print(f"{path.name}:{line}: the example prints\n{got}--- but the guide shows\n{expected}---")
    if count == 0:
        raise SystemExit(f"no runnable examples in {docs}")
    if failures:
        raise SystemExit(f"{failures} of {count} examples differ from the guide: fix the guide (or the example)")
    print(f"{count} examples print what the guides show")


if __name__ == "__main__":
    main()
