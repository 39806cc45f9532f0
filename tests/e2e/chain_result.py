#!/usr/bin/env python3
"""Reads what one run of the chain left in its index folder and searches the final index.

  chain_result.py groups INDEX TREE     prints each group's number and source folder
  chain_result.py report INDEX TREE     prints the short report of the demo
  chain_result.py check INDEX TREE [--emptied N]... [--errors N]...
                                        asserts the outcome; exit code 1 with the reasons
  chain_result.py packed INDEX TREE     asserts that each packed group's index holds exactly
                                        the files its list (1_NNNN.targets) names, and every
                                        file of TREE lies in exactly one group
  chain_result.py same INDEX TREE OTHER-INDEX [--word W]...
                                        asserts that OTHER-INDEX, built from the same tree
                                        in another way, holds the same documents and gives
                                        the same search counts, also for each word W, which
                                        must be found

The group folders and their source folders come from ci.bat, the verdicts from all.log and
ci.out (the console output of ci.bat). --emptied N names a group whose folder was emptied
after planning, --errors N one whose indexer run wrote to its error file.
"""
import argparse
import os
import re
import struct
import subprocess
import sys

from live_documents import live_names

NO_DATA = "データなし".encode("cp932")
HAS_ERRORS = "エラーメッセージがあります。".encode("cp932")
NOT_ENDED = "正常に終了できていません。".encode("cp932")
JAPANESE_WORD = "検索"  # in the Shift_JIS text of every third sample file


def linux_path(windows):
    """Z:\\a\\b\\ as /a/b/ (the programs get their paths on drive Z:)."""
    if not re.match(r"^[Zz]:\\", windows):
        raise ValueError("not a path on drive Z: " + windows)
    return windows[2:].replace("\\", "/")


def script_argument(text):
    """One path argument of a script line, as the programs write it."""
    if text.startswith('"'):
        text = text[1:-1]
        if text.endswith("\\\\"):
            text = text[:-1]
    return text.replace("%%", "%")


class Group:
    def __init__(self, number, folder, source):
        self.number = number
        self.folder = folder  # the group index folder, Linux path
        self.source = source  # the folder it indexes, Linux path, ends with /
        self.name = os.path.basename(folder)


def read_groups(index):
    groups = []
    argument = r'("[^"]*"|\S+)'
    pattern = re.compile(r"^cmd /c mknmz -U -O %s %s 1>" % (argument, argument))
    with open(os.path.join(index, "ci.bat"), "rb") as script:
        for line in script.read().decode("cp932").split("\r\n"):
            found = pattern.match(line)
            if found:
                folder = linux_path(script_argument(found.group(1)))
                source = linux_path(script_argument(found.group(2)))
                groups.append(Group(len(groups) + 1, folder, source))
    return groups


def read_summary(index):
    """all.log: (log file name, run status) per line."""
    path = os.path.join(index, "all.log")
    if not os.path.exists(path):
        return []
    lines = []
    with open(path, "rb") as log:
        for line in log.read().split(b"\r\n"):
            if line:
                name, status, _stamp = line.decode("cp932").rsplit(",", 2)
                lines.append((name, int(status)))
    return lines


def indexable_files(tree):
    """Files that mknmz takes: every file whose name has no tab or line break."""
    found = []
    for folder, _subfolders, names in os.walk(tree):
        for name in names:
            if not re.search(r"[\t\r\n]", name):
                found.append(os.path.join(folder, name))
    return sorted(found)


def under(path, folder):
    return path.startswith(folder.rstrip("/") + "/")


def marker(path):
    """The marker word of a sample file: its first word, kw + the folder's tag."""
    with open(path, "rb") as f:
        word = f.read().split()[0].decode("ascii")
    return word if word.startswith("kw") else None


def containing(files, word):
    data = word.encode("cp932")
    count = 0
    for path in files:
        with open(path, "rb") as f:
            if re.search(rb"(?<![0-9A-Za-z])" + re.escape(data) + rb"(?![0-9A-Za-z])", f.read()):
                count += 1
    return count


def hits(word, index):
    """Documents of the index holding the word (queries go in the index's EUC-JP)."""
    return hits_as_given(word.encode("euc-jp"), index)


def hits_as_given(query, index):
    """Documents of the index holding the query's bytes as they are."""
    env = dict(os.environ, LANG="ja_JP.UTF-8")
    env.pop("LC_ALL", None)
    result = subprocess.run(["namazu", "-c", query, index], env=env, capture_output=True,
                            check=True)
    return int(result.stdout.strip() or 0)


def live_documents(index):
    """Documents of an index: NMZ.t holds a 32-bit date per document, -1 for a deleted one."""
    with open(os.path.join(index, "NMZ.t"), "rb") as dates:
        data = dates.read()
    return sum(1 for (date,) in struct.iter_unpack(">i", data) if date != -1)


