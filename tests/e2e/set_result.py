#!/usr/bin/env python3
"""Checks a set of final indexes: the parts in INDEX (part01, part02, ...) searched together.

  set_result.py parts INDEX           prints each part folder, one a line
  set_result.py ceiling INDEX PARTS   prints a ceiling in bytes that makes the group indexes
                                      of INDEX about PARTS parts, each group well under it
  set_result.py same INDEX TREE ONEPASS --ceiling BYTES [--word W]...
                                      asserts that the parts hold every document of ONEPASS
                                      (one mknmz over TREE) once, each part's files Namazu
                                      reaches by offset under BYTES, and that namazu over
                                      every part answers sampled words as ONEPASS does: the
                                      same count and the same documents
  set_result.py count INDEX WORD      prints how many documents namazu finds WORD in over
                                      every part
"""
import argparse
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import chain_result  # noqa: E402

REACHED = re.compile(r"^NMZ\.(i|w|p|field\.[^.]+(\.i)?)$")


def parts(index):
    return sorted(os.path.join(index, name) for name in os.listdir(index)
                  if re.match(r"^part\d{2,4}$", name) and os.path.isdir(os.path.join(index, name)))


def reached_sizes(folder):
    return {name: os.path.getsize(os.path.join(folder, name))
            for name in os.listdir(folder) if REACHED.match(name)}


def namazu(option, query, indexes):
    env = dict(os.environ, LANG="ja_JP.UTF-8")
    env.pop("LC_ALL", None)
    result = subprocess.run(["namazu", option, "-n", "100000", query] + indexes, env=env,
                            capture_output=True, check=True)
    return result.stdout


def count(query, indexes):
    return int(namazu("-c", query, indexes).strip() or 0)


def found(query, indexes):
    return sorted(line for line in namazu("-l", query, indexes).split(b"\n") if line)


def sampled_keys(index, how_many):
    """Keys of the index spread over NMZ.w: plain words (EUC-JP or letters and digits) that
    namazu takes as they are, not as operators."""
    with open(os.path.join(index, "NMZ.w"), "rb") as f:
        keys = [k for k in f.read().split(b"\n")
                if k and (re.match(rb"^[A-Za-z][A-Za-z0-9]{2,}$", k) or re.match(rb"^[\x80-\xff]+$", k))
                and k.lower() not in (b"and", b"or", b"not")]
    step = max(1, len(keys) // how_many)
    return keys[::step][:how_many]


def ceiling(index, wanted):
    groups = [os.path.join(index, n) for n in sorted(os.listdir(index)) if re.match(r"^1_\d{4,}$", n)]
    sums, largest = {}, 0
    for group in groups:
        for name, size in reached_sizes(group).items():
            sums[name] = sums.get(name, 0) + size
            largest = max(largest, size)
    return max(max(sums.values()) // wanted, 3 * largest)


def same(index, tree, onepass, limit, extra_words):
    failures = []
    folders = parts(index)
    if len(folders) < 2:
        failures.append("%d parts, not a set" % len(folders))
    names = []
    for folder in folders:
        for name, size in reached_sizes(folder).items():
            if size > limit:
                failures.append("%s/%s: %d bytes, past the ceiling of %d" % (folder, name, size, limit))
        names += chain_result.documents(folder)
    if len(names) != len(set(names)):
        failures.append("%d documents in two parts" % (len(names) - len(set(names))))
    if sorted(set(names)) != chain_result.documents(onepass):
        failures.append("the parts hold %d documents, one mknmz %d"
                        % (len(set(names)), len(chain_result.documents(onepass))))
    # A marker word of each group, those of the files of no group, and keys of the one index.
    words = [w.encode("euc-jp") for w in extra_words + [chain_result.JAPANESE_WORD]]
    groups = chain_result.read_groups(index)
    files = chain_result.indexable_files(tree)
    for group in groups:
        markers = [chain_result.marker(p) for p in files if chain_result.under(p, group.source)]
        words += [m.encode("euc-jp") for m in markers if m][:1]
    outside = [p for p in files if not any(chain_result.under(p, g.source) for g in groups)]
    words += sorted({m.encode("euc-jp") for m in map(chain_result.marker, outside) if m})
    words += sampled_keys(onepass, 40)
    hits = 0
    for word in words:
        got, want = count(word, folders), count(word, [onepass])
        hits += want
        if got != want:
            failures.append("%r: %d hits over the parts, %d in one index" % (word, got, want))
        elif found(word, folders) != found(word, [onepass]):
            failures.append("%r: other documents over the parts" % word)
    for word in extra_words:
        if count(word.encode("euc-jp"), folders) == 0:
            failures.append("%s: no hits" % word)
    for failure in failures:
        print("FAIL: " + failure)
    if not failures:
        print("set: %d parts, %d documents, %d words sampled with %d hits, as one index"
              % (len(folders), len(names), len(words), hits))
    return 1 if failures else 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("mode", choices=["parts", "ceiling", "same", "count"])
    parser.add_argument("index")
    parser.add_argument("rest", nargs="*")
    parser.add_argument("--ceiling", type=int, default=0)
    parser.add_argument("--word", action="append", default=[])
    args = parser.parse_args()
    index = os.path.realpath(args.index)
    if args.mode == "parts":
        for folder in parts(index):
            print(folder)
        return 0
    if args.mode == "ceiling":
        print(ceiling(index, int(args.rest[0])))
        return 0
    if args.mode == "count":
        print(count(args.rest[0], parts(index)))
        return 0
    tree, onepass = (os.path.realpath(p) for p in args.rest)
    return same(index, tree, onepass, args.ceiling, args.word)


if __name__ == "__main__":
    sys.exit(main())
