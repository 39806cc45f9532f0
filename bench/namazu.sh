#!/usr/bin/env bash
# Debian's Namazu, natively, on the benchmark corpus (bench/corpus.sh): the figures that plans of
# merges and refreshes rest on. Prints figures; asserts nothing (this is no test).
#
#   bash bench/namazu.sh [full] [merges] [update] [memory]   (default: all four, in that order)
#
#   full    a copy of the tree, one mknmz -U -O over it: times, peak memory, documents, sizes
#   merges  the tree cut into NAMAZU_PARTS parts of whole folders in walk order (default 16),
#           each indexed with mknmz -F (a list of its files), merged pairwise with nmzmerge round
#           by round: each result's files against the sum of its inputs', the largest ratio per
#           file, the growth with documents and where one index passes 2 GiB; the merged index
#           against the one of `full`; a last mknmz -U -s over the merged index, as a merge
#           plan's final run, must index nothing anew and double nothing
#   update  a day's changes (bench/day_changes.py) to the copy of `full`, mknmz -U -s -O over
#           it, gcnmz, and a fresh index of the changed copy; 100 words counted in all three
#   memory  peak memory of an update with one file changed against the documents of the index:
#           the merged indexes of `merges`, then NAMAZU_COPIES copies of the tree (default 4)
#           side by side, indexed by renaming the tree's index for each copy and merging; each
#           updated with a list of its documents, and the whole tree's also with the tree
#
# One run at a time over a tree: `memory` touches a file of the tree for a moment, and `full`
# and `update` copy the tree.
#
# Every command is printed with its wall time, processor time (user and system), peak resident
# memory and the load average when it ended: wall times are only worth something on a quiet
# machine. Environment: BENCH_DATA (default build/bench-data), NAMAZU_TREE (default
# BENCH_DATA/corpus, made by bench/corpus.sh when missing), NAMAZU_WORK (indexes and logs,
# default BENCH_DATA/namazu). The copies of the tree are made beside it, named as long as it
# (corpus: corp99 for `full` and `update`, corp02... for `memory`), so that an index of the tree
# serves for a copy once the folder name is replaced in NMZ.r, NMZ.status and the field files.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
DATA=$(realpath -m "${BENCH_DATA:-build/bench-data}")
TREE=$(realpath -m "${NAMAZU_TREE:-$DATA/corpus}")
WORK=$(realpath -m "${NAMAZU_WORK:-$DATA/namazu}")
PARTS=${NAMAZU_PARTS:-16}
COPIES=${NAMAZU_COPIES:-4}
figures=("$@")
[ ${#figures[@]} -gt 0 ] || figures=(full merges update memory)
for tool in mknmz nmzmerge gcnmz namazu /usr/bin/time python3 iconv; do
  command -v "$tool" >/dev/null || { echo "namazu: $tool is missing (run scripts/setup.sh)" >&2; exit 1; }
done
[ -d "$TREE" ] || bash bench/corpus.sh "$TREE" >&2
mkdir -p "$WORK"
unset LC_ALL LC_MESSAGES LANGUAGE
export LANG=ja_JP.UTF-8
INDEX=$ROOT/bench/namazu_index.py
LIVE=$ROOT/tests/e2e/live_documents.py

load() { cut -d' ' -f1-3 /proc/loadavg; }
documents() { python3 "$LIVE" "$1" | wc -l; }

# measured LABEL COMMAND...: runs the command with its output to WORK/LABEL.out and prints its
# wall and processor time, its peak resident memory and the load at its end.
measured() {
  local label=$1
  shift
  /usr/bin/time -f '%e %U %S %M' -o "$WORK/$label.time" "$@" >"$WORK/$label.out" 2>&1 || {
    echo "namazu: $label failed: $(tail -n 3 "$WORK/$label.out")" >&2
    return 1
  }
  awk -v label="$label" -v load="$(load)" '{
    printf "   %-28s wall %7.1f s  cpu %7.1f s  peak %7.1f MiB  (load %s)\n",
      label, $1, $2 + $3, $4 / 1024, load }' "$WORK/$label.time"
}

show_sizes() {
  python3 "$INDEX" sizes "$1" | awk '{ printf "%s %s, ", substr($1, 5), $2 } END { print "" }' |
    sed 's/, $//; s/^/   /' | fold -s -w 100 | sed '2,$s/^/   /'
}

marked() { grep -c '^# ' "$1/NMZ.r" || true; }

copy_name() { # the path of copy K of the tree, beside it and as long as its name
  local base
  base=$(basename "$TREE")
  printf '%s/%s%02d' "$(dirname "$TREE")" "${base:0:${#base}-2}" "$1"
}

COPY=$(copy_name 99)

full_figure() {
  echo "== full: one mknmz -U -O over a copy of the tree (load $(load))"
  echo "   $TREE: $(find "$TREE" -type f | wc -l) files in $(find "$TREE" -type d | wc -l) folders," \
    "$(find "$TREE" -type f -printf '%s\n' | awk '{ s += $1 } END { print s }') bytes"
  rm -rf "$COPY" "$WORK/full" "$WORK/full.done" && cp -a "$TREE" "$COPY" && mkdir "$WORK/full"
  measured mknmz-full mknmz -U -O "$WORK/full" "$COPY"
  touch "$WORK/full.done"
  echo "   documents: $(documents "$WORK/full") of $(to_index mknmz-full) files taken up, of them skipped" \
    "past FILE_SIZE_MAX or TEXT_SIZE_MAX: $(grep -ac '_SIZE_MAX' "$WORK/mknmz-full.out" || true);" \
    "keys: $(awk '/^keys/ { print $2 }' "$WORK/full/NMZ.status")"
  show_sizes "$WORK/full"
}

merges_figure() {
  echo "== merges: $PARTS parts of whole folders, each mknmz -U -O -F, then nmzmerge pairwise (load $(load))"
  rm -rf "$WORK/parts" "$WORK/merges.json"
  python3 "$INDEX" parts "$TREE" "$PARTS" "$WORK/parts"
  local k round=1 inputs=() next a b out kind
  for k in $(seq "$PARTS"); do
    mkdir -p "$WORK/parts/r0_$k"
    measured "part-$k" mknmz -U -O "$WORK/parts/r0_$k" -F "$WORK/parts/$k.list"
    inputs+=("$WORK/parts/r0_$k")
  done
  echo "   parts: $(for out in "${inputs[@]}"; do documents "$out"; done | paste -sd' ') documents"
  echo "   each merge, every file: result / (sum of the inputs)"
  while [ ${#inputs[@]} -gt 1 ]; do
    next=()
    for ((k = 0; k + 1 < ${#inputs[@]}; k += 2)); do
      a=${inputs[k]} b=${inputs[k + 1]} out=$WORK/parts/r${round}_$((k / 2 + 1))
      rm -rf "$out" && mkdir "$out"
      measured "merge-r${round}-$((k / 2 + 1))" nmzmerge "$out" "$a" "$b"
      python3 "$INDEX" merge "$out" "$a" "$b" "$WORK/merges.json" | fold -s -w 100 | sed '2,$s/^/   /'
      next+=("$out")
    done
    [ $((${#inputs[@]} % 2)) = 0 ] || next+=("${inputs[-1]}")
    inputs=("${next[@]}")
    round=$((round + 1))
  done
  python3 "$INDEX" ratios "$WORK/merges.json"
  python3 "$INDEX" groups "$WORK/parts" "$PARTS"
  echo "   merged: $(documents "${inputs[0]}") documents"
  show_sizes "${inputs[0]}"
  # The first part, then the merges that hold it: 1/16, 1/8 ... of the tree.
  local grown=("$WORK/parts/r0_1")
  for ((k = 1; k < round; k++)); do grown+=("$WORK/parts/r${k}_1"); done
  python3 "$INDEX" growth "${grown[@]}"
  if [ -f "$WORK/full.done" ]; then
    echo "   one mknmz over a copy of the tree ($(documents "$WORK/full") documents) against the merged index:"
    python3 "$INDEX" compare "$WORK/full" "${inputs[0]}" | fold -s -w 100 | sed '2,$s/^/   /'
  fi
  # A merge plan's final run: the same targets again, as a list of every file and as the tree's
  # folder. Nothing may be indexed anew and no document doubled.
  cat "$WORK"/parts/[0-9]*.list >"$WORK/parts/all.list"
  for kind in files folder; do
    rm -rf "$WORK/final-$kind" && cp -a "${inputs[0]}" "$WORK/final-$kind"
    if [ "$kind" = files ]; then
      measured "final-$kind" mknmz -U -s -O "$WORK/final-$kind" -F "$WORK/parts/all.list"
    else
      measured "final-$kind" mknmz -U -s -O "$WORK/final-$kind" "$TREE"
    fi
    echo "   final run over the merged index, targets as $kind: $(documents "$WORK/final-$kind") documents," \
      "$(python3 "$LIVE" "$WORK/final-$kind" | uniq -d | wc -l) doubled, $(marked "$WORK/final-$kind") marked," \
      "$(to_index "final-$kind") files taken up; $(python3 "$INDEX" log "$WORK/final-$kind")"
  done
  rm -rf "$WORK/final-files" "$WORK/final-folder"
}

update_figure() {
  echo "== update: a day's changes to the copy, mknmz -U -s -O over it, gcnmz, a fresh index (load $(load))"
  [ -f "$WORK/full.done" ] || full_figure
  # The copy as it was indexed (cp -a keeps the times the index holds), then the day's changes.
  rm -rf "$COPY" "$COPY.day-words" && cp -a "$TREE" "$COPY"
  echo "   $(python3 bench/day_changes.py "$COPY")"
  rm -rf "$WORK/updated" && cp -a "$WORK/full" "$WORK/updated"
  measured mknmz-update mknmz -U -s -O "$WORK/updated" "$COPY"
  echo "   after the update: $(documents "$WORK/updated") documents, $(marked "$WORK/updated") marked" \
    "entries in NMZ.r, $(to_index mknmz-update) files taken up; NMZ.log: $(python3 "$INDEX" log "$WORK/updated")"
  echo "   each file against the index before the update:"
  python3 "$INDEX" compare "$WORK/updated" "$WORK/full" | fold -s -w 100 | sed '2,$s/^/   /'
  rm -rf "$WORK/collected" && cp -a "$WORK/updated" "$WORK/collected"
  measured gcnmz gcnmz "$WORK/collected"
  echo "   after gcnmz: $(documents "$WORK/collected") documents, $(marked "$WORK/collected") marked;" \
    "the files it replaced kept as NMZ.*.BAK: $(cat "$WORK"/collected/*.BAK | wc -c) bytes"
  show_sizes "$WORK/collected"
  rm -rf "$WORK/fresh" && mkdir "$WORK/fresh"
  measured mknmz-fresh mknmz -U -O "$WORK/fresh" "$COPY"
  echo "   fresh: $(documents "$WORK/fresh") documents"
  show_sizes "$WORK/fresh"
  echo "   after gcnmz against the fresh index:"
  python3 "$INDEX" compare "$WORK/collected" "$WORK/fresh" | fold -s -w 100 | sed '2,$s/^/   /'
  python3 "$INDEX" words "$WORK/full" "$WORK/fresh" "$COPY.day-words" "$WORK/words"
  local index
  for index in fresh updated collected; do
    python3 "$INDEX" hits "$WORK/$index" "$WORK/words" >"$WORK/hits.$index"
  done
  echo "   $(wc -l <"$WORK/words") words (40 English and 40 Japanese keys of the index before the" \
    "changes, 10 of its keys the fresh index lacks, 10 of the day's), namazu -c in each index;" \
    "words found in the fresh index:" \
    "$(awk '$1 > 0' "$WORK/hits.fresh" | wc -l), hits $(awk '{ s += $1 } END { print s }' "$WORK/hits.fresh")"
  paste -d'\t' <(iconv -f EUC-JP -t UTF-8 "$WORK/words") "$WORK/hits.fresh" "$WORK/hits.updated" \
    "$WORK/hits.collected" >"$WORK/hits"
  echo "   mismatches against the fresh index: updated $(awk -F'\t' '$2 != $3' "$WORK/hits" | wc -l)," \
    "after gcnmz $(awk -F'\t' '$2 != $4' "$WORK/hits" | wc -l)"
  awk -F'\t' '$2 != $3 || $2 != $4 { print "   " $1 ": fresh " $2 ", updated " $3 ", after gcnmz " $4 }' "$WORK/hits"
  echo "   the same documents after gcnmz as in the fresh index:" \
    "$(cmp -s <(python3 "$LIVE" "$WORK/fresh") <(python3 "$LIVE" "$WORK/collected") && echo yes || echo no);" \
    "the same keys: $(cmp -s "$WORK/fresh/NMZ.w" "$WORK/collected/NMZ.w" && echo yes || echo no)"
}

# The files a run took up to index (found anew, changed, or skipped before), from its output.
to_index() {
  iconv -c -f EUC-JP -t UTF-8 "$WORK/$1.out" |
    grep -aoE '^[0-9]+ ?(files are found|個のファイル)' | grep -oE '^[0-9]+' || echo 0
}

# update_memory LABEL INDEX [TARGET...]: an update of a copy of INDEX with the file of its first
# document touched and put back; the targets are a list of the index's documents unless given.
# Prints the documents, the files taken up and the log's counts.
update_memory() {
  local label=$1 index=$2 changed
  shift 2
  python3 "$LIVE" "$index" >"$WORK/memory.list"
  [ $# -gt 0 ] || set -- -F "$WORK/memory.list"
  changed=$(head -n 1 "$WORK/memory.list")
  touch -r "$changed" "$WORK/changed.time"
  rm -rf "$WORK/m" && cp -a "$index" "$WORK/m"
  touch "$changed"
  measured "$label" mknmz -U -s -O "$WORK/m" "$@" || { touch -r "$WORK/changed.time" "$changed"; return 1; }
  touch -r "$WORK/changed.time" "$changed"
  echo "   $(documents "$WORK/m") documents, $(to_index "$label") files taken up; $(python3 "$INDEX" log "$WORK/m")"
  rm -rf "$WORK/m"
}

# The updates touch a file of the tree for a moment: run no other figure beside this one.
memory_figure() {
  echo "== memory: an update with one file changed, against the documents of the index (load $(load))"
  [ -d "$WORK/parts/r1_1" ] || merges_figure >/dev/null
  : >"$WORK/memory.points"
  local k count round=0 merged
  # The first part and the merges that hold it, and copies of the tree side by side below, each
  # updated with the list of its documents: a file that mknmz skipped (too large, of no known
  # type) is taken up again by every update whose targets name it, and sets the peak instead.
  while merged=$WORK/parts/r${round}_1 && [ -d "$merged" ]; do
    update_memory "update-r$round" "$merged"
    echo "$(documents "$merged") $(awk '{ print $4 }' "$WORK/update-r$round.time")" >>"$WORK/memory.points"
    round=$((round + 1))
  done
  merged=$WORK/parts/r$((round - 1))_1
  echo "   the same index updated with the tree as its target (the skipped files taken up again):"
  update_memory "update-tree" "$merged" "$TREE"
  # COPIES copies of the tree side by side: the index of the copies so far, renamed for the
  # next as many, merged with itself. Their keys are the tree's: NMZ.w does not grow.
  local previous=$merged renames copies=("$TREE")
  for ((count = 2; count <= COPIES; count *= 2)); do
    renames=()
    for ((k = count / 2 + 1; k <= count; k++)); do
      [ -d "$(copy_name "$k")" ] || cp -a "$TREE" "$(copy_name "$k")"
      copies+=("$(copy_name "$k")")
      renames+=("${copies[k - count / 2 - 1]}=$(copy_name "$k")")
    done
    rm -rf "$WORK/renamed" && cp -a "$previous" "$WORK/renamed"
    python3 "$INDEX" rename "$WORK/renamed" "${renames[@]}"
    rm -rf "$WORK/copies-$count" && mkdir "$WORK/copies-$count"
    measured "merge-copies-$count" nmzmerge "$WORK/copies-$count" "$previous" "$WORK/renamed"
    update_memory "update-copies-$count" "$WORK/copies-$count"
    echo "$(documents "$WORK/copies-$count") $(awk '{ print $4 }' "$WORK/update-copies-$count.time")" >>"$WORK/memory.points"
    previous=$WORK/copies-$count
  done
  rm -rf "$WORK/renamed"
  python3 "$INDEX" fit "$WORK/memory.points"
}

for figure in "${figures[@]}"; do
  case $figure in
  full) full_figure ;;
  merges) merges_figure ;;
  update) update_figure ;;
  memory) memory_figure ;;
  *) echo "namazu: unknown figure $figure" >&2; exit 2 ;;
  esac
done
