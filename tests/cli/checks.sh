# Sourced by the CLI tests: named checks, counted, and the tally.
failures=0
checks=0
check() {  # check NAME EXPECTED ACTUAL
  checks=$((checks + 1))
  if [ "$2" != "$3" ]; then
    printf 'FAIL %s\n  expected: %q\n  actual:   %q\n' "$1" "$2" "$3"; failures=$((failures + 1))
  fi
}
tally() {  # the exit status of the test: whether every check passed
  echo "$((checks - failures)) passed, $failures failed"
  [ "$failures" -eq 0 ]
}
