#!/usr/bin/env bash
# The Windows programs start on Windows 7 SP1: every function they import is
# on the list of functions they may import, whose oldest Windows is 7 SP1 or
# older, and their PE headers declare Windows 7 (6.1) as the system they need.
# A function that came later is looked up at run time (GetProcAddress) with a
# fallback, and is then no import.
#   import_check.sh OBJDUMP LIST PROGRAM.exe...
# LIST: one import a line, "DLL function oldest-Windows"; # starts a comment.
set -u
objdump=$1 list=$2
shift 2
fail=0
for program in "$@"; do
  dump=$("$objdump" -p "$program") || { echo "$program: objdump failed"; fail=1; continue; }
  # In objdump's dump, "DLL Name: X" starts a DLL's imports, one a line
  # ("<vma> <hint> <name>"), and a blank line ends them.
  awk -v program="$program" -v list="$list" '
    BEGIN {
      split("2000 XP Vista 7 7SP1 8 8.1 10 11", versions, " ")
      for (i in versions) rank[versions[i]] = i
      newestAllowed = rank["7SP1"]
      while ((getline line < list) > 0) {
        if (line ~ /^[ \t]*(#|$)/) continue
        n = split(line, f, " ")
        if (n != 3 || !(f[3] in rank)) { print list ": malformed line: " line; bad = 1; continue }
        oldest[tolower(f[1]) " " f[2]] = f[3]
      }
      want["MajorSubsystemVersion"] = want["MajorOSystemVersion"] = 6
      want["MinorSubsystemVersion"] = want["MinorOSystemVersion"] = 1
    }
    /^\tDLL Name: / { dll = $3; next }
    /^$/ { dll = "" }
    dll != "" && /^\t[0-9a-f]+\t/ {
      name = $3 == "" ? "ordinal " $2 : $3
      key = tolower(dll) " " name
      if (seen[key]++) next
      count++
      if (!(key in oldest)) {
        print program ": imports " dll " " name ", which is not on the list (" list ")"; bad = 1
      } else if (rank[oldest[key]] > newestAllowed) {
        print program ": imports " dll " " name ", which needs Windows " oldest[key] \
              ": look it up at run time"; bad = 1
      }
    }
    $1 in want { got[$1] = $2 }
    END {
      for (field in want) if (got[field] != want[field]) {
        print program ": " field " is \"" got[field] "\", expected " want[field] " (Windows 7)"; bad = 1
      }
      if (count == 0) { print program ": no imports found in objdump'"'"'s output"; bad = 1 }
      print program ": " count " imports checked"
      exit bad
    }' <<< "$dump" || fail=1
done
exit $fail
