# Shared by the CLI tests (sourced): named checks, counted.
failures=0
checks=0
check() {  # check NAME EXPECTED ACTUAL
  checks=$((checks + 1))
  if [ "$2" != "$3" ]; then
    printf 'FAIL %s\n  expected: %q\n  actual:   %q\n' "$1" "$2" "$3"; failures=$((failures + 1))
  fi
}
# The regions the program offers, as its region table lists them, separated
# by blanks: a test that covers every region takes them from here.
#   regions_of CLI [ARG...]
regions_of() {
  "$@" fields '?' 2>&1 >/dev/null | tr -d '\r' |
    sed -n 's/^quarnet-cli: unknown region .* (\(.*\))$/\1/p' | sed 's/, / /g'
}
