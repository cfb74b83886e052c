#!/usr/bin/env bash
# The reference check: the same random sequences of reads and writes through
# the settings store and, under Wine, through the platform's own profile
# functions; every difference that is not a deliberate one fails.
#   run.sh CHECK PROFILE_REF_EXE WINEPREFIX [SEED [COUNT]]
# CHECK is quarnet_reference_check, PROFILE_REF_EXE the MinGW build of
# profile_ref.cpp. The Wine prefix is created on first use.
set -euo pipefail
check=$1
ref_exe=$2
export WINEPREFIX=$3
seed=${4:-20250611}
count=${5:-300}
export WINEDEBUG=-all
# No Mono or Gecko: nothing here needs them, and their installers would ask.
export WINEDLLOVERRIDES="mscoree=;mshtml="

work=$(mktemp -d "${TMPDIR:-/tmp}/quarnet-reference.XXXXXX")
cleanup() {
  wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1
  # On a display without a window manager (Xvfb), Wine waits about a second
  # for every managed window it maps or unmaps; unmanaged ones appear at once.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
  wineserver -w
fi
# One server for the whole run, our own prefix's, ended by cleanup.
wineserver -p

"$check" prepare "$work" "$seed" "$count"
# Wine 8 takes the ANSI code page from the locale name in LC_ALL, 936 for
# zh_CN.GBK, even where glibc has no such locale; LANG loses to an LC_ALL or
# LC_CTYPE already set, and the registry's ACP value is not read at all.
# profile_ref.exe refuses to run on any other code page.
(cd "$work" && env LC_ALL=zh_CN.GBK wine "$ref_exe" commands.txt results.txt)
"$check" compare "$work" "$seed" "$count"
