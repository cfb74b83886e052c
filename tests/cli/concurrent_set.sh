#!/usr/bin/env bash
# Writers at the same moment, each setting its own key of one settings file:
# every acknowledged key must be in the file afterwards, and nothing may be
# left beside it (a lock file, a temporary file). On a busy machine a writer
# may honestly give up on the lock after its allowance ("kept it locked"):
# that is a reported failure, not a loss, so it is counted apart; any other
# failure fails the test, and so does a run in which most writers gave up,
# which would prove nothing.
#   concurrent_set.sh WRITERS ROUNDS [EMULATOR] CLI
set -u
writers=$1
rounds=$2
shift 2
cli=("$@")
work=$(mktemp -d "${TMPDIR:-/tmp}/quarnet-concurrent.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/station"
cd "$work/station"
export LC_ALL=C.UTF-8

lost=0
stray=0
failed=0
locked=0
for round in $(seq 1 "$rounds"); do
  rm -f Quarnet.ini "$work/go"
  pids=()
  for i in $(seq 1 "$writers"); do
    # Every writer waits for the same signal, so that they start together.
    (
      while [ ! -e "$work/go" ]; do sleep 0.005; done
      exec "${cli[@]}" set "Key$i" "$round-$i" >/dev/null 2>"$work/err.$i"
    ) &
    pids+=($!)
  done
  sleep 0.3
  touch "$work/go"
  acknowledged=()
  for i in "${!pids[@]}"; do
    if wait "${pids[$i]}"; then
      acknowledged+=($((i + 1)))
    elif grep -qs 'kept it locked' "$work/err.$((i + 1))"; then
      locked=$((locked + 1))
    else
      failed=$((failed + 1))
      [ "$failed" -le 3 ] && echo "round $round: writer $((i + 1)) failed: $(cat "$work/err.$((i + 1))")"
    fi
  done
  for i in "${acknowledged[@]}"; do
    if ! grep -qs "^Key$i=$round-$i"$'\r'"\$" Quarnet.ini; then
      lost=$((lost + 1))
    fi
  done
  others=$(ls -A | grep -vx Quarnet.ini)
  if [ -n "$others" ]; then
    stray=$((stray + 1))
    echo "round $round: left beside the file: $others"
  fi
done
echo "$rounds rounds of $writers writers at once: $lost acknowledged keys lost, $failed writers failed," \
  "$locked gave up on the lock, $stray rounds left files beside Quarnet.ini"
[ "$lost" -eq 0 ] && [ "$failed" -eq 0 ] && [ "$stray" -eq 0 ] && [ $((locked * 2)) -le $((writers * rounds)) ]
