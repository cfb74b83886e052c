#!/usr/bin/env bash
# Writers at the same moment, each setting its own key of one settings file:
# every acknowledged key must be in the file afterwards, and nothing may be
# left beside it (a lock file, a temporary file). On a busy machine a writer
# may honestly give up on the lock after its allowance ("kept it locked"):
# that is a reported failure, not a loss, so the writer sets its key again
# (within a bound that only a lock held for good reaches) and the retries are
# counted apart. Every writer must get its key in; any other failure fails
# the test.
#   concurrent_set.sh WRITERS ROUNDS [EMULATOR] CLI
set -u
writers=$1
rounds=$2
shift 2
cli=("$@")
work=$(mktemp -d "${TMPDIR:-/tmp}/quarnet-concurrent.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/station"
# The start of a round: each writer tells it is ready through a FIFO that
# this script holds open at both ends (so no open blocks and no read ends
# early), then waits on a shared lock of the gate, which this script holds
# exclusively until all of them are ready.
mkfifo "$work/ready"
exec 3<>"$work/ready"
: >"$work/gate"
exec 4>"$work/gate"
cd "$work/station"
export LC_ALL=C.UTF-8

lost=0
stray=0
failed=0
locked=0
for round in $(seq 1 "$rounds"); do
  rm -f Quarnet.ini "$work"/locked.*
  flock 4
  pids=()
  for i in $(seq 1 "$writers"); do
    # Every writer waits for the same signal, so that they start together.
    (
      exec 4>&-
      printf . >&3
      flock -s "$work/gate" true
      for try in $(seq 1 50); do
        "${cli[@]}" set "Key$i" "$round-$i" >/dev/null 2>"$work/err.$i" && exit 0
        grep -qs 'kept it locked' "$work/err.$i" || exit 1
        echo >>"$work/locked.$i"
      done
      exit 1
    ) &
    pids+=($!)
  done
  # The signal goes once every writer waits for it, however slowly they start.
  head -c "$writers" <&3 >/dev/null
  flock -u 4
  acknowledged=()
  for i in "${!pids[@]}"; do
    if wait "${pids[$i]}"; then
      acknowledged+=($((i + 1)))
    else
      failed=$((failed + 1))
      [ "$failed" -le 3 ] && echo "round $round: writer $((i + 1)) failed: $(cat "$work/err.$((i + 1))")"
    fi
  done
  locked=$((locked + $(cat "$work"/locked.* 2>/dev/null | wc -l)))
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
  "$locked times a writer found the file locked and set its key again," \
  "$stray rounds left files beside Quarnet.ini"
[ "$lost" -eq 0 ] && [ "$failed" -eq 0 ] && [ "$stray" -eq 0 ]
