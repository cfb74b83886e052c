#!/usr/bin/env bash
# Another program writing the settings file in a loop, without our lock,
# beside a loop of ours (`set`s or openings of the Qingyuan dialog); both
# bounded. The other writer puts the station data and a key of its own,
# Mon=i, into the file; before each of its writes it looks whether its last
# one is still there (else: lost) and whether the station data is (else:
# destroyed). Prints the figures; fails only when the station data was ever
# destroyed, as a lost write needs our replacement to fall into the few
# microseconds between our last look at the file and the rename.
#   beside_other_writers.sh WRITER OURS COUNT [EMULATOR] CLI
#   WRITER  editor:   empties the file, then writes it line by line
#           inplace:  writes its change over the file as it is, then cuts it
#           profile=EXE: the platform's profile functions, EXE a build of
#                     tests/reference/profile_ref.cpp run by the EMULATOR
#   OURS    set | opening
set -u
writer=$1
ours=$2
count=$3
shift 3
cli=("$@")
work=$(mktemp -d "${TMPDIR:-/tmp}/quarnet-beside.XXXXXX")
mkdir "$work/station"
cd "$work/station"
export LC_ALL=C.UTF-8
station=$'[Config]\r\nStationName=North\r\nAddress=Main Road 1\r\nContact=Li\r\nJYZJC=N1\r\nLon=113.2\r\n'
printf %s "$station" > Quarnet.ini
printf 'open qingyuan\nclose\n' > open-qingyuan.replay

ours_loop() {
  local n=0
  while [ ! -e "$work/stop" ]; do
    n=$((n + 1))
    if [ "$ours" = set ]; then
      "${cli[@]}" set GASSALES "$n" >/dev/null 2>&1
    else
      "${cli[@]}" replay open-qingyuan.replay >/dev/null 2>&1
    fi
  done
  echo "$n" > "$work/ours"
}
ours_loop &
looper=$!
trap 'touch "$work/stop"; wait "$looper" 2>/dev/null; rm -rf "$work"' EXIT

# Station data present: every key of it with its value.
perl_intact='sub intact { my ($t) = @_; for my $line (split /\r\n/, $ENV{STATION}) {
  next unless $line =~ /=/; return 0 unless $t =~ /^\Q$line\E\r?$/m } 1 }'
export STATION=$station

case "$writer" in
  editor | inplace)
    figures=$(perl -e "$perl_intact"'
      my ($kind, $n) = @ARGV; my ($lost, $destroyed) = (0, 0);
      for my $i (1 .. $n) {
        open my $r, "<:raw", "Quarnet.ini" or die; local $/; my $text = <$r> // ""; close $r;
        if ($i > 1) {
          $lost++ unless $text =~ /^Mon=@{[$i - 1]}\r?$/m;
          $destroyed++ unless intact($text);
        }
        my $new;
        if ($kind eq "editor") {
          $new = $ENV{STATION} . "Mon=$i\r\n";
          open my $w, ">:raw", "Quarnet.ini" or die;
          $w->autoflush(1);
          print $w "$_\r\n" for split /\r\n/, $new;
          close $w;
        } else {
          $new = $text;
          $new = $ENV{STATION} unless intact($new);
          $new =~ s/^Mon=.*\r\n//m;
          $new .= "Mon=$i\r\n";
          sysopen my $w, "Quarnet.ini", 1 or die;  # O_WRONLY
          syswrite $w, $new; truncate $w, length $new; close $w;
        }
        select undef, undef, undef, rand 0.004;
      }
      print "$lost $destroyed\n";' "$writer" "$count")
    ;;
  profile=*)
    exe=${writer#profile=}
    hex() { printf %s "$1" | od -An -tx1 | tr -d ' \n'; }
    config=$(hex Config)
    mon=$(hex Mon)
    name=$(hex StationName)
    for i in $(seq 1 "$count"); do
      printf 'R\t.\\Quarnet.ini\t%s\t%s\nR\t.\\Quarnet.ini\t%s\t%s\n' "$config" "$mon" "$config" "$name"
      printf 'W\t.\\Quarnet.ini\t%s\t%s\t%s\nP\t%s\n' "$config" "$mon" "$(hex "$i")" $((RANDOM % 5))
    done > commands.txt
    # Wine takes the ANSI code page (936) from the locale name.
    LC_ALL=zh_CN.GBK "${cli[@]:0:${#cli[@]}-1}" "$exe" commands.txt results.txt
    figures=$(awk -v north="$(hex North)" -v n="$count" '
      NR % 4 == 1 { mon = $0 } NR % 4 == 2 { name = $0 }
      NR % 4 == 0 { i++; if (i > 1) { want = ""; s = i - 1 ""; for (k = 1; k <= length(s); k++)
                      want = want sprintf("%02x", 48 + substr(s, k, 1));
                      lost += mon != want; destroyed += name != north } }
      END { print lost + 0, destroyed + 0 }' results.txt)
    ;;
esac
touch "$work/stop"
wait "$looper"
read -r lost destroyed <<<"$figures"
echo "$writer beside ${ours}s: $count writes, $lost lost, station data destroyed $destroyed times;" \
  "$(cat "$work/ours") of ours"
[ "$destroyed" -eq 0 ]
