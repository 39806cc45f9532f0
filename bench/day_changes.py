#!/usr/bin/env python3
"""A day's ordinary changes to a copy of the benchmark corpus (bench/corpus.sh), the same for
the same seed: about 1 % of the files mknmz indexes rewritten with changed words, 1 % removed,
1 % added, half of those in existing folders and half in new ones.

  day_changes.py TREE [--seed N] [--share 0.01]

Never run it on the corpus itself: bench/corpus.sh makes that once. Prints what it changed; the
words it wrote (kwday followed by a number) are listed in TREE.day-words, one a line.
"""
import argparse
import os
import random
import re
import sys

# Debian's mknmz 2.0.21 defaults (/usr/share/namazu/pl/conf.pl): the file names it takes.
HTML_SUFFIX = r"html?|[ps]html|html\.[a-z]{2}"
ALLOW = re.compile(
    r"(?:.*\.(?:%s)|.*\.txt|.*\.gz|.*\.Z|.*\.bz2|.*\.pdf|.*\.ps|.*\.tex|.*\.dvi|.*\.rpm|.*\.deb"
    r"|.*\.doc|.*\.xls|.*\.pp[st]|.*\.docx|.*\.xlsx|.*\.pp[st]x|.*\.vs[dst]|.*\.v[dst]x"
    r"|.*\.j[sabf]w|.*\.jtd|.*\.sx[widc]|.*\.od[tspg]|.*\.rtf|.*\.hdml|.*\.mht|.*\.mp3"
    r"|.*\.gnumeric|.*\.kwd|.*\.ksp|.*\.kpr|.*\.flw|.*\.eml|\d+|[-\w]+\.[1-9n])" % HTML_SUFFIX,
    re.IGNORECASE)
DENY = re.compile(r"(?:.*\.(gif|png|jpg|jpeg)|.*\.tar\.gz|core|.*\.bak|.*~|\..*|#.*)",
                  re.IGNORECASE)
# Files whose text this script can rewrite as it is: HTML and plain text, not compressed.
TEXT = re.compile(r".*\.(?:html?|txt)", re.IGNORECASE)


def indexable(name):
    return ALLOW.fullmatch(name) and not DENY.fullmatch(name)


def files_of(tree):
    found = []
    for folder, subfolders, names in os.walk(tree):
        subfolders.sort()
        for name in sorted(names):
            path = os.path.join(folder, name)
            if indexable(name) and os.path.isfile(path) and not os.path.islink(path):
                found.append(path)
    return found


def words(numbers):
    return " ".join("kwday%05d" % n for n in numbers)


def rewritten(data, new_words):
    """The text with one word of its body replaced and the new words added at the end of the
    body (or of the file)."""
    body = data.lower().find(b"<body")
    if body >= 0:
        word = re.compile(rb">[^<]*?(?<![A-Za-z])([A-Za-z]{4,})(?![A-Za-z])").search(data, body)
    else:
        word = re.compile(rb"(?<![A-Za-z])([A-Za-z]{4,})(?![A-Za-z])").search(data)
    if word:
        data = data[:word.start(1)] + b"rewritten" + data[word.end(1):]
    added = b"<p>" + new_words.encode() + b"</p>\n"
    at = data.lower().rfind(b"</body>")
    return data[:at] + added + data[at:] if at >= 0 else data + b"\n" + added


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("tree")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--share", type=float, default=0.01)
    args = parser.parse_args()
    tree = os.path.realpath(args.tree)
    chance = random.Random(args.seed)
    files = files_of(tree)
    texts = [p for p in files if TEXT.fullmatch(os.path.basename(p))]
    count = max(1, round(len(files) * args.share))
    word = iter(range(1, 10 ** 5))
    written = []

    changed = chance.sample(texts, count)
    for path in changed:
        new = [next(word), next(word)]
        with open(path, "rb") as f:
            data = f.read()
        with open(path, "wb") as f:
            f.write(rewritten(data, words(new)))
        written += new

    left = sorted(set(files) - set(changed))
    removed = chance.sample(left, count)
    for path in removed:
        os.remove(path)

    # New files take the text of a page of the tree with words of their own.
    folders = sorted({os.path.dirname(p) for p in files if os.path.exists(p)})
    originals = sorted(set(texts) - set(removed))
    in_existing = count // 2
    new_folders = max(1, (count - in_existing) // 10)
    targets = [chance.choice(folders) for _ in range(in_existing)]
    made = []
    for k in range(new_folders):
        folder = os.path.join(chance.choice(folders), "day-folder-%02d" % (k + 1))
        os.makedirs(folder, exist_ok=True)
        made.append(folder)
    targets += [made[k % new_folders] for k in range(count - in_existing)]
    for k, folder in enumerate(targets):
        source = chance.choice(originals)
        extension = os.path.splitext(source)[1]
        new = [next(word), next(word)]
        with open(source, "rb") as f:
            data = f.read()
        with open(os.path.join(folder, "day-added-%04d%s" % (k + 1, extension)), "wb") as f:
            f.write(rewritten(data, words(new)))
        written += new

    with open(tree + ".day-words", "w") as f:
        f.write("".join("kwday%05d\n" % n for n in written))
    print("day's changes (seed %d) to %d indexable files: %d rewritten, %d removed, %d added "
          "(%d in existing folders, %d in %d new folders)"
          % (args.seed, len(files), len(changed), len(removed), len(targets), in_existing,
             len(targets) - in_existing, new_folders))
    return 0


if __name__ == "__main__":
    sys.exit(main())
