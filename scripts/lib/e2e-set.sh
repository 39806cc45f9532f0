# shellcheck shell=bash
# A set of final indexes end to end, sourced by the end-to-end stage after scripts/lib/e2e.sh and
# e2e_start: with a small ceiling in the run record the sample tree's groups make several parts;
# namazu over every part answers as one mknmz over the tree does, made by runplan and by the
# command interpreter alike; a refresh that changes a group of one part changes that part alone.
#
# e2e_index_set WORK: runs in WORK with a copy of the programs (a namazu.ini of its own); prints
# FAIL lines and returns 1 on a failure.

# Sets the ceiling key in the limits' section of the settings file INI to BYTES, as a user
# writes it there by hand (code page 932, CR LF).
e2e_set_ceiling() {
  python3 - "$1" "$2" <<'EOF'
import sys
path, value = sys.argv[1], sys.argv[2]
section = "[制限]".encode("cp932") + b"\r\n"
key = "インデックスファイル上限".encode("cp932")
with open(path, "rb") as f:
    data = f.read()
lines = [line for line in data.split(b"\r\n") if not line.startswith(key + b"=")]
data = b"\r\n".join(lines)
at = data.index(section) + len(section)
data = data[:at] + key + b"=" + value.encode() + b"\r\n" + data[at:]
with open(path, "wb") as f:
    f.write(data)
EOF
}

# One mknmz over TREE into FOLDER, as the index the set must answer like.
e2e_one_pass() {
  rm -rf "$2"
  mkdir -p "$2"
  (unset LC_ALL LC_MESSAGES && LANG=ja_JP.UTF-8 mknmz -U -O "$2" "$(realpath "$1")/" \
    >"$2.log" 2>&1)
}

# What FOLDER holds: every file with its size and time.
e2e_folder_state() {
  find "$1" -printf '%P %s %T@\n' | LC_ALL=C sort | md5sum
}

e2e_index_set() {
  local dir failed=0 code ceiling part parts changed others
  dir=$(realpath -m "$1")
  local tree=$dir/tree index=$dir/index onepass=$dir/onepass saved=$E2E_PROGRAMS
  rm -rf "$dir"
  mkdir -p "$dir"
  cp -r sample/tree "$tree"
  cp -r "$E2E_PROGRAMS" "$dir/programs"
  E2E_PROGRAMS=$dir/programs
  say() { printf 'FAIL: %s\n' "$*"; failed=1; }

  e2e_plan "$tree" "$index" 50 100000000 || { E2E_PROGRAMS=$saved; return 1; }
  code=0
  e2e_runplan "$index" ci.bat ci.out -j 2 || code=$?
  [ "$code" = 0 ] || say "runplan.exe ci.bat gave exit code $code"
  ceiling=$(python3 tests/e2e/set_result.py ceiling "$index" 3)
  e2e_set_ceiling "$E2E_PROGRAMS/namazu.ini" "$ceiling"
  e2e_fuse "$index" || { E2E_PROGRAMS=$saved; return 1; }
  iconv -f CP932 -t UTF-8 "$E2E_WORK/fuse.out" | grep -q 'インデックスを分けます。部分の数: [2-9]' ||
    say "Fuselor.exe did not say that the index becomes a set: $(iconv -c -f CP932 -t UTF-8 \
      "$E2E_WORK/fuse.out" | tail -n 5)"
  code=0
  e2e_runplan "$index" cm.bat cm.out -j 2 || code=$?
  [ "$code" = 0 ] || { say "runplan.exe cm.bat gave exit code $code"
    iconv -c -f CP932 -t UTF-8 "$index/cm.out" | tail -n 20; }
  code=0
  e2e_runplan "$index" cm.bat check.out --check || code=$?
  [ "$code" = 0 ] || { say "runplan.exe cm.bat --check over the set gave exit code $code"
    iconv -c -f CP932 -t UTF-8 "$index/check.out" | tail -n 10; }
  parts=$(python3 tests/e2e/set_result.py parts "$index" | wc -l)
  echo "e2e: set: ceiling $ceiling bytes, $parts parts"
  e2e_one_pass "$tree" "$onepass" || say "the one-pass mknmz failed"
  python3 tests/e2e/set_result.py same "$index" "$tree" "$onepass" --ceiling "$ceiling" ||
    failed=1

  # The same set from cm.bat run by the command interpreter, as a user may run it.
  local plain=$dir/plain
  e2e_plan "$tree" "$plain" 50 100000000 && e2e_runplan "$plain" ci.bat ci.out -j 2 &&
    e2e_fuse "$plain" && e2e_merge "$plain" ||
    say "the set from cmd /c cm.bat: $(iconv -c -f CP932 -t UTF-8 "$plain/cm.out" | tail -n 5)"
  python3 tests/e2e/set_result.py same "$plain" "$tree" "$onepass" --ceiling "$ceiling" ||
    failed=1

  # A file of a group of the last part changes: the refresh changes that part alone.
  part=$(python3 tests/e2e/set_result.py parts "$index" | tail -n 1)
  changed=$(head -n 1 "$part.targets" | tr -d '\r' | iconv -f CP932 -t UTF-8)
  changed=${changed#Z:}
  changed=$(find "${changed//\\//}" -maxdepth 1 -type f -name '*.txt' | sort | head -n 1)
  printf ' kwsetrefreshed\n' >>"$changed"
  others=$(for folder in $(python3 tests/e2e/set_result.py parts "$index" | head -n -1); do
    e2e_folder_state "$folder"; done)
  code=0
  e2e_runplan "$index" ci.bat refresh-ci.out --refresh -j 2 || code=$?
  e2e_fuse "$index" || code=$?
  e2e_runplan "$index" cm.bat refresh-cm.out --refresh -j 2 || code=$((code + $?))
  [ "$code" = 0 ] || { say "the refresh gave exit code $code"
    iconv -c -f CP932 -t UTF-8 "$index/refresh-cm.out" | tail -n 20; }
  [ "$(for folder in $(python3 tests/e2e/set_result.py parts "$index" | head -n -1); do
    e2e_folder_state "$folder"; done)" = "$others" ] ||
    say "the refresh of a group of ${part##*/} changed other parts"
  # The changed group's merge and its part's final run, nothing else.
  [ "$(grep -ac '^\[' "$index/refresh-cm.out")" = 2 ] ||
    say "the refresh ran other jobs than one merge and ${part##*/}: $(iconv -c -f CP932 -t UTF-8 \
      "$index/refresh-cm.out" | grep '^\[')"
  e2e_one_pass "$tree" "$onepass" || say "the one-pass mknmz failed"
  python3 tests/e2e/set_result.py same "$index" "$tree" "$onepass" --ceiling "$ceiling" \
    --word kwsetrefreshed || failed=1
  E2E_PROGRAMS=$saved
  return $failed
}
