#!/usr/bin/env bash
# The Windows setup program under Wine, in a Wine prefix of its own, as an IT
# script and an operator meet it:
#   0. a fresh install on a PC without C:\VR: the programs under Program
#      Files, C:\VR made (and nothing in it), the shortcuts; removed again;
#   1. a station whose C:\VR holds Quarnet.ini and a file of the monitoring
#      system gets the first release (built from its commit), which put the
#      programs into C:\VR;
#   2. this setup program over it, silent: the programs under Program Files,
#      none left in C:\VR, C:\VR's files byte for byte, one uninstall entry
#      with its size; the rights it gives the data folder and the program
#      folder, as the commands that set them (Wine's icacls changes no
#      rights, so none can be read back);
#   3. the Start-menu entry and the desktop shortcut start Quarnet.exe from
#      Program Files in C:\VR, read from the .lnk files themselves; started
#      so, the program writes C:\VR\Quarnet.ini;
#   4. a second run keeps the data folder as it is spelt, C:\VR;
#   5. (the x64 setup program) the x86 one, then the x64 one again: one entry
#      and one program folder at each step, the last installed's;
#   6. a silent uninstall removes the programs, their folder, the shortcuts and
#      the entry and leaves C:\VR as it was;
#   7. another data folder, chosen on the command line (/DATA=, also quoted
#      in a batch file), is made and is the shortcuts' working folder; the
#      program folder is refused as the data folder.
# Needs an X display (DISPLAY) for the dialogs of Quarnet.exe.
#   windows_installer_test.sh SETUP_EXE NSI_SCRIPT PROGRAMS_DIR VERSION WORK_DIR
#                             SOURCE_DIR CACHE_DIR [x64|x86]
# PROGRAMS_DIR holds the programs SETUP_EXE carries, of the kind named last
# (x64 unless told). SOURCE_DIR is the git checkout whose history holds the
# first release; its setup program is built once into CACHE_DIR. WORK_DIR is
# emptied. From the environment: WINE (the command that runs a Windows program,
# words split, e.g. a 32-bit Wine under an emulator), WINESERVER, SETUP_WINEARCH
# (the prefix's kind: win64 for x64, win32 for x86 unless told), SETUP_X86 (an
# x86 setup program for step 5; without it the test builds one from NSI_SCRIPT
# with a 64-bit stub, which does what the x86 one does on a 64-bit Windows).
set -euo pipefail
setup=$(realpath "$1")
script=$(realpath "$2")
programs=$(realpath "$3")
version=$4
work=$5
source_dir=$(realpath "$6")
cache=$7
arch=${8:-x64}
here=$(cd "$(dirname "$0")" && pwd)
read -r -a wine <<<"${WINE:-wine}"
wineserver=${WINESERVER:-wineserver}

# The first release: version 1.0.0, whose setup program put the programs and
# the uninstaller into C:\VR.
first_release=31bd80b9c2e35812d90786511f004621ccb7d72d

