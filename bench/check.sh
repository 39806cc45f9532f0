#!/usr/bin/env bash
# runplan cm.bat --check on the benchmark corpus (bench/corpus.sh): the proof of a finished index
# costs reading its document lists, the groups' and the final run's log, not a walk. Builds,
# natively with Debian's Namazu, what a cm.bat run leaves: the corpus's folders in CHECK_PARTS
# groups (default 16) indexed with mknmz, merged pairwise round by round with nmzmerge, the last
# result copied into the index folder and updated by mknmz -U -s over the whole tree, with the
# cm.bat that names all of it. Then times the check with hyperfine and takes its peak memory.
# Prints figures; asserts nothing (this is no test).
#
#   bash bench/check.sh
#
# Environment: BENCH_DATA (default build/bench-data), CHECK_TREE (default BENCH_DATA/corpus,
# made by bench/corpus.sh when missing; only read), CHECK_WORK (default BENCH_DATA/check, made
# anew), BENCH_BUILD (Release build, default build/bench), BENCH_RUNS (default 10).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
DATA=$(realpath -m "${BENCH_DATA:-build/bench-data}")
TREE=$(realpath -m "${CHECK_TREE:-$DATA/corpus}")
WORK=$(realpath -m "${CHECK_WORK:-$DATA/check}")
BUILD=$(realpath -m "${BENCH_BUILD:-build/bench}")
PARTS=${CHECK_PARTS:-16}
RUNS=${BENCH_RUNS:-10}
for tool in mknmz nmzmerge hyperfine /usr/bin/time python3; do
  command -v "$tool" >/dev/null || { echo "check: $tool is missing (run scripts/setup.sh)" >&2; exit 1; }
done
case "$TREE$WORK" in
*[[:space:]]*) echo "check: the tree and work folders must not hold blanks" >&2; exit 1 ;;
esac
[ -d "$TREE" ] || bash bench/corpus.sh "$TREE" >&2
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DNC_TESTS=OFF >/dev/null
cmake --build "$BUILD" -j2 --target runplan >/dev/null
RUNPLAN=$BUILD/runner/runplan
unset LC_ALL LC_MESSAGES LANGUAGE
export LANG=ja_JP.UTF-8

rm -rf "$WORK"
mkdir -p "$WORK"
index=$WORK/index
mkdir -p "$index"
# The groups: the folders two levels below the tree, in walk order, cut into PARTS runs of
# whole folders; the files directly in the tree's first level are left to the final run.
mapfile -t folders < <(find "$TREE" -mindepth 2 -maxdepth 2 -type d | LC_ALL=C sort)
per=$(((${#folders[@]} + PARTS - 1) / PARTS))
groups=0
for ((first = 0; first < ${#folders[@]}; first += per)); do
  groups=$((groups + 1))
  group=$(printf '%s/1_%04d' "$index" "$groups")
  mkdir -p "$group"
  printf '%s\n' "${folders[@]:first:per}" >"$group.list"
done
echo "check: indexing $groups groups of $TREE ($(find "$TREE" -type f | wc -l) files), 4 at a time"
start=$(date +%s)
seq 1 "$groups" | xargs -P 4 -I{} sh -c '
  g=$(printf "%s/1_%04d" "$1" "$2")
  xargs mknmz -U -O "$g" <"$g.list" >"$g.log" 2>"$g.err"' _ "$index" {}
echo "check: groups indexed in $(($(date +%s) - start)) s"

# The merge plan as Fuselor writes it, run natively; cm.bat names the same folders, with the
# paths as runplan reads them on this system (backslashes).
python3 - "$index" "$groups" "$TREE" <<'EOF'
import os, subprocess, sys
index, groups, tree = sys.argv[1], int(sys.argv[2]), sys.argv[3]
win = lambda p: p.replace("/", "\\")
D = win(index) + "\\"
lines = ["rem"]
inputs = [f"1_{n:04d}" for n in range(1, groups + 1)]
round_ = 1
last = ""
while len(inputs) > 1:
    lines.append(f"rem {len(inputs)}")
    results = []
    for k in range(0, len(inputs), 2):
        result = f"{round_ + 1}_{len(results) + 1:04d}"
        os.mkdir(os.path.join(index, result))
        lines.append(f"mkdir {D}{result}")
        if k + 1 < len(inputs):
            lines.append(f"cmd /c nmzmerge {D}{result} {D}{inputs[k]} {D}{inputs[k + 1]}")
            subprocess.run(["nmzmerge", os.path.join(index, result), os.path.join(index, inputs[k]),
                            os.path.join(index, inputs[k + 1])], check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        else:
            lines.append(f"xcopy /Y /C {D}{inputs[k]} {D}{result}")
            subprocess.run(f"cp {os.path.join(index, inputs[k])}/* {os.path.join(index, result)}/",
                           shell=True, check=True)
        results.append(result)
    inputs, last, round_ = results, results[-1], round_ + 1
lines += [f"rem {len(inputs)}", f"xcopy /Y /C {D}{last} {D}", f"rem {len(inputs)}", f"cd {D}",
          f"cmd /c mknmz -U -s -O {D} {win(tree)}\\ 1>99mknmz.log 2>99mknmz.err"]
subprocess.run(f"cp {os.path.join(index, last)}/* {index}/", shell=True, check=True)
with open(os.path.join(index, "cm.bat"), "w", newline="") as f:
    f.write("".join(line + "\r\n" for line in lines))
EOF
start=$(date +%s)
# In English: natively Namazu's Japanese is EUC-JP, where Windows' mknmz writes code page 932.
(cd "$index" && LANG=C mknmz -U -s -O "$index" "$TREE" >99mknmz.log 2>99mknmz.err) || true
echo "check: merged and updated in $(($(date +%s) - start)) s;" \
  "NMZ.r $(stat -c %s "$index/NMZ.r") bytes, NMZ.t $(stat -c %s "$index/NMZ.t") bytes"

cd "$index"
"$RUNPLAN" cm.bat --check | iconv -c -f CP932 -t UTF-8
hyperfine -N -w 2 -r "$RUNS" "$RUNPLAN cm.bat --check" 2>&1 | grep -E 'Time|Range'
/usr/bin/time -f 'check: peak memory %M KiB, processor %U s user %S s system' "$RUNPLAN" cm.bat \
  --check >/dev/null
echo "check: load $(cut -d' ' -f1-3 /proc/loadavg)"
