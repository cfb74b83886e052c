#!/usr/bin/perl
# Fails on a plain narrow string literal with non-ASCII text that lacks the
# _gbk suffix: it would reach the GBK world as UTF-8 bytes, shown as garbage
# and stored so in the settings file.
#   gbk_literals.pl SOURCE_DIR
use strict;
use warnings;
use File::Find;

my $root = shift or die "usage: $0 SOURCE_DIR\n";
my @files;
find(sub {
    if (-d && /^(build.*|\.git)$/) { $File::Find::prune = 1; return; }
    push @files, $File::Find::name if -f && /\.(cpp|h)$/;
}, $root);

my $bad = 0;
for my $file (sort @files) {
    open(my $in, '<:raw', $file) or die "$file: $!\n";
    my $src = do { local $/; <$in> };
    while ($src =~ m{ //[^\n]* | /\*.*?\*/
                    | (?<![\w])(?:u8|u|U|L)?R"([^(\s]*)\(.*?\)\1"
                    | (?<![\w])(u8|u|U|L)?("(?:[^"\\\n]|\\.)*")(_gbk)?
                    | '(?:[^'\\\n]|\\.)*' }gsx) {
        my ($prefix, $literal, $suffix, $at) = ($2, $3, $4, $-[0]);
        next unless defined $literal && !defined $prefix && !defined $suffix;
        next unless $literal =~ /[\x80-\xFF]/;
        my $line = 1 + (substr($src, 0, $at) =~ tr/\n//);
        my $name = substr($file, length($root) + 1);
        print "$name:$line: $literal needs _gbk (or a u8 prefix for UTF-8 text)\n";
        $bad = 1;
    }
}
exit $bad;
