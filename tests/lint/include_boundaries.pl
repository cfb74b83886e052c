#!/usr/bin/perl
# Fails on an #include that crosses a boundary between the parts:
#   text/               nothing but text/;
#   settings/           nothing but settings/ and text/;
#   fields/, regions/, app/   no back end;
#   platform/ (the dialog layer and its back ends)   not res/, app/, regions/,
#                       fields/, settings/ or cli/;
#   a back end (platform/headless, qt, win32)   no other back end.
# Tests under a part's folder may reach across; they live apart.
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

my $backEnd = qr{^platform/(headless|qt|win32)/};

sub Why {
    my ($from, $to) = @_;
    if ($from =~ m{^text/}) {
        return 'text names nothing of the program' if $to !~ m{^text/};
    }
    if ($from =~ m{^settings/}) {
        return 'the store names nothing but text' if $to !~ m{^(settings|text)/};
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
