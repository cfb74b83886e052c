#!/usr/bin/env bash
# quarnet-cli check as an installer uses it: check, fill in what it names,
# check again; advice and --strict; exit status, usage, an unreadable file,
# and the settings file untouched (bytes and time) by every check; many
# stations' files in one call. What each opening reports is
# tabled in the unit tests (opening_audit_test.cpp).
#   check_test.sh PATH-TO-quarnet-cli
set -u
source "$(dirname "$0")/check.sh"
cli=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/quarnet-check.XXXXXX")
trap 'chmod -R u+rwx "$work"; rm -rf "$work"' EXIT
mkdir "$work/station" && cd "$work/station"
file_line="设置文件：$(pwd -P)/Quarnet.ini"
out=$work/out err=$work/err
state() {  # the settings file's time and bytes, or that there is none
  if [ -e Quarnet.ini ]; then stat -c '%y' Quarnet.ini; od -An -tx1 Quarnet.ini; else echo none; fi
  ls -A
}

"$cli" check qingyuan > "$out"; check "no file: not ready" 1 $?
check "the verdict comes last" "结论：未就绪（17 个必填字段为空）" "$(tail -n 1 "$out")"
check "and no file is made" "none" "$(state)"
check "the file it checks comes first" "$file_line" "$(head -n 1 "$out")"
check "--all: the file, then a line for each region" "$file_line
qingyuan：未就绪（17 个必填字段为空）
foshan：未就绪（27 个必填字段为空）
zhangjiakou：未就绪（34 个必填字段为空）
jinhua：未就绪（12 个必填字段为空）" "$("$cli" check --all)"
check "still no file" "none" "$(state)"

# Every key the check names, filled in with a value the region accepts.
for key in $("$cli" check --json qingyuan | grep -o '"key":"[^"]*"' | cut -d'"' -f4); do
  "$cli" set "$key" 1
