#!/usr/bin/env bash
# The boundary check on a made-up tree: each rule caught once, and what the
# rules allow let through.
#   include_boundaries_test.sh CHECK_SCRIPT
set -euo pipefail
check=$1
tree=$(mktemp -d "${TMPDIR:-/tmp}/quarnet-boundaries.XXXXXX")
trap 'rm -rf "$tree"' EXIT

put() {  # put FILE INCLUDE...
  mkdir -p "$tree/$(dirname "$1")"
  local file=$1
  shift
  for include in "$@"; do printf '#include "%s"\n' "$include"; done > "$tree/$file"
}
put settings/Store.cpp text/TextCodec.h settings/Profile.h platform/Dialog.h platform/win32/Win32.h fields/Field.h
put text/Codec.cpp text/CharClass.h platform/Dialog.h settings/Profile.h
put fields/Field.cpp platform/Dialog.h settings/Config.h platform/headless/HeadlessBackend.h
put regions/Region.cpp fields/FieldTable.h platform/qt/QtBackend.h
put app/App.cpp regions/Region.h res/Resource.h platform/win32/Win32.h
put platform/Dialog.cpp platform/Layout.h res/Resource.h app/QuarnetApp.h regions/Region.h
put platform/qt/QtBackend.cpp platform/Dialog.h platform/qt/GbkEdit.h platform/win32/Win32.h
put platform/headless/Headless.cpp platform/Replay.h platform/qt/QtBackend.h
put desktop/qt/main.cpp app/QuarnetApp.h platform/qt/QtBackend.h
put cli/main.cpp app/QuarnetApp.h platform/headless/HeadlessBackend.h
put platform/win32/tests/backend_test.cpp res/Resource.h regions/Region.h

expected="app/App.cpp:3: includes platform/win32/Win32.h: the logic names no back end
fields/Field.cpp:3: includes platform/headless/HeadlessBackend.h: the logic names no back end
platform/Dialog.cpp:2: includes res/Resource.h: the dialog layer knows no application
platform/Dialog.cpp:3: includes app/QuarnetApp.h: the dialog layer knows no application
platform/Dialog.cpp:4: includes regions/Region.h: the dialog layer knows no application
platform/headless/Headless.cpp:2: includes platform/qt/QtBackend.h: one back end names another
platform/qt/QtBackend.cpp:3: includes platform/win32/Win32.h: one back end names another
regions/Region.cpp:2: includes platform/qt/QtBackend.h: the logic names no back end
settings/Store.cpp:3: includes platform/Dialog.h: the store names nothing but text
settings/Store.cpp:4: includes platform/win32/Win32.h: the store names nothing but text
settings/Store.cpp:5: includes fields/Field.h: the store names nothing but text
text/Codec.cpp:2: includes platform/Dialog.h: text names nothing of the program
text/Codec.cpp:3: includes settings/Profile.h: text names nothing of the program"

status=0
actual=$(perl "$check" "$tree") || status=$?
if [ "$status" -ne 1 ] || [ "$actual" != "$expected" ]; then
  echo "exit status $status (expected 1); output:"
  diff <(echo "$expected") <(echo "$actual") || true
  exit 1
fi
