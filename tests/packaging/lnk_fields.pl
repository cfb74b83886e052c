#!/usr/bin/perl
# Reads a Windows shortcut (.lnk, the Shell Link binary format) and prints,
# as shell assignments, the program it starts and the folder it starts it in:
#   lnk_target='C:\VR\Quarnet.exe'
#   lnk_workdir='C:\VR'
# The target is the link information's local base path (Unicode when the
# header has it, else the system's code page, taken as Latin-1 here), or the
# relative path when the link has no link information.
#   lnk_fields.pl FILE.lnk
use strict;
use warnings;
use Encode qw(decode encode);

my $file = shift or die "usage: $0 FILE.lnk\n";
open(my $in, '<:raw', $file) or die "$file: $!\n";
my $data = do { local $/; <$in> };
close $in;

sub u32 { unpack('V', substr($data, $_[0], 4)) }
sub u16 { unpack('v', substr($data, $_[0], 2)) }

die "$file: not a shell link\n" unless length($data) >= 0x4C && u32(0) == 0x4C;
my $flags = u32(20);
my ($hasIdList, $hasLinkInfo, $hasName, $hasRelative, $hasWorkDir, $hasArguments, $hasIcon,
    $isUnicode) = map { $flags & $_ } (0x1, 0x2, 0x4, 0x8, 0x10, 0x20, 0x40, 0x80);

my $at = 0x4C;
$at += 2 + u16($at) if $hasIdList;

my $target = '';
if ($hasLinkInfo) {
    my ($size, $headerSize, $infoFlags) = (u32($at), u32($at + 4), u32($at + 8));
    if ($infoFlags & 0x1) {    # VolumeIDAndLocalBasePath
        if ($headerSize >= 0x24 && u32($at + 28)) {
            my $start = $at + u32($at + 28);
            my $end = $start;
            $end += 2 while substr($data, $end, 2) ne "\0\0";
            $target = decode('UTF-16LE', substr($data, $start, $end - $start));
        } else {
            my $start = $at + u32($at + 16);
            my $end = index($data, "\0", $start);
            $target = decode('latin1', substr($data, $start, $end - $start));
        }
    }
    $at += $size;
}

# The string data, in this order, each a count of characters and the characters.
my %strings;
for my $field (['name', $hasName], ['relative', $hasRelative], ['workdir', $hasWorkDir],
               ['arguments', $hasArguments], ['icon', $hasIcon]) {
    next unless $field->[1];
    my $count = u16($at);
    $at += 2;
    my $bytes = $isUnicode ? 2 * $count : $count;
    my $raw = substr($data, $at, $bytes);
    $at += $bytes;
    my $text = $isUnicode ? decode('UTF-16LE', $raw) : decode('latin1', $raw);
    # Wine counts the terminating NUL as well; Windows does not.
    $text =~ s/\0+$//;
    $strings{$field->[0]} = $text;
}
$target = $strings{relative} // '' if $target eq '';

sub quoted {
    my $text = encode('UTF-8', shift);
    $text =~ s/'/'\\''/g;
    return "'$text'";
}
print 'lnk_target=', quoted($target), "\n";
print 'lnk_workdir=', quoted($strings{workdir} // ''), "\n";