class Outcome:
    def __init__(self, index, tree):
        self.index = index
        self.tree = tree
        self.groups = read_groups(index)
        self.summary = read_summary(index)
        with open(os.path.join(index, "ci.out"), "rb") as f:
            self.ci_output = f.read()
        with open(os.path.join(index, "cm.bat"), "rb") as f:
            self.merge_script = f.read()
        self.files = indexable_files(tree)
        self.outside = [p for p in self.files
                        if not any(under(p, g.source) for g in self.groups)]
        self.documents = live_documents(index)

    def group_files(self, group):
        return [p for p in self.files if under(p, group.source)]

    def group_word(self, group):
        """A marker word of the group's folder, or (from the plan) of the folder it had."""
        for path in self.group_files(group):
            word = marker(path)
            if word:
                return word
        return None

    def outside_words(self):
        """The marker words of files in no group, each with the first file that has it."""
        words = {}
        for path in self.outside:
            word = marker(path)
            if word and word not in words:
                words[word] = path
        return words


def report(outcome):
    groups = outcome.groups
    indexed = [g for g in groups if os.path.isfile(os.path.join(g.folder, "NMZ.r"))]
    print("groups planned:  %d (ci.bat)" % len(groups))
    print("groups indexed:  %d with NMZ.r: %s" % (len(indexed), " ".join(g.name for g in indexed)))
    print("verdicts in all.log (run status: 0 normal, 2 error file not empty, 3 not ended;"
          " +10 above 10 files/s):")
    for name, status in outcome.summary:
        print("  %-12s %2d" % (os.path.basename(name.replace("\\", "/")), status))
    for text in (NO_DATA, HAS_ERRORS, NOT_ENDED):
        for line in outcome.ci_output.split(b"\n"):
            if text in line:
                print("  verdictor said: " + line.strip().decode("cp932"))
    print("documents in the final index: %d (indexable files in the tree: %d)"
          % (outcome.documents, len(outcome.files)))
    print("searches in the final index:")
    for group in groups:
        word = outcome.group_word(group)
        source = os.path.relpath(group.source, outcome.tree) + "/"
        if word:
            print("  %-12s %3d hits  group %s, %s" % (word, hits(word, outcome.index), group.name,
                                                     source))
        else:
            print("  %-12s           group %s, %s (no files left)" % ("-", group.name, source))
    for word, path in outcome.outside_words().items():
        print("  %-12s %3d hits  %s, in no group" % (word, hits(word, outcome.index),
                                                    os.path.relpath(path, outcome.tree)))
    print("  %-12s %3d hits  Japanese text (Shift_JIS in the files); the query goes to Debian's"
          " namazu in EUC-JP, the index's encoding: %s"
          % (JAPANESE_WORD, hits(JAPANESE_WORD, outcome.index),
             JAPANESE_WORD.encode("euc-jp").hex(" ").upper()))
    print("  %-12s %3d hits  the same word as a UTF-8 query (no hit: wrong encoding)"
          % (JAPANESE_WORD, hits_as_given(JAPANESE_WORD.encode("utf-8"), outcome.index)))
    for trace in ("ci.trace.json", "cm.trace.json"):
        path = os.path.join(outcome.index, trace)
        if os.path.isfile(path):
            print("timeline of the run: %s (open it at ui.perfetto.dev)" % path)


def check(outcome, emptied, errors):
    failures = []

    def expect(condition, message):
        if not condition:
            failures.append(message)

    groups = outcome.groups
    expect(len(groups) >= 2, "the plan has %d groups; the sample should give several" % len(groups))
    expect(len(outcome.summary) == len(groups),
           "all.log has %d lines for %d groups" % (len(outcome.summary), len(groups)))
    # Checks running in lanes append in the order they end, not in the plan's.
    statuses = {linux_path(name): status for name, status in outcome.summary}
    for group in groups:
        status = statuses.get(group.folder + ".log")
        expect(status is not None, "all.log has no line for %s" % group.name)
        has_index = os.path.isfile(os.path.join(group.folder, "NMZ.r"))
        err = group.folder + ".err"
        merged = re.search(rb"\\" + group.name.encode() + rb'["\s]', outcome.merge_script)
        if group.number in emptied:
            expect(status == 0, "%s: emptied folder gave run status %s" % (group.name, status))
            expect(not has_index, "%s: emptied folder has NMZ.r" % group.name)
            expect(NO_DATA in outcome.ci_output, "%s: no データなし verdict" % group.name)
            expect(not os.path.exists(err), "%s: the error file was not deleted" % group.name)
            expect(not merged, "%s: cm.bat merges the emptied group" % group.name)
        elif group.number in errors:
            expect(status in (2, 12), "%s: run status %s, expected 2 or 12" % (group.name, status))
            expect(has_index, "%s: no NMZ.r" % group.name)
            expect(os.path.getsize(err) > 0 if os.path.exists(err) else False,
                   "%s: the error file is missing or empty" % group.name)
            windows_err = ("Z:" + err.replace("/", "\\")).encode("cp932")
            expect(HAS_ERRORS + windows_err in outcome.ci_output,
                   "%s: no エラーメッセージがあります。 verdict naming its error file" % group.name)
            expect(merged, "%s: cm.bat leaves the group out" % group.name)
        else:
            expect(status in (0, 10), "%s: run status %s, expected 0 or 10" % (group.name, status))
            expect(has_index, "%s: no NMZ.r" % group.name)
            expect(not os.path.exists(err), "%s: a clean run left its error file" % group.name)
            expect(merged, "%s: cm.bat leaves the group out" % group.name)
        files = outcome.group_files(group)
        word = outcome.group_word(group)
        if group.number in emptied:
            expect(not files, "%s: its folder was not emptied" % group.name)
            continue
        expect(word is not None, "%s: no marker word in %s" % (group.name, group.source))
        if word:
            found = hits(word, outcome.index)
            expect(found == containing(outcome.files, word),
                   "%s: %s has %d hits in the final index, %d files hold it"
                   % (group.name, word, found, containing(outcome.files, word)))
    outside = outcome.outside_words()
    expect(outside, "no file outside every group to search for")
    for word, path in outside.items():
        found = hits(word, outcome.index)
        expect(found > 0 and found == containing(outcome.files, word),
               "%s (from %s, in no group) has %d hits, %d files hold it"
               % (word, path, found, containing(outcome.files, word)))
    expect(outcome.documents == len(outcome.files),
           "the final index has %d documents, the tree %d indexable files"
           % (outcome.documents, len(outcome.files)))
    japanese = containing(outcome.files, JAPANESE_WORD)
    expect(japanese > 0 and hits(JAPANESE_WORD, outcome.index) == japanese,
           "Japanese word: %d hits, %d files hold it"
           % (hits(JAPANESE_WORD, outcome.index), japanese))
    expect(NOT_ENDED not in outcome.ci_output, "a group run did not end normally")
    for failure in failures:
        print("FAIL: " + failure)
    return 1 if failures else 0


