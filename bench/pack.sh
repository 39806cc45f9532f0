#!/usr/bin/env bash
# The whole build with groups packed to the limits against one mknmz over the same tree, side by
# side in one run, under Wine with Debian's Namazu behind the stand-ins of tests/e2e: Parcelor.exe
# --pack (the walk), runplan.exe ci.bat -j 2 (the groups), Fuselor.exe, runplan.exe cm.bat -j 2
# (the merges and the final run), each with its wall and processor time, the group sizes, and
# the final index against the one mknmz's: documents, keys and sampled words. Prints figures;
# asserts nothing.
#
#   bash bench/pack.sh [FILE-LIMIT...]     (default: 1000 500; the byte limit PACK_SIZE_LIMIT)
#
# Environment: PACK_TREE (default BENCH_DATA/corpus, made by bench/corpus.sh when missing; it is
# copied, never changed), BENCH_DATA (default build/bench-data), PACK_LANES (default 2),
# PACK_SIZE_LIMIT (default 100000000). Needs the Windows build's tools (scripts/setup.sh) and
# about 1 GB beside the tree; one mknmz over the corpus takes about 10 minutes of processor time,
# and the build about as much again for each limit.
set -euo pipefail
cd "$(dirname "$0")/.."
DATA=$(realpath -m "${BENCH_DATA:-build/bench-data}")
TREE=$(realpath -m "${PACK_TREE:-$DATA/corpus}")
LANES=${PACK_LANES:-2}
SIZE_LIMIT=${PACK_SIZE_LIMIT:-100000000}
WORK=$DATA/pack
limits=("$@")
[ ${#limits[@]} -gt 0 ] || limits=(1000 500)
[ -d "$TREE" ] || bash bench/corpus.sh "$TREE" >&2

bash scripts/build-windows.sh distribution mknmz_standin nmzmerge_standin gcnmz_standin >/dev/null
# shellcheck source=../scripts/lib/wine.sh
source scripts/lib/wine.sh
# shellcheck source=../scripts/lib/e2e.sh
source scripts/lib/e2e.sh
zip=$(distribution_zip)

load() { cut -d' ' -f1-3 /proc/loadavg; }

# step LABEL COMMAND...: runs it and prints its wall time, kept in STEP_WALL. The processor time
# of Namazu's tools is not the timed command's: the stand-ins start them outside Wine's process
# tree, so only the wall time and the load beside it are shown.
step() {
  local label=$1 start code=0
  shift
  start=$(date +%s.%N)
  "$@" || code=$?
  STEP_WALL=$(echo "$(date +%s.%N) - $start" | bc)
  printf '   %-52s wall %8.1f s  exit code %s  (load %s)\n' "$label" "$STEP_WALL" "$code" "$(load)"
}

rm -rf "$WORK"
mkdir -p "$WORK"
cp -a "$TREE" "$WORK/tree"
tree=$WORK/tree
e2e_start "$WORK" "${zip%.zip}" >/dev/null
trap e2e_stop EXIT
wineserver -p  # one server for every run
echo "== pack: the whole build with packed groups against one mknmz, under Wine (load $(load))"
echo "   $tree: $(find "$tree" -type f | wc -l) files in $(find "$tree" -type d | wc -l) folders," \
  "$(du -sb "$tree" | cut -f1) bytes; $LANES lanes; $(nproc) processors"

# One mknmz over the whole tree, as a Windows user would run it once.
one=$WORK/one
mkdir -p "$one"
printf 'cmd /c mknmz -U -O %s %s\\ 1>%s.log 2>%s.err\r\n' "$(windows_path "$one")" \
  "$(windows_path "$tree")" "$(windows_path "$one")" "$(windows_path "$one")" >"$WORK/one.bat"
step "one mknmz over the tree" bash -c "cd $WORK && wine cmd /c one.bat >/dev/null 2>&1"
one_wall=$STEP_WALL

for limit in "${limits[@]}"; do
  index=$WORK/index-$limit
  echo "-- packed, $limit files or $SIZE_LIMIT bytes a group"
  step "plan: Parcelor.exe --pack (the walk)" bash -c "wine $E2E_PROGRAMS/Parcelor.exe \
    $(printf %q "$(windows_path "$tree")") $(printf %q "$(windows_path "$index")") $limit \
    $SIZE_LIMIT --pack >$WORK/plan-$limit.out"
  plan_wall=$STEP_WALL
  python3 bench/pack_compare.py groups "$WORK/plan-$limit.out" "$limit"
  step "groups: runplan.exe ci.bat -j $LANES" \
    bash -c "cd $index && wine $E2E_PROGRAMS/runplan.exe ci.bat -j $LANES >ci.out 2>&1"
  ci_wall=$STEP_WALL
  step "Fuselor.exe" bash -c "wine $E2E_PROGRAMS/Fuselor.exe \
    $(printf %q "$(windows_path "$index")") >$WORK/fuse-$limit.out"
  fuse_wall=$STEP_WALL
  step "merges and final run: runplan.exe cm.bat -j $LANES" \
    bash -c "cd $index && wine $E2E_PROGRAMS/runplan.exe cm.bat -j $LANES >cm.out 2>&1"
  cm_wall=$STEP_WALL
  python3 bench/pack_compare.py trace "$index/cm.trace.json"
  iconv -c -f CP932 -t UTF-8 "$index/ci.out" | grep -a '^runplan' | tr -d '\r' | sed 's/^/   ci.bat: /'
  iconv -c -f CP932 -t UTF-8 "$index/cm.out" | grep -a '^runplan' | tr -d '\r' | sed 's/^/   cm.bat: /'
  total=$(echo "$plan_wall + $ci_wall + $fuse_wall + $cm_wall" | bc)
  printf '   whole build %.1f s against one mknmz %.1f s: ratio %.2f (goal: at most 0.75)\n' \
    "$total" "$one_wall" "$(echo "$total / $one_wall" | bc -l)"
  python3 bench/pack_compare.py same "$one" "$index"
done
e2e_stop
trap - EXIT
