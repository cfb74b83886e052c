#!/usr/bin/env bash
# quarnet-cli.exe takes its arguments as UTF-16 whatever the ANSI code page,
# stores values as GBK, and prints UTF-8 with LF line ends.
#   cli_test.sh [EMULATOR] CLI
set -u
cli=("$@")
work=$(mktemp -d "${TMPDIR:-/tmp}/quarnet-cli.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
export LC_ALL=C.UTF-8  # the encoding in which Wine reads a Unix command line
fail=0
expect() {  # expect WHAT EXPECTED ACTUAL
  if [ "$2" != "$3" ]; then echo "$1: expected [$2], got [$3]"; fail=1; fi
}

"${cli[@]}" set StationName '加油站 A'
expect "set status" 0 $?
expect "stored bytes" "$(printf '[Config]\r\nStationName=加油站 A\r\n' | iconv -t CP936 | od -An -tx1)" \
  "$(od -An -tx1 Quarnet.ini)"
expect "printed bytes" "$(printf '加油站 A\n' | od -An -tx1)" \
  "$("${cli[@]}" get StationName | od -An -tx1)"

"${cli[@]}" set StationName '한' 2>/dev/null
expect "refused status" 1 $?
expect "refused value" "加油站 A" "$("${cli[@]}" get StationName)"

# check reads the same file, prints the dialog's words in UTF-8 and writes nothing.
before=$(stat -c '%y' Quarnet.ini; od -An -tx1 Quarnet.ini)
"${cli[@]}" check jinhua > out
expect "check status" 1 $?
expect "check names the file by its Windows path" "设置文件：$(winepath -w "$PWD/Quarnet.ini")" \
  "$(head -n 1 out | tr -d '\r')"
expect "check names the fields in UTF-8" "空字段：行政区编码（AreaCode）" "$(grep -m 1 "^空字段" out)"
expect "check verdict" "结论：未就绪（11 个必填字段为空）" "$(tail -n 1 out)"
expect "check --json escapes the path's backslashes" 0 \
  "$("${cli[@]}" check --json jinhua | grep -qE '^\{"file":"[A-Z]:(\\\\[^"\\]+)+\\\\Quarnet\.ini",'; echo $?)"
expect "check leaves the file" "$before" "$(stat -c '%y' Quarnet.ini; od -An -tx1 Quarnet.ini)"

# Files by path, Chinese names too: get and set --file, and check over several.
mkdir 站点
"${cli[@]}" set --file '站点\一号.ini' StationName '一号站'
expect "set --file status" 0 $?
expect "get --file" "一号站" "$("${cli[@]}" get --file '站点/一号.ini' StationName)"
"${cli[@]}" check --json jinhua '站点\一号.ini' 站点 > out
expect "check of files status" 1 $?
expect "check of files: one line each, by its Windows path" \
  "$(winepath -w "$PWD/站点/一号.ini" | sed 's/\\/\\\\/g')|$(winepath -w "$PWD/站点" | sed 's/\\/\\\\/g')" \
  "$(grep -o '^{"file":"[^"]*"' out | cut -d'"' -f4 | tr -d '\r' | paste -sd'|')"
expect "check of files: the folder cannot be read" 1 "$(grep -c '"error":' out)"
exit $fail
