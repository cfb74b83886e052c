#!/usr/bin/env bash
# Plays one replay case with a front end and compares what it printed and the
# settings file it left with the case's expectations.
#   run_case.sh CASE_DIR PLAYER [ARGS...]   (the script's path is appended)
# A case folder holds script.replay and, each optional:
#   start.ini        UTF-8 text of the settings file before the run (stored as GBK)
#   start.bytes      the settings file's exact bytes before the run (instead of start.ini)
#   start.folder     (any content) a folder stands where the settings file would be
#   expected.out     the transcript (default: empty)
#   expected.ini     UTF-8 text of the settings file after the run (absent: no file)
#   expected.err     standard error (default: not compared)
#   expected.status  exit status (default 0)
set -u
case_dir=$(cd "$1" && pwd); shift
work=$(mktemp -d "${TMPDIR:-/tmp}/quarnet-replay.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp "$case_dir/script.replay" "$work/"
if [ -f "$case_dir/start.ini" ]; then
  iconv -f UTF-8 -t CP936 "$case_dir/start.ini" > "$work/Quarnet.ini" || exit 1
elif [ -f "$case_dir/start.bytes" ]; then
  cp "$case_dir/start.bytes" "$work/Quarnet.ini"
elif [ -f "$case_dir/start.folder" ]; then
  mkdir "$work/Quarnet.ini"
fi
cd "$work"
"$@" script.replay > actual.out 2> actual.err
status=$?
fail=0
expected_status=$(cat "$case_dir/expected.status" 2>/dev/null || echo 0)
if [ "$status" != "$expected_status" ]; then
  echo "exit status $status, expected $expected_status"; cat actual.err; fail=1
fi
touch expected.empty
if ! diff -u "${case_dir}/expected.out" actual.out > out.diff 2>/dev/null; then
  if [ -f "$case_dir/expected.out" ] || [ -s actual.out ]; then
    echo "transcript differs:"; cat out.diff; [ -f "$case_dir/expected.out" ] || cat actual.out; fail=1
  fi
fi
if [ -f "$case_dir/expected.err" ] && ! diff -u "$case_dir/expected.err" actual.err; then
  echo "standard error differs"; fail=1
fi
if [ -f "$case_dir/expected.ini" ]; then
  if [ ! -f Quarnet.ini ]; then
    echo "no Quarnet.ini was written"; fail=1
  elif ! iconv -f CP936 -t UTF-8 Quarnet.ini > actual.ini || ! cmp -s "$case_dir/expected.ini" actual.ini; then
    echo "Quarnet.ini differs (expected vs actual, CR shown as ^M):"
    diff -u <(cat -A "$case_dir/expected.ini") <(cat -A actual.ini); fail=1
  fi
elif [ -f Quarnet.ini ]; then
  echo "Quarnet.ini was written but the case expects none:"; cat -A Quarnet.ini; fail=1
fi
exit $fail
