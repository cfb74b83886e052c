#!/usr/bin/perl
# Fails on an #include that crosses a boundary between the parts:
#   settings/           neither the dialog layer nor a back end;
#   fields/, regions/, app/   no back end;
#   platform/ (the dialog layer and its back ends)   not res/, app/, regions/,
#                       fields/, settings/ or cli/;
#   a back end (platform/headless, qt, win32)   no other back end.
# The character and text units of platform/ are no dialog layer: the store may
# use them. Tests under a part's folder may reach across; they live apart.
#   include_boundaries.pl SOURCE_DIR
use strict;
use warnings;
use File::Find;

my $root = shift or die "usage: $0 SOURCE_DIR\n";
my @files;
find(sub {
    if (-d && /^(build.*|\.git|tests)$/) { $File::Find::prune = 1; return; }
    push @files, $File::Find::name if -f && /\.(cpp|h)$/;
}, $root);

my %textUnits = map { $_ => 1 } qw(platform/CharClass.h platform/GbkLiteral.h
                                   platform/QuotedInput.h platform/TextCodec.h);
my $backEnd = qr{^platform/(headless|qt|win32)/};

sub Why {
    my ($from, $to) = @_;
    if ($from =~ m{^settings/}) {
        return 'the store names no dialog layer' if $to =~ m{^platform/} && !$textUnits{$to};
    }
    if ($from =~ m{^(fields|regions|app)/}) {
        return 'the logic names no back end' if $to =~ $backEnd;
    }
    if ($from =~ m{^platform/}) {
        return 'the dialog layer knows no application'
            if $to =~ m{^(res|app|regions|fields|settings|cli|desktop)/};
        my ($fromEnd) = $from =~ $backEnd;
        my ($toEnd) = $to =~ $backEnd;
        return 'one back end names another' if $fromEnd && $toEnd && $fromEnd ne $toEnd;
    }
    return undef;
}

my $bad = 0;
for my $file (sort @files) {
    my $name = substr($file, length($root) + 1);
    open(my $in, '<', $file) or die "$file: $!\n";
    while (my $line = <$in>) {
        next unless $line =~ /^\s*#\s*include\s*"([^"]+)"/;
        my $why = Why($name, $1) or next;
        print "$name:$.: includes $1: $why\n";
        $bad = 1;
    }
    close $in;
}
exit $bad;
