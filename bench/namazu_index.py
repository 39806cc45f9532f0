#!/usr/bin/env python3
"""What bench/namazu.sh reads from Namazu's index folders and prints about them.

  namazu_index.py parts TREE N OUT          cut TREE's indexable files into N parts of whole
                                            folders in walk order: OUT/K.list, one file a line
  namazu_index.py sizes IDX                 the size of each index file, "NAME BYTES" a line
  namazu_index.py merge OUT A B RECORD      each file of the merge OUT against the sum of A's
                                            and B's; one JSON line appended to RECORD
  namazu_index.py ratios RECORD             per file kind, the largest and smallest ratio seen
  namazu_index.py growth IDX...             growth of the files with documents, and the
                                            documents at which one index passes the ceilings
  namazu_index.py compare A B               each file of A against B's
  namazu_index.py log IDX                   the counts of the last run in IDX/NMZ.log
  namazu_index.py words BEFORE AFTER DAY-WORDS OUT
                                            100 words to count in the indexes of a day's
                                            changes, the same for the same indexes, to OUT
  namazu_index.py hits IDX WORDS            namazu -c of each word of WORDS in IDX, a line each
  namazu_index.py rename IDX OLD=NEW...     folder names replaced where IDX names its files
                                            (each NEW as long as its OLD: offsets stay right)
  namazu_index.py fit FILE                  a line through "DOCUMENTS KIB" lines
"""
import json
import math
import os
import random
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from day_changes import indexable  # noqa: E402
from live_documents import live_names  # noqa: E402

CORE = ["NMZ.i", "NMZ.w", "NMZ.p", "NMZ.ii", "NMZ.wi", "NMZ.pi", "NMZ.r", "NMZ.t"]
# What the searcher reaches through 4-byte offsets (NMZ.pi is a table of fixed size).
OFFSET_REACHED = ["NMZ.i", "NMZ.w", "NMZ.p"]
CEILINGS = [("2 GiB", 2147483647), ("1.5e9", 1500000000)]


def sizes(index):
    """Every index file's size: the core files, then each field file and its .i."""
    # gcnmz keeps the files it replaced as NMZ.*.BAK: no part of the index.
    names = CORE + sorted(n for n in os.listdir(index)
                          if n.startswith("NMZ.field.") and not n.endswith(".BAK"))
    return {n: os.path.getsize(os.path.join(index, n)) if os.path.exists(os.path.join(index, n))
            else 0 for n in names}


def field_files(found):
    return [n for n in found if n.startswith("NMZ.field.") and not n.endswith(".i")]


def documents(index):
    return len(live_names(index))


def keys(index):
    with open(os.path.join(index, "NMZ.w"), "rb") as f:
        return f.read().count(b"\n")


def parts(tree, count, out):
    """Whole folders (their own files) in walk order, cut where the running count of files
    comes nearest to each K/N of them."""
    folders = []
    for folder, subfolders, names in os.walk(tree):
        subfolders.sort()
        files = [os.path.join(folder, n) for n in sorted(names)
                 if indexable(n) and os.path.isfile(os.path.join(folder, n))
                 and not os.path.islink(os.path.join(folder, n))]
        if files:
            folders.append(files)
    total = sum(len(f) for f in folders)
    os.makedirs(out, exist_ok=True)
    part, done, lists = 1, 0, [[] for _ in range(count)]
    for files in folders:
        # Move on to the next part when this folder ends nearer the next cut than the last did.
        while part < count and abs(done + len(files) - total * part / count) > abs(
                done - total * part / count) and lists[part - 1]:
            part += 1
        lists[part - 1] += files
        done += len(files)
    if not all(lists):
        sys.exit("namazu_index: %d folders with files cannot make %d parts" % (len(folders), count))
    for k, files in enumerate(lists, 1):
        with open(os.path.join(out, "%d.list" % k), "w") as f:
            f.write("".join(p + "\n" for p in files))
    print("   %d files in %d folders, cut into %d parts of %s files"
          % (total, len(folders), count, " ".join(str(len(f)) for f in lists)))


def merge(out, a, b, record):
    result, left, right = sizes(out), sizes(a), sizes(b)
    ratios = {}
    for name, size in result.items():
        inputs = left.get(name, 0) + right.get(name, 0)
        ratios[name] = size / inputs if inputs else None
    entry = {"out": out, "documents": documents(out), "inputs": [documents(a), documents(b)],
             "result": result, "ratios": ratios}
    with open(record, "a") as f:
        f.write(json.dumps(entry) + "\n")
    shown = " ".join("%s %.4f" % (n[4:], r) for n, r in ratios.items() if r is not None)
    print("   %s: %d + %d = %d documents; %s"
          % (os.path.basename(out), entry["inputs"][0], entry["inputs"][1], entry["documents"],
             shown))


