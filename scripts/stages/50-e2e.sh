#!/usr/bin/env bash
# End to end under Wine with Debian's Namazu, with the programs as the distribution's zip holds
# them: ci.bat and cm.bat on the sample tree, the final index searched. Then the same on a copy
# of the tree in which one group's folder is emptied after planning and one group's indexer
# run writes errors. Then runplan.exe: both scripts in two lanes give the same final index as
# the command interpreter; a refresh after a day's changes updates the finished index in place,
# touches no group, gives the index of a one-pass mknmz and compacts it on demand, a refresh over
# a vanished tree changes nothing and a rebuild's final run over it is judged from its log; a failed group is reported and --resume runs it alone; a merge input
# without NMZ.t stops the merge; a plain run over groups that ran is refused, --restart runs
# them again; a second run is refused while the first holds the lock, which a killed run leaves
# to be taken over; Ctrl+C stops the lanes. An index folder named like a round folder, Namazu
# reached by a PATH line in the scripts, and a new plan into a used folder give the right index.
# A stopped mknmz's leftovers in the index folder are removed before the final run, and every
# finished index is proven, after its final run and with --check.
# Under a small ceiling the tree's index becomes a set of parts that namazu searches together
# as one index, and a refresh of one group changes its part alone; the same with packed groups.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
cd "$top"
# shellcheck source=../lib/wine.sh
source scripts/lib/wine.sh
# shellcheck source=../lib/e2e.sh
source scripts/lib/e2e.sh
# shellcheck source=../lib/e2e-set.sh
source scripts/lib/e2e-set.sh

lap() {
  e2e_lap
  echo "e2e: $* (${E2E_SECONDS} s)"
}
e2e_lap

work=build/e2e
mkdir -p build
if ! bash scripts/build-windows.sh distribution mknmz_standin nmzmerge_standin gcnmz_standin \
  >build/e2e-windows-build.log 2>&1; then
  tail -n 40 build/e2e-windows-build.log
  exit 1
fi
lap "Windows build ready"

status=0

# The zip holds one folder with the programs and the guides, and nothing of the test equipment.
zip=$(distribution_zip)
name=$(basename "$zip" .zip)
expected=$(for file in Parcelor.exe Fuselor.exe verdictor.exe runplan.exe README-ja.txt README-en.txt; do
  echo "$name/$file"
done | LC_ALL=C sort)
listed=$(cmake -E tar tf "$zip" | LC_ALL=C sort)
if [ "$listed" != "$expected" ]; then
  printf 'FAIL: the distribution holds\n%s\ninstead of\n%s\n' "$listed" "$expected"
  status=1
fi
# The programs run as a user unpacks them, apart from the build's own copy.
rm -rf "$work"
mkdir -p "$work"
(cd "$work" && cmake -E tar xf "$zip")

trap e2e_stop EXIT
e2e_start "$work" "$work/$name"
lap "distribution $name unpacked, Wine prefix ready"

# The outcome ("done", "failed", ...) of the latest entry of runplan's record in INDEX for the
# job of KIND ("group", "step", "final") that writes into the folder NAME.
recorded() {
  tr -d '\r' <"$1/runplan.record" | awk -F'\t' -v kind="$2" -v folder="$3" '
    BEGIN { name = "\\" folder }
    $1 == kind && substr($2, length($2) - length(name) + 1) == name { last = $3 }
    END { print last }'
}

# How many jobs of KIND the record in INDEX holds with OUTCOME as their latest.
recorded_count() {
  tr -d '\r' <"$1/runplan.record" | awk -F'\t' -v kind="$2" -v outcome="$3" '
    $1 == kind { latest[$2] = $3 }
    END { n = 0; for (key in latest) if (latest[key] == outcome) n++; print n }'
}

# True when FILE holds runplan's text NAME in LANGUAGE (en, ja: code page 932) as the catalog in
# runner/reports/Texts.h has it, with VALUES filled in (up to the first placeholder without one).
said_in() {
  local file=$1 text
  shift
  text=$(python3 tests/e2e/said.py "$@") || return
  LC_ALL=C grep -aqF -- "$text" "$file"
}

# runplan's output FILE, readable here: it writes code page 932.
show() {
  iconv -c -f CP932 -t UTF-8 "$1"
}

# Job lines ("[3/7] ...") in runplan's output FILE: one per job that ran.
jobs_run() {
  grep -ac '^\[' "$1" || true
}

# What INDEX holds, every file and folder with its size and time, but runplan's output NAME.
index_state() {
  find "$1" -mindepth 1 ! -name "$2" -printf '%P %s %T@\n' | LC_ALL=C sort | md5sum
}

# True while a process works in the folder LINUX (WINDOWS is its Windows path, its backslashes
# doubled): one that names it, or one that runs in it, as a job's command interpreter does,
# which names only its batch file yet holds the job's output file open. A Wine process still
# named wine64 never got as far as its program, since whoever started it was ended meanwhile
# (e2e_stop ends it): it touches nothing.
working_in() {
  local pid
  for pid in $(pgrep -f -- "$1") $(pgrep -f -- "$2") $(processes_in "$1"); do
    [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = wine64 ] || return 0
  done
  return 1
}