rm -rf "$work"
mkdir -p "$work" "$cache"
work=$(realpath "$work")
cache=$(realpath "$cache")
# winemenubuilder would put menu entries and icons into the real home folder.
# fixme+icacls: Wine's icacls changes nothing but names what it was asked.
export WINEPREFIX="$work/prefix" WINEDEBUG=-all,fixme+icacls
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
if [ "$arch" = x64 ]; then export WINEARCH=${SETUP_WINEARCH:-win64}; else export WINEARCH=${SETUP_WINEARCH:-win32}; fi
drive_c="$WINEPREFIX/drive_c"
# A 64-bit setup program writes the 64-bit view, a 32-bit one the other.
view64='HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quarnet'
view32='HKEY_LOCAL_MACHINE\Software\Wow6432Node\Microsoft\Windows\CurrentVersion\Uninstall\Quarnet'
shortcut_name='Quarnet配置工具.lnk'
start_menu="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/$shortcut_name"
desktop="$drive_c/users/Public/Desktop/$shortcut_name"
programs_x64='C:\Program Files\Quarnet'
programs_x86='C:\Program Files (x86)\Quarnet'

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
not() { ! "$@"; }
within() { [ -n "$1" ] && [ "$1" -ge "$2" ] && [ "$1" -le "$3" ]; }  # within N LOW HIGH
unix() { "${wine[@]}" winepath -u "$1" 2>/dev/null; }
windows() { "${wine[@]}" winepath -w "$1" 2>/dev/null; }
# Runs a Windows program to its end and that of every process it started;
# what Wine's icacls was asked goes to $work/icacls.txt (Wine's log writes
# "\\" for a backslash, and "?" for a character beyond ASCII).
run() {
  local status=0
  "${wine[@]}" "$@" 2>"$work/stderr.txt" || status=$?
  "$wineserver" -w
  sed -n 's/^.*fixme:icacls:main stub: //p' "$work/stderr.txt" | tr -d '\r' | sed 's/\\\\/\\/g' >"$work/icacls.txt"
  return $status
}
# The uninstall entries as regedit exports them (UTF-16, whatever the code
# page), from both registry views: $work/entry64.txt and $work/entry32.txt.
# An export that fails would read as a missing entry; since regedit fails for
# a key that is not there as well, a failed export is tried twice more, each
# failure kept in regedit.log.
load_entries() {
  local view key try
  for view in 64 32; do
    key=view$view
    : >"$work/entry$view.txt"
    for try in 1 2 3; do
      rm -f "$work/entry.reg"
      "${wine[@]}" regedit /E "$(windows "$work/entry.reg")" "${!key}" >/dev/null 2>>"$work/regedit.log" && break
      echo "regedit /E ${!key} failed (try $try)" >>"$work/regedit.log"
    done
    if [ -f "$work/entry.reg" ]; then
      iconv -f UTF-16 -t UTF-8 "$work/entry.reg" | tr -d '\r' >"$work/entry$view.txt"
    fi
  done
}
has_entry() { grep -q '^\[HKEY_LOCAL_MACHINE.*\\Uninstall\\Quarnet\]$' "$work/entry$1.txt"; }
reg_value() {  # reg_value VIEW NAME: that string of the entry last loaded, or nothing
  sed -n "s/^\"$2\"=\"\(.*\)\"\$/\1/p" "$work/entry$1.txt" | sed 's/\\\\/\\/g; s/\\"/"/g'
}
reg_dword() {  # reg_dword VIEW NAME: that number, in decimal, or nothing
  local hex
  hex=$(sed -n "s/^\"$2\"=dword:\([0-9a-f]*\)\$/\1/p" "$work/entry$1.txt")
  [ -n "$hex" ] && echo $((16#$hex))
}
# The program folder of a kind: a 64-bit Windows keeps 32-bit programs apart.
program_folder() {  # program_folder x64|x86
  if [ "$1" = x86 ] && [ -d "$drive_c/Program Files (x86)" ]; then echo "$programs_x86"; else echo "$programs_x64"; fi
}
finish() {
  "$wineserver" -k 2>/dev/null || true
}
trap finish EXIT

# The first release's setup program, built from its commit once per kind.
first_release_setup() {
  local built="$cache/first-release-${first_release:0:12}-$arch-setup.exe"
  if [ ! -f "$built" ]; then
    if ! git -C "$source_dir" cat-file -e "$first_release^{commit}" 2>/dev/null; then
      echo "the first release's commit $first_release is not in the history of $source_dir" >&2
      return 1
    fi
    local tree="$cache/first-release-src" toolchain=cmake/mingw-w64.cmake
    [ "$arch" = x86 ] && toolchain=cmake/mingw-w64-i686.cmake
    rm -rf "$tree"
    mkdir -p "$tree/src"
    git -C "$source_dir" archive "$first_release" | tar -x -C "$tree/src"
    cmake -S "$tree/src" -B "$tree/build" -DCMAKE_TOOLCHAIN_FILE=$toolchain \
      -DCMAKE_BUILD_TYPE=Release -DQUARNET_TESTS=OFF >"$tree/build.log" 2>&1
    cmake --build "$tree/build" --target setup -j"$(($(nproc) < 4 ? $(nproc) : 4))" >>"$tree/build.log" 2>&1
    cp "$tree"/build/packages/Quarnet-*-windows-"$arch"-setup.exe "$built"
    rm -rf "$tree"
  fi
  echo "$built"
}

echo "== a new Wine prefix"
"${wine[@]}" wineboot -i >/dev/null 2>&1
"$wineserver" -w
programs_dir=$(program_folder "$arch")
programs_unix=$(unix "$programs_dir")
# The registry view this setup program writes, and the other: as with the
# program folder, a 64-bit Windows keeps 32-bit programs' entries apart, and a
# 32-bit Windows has only the one view (its other view stays empty).
own=64 other=32
[ "$programs_dir" = "$programs_x86" ] && own=32 other=64

shortcuts_start_in() {  # shortcuts_start_in FOLDER: both start Quarnet.exe from its folder there
  local lnk ok=0
  for lnk in "$start_menu" "$desktop"; do
    [ -f "$lnk" ] || { echo "no shortcut $lnk"; ok=1; continue; }
    eval "$(perl "$here/lnk_fields.pl" "$lnk")"  # sets lnk_target, lnk_workdir
    [ "$lnk_target" = "$programs_dir\\Quarnet.exe" ] || { echo "$lnk starts $lnk_target"; ok=1; }
    [ "$lnk_workdir" = "$1" ] || { echo "$lnk starts in $lnk_workdir"; ok=1; }
  done
  return $ok
}

echo "== 0. a fresh install"
run "$setup" /S
check "the programs under Program Files" same_file "$programs_unix/Quarnet.exe" "$programs/Quarnet.exe"
check "C:\\VR made, with nothing in it" [ -d "$drive_c/VR" -a -z "$(ls -A "$drive_c/VR")" ]
check "the shortcuts start the program in C:\\VR" shortcuts_start_in 'C:\VR'
load_entries
check "its entry" has_entry $own
run "$programs_dir\\uninstall.exe" /S
check "removed: the programs' folder" absent "$programs_unix"
load_entries
check "removed: the entry" not has_entry $own
check "C:\\VR stays" [ -d "$drive_c/VR" ]

# The station's data, and a file of the monitoring system beside it.
mkdir -p "$drive_c/VR"
printf '[Config]\r\nStationName=%s\r\n' "$(printf '清远加油站' | iconv -f UTF-8 -t GBK)" \
  >"$drive_c/VR/Quarnet.ini"
printf 'monitoring system\r\n' >"$drive_c/VR/monitor.log"
mkdir -p "$work/station"
cp -p "$drive_c/VR/Quarnet.ini" "$drive_c/VR/monitor.log" "$work/station/"
station_kept() {  # C:\VR holds the station's files as they were, and nothing else
  [ "$(ls -A "$drive_c/VR")" = "$(ls -A "$work/station")" ] &&
    same_file "$drive_c/VR/Quarnet.ini" "$work/station/Quarnet.ini" &&
    same_file "$drive_c/VR/monitor.log" "$work/station/monitor.log"
}

echo "== 1. the first release"
first=$(first_release_setup)
run "$first" /S
check "the first release put its programs into C:\\VR" [ -f "$drive_c/VR/Quarnet.exe" -a -f "$drive_c/VR/uninstall.exe" ]
load_entries
check "its entry names C:\\VR" [ "$(reg_value $own InstallLocation)" = 'C:\VR' ]

echo "== 2. this version over it"
run "$setup" /S
for f in Quarnet.exe quarnet-cli.exe README.txt; do
  check "$f under Program Files" same_file "$programs_unix/$f" "$programs/$f"
done
check "the uninstaller beside them" [ -f "$programs_unix/uninstall.exe" ]
check "no program left in C:\\VR, its files byte for byte" station_kept
load_entries
check "one uninstall entry" has_entry $own
check "none in the other view" not has_entry $other
check "the entry names this version" [ "$(reg_value $own DisplayVersion)" = "$version" ]
check "the entry's name" [ "$(reg_value $own DisplayName)" = "Quarnet配置工具" ]
check "the entry names the publisher" [ -n "$(reg_value $own Publisher)" ]
check "the entry's program folder" [ "$(reg_value $own InstallLocation)" = "$programs_dir" ]
check "the entry's data folder" [ "$(reg_value $own DataFolder)" = 'C:\VR' ]
check "the entry's uninstall" [ "$(reg_value $own UninstallString)" = "\"$programs_dir\\uninstall.exe\"" ]
check "the entry's silent uninstall" [ "$(reg_value $own QuietUninstallString)" = "\"$programs_dir\\uninstall.exe\" /S" ]
kib=$(($(cat "$programs_unix"/* | wc -c) / 1024))
size=$(reg_dword $own EstimatedSize)
check "the entry's size, $size KiB, is the programs' ($kib KiB)" within "$size" $((kib - 4)) $((kib + 4))
check "cli --version is this version" \
  [ "$(cd "$drive_c/VR" && "${wine[@]}" "$programs_dir\\quarnet-cli.exe" --version 2>/dev/null | tr -d '\r')" = "quarnet-cli $version" ]
# What icacls was asked for: the program folder the administrators' alone,
# the data folder (and the files made in it) Modify for every user.
check "the rights set on the program folder and on C:\\VR" [ "$(cat "$work/icacls.txt")" = "\"C:\\windows\\system32\\icacls.exe\" \"$programs_dir\" \"/inheritance:r\" \"/grant:r\" \"*S-1-5-18:(OI)(CI)F\" \"*S-1-5-32-544:(OI)(CI)F\" \"*S-1-5-32-545:(OI)(CI)RX\"
\"C:\\windows\\system32\\icacls.exe\" \"C:\\VR\" \"/grant\" \"*S-1-5-32-545:(OI)(CI)M\"" ]

echo "== 3. the shortcuts, read from the .lnk files"
check "the Start-menu entry and the desktop shortcut start the program in C:\\VR" shortcuts_start_in 'C:\VR'
# Started as the desktop shortcut starts it: its target, in its working folder.
eval "$(perl "$here/lnk_fields.pl" "$desktop")"
printf 'open qingyuan\nreplace 1002 %s\nexit\n' '新站名' >"$work/rename.replay"
(
  cd "$(unix "$lnk_workdir")"
  "${wine[@]}" "$lnk_target" --replay "$(windows "$work/rename.replay")" \
    --transcript "$(windows "$work/transcript.txt")" 2>/dev/null
)
"$wineserver" -w
check "the program wrote C:\\VR\\Quarnet.ini" \
  grep -q "^StationName=$(printf '新站名' | iconv -f UTF-8 -t GBK)"$'\r'"\$" "$drive_c/VR/Quarnet.ini"
check "no Quarnet.ini beside the programs" absent "$programs_unix/Quarnet.ini"
cp -p "$drive_c/VR/Quarnet.ini" "$work/station/Quarnet.ini"

echo "== 4. a second run"
run "$setup" /S
load_entries
check "the data folder as it is spelt, C:\\VR" [ "$(reg_value $own DataFolder)" = 'C:\VR' ]
check "the shortcuts still start in C:\\VR" shortcuts_start_in 'C:\VR'
check "C:\\VR as it was" station_kept

if [ "$arch" = x64 ]; then
  echo "== 5. the x86 setup program, then the x64 one again"
  x86_setup=${SETUP_X86:-}
  if [ -z "$x86_setup" ]; then
    x86_setup="$work/Quarnet-x86-setup.exe"
    makensis -INPUTCHARSET UTF8 -WX -V1 -DVERSION="$version" -DARCH=x86 -DSTUB=amd64-unicode \
      -DPROGRAMS="$programs" -DOUTFILE="$x86_setup" "$script"
  fi
  run "$x86_setup" /S
  load_entries
  check "x86: its entry, in the 32-bit view" has_entry 32
  check "x86: the only one" not has_entry 64
  check "x86: its programs under Program Files (x86)" [ -f "$(unix "$programs_x86")/Quarnet.exe" ]
  check "x86: the x64 programs and their folder gone" absent "$(unix "$programs_x64")"
  check "x86: the entry names its folder" [ "$(reg_value 32 InstallLocation)" = "$programs_x86" ]
  run "$setup" /S
  load_entries
  check "x64 again: its entry" has_entry 64
  check "x64 again: the only one" not has_entry 32
  check "x64 again: the x86 programs and their folder gone" absent "$(unix "$programs_x86")"
  check "x64 again: its programs" same_file "$programs_unix/Quarnet.exe" "$programs/Quarnet.exe"
  check "C:\\VR as it was through both" station_kept
fi

echo "== 6. silent uninstall"
# The uninstaller goes on from a copy of itself; run waits for it too.
run "$programs_dir\\uninstall.exe" /S
check "the programs and their folder removed" absent "$programs_unix"
check "Start-menu entry removed" absent "$start_menu"
check "desktop shortcut removed" absent "$desktop"
load_entries
check "uninstall entry removed" [ ! -s "$work/entry64.txt" -a ! -s "$work/entry32.txt" ]
check "C:\\VR kept, Quarnet.ini and all, as it was" station_kept

echo "== 7. another data folder, chosen on the command line"
run "$setup" /S '/DATA=C:\Stations\站点\'
other="$drive_c/Stations/站点"
check "the data folder is made" [ -d "$other" ]
check "the shortcuts start in it, as it is spelt" shortcuts_start_in 'C:\Stations\站点'
check "and every user may change the files in it" \
  grep -qE '^"C:\\windows\\system32\\icacls\.exe" "C:\\Stations\\[^"]{2}" "/grant" "\*S-1-5-32-545:\(OI\)\(CI\)M"$' "$work/icacls.txt"
run "$programs_dir\\uninstall.exe" /S
check "the data folder stays after removal" [ -d "$other" ]
# A folder with a blank, quoted as a batch file quotes it.
printf '"%s" /S /DATA="C:\\Station data"\r\n' "$(windows "$setup")" >"$work/install.bat"
run cmd /c "$(windows "$work/install.bat")" >/dev/null
check "/DATA=\"...\" from a batch file" shortcuts_start_in 'C:\Station data'
run "$programs_dir\\uninstall.exe" /S
status=0
run "$setup" /S '/DATA=C:\Tools\Quarnet' '/D=C:\Tools\Quarnet' || status=$?
check "the program folder as data folder is refused (status $status)" [ "$status" -ne 0 ]
check "and nothing installed" absent "$drive_c/Tools/Quarnet/Quarnet.exe"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "the setup program passes"
