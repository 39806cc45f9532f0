# Shared by the scripts that run the Windows programs under Wine. Source it, then call
# wine_prefix to get the ready prefix in WINEPREFIX, and xvfb_start to get a display.
# wine_prefix_at_dpi DIR DPI gives a prefix whose screen has another DPI than 96, and
# wine_prefix_fallback_font DIR one without the project's font set-up.

# The one prefix of the demo and the test stages at 96 DPI (about 700 MB), made at its first use.
NC_WINE_PREFIX=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/build/wineprefix
# The folder of the wine command that wine_env puts first on the search path.
NC_WINE_BIN=$(dirname "$NC_WINE_PREFIX")/wine-bin

# Wine takes its code page from the locale: ja_JP.UTF-8 gives code page 932, and a Japanese
# interface language. Its interface language alone follows LC_MESSAGES: LC_MESSAGES=en_US.UTF-8
# (or C) beside LANG=ja_JP.UTF-8 gives English with code page 932 kept; LANGUAGE plays no part,
# and LC_ALL would override both.
#
# Debian's Wine has no preloader: its loader sits at a fixed address below 2 GiB, where every
# Windows process maps its shared user data at 0x7ffe0000, and the kernel starts the loader's
# heap anywhere in the gigabyte above it. About one process start in a thousand finds its heap
# there and dies before it runs ("failed to map the shared user data"), which its parent takes
# for a failed start ("internal error"; cmd says the command is not recognised). So wine runs
# here without address randomization: the heap then starts right after the loader, as Wine's
# layout expects, and every process Wine starts inherits that.
wine_env() {
  unset LC_ALL LC_CTYPE LANGUAGE
  export LANG=ja_JP.UTF-8
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  mkdir -p "$NC_WINE_BIN"
  printf '#!/bin/sh\nexec setarch "$(uname -m)" -R /usr/bin/wine "$@"\n' >"$NC_WINE_BIN/wine.new"
  chmod +x "$NC_WINE_BIN/wine.new"
  mv -f "$NC_WINE_BIN/wine.new" "$NC_WINE_BIN/wine"
  case ":$PATH:" in
    *":$NC_WINE_BIN:"*) ;;
    *) export PATH="$NC_WINE_BIN:$PATH" ;;
  esac
}

# Creates (once) and selects the prefix DIR, by default the project's one prefix.
wine_prefix() {
  wine_env
  export WINEPREFIX="${1:-$NC_WINE_PREFIX}"
  if [ ! -f "$WINEPREFIX/.ready" ]; then
    mkdir -p "$WINEPREFIX"
    wine wineboot --init >/dev/null 2>&1 || true
    # Without a window manager Wine waits about 2 s on every hide; unmanaged windows do not.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d N /f >/dev/null 2>&1
    wineserver -w
    touch "$WINEPREFIX/.ready"
  fi
  # The windows' font is drawn with the proportional IPA font, whose widths come close to the
  # designed ones; the default substitute is a fixed-width font that cuts the labels short.
  if [ ! -f "$WINEPREFIX/.fonts" ]; then
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'ＭＳ Ｐゴシック' /t REG_SZ \
      /d 'IPAPGothic' /f >/dev/null 2>&1
    wineserver -w
    touch "$WINEPREFIX/.fonts"
  fi
  # Wine's own fonts (fonts-wine: Marlett draws the caption buttons, Tahoma the dialogs). This
  # Wine looks for them in its data folder through a path it cannot open, so they go where it
  # does look: the prefix's Fonts folder.
  if [ ! -f "$WINEPREFIX/.wine-fonts" ] && [ -d /usr/share/wine/fonts ]; then
    ln -sf /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
    touch "$WINEPREFIX/.wine-fonts"
  fi
}

# Creates (once) and selects the prefix DIR without the project's font set-up: the windows' font
# then falls back to the one Wine picks, which is wider than the designed one, as on a machine
# without the font.
wine_prefix_fallback_font() {
  mkdir -p "$1"
  touch "$1/.fonts"  # the font step counts as done, with nothing set
  wine_prefix "$1"
}

# Creates (once) and selects the prefix DIR with its screen at DPI pixels per inch. Wine's
# LogPixels holds for the whole prefix, so a prefix at another DPI than 96 is one of its own.
wine_prefix_at_dpi() {
  wine_prefix "$1"
  if [ ! -f "$WINEPREFIX/.dpi-$2" ]; then
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$2" /f >/dev/null 2>&1
    wineserver -w
    rm -f "$WINEPREFIX"/.dpi-*
    touch "$WINEPREFIX/.dpi-$2"
  fi
}

# Ends the prefix's server and waits until it is gone, so that the next stage's programs do not
# meet a server on its way out.
wine_prefix_end() {
  [ -n "${WINEPREFIX:-}" ] || return 0
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
}

# Starts a virtual display on a free number and exports DISPLAY; xvfb_stop ends it. Its screen
# is WIDTHxHEIGHT pixels, 1400x900 by default.
xvfb_start() {
  local n screen="${1:-1400x900}"
  for n in $(seq 90 140); do
    [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 "${screen}x24" -nolisten tcp >/dev/null 2>&1 &
    XVFB_PID=$!
    sleep 1
    if kill -0 "$XVFB_PID" 2>/dev/null; then
      export DISPLAY=":$n"
      return 0
    fi
  done
  echo "no free X display" >&2
  return 1
}

xvfb_stop() {
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null || true
}
