#!/usr/bin/env bash
# Openings of every regional dialog looping beside a script of `set`s: an
# opening writes back what it loaded, and that write-back must never put a
# value back that a `set` changed meanwhile. Before each `set` of a key, and
# once all is over, the key must still hold what the last `set` gave it.
#   openings_beside_set.sh SETS [EMULATOR] CLI
set -u
source "$(dirname "$0")/check.sh"
sets=$1
shift
cli=("$@")
work=$(mktemp -d "${TMPDIR:-/tmp}/quarnet-openings.XXXXXX")
mkdir "$work/station"
cd "$work/station"
export LC_ALL=C.UTF-8

# Free text in every dialog that loads them, so no check clears them.
keys=(StationName Address Contact jyzmc fddbr)
read -ra regions <<< "$(regions_of "${cli[@]}")"
[ "${#regions[@]}" -gt 0 ] || { echo "FAIL: the CLI names no region" >&2; exit 1; }

openers=()
stop_openers() {
  touch "$work/stop"
  for pid in "${openers[@]}"; do wait "$pid"; done
  openers=()
}
trap 'stop_openers; rm -rf "$work"' EXIT

for region in "${regions[@]}"; do
  # Beside the file, named relatively: an emulated program may not take a
  # path of this system.
  printf 'open %s\nclose\n' "$region" > "open-$region.replay"
  (
    openings=0
    while [ ! -e "$work/stop" ]; do
      "${cli[@]}" replay "open-$region.replay" >/dev/null 2>&1
      openings=$((openings + 1))
    done
    echo "$openings" > "$work/openings.$region"
  ) &
  openers+=($!)
done

declare -A last
reverted=0
failed=0
check() {  # key: still what the last set gave it?
  local value
  value=$("${cli[@]}" get "$1" 2>/dev/null | tr -d '\r')
  if [ "$value" != "${last[$1]}" ]; then
    reverted=$((reverted + 1))
    [ "$reverted" -le 3 ] && echo "$1 holds '$value', set to '${last[$1]}'"
  fi
}

# On a busy machine the openers may hold the writers' lock past a set's
# allowance; the set then says so and writes nothing, which is no revert, so
# it is made again (within a bound that only a lock held for good reaches).
# Any other failure fails the test.
status=0
set_value() {  # key value
  local try
  for try in $(seq 1 50); do
    "${cli[@]}" set "$1" "$2" >/dev/null 2>"$work/err" && return 0
    status=$?
    grep -qs 'kept it locked' "$work/err" || return 1
    locked=$((locked + 1))
  done
  return 1
}

locked=0
for i in $(seq 1 "$sets"); do
  key=${keys[$((i % ${#keys[@]}))]}
  [ -n "${last[$key]+set}" ] && check "$key"
  if set_value "$key" "v$i"; then
    last[$key]="v$i"
  else
    failed=$((failed + 1))
    [ "$failed" -le 3 ] && echo "set $key failed, exit status $status: $(cat "$work/err")"
  fi
done
stop_openers
for key in "${!last[@]}"; do check "$key"; done

openings=$(cat "$work"/openings.* | awk '{ n += $1 } END { print n + 0 }')
echo "$sets sets beside $openings openings: $reverted values reverted, $failed sets failed," \
  "$locked times a set found the file locked and was made again"
[ "$reverted" -eq 0 ] && [ "$failed" -eq 0 ]
