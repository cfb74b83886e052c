#!/usr/bin/env bash
# The Windows setup program under Wine, in a Wine prefix of its own, as an IT
# script and an operator meet it:
#   1. a station whose C:\VR\Quarnet.ini exists gets an earlier version
#      silently, then this one over it (upgrade in place): the programs are
#      the new ones, one uninstall entry names the new version and the
#      publisher, Quarnet.ini is untouched;
#   2. the Start-menu entry and the desktop shortcut start Quarnet.exe in the
#      install folder, read from the .lnk files themselves; started so, the
#      program writes C:\VR\Quarnet.ini;
#   3. a silent uninstall removes the programs, the shortcuts and the entry
#      and leaves Quarnet.ini, and its folder, as they were;
#   4. a silent install into another folder (/D=) puts the programs and the
#      shortcuts' working folder there.
# Needs an X display (DISPLAY) for the dialogs of Quarnet.exe.
#   windows_installer_test.sh SETUP_EXE NSI_SCRIPT PROGRAMS_DIR VERSION WORK_DIR
# PROGRAMS_DIR holds the programs SETUP_EXE carries; the earlier version is
# built from NSI_SCRIPT with marked copies of them. WORK_DIR is emptied.
set -euo pipefail
setup=$(realpath "$1")
script=$(realpath "$2")
programs=$(realpath "$3")
version=$4
work=$5
here=$(cd "$(dirname "$0")" && pwd)

rm -rf "$work"
mkdir -p "$work"
work=$(realpath "$work")
# The prefix has the bitness the caller asks for (WINEARCH), 64-bit by default.
export WINEPREFIX="$work/prefix" WINEARCH=${WINEARCH:-win64} WINEDEBUG=-all
# winemenubuilder would put menu entries and icons into the real home folder.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
drive_c="$WINEPREFIX/drive_c"
# A 64-bit setup program writes the 64-bit view, a 32-bit one the other.
uninstall_keys='HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quarnet'
uninstall_keys+=" HKEY_LOCAL_MACHINE\Software\Wow6432Node\Microsoft\Windows\CurrentVersion\Uninstall\Quarnet"
shortcut_name='Quarnet配置工具.lnk'
start_menu="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/$shortcut_name"
desktop="$drive_c/users/Public/Desktop/$shortcut_name"

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
check() {  # check WHAT COMMAND...
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else fail "$what"; fi
}
same_file() { cmp -s "$1" "$2"; }
absent() { [ ! -e "$1" ]; }
# The uninstall entry as regedit exports it (UTF-16, whatever the code page),
# from both registry views, into $work/entry.txt.
load_entry() {
  : >"$work/entry.txt"
  local key
  for key in $uninstall_keys; do
    rm -f "$work/entry.reg"
    wine regedit /E "$(winepath -w "$work/entry.reg")" "$key" >/dev/null 2>&1 || true
    if [ -f "$work/entry.reg" ]; then
      iconv -f UTF-16 -t UTF-8 "$work/entry.reg" | tr -d '\r' >>"$work/entry.txt"
    fi
  done
}
reg_value() {  # reg_value NAME: that string of the entry last loaded, or nothing
  sed -n "s/^\"$1\"=\"\(.*\)\"\$/\1/p" "$work/entry.txt" | sed 's/\\\\/\\/g; s/\\"/"/g'
}
finish() {
  wineserver -k 2>/dev/null || true
}
trap finish EXIT

echo "== a new Wine prefix"
wineboot -i >/dev/null 2>&1
wineserver -w

# The station's data, entered before the tool was installed.
mkdir -p "$drive_c/VR"
printf '[Config]\r\nStationName=%s\r\n' "$(printf '清远加油站' | iconv -f UTF-8 -t GBK)" \
  >"$drive_c/VR/Quarnet.ini"
cp "$drive_c/VR/Quarnet.ini" "$work/station.ini"

echo "== 1. the earlier version, then this one over it, both silent"
mkdir -p "$work/earlier"
for f in Quarnet.exe quarnet-cli.exe README.txt; do
  cp "$programs/$f" "$work/earlier/$f"
  printf 'earlier version' >>"$work/earlier/$f"  # still runs: data after the image
done
# For the processor the setup program under test is for, which its name gives.
arch=$(basename "$setup" | sed -n 's/.*-windows-\(x64\|x86\)-setup\.exe$/\1/p')
makensis -INPUTCHARSET UTF8 -WX -V1 -DVERSION=0.9.0 -DARCH="${arch:-x64}" -DPROGRAMS="$work/earlier" \
  -DOUTFILE="$work/earlier-setup.exe" "$script"
