#!/usr/bin/env bash
# Speed and memory of the programs beside the tools a user would compare them with, on the
# same data in the same run. Prints figures; asserts nothing (this is no test).
#
#   bash bench/run.sh [walk] [memory] [flush] [checker] [merger] [runplan] [refresh] [overhead]
#                     [window] [share] [namazu] [update] [pack]
#   (default: all but namazu, update and pack)
#
# update: runplan's refresh in place against Namazu's own update on the corpus of Debian
# packages, with the full build, a fresh one pass and a compaction: about 25 minutes.
#
# namazu: Debian's Namazu alone on the corpus of Debian packages (bench/corpus.sh makes it once):
# bench/namazu.sh with all its figures, about 35 minutes of processor time (bench/namazu.sh
# FIGURE... for some).
# pack: the whole build with groups packed to the limits against one mknmz over the corpus, under
# Wine (bench/pack.sh, about 20 minutes of processor time per limit and the one mknmz).
#
# Environment: BENCH_RUNS (timed runs per command, default 5; for runplan, whose runs take
# minutes, BENCH_RUNPLAN_RUNS, default 3; on the large tree BENCH_LARGE_RUNS, default 3),
# BENCH_DATA (where the generated data lives, default
# build/bench-data; reused while its parameters stay the same), BENCH_BUILD (Release build
# folder, default build/bench), BENCH_WINDOWS_BUILD (Release Windows build for the window
# figure, default build/bench-windows).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
BUILD=${BENCH_BUILD:-$ROOT/build/bench}
DATA=${BENCH_DATA:-$ROOT/build/bench-data}
RUNS=${BENCH_RUNS:-5}
figures=("$@")
[ ${#figures[@]} -gt 0 ] || figures=(walk memory flush checker merger runplan refresh overhead window share)
LARGE_RUNS=${BENCH_LARGE_RUNS:-3}

for tool in hyperfine /usr/bin/time python3 du wc; do
  command -v "$tool" >/dev/null || { echo "bench: $tool is missing (run scripts/setup.sh)" >&2; exit 1; }
done

echo "== build (Release, native)"
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DNC_TESTS=OFF >/dev/null
cmake --build "$BUILD" -j2 >/dev/null
mkdir -p "$DATA"
case "$BUILD$DATA" in
*[[:space:]]*) echo "bench: the build and data folders must not hold blanks" >&2; exit 1 ;;
esac
"${CXX:-c++}" -std=c++20 -O2 -o "$BUILD/GenerateTree" bench/GenerateTree.cpp

PARCELOR=$BUILD/planner/Parcelor
FUSELOR=$BUILD/merger/Fuselor
VERDICTOR=$BUILD/checker/verdictor

load() { cut -d' ' -f1-3 /proc/loadavg; }

# Needs at least $1 GiB and $2 thousand inodes free where the data lives.
need_space() {
  local free_k inodes
  free_k=$(df -Pk "$DATA" | awk 'NR==2 {print $4}')
  inodes=$(df -Pi "$DATA" | awk 'NR==2 {print $4}')
  if [ "$free_k" -lt $(($1 * 1024 * 1024)) ] || [ "$inodes" -lt $(($2 * 1000)) ]; then
    echo "bench: $DATA needs $1 GiB and $2k inodes free" >&2
    exit 1
  fi
}

# A tree made once per set of parameters: tree NAME GENERATOR-ARGS... It needs 2 GiB and 1.2
# million inodes free, or what TREE_NEEDS says ("GIB THOUSANDS-OF-INODES").
tree() {
  local name=$1 dir=$DATA/$1
  shift
  if [ ! -f "$dir.done" ]; then
    rm -rf "$dir"
    # shellcheck disable=SC2086
    need_space ${TREE_NEEDS:-2 1200}
    echo "   generating $name ..." >&2
    "$BUILD/GenerateTree" "$1" "$dir" "${@:2}" >"$dir.done.tmp"
    mv "$dir.done.tmp" "$dir.done"
  fi
  echo "$dir"
}

# Timed runs after one warm-up run of each command: timed NAME COMMAND... (each command one
# string, run without a shell). The commands take turns, one round after another, so that load
# from elsewhere on the machine falls on all of them alike. Prints the name for `report`.
# TIMED_PREPARE, when set, is run before every run of every command; TIMED_WARMUP=0 skips the
# warm-up round.
timed() {
  local name=$1 round prepare=()
  shift
  [ -z "${TIMED_PREPARE:-}" ] || prepare=(--prepare "$TIMED_PREPARE")
  rm -f "$DATA/$name".r*.json
  [ "${TIMED_WARMUP:-1}" = 0 ] || hyperfine -N "${prepare[@]}" --warmup 1 --runs 1 "$@" >/dev/null
  for round in $(seq "${TIMED_RUNS:-$RUNS}"); do
    hyperfine -N "${prepare[@]}" --runs 1 --export-json "$DATA/$name.r$round.json" "$@" >/dev/null
  done
  echo "$name"
}

# Per command: the median wall time over the rounds, its range and the median processor time
# (user and system, less disturbed by other load); then the ratios asked for, each the median
# of the ratios within a round, with their range:
# report NAME LABEL... [-- I/J...]  (I/J: command I over command J, counted from 1; by default
# every command over the first)
report() {
  python3 - "$DATA" "$@" <<'EOF'
import glob, json, statistics, sys
data, name, args = sys.argv[1], sys.argv[2], sys.argv[3:]
rounds = [json.load(open(f))["results"] for f in sorted(glob.glob("%s/%s.r*.json" % (data, name)))]
cut = args.index("--") if "--" in args else len(args)
labels, pairs = args[:cut], args[cut + 1:]
wall = [[r[c]["times"][0] for r in rounds] for c in range(len(labels))]
cpu = [[r[c]["user"] + r[c]["system"] for r in rounds] for c in range(len(labels))]
for label, w, c in zip(labels, wall, cpu):
    print("   %-40s median %7.3f s  (%.3f to %.3f; cpu %.3f s; %d runs)" %
          (label, statistics.median(w), min(w), max(w), statistics.median(c), len(w)))
pairs = [tuple(int(x) - 1 for x in p.split("/")) for p in pairs]
for i, j in pairs or [(i, 0) for i in range(1, len(labels))]:
    ratios = [a / b for a, b in zip(wall[i], wall[j])]
    print("   ratio %5.2f (%.2f to %.2f) = %s / %s" %
          (statistics.median(ratios), min(ratios), max(ratios), labels[i], labels[j]))
EOF
}

# Median peak resident memory in MiB over three runs: peak COMMAND...
peak() {
  local kib=()
  for _ in 1 2 3; do
    kib+=("$(/usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ {print $2}')")
  done
  printf '%s\n' "${kib[@]}" | sort -n | sed -n 2p | awk '{printf "%.1f", $1 / 1024}'
}

# The distribution with the Namazu stand-ins, the 16 x 400 corpus (made once) and Wine's
# end-to-end helpers, for the figures that run the scripts under Wine. Sets ZIP.
wine_corpus() {
  local corpus=$1
  bash scripts/build-windows.sh distribution mknmz_standin nmzmerge_standin gcnmz_standin >/dev/null
  if [ ! -f "$corpus.done" ]; then
    rm -rf "$corpus"
    python3 bench/generate_corpus.py "$corpus" 16 400
    touch "$corpus.done"
  fi
  # shellcheck source=../scripts/lib/wine.sh
  source scripts/lib/wine.sh
  # shellcheck source=../scripts/lib/e2e.sh
  source scripts/lib/e2e.sh
  ZIP=$(distribution_zip)
}

# ci.bat and cm.bat of a generated corpus under Wine, with Debian's Namazu behind the stand-ins
# of tests/e2e: the command interpreter, runplan.exe -j 1, -j 2 and -j as many as there are
# processors (when that is more). Every run starts from the same state of the same index folder
# (the scripts name it), in one Wine server that stays up between runs.
runplan_figure() {
  local corpus=$DATA/corpus-16x400 work=$DATA/runplan index lanes widths runplan run
  wine_corpus "$corpus"
  local zip=$ZIP
  e2e_start "$work" "${zip%.zip}" >/dev/null
  trap e2e_stop EXIT
  wineserver -p
  index=$work/index
  e2e_plan "$corpus" "$index" 300 2000000000
  cp -p "$index/ci.bat" "$work/ci.bat"
  (cd "$index" && wine cmd /c ci.bat >/dev/null 2>&1)
  e2e_fuse "$index"
  cp -a "$index" "$work/indexed"
  runplan=$E2E_PROGRAMS/runplan.exe
  widths=(1 2)
  [ "$(nproc)" -le 2 ] || widths+=("$(nproc)")
  local ci=("bash -c 'cd $index && wine cmd /c ci.bat >/dev/null 2>&1'")
  local cm=("bash -c 'cd $index && wine cmd /c cm.bat >/dev/null 2>&1'")
  local labels=("cmd /c")
  for lanes in "${widths[@]}"; do
    ci+=("bash -c 'cd $index && wine $runplan ci.bat -j $lanes >/dev/null 2>&1'")
    cm+=("bash -c 'cd $index && wine $runplan cm.bat -j $lanes >/dev/null 2>&1'")
    labels+=("runplan -j $lanes")
  done
  echo "   $(grep -c '^cmd /c mknmz' "$work/ci.bat") groups of 400 files" \
    "($(du -sm "$corpus" | cut -f1) MiB), cm.bat with $(grep -c nmzmerge "$index/cm.bat") merges"
  run=$(TIMED_WARMUP=0 TIMED_RUNS=${BENCH_RUNPLAN_RUNS:-3} \
    TIMED_PREPARE="bash -c 'find $index -mindepth 1 -delete && cp -p $work/ci.bat $index/'" \
    timed runplan-ci "${ci[@]}")
  report "$run" "${labels[@]/%/ ci.bat}"
  run=$(TIMED_WARMUP=0 TIMED_RUNS=${BENCH_RUNPLAN_RUNS:-3} \
    TIMED_PREPARE="bash -c 'find $index -mindepth 1 -delete && cp -a $work/indexed/. $index/'" \
    timed runplan-cm "${cm[@]}")
  report "$run" "${labels[@]/%/ cm.bat}"
  # A lane holds one mknmz (or nmzmerge) at a time; the interpreter, the checker and runplan
  # itself take a few MiB under Wine.
  printf '   %-58s %6s MiB\n' \
    "peak per lane: mknmz on one group of 400 files" \
    "$(peak bash -c "rm -rf $work/peak && mkdir $work/peak && exec mknmz -U -O $work/peak $corpus/part000")" \
    "peak per lane: nmzmerge of the last round (all files)" \
    "$(peak bash -c "rm -rf $work/peak && mkdir $work/peak && exec nmzmerge $work/peak $index/3_0001 $index/3_0002")"
  rm -rf "$work/peak"
  # The machine's own bound for two lanes: two mknmz at once natively, beside one alone. On
  # two processors with nothing shared, two take as long as one.
  run=$(TIMED_RUNS=${BENCH_RUNPLAN_RUNS:-3} \
    TIMED_PREPARE="bash -c 'rm -rf $work/n1 $work/n2 && mkdir $work/n1 $work/n2'" \
    timed runplan-native \
    "bash -c 'mknmz -U -O $work/n1 $corpus/part000 >/dev/null 2>&1'" \
    "bash -c 'mknmz -U -O $work/n1 $corpus/part000 >/dev/null 2>&1 & mknmz -U -O $work/n2 $corpus/part001 >/dev/null 2>&1; wait'")
  report "$run" "natively, one mknmz on one group" "natively, two mknmz at once"
  rm -rf "$work/n1" "$work/n2"
  e2e_stop
  trap - EXIT
  echo "   goal: -j 2 at least 1.7 x as fast as cmd /c for ci.bat (ratio at most 0.59);" \
    "-j 1 within 5 % of cmd /c"
}

# A refresh at the cost of what changed, on the corpus of runplan_figure at -j 2 under Wine with
# Debian's Namazu: the full build (runplan ci.bat, Fuselor, runplan cm.bat), then a refresh with
# nothing changed and one with one file rewritten in one group (runplan ci.bat --rebuild,
# Fuselor, runplan cm.bat --rebuild), every round from the same starting state.
refresh_figure() {
  local corpus=$DATA/corpus-16x400 work=$DATA/refresh index changed runplan fuselor winindex
  wine_corpus "$corpus"
  local zip=$ZIP
  rm -rf "$work"
  e2e_start "$work" "${zip%.zip}" >/dev/null
  trap e2e_stop EXIT
  wineserver -p
  index=$work/index
  winindex=$(windows_path "$index")
  runplan="wine $E2E_PROGRAMS/runplan.exe"
  # The commands below go through bash once more: the Windows path's backslashes are escaped
  # for it (unescaped, Fuselor was handed Z:workwt-bench... and wrote no cm.bat).
  fuselor="wine $E2E_PROGRAMS/Fuselor.exe $(printf %q "$winindex")"
  e2e_plan "$corpus" "$index" 300 2000000000
  cp -p "$index/ci.bat" "$work/ci.bat"
  local build="cd $index && $runplan ci.bat -j 2; $fuselor; $runplan cm.bat -j 2"
  local refresh="cd $index && $runplan ci.bat --rebuild -j 2; $fuselor; $runplan cm.bat --rebuild -j 2"
  bash -c "$build" >"$work/build.out" 2>&1
  cp -a "$index" "$work/built"
  changed=$corpus/part005/doc00007.txt
  cp -p "$changed" "$work/unchanged.txt"
  local restore="rm -rf $index && cp -a $work/built $index && cp -p $work/unchanged.txt $changed"
  local runs=${BENCH_RUNPLAN_RUNS:-3}
  run=$(TIMED_WARMUP=0 TIMED_RUNS=$runs \
    TIMED_PREPARE="bash -c 'find $index -mindepth 1 -delete && cp -p $work/ci.bat $index/'" \
    timed refresh-build "bash -c '$build >/dev/null 2>&1'")
  report "$run" "full build (ci.bat, Fuselor, cm.bat)"
  run=$(TIMED_WARMUP=0 TIMED_RUNS=$runs TIMED_PREPARE="bash -c '$restore'" \
    timed refresh-none "bash -c '$refresh >/dev/null 2>&1'")
  report "$run" "refresh, nothing changed"
  run=$(TIMED_WARMUP=0 TIMED_RUNS=$runs \
    TIMED_PREPARE="bash -c '$restore && echo rewritten >>$changed'" \
    timed refresh-one "bash -c '{ $refresh; } >$work/refresh-one.out 2>&1'")
  report "$run" "refresh, one file rewritten in one group"
  cp -p "$work/unchanged.txt" "$changed"
  # runplan speaks code page 932 here (LANG=ja_JP.UTF-8): its refresh lines read "更新:".
  echo "   last refresh with one file rewritten: $(grep -ac '^\[' "$work/refresh-one.out") jobs ended;" \
    "$(iconv -c -f CP932 -t UTF-8 "$work/refresh-one.out" | grep -E 'runplan: (refresh|更新):' | tr -d '\r' | tr '\n' ' ')"
  python3 - "$DATA" <<'PY'
import glob, json, statistics, sys
def median(name):
    return statistics.median(json.load(open(f))["results"][0]["times"][0]
                             for f in glob.glob("%s/%s.r*.json" % (sys.argv[1], name)))
full = median("refresh-build")
for name, label in (("refresh-none", "nothing changed"), ("refresh-one", "one group changed")):
    print("   ratio %5.3f = refresh, %s / full build" % (median(name) / full, label))
PY
  e2e_stop
  trap - EXIT
  echo "   goal: nothing changed at most 0.05 x the full build; one group changed at most 0.5 x," \
    "with 1 group run and 4 merges run, 11 skipped"
}

# The plain and the large tree only for the figures that walk them: the plain tree takes 2 GiB
# and a million inodes; the large one (408,224 folders, 4,164,344 files) 4,572,569 inodes, about
# 1.7 GiB on ext4 (its files are empty, with apparent sizes), and some minutes to make.
plain= large=
case " ${figures[*]} " in
*" walk "* | *" memory "* | *" flush "* | *" window "* | *" share "*)
  plain=$(tree plain-12-10-25-24 plain 12 10 25 24)
  ;;