def documents(index):
    """The files an index holds, from NMZ.r: the names an update marked deleted left out."""
    return live_names(index)


def same(outcome, other, extra_words):
    failures = []
    for word in extra_words:
        if hits(word, outcome.index) == 0:
            failures.append("%s: no hits" % word)
    if documents(outcome.index) != documents(other):
        failures.append("the documents differ: %d and %d files"
                        % (len(documents(outcome.index)), len(documents(other))))
    if live_documents(outcome.index) != live_documents(other):
        failures.append("live documents: %d and %d"
                        % (live_documents(outcome.index), live_documents(other)))
    words = [outcome.group_word(g) for g in outcome.groups] + list(outcome.outside_words())
    for word in [w for w in words if w] + [JAPANESE_WORD] + extra_words:
        if hits(word, outcome.index) != hits(word, other):
            failures.append("%s: %d hits and %d" % (word, hits(word, outcome.index),
                                                    hits(word, other)))
    for failure in failures:
        print("FAIL: " + failure)
    return 1 if failures else 0


def listed_files(list_path):
    """The files a target list names: each folder's files below it, each file itself."""
    with open(list_path, "rb") as f:
        targets = [t for t in f.read().decode("cp932").split("\r\n") if t]
    files = []
    for target in targets:
        path = linux_path(target)
        if path.endswith("/"):
            files.extend(indexable_files(path))
        else:
            files.append(path)
    return files


def packed(outcome):
    failures = []
    lists = sorted(n for n in os.listdir(outcome.index) if re.fullmatch(r"1_\d{4,}\.targets", n))
    if not lists:
        failures.append("no target lists in " + outcome.index)
    seen = []
    for name in lists:
        group = os.path.join(outcome.index, name[:-len(".targets")])
        want = sorted(listed_files(os.path.join(outcome.index, name)))
        got = sorted(d.decode("utf-8") for d in documents(group))
        if got != want:
            failures.append("%s holds %d documents, its list names %d files"
                            % (os.path.basename(group), len(got), len(want)))
        seen.extend(want)
    if sorted(seen) != outcome.files:
        failures.append("the groups hold %d files (%d distinct) of the tree's %d"
                        % (len(seen), len(set(seen)), len(outcome.files)))
    for failure in failures:
        print("FAIL: " + failure)
    return 1 if failures else 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("mode", choices=["groups", "report", "check", "same", "packed"])
    parser.add_argument("index")
    parser.add_argument("tree")
    parser.add_argument("other", nargs="?")
    parser.add_argument("--emptied", type=int, action="append", default=[])
    parser.add_argument("--errors", type=int, action="append", default=[])
    parser.add_argument("--word", action="append", default=[])
    args = parser.parse_args()
    if args.mode == "groups":
        for group in read_groups(args.index):
            print("%d\t%s" % (group.number, group.source))
        return 0
    outcome = Outcome(os.path.realpath(args.index), os.path.realpath(args.tree))
    if args.mode == "report":
        report(outcome)
        return 0
    if args.mode == "same":
        return same(outcome, os.path.realpath(args.other), args.word)
    if args.mode == "packed":
        return packed(outcome)
    return check(outcome, set(args.emptied), set(args.errors))


if __name__ == "__main__":
    sys.exit(main())
