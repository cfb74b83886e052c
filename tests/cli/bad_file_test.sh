#!/usr/bin/env bash
# Settings files that are not one, or that we may not read or write: get, set
# and the opening of every region, each in a fresh folder with a time limit.
# For each: the exit status and message, the file (or device) as it was, no
# temporary file left beside it.
#   bad_file_test.sh PATH-TO-quarnet-cli
set -u
source "$(dirname "$0")/check.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/quarnet-badfile.XXXXXX")
# Only this shell cleans up: a background job that a signal ends between its
# fork and its exec would otherwise run the trap and take the folder along.
trap '[ "$BASHPID" = "$$" ] && rm -rf "$work"' EXIT
chmod 755 "$work"
export LC_ALL=C.UTF-8
limit=120  # seconds, a hang guard only (a busy machine is slow); a hang shows as exit status 124
other_uid=12345
skip() { echo "SKIP $1"; }

# The other user runs a copy in the work folder: the checkout may lie where
# only root may enter (/root, a folder made by mktemp -d), and its rights
# are not ours to change.
mkdir "$work/bin"
cp "$1" "$work/bin/quarnet-cli"
cli=$work/bin/quarnet-cli

# Runs the CLI as a user who is not root, where permissions are to count.
as_user() {
  if [ "$(id -u)" = 0 ]; then
    setpriv --reuid=$other_uid --regid=$other_uid --clear-groups -- "$@"
  else
    "$@"
  fi
}
run() { timeout "$limit" "$@"; }

# What these checks exist to show needs the other user to reach the copy; a
# temporary folder that user may not enter is a fault of the set-up, said as
# such, not a pass.
if [ "$(id -u)" = 0 ] && ! as_user timeout "$limit" "$cli" --help >/dev/null 2>&1; then
  echo "FAIL: user $other_uid cannot run $cli; give TMPDIR a folder that other users may enter" >&2
  exit 1
fi
out=$work/out
err=$work/err

# What must not change: type, mode, owner, size and bytes of the file or of
# what its links lead to (devices and FIFOs are never read), and the folder's
# entries.
snapshot() {
  ls -la --time-style=+ . | sed 1d | awk '{$2=""; print}'
  if [ -f Quarnet.ini ] && [ -r Quarnet.ini ]; then md5sum < Quarnet.ini; fi
}

read -ra regions <<< "$(regions_of "$cli")"
[ "${#regions[@]}" -gt 0 ] || { echo "FAIL: the CLI names no region" >&2; exit 1; }

fresh() {
  mkdir "$work/$1" && cd "$work/$1" || exit 1
  printf 'open %s\nclose\n' "${regions[@]}" > "$work/$1.replay"
}

read_failure() { echo "message: 设置未能从Quarnet.ini读取（$1），未作任何更改。"; }
not_regular="it is not a regular file (a FIFO, device or socket)"

# A file that cannot be read: get and set fail with the reason; every opening
# shows the failure once, writes nothing, and the file stays as it was.
#   unreadable NAME CLI-REASON DIALOG-REASON [RUNNER]
unreadable() {
  local name=$1 reason=$2 dialog=$3 runner=${4:-}
  local before; before=$(snapshot)
  $runner timeout "$limit" "$cli" get StationName > "$out" 2> "$err"
  check "$name: get exits 1" "1 " "$? $(cat "$out")"
  check "$name: get says why" "quarnet-cli: cannot read ./Quarnet.ini: $reason" "$(cat "$err")"
  $runner timeout "$limit" "$cli" set StationName x > "$out" 2> "$err"
  check "$name: set exits 1" 1 $?
  check "$name: set says why" \
    "quarnet-cli: cannot write ./Quarnet.ini: $reason; the file keeps its earlier content" "$(cat "$err")"
  $runner timeout "$limit" "$cli" replay "$work/$name.replay" > "$out" 2> "$err"
  check "$name: the openings play to the end, and say that saving failed" 1 $?
  check "$name: each opening tells the failure once" "${#regions[@]}" "$(grep -c "^$(read_failure "$dialog")\$" "$out")"
  check "$name: and no failed write after it" 0 "$(grep -c '设置未能保存' "$out")"
  check "$name: nothing changed, no temporary file" "$before" "$(snapshot)"
}

fresh fifo
mkfifo Quarnet.ini
unreadable fifo "$not_regular" "Quarnet.ini不是普通文件"

fresh device
if mknod mynull c 1 3 2>/dev/null; then
  ln -s mynull Quarnet.ini
  unreadable device "$not_regular" "Quarnet.ini不是普通文件"
  check "device: still a character device" "character special file" "$(stat -c %F mynull)"
else
  skip "device: cannot create one here"
fi

fresh zero
ln -s /dev/zero Quarnet.ini
unreadable zero "$not_regular" "Quarnet.ini不是普通文件"

fresh folder
mkdir Quarnet.ini
unreadable folder "Is a directory" "Quarnet.ini是一个文件夹"

fresh loop
ln -s loop-b Quarnet.ini && ln -s Quarnet.ini loop-b
unreadable loop "Too many levels of symbolic links" "Quarnet.ini的符号链接层数过多或成环"