esac
case " ${figures[*]} " in
*" walk "* | *" memory "* | *" window "* | *" share "*)
  # BENCH_LARGE_RUNS=0 leaves the large tree out of the window figure (not made for it alone).
  [ "$LARGE_RUNS" = 0 ] && [ "${figures[*]}" = window ] ||
    large=$(TREE_NEEDS="3 4700" tree large-10-20-40-50 large 10 20 40 50)
  ;;
esac
walk_out=$DATA/out-walk
mkdir -p "$walk_out"
groups() { echo $(($(wc -l <"$1/ci.bat") / 3)); }

# The two builds of update_figure, then the day's changes: prints a line for each. Uses its
# variables.
update_builds() {
  mkdir -p "$index" "$onepass"
  e2e_plan "$copy" "$index" "$files" 2000000000
  echo "   $(find "$copy" -type f | wc -l) files, $(grep -c '^cmd /c mknmz' "$index/ci.bat") groups" \
    "of at most $files files (load $(load))"
  (unset LC_ALL LC_MESSAGES LANGUAGE && LANG=ja_JP.UTF-8 /usr/bin/time -f '%e %U %S %M' \
    -o "$work/onepass.time" mknmz -U -O "$onepass" "$copy" >"$work/onepass.out" 2>&1) &
  local onepass_pid=$!
  # A group whose every file mknmz skips leaves no whole index and fails (its files go to the
  # final run); a merge that fails (under heavy load Wine's cmd once did not find nmzmerge.exe)
  # is run again by runplan cm.bat --rebuild, which keeps the merges done.
  /usr/bin/time -f '%e' -o "$work/build.time" bash -c "cd $index &&
    { $runplan ci.bat -j $jobs >ci.out 2>&1; echo ci.bat \$?; $fuselor >/dev/null 2>&1;
      $runplan cm.bat -j $jobs >cm.out 2>&1; c=\$?; echo cm.bat \$c;
      [ \$c = 1 ] && { $runplan cm.bat --rebuild -j $jobs >cm-again.out 2>&1; echo cm.bat --rebuild \$?; };
      true; } >$work/build.codes"
  wait "$onepass_pid"
  grep -Eq '^cm.bat( --rebuild)? [03]$' <(tail -n 1 "$work/build.codes") ||
    { echo "   the full build failed: $(tr '\n' ' ' <"$work/build.codes")" >&2; return 1; }
  echo "   full build (runplan ci.bat -j $jobs, Fuselor, runplan cm.bat -j $jobs): $(cat "$work/build.time") s," \
    "exit codes: $(paste -sd, "$work/build.codes")," \
    "$(python3 "$live" "$index" | wc -l) documents; one mknmz beside it (natively):" \
    "$(awk '{ printf "%s s, cpu %.1f s, peak %.1f MiB", $1, $2 + $3, $4 / 1024 }' "$work/onepass.time")," \
    "$(python3 "$live" "$onepass" | wc -l) documents (load $(load))"
  echo "   $(python3 bench/day_changes.py "$copy")"
  cp -a "$index" "$work/index.built"
  cp -a "$onepass" "$work/onepass.built"
}

