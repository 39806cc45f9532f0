#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build, test and demo the project.
# Safe to run again: it only installs what is missing.
set -euo pipefail

packages=(
  cmake g++ make libgtest-dev googletest clang libclang-rt-14-dev clang-format
  g++-mingw-w64-x86-64 wine wine64 fonts-wine xvfb x11-utils imagemagick fonts-ipafont-gothic
  locales
  namazu2 namazu2-index-tools libnkf-perl libtext-kakasi-perl nkf
  hyperfine time
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

sudo_=""
[ "$(id -u)" -eq 0 ] || sudo_="sudo"

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  $sudo_ apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_ apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Wine reads code page 932 only when the Japanese locale exists; the end-to-end tests run the
# programs with an English interface language (LC_MESSAGES) beside it, which needs the English
# locale too (without it Wine falls back to English only by chance).
for wanted in ja_JP en_US; do
  if ! locale -a 2>/dev/null | grep -qi "^$wanted\.utf-\?8$"; then
    echo "setup: generating $wanted.UTF-8"
    $sudo_ sed -i "s/^# *\($wanted.UTF-8 UTF-8\)/\1/" /etc/locale.gen
    grep -q "^$wanted.UTF-8 UTF-8" /etc/locale.gen ||
      echo "$wanted.UTF-8 UTF-8" | $sudo_ tee -a /etc/locale.gen >/dev/null
    $sudo_ locale-gen >/dev/null
  fi
done