fresh large
{ printf '[Config]\r\nStationName=a\r\n'; head -c 5000000 /dev/zero | tr '\0' ';'; } > Quarnet.ini
size=$(stat -c %s Quarnet.ini)
unreadable large "it is too large for a settings file ($size bytes, at most 4194304)" \
  "Quarnet.ini过大：${size}字节"

# Just under the bound: a write that would take the file past it is refused
# with the size it would have; the file stays as it was and readable.
fresh nearlimit
{ printf '[Config]\r\nStationName=a\r\n'; head -c $((4194304 - 25)) /dev/zero | tr '\0' ';'; } > Quarnet.ini
before=$(snapshot)
run "$cli" set StationName abcdefghij > "$out" 2> "$err"
check "nearlimit: set exits 1" 1 $?
check "nearlimit: set says why" \
  "quarnet-cli: cannot write ./Quarnet.ini: it is too large for a settings file (4194313 bytes, at most 4194304); the file keeps its earlier content" \
  "$(cat "$err")"
check "nearlimit: nothing changed" "$before" "$(snapshot)"
check "nearlimit: still read" "a" "$(run "$cli" get StationName)"
run "$cli" set StationName b; check "nearlimit: a write within the bound is made" "0 b" "$? $(run "$cli" get StationName)"

fresh mode000
printf '[Config]\r\nStationName=a\r\n' > Quarnet.ini
chmod 000 Quarnet.ini
if [ "$(id -u)" = 0 ]; then chown $other_uid:$other_uid . Quarnet.ini; fi
unreadable mode000 "Permission denied" "没有读取该文件的权限" as_user

# Read-only: read as ever, written by nobody; the platform refuses it too.
fresh readonly
printf '[Config]\r\nStationName=a\r\n' > Quarnet.ini
chmod 444 Quarnet.ini
if [ "$(id -u)" = 0 ]; then chown $other_uid:$other_uid . Quarnet.ini; fi
before=$(snapshot)
as_user timeout "$limit" "$cli" get StationName > "$out" 2> "$err"
check "readonly: get reads it" "0 a" "$? $(cat "$out")"
as_user timeout "$limit" "$cli" set StationName x > "$out" 2> "$err"
check "readonly: set exits 1" 1 $?
check "readonly: set says why" \
  "quarnet-cli: cannot write ./Quarnet.ini: Permission denied; the file keeps its earlier content" \
  "$(cat "$err")"
as_user timeout "$limit" "$cli" replay "$work/readonly.replay" > "$out" 2> "$err"
check "readonly: each opening tells the refused write once" "${#regions[@]}" \
  "$(grep -c '^message: 设置未能保存到Quarnet.ini（没有写入该文件夹或文件的权限），文件保持原有内容。$' "$out")"
check "readonly: nothing changed, no temporary file" "$before" "$(snapshot)"

# Read-only and already what the opening would leave: nothing to save, so
# nothing to report, as on Windows.
fresh readonly-complete
printf 'open jinhua\nclose\n' > "$work/complete.replay"
"$cli" replay "$work/complete.replay" > /dev/null
chmod 444 Quarnet.ini
if [ "$(id -u)" = 0 ]; then chown $other_uid:$other_uid . Quarnet.ini; fi
before=$(snapshot)
as_user timeout "$limit" "$cli" replay "$work/complete.replay" > "$out" 2> "$err"
check "readonly-complete: an opening that changes nothing reports nothing" "0 " "$? $(cat "$out")"
check "readonly-complete: and leaves the file alone" "$before" "$(snapshot)"

# Root writing a user's file: it stays the user's, with its mode.
fresh owner
printf '[Config]\r\nStationName=a\r\n' > Quarnet.ini
chmod 640 Quarnet.ini
if chown $other_uid:$other_uid Quarnet.ini 2>/dev/null; then
  run "$cli" set StationName b; check "owner: set exits 0" 0 $?
  check "owner: owner, group and mode kept" "$other_uid $other_uid 640" "$(stat -c '%u %g %a' Quarnet.ini)"
  check "owner: the owner reads the new value" "b" "$(as_user timeout "$limit" "$cli" get StationName)"
  check "owner: no temporary file" "Quarnet.ini" "$(ls -A)"
else
  skip "owner: cannot give a file away"
fi

# What the file is stays what it is. Each shape: the write is made and read
# back, and what makes the file survives; the file afterwards is shown.
shown() { echo "  $1 afterwards: $(stat -c '%U:%G %a links=%h' Quarnet.ini) $(tr -d '\r' < Quarnet.ini | tr '\n' ' ')"; }

# A second hard link sees the new content: written in place.
fresh hardlink
printf '[Config]\r\nStationName=a\r\n' > Quarnet.ini && ln Quarnet.ini second.ini
run "$cli" set StationName b; check "hardlink: set exits 0" 0 $?
check "hardlink: both names hold the new content" "2 b b" \
  "$(stat -c %h Quarnet.ini) $(run "$cli" get StationName) $(grep -a StationName second.ini | tr -d '\r' | cut -d= -f2)"