# The nightly refresh on the corpus of Debian packages (bench/corpus.sh; NAMAZU_TREE, default
# BENCH_DATA/corpus, copied, never changed) under Wine with Debian's Namazu behind the stand-ins:
# the full build (Parcelor.exe at BENCH_UPDATE_FILES files a group, default 1000; runplan ci.bat,
# Fuselor.exe, runplan cm.bat, -j BENCH_UPDATE_JOBS, default 4) beside one mknmz over the same
# copy, natively; then a day's changes (bench/day_changes.py, seed 1) and, side by side from the
# same start in each round, runplan cm.bat --refresh against the same final-run command over the
# one-pass index, natively and through the mknmz stand-in under Wine; last a fresh mknmz over the
# changed copy, and the refreshed index against it word by word, then after runplan --compact
# document by document and key by key.
update_figure() {
  local tree=${NAMAZU_TREE:-$DATA/corpus} work=$DATA/update copy index onepass runplan fuselor
  local jobs=${BENCH_UPDATE_JOBS:-4} files=${BENCH_UPDATE_FILES:-1000} live=tests/e2e/live_documents.py
  local words=bench/namazu_index.py
  [ -d "$tree" ] || bash bench/corpus.sh "$tree" >&2
  bash scripts/build-windows.sh distribution mknmz_standin nmzmerge_standin gcnmz_standin >/dev/null
  # shellcheck source=../scripts/lib/wine.sh
  source scripts/lib/wine.sh
  # shellcheck source=../scripts/lib/e2e.sh
  source scripts/lib/e2e.sh
  local zip
  zip=$(distribution_zip)
  copy=$work/corpus index=$work/index onepass=$work/onepass
  # BENCH_UPDATE_REUSE=1 starts from the builds and the day's changes of the last run, whose
  # lines it prints again.
  local reuse=0
  [ "${BENCH_UPDATE_REUSE:-0}" = 1 ] && [ -f "$work/built.done" ] && reuse=1
  [ "$reuse" = 1 ] || { rm -rf "$work" && mkdir -p "$work" && cp -a "$tree" "$copy"; }
  e2e_start "$work" "${zip%.zip}" >/dev/null
  trap e2e_stop EXIT
  wineserver -p
  runplan="wine $E2E_PROGRAMS/runplan.exe"
  fuselor="wine $E2E_PROGRAMS/Fuselor.exe $(printf %q "$(windows_path "$index")")"
  if [ "$reuse" = 1 ]; then
    sed 's/^   /   (reused) /' "$work/built.lines"
  else
    update_builds | tee "$work/built.lines"
    touch "$work/built.done"
  fi
  local native=$work/onepass-native wined=$work/onepass-wine
  local restore="rm -rf $index $native $wined && cp -a $work/index.built $index &&"
  restore+=" cp -a $work/onepass.built $native && cp -a $work/onepass.built $wined"
  local run
  run=$(TIMED_WARMUP=0 TIMED_RUNS=${BENCH_RUNPLAN_RUNS:-3} TIMED_PREPARE="bash -c '$restore'" \
    timed update \
    "bash -c 'cd $index && $runplan cm.bat --refresh >refresh.out 2>&1; c=\$?; [ \$c = 0 ] || [ \$c = 3 ]'" \
    "bash -c 'LANG=ja_JP.UTF-8 mknmz -U -s -O $native $copy >$work/native.out 2>&1'" \
    "bash -c 'cd $wined && wine cmd /c mknmz -U -s -O $(printf %q "$(windows_path "$wined")") $(printf %q "$(windows_path "$copy")\\") >$work/wine.out 2>&1'")
  report "$run" "runplan.exe cm.bat --refresh (Wine)" "mknmz -U -s -O INDEX TREE, natively" \
    "cmd /c mknmz -U -s -O INDEX TREE (Wine, stand-in)" -- 1/2 1/3
  python3 - "$DATA" "$(cat "$work/build.time")" <<'PY'
import glob, json, statistics, sys
rounds = [json.load(open(f))["results"] for f in sorted(glob.glob("%s/update.r*.json" % sys.argv[1]))]
ours = statistics.median(r[0]["times"][0] for r in rounds)
print("   ratio %5.3f = the refresh / the full build (%s s)" % (ours / float(sys.argv[2]), sys.argv[2]))
PY
  # Each timed run started from the builds: once more, untimed, for the answers.
  bash -c "$restore"
  (cd "$index" && $runplan cm.bat --refresh >refresh.out 2>&1) || [ $? = 3 ]
  (LANG=ja_JP.UTF-8 mknmz -U -s -O "$native" "$copy" >"$work/native.out" 2>&1)
  echo "   the refresh said: $(iconv -c -f CP932 -t UTF-8 "$index/refresh.out" | grep -a 'runplan:' | tr -d '\r' | tr '\n' ' ')"
  echo "   group and result folders untouched: $(diff -rq -x 'runplan.*' -x 'NMZ.*' -x '*.out' \
    -x '*.trace.json' -x '99mknmz.*' "$work/index.built" "$index" >/dev/null && echo yes || echo no)"
  if [ "$reuse" = 0 ] || [ ! -f "$work/fresh.done" ]; then
    rm -rf "$work/fresh" && mkdir "$work/fresh"
    (unset LC_ALL LC_MESSAGES LANGUAGE && LANG=ja_JP.UTF-8 /usr/bin/time -f '%e %U %S %M' \
      -o "$work/fresh.time" mknmz -U -O "$work/fresh" "$copy" >"$work/fresh.out" 2>&1)
    touch "$work/fresh.done"
  fi
  echo "   fresh mknmz over the changed copy: $(awk '{ printf "%s s, cpu %.1f s", $1, $2 + $3 }' "$work/fresh.time")," \
    "$(python3 "$live" "$work/fresh" | wc -l) documents"
  python3 "$words" words "$work/onepass.built" "$work/fresh" "$copy.day-words" "$work/words"
  python3 "$words" hits "$work/fresh" "$work/words" >"$work/hits.fresh"
  python3 "$words" hits "$index" "$work/words" >"$work/hits.refreshed"
  python3 "$words" hits "$native" "$work/words" >"$work/hits.namazu"
  /usr/bin/time -f '%e' -o "$work/compact.time" bash -c "cd $index && $runplan cm.bat --compact >compact.out 2>&1"
  python3 "$words" hits "$index" "$work/words" >"$work/hits.compacted"
  echo "   $(wc -l <"$work/words") sampled words, $(awk '$1 > 0' "$work/hits.fresh" | wc -l) found" \
    "in the fresh one pass; mismatches against it: refreshed" \
    "$(paste "$work/hits.fresh" "$work/hits.refreshed" | awk '$1 != $2' | wc -l)," \
    "Namazu's update $(paste "$work/hits.fresh" "$work/hits.namazu" | awk '$1 != $2' | wc -l)," \
    "after runplan --compact ($(cat "$work/compact.time") s)" \
    "$(paste "$work/hits.fresh" "$work/hits.compacted" | awk '$1 != $2' | wc -l)"
  echo "   after runplan --compact: the same documents as the fresh one pass:" \
    "$(cmp -s <(python3 "$live" "$work/fresh") <(python3 "$live" "$index") && echo yes || echo no);" \
    "the same keys: $(cmp -s "$work/fresh/NMZ.w" "$index/NMZ.w" && echo yes || echo no);" \
    "entries still marked: $(grep -c '^# ' "$index/NMZ.r" || true);" \
    "NMZ.*.BAK left: $(find "$index" -maxdepth 1 -name 'NMZ.*.BAK' | wc -l)"
  e2e_stop
  trap - EXIT
  echo "   goal: the refresh at most 1.5 x Namazu's update and at most 0.05 x the full build;" \
    "no mismatch; after the compaction the same documents and keys"
}

