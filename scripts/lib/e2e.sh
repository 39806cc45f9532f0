# shellcheck shell=bash
# The whole chain under Wine, as a user runs it on Windows: Parcelor.exe plans, ci.bat indexes
# every group with mknmz and judges it with verdictor.exe, Fuselor.exe writes cm.bat, cm.bat
# merges and runs the final mknmz. mknmz and nmzmerge are the stand-ins of tests/e2e, which run
# Debian's tools. Used by scripts/demo.sh and the end-to-end stage.
#
# Source scripts/lib/wine.sh first, then: e2e_start WORK PREFIX, the steps, e2e_stop.

# A Linux path as the Windows path Wine maps it to (drive Z: is /).
windows_path() {
  local path
  path=$(realpath -m "$1")
  printf 'Z:%s' "${path//\//\\}"
}

# Sets E2E_SECONDS to the seconds since the previous call, for the timings of each step.
e2e_lap() {
  local now
  now=$(date +%s.%N)
  # shellcheck disable=SC2034 # read by the callers
  E2E_SECONDS=$(awk -v a="${E2E_LAP:-$now}" -v b="$now" 'BEGIN { printf "%.1f", b - a }')
  E2E_LAP=$now
}

# A built program of the Windows build, by its folder in the build and its file name.
e2e_program() {
  local path=$E2E_BUILD/$1
  if [ ! -f "$path" ]; then
    echo "e2e: $path is missing (is its branch merged and built?)" >&2
    return 1
  fi
  printf '%s\n' "$path"
}

# Makes WORK with the program folder (the three programs side by side, as they must be: each
# finds namazu.ini and verdictor in its own folder) and the stand-ins on Wine's search path;
# selects the Wine prefix PREFIX and a virtual display for the windowed programs.
e2e_start() {
  E2E_WORK=$(realpath -m "$1")
  E2E_BUILD=${E2E_BUILD:-build/windows}
  rm -rf "$E2E_WORK"
  mkdir -p "$E2E_WORK/programs" "$E2E_WORK/tools"
  local program
  for program in planner/Parcelor.exe checker/verdictor.exe merger/Fuselor.exe; do
    cp "$(e2e_program "$program")" "$E2E_WORK/programs/" || return 1
  done
  for program in tests/e2e/mknmz.exe tests/e2e/nmzmerge.exe; do
    cp "$(e2e_program "$program")" "$E2E_WORK/tools/" || return 1
  done
  wine_prefix "$2"
  export WINEPATH
  WINEPATH=$(windows_path "$E2E_WORK/tools")
  xvfb_start
}

e2e_stop() {
  wine_prefix_end
  xvfb_stop
}

# wine with a time limit of SECONDS: a windowed program whose unattended run fails shows an
# error box and waits for a user who is not there.
e2e_wine() {
  local seconds=$1
  shift
  local status=0
  timeout "$seconds" wine "$@" || status=$?
  if [ "$status" -eq 124 ]; then
    echo "e2e: wine $1 did not end within $seconds s" >&2
  fi
  return "$status"
}

# Parcelor.exe SOURCE INDEX FILES BYTES, unattended: writes INDEX/ci.bat and programs/namazu.ini.
e2e_plan() {
  local source index
  source=$(windows_path "$1")
  index=$(windows_path "$2")
  e2e_wine 120 "$E2E_WORK/programs/Parcelor.exe" "$source" "$index" "$3" "$4"
}

# Runs INDEX/ci.bat with Wine's command interpreter inside INDEX, where all.log lands; its
# console output (verdict lines included) goes to INDEX/ci.out.
e2e_index() {
  (cd "$1" && e2e_wine 900 cmd /c ci.bat >ci.out 2>&1)
}

# Fuselor.exe INDEX, unattended: writes INDEX/cm.bat from the run record.
e2e_fuse() {
  local index
  index=$(windows_path "$1")
  e2e_wine 120 "$E2E_WORK/programs/Fuselor.exe" "$index"
}

# Runs INDEX/cm.bat inside INDEX; console output to INDEX/cm.out.
e2e_merge() {
  (cd "$1" && e2e_wine 900 cmd /c cm.bat >cm.out 2>&1)
}
