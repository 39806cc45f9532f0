#!/usr/bin/env python3
"""Prints the documents an index holds, one name a line, sorted by their bytes.

  live_documents.py INDEX

NMZ.r names every document registered; an update adds "# NAME" for each one it deleted or
replaced, and a replaced file is named again under its new number. So a name is held as often
as it is named less as often as it is marked. Exit code 1 when that count differs from NMZ.t's
(a 32-bit date per document, -1 for a deleted one), or the index has no NMZ.r.
"""
import collections
import os
import struct
import sys


def live_names(index):
    held = collections.Counter()
    with open(os.path.join(index, "NMZ.r"), "rb") as f:
        for line in f.read().split(b"\n"):
            if not line or line.startswith(b"## "):
                continue
            if line.startswith(b"# "):
                held[line[2:]] -= 1
            else:
                held[line] += 1
    return sorted(held.elements())


def live_dates(index):
    with open(os.path.join(index, "NMZ.t"), "rb") as f:
        return sum(1 for (date,) in struct.iter_unpack(">i", f.read()) if date != -1)


def main():
    index = sys.argv[1]
    if not os.path.exists(os.path.join(index, "NMZ.r")):
        print("live_documents: no NMZ.r in " + index, file=sys.stderr)
        return 1
    names = live_names(index)
    sys.stdout.buffer.write(b"".join(name + b"\n" for name in names))
    dates = live_dates(index)
    if dates != len(names):
        print("live_documents: NMZ.r holds %d documents, NMZ.t %d" % (len(names), dates),
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
