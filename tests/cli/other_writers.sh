#!/usr/bin/env bash
# Other programs beside quarnet-cli that take none of our locks. A writer
# that empties the file and writes its text after our `set` or our opening
# (as text editors and the platform's profile functions write) must end with
# its text, never with our keys alone; a user who may only read, holding a
# lock on the folder and on the file, must not stop a save.
#   other_writers.sh [EMULATOR] CLI
set -u
source "$(dirname "$0")/check.sh"
cli=("$@")
work=$(mktemp -d "${TMPDIR:-/tmp}/quarnet-others.XXXXXX")
trap '[ "$BASHPID" = "$$" ] && rm -rf "$work"' EXIT
chmod 755 "$work"
mkdir "$work/station"
chmod 755 "$work/station"
cd "$work/station"
export LC_ALL=C.UTF-8

keys=(StationName Address Contact JYZJC Lon)
station=$'[Config]\r\nStationName=North\r\nAddress=Main Road 1\r\nContact=Li\r\nJYZJC=N1\r\nLon=113.2\r\n'
printf 'open qingyuan\nclose\n' > open-qingyuan.replay

station_kept() {  # NAME
  local key value
  for key in "${keys[@]}"; do
    value=$("${cli[@]}" get "$key" 2>/dev/null | tr -d '\r')
    check "$1: $key" "$(printf %s "$station" | tr -d '\r' | sed -n "s/^$key=//p")" "$value"
  done
}

# The file emptied through descriptor 3 while COMMAND runs, the text written
# through it afterwards.
around_empty() {  # NAME COMMAND...
  local name=$1
  shift
  printf %s "$station" > Quarnet.ini
  exec 3>Quarnet.ini
  "${cli[@]}" "$@" >/dev/null 2>"$work/err"
  check "$name: status" 0 $?
  printf %s "$station" >&3
  exec 3>&-
  station_kept "$name"
  check "$name: nothing beside the file" "Quarnet.ini open-qingyuan.replay" "$(ls -A | xargs)"
}

around_empty "set on an emptied file" set GASSALES 2000
around_empty "opening on an emptied file" replay open-qingyuan.replay

# Whatever stands at the temporary file's fixed name, the save is made and a
# link there is never followed.
for thing in folder link; do
  rm -rf .Quarnet.ini.tmp other.txt
  printf %s "$station" > Quarnet.ini
  echo other > other.txt
  if [ "$thing" = folder ]; then mkdir .Quarnet.ini.tmp; else ln -s other.txt .Quarnet.ini.tmp; fi
  "${cli[@]}" set GASSALES 2000 >/dev/null 2>"$work/err"
  check "a $thing at the temporary name: status" 0 $?
  check "a $thing at the temporary name: value" 2000 "$("${cli[@]}" get GASSALES | tr -d '\r')"
  check "a $thing at the temporary name: the link's target" other "$(cat other.txt)"
  check "a $thing at the temporary name: nothing else beside the file" \
    "Quarnet.ini open-qingyuan.replay other.txt" "$(ls -A | grep -vx .Quarnet.ini.tmp | xargs)"
done
rm -rf .Quarnet.ini.tmp other.txt

# A user who may only read (root reads anything; another user where we are root).
as_reader() {
  if [ "$(id -u)" = 0 ]; then setpriv --reuid=12345 --regid=12345 --clear-groups -- "$@"; else "$@"; fi
}
printf %s "$station" > Quarnet.ini
chmod 644 Quarnet.ini
# The holder tells through one FIFO that it holds the lock, and waits on
# another to be let go; both are open here at both ends, so no open blocks.
mkfifo -m 666 "$work/ready" "$work/go"
exec 4<>"$work/ready" 5<>"$work/go"
round=0
for held in "-s ." "-x ." "-s Quarnet.ini" "-x Quarnet.ini"; do
  round=$((round + 1))
  # shellcheck disable=SC2086
  as_reader flock $held sh -c "echo >'$work/ready'; read line <'$work/go'" &
  holder=$!
  read -r -t 60 -u 4 _
  check "a reader holds flock $held" 0 $?
  "${cli[@]}" set GASSALES "$round" >/dev/null 2>"$work/err"
  check "save beside a reader's flock $held: status" 0 $?
  check "save beside a reader's flock $held: message" "" "$(cat "$work/err")"
  echo >&5
  wait "$holder"
  check "save beside a reader's flock $held: value" "$round" "$("${cli[@]}" get GASSALES | tr -d '\r')"
done
station_kept "beside readers' locks"

echo "$checks checks, $failures failed"
[ "$failures" -eq 0 ]