done
"$cli" set AreaCode 441802 && "$cli" set ESTDATE 20190101
"$cli" set CREDITCODE 91441802MA4UJ0XK0N && "$cli" set Phone 13800138000
"$cli" set Lon 113.056 && "$cli" set Lat 23.682
touch -d '2020-01-01 00:00:00.123456789' Quarnet.ini
before=$(state)
"$cli" check qingyuan > "$out"; check "filled in: ready" 0 $?
mkdir -p "$work/fleet/ready" && cp -p Quarnet.ini "$work/fleet/ready/"
check "and says so, naming the place, without advice" "$file_line
区划：AreaCode 441802 清城区
结论：就绪（打开时不修改任何值，可以触发上传）" "$(cat "$out")"
"$cli" check --strict qingyuan > /dev/null; check "no advice: ready under --strict too" 0 $?
"$cli" check --all > "$out"; check "--all: ready when one region is" 0 $?
check "--all names it" "qingyuan：就绪（打开时不修改任何值，可以触发上传）" "$(sed -n 2p "$out")"
"$cli" check --json foshan > "$out"; check "--json: the same status" 1 $?
check "--json: one object" 1 "$(wc -l < "$out")"
check "--json: the file first" "{\"file\":\"$(pwd -P)/Quarnet.ini\"," "$(grep -o '^{"file":"[^"]*",' "$out")"
grep -q '^{"file":"[^"]*","region":"foshan","messages":\["城市区划编码长度不对","乡镇街区划编码长度不对"\],"changes":\[\],"emptyFields":\[{"key":"CityCode","label":"所属城市区划编码"},' "$out"
check "--json: messages, changes, empty fields" 0 $?
check "--json: ready last" '"ready":false}' "$(grep -o '"ready":[a-z]*}$' "$out")"
check "checks leave the file as it was" "$before" "$(state)"

# Values the dialog accepts but the platform will not: advice, not a refusal.
"$cli" set Phone 1380013800 && "$cli" set Lon 23.682 && "$cli" set Lat 113.056
touch -d '2020-01-01 00:00:00.123456789' Quarnet.ini
before=$(state)
"$cli" check qingyuan > "$out"; check "advice: still ready" 0 $?
check "advice after the empty fields, counted in the verdict" "$file_line
区划：AreaCode 441802 清城区
提醒：经度（Lon） 经度和纬度似乎填反了
提醒：纬度（Lat） 经度和纬度似乎填反了
提醒：手机号码（Phone） 手机号码应为以1开头的11位数字
结论：就绪（打开时不修改任何值，可以触发上传；3 条提醒）" "$(cat "$out")"
"$cli" check --strict qingyuan > "$out"; check "--strict: advice is not ready" 1 $?
check "--strict: and says why" "结论：未就绪（3 条提醒）" "$(tail -n 1 "$out")"
"$cli" check --json qingyuan > "$out"; check "--json: advice leaves the status" 0 $?
check "--json: the advice" '"advice":[{"key":"Lon","label":"经度","rule":"coordinatesSwapped","text":"经度和纬度似乎填反了"},{"key":"Lat","label":"纬度","rule":"coordinatesSwapped","text":"经度和纬度似乎填反了"},{"key":"Phone","label":"手机号码","rule":"mobileNumber","text":"手机号码应为以1开头的11位数字"}],"ready":true}' \
  "$(grep -o '"advice":.*' "$out")"
"$cli" check --json --strict qingyuan > "$out"; check "--json --strict: not ready" 1 $?
check "--json --strict: says so" '"ready":false}' "$(grep -o '"ready":[a-z]*}$' "$out")"
"$cli" check --all > "$out"; check "--all: advice counted per region" \
  "qingyuan：就绪（打开时不修改任何值，可以触发上传；3 条提醒）" "$(sed -n 2p "$out")"
"$cli" check --all --strict > /dev/null; check "--all --strict: no region ready" 1 $?
check "advice leaves the file as it was" "$before" "$(state)"
"$cli" set Phone 13800138000 && "$cli" set Lat 23.682

"$cli" set Lon -113.05
touch -d '2020-01-01 00:00:00.123456789' Quarnet.ini
before=$(state)
"$cli" check qingyuan > "$out"; check "a refused value: not ready" 1 $?
check "its message, its change, its empty field" "$file_line
消息：不能包含数字与小数点之外的字符
修改：经度（Lon） '-113.05' → ''
空字段：经度（Lon）
区划：AreaCode 441802 清城区
结论：未就绪（1 个值会被修改，1 个必填字段为空）" "$(cat "$out")"
check "and the file stays as it was" "$before" "$(state)"
mkdir -p "$work/fleet/refused" && cp -p Quarnet.ini "$work/fleet/refused/"

# Many stations' files in one call: each report as a call in that station's
# folder gives it, in turn; one JSON object a line; an unreadable or missing
# file gets its line and the others go on; ready only when every file is.
cd "$work/fleet" && mkdir -p empty unreadable/Quarnet.ini && : > empty/Quarnet.ini
cp refused/Quarnet.ini "station 3.ini"
fleet_state() { find . -type f -printf '%p %TT\n' | sort; md5sum ready/Quarnet.ini refused/Quarnet.ini; }
before=$(fleet_state)
alone() {  # alone FOLDER ARGS...: the check as run in that station's folder
  (cd "$1" && shift && "$cli" check "$@")
}
for args in "qingyuan" "--all" "--strict foshan" "--json qingyuan" "--json --all"; do
  # shellcheck disable=SC2086
  expected=$(alone ready $args; alone refused $args; alone empty $args)
  # shellcheck disable=SC2086
  "$cli" check $args ready/Quarnet.ini refused/Quarnet.ini empty/Quarnet.ini > "$out"
  check "files: check $args, not all ready" 1 $?
  check "files: check $args reports each as a call in its folder" "$expected" "$(cat "$out")"
done
"$cli" check qingyuan ready/Quarnet.ini ready/Quarnet.ini > /dev/null
check "files: all ready, status 0" 0 $?
"$cli" check --all ready/Quarnet.ini > /dev/null; check "files: --all, one ready" 0 $?
"$cli" check qingyuan ready/Quarnet.ini unreadable/Quarnet.ini missing.ini "station 3.ini" > "$out"
check "files: an unreadable file, not ready" 1 $?
check "files: named, told why, the others checked" "$(alone ready qingyuan)
设置文件：$(pwd -P)/unreadable/Quarnet.ini
结论：无法读取（Is a directory）
设置文件：$(pwd -P)/missing.ini
结论：无法读取（No such file or directory）
设置文件：$(pwd -P)/station 3.ini
$(alone refused qingyuan | tail -n +2)" "$(cat "$out")"
"$cli" check --json qingyuan unreadable/Quarnet.ini ready/Quarnet.ini > "$out"
check "files --json: one line each" 2 "$(wc -l < "$out")"
check "files --json: the unreadable one" "{\"file\":\"$(pwd -P)/unreadable/Quarnet.ini\",\"region\":\"qingyuan\",\"error\":\"Is a directory\",\"ready\":false}" "$(head -n 1 "$out")"
check "files --json: the next one, whole" "$(alone ready --json qingyuan)" "$(tail -n 1 "$out")"
check "files --json --all: without region" "{\"file\":\"$(pwd -P)/missing.ini\",\"error\":\"No such file or directory\",\"ready\":false}" \
  "$("$cli" check --all --json missing.ini)"
check "files: -- before a name like an option" "设置文件：$(pwd -P)/-x.ini" \
  "$("$cli" check qingyuan -- -x.ini | head -n 1)"
check "files: nothing written, nothing made" "$before" "$(fleet_state)"

mkdir "$work/unreadable" && cd "$work/unreadable" && mkdir Quarnet.ini
"$cli" check qingyuan > "$out" 2> "$err"; check "an unreadable file fails" 1 $?
check "saying why, on standard error" "quarnet-cli: cannot read ./Quarnet.ini: Is a directory" \
  "$(cat "$err")"
check "and nothing else" "" "$(cat "$out")"
if [ "$(id -u)" != 0 ]; then
  rmdir Quarnet.ini && echo '[Config]' > Quarnet.ini && chmod 000 Quarnet.ini
  "$cli" check --all 2> "$err"; check "a file without read permission fails" 1 $?
  check "saying why" "quarnet-cli: cannot read ./Quarnet.ini: Permission denied" "$(cat "$err")"
fi

for args in "" "nowhere" "--json" "--json --json qingyuan" "qingyuan --all" "qingyuan x --bogus" \
  "--strict --strict qingyuan" "--json --strict --all -x"; do
  # shellcheck disable=SC2086
  "$cli" check $args > "$out" 2> "$err"; check "usage error: check $args" 2 $?
  check "usage on standard error: check $args" "Usage: quarnet-cli check [--json] [--strict] REGION|--all [FILE...]" \
    "$(tail -n 1 "$err")"
  check "nothing on standard output: check $args" "" "$(cat "$out")"
done
"$cli" --help | grep -q 'quarnet-cli check \[--json\] \[--strict\] REGION|--all \[FILE...\]'
check "--help lists check" 0 $?
"$cli" check --help | grep -q '"advice"'; check "check --help shows the JSON" 0 $?

echo "$((checks - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
