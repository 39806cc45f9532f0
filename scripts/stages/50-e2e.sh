#!/usr/bin/env bash
# End to end under Wine with Debian's Namazu, with the programs as the distribution's zip holds
# them: ci.bat and cm.bat on the sample tree, the final index searched. Then the same on a copy
# of the tree in which one group's folder is emptied after planning and one group's indexer
# run writes errors.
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
expected=$(for file in Parcelor.exe Fuselor.exe verdictor.exe README-ja.txt README-en.txt; do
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

exit $status
