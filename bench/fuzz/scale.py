#!/usr/bin/env python3
"""Looks for inputs slower than linear: each corpus unit is grown to SIZE*2 and SIZE*8 bytes in two shapes (the unit
repeated; its first half repeated, then its second half, which nests what the first half opens), the fuzz binary
runs every grown input twice, and units whose time grows more than tenfold for four times the size are listed.
   bench/fuzz/scale.py BUILD/fuzz_READER BUILD/corpus/READER [SIZE=16384] [LARGEST_UNITS]"""
import os
import re
import subprocess
import sys
import tempfile

binary, corpus = sys.argv[1], sys.argv[2]
size = int(sys.argv[3]) if len(sys.argv) > 3 else 16384
names = sorted(os.listdir(corpus))
if len(sys.argv) > 4:
    names = sorted(names, key=lambda n: -os.path.getsize(os.path.join(corpus, n)))[:int(sys.argv[4])]

out = tempfile.mkdtemp(prefix="fuzz-scale-")
files = []
for name in names:
    data = open(os.path.join(corpus, name), "rb").read()
    if not data:
        continue
    half = max(1, len(data) // 2)
    for shape in ("rep", "nest"):
        for factor in (2, 8):
            copies = max(1, size * factor // len(data))
            blob = data * copies if shape == "rep" else data[:half] * copies + data[half:] * copies
            path = os.path.join(out, f"{name}.{shape}.{factor}")
            open(path, "wb").write(blob)
            files.append(path)

times = {}
for start in range(0, len(files), 200):
    batch = files[start:start + 200]
    run = subprocess.run([binary, "-rss_limit_mb=4096", "-malloc_limit_mb=4096"] + batch + batch,
                         capture_output=True, text=True)
    for found in re.finditer(r"Executed (\S+) in (\d+) ms", run.stderr):
        times[found.group(1)] = min(int(found.group(2)), times.get(found.group(1), 1 << 30))
    if run.returncode != 0:
        print(run.stderr[-3000:])

rows = sorted(((times[p[:-2] + ".8"], times[p], p[:-2] + ".8") for p in files
               if p.endswith(".2") and p in times and p[:-2] + ".8" in times), reverse=True)
print("slowest at the larger size (ms there, ms at a quarter of it, input):")
for row in rows[:10]:
    print(*row)
print("slower than linear, to be grown further by hand:")
for large, small, path in rows:
    if large >= 60 and large > 10 * max(small, 1):
        print(large, small, path)
print(f"{len(rows)} units; inputs in {out}")
