#!/usr/bin/env python3
"""Writes the sample source tree that the demo and the end-to-end test plan and index.

Deterministic: the same tree every time. Each folder's files share a marker word
(kw + folder tag) so a search shows which folders reached the final index.
Japanese text is written in Shift_JIS, as on the Windows machines the programs serve.
"""
import os
import shutil
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "tree")

# (folder relative to the tree, marker tag, number of files)
#
# With the demo's limits (50 files, 100000000 bytes) and the name order of a Windows folder
# search, the plan has 7 groups: archive/2019, docs/api, docs/guide, misc, "my notes",
# 日本語資料/報告 and 日本語資料/表計算. archive/2020, archive, docs and 日本語資料 are covered
# entries, so the files of archive/2020, those lying directly in docs and those directly in the
# tree belong to no group and reach the final index only through its last indexer run.
FOLDERS = [
    ("docs/guide", "guide", 40),
    ("docs/api", "api", 55),
    ("docs", "docsroot", 6),
    ("my notes", "notes", 30),
    ("日本語資料/表計算", "hyou", 30),
    ("日本語資料/報告", "houkoku", 60),
    ("archive/2019", "y2019", 60),
    ("archive/2020/spring", "spring", 25),
    ("archive/2020/autumn", "autumn", 35),
    ("misc", "misc", 12),
    ("", "toplevel", 4),
]

JAPANESE = "これは検索の試験に使う日本語の文書です。全文検索エンジンで索引を作ります。"


def main():
    if os.path.exists(ROOT):
        shutil.rmtree(ROOT)
    for folder, tag, count in FOLDERS:
        path = os.path.join(ROOT, folder)
        os.makedirs(path, exist_ok=True)
        for i in range(count):
            name = os.path.join(path, "%s_%03d.txt" % (tag, i))
            words = "kw%s doc%s%03d sample text number %d\n" % (tag, tag, i, i)
            if i % 3 == 0:
                data = (words + JAPANESE + "\n").encode("cp932")
            else:
                data = words.encode("ascii")
            with open(name, "wb") as f:
                f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
