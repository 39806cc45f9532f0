# shellcheck shell=bash
# A set of final indexes end to end, sourced by the end-to-end stage after scripts/lib/e2e.sh and
# e2e_start: with a small ceiling in the run record the sample tree's groups make several parts;
# namazu over every part answers as one mknmz over the tree does, made by runplan and by the
# command interpreter alike; a refresh updates each part in place with its own list: no group
# and no merge runs, the parts it did not touch keep their index files, and the set answers as
# one mknmz over the changed tree; a file added to a folder cut across groups waits for Fuselor.
#
# e2e_index_set WORK [PLAN ARGUMENTS]: runs in WORK with a copy of the programs (a namazu.ini of
# its own), planned with Parcelor.exe's arguments after the four (--pack: a set of packed
# groups); prints FAIL lines and returns 1 on a failure.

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

# The index files of FOLDER, with their sizes, times and contents.
e2e_index_files() {
  (cd "$1" && find . -maxdepth 1 -name 'NMZ.*' -type f -printf '%P %s %T@\n' -exec md5sum {} + |
    LC_ALL=C sort | md5sum)
}

# The group and result folders of INDEX, every file with its size, time and contents.
e2e_group_folders() {
  (cd "$1" && find . -path './[0-9]*_[0-9]*' -type f -printf '%P %s %T@\n' -exec md5sum {} + |
    LC_ALL=C sort | md5sum)
}

e2e_index_set() {
  local dir failed=0 code ceiling part parts changed others groups
  dir=$(realpath -m "$1")
  local tree=$dir/tree index=$dir/index onepass=$dir/onepass saved=$E2E_PROGRAMS
  shift
  rm -rf "$dir"
  mkdir -p "$dir"
  cp -r sample/tree "$tree"
  cp -r "$E2E_PROGRAMS" "$dir/programs"
  E2E_PROGRAMS=$dir/programs
  say() { printf 'FAIL: %s\n' "$*"; failed=1; }

  e2e_plan "$tree" "$index" 50 100000000 "$@" || { E2E_PROGRAMS=$saved; return 1; }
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
  e2e_plan "$tree" "$plain" 50 100000000 "$@" && e2e_runplan "$plain" ci.bat ci.out -j 2 &&
    e2e_fuse "$plain" && e2e_merge "$plain" ||
    say "the set from cmd /c cm.bat: $(iconv -c -f CP932 -t UTF-8 "$plain/cm.out" | tail -n 5)"
  python3 tests/e2e/set_result.py same "$plain" "$tree" "$onepass" --ceiling "$ceiling" ||
    failed=1

  # A file of a group of the last part changes: the refresh updates every part in place, one
  # job each; the other parts' index files stay as they were, and no group or result changes.
  part=$(python3 tests/e2e/set_result.py parts "$index" | tail -n 1)
  # Its first target: a group's folder, or a packed group's first folder or file.
  changed=$(head -n 1 "$part.targets" | tr -d '\r' | iconv -f CP932 -t UTF-8)
  changed=${changed#Z:}
  changed=$(find "${changed//\\//}" -maxdepth 1 -type f -name '*.txt' | sort | head -n 1)
  printf ' kwsetrefreshed\n' >>"$changed"
  others=$(for folder in $(python3 tests/e2e/set_result.py parts "$index" | head -n -1); do
    e2e_index_files "$folder"; done)
  groups=$(e2e_group_folders "$index")
  code=0
  e2e_runplan "$index" cm.bat refresh-cm.out --refresh -j 2 || code=$?
  [ "$code" = 0 ] || { say "the refresh gave exit code $code"
    iconv -c -f CP932 -t UTF-8 "$index/refresh-cm.out" | tail -n 20; }
  [ "$(grep -ac '^\[' "$index/refresh-cm.out")" = "$parts" ] ||
    say "the refresh ran other jobs than one update a part: $(iconv -c -f CP932 -t UTF-8 \
      "$index/refresh-cm.out" | grep '^\[')"
  [ "$(for folder in $(python3 tests/e2e/set_result.py parts "$index" | head -n -1); do
    e2e_index_files "$folder"; done)" = "$others" ] ||
    say "the refresh of a group of ${part##*/} changed other parts' index files"
  [ "$(e2e_group_folders "$index")" = "$groups" ] ||
    say "the refresh of a set changed a group or result folder"
  grep -aq '^# ' "$part/NMZ.r" || say "the refresh marked no entry of ${part##*/}: no update?"
  e2e_one_pass "$tree" "$onepass" || say "the one-pass mknmz failed"
  python3 tests/e2e/set_result.py same "$index" "$tree" "$onepass" --ceiling "$ceiling" \
    --word kwsetrefreshed || failed=1

  # A file added directly in the tree's top folder, which the groups cut: part01's list names
  # that folder's files one by one, so the update does not see it until Fuselor writes the
  # lists again; then the next refresh adds it to part01, in place still.
  printf 'kwsetoutside\n' >"$tree/toplevel_set_new.txt"
  code=0
  e2e_runplan "$index" cm.bat outside-cm.out --refresh -j 2 || code=$?
  [ "$code" = 0 ] && [ "$(python3 tests/e2e/set_result.py count "$index" kwsetoutside)" = 0 ] ||
    say "before Fuselor the refresh gave exit code $code or found the new top-level file"
  e2e_fuse "$index" || say "Fuselor.exe over the set failed"
  code=0
  e2e_runplan "$index" cm.bat fused-cm.out --refresh -j 2 || code=$?
  [ "$code" = 0 ] && [ "$(grep -ac '^\[' "$index/fused-cm.out")" = "$parts" ] ||
    { say "after Fuselor the refresh gave exit code $code or did not update each part alone"
      iconv -c -f CP932 -t UTF-8 "$index/fused-cm.out" | tail -n 20; }
  [ "$(e2e_group_folders "$index")" = "$groups" ] ||
    say "the refresh after Fuselor changed a group or result folder"
  e2e_one_pass "$tree" "$onepass" || say "the one-pass mknmz failed"
  python3 tests/e2e/set_result.py same "$index" "$tree" "$onepass" --ceiling "$ceiling" \
    --word kwsetrefreshed --word kwsetoutside || failed=1
  E2E_PROGRAMS=$saved
  return $failed
}
