#!/usr/bin/env bash
# quarnet-cli's get, set, help and usage, each in a fresh folder.
#   cli_test.sh PATH-TO-quarnet-cli
set -u
source "$(dirname "$0")/check.sh"
cli=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/quarnet-cli.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

"$cli" set StationName '加油站 "一号"'; check "set exits 0" 0 $?
check "set writes GBK with CR LF" "$(printf '[Config]\r\nStationName=加油站 "一号"\r\n')" "$(iconv -f CP936 -t UTF-8 Quarnet.ini)"
check "get matches keys without regard to case" '加油站 "一号"' "$("$cli" get stationname)"
check "get of a missing key prints an empty line" "" "$("$cli" get Nothing)"

"$cli" set Phone '1😀' 2> err; check "a character GBK cannot hold fails" 1 $?
grep -q GBK err; check "and says why" 0 $?
check "and writes nothing" "" "$("$cli" get Phone)"

"$cli" set 'a=b' x 2>/dev/null; check "an invalid key fails" 1 $?
"$cli" get '' > out 2> err; check "get refuses the keys set refuses" "1 " "$? $(cat out)"
check "and names it" "quarnet-cli: invalid key ''" "$(cat err)"
"$cli" set Phone $'\xff\xfe' 2> err; check "a value that is not UTF-8 fails" 1 $?
grep -q 'not valid UTF-8' err; check "and is named as such" 0 $?
"$cli" "$(head -c 100000 /dev/zero | tr '\0' x)"$'\r\e' > /dev/null 2> err
check "bad input is quoted bounded, controls escaped" "quarnet-cli: unknown command '$(printf 'x%.0s' $(seq 80))...'" "$(head -n 1 err)"
"$cli" $'a\rb\e' > /dev/null 2> err
check "control characters are escaped" "quarnet-cli: unknown command 'a\\rb\\x1b'" "$(head -n 1 err)"

mkdir ro && cp Quarnet.ini ro/ && cd ro && rm Quarnet.ini && mkdir Quarnet.ini
"$cli" set Phone 1 2> err; check "an unwritable settings file fails" 1 $?
grep -q 'cannot write' err; check "and says so" 0 $?
cd ..

# --file: a station's file by any name, in any folder; ./Quarnet.ini untouched.
mkdir stations && cp Quarnet.ini before.ini
"$cli" set --file stations/s1.ini Phone 13800138000; check "set --file exits 0" 0 $?
check "set --file makes that file as set makes ./Quarnet.ini" "$(printf '[Config]\r\nPhone=13800138000\r\n')" "$(cat stations/s1.ini)"
check "get --file reads it" 13800138000 "$("$cli" get --file stations/s1.ini phone)"
check "get --file of a missing file prints an empty line" "" "$("$cli" get --file stations/none.ini Phone)"
cmp -s Quarnet.ini before.ini; check "./Quarnet.ini is left alone" 0 $?
"$cli" get --file stations Phone 2> err; check "get --file of a folder fails" 1 $?
check "naming the file given" "quarnet-cli: cannot read stations: Is a directory" "$(cat err)"
"$cli" set --file nowhere/s.ini Phone 1 2> err; check "set --file into a missing folder fails" 1 $?
grep -q '^quarnet-cli: cannot write nowhere/s.ini: ' err; check "naming the file given" 0 $?
"$cli" get --file > /dev/null 2> err; check "--file without a key is a usage error" 2 $?
check "the usage names --file" "Usage: quarnet-cli get [--file PATH] KEY" "$(cat err)"
"$cli" set Phone 1 --file x > /dev/null 2>&1; check "--file after the key is a usage error" 2 $?

"$cli" replay missing.replay 2> err; check "an unreadable replay file exits 2" 2 $?
check "and is named" "missing.replay: cannot read the replay file" "$(cat err)"
mkdir folder.replay
"$cli" replay folder.replay 2> err; check "a folder as replay file exits 2" 2 $?
check "and is named" "folder.replay: is a folder, not a replay file" "$(cat err)"

"$cli" --help > out; check "--help exits 0" 0 $?
grep -q 'quarnet-cli replay FILE' out; check "--help lists the commands" 0 $?
"$cli" set --help > out; check "a command's --help exits 0" 0 $?
"$cli" > /dev/null 2>&1; check "no command is a usage error" 2 $?
"$cli" frob > /dev/null 2>&1; check "an unknown command is a usage error" 2 $?
"$cli" get > /dev/null 2>&1; check "a missing argument is a usage error" 2 $?
"$cli" set a b c > /dev/null 2>&1; check "an extra argument is a usage error" 2 $?

mkdir dictionary && cd dictionary
"$cli" fields qingyuan > out; check "fields exits 0" 0 $?
check "fields names its columns first" "$(printf '控件ID\t标签\t键\t必填\t类型\t格式\t长度上限（字节）\t平台要求')" "$(head -n 1 out)"
check "and lists the area code as the dialog loads it first" "$(printf '1001\t行政区划编码\tAreaCode\t必填\t只能输入数字\t6位数字\t6\t')" "$(sed -n 2p out)"
check "one line per field" 18 "$(wc -l < out)"
"$cli" fields --json jinhua > out; check "fields --json exits 0" 0 $?
grep -q '^{"region":"jinhua","fields":\[{"id":1002,"label":"加油站名称","key":"StationName","mandatory":true,"kind":"text","form":"最多499个汉字或999个字母数字","maxBytes":999,"expects":""},' out
check "fields --json gives one object with the fields" 0 $?
check "fields reads and writes no settings file" out "$(ls)"
"$cli" fields > /dev/null 2>&1; check "fields without a region is a usage error" 2 $?
"$cli" fields mars 2> err; check "an unknown region is a usage error" 2 $?
check "and is named with the known ones" "quarnet-cli: unknown region 'mars' (qingyuan, foshan, zhangjiakou, jinhua)" "$(cat err)"
"$cli" fields qingyuan foshan > /dev/null 2>&1; check "two regions are a usage error" 2 $?
cd ..

echo "$((checks - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
