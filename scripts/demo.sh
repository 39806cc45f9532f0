#!/usr/bin/env bash
# The main job on the sample tree, under Wine as a user runs it on Windows, with the programs of
# the distribution: Parcelor.exe plans the groups and writes ci.bat; runplan.exe runs ci.bat,
# which indexes each group with mknmz and judges the run with verdictor.exe, one group per
# processor at a time; Fuselor.exe writes cm.bat; runplan.exe runs cm.bat, which merges the
# group indexes round by round, checking each merge, and runs the final mknmz. Namazu is
# Debian's, reached through the stand-ins of tests/e2e, which stay outside the distribution.
# Ends with a report.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
# shellcheck source=lib/wine.sh
source scripts/lib/wine.sh
# shellcheck source=lib/e2e.sh
source scripts/lib/e2e.sh

work=build/demo
index=$work/index
tree=sample/tree
files_limit=50
bytes_limit=100000000

step() { printf '== %s\n' "$*"; }
done_() {
  e2e_lap
  printf '   %s (%s s)\n' "$*" "$E2E_SECONDS"
}
# runplan's job lines from its output FILE, shown on this terminal: runplan speaks the language
# of Wine's locale (Japanese here) in code page 932.
job_lines() {
  grep -a '^\[' "$1" | iconv -c -f CP932 -t UTF-8 | sed 's/^/   /'
}
# Runs a command with its output in a log; shows the log's end when it fails.
quietly() {
  local log=$1
  shift
  if ! "$@" >"$log" 2>&1; then
    tail -n 40 "$log"
    echo "demo: failed, see $log" >&2
    return 1
  fi
}

e2e_lap
mkdir -p build
step "setup: installing what this machine lacks (scripts/setup.sh; minutes on a fresh machine)"
bash scripts/setup.sh
done_ "ready"

step "building the Windows programs and their distribution (build/windows; the first build takes minutes)"
quietly build/demo-windows.log bash scripts/build-windows.sh distribution mknmz_standin nmzmerge_standin gcnmz_standin
zip=$(distribution_zip)
programs=${zip%.zip}
done_ "distribution in ${programs#"$top"/}/ and ${zip#"$top"/}"

step "starting Wine (prefix build/wineprefix; its first start makes it, which takes a minute)"
rm -rf "$work"
trap e2e_stop EXIT
e2e_start "$work" "$programs"
done_ "mknmz, nmzmerge and gcnmz stand-ins in $work/tools"

step "Parcelor.exe: planning $tree into $index ($files_limit files, $bytes_limit bytes per group)"
e2e_plan "$tree" "$index" "$files_limit" "$bytes_limit"
groups=$(grep -c '^cmd /c mknmz' "$index/ci.bat" || true)
done_ "ci.bat has $groups groups; run record in ${programs#"$top"/}/namazu.ini"

step "runplan.exe ci.bat: mknmz and verdictor.exe for each group, in lanes (output in $index/ci.out)"
e2e_runplan "$index" ci.bat ci.out
job_lines "$index/ci.out"
done_ "$(wc -l <"$index/all.log") lines in all.log"

step "Fuselor.exe: writing cm.bat from the run record"
e2e_fuse "$index"
done_ "cm.bat has $(grep -c '^cmd /c nmzmerge' "$index/cm.bat" || true) merges"

step "runplan.exe cm.bat: nmzmerge round by round, then the final mknmz (output in $index/cm.out)"
e2e_runplan "$index" cm.bat cm.out
job_lines "$index/cm.out"
done_ "final index in $index"

step "report"
python3 tests/e2e/chain_result.py report "$index" "$tree"