for figure in "${figures[@]}"; do
  case $figure in
  walk)
    japanese=$(tree plain-ja-12-10-25-24 plain-ja 12 10 25 24)
    echo "== 1. planner walk: Parcelor against du -s --apparent-size, $(cat "$plain.done") (load $(load))"
    run=$(timed walk "du -s --apparent-size $plain" "$PARCELOR $plain $walk_out 400 2000000000" \
      "du -s --apparent-size $japanese" "$PARCELOR $japanese $DATA/out-walk-ja 400 2000000000")
    report "$run" "du -s --apparent-size" "Parcelor, limit 400 files" \
      "du -s --apparent-size, Japanese names" "Parcelor, Japanese names" -- 2/1 4/3
    echo "   groups planned: $(groups "$walk_out")"
    echo "   the large tree, $(cat "$large.done"), $LARGE_RUNS rounds (load $(load))"
    run=$(TIMED_RUNS=$LARGE_RUNS timed walk-large "du -s --apparent-size $large" \
      "$PARCELOR $large $DATA/out-walk-large 400 2000000000")
    report "$run" "du -s --apparent-size, large tree" "Parcelor, large tree, limit 400 files"
    echo "   groups planned: $(groups "$DATA/out-walk-large"); goal: at most 1.00 x du"
    ;;
  memory)
    echo "== 2. planner peak memory (load $(load))"
    small=$(tree plain-12-10-25-6 plain 12 10 25 6)
    printf '   %-58s %6s MiB\n' \
      "du -s --apparent-size, plain tree" "$(peak du -s --apparent-size "$plain")" \
      "Parcelor, plain tree, limits 400 files" "$(peak "$PARCELOR" "$plain" "$walk_out" 400 2000000000)"
    printf '   %-58s %6s MiB   (%s groups)\n' \
      "Parcelor, plain tree, limit 800000 bytes" "$(peak "$PARCELOR" "$plain" "$walk_out" 100000000 800000)" "$(groups "$walk_out")" \
      "Parcelor, plain tree, limits 5000 files" "$(peak "$PARCELOR" "$plain" "$walk_out" 5000 2000000000)" "$(groups "$walk_out")" \
      "Parcelor, plain tree, no limit reached" "$(peak "$PARCELOR" "$plain" "$walk_out" 2000000000 2000000000)" "$(groups "$walk_out")" \
      "Parcelor, $(cat "$small.done"), limits 400 files" "$(peak "$PARCELOR" "$small" "$walk_out" 400 2000000000)" "$(groups "$walk_out")"
    # The same limits on the plain tree and on the large tree, five times its folders: memory
    # that grows with the depth, the pending folders and the plan, not with the tree.
    for limit in 400 2000; do
      on_plain=$(peak "$PARCELOR" "$plain" "$walk_out" "$limit" 2000000000)
      plain_groups=$(groups "$walk_out")
      on_large=$(peak "$PARCELOR" "$large" "$DATA/out-memory-large" "$limit" 2000000000)
      printf '   %-58s %6s MiB   (%s groups)\n' \
        "Parcelor, plain tree, limit $limit files" "$on_plain" "$plain_groups" \
        "Parcelor, large tree, limit $limit files" "$on_large" "$(groups "$DATA/out-memory-large")"
      echo "   ratio $(python3 -c "print('%.2f' % ($on_large / $on_plain))") = large tree / plain tree, limit $limit files"
    done
    printf '   %-58s %6s MiB\n' "du -s --apparent-size, large tree" "$(peak du -s --apparent-size "$large")"
    echo "   goal: at most 32 MiB on the large tree, at most 1.5 x the plain tree's figure"
    ;;
  flush)
    flush=$(tree flush-2000 flush 2000)
    echo "== 5. flush scan worst case: $(cat "$flush.done"), one scan over every entry (load $(load))"
    run=$(timed flush "$PARCELOR $plain $walk_out 400 2000000000" \
      "$PARCELOR $flush $DATA/out-flush 50000 2000000000" \
      "du -s --apparent-size $plain" "du -s --apparent-size $flush")
    report "$run" "Parcelor, plain tree" "Parcelor, worst-case tree" "du, plain tree" \
      "du, worst-case tree" -- 2/1 1/3 2/4
    echo "   groups planned on the worst-case tree: $(groups "$DATA/out-flush")"
    ;;
  checker)
    echo "== 3. checker: verdictor against wc -l (load $(load))"
    if [ ! -x "$VERDICTOR" ]; then
      echo "   skipped: $VERDICTOR is not built"
      continue
    fi
    log=$DATA/log-2048.log long=$DATA/log-long-100.log
    if [ ! -f "$log" ]; then
      need_space 3 1
      python3 bench/generate_log.py "$log" 2048
    fi
    [ -f "$long" ] || python3 bench/generate_log.py "$long" 0 100
    printf 'x' >"$DATA/log.err"  # an error file with output stays in place run after run
    run=$(timed checker "wc -l $log" "$VERDICTOR $log $DATA/log.err $DATA/all.log")
    report "$run" "wc -l, $(($(stat -c %s "$log") >> 20)) MiB log" "verdictor"
    printf '   %-58s %6s MiB\n' \
      "peak: wc -l" "$(peak wc -l "$log")" \
      "peak: verdictor" "$(peak "$VERDICTOR" "$log" "$DATA/log.err" "$DATA/all.log")" \
      "peak: verdictor, log with one 100 MiB line" "$(peak "$VERDICTOR" "$long" "$DATA/log.err" "$DATA/all.log")"
    echo "   goal: at most 1.50 x wc -l, at most 16 MiB; with the long line bounded by the line"
    ;;
  merger)
    echo "== 4. merge writer: Fuselor unattended (load $(load))"
    if [ ! -x "$FUSELOR" ]; then
      echo "   skipped: $FUSELOR is not built"
      continue
    fi
    for n in 10000 100000; do
      # An index folder as the index script leaves it: group folders with the (empty) files of a
      # whole index, and the group's log beside each; the run record in namazu.ini beside the
      # program. The mark names the whole index: data made when one file counted is made anew.
      dir=$DATA/merge-$n
      if [ ! -f "$dir.whole.done" ]; then
        rm -rf "$dir"
        need_space 1 $((n * 3 / 1000 + 1))
        python3 - "$dir" "$n" <<'EOF'
