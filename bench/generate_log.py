#!/usr/bin/env python3
"""Writes an indexer log for the checker benchmark. Deterministic.

  generate_log.py FILE SIZE_MIB [LONG_LINE_MIB]

The log is what a Windows indexer run prints for a very large group: one progress line per
file (code page 932, CR LF), then the closing lines with the files-per-second line, and an
empty last line. With LONG_LINE_MIB, one progress line in the middle is that long (a path
the indexer printed without a line end, say); the log then holds no other bulk.
"""
import sys

RATE = "ファイル/秒:".encode("cp932")
CLOSING = [
    b"Writing index files...",
    "[基本] ".encode("cp932") + b"2000000 files, 0 bytes",
    RATE + b"         4012.25",
    b"",
]


def progress_block(lines):
    out = []
    for i in range(1, lines + 1):
        path = "D:\\src\\d%04d\\d%04d\\資料%05d.txt" % (i % 12, i % 250, i)
        out.append(b"%d/%d - " % (i, lines) + path.encode("cp932") + b" [ja]")
    return b"\r\n".join(out) + b"\r\n"


def main():
    path, size_mib = sys.argv[1], int(sys.argv[2])
    long_mib = int(sys.argv[3]) if len(sys.argv) > 3 else 0
    with open(path, "wb") as f:
        f.write(b"Looking for indexing files...\r\n")
        if long_mib:
            f.write(progress_block(1000))
            f.write(b"1001/2000 - D:\\src\\" + b"x" * (long_mib << 20) + b"\r\n")
            f.write(progress_block(1000))
        else:
            block = progress_block(20000)
            for _ in range(((size_mib << 20) + len(block) - 1) // len(block)):
                f.write(block)
        f.write(b"\r\n".join(CLOSING) + b"\r\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
