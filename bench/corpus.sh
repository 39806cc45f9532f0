#!/usr/bin/env bash
# A real document tree nobody here wrote, for the benchmarks that run Namazu: the documentation
# folders, manuals and HTML manuals in Japanese and English of the Debian 12 packages listed in
# bench/corpus-packages.txt, laid out as they install under /usr/share.
#
#   bash bench/corpus.sh [CORPUS]     (default: build/bench-data/corpus)
#
# Downloads the packages with `apt-get download` (no root needed, nothing installed) into
# CORPUS.debs, unpacks each with `dpkg-deb -x` and keeps its doc, gtk-doc, man, info and
# LibreOffice help trees under CORPUS (doc/, gtk-doc/, man/, info/, libreoffice-help/). Symbolic
# links are dropped: a Windows tree has none, and mknmz would index a linked file twice. The
# versions used go to CORPUS.versions (apt-get download takes the newest the machine's package
# lists know, so a later point release may shift the counts a little); the counts to
# CORPUS.done, written last. A corpus with its .done file is kept as it is.
#
# Needs Debian's package lists (`apt-get update`, as root, once) and about 400 MB free.
set -euo pipefail
cd "$(dirname "$0")/.."
corpus=$(realpath -m "${1:-build/bench-data/corpus}")
[ -f "$corpus.done" ] && { cat "$corpus.done"; exit 0; }

# The packages, and why each kind is there: bench/corpus-packages.txt.
mapfile -t packages < <(grep -v '^#' bench/corpus-packages.txt)

for tool in apt-get dpkg-deb; do
  command -v "$tool" >/dev/null || { echo "corpus: $tool is missing (a Debian machine?)" >&2; exit 1; }
done
if [[ $(apt-cache policy "${packages[0]}") != *"Candidate: "[0-9]* ]]; then
  echo "corpus: the package lists do not know ${packages[0]}: run 'apt-get update' (as root) first" >&2
  exit 1
fi

started=$(date +%s)
debs=$corpus.debs
mkdir -p "$debs"
# apt-get download writes into the current folder; run as root it warns that its sandbox user
# cannot write there, which is harmless.
missing=()
for package in "${packages[@]}"; do
  compgen -G "$debs/${package}_*.deb" >/dev/null || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "corpus: downloading ${#missing[@]} packages into $debs" >&2
  (cd "$debs" && apt-get download "${missing[@]}" 2>&1 | grep -v '^W: Download is performed unsandboxed' >&2 || true)
fi
for package in "${packages[@]}"; do
  compgen -G "$debs/${package}_*.deb" >/dev/null || { echo "corpus: $package was not downloaded" >&2; exit 1; }
done

echo "corpus: unpacking into $corpus" >&2
rm -rf "$corpus" "$corpus.unpacked"
mkdir -p "$corpus"
: >"$corpus.versions"
for package in "${packages[@]}"; do
  deb=$(compgen -G "$debs/${package}_*.deb" | LC_ALL=C sort | tail -n 1)
  dpkg-deb -f "$deb" Package Version | paste -sd' ' >>"$corpus.versions"
  unpacked=$corpus.unpacked/$package
  mkdir -p "$unpacked"
  dpkg-deb -x "$deb" "$unpacked"
  for kept in doc:doc gtk-doc:gtk-doc man:man info:info libreoffice/help:libreoffice-help; do
    from=$unpacked/usr/share/${kept%%:*}
    [ -d "$from" ] || continue
    mkdir -p "$corpus/${kept#*:}"
    cp -a "$from/." "$corpus/${kept#*:}/"
  done
done
rm -rf "$corpus.unpacked"
find "$corpus" -type l -delete
find "$corpus" -depth -type d -empty -delete

files=$(find "$corpus" -type f | wc -l)
folders=$(find "$corpus" -type d | wc -l)
bytes=$(find "$corpus" -type f -printf "%s\n" | awk "{ s += \$1 } END { print s + 0 }")
echo "corpus: ${#packages[@]} packages, $files files in $folders folders, $bytes bytes," \
  "made in $(($(date +%s) - started)) s" | tee "$corpus.done"
