#!/usr/bin/env bash
# import_check.sh refuses what it must: an import missing from the list, and
# one whose oldest Windows is newer than 7 SP1.
#   import_check_test.sh OBJDUMP LIST PROGRAM.exe
set -u
objdump=$1 list=$2 program=$3
check=$(dirname "$0")/import_check.sh
work=$(mktemp -d "${TMPDIR:-/tmp}/quarnet-imports.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail=0
expect_refusal() {  # expect_refusal WHAT LIST EXPECTED-WORDS
  local out
  if out=$("$check" "$objdump" "$2" "$program"); then
    echo "$1: passed, expected a refusal"; fail=1
  elif ! grep -q "$3" <<< "$out"; then
    echo "$1: refused without naming \"$3\":"; echo "$out"; fail=1
  fi
}

grep -v '^KERNEL32.dll  *CreateFileW ' "$list" > "$work/missing.txt"
expect_refusal "unlisted import" "$work/missing.txt" "CreateFileW, which is not on the list"

sed 's/^\(KERNEL32.dll  *CreateFileW  *\).*/\18/' "$list" > "$work/newer.txt"
expect_refusal "import from Windows 8" "$work/newer.txt" "CreateFileW, which needs Windows 8"

printf 'KERNEL32.dll CreateFileW Windows7\n' > "$work/malformed.txt"
expect_refusal "unknown Windows version" "$work/malformed.txt" "malformed line"
exit $fail
