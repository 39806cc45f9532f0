# shellcheck shell=bash
# The whole chain under Wine, as a user runs it on Windows: Parcelor.exe plans, ci.bat indexes
# every group with mknmz and judges it with verdictor.exe, Fuselor.exe writes cm.bat, cm.bat
# merges and runs the final mknmz. mknmz and nmzmerge are the stand-ins of tests/e2e, which run
# Debian's tools. Used by scripts/demo.sh and the end-to-end stage.
#
# Source scripts/lib/wine.sh first, then: e2e_start WORK PROGRAMS, the steps, e2e_stop.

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

# The distribution's zip in the Windows build (its target "distribution").
distribution_zip() {
  local zips=(build/windows/dist/*.zip)
  if [ ${#zips[@]} -ne 1 ] || [ ! -f "${zips[0]}" ]; then
    echo "e2e: no distribution in build/windows/dist (build its target first)" >&2
    return 1
  fi
  realpath "${zips[0]}"
}

# Starts a run in WORK with the programs of the folder PROGRAMS (the distribution: side by
# side, as they must be, since each finds namazu.ini and verdictor beside itself): puts the
# stand-ins of the Windows build on Wine's search path, selects the Wine prefix and a virtual
# display for the windowed programs.
e2e_start() {
  E2E_WORK=$(realpath -m "$1")
  E2E_PROGRAMS=$(realpath -m "$2")
  local program
  for program in Parcelor.exe Fuselor.exe verdictor.exe runplan.exe; do
    if [ ! -f "$E2E_PROGRAMS/$program" ]; then
      echo "e2e: $E2E_PROGRAMS/$program is missing" >&2
      return 1
    fi
  done
  rm -rf "$E2E_WORK/tools"
  mkdir -p "$E2E_WORK/tools"
  for program in mknmz nmzmerge gcnmz; do
    cp "build/windows/tests/e2e/$program.exe" "$E2E_WORK/tools/" || return 1
  done
  wine_prefix
  export WINEPATH
  WINEPATH=$(windows_path "$E2E_WORK/tools")
  xvfb_start
}

# The processes that run in the folder DIR (their working folder is DIR or below it).
processes_in() {
  # Processes that end meanwhile make find complain and fail: what it found stands.
  { find /proc/[0-9]*/cwd -maxdepth 0 \( -lname "$1" -o -lname "$1/*" \) 2>/dev/null || true; } |
    cut -d/ -f3
}

# Ends the prefix's server and the display, and then what is left running in WORK: a Wine
# process whose starter was ended while it was being made never gets as far as its program,
# waits for good, and is unknown to the server.
e2e_stop() {
  wine_prefix_end
  xvfb_stop
  [ -n "${E2E_WORK:-}" ] || return 0
  local left
  left=$(processes_in "$E2E_WORK")
  # shellcheck disable=SC2086 # one process number a word
  [ -z "$left" ] || kill -KILL $left 2>/dev/null || true
}

# wine with a time limit of SECONDS: a program that hangs must not hold up the whole run.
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

# Says how a program that must succeed ended, with its error log, and returns its exit code.
e2e_failed_program() {
  local code=$1 name=$2
  echo "e2e: $name.exe ended with exit code $code" >&2
  [ ! -f "$E2E_PROGRAMS/$name-error.log" ] || iconv -c -f CP932 -t UTF-8 "$E2E_PROGRAMS/$name-error.log" >&2
  return "$code"
}

# Parcelor.exe SOURCE INDEX FILES BYTES [--pack], unattended: writes INDEX/ci.bat and namazu.ini
# beside the programs. The plan it lists goes to WORK/plan.out; a failure shows on standard error.
e2e_plan() {
  local source index
  source=$(windows_path "$1")
  index=$(windows_path "$2")
  e2e_wine 120 "$E2E_PROGRAMS/Parcelor.exe" "$source" "$index" "$3" "$4" "${@:5}" \
    >"$E2E_WORK/plan.out" || e2e_failed_program $? Parcelor
}

# Runs INDEX/ci.bat with Wine's command interpreter inside INDEX, where all.log lands; its
# console output (verdict lines included) goes to INDEX/ci.out.
e2e_index() {
  (cd "$1" && e2e_wine 900 cmd /c ci.bat >ci.out 2>&1)
}

# Fuselor.exe INDEX, unattended: writes INDEX/cm.bat from the run record. The folders it lists
# go to WORK/fuse.out; a failure shows on standard error.
e2e_fuse() {
  local index
  index=$(windows_path "$1")
  e2e_wine 120 "$E2E_PROGRAMS/Fuselor.exe" "$index" >"$E2E_WORK/fuse.out" ||
    e2e_failed_program $? Fuselor
}

# Runs INDEX/cm.bat inside INDEX; console output to INDEX/cm.out.
e2e_merge() {
  (cd "$1" && e2e_wine 900 cmd /c cm.bat >cm.out 2>&1)
}

# runplan.exe on INDEX/SCRIPT with the options that follow, started inside INDEX; its console
# output goes to INDEX/OUT. Returns runplan's exit code.
e2e_runplan() {
  local index=$1 script=$2 out=$3
  shift 3
  (cd "$index" && e2e_wine 900 "$E2E_PROGRAMS/runplan.exe" "$script" "$@" >"$out" 2>&1)
}