import os, sys
root, n = sys.argv[1], int(sys.argv[2])
os.makedirs(os.path.join(root, "idx"))
os.makedirs(os.path.join(root, "prog"))
for k in range(1, n + 1):
    group = os.path.join(root, "idx", "1_%04d" % k)
    os.mkdir(group)
    for name in ("NMZ.i", "NMZ.ii", "NMZ.r", "NMZ.t", "NMZ.w", "NMZ.wi", "NMZ.p", "NMZ.pi"):
        open(os.path.join(group, name), "wb").close()
    open(group + ".log", "wb").close()
record = [("[結果]", None), ("フォルダー数", str(n)),
          ("ターゲットソースフォルダー", "D:\\src\\"),
          ("作成インデックスフォルダー", "D:\\idx\\")]
with open(os.path.join(root, "prog", "namazu.ini"), "wb") as f:
    for key, value in record:
        line = key if value is None else key + "=" + value
        f.write(line.encode("cp932") + b"\r\n")
EOF
        rm -f "$dir.done"
        touch "$dir.whole.done"
      fi
      cp "$FUSELOR" "$dir/prog/Fuselor"
    done
    run=$(timed merger "$DATA/merge-10000/prog/Fuselor $DATA/merge-10000/idx" \
      "$DATA/merge-100000/prog/Fuselor $DATA/merge-100000/idx")
    report "$run" "Fuselor, 10,000 groups" "Fuselor, 100,000 groups"
    echo "   cm.bat lines for 100,000 groups: $(wc -l <"$DATA/merge-100000/idx/cm.bat")"
    printf '   %-58s %6s MiB\n' "peak: Fuselor, 100,000 groups" \
      "$(peak "$DATA/merge-100000/prog/Fuselor" "$DATA/merge-100000/idx")"
    echo "   goal: linear in the groups (ratio near 10)"
    ;;
  overhead)
    # With the tests' fake job runner, which lives in the test build: runplan's own cost.
    echo "== runplan's own cost per job and its memory, with the fake job runner (load $(load))"
    cmake -S . -B "$BUILD-tests" -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$BUILD-tests" -j2 --target runplan_overhead >/dev/null
    for groups in 2000 20000; do
      for script in ci cm; do
        line=$(/usr/bin/time -v "$BUILD-tests/bench/runplan_overhead" "$groups" "$script" 2>"$DATA/overhead.time")
        disk=$(/usr/bin/time -v "$BUILD-tests/bench/runplan_overhead" "$groups" "$script" disk 2>&1 >/dev/null |
          awk -F': ' '/Maximum resident/ {printf "%.1f", $2 / 1024}')
        echo "   $line; peak $(awk -F': ' '/Maximum resident/ {printf "%.1f", $2 / 1024}' "$DATA/overhead.time") MiB" \
          "($disk MiB for the fake disk and the script alone)"
      done
    done
    echo "   goal: runplan's own cost under a millisecond per job"
    ;;
  refresh)
    echo "== refresh: runplan --rebuild against the full build under Wine (load $(load))"
    refresh_figure
    ;;
  update)
    echo "== update: runplan --refresh in place against Namazu's own update, on the corpus of Debian packages (load $(load))"
    update_figure
    ;;
  runplan)
    echo "== 6. runplan.exe under Wine against the command interpreter (load $(load))"
    runplan_figure
      ;;
  window)
    # Its own shell: the Wine locale and prefix stay out of the other figures.
    (
      WINBUILD=${BENCH_WINDOWS_BUILD:-$ROOT/build/bench-windows}
      for tool in x86_64-w64-mingw32-g++-posix wine Xvfb; do
        command -v "$tool" >/dev/null || { echo "bench: $tool is missing (run scripts/setup.sh)" >&2; exit 1; }
      done
      # The toolchain is read on the first configure only; naming it again draws a warning.
      toolchain=()
      [ -f "$WINBUILD/CMakeCache.txt" ] || toolchain=(-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake)
      cmake -S . -B "$WINBUILD" "${toolchain[@]}" -DCMAKE_BUILD_TYPE=Release -DNC_TESTS=OFF >/dev/null
      cmake --build "$WINBUILD" -j2 --target Parcelor BareWalk >/dev/null
      source scripts/lib/wine.sh
      trap 'wine_prefix_end; xvfb_stop' EXIT
      wine_prefix
      xvfb_start  # Parcelor's window is shown on a virtual display
      wineserver -p  # one server for every run, as for a user whose session has one running
      # The programs beside each other; Parcelor's namazu.ini lands there too.
      prog=$DATA/window
      mkdir -p "$prog"
      cp "$WINBUILD/planner/Parcelor.exe" "$WINBUILD/bench/BareWalk.exe" "$prog/"
      # A Linux path as the Windows programs see it on drive Z:, quoted for hyperfine.
      windows() { echo "'Z:${1//\//\\}'"; }
      echo "== 7. planner window: Parcelor.exe unattended against a bare walk with the wide find functions, both under Wine (prefix $WINEPREFIX), $(cat "$plain.done") (load $(load))"
      run=$(timed window "wine $prog/BareWalk.exe $(windows "$plain")" \
        "wine $prog/Parcelor.exe $(windows "$plain") $(windows "$DATA/out-window") 500 50000000" \
        "wine $prog/Parcelor.exe $(windows "$plain") $(windows "$DATA/out-window-400") 400 2000000000" \
        "wine $prog/Parcelor.exe $(windows "$plain") $(windows "$DATA/out-window-pack") 500 50000000 --pack")
      report "$run" "bare walk, FindFirstFileExW" "Parcelor.exe, 500 files, 50000000 bytes" \
        "Parcelor.exe, 400 files, 2000000000 bytes" "Parcelor.exe --pack, 500 files"
      echo "   groups planned: $(groups "$DATA/out-window"), $(groups "$DATA/out-window-400") and" \
        "$(groups "$DATA/out-window-pack") packed"
      [ -n "$large" ] || exit 0
      echo "   the large tree, $(cat "$large.done"), $LARGE_RUNS rounds (load $(load))"
      run=$(TIMED_RUNS=$LARGE_RUNS timed window-large "wine $prog/BareWalk.exe $(windows "$large")" \
        "wine $prog/Parcelor.exe $(windows "$large") $(windows "$DATA/out-window-large") 400 2000000000")
      report "$run" "bare walk, FindFirstFileExW, large tree" \
        "Parcelor.exe, large tree, 400 files"
      echo "   groups planned: $(groups "$DATA/out-window-large"); goal: at most 1.20 x the bare walk"
    )
    ;;
  namazu)
    echo "== Debian's Namazu on the corpus of Debian packages (load $(load))"
    bash bench/namazu.sh
    ;;
  pack)
    bash bench/pack.sh
    ;;
  share)
    departments=$(tree departments departments)
    echo "== 8. share of the files in groups; the rest is left to the final mknmz run of cm.bat (load $(load))"
    for named in "plain tree:$plain" "large tree:$large" "department-shaped tree, $(cat "$departments.done"):$departments"; do
      for limit in 2000 500; do
        # The plan's list goes to standard output: thousands of lines, not a figure.
        "$PARCELOR" "${named#*:}" "$DATA/out-share" "$limit" 2000000000 >/dev/null
        # The English half of ci-excluded.txt's last line.
        printf '   %-58s %s\n' "${named%%:*}, limit $limit files" \
          "$(tail -n 1 "$DATA/out-share/ci-excluded.txt" | sed 's/.* \/ //; s/\r$//') ($(groups "$DATA/out-share") groups)"
      done
    done
    echo "   goal: on the department-shaped tree at least 99 % at 2000 files, at least 90 % at 500"
    ;;
  *)
    echo "bench: unknown figure $figure" >&2
    exit 2
    ;;
  esac
done