def ratios(record):
    entries = [json.loads(line) for line in open(record)]
    names = []
    for entry in entries:
        names += [n for n in entry["ratios"] if n not in names]
    print("   %-26s %8s %8s  (result / sum of the inputs, over %d merges)"
          % ("file", "largest", "smallest", len(entries)))
    for name in names:
        seen = [e["ratios"][name] for e in entries if e["ratios"].get(name) is not None]
        if seen:
            print("   %-26s %8.4f %8.4f" % (name, max(seen), min(seen)))


def against_groups(folder, count):
    """Each merge of the rounds in FOLDER (r0_1 .. r0_COUNT, merged pairwise into r1_1, ...,
    an odd last one carried on under its name) against the sum of the groups it holds: what
    Fuselor estimates a merge from, whatever its round (merger/PlanSet.h)."""
    leaves = {"r0_%d" % k: ["r0_%d" % k] for k in range(1, count + 1)}
    inputs, round_, worst = list(leaves), 1, {}
    while len(inputs) > 1:
        merged = []
        for k in range(0, len(inputs) - 1, 2):
            name = "r%d_%d" % (round_, k // 2 + 1)
            leaves[name] = leaves[inputs[k]] + leaves[inputs[k + 1]]
            merged.append(name)
        if len(inputs) % 2:
            merged.append(inputs[-1])
        inputs, round_ = merged, round_ + 1
    for name, held in leaves.items():
        if len(held) < 2 or not os.path.exists(os.path.join(folder, name, "NMZ.t")):
            continue
        result = sizes(os.path.join(folder, name))
        for file in OFFSET_REACHED + field_files(result):
            total = sum(sizes(os.path.join(folder, leaf)).get(file, 0) for leaf in held)
            if total:
                low, high = worst.get(file, (9.0, 0.0))
                worst[file] = (min(low, result[file] / total), max(high, result[file] / total))
    print("   every merge of every round against the sum of the groups it holds (%d merges):"
          % sum(1 for held in leaves.values() if len(held) > 1))
    print("   %-26s %8s %8s %s" % ("file", "largest", "smallest", "estimate (sum + 2 %) / largest"))
    for file, (low, high) in sorted(worst.items()):
        print("   %-26s %8.4f %8.4f %8.4f" % (file, high, low, 1.02 / high))


def growth(indexes):
    rows = []
    for index in indexes:
        found = sizes(index)
        largest = max(field_files(found), key=lambda n: found[n])
        rows.append({"index": index, "documents": documents(index), "keys": keys(index),
                     "NMZ.i": found["NMZ.i"], "NMZ.w": found["NMZ.w"], "NMZ.p": found["NMZ.p"],
                     "field": found[largest], "field-name": largest})
    print("   %-8s %9s %13s %13s %13s %13s %10s" %
          ("index", "documents", "NMZ.i", "NMZ.w", "NMZ.p", "largest field", "keys"))
    for row in rows:
        print("   %-8s %9d %13d %13d %13d %13d %10d  (%s)" % (
            os.path.basename(row["index"]), row["documents"], row["NMZ.i"], row["NMZ.w"],
            row["NMZ.p"], row["field"], row["keys"], row["field-name"]))
    files = OFFSET_REACHED + ["field"]
    print("   bytes per document, and the exponent of growth from the row before"
          " (1 grows as the documents do; below 1, slower):")
    for before, row in zip([None] + rows, rows):
        shown = []
        for name in files + ["keys"]:
            per = row[name] / row["documents"]
            if before:
                exponent = (math.log(row[name] / before[name])
                            / math.log(row["documents"] / before["documents"]))
                shown.append("%s %.1f (%.2f)" % (name, per, exponent))
            else:
                shown.append("%s %.1f" % (name, per))
        print("   %-8s %s" % (os.path.basename(row["index"]), ", ".join(shown)))
    # Past the tree: at the whole tree's bytes per document, and at the largest seen in any row
    # (the densest mix of documents). Keys repeat, so NMZ.w grows no faster than that, unless
    # the documents added are denser than any seen.
    last = rows[-1]
    print("   documents at which one index passes a ceiling, at the bytes per document of the"
          " whole tree (at the largest of any row):")
    for label, ceiling in CEILINGS:
        shown = []
        for name in files:
            whole = ceiling * last["documents"] / last[name]
            densest = min(ceiling * r["documents"] / r[name] for r in rows)
            shown.append("%s {:,.0f} ({:,.0f})".format(whole, densest) % name)
        print("   %s: %s" % (label, ", ".join(shown)))


def compare(a, b):
    left, right = sizes(a), sizes(b)
    shown = ["%s %.4f" % (n[4:], left[n] / right[n]) for n in left if right.get(n)]
    print("   %s / %s: %s" % (os.path.basename(a), os.path.basename(b), " ".join(shown)))


def log_counts(index):
    with open(os.path.join(index, "NMZ.log"), "rb") as f:
        text = f.read().decode("latin-1")
    # The last run's block: [Base] for a new index, [Append] for an update.
    block = re.split(r"^(?=\[)", text, flags=re.MULTILINE)[-1]
    counts = dict(re.findall(r"^(\w[\w ]*Documents):\s+([\d,]+)", block, re.MULTILINE))
    print(block.split("\n", 1)[0] + " " + ", ".join(
        "%s %s" % (k.replace(" Documents", ""), v.replace(",", "")) for k, v in counts.items()))


def words(before, after, day_words, out):
    """40 English and 40 Japanese keys of the index BEFORE the changes, 10 of its keys that
    the index AFTER them lacks (words of removed or rewritten documents only), 10 of the day's
    new words; the same for the same indexes."""
    def keys_of(index):
        with open(os.path.join(index, "NMZ.w"), "rb") as f:
            return f.read().split(b"\n")
    found = keys_of(before)
    # Namazu's operators are no words to count.
    english = [k for k in found if re.fullmatch(rb"[a-z][a-z0-9]{2,}", k)
               and k not in (b"and", b"not")]
    japanese = [k for k in found if re.fullmatch(rb"(?:[\xa1-\xfe]{2}){2,}", k)]
    kept = set(keys_of(after))
    gone = [k for k in english + japanese if k not in kept]
    with open(day_words, "rb") as f:
        day = f.read().split()
    chosen = (random.Random(1).sample(english, 40) + random.Random(1).sample(japanese, 40)
              + random.Random(1).sample(gone, min(10, len(gone)))
              + random.Random(2).sample(day, min(10, len(day))))
    with open(out, "wb") as f:
        f.write(b"".join(w + b"\n" for w in chosen))


def hits(index, words_file):
    # The words are EUC-JP bytes: a shell's read in a UTF-8 locale would run lines together.
    with open(words_file, "rb") as f:
        for word in f.read().split(b"\n")[:-1]:
            found = subprocess.run(["namazu", "-c", word, index], stdin=subprocess.DEVNULL,
                                   stdout=subprocess.PIPE, stderr=subprocess.STDOUT).stdout
            sys.stdout.buffer.write(b" ".join(found.split()) + b"\n")


def rename(index, pairs):
    pairs = [tuple(p.encode().split(b"=", 1)) for p in pairs]
    for old, new in pairs:
        if len(old) != len(new):
            sys.exit("namazu_index: %s and %s differ in length" % (old, new))
    # Through marks, so that a rename A=B beside B=C does not take A to C.
    marks = [b"\0%d\0" % k for k in range(len(pairs))]
    for name in ["NMZ.r", "NMZ.status"] + field_files(os.listdir(index)):
        path = os.path.join(index, name)
        with open(path, "rb") as f:
            data = f.read()
        for (old, _), mark in zip(pairs, marks):
            data = re.sub(re.escape(old) + rb"(?=/|\t|\n|$)", mark, data)
        for (_, new), mark in zip(pairs, marks):
            data = data.replace(mark, new)
        with open(path, "wb") as f:
            f.write(data)


def fit(path):
    points = [tuple(float(x) for x in line.split()[:2]) for line in open(path) if line.strip()]
    n = len(points)
    mx = sum(x for x, _ in points) / n
    my = sum(y for _, y in points) / n
    slope = sum((x - mx) * (y - my) for x, y in points) / sum((x - mx) ** 2 for x, _ in points)
    base = my - slope * mx
    worst = max(abs(y - (base + slope * x)) for x, y in points)
    print("   peak = %.1f MiB + %.0f bytes x documents (least squares over %d indexes;"
          " largest miss %.1f MiB)" % (base / 1024, slope * 1024, n, worst / 1024))


def main():
    command, args = sys.argv[1], sys.argv[2:]
    if command == "parts":
        parts(args[0], int(args[1]), args[2])
    elif command == "sizes":
        for name, size in sizes(args[0]).items():
            print(name, size)
    elif command == "merge":
        merge(*args)
    elif command == "ratios":
        ratios(args[0])
    elif command == "groups":
        against_groups(args[0], int(args[1]))
    elif command == "growth":
        growth(args)
    elif command == "compare":
        compare(*args)
    elif command == "log":
        log_counts(args[0])
    elif command == "words":
        words(*args)
    elif command == "hits":
        hits(*args)
    elif command == "rename":
        rename(args[0], args[1:])
    elif command == "fit":
        fit(args[0])
    else:
        sys.exit("namazu_index: unknown command " + command)
    return 0


if __name__ == "__main__":
    sys.exit(main())
