#!/usr/bin/env python3
"""Counts a recorded walk's crossings: the calls from one file to another,
each pair of files once, and the files that the walk enters. A header and
the source of its name are one file.

  count.py PROGRAM TRACE [PATTERN]

Only the calls under a function whose name matches PATTERN are counted,
with the calls that lead down to it; all of them where none is given."""
import re
import subprocess
import sys

program, trace = sys.argv[1], sys.argv[2]
pattern = re.compile(sys.argv[3] if len(sys.argv) > 3 else ".")
events = [line.split() for line in open(trace) if line.strip()]
if any(event[0] == "overflow" for event in events):
    sys.exit("the trace overflowed its buffer")
addresses = sorted({address for _, address in events})
lines = subprocess.run(["addr2line", "-f", "-C", "-e", program] + addresses,
                       capture_output=True, text=True, check=True).stdout.splitlines()
where = {}
for address, name, place in zip(addresses, lines[0::2], lines[1::2]):
    path = re.sub(r":\d+.*$", "", place)
    path = re.sub(r"^.*?/(src|tests)/", r"\1/", path)
    path = re.sub(r"\.(h|cpp)$", "", path)
    where[address] = (name, path)

pairs, files, changes = set(), set(), 0
stack, inside = [], []
for kind, address in events:
    # A function of the C++ library's is no file of ours: the walk passes
    # through it.
    if not where[address][1].startswith("src/"):
        continue
    if kind == "E":
        name, path = where[address]
        chosen = (inside and inside[-1]) or bool(pattern.search(name))
        if chosen:
            chain = stack + [address]
            if not (inside and inside[-1]):
                steps = zip(chain, chain[1:])
            else:
                steps = [(stack[-1], address)] if stack else []
            for caller, callee in steps:
                if where[caller][1] != where[callee][1]:
                    pairs.add((where[caller][1], where[callee][1]))
            for one in chain:
                files.add(where[one][1])
            if stack and where[stack[-1]][1] != path:
                changes += 2
        stack.append(address)
        inside.append(chosen)
    elif stack:
        stack.pop()
        inside.pop()

print(f"crossings {len(pairs)} files {len(files)} calls-across {changes}")
for caller, callee in sorted(pairs):
    print(f"  {caller} -> {callee}")
