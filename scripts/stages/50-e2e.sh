#!/usr/bin/env bash
# End to end under Wine with Debian's Namazu, with the programs as the distribution's zip holds
# them: ci.bat and cm.bat on the sample tree, the final index searched. Then the same on a copy
# of the tree in which one group's folder is emptied after planning and one group's indexer
# run writes errors. Then runplan.exe: both scripts in two lanes give the same final index as
# the command interpreter; a failed group is reported and --resume runs it alone; a merge input
# without NMZ.t stops the merge; Ctrl+C stops the lanes.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
cd "$top"
# shellcheck source=../lib/wine.sh
source scripts/lib/wine.sh
# shellcheck source=../lib/e2e.sh
source scripts/lib/e2e.sh

lap() {
  e2e_lap
  echo "e2e: $* (${E2E_SECONDS} s)"
}
e2e_lap

work=build/e2e
mkdir -p build
if ! bash scripts/build-windows.sh distribution mknmz_standin nmzmerge_standin \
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

echo "e2e: the sample tree"
if chain sample/tree "$work/sample/index" :; then
  python3 tests/e2e/chain_result.py check "$work/sample/index" sample/tree || status=1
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
  e2e_plan sample/tree "$index" 50 100000000 || return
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
  python3 tests/e2e/chain_result.py check "$lanes" sample/tree || status=1
  python3 tests/e2e/chain_result.py same "$work/sample/index" sample/tree "$lanes" || status=1
else
  echo "FAIL: runplan.exe did not run the chain"
  cat "$lanes/ci.out" "$lanes/cm.out" 2>/dev/null | tail -n 30
  status=1
fi
lap "checked"

# A file stands where group 2's index folder should be made: the group fails, the others go
# on; once the file is gone, --resume runs group 2 alone. Then group 1 loses its NMZ.t, which
# nmzmerge does not notice: runplan stops after the round.
failed_and_resumed() {
  local index=$1 code failed=0
  e2e_plan sample/tree "$index" 50 100000000 || return
  lap "Parcelor.exe planned"
  : >"$index/1_0002"
  code=0
  e2e_runplan "$index" ci.bat ci.out -j 2 || code=$?
  lap "runplan.exe ci.bat -j 2 with a file in group 2's place, exit code $code"
  [ "$code" = 1 ] || { echo "FAIL: a failed group gave exit code $code"; failed=1; }
  grep -q '^  1_0002  status' "$index/ci.out" ||
    { echo "FAIL: group 2 is not listed as failed"; tail -n 12 "$index/ci.out"; failed=1; }
  [ "$(grep -c '^\[' "$index/ci.out")" -gt 2 ] ||
    { echo "FAIL: the failed group stopped the others"; failed=1; }
  rm "$index/1_0002"
  code=0
  e2e_runplan "$index" ci.bat resume.out --resume -j 2 || code=$?
  lap "runplan.exe ci.bat --resume, exit code $code"
  [ "$code" = 0 ] || { echo "FAIL: --resume gave exit code $code"; failed=1; }
  [ "$(grep '^\[' "$index/resume.out")" = "$(grep '^\[1/1\] 1_0002 done' "$index/resume.out")" ] &&
    grep -q '^\[1/1\] 1_0002 done' "$index/resume.out" ||
    { echo "FAIL: --resume did not run group 2 alone"; cat "$index/resume.out"; failed=1; }
  [ -f "$index/1_0002/NMZ.t" ] && [ -f "$index/1_0002.old1.log" ] ||
    { echo "FAIL: group 2 has no index, or its first log was not kept"; failed=1; }

  rm "$index/1_0001/NMZ.t"
  e2e_fuse "$index" || return
  code=0
  e2e_runplan "$index" cm.bat cm.out -j 2 || code=$?
  lap "runplan.exe cm.bat with an input without NMZ.t, exit code $code"
  [ "$code" = 1 ] || { echo "FAIL: a failed merge gave exit code $code"; failed=1; }
  grep -q 'left no whole index: .*1_0001 lacks NMZ\.t' "$index/cm.out" ||
    { echo "FAIL: no message on the failed merge"; tail -n 12 "$index/cm.out"; failed=1; }
  [ ! -e "$index/3_0001" ] || { echo "FAIL: a round started after the failed merge"; failed=1; }
  return $failed
}

echo "e2e: runplan.exe on a failed group and a broken merge input"
failed_and_resumed "$work/resume/index" || status=1

# Ctrl+C once the first group has ended: no further group starts, the running ones stop.
interrupted() {
  local index=$1 pid code failed=0
  e2e_plan sample/tree "$index" 50 100000000 || return
  (cd "$index" && exec wine "$E2E_PROGRAMS/runplan.exe" ci.bat -j 2 >ci.out 2>&1) &
  pid=$!
  for _ in $(seq 600); do
    grep -q '^\[1/' "$index/ci.out" 2>/dev/null && break
    sleep 0.1
  done
  kill -INT "$pid"
  code=0
  wait "$pid" || code=$?
  lap "runplan.exe ci.bat -j 2 given Ctrl+C, exit code $code"
  [ "$code" = 1 ] || { echo "FAIL: Ctrl+C gave exit code $code"; failed=1; }
  grep -q '^runplan: interrupted' "$index/ci.out" && grep -q '^  stopped ' "$index/ci.out" &&
    grep -q '^  not run ' "$index/ci.out" ||
    { echo "FAIL: no report of the stop"; cat "$index/ci.out"; failed=1; }
  [ -z "$(find "$index" -maxdepth 1 -name '*.runplan-*')" ] ||
    { echo "FAIL: job files left behind"; failed=1; }
  # The stand-ins' Linux halves of the stopped runs end on their own.
  for _ in $(seq 300); do
    pgrep -f -- "$(realpath "$index")" >/dev/null || break
    sleep 0.1
  done
  return $failed
}

echo "e2e: runplan.exe given Ctrl+C"
interrupted "$work/interrupted/index" || status=1
lap "checked"

exit $status