shown hardlink

# A POSIX ACL and an extended attribute are carried over to the new file; the
# user given write through the ACL keeps it.
fresh acl
printf '[Config]\r\nStationName=a\r\n' > Quarnet.ini && chmod 640 Quarnet.ini
if setfacl -m u:$other_uid:rw Quarnet.ini 2>/dev/null && setfattr -n user.station -v kept Quarnet.ini 2>/dev/null; then
  run "$cli" set StationName b; check "acl: set exits 0" 0 $?
  check "acl: the ACL entry kept" "user:$other_uid:rw-" "$(getfacl -cp Quarnet.ini 2>/dev/null | grep "^user:$other_uid:")"
  check "acl: the attribute kept" '"kept"' "$(getfattr --only-values -n user.station Quarnet.ini 2>/dev/null | sed 's/.*/"&"/')"
  if [ "$(id -u)" = 0 ]; then
    chmod 777 .
    as_user timeout "$limit" "$cli" set StationName c; check "acl: the ACL's user writes" "0 c" "$? $(run "$cli" get StationName)"
  fi
  shown acl
else
  skip "acl: no ACL or extended attributes here"
fi

# A shared group folder: the file belongs to the monitoring user, the writer
# is another member of the group. It cannot hand the file back to its owner,
# so it writes in place and the owner keeps the file.
fresh group
if [ "$(id -u)" = 0 ]; then
  chown 0:$((other_uid + 1)) . && chmod 2775 .
  printf '[Config]\r\nStationName=a\r\n' > Quarnet.ini
  chown $((other_uid + 2)):$((other_uid + 1)) Quarnet.ini && chmod 664 Quarnet.ini
  timeout "$limit" setpriv --reuid=$other_uid --regid=$other_uid --groups=$((other_uid + 1)) -- "$cli" set StationName b
  check "group: set exits 0" 0 $?
  check "group: the owner keeps the file" "$((other_uid + 2)):$((other_uid + 1)) 664 b" \
    "$(stat -c '%u:%g %a' Quarnet.ini) $(run "$cli" get StationName)"
  check "group: nothing beside it" "Quarnet.ini" "$(ls -A)"
  shown group
else
  skip "group: needs root to set up the users"
fi

# A writable file in a folder we may not write: written in place, as the
# platform writes it.
fresh rofolder
printf '[Config]\r\nStationName=a\r\n' > Quarnet.ini && chmod 666 Quarnet.ini
if [ "$(id -u)" = 0 ]; then chown $((other_uid + 2)) . Quarnet.ini; fi
chmod 555 .
as_user timeout "$limit" "$cli" set StationName b; check "rofolder: set exits 0" "0 b" "$? $(run "$cli" get StationName)"
check "rofolder: nothing beside it" "Quarnet.ini" "$(ls -A)"
shown rofolder
chmod 755 .

# The platform's functions end a value at a NUL.
fresh nul
printf '[Config]\r\nStationName=ab\0cd\r\n' > Quarnet.ini
check "nul: get ends the value there" "ab" "$(run "$cli" get StationName)"
printf 'open qingyuan\nshow 1002\nclose\n' > "$work/nul.replay"
run "$cli" replay "$work/nul.replay" > "$out"
check "nul: the dialog shows the value up to it" "text 1002: ab" "$(grep '^text' "$out")"

# A writer killed with SIGKILL leaves its temporary file under its one fixed
# name; the next one replaces it under the writers' lock, even a link planted
# there, which is removed and never followed.
fresh stale
printf '[Config]\r\nStationName=a\r\n' > Quarnet.ini
printf 'x' > .Quarnet.ini.tmp && printf 'y' > .Quarnet.ini.backup
run "$cli" set StationName b; check "stale: set exits 0" 0 $?
check "stale: only our own name is taken" ".Quarnet.ini.backup Quarnet.ini" "$(ls -A | tr '\n' ' ' | sed 's/ $//')"
printf 'z' > victim && ln -s victim .Quarnet.ini.tmp
run "$cli" set StationName c; check "stale link: set exits 0" "0 c" "$? $(run "$cli" get StationName)"
check "stale link: its target untouched" "z" "$(cat victim)"

# Ended by a signal in the middle of writing a large file: no temporary file.
# The kills are spread over the write so that some land while the temporary
# file exists; each is looked for before the next writer could remove it.
# A background job starts with SIGINT ignored, hence the default restored.
fresh signal
{ printf '[Config]\r\n'; for i in $(seq 1 8000); do printf 'K%d=%0400d\r\n' "$i" 0; done; } > Quarnet.ini
for sig in INT TERM HUP; do
  left=
  for delay in $(seq 0.004 0.002 0.040); do
    env --default-signal=INT,TERM,HUP "$cli" set StationName "$sig$delay" & pid=$!
    sleep "$delay"; kill -s "$sig" "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
    [ "$(ls -A)" = Quarnet.ini ] || { left+=" $(ls -A | tr '\n' ' ')"; rm -f .Quarnet.ini.*; }
  done
  check "signal $sig: no temporary file" "" "$left"
done

echo "$((checks - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
