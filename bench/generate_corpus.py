#!/usr/bin/env python3
"""Writes a text corpus for timing whole index runs: FOLDERS folders of FILES text files.

  generate_corpus.py DIR FOLDERS FILES

Deterministic. Each file holds about 4 KB of words drawn from a vocabulary of 20,000, some in
Japanese (Shift_JIS), so mknmz has real work in every file.
"""
import os
import random
import sys

JAPANESE = "検索 索引 文書 試験 日本語 全文 エンジン 作成 処理 結果".split()


def main():
    root, folders, files = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    rng = random.Random(15)
    vocabulary = ["w%05d%s" % (n, "abcdefghij"[n % 10]) for n in range(20000)]
    for folder in range(folders):
        path = os.path.join(root, "part%03d" % folder)
        os.makedirs(path, exist_ok=True)
        for n in range(files):
            words = rng.choices(vocabulary, k=560)
            text = " ".join(words)
            if n % 4 == 0:
                text += "\n" + " ".join(rng.choices(JAPANESE, k=40))
            with open(os.path.join(path, "doc%05d.txt" % n), "wb") as f:
                f.write(text.encode("cp932") + b"\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
