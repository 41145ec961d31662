# What the scripts that test a program from outside share: failures that are
# counted and reported by the end, shell quoting, whole-file reading and the
# frames of a raw RGB recording.
package ProgramTest;
use strict;
use warnings;
use Exporter qw(import);

our @EXPORT = qw(fail check failed quote slurp frames);

my $failures = 0;

sub fail { print STDERR "FAIL: $_[0]\n"; $failures++; }
sub check { my ($ok, $what) = @_; fail($what) unless $ok; }
# The exit status for the failures so far.
sub failed { return $failures ? 1 : 0; }

sub quote { my $s = shift; $s =~ s/'/'\\''/g; return "'$s'"; }

# The file's bytes, or undef when it cannot be read.
sub slurp {
    my $name = shift;
    open(my $fh, '<:raw', $name) or return undef;
    local $/;
    my $data = <$fh>;
    return defined $data ? $data : '';
}

# The frames of a recording of width × height.
sub frames {
    my ($data, $width, $height) = @_;
    my $size = $width * $height * 3;
    return () unless defined $data && $size;
    check(length($data) % $size == 0,
          'recording of ' . length($data) . " bytes is no whole number of $width×$height frames");
    return map { substr($data, $_ * $size, $size) } 0 .. int(length($data) / $size) - 1;
}

1;
