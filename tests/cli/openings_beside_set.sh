#!/usr/bin/env bash
# Openings of every regional dialog looping beside a script of `set`s: an
# opening writes back what it loaded, and that write-back must never put a
# value back that a `set` changed meanwhile. Before each `set` of a key, and
# once all is over, the key must still hold what the last `set` gave it.
#   openings_beside_set.sh SETS [EMULATOR] CLI
set -u
sets=$1
shift
cli=("$@")
work=$(mktemp -d "${TMPDIR:-/tmp}/quarnet-openings.XXXXXX")
mkdir "$work/station"
cd "$work/station"
export LC_ALL=C.UTF-8

# Free text in every dialog that loads them, so no check clears them.
keys=(StationName Address Contact jyzmc fddbr)
regions=(qingyuan foshan zhangjiakou jinhua)

openers=()
stop_openers() {
  touch "$work/stop"
  for pid in "${openers[@]}"; do wait "$pid"; done
  openers=()
}
trap 'stop_openers; rm -rf "$work"' EXIT

for region in "${regions[@]}"; do
  printf 'open %s\nclose\n' "$region" > "$work/$region.replay"
  (
    openings=0
    while [ ! -e "$work/stop" ]; do
      "${cli[@]}" replay "$work/$region.replay" >/dev/null 2>&1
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

for i in $(seq 1 "$sets"); do
  key=${keys[$((i % ${#keys[@]}))]}
  [ -n "${last[$key]+set}" ] && check "$key"
  if "${cli[@]}" set "$key" "v$i" >/dev/null 2>"$work/err"; then
    last[$key]="v$i"
  else
    failed=$((failed + 1))
    [ "$failed" -le 3 ] && echo "set $key failed: $(cat "$work/err")"
  fi
done
stop_openers
for key in "${!last[@]}"; do check "$key"; done

openings=$(cat "$work"/openings.* | awk '{ n += $1 } END { print n + 0 }')
echo "$sets sets beside $openings openings: $reverted values reverted, $failed sets failed"
[ "$reverted" -eq 0 ] && [ "$failed" -eq 0 ]