wine "$work/earlier-setup.exe" /S
wineserver -w
check "the earlier version is installed in C:\\VR" same_file "$drive_c/VR/Quarnet.exe" "$work/earlier/Quarnet.exe"
load_entry
check "its entry names its version" [ "$(reg_value DisplayVersion)" = 0.9.0 ]

wine "$setup" /S
wineserver -w
for f in Quarnet.exe quarnet-cli.exe README.txt; do
  check "$f replaced by this version's" same_file "$drive_c/VR/$f" "$programs/$f"
done
check "the uninstaller is there" [ -f "$drive_c/VR/uninstall.exe" ]
check "Quarnet.ini untouched by both installs" same_file "$drive_c/VR/Quarnet.ini" "$work/station.ini"
load_entry
check "the entry names this version" [ "$(reg_value DisplayVersion)" = "$version" ]
check "the entry names the publisher" [ -n "$(reg_value Publisher)" ]
check "the entry's name" [ "$(reg_value DisplayName)" = "Quarnet配置工具" ]
check "the entry's install folder" [ "$(reg_value InstallLocation)" = 'C:\VR' ]
check "the entry's silent uninstall" [ "$(reg_value QuietUninstallString)" = '"C:\VR\uninstall.exe" /S' ]
entries=$(grep -c '^\[HKEY_LOCAL_MACHINE.*\\Uninstall\\Quarnet\]$' "$work/entry.txt" || true)
check "one uninstall entry" [ "$entries" = 1 ]
check "cli --version is this version" \
  [ "$(cd "$drive_c/VR" && wine ./quarnet-cli.exe --version | tr -d '\r')" = "quarnet-cli $version" ]

echo "== 2. the shortcuts, read from the .lnk files"
for lnk in "$start_menu" "$desktop"; do
  if [ ! -f "$lnk" ]; then
    fail "no shortcut $lnk"
    continue
  fi
  eval "$(perl "$here/lnk_fields.pl" "$lnk")"  # sets lnk_target, lnk_workdir
  check "$(basename "$(dirname "$lnk")") shortcut starts C:\\VR\\Quarnet.exe" [ "$lnk_target" = 'C:\VR\Quarnet.exe' ]
  check "$(basename "$(dirname "$lnk")") shortcut's working folder is C:\\VR" [ "$lnk_workdir" = 'C:\VR' ]
done

# Started as the desktop shortcut starts it: its target, in its working folder.
eval "$(perl "$here/lnk_fields.pl" "$desktop")"
printf 'open qingyuan\nreplace 1002 %s\nexit\n' '新站名' >"$work/rename.replay"
(
  cd "$(winepath -u "$lnk_workdir")"
  wine "$lnk_target" --replay "$(winepath -w "$work/rename.replay")" \
    --transcript "$(winepath -w "$work/transcript.txt")"
)
wineserver -w
check "the program wrote C:\\VR\\Quarnet.ini" \
  grep -q "^StationName=$(printf '新站名' | iconv -f UTF-8 -t GBK)"$'\r'"\$" "$drive_c/VR/Quarnet.ini"
check "no Quarnet.ini elsewhere" [ "$(find "$work" -name Quarnet.ini | wc -l)" = 1 ]
cp "$drive_c/VR/Quarnet.ini" "$work/edited.ini"

echo "== 3. silent uninstall"
wine "C:\\VR\\uninstall.exe" /S
# The uninstaller goes on from a copy of itself; the prefix's server ends
# when the last of them does.
wineserver -w
for f in Quarnet.exe quarnet-cli.exe README.txt uninstall.exe; do
  check "$f removed" absent "$drive_c/VR/$f"
done
check "Start-menu entry removed" absent "$start_menu"
check "desktop shortcut removed" absent "$desktop"
load_entry
check "uninstall entry removed" [ ! -s "$work/entry.txt" ]
check "Quarnet.ini kept as it was" same_file "$drive_c/VR/Quarnet.ini" "$work/edited.ini"

echo "== 4. another folder, chosen on the command line"
wine "$setup" /S '/D=C:\Stations\站点'
wineserver -w
other="$drive_c/Stations/站点"
check "the programs in the chosen folder" same_file "$other/Quarnet.exe" "$programs/Quarnet.exe"
if [ -f "$desktop" ]; then
  eval "$(perl "$here/lnk_fields.pl" "$desktop")"
  check "the shortcut's working folder is the chosen folder" [ "$lnk_workdir" = 'C:\Stations\站点' ]
else
  fail "no desktop shortcut after installing into another folder"
fi
wine 'C:\Stations\站点\uninstall.exe' /S
wineserver -w
check "the chosen folder, emptied, is removed" absent "$other"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "the setup program passes"
