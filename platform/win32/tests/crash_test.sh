#!/usr/bin/env bash
# A program that faults ends, and with a failure status that names the fault
# (the exception code's low byte), under the Wine the tests run in: an
# emulated Wine that looped on a fault or hung on it, or turned it into a
# success, would let a crash in any test go unseen.
#   crash_test.sh [EMULATOR] crash_probe.exe
set -u
probe=("$@")
work=$(mktemp -d "${TMPDIR:-/tmp}/quarnet-crash.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail=0
# kind, and the status: 0 for the control, else the exception code's low byte
# (STATUS_ACCESS_VIOLATION, STATUS_ILLEGAL_INSTRUCTION, STATUS_BREAKPOINT).
while read -r kind status; do
  "${probe[@]}" "$kind" >"$work/out" 2>&1
  actual=$?
  if [ "$actual" != "$status" ]; then
    echo "$kind: exit status $actual, expected $status"; cat "$work/out"; fail=1
  fi
done <<CASES
none 0
access 5
illegal 29
breakpoint 3
CASES
exit $fail
