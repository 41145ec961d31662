# What the scripts that test a program from outside share: failures that are
# counted and reported by the end, shell quoting, whole-file reading, exit
# codes, the program's window, and the frames of a raw RGB recording, from a
# file or from a running program.
package ProgramTest;
use strict;
use warnings;
use Exporter qw(import);
use Time::HiRes qw(time sleep);

our @EXPORT = qw(fail check failed quote slurp exit_code find_window frames read_frames);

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

# The exit code of the command that system() ran or close() waited for, a
# signal as 128 plus its number, as a shell gives it.
sub exit_code { return $? == -1 ? -1 : $? & 127 ? 128 + ($? & 127) : $? >> 8; }

# The program's window (class orvgui), once it is shown; polled often, so
# that the time it appeared is known to a few milliseconds. 0 when none
# comes within 30 s.
sub find_window {
    my $deadline = time + 30;
    while (time < $deadline) {
        my $id = `xdotool search --onlyvisible --class orvgui 2>/dev/null`;
        return $1 if $id =~ /^(\d+)/;
        sleep(0.02);
    }
    fail('no window');
    return 0;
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

# The first COUNT frames of FRAME-SIZE bytes that a shell command writes to
# its standard output. Once they are in, the command is stopped by its
# process id (a reader that closed the pipe early would end it with 124);
# when fewer come, it has ended by itself. Returns the bytes read.
sub read_frames {
    my ($command, $frame_size, $count) = @_;
    my $want = $frame_size * $count;
    my $pid = open(my $in, '-|', $command) or die "$command: $!\n";
    binmode $in;
    my $data = '';
    while (length($data) < $want) {
        my $got = read($in, $data, $want - length($data), length($data));
        last unless $got;
    }
    kill('TERM', $pid) if length($data) == $want;
    { local $/; my $rest = <$in>; }
    close($in);
    return $data;
}

1;
