#!/usr/bin/env python3
"""Every `catch (...)` that the MATLAB build compiles lets MATLAB's own ending of the call through: its
first statement is HostUnwind::let_through() (src/call/HostUnwind.h says why). A catch left without it
would keep MATLAB's unwinding, go on with the arrays MATLAB freed and answer as if nothing had
happened; the creation-failure sweep of test_matlab_host finds that only on the paths it runs.

Octave's own code is not the MATLAB build's: src/platform/octave_values.cpp, and what stands under
`#if defined(VELMORA_HOST_OCTAVE)`.

Usage: check_catches.py SRC_DIR"""
import pathlib
import re
import sys

OCTAVE_ONLY_FILES = {"platform/octave_values.cpp"}
CATCH_ALL = re.compile(r"\bcatch\s*\(\s*\.\.\.\s*\)\s*\{")
LET_THROUGH = "HostUnwind::let_through();"
IF_OCTAVE = re.compile(r"#\s*if\s+defined\s*\(\s*VELMORA_HOST_OCTAVE\s*\)\s*$|#\s*ifdef\s+VELMORA_HOST_OCTAVE\s*$")
IF_NOT_OCTAVE = re.compile(r"#\s*if\s+!\s*defined\s*\(\s*VELMORA_HOST_OCTAVE\s*\)\s*$|#\s*ifndef\s+VELMORA_HOST_OCTAVE\s*$")


def misses(path):
    """(line number, text) of each catch of everything the MATLAB build compiles without the call."""
    lines = path.read_text(encoding="utf-8").splitlines()
    # One entry per open #if: whether its current branch is Octave's only (None: not about Octave).
    branches = []
    found = []
    for i, line in enumerate(lines):
        s = line.strip()
        if s.startswith("#"):
            if IF_OCTAVE.match(s):
                branches.append(True)
            elif IF_NOT_OCTAVE.match(s):
                branches.append(False)
            elif re.match(r"#\s*if", s):
                branches.append(None)
            elif re.match(r"#\s*(else|elif)", s) and branches and branches[-1] is not None:
                branches[-1] = not branches[-1]
            elif re.match(r"#\s*endif", s) and branches:
                branches.pop()
            continue
        if s.startswith("//") or not CATCH_ALL.search(s) or any(b is True for b in branches):
            continue
        after = s[CATCH_ALL.search(s).end():].strip()
        j = i + 1
        while not after and j < len(lines):
            after = lines[j].strip()
            j += 1
        if not after.startswith(LET_THROUGH):
            found.append((i + 1, s))
    return found


def main():
    src = pathlib.Path(sys.argv[1])
    failures = []
    for path in sorted(list(src.rglob("*.cpp")) + list(src.rglob("*.h"))):
        rel = path.relative_to(src).as_posix()
        if rel in OCTAVE_ONLY_FILES:
            continue
        failures += [f"src/{rel}:{n}: {text}" for n, text in misses(path)]
    for f in failures:
        print(f"{f}   <- its first statement must be {LET_THROUGH}")
    if failures:
        return 1
    print(f"every catch (...) of the MATLAB build starts with {LET_THROUGH}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
