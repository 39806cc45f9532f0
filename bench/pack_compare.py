#!/usr/bin/env python3
"""What bench/pack.sh prints about a packed build against one mknmz over the same tree.

  pack_compare.py groups PLAN-OUT LIMIT        the packed groups' sizes from Parcelor's list
  pack_compare.py trace CM-TRACE               the merges' and the final run's wall seconds
  pack_compare.py same ONE BUILT               documents, keys and 80 sampled words (40 English,
                                               40 Japanese keys of ONE) counted in both
"""
import json
import os
import random
import re
import statistics
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from live_documents import live_names  # noqa: E402


def groups(plan_out, limit):
    # "12:1_0012 761 ファイル 15255047 バイト 9 対象 ..." in code page 932
    rows = []
    with open(plan_out, "rb") as f:
        for line in f.read().decode("cp932", "replace").splitlines():
            m = re.match(r"^\d+:1_\d+ (\d+) \S+ (\d+) \S+ (\d+) ", line)
            if m:
                rows.append(tuple(int(x) for x in m.groups()))
    files = [r[0] for r in rows]
    size = [r[1] for r in rows]
    print("   %d groups; files min %d, median %d, max %d (limit %d); bytes min %d, median %d,"
          " max %d; targets median %d; under half the file limit: %d (the last: %s)" % (
              len(rows), min(files), statistics.median(files), max(files), int(limit),
              min(size), statistics.median(size), max(size),
              statistics.median(r[2] for r in rows),
              sum(1 for f in files if 2 * f < int(limit)),
              "yes" if rows and 2 * files[-1] < int(limit) else "no"))
    print("   files per group: " + " ".join(str(f) for f in files))


def trace(path):
    events = [e for e in json.load(open(path))["traceEvents"] if e.get("ph") == "X"]
    final = [e for e in events if e["cat"] == "final"]
    merges = [e for e in events if e["cat"] in ("merge", "copy")]
    merge_end = max((e["ts"] + e["dur"] for e in merges), default=0) / 1e6
    print("   merges %.1f s wall (%d merges, %.1f s of merging in all), final run %.1f s" % (
        merge_end, len(merges), sum(e["dur"] for e in merges) / 1e6,
        sum(e["dur"] for e in final) / 1e6))


def keys(index):
    with open(os.path.join(index, "NMZ.w"), "rb") as f:
        return f.read().split(b"\n")


def count(index, word):
    out = subprocess.run(["namazu", "-c", word, index], stdin=subprocess.DEVNULL,
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT).stdout
    return b" ".join(out.split())


def same(one, built):
    a, b = live_names(one), live_names(built)
    print("   documents: one mknmz %d, packed build %d, the same names: %s" % (
        len(a), len(b), "yes" if a == b else "NO (%d only in one, %d only in the build)" % (
            len(set(a) - set(b)), len(set(b) - set(a)))))
    ka, kb = keys(one), keys(built)
    print("   keys (NMZ.w): %d and %d, the same: %s" % (len(ka), len(kb), "yes" if ka == kb else "NO"))
    english = [k for k in ka if re.fullmatch(rb"[a-z][a-z0-9]{2,}", k) and k not in (b"and", b"not")]
    japanese = [k for k in ka if re.fullmatch(rb"(?:[\xa1-\xfe]{2}){2,}", k)]
    words = (random.Random(1).sample(english, min(40, len(english)))
             + random.Random(1).sample(japanese, min(40, len(japanese))))
    differ = [w for w in words if count(one, w) != count(built, w)]
    hits = sum(int(count(one, w) or b"0") for w in words)
    print("   %d sampled words (English and Japanese keys), %d hits in the one index: %d answered"
          " differently" % (len(words), hits, len(differ)))


if __name__ == "__main__":
    {"groups": groups, "trace": trace, "same": same}[sys.argv[1]](*sys.argv[2:])