# Waits (up to 30 s) until no process works in INDEX: the jobs of a run that was killed or
# stopped, and the Linux halves of their stand-ins, end on their own.
wait_for_jobs() {
  local linux windows
  linux=$(realpath "$1")
  windows=$(windows_path "$1")
  windows=${windows//\\/\\\\}
  for _ in $(seq 300); do
    working_in "$linux" "$windows" || return 0
    sleep 0.1
  done
}

# Runs the chain on TREE into INDEX; BEFORE_INDEX (a function name or :) runs after planning.
# The scripts' exit codes are only shown: the check afterwards tells what went wrong.
chain() {
  local tree=$1 index=$2 before_index=$3 code
  e2e_plan "$tree" "$index" 50 100000000 || return
  lap "Parcelor.exe planned $(grep -c '^cmd /c mknmz' "$index/ci.bat") groups"
  "$before_index" "$index" "$tree"
  code=0
  e2e_index "$index" || code=$?
  lap "ci.bat ran, exit code $code"
  e2e_fuse "$index" || return
  lap "Fuselor.exe wrote cm.bat"
  code=0
  e2e_merge "$index" || code=$?
  lap "cm.bat ran, exit code $code"
}

# The stand-ins alone, from hand-written batch lines: a folder name that a shell would run, an
# index folder with a blank, a Japanese file name in the log, an empty error file, the tool's
# exit code.
check_standins() {
  local dir=$work/standins
  local odd="$dir/src/odd & \$(touch ran-by-a-shell) 'x';y"
  mkdir -p "$odd" "$dir/idx 1"
  printf 'kwodd\n' >"$odd/日本語.txt"
  local folder index
  folder=$(windows_path "$odd")
  index=$(windows_path "$dir/idx 1")
  printf 'cmd /c mknmz -U -O "%s" "%s" 1>"%s.log" 2>"%s.err"\r\necho first=%%ERRORLEVEL%%\r\n' \
    "$index" "$folder" "$index" "$index" >"$dir/t.bat"
  printf 'cmd /c mknmz -U -O "%s\\missing" "%s" 1>"%s2.log" 2>"%s2.err"\r\n' \
    "$index" "$folder" "$index" "$index" >>"$dir/t.bat"
  printf 'echo second=%%ERRORLEVEL%%\r\n' >>"$dir/t.bat"
  (cd "$dir" && wine cmd /c t.bat >t.out 2>&1)
  local failed=0
  grep -q 'first=0' "$dir/t.out" || { echo "FAIL: stand-in run: $(cat "$dir/t.out")"; failed=1; }
  [ -f "$dir/idx 1/NMZ.r" ] || { echo "FAIL: stand-in run made no index"; failed=1; }
  [ -z "$(find "$dir" -name ran-by-a-shell)" ] ||
    { echo "FAIL: a folder name was run as a shell command"; failed=1; }
  [ ! -s "$dir/idx 1.err" ] ||
    { echo "FAIL: error file of a clean run: $(cat "$dir/idx 1.err")"; failed=1; }
  iconv -f CP932 -t UTF-8 "$dir/idx 1.log" | grep -qF "/日本語.txt" ||
    { echo "FAIL: the log is not code page 932 with the file name"; failed=1; }
  grep -q 'second=2' "$dir/t.out" || { echo "FAIL: mknmz's exit code 2 got lost"; failed=1; }
  [ -s "$dir/idx 12.err" ] && iconv -f CP932 -t UTF-8 "$dir/idx 12.err" >/dev/null ||
    { echo "FAIL: no code page 932 message for a missing output folder"; failed=1; }
  return $failed
}
check_standins || status=1
lap "stand-ins checked"

# The stand-ins with a target list as the scripts write it (code page 932, CR LF, `\`, folders
# ending in `\`): a folder, a file of another folder, names with 0x5C as a second byte, a folder
# with a blank, an empty line and a drive Wine does not know. Then the list's long option in
# append mode after a change, --update after the list changed, and gcnmz: the index holds
# exactly the files listed, each once, in an index folder with a blank.
check_target_lists() {
  local dir=$work/lists failed=0 src index list idx expected
  src=$(realpath -m "$dir/src")
  index="$dir/list idx"
  mkdir -p "$src/plain/deep" "$src/other" "$src/ソフト" "$src/表" "$src/with blank" "$index"
  printf 'kwplain\n' >"$src/plain/p1.txt"
  printf 'kwdeep\n' >"$src/plain/deep/p2.txt"
  printf 'kwlisted\n' >"$src/other/o1.txt"
  printf 'kwunlisted\n' >"$src/other/o2.txt"
  printf 'kwsoft\n' >"$src/ソフト/s1.txt"
  printf 'kwhyou\n' >"$src/表/表.txt"
  printf 'kwbeside\n' >"$src/表/beside.txt"
  printf 'kwblank\n' >"$src/with blank/b1.txt"
  local w
  w=$(windows_path "$src")
  local lines=("$w\\plain\\" "$w\\other\\o1.txt" "" "$w\\ソフト\\" 'Q:\nowhere\x.txt'
    "$w\\表\\表.txt" "$w\\with blank\\")
  # The last line is not code page 932 (0x81 0x7F), which the stand-in cannot map.
  { printf '%s\r\n' "${lines[@]}" | iconv -f UTF-8 -t CP932; printf '\x81\x7f.txt\r\n'; } \
    >"$dir/g.targets"
  idx=$(windows_path "$index")
  list=$(windows_path "$dir/g.targets")

  # run N COMMAND-LINE: runs the line from a batch file in DIR, its output to N.log and N.err;
  # fails unless its exit code is 0.
  run() {
    printf 'cmd /c %s 1>%s.log 2>%s.err\r\necho code=%%ERRORLEVEL%%\r\n' "$2" "$1" "$1" >"$dir/$1.bat"
    (cd "$dir" && wine cmd /c "$1.bat" >"$1.out" 2>&1)
    grep -q 'code=0' "$dir/$1.out" || { echo "FAIL: $2: $(cat "$dir/$1.out")"; return 1; }
  }
  # holds FILE...: the index holds exactly the source files named, once each.
  holds() {
    local got want
    got=$(python3 tests/e2e/live_documents.py "$index") || return
    want=$(printf '%s\n' "${@/#/$src/}" | LC_ALL=C sort)
    [ "$got" = "$want" ] || { printf 'FAIL: the index holds\n%s\ninstead of\n%s\n' "$got" "$want"
      return 1; }
  }
  # finds WORD... N: namazu finds each WORD in N documents.
  finds() {
    local word got status=0
    for word in "${@:1:$#-1}"; do
      got=$(namazu -c "$word" "$index")
      [ "$got" = "${!#}" ] || { echo "FAIL: $word: $got hits instead of ${!#}"; status=1; }
    done
    return $status
  }
  local listed=(plain/p1.txt plain/deep/p2.txt other/o1.txt ソフト/s1.txt 表/表.txt
    "with blank/b1.txt")

  run 1 "mknmz -U -O \"$idx\" -F \"$list\"" || failed=1
  holds "${listed[@]}" || failed=1
  finds kwplain kwdeep kwlisted kwsoft kwhyou kwblank 1 && finds kwunlisted kwbeside 0 || failed=1
  # As a Windows mknmz says it, without line ends after the targets: the stand-in's word on the
  # line it cannot map, then mknmz's own on the empty line and on the drive that is not there
  # (Wine maps it into its prefix).
  {
    printf '未対応の対象: ' | iconv -f UTF-8 -t CP932
    printf '\x81\x7f.txt'
    printf 'Warning: target contains empty line, skip it\r\n未対応の対象: %s/dosdevices/q:/nowhere/x.txt' \
      "$WINEPREFIX" | iconv -f UTF-8 -t CP932
  } >"$dir/1.expected"
  cmp -s "$dir/1.err" "$dir/1.expected" ||
    { echo "FAIL: error file of mknmz -F: $(iconv -c -f CP932 -t UTF-8 "$dir/1.err")"; failed=1; }

  # A file rewritten and one added in a listed folder: the append run takes both, doubles none.
  printf 'kwchanged\n' >>"$src/plain/p1.txt"
  touch -d '+1 minute' "$src/plain/p1.txt"
  printf 'kwadded\n' >"$src/plain/p3.txt"
  run 2 "mknmz -U -s -O \"$idx\" --target-list=\"$list\"" || failed=1
  listed+=(plain/p3.txt)
  holds "${listed[@]}" && finds kwplain kwchanged kwadded 1 || failed=1

  # The list names one more file, a listed folder gets one: --update reads the list again.
  printf '%s\r\n' "$w\\other\\o2.txt" | iconv -f UTF-8 -t CP932 >>"$dir/g.targets"
  printf 'kwblanktwo\n' >"$src/with blank/b2.txt"
  run 3 "mknmz --update=\"$idx\"" || failed=1
  listed+=(other/o2.txt "with blank/b2.txt")
  holds "${listed[@]}" && finds kwunlisted kwblanktwo kwchanged 1 && finds kwbeside 0 || failed=1

  # gcnmz drops the marked entries and keeps the documents.
  grep -q '^# ' "$index/NMZ.r" || { echo "FAIL: the updated index has no marked entries"; failed=1; }
  run 4 "gcnmz \"$idx\"" || failed=1
  ! grep -q '^# ' "$index/NMZ.r" || { echo "FAIL: gcnmz left marked entries"; failed=1; }
  holds "${listed[@]}" && finds kwplain kwchanged kwadded kwunlisted kwblanktwo kwhyou 1 || failed=1
  return $failed
}
check_target_lists || status=1
lap "target lists checked"

# The sample tree's copy, which the refresh later changes; the same paths in both indexes.
tree=$work/tree
cp -r sample/tree "$tree"

echo "e2e: the sample tree"
if chain "$tree" "$work/sample/index" :; then
  python3 tests/e2e/chain_result.py check "$work/sample/index" "$tree" || status=1
else
  status=1
fi
lap "checked"

# Group 1's folder loses its contents, so its run finds nothing to index; group 2 gets a file
# whose name holds a tab, which mknmz skips with a warning on standard error.
spoil_groups() {
  local index=$1 source
  source=$(python3 tests/e2e/chain_result.py groups "$index" "$2" | awk -F'\t' '$1 == 1 { print $2 }')
  find "$source" -mindepth 1 -delete
  source=$(python3 tests/e2e/chain_result.py groups "$index" "$2" | awk -F'\t' '$1 == 2 { print $2 }')
  printf 'kwtab\n' >"$source/tab	in name.txt"
}

echo "e2e: an emptied group folder and an indexer run with errors"
mkdir -p "$work/spoilt"
cp -r sample/tree "$work/spoilt/tree"
if chain "$work/spoilt/tree" "$work/spoilt/index" spoil_groups; then
  python3 tests/e2e/chain_result.py check "$work/spoilt/index" "$work/spoilt/tree" \
    --emptied 1 --errors 2 || status=1
else
  status=1
fi
lap "checked"

# Both scripts run by runplan.exe in two lanes.
lanes_chain() {
  local index=$1 code
  e2e_plan "$tree" "$index" 50 100000000 || return
  lap "Parcelor.exe planned $(grep -c '^cmd /c mknmz' "$index/ci.bat") groups"
  code=0
  e2e_runplan "$index" ci.bat ci.out -j 2 || code=$?
  lap "runplan.exe ci.bat -j 2, exit code $code"
  [ "$code" = 0 ] || return 1
  e2e_fuse "$index" || return
  code=0
  e2e_runplan "$index" cm.bat cm.out -j 2 || code=$?
  lap "runplan.exe cm.bat -j 2, exit code $code"
  [ "$code" = 0 ]
}

echo "e2e: the sample tree with runplan.exe -j 2"
lanes=$work/lanes/index
if lanes_chain "$lanes"; then
  python3 tests/e2e/chain_result.py check "$lanes" "$tree" || status=1
  python3 tests/e2e/chain_result.py same "$work/sample/index" "$tree" "$lanes" || status=1
else
  echo "FAIL: runplan.exe did not run the chain"
  cat "$lanes/ci.out" "$lanes/cm.out" 2>/dev/null | iconv -c -f CP932 -t UTF-8 | tail -n 30
  status=1
fi
lap "checked"

# What a stopped final mknmz leaves when it outlives the stop (under Wine the Linux mknmz behind
# the stand-in does, as an indexer does on Windows when the machine or runplan is killed): its
# temporary files without its lock. Made here by a real mknmz killed once NMZ.r.tmp is written,
# and put into a finished index folder. The next runplan cm.bat removes and names them, and its
# final run leaves every file once, proven; runplan cm.bat --check proves the index again.
leftovers() {
  local index=$1 tree=$2 scratch pid code failed=0 folder left
  e2e_plan "$tree" "$index" 50 100000000 || return
  e2e_runplan "$index" ci.bat ci.out -j 2 || { echo "FAIL: ci.bat"; return 1; }
  e2e_fuse "$index" || return
  e2e_runplan "$index" cm.bat cm.out -j 2 || { echo "FAIL: cm.bat"; return 1; }
  scratch=$(mktemp -d)
  (exec mknmz -U -O "$scratch" "$(realpath "$tree")" >/dev/null 2>&1) &
  pid=$!
  for _ in $(seq 600); do
    [ -s "$scratch/NMZ.r.tmp" ] && break
    sleep 0.05
  done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  cp "$scratch"/NMZ.*.tmp "$index/" 2>/dev/null || true
  rm -rf "$scratch"
  [ -s "$index/NMZ.r.tmp" ] || { echo "FAIL: the stopped mknmz left no NMZ.r.tmp"; return 1; }
  left=$(find "$index" -maxdepth 1 -name 'NMZ.*.tmp' | wc -l)
  code=0
  e2e_runplan "$index" cm.bat again-cm.out -j 2 || code=$?
  lap "runplan.exe cm.bat over $left files of a stopped mknmz, exit code $code"
  [ "$code" = 0 ] || { echo "FAIL: exit code $code"; failed=1; }
  folder="$(windows_path "$index")\\"
  said_in "$index/again-cm.out" ja kRemovedLeftovers "$folder" "NMZ." ||
    { echo "FAIL: the leftovers were not named"; failed=1; }
  [ -z "$(find "$index" -maxdepth 1 -name 'NMZ.*.tmp')" ] ||
    { echo "FAIL: leftovers remain"; failed=1; }
  said_in "$index/again-cm.out" ja kProven "$folder" ||
    { echo "FAIL: the finished index was not proven"; failed=1; }
  code=0
  e2e_runplan "$index" cm.bat check.out --check || code=$?
  lap "runplan.exe cm.bat --check, exit code $code"
  [ "$code" = 0 ] && said_in "$index/check.out" ja kProven "$folder" ||
    { echo "FAIL: --check gave exit code $code"; failed=1; }
  [ "$failed" = 0 ] || show "$index/again-cm.out" | tail -n 20
  return $failed
}

echo "e2e: a stopped mknmz's leftovers in the index folder"
mkdir -p "$work/leftovers"
cp -r sample/tree "$work/leftovers/tree"
if leftovers "$work/leftovers/index" "$work/leftovers/tree"; then
  python3 tests/e2e/chain_result.py check "$work/leftovers/index" "$work/leftovers/tree" ||
    status=1
else
  status=1
fi
lap "checked"

# The packed plan on a copy of the sample tree with a flat folder past the limit whose names hold
# 0x5C second bytes (表, ソ), so that its files are listed one by one: each group's index holds
# exactly the files its list names, every file lies in one group, the final run adds nothing, and
# the final index answers as one mknmz over the tree.
packed_chain() {
  local dir=$work/packed tree index onepass code failed=0 i
  tree=$dir/tree index=$dir/index onepass=$dir/onepass
  mkdir -p "$dir"
  cp -r sample/tree "$tree"
  mkdir -p "$tree/表"
  for i in $(seq -w 1 60); do printf 'kwhyou%s\n' "$i" >"$tree/表/ソ$i.txt"; done
  e2e_plan "$tree" "$index" 50 100000000 --pack || return
  lap "Parcelor.exe --pack planned $(grep -c '^cmd /c mknmz' "$index/ci.bat") groups"
  grep -q '^cmd /c mknmz -U -O .* -F .*\.targets 1>' "$index/ci.bat" ||
    { echo "FAIL: no group of ci.bat takes a target list"; failed=1; }
  code=0
  e2e_runplan "$index" ci.bat ci.out -j 2 || code=$?
  e2e_fuse "$index" || return
  e2e_runplan "$index" cm.bat cm.out -j 2 || code=$((code + $?))
  lap "runplan.exe ci.bat and cm.bat -j 2 on the packed plan, exit codes $code"
  [ "$code" = 0 ] || { echo "FAIL: the packed chain"; show "$index/ci.out"; show "$index/cm.out"
    failed=1; }
  python3 tests/e2e/chain_result.py packed "$index" "$tree" || failed=1
  mkdir -p "$onepass"
  (unset LC_ALL LC_MESSAGES && LANG=ja_JP.UTF-8 mknmz -U -O "$onepass" "$(realpath "$tree")/" \
    >"$onepass.log" 2>&1) || { echo "FAIL: the one-pass mknmz failed"; return 1; }
  python3 tests/e2e/chain_result.py same "$index" "$tree" "$onepass" --word kwhyou07 || failed=1
  return $failed
}

echo "e2e: the packed plan with runplan.exe -j 2"
packed_chain || status=1
lap "checked"

# Every file of the group and result folders of INDEX (and their logs beside them), with its
# size, time and contents.
group_folders() {
  (cd "$1" && find . -path './[0-9]*_[0-9]*' -type f -printf '%P %s %T@\n' -exec md5sum {} + |
    LC_ALL=C sort | md5sum)
}

# The index files of INDEX itself, with their sizes, times and contents.
index_files() {
  (cd "$1" && find . -maxdepth 1 -name 'NMZ.*' -type f -printf '%P %s %T@\n' -exec md5sum {} + |
    LC_ALL=C sort | md5sum)
}

# The lanes' index after a day's changes: in group 3's folder a file rewritten, one removed and
# one added, and outside every group a file added. runplan cm.bat --refresh, the nightly task,
# updates the finished index in place: one job, no group or result folder touched, and the index
# answers as one mknmz run over the whole tree does. A second refresh changes no index file.
# runplan cm.bat --compact leaves no entry marked deleted and the same answers. With the tree
# gone, the refresh changes nothing; a rebuild's groups refuse to drop every group, and its final
# run, which exits 0 and empties the index, is judged from its log; the next refresh mends it.
refreshed() {
  local index=$1 onepass=$work/onepass source files groups state failed=0 code
  source=$(python3 tests/e2e/chain_result.py groups "$index" "$tree" |
    awk -F'\t' '$1 == 3 { print $2 }')
  mapfile -t files < <(find "$source" -maxdepth 1 -type f -name '*.txt' | sort)
  printf ' kwrefreshed\n' >>"${files[0]}"
  rm "${files[1]}"
  printf 'kwaddedingroup\n' >"$source/added_in_group.txt"
  printf 'kwnewoutside\n' >"$tree/toplevel_new.txt"
  groups=$(group_folders "$index")
  code=0
  e2e_runplan "$index" cm.bat changed.out --refresh -j 2 || code=$?
  lap "refresh after a day's changes: runplan.exe cm.bat --refresh, exit code $code"
  [ "$code" = 0 ] && [ "$(jobs_run "$index/changed.out")" = 1 ] &&
    said_in "$index/changed.out" ja kUpdating ||
    { echo "FAIL: the refresh did not update the finished index alone"; show "$index/changed.out"
      failed=1; }
  [ "$(group_folders "$index")" = "$groups" ] ||
    { echo "FAIL: the refresh changed a group or result folder"; failed=1; }
  grep -q '^# ' "$index/NMZ.r" ||
    { echo "FAIL: the update marked no entry deleted: was it an update?"; failed=1; }
  mkdir -p "$onepass"
  (unset LC_ALL LC_MESSAGES && LANG=ja_JP.UTF-8 mknmz -U -O "$onepass" "$(realpath "$tree")/" \
    >"$onepass.log" 2>&1) || { echo "FAIL: the one-pass mknmz failed"; return 1; }
  lap "one mknmz over the whole tree"
  python3 tests/e2e/chain_result.py same "$index" "$tree" "$onepass" --word kwrefreshed \
    --word kwaddedingroup --word kwnewoutside || failed=1

  state=$(index_files "$index")
  code=0
  e2e_runplan "$index" cm.bat unchanged.out --refresh -j 2 || code=$?
  [ "$code" = 0 ] && [ "$(index_files "$index")" = "$state" ] &&
    [ "$(group_folders "$index")" = "$groups" ] ||
    { echo "FAIL: a second refresh gave exit code $code or changed the index"
      show "$index/unchanged.out"; failed=1; }
  lap "refresh with nothing changed"
  code=0
  e2e_runplan "$index" cm.bat check.out --check || code=$?
  [ "$code" = 0 ] || { echo "FAIL: --check after the refresh gave exit code $code"
    show "$index/check.out"; failed=1; }

  code=0
  e2e_runplan "$index" cm.bat compact.out --compact || code=$?
  [ "$code" = 0 ] && ! grep -q '^# ' "$index/NMZ.r" &&
    [ -z "$(find "$index" -maxdepth 1 -name 'NMZ.*.BAK')" ] ||
    { echo "FAIL: runplan.exe cm.bat --compact gave exit code $code, left marked entries or backups"
      show "$index/compact.out"; failed=1; }
  python3 tests/e2e/chain_result.py same "$index" "$tree" "$onepass" --word kwrefreshed ||
    failed=1
  lap "compaction with gcnmz"

  # As when the share of the tree is offline: the update would delete every document.
  mv "$tree" "$tree.away"
  state=$(index_state "$index" gone.out)
  code=0
  e2e_runplan "$index" cm.bat gone.out --refresh -j 2 || code=$?
  [ "$code" = 1 ] && [ "$(index_state "$index" gone.out)" = "$state" ] &&
    said_in "$index/gone.out" ja kSourceGone ||
    { echo "FAIL: a refresh over a tree that is gone gave exit code $code, or changed the index"
      show "$index/gone.out"; failed=1; }
  state=$(index_state "$index" gone-ci.out)
  code=0
  e2e_runplan "$index" ci.bat gone-ci.out --rebuild -j 2 || code=$?
  [ "$code" = 1 ] && [ "$(index_state "$index" gone-ci.out)" = "$state" ] &&
    said_in "$index/gone-ci.out" ja kAllGone ||
    { echo "FAIL: a rebuild of groups whose folders are all gone gave exit code $code, or"
      echo "changed the index folder"; show "$index/gone-ci.out"; failed=1; }
  code=0
  e2e_runplan "$index" cm.bat gone-cm.out --rebuild -j 2 || code=$?
  mv "$tree.away" "$tree"
  [ "$code" = 1 ] && [ "$(recorded "$index" final "${index##*/}")" = failed ] &&
    said_in "$index/gone-cm.out" ja kFinalEmptied ||
    { echo "FAIL: a final run that emptied the index gave exit code $code"
      show "$index/gone-cm.out"; failed=1; }
  code=0
  e2e_runplan "$index" cm.bat back.out --refresh -j 2 || code=$?
  [ "$code" = 0 ] && said_in "$index/back.out" ja kRefreshedMerges ||
    { echo "FAIL: the refresh after the tree came back gave $code"; show "$index/back.out"
      failed=1; }
  python3 tests/e2e/chain_result.py same "$index" "$tree" "$onepass" --word kwrefreshed ||
    failed=1
  lap "the tree gone, then back"
  return $failed
}

# Puts "set PATH=<the stand-ins' folder>;%PATH%" at the top of INDEX/SCRIPT, as a user reaches
# Namazu when it is not on the system's search path.
with_path_line() {
  local file=$1/$2
  { printf 'set PATH=%s;%%PATH%%\r\n' "$(windows_path "$E2E_WORK/tools")"; cat "$file"; } \
    >"$file.new" && mv "$file.new" "$file"
}

# runplan.exe as e2e_runplan, with Namazu reached only through the scripts' own PATH line.
runplan_without_search_path() {
  (unset WINEPATH && e2e_runplan "$@")
}

# An index folder named like a date ("2024_1217", the form of the scripts' own round folders),
# Namazu reached by a PATH line at the top of both scripts: the chain ends with the index of the
# plain chain, the index folder itself in place. Then a new plan with other limits into the same
# folder, its group folders stamped a day ahead as by a fast clock: a plain run is refused, and
# --resume runs the groups whose lines changed, so no file is indexed twice.
dated_and_planned_again() {
  local index=$1 code failed=0
  e2e_plan "$tree" "$index" 50 100000000 || return
  with_path_line "$index" ci.bat
  code=0
  runplan_without_search_path "$index" ci.bat ci.out -j 2 || code=$?
  e2e_fuse "$index" || return
  with_path_line "$index" cm.bat
  runplan_without_search_path "$index" cm.bat cm.out -j 2 || code=$((code + $?))
  lap "runplan.exe ci.bat and cm.bat in ${index##*/}, PATH set in the scripts, exit codes $code"
  [ "$code" = 0 ] && [ ! -e "$index.old1" ] && [ "$(recorded "$index" final "${index##*/}")" = done ] ||
    { echo "FAIL: the chain into ${index##*/} with a PATH line"; show "$index/ci.out"
      show "$index/cm.out"; failed=1; }
  python3 tests/e2e/chain_result.py check "$index" "$tree" || failed=1
  python3 tests/e2e/chain_result.py same "$work/sample/index" "$tree" "$index" || failed=1

  e2e_plan "$tree" "$index" 30 100000000 || return
  with_path_line "$index" ci.bat
  find "$index" -maxdepth 1 -name '1_*' -exec touch -d 'tomorrow' {} +
  code=0
  runplan_without_search_path "$index" ci.bat again.out -j 2 || code=$?
  [ "$code" = 2 ] || { echo "FAIL: a plain run over a new plan's used folders gave $code"; failed=1; }
  code=0
  runplan_without_search_path "$index" ci.bat resumed.out -j 2 --resume || code=$?
  e2e_fuse "$index" || return
  with_path_line "$index" cm.bat
  runplan_without_search_path "$index" cm.bat resumed-cm.out -j 2 || code=$((code + $?))
  lap "a new plan into the used folder: refused, then --resume, exit codes $code"
  [ "$code" = 0 ] || { echo "FAIL: --resume after a new plan, or its merges"; show "$index/resumed.out"
    show "$index/resumed-cm.out"; failed=1; }
  python3 tests/e2e/chain_result.py same "$work/sample/index" "$tree" "$index" || failed=1
  return $failed
}

echo "e2e: an index folder named like a date, a PATH line, a new plan into a used folder"
dated_and_planned_again "$work/dated/2024_1217" || status=1

echo "e2e: a set of final indexes under a small ceiling, searched together, refreshed"
e2e_index_set "$work/set" || status=1
echo "e2e: a set of packed groups under a small ceiling, searched together, refreshed"
e2e_index_set "$work/set-packed" --pack || status=1
lap "checked"

if [ -f "$lanes/NMZ.r" ]; then
  echo "e2e: runplan.exe --refresh, --compact and --rebuild"
  refreshed "$lanes" || status=1
fi

# A file stands where group 2's index folder should be made: the group fails, the others go
# on; once the file is gone, --resume runs group 2 alone. Then, after Fuselor has written cm.bat
# (which takes only the groups that hold a whole index), group 1 loses its NMZ.t, which nmzmerge
# does not notice: runplan stops after the round. runplan speaks Japanese here, as to a
# user of this locale: its closing line is checked in the catalog's words.
failed_and_resumed() {
  local index=$1 code groups failed=0
  e2e_plan sample/tree "$index" 50 100000000 || return
  groups=$(grep -c '^cmd /c mknmz' "$index/ci.bat")
  lap "Parcelor.exe planned $groups groups"
  : >"$index/1_0002"
  code=0
  e2e_runplan "$index" ci.bat ci.out -j 2 || code=$?
  lap "runplan.exe ci.bat -j 2 with a file in group 2's place, exit code $code"
  [ "$code" = 1 ] || { echo "FAIL: a failed group gave exit code $code"; failed=1; }
  [ "$(recorded "$index" group 1_0002)" = failed ] &&
    [ "$(recorded_count "$index" group "done")" = $((groups - 1)) ] ||
    { echo "FAIL: the record does not hold group 2 failed and the others done"; failed=1; }
  said_in "$index/ci.out" ja kGroupsSummary "$groups" $((groups - 1)) 1 0 ||
    { echo "FAIL: no closing line in Japanese"; show "$index/ci.out" | tail -n 12; failed=1; }
  rm "$index/1_0002"
  code=0
  e2e_runplan "$index" ci.bat resume.out --resume -j 2 || code=$?
  lap "runplan.exe ci.bat --resume, exit code $code"
  [ "$code" = 0 ] || { echo "FAIL: --resume gave exit code $code"; failed=1; }
  [ "$(grep -a '^\[' "$index/resume.out" | cut -d' ' -f1-2)" = '[1/1] 1_0002' ] &&
    [ "$(recorded "$index" group 1_0002)" = "done" ] ||
    { echo "FAIL: --resume did not run group 2 alone"; show "$index/resume.out"; failed=1; }
  [ -f "$index/1_0002/NMZ.t" ] && [ -f "$index/1_0002.old1.log" ] ||
    { echo "FAIL: group 2 has no index, or its first log was not kept"; failed=1; }

  e2e_fuse "$index" || return
  rm "$index/1_0001/NMZ.t"
  code=0
  e2e_runplan "$index" cm.bat cm.out -j 2 || code=$?
  lap "runplan.exe cm.bat with an input without NMZ.t, exit code $code"
  [ "$code" = 1 ] || { echo "FAIL: a failed merge gave exit code $code"; failed=1; }
  [ "$(recorded "$index" step 2_0001)" = failed ] ||
    { echo "FAIL: the record does not hold the merge into 2_0001 failed"; failed=1; }
  [ ! -e "$index/3_0001" ] || { echo "FAIL: a round started after the failed merge"; failed=1; }
  return $failed
}

echo "e2e: runplan.exe on a failed group and a broken merge input"
failed_and_resumed "$work/resume/index" || status=1

# On the index of the case before, where every group ran: a plain run is refused and changes
# nothing; --restart runs every group again. Then a second run is refused while a first holds
# the lock; the first is killed, and the next run takes its lock over and goes on.
refused_and_locked() {
  local index=$1 code groups state pid holder failed=0
  groups=$(grep -c '^cmd /c mknmz' "$index/ci.bat")
  state=$(index_state "$index" plain.out)
  code=0
  e2e_runplan "$index" ci.bat plain.out -j 2 || code=$?
  [ "$code" = 2 ] && [ "$(index_state "$index" plain.out)" = "$state" ] ||
    { echo "FAIL: a plain run over groups that ran gave exit code $code or changed the folder"
      show "$index/plain.out"; failed=1; }
  code=0
  e2e_runplan "$index" ci.bat restart.out --restart -j 2 || code=$?
  lap "runplan.exe ci.bat refused, then --restart, exit code $code"
  [ "$code" = 0 ] && [ "$(jobs_run "$index/restart.out")" = "$groups" ] &&
    [ "$(recorded_count "$index" group "done")" = "$groups" ] && [ -f "$index/1_0001/NMZ.t" ] ||
    { echo "FAIL: --restart did not run every group again"; failed=1; }

  (cd "$index" && exec wine "$E2E_PROGRAMS/runplan.exe" ci.bat --restart -j 1 >first.out 2>&1) &
  pid=$!
  for _ in $(seq 300); do
    [ -s "$index/runplan.lock" ] && break
    sleep 0.1
  done
  holder=$(tr -d '\r\n' <"$index/runplan.lock")
  # --resume would run if the lock were not seen.
  code=0
  e2e_runplan "$index" ci.bat second.out --resume -j 2 || code=$?
  [ "$code" = 2 ] &&
    said_in "$index/second.out" ja kLockHeld "$holder" "$(windows_path "$index")\\runplan.lock" ||
    { echo "FAIL: a second run beside the first gave exit code $code"; show "$index/second.out"
      failed=1; }
  kill -KILL "$pid"
  { wait "$pid"; } 2>/dev/null || true  # the shell's own line on the kill
  wait_for_jobs "$index"
  code=0
  e2e_runplan "$index" ci.bat third.out --resume -j 2 || code=$?
  lap "runplan.exe beside a run, then after it was killed, exit code $code"
  [ "$code" = 0 ] && said_in "$index/third.out" ja kTookOverLock "$holder" &&
    [ ! -e "$index/runplan.lock" ] && [ "$(recorded_count "$index" group "done")" = "$groups" ] &&
    [ -z "$(find "$index" -maxdepth 1 -name '*.runplan-*')" ] ||
    { echo "FAIL: the lock of a killed run was not taken over"; show "$index/third.out"
      failed=1; }
  return $failed
}

echo "e2e: runplan.exe refused over groups that ran, --restart, the lock"
refused_and_locked "$work/resume/index" || status=1

# Ctrl+C once the first group has ended: no further group starts, the running ones stop.
interrupted() {
  local index=$1 pid code failed=0
  e2e_plan sample/tree "$index" 50 100000000 || return
  # In English: Wine takes the interface language from LC_MESSAGES, the code page from LANG.
  (cd "$index" && LC_MESSAGES=en_US.UTF-8 exec wine "$E2E_PROGRAMS/runplan.exe" ci.bat -j 2 \
    >ci.out 2>&1) &
  pid=$!
  for _ in $(seq 600); do
    grep -aq '^\[1/' "$index/ci.out" 2>/dev/null && break
    sleep 0.1
  done
  kill -INT "$pid"
  code=0
  wait "$pid" || code=$?
  lap "runplan.exe ci.bat -j 2 given Ctrl+C, exit code $code"
  [ "$code" = 1 ] || { echo "FAIL: Ctrl+C gave exit code $code"; failed=1; }
  grep -aq '^runplan: interrupted' "$index/ci.out" && grep -aq '^  stopped ' "$index/ci.out" &&
    grep -aq '^  not run ' "$index/ci.out" ||
    { echo "FAIL: no report of the stop"; show "$index/ci.out"; failed=1; }
  [ -z "$(find "$index" -maxdepth 1 -name '*.runplan-*')" ] ||
    { echo "FAIL: job files left behind"; failed=1; }
  wait_for_jobs "$index"
  return $failed
}

echo "e2e: runplan.exe given Ctrl+C"
interrupted "$work/interrupted/index" || status=1
lap "checked"

exit $status
