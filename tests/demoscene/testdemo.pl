#!/usr/bin/perl
# testdemo run as its users run it, under the X server that xvfb-run started
# for the test: exit codes, error lines, and the recorded frames read back
# as bytes. Usage: testdemo.pl <testdemo program> <case>.
#
# The demo's timeline (data/testdemo.seq) at 120 beats per minute: black,
# fading to red over blue in the first second, to green from 12 to 14 s,
# to black from 15 to 16 s, where it ends. Windows are found with xdotool
# and acted on once the first frame has arrived, never after a fixed sleep.
use strict;
use warnings;
use File::Basename qw(dirname);
use File::Copy qw(copy);
use File::Path qw(make_path);
use File::Spec;
use File::Temp qw(tempdir);
use Time::HiRes qw(time sleep);
use FindBin;
use lib "$FindBin::Bin/../support";
use ProgramTest;

my ($program, $case) = @ARGV;
die "usage: testdemo.pl PROGRAM CASE\n" unless defined $case;
$program = File::Spec->rel2abs($program);
# The data folder lies beside the program.
chdir dirname($program) or die "chdir: $!\n";
$ENV{ALSOFT_DRIVERS} = 'null' unless exists $ENV{ALSOFT_DRIVERS};
my $tmp = tempdir(CLEANUP => 1);
# Runs the program to its end: exit code, standard output, error output.
sub run {
    my ($args, %opt) = @_;
    my $out = "$tmp/stdout";
    my $err = "$tmp/stderr";
    my $command = join(' ', map { quote($_) } $program, @$args) . " <\/dev/null 2>$err";
    $command = $opt{pipe} ? "set -o pipefail; $command | $opt{pipe} >$out" : "$command >$out";
    system('bash', '-c', $command);
    return (exit_code(), slurp($out), slurp($err));
}

sub all_of { my ($frame, @rgb) = @_; return $frame eq pack('C3', @rgb) x (length($frame) / 3); }
sub rgb_at { my ($frame, $pixel) = @_; return unpack('C3', substr($frame, $pixel * 3, 3)); }
sub near { my ($got, $want, $tolerance) = @_; return abs($got - $want) <= $tolerance; }

# Starts the program with its recording on a pipe that this script reads.
sub start_piped {
    my ($args, $env) = @_;
    my $command = join(' ', map { quote($_) } $program, @$args);
    $command = "$env $command" if $env;
    open(my $in, '-|', "exec $command <\/dev/null 2>$tmp/stderr") or die "start: $!\n";
    binmode $in;
    return $in;
}

sub read_frame {
    my ($in, $size) = @_;
    my $frame = '';
    while (length($frame) < $size) {
        my $n = read($in, $frame, $size - length($frame), length($frame));
        return undef unless $n;
    }
    return $frame;
}

sub finish_piped {
    my $in = shift;
    close($in);
    return exit_code();
}

my @quick = ('--no-vsync', '--fps', '10');
my %cases;

$cases{help} = sub {
    my ($code, $out, $err) = run(['--help']);
    check($code == 1, "--help: exit code $code");
    my @lines = ('help', '-f, --fullscreen[=SIZE]', 'Start in fullscreen mode',
                 '-w, --windowed[=SIZE]', 'Start in windowed mode without delay', '-s, --seek=TIME',
                 'Start at TIME seconds', '--record-frames=FILE', 'Record raw frame data to FILE',
                 '--no-music', 'Disable music playback', '--fps=NUM', 'Run at NUM fps', '--no-vsync',
                 'Disable vertical sync', '--legacy-gl', 'Use a legacy OpenGL context');
    my $at = 0;
    for my $line (@lines) {
        my $found = index($err, $line, $at);
        check($found >= 0, "--help: '$line' missing or out of order in:\n$err");
        $at = $found + length($line) if $found >= 0;
    }
};

$cases{usage_errors} = sub {
    my ($code, $out, $err) = run(['-f', '-w']);
    check($code == 1, "-f -w: exit code $code");
    check($err =~ /^--fullscreen and --windowed are exclusive$/m, "-f -w: $err");
    for my $size ('800X600', '800x') {
        ($code, $out, $err) = run(["--windowed=$size", @quick]);
        check($code == 124, "--windowed=$size: exit code $code");
        check($err =~ /Options::parse_size/, "--windowed=$size: $err");
    }
    # A separate word is no value of the option: it is left over, and the
    # window takes the default size.
    ($code, $out, $err) = run(['--windowed', '800x600', '--seek', '15', @quick, '--record-frames', "$tmp/w.rgb"]);
    check($code == 0, "--windowed 800x600: exit code $code ($err)");
    check(length(slurp("$tmp/w.rgb") // '') == 11 * 1280 * 720 * 3, '--windowed 800x600: not the default size');
    for my $fps ('nan', '-1', '1000001', '1e-30') {
        ($code, $out, $err) = run(['--windowed', '--fps', $fps, '--no-vsync']);
        check($code == 1, "--fps $fps: exit code $code ($err)");
    }
    ($code, $out, $err) = run(['--windowed', '--seek', '1e13', '--no-vsync']);
    check($code == 1, "--seek 1e13: exit code $code ($err)");
    # Values no window or clock can take, refused before a window shows:
    # the last beyond llvmpipe's 16384 but within X's 32767.
    my @refused = (
        [['--windowed', '--seek', '-5'], '--seek=-5: out of range'],
        [['--windowed=0x0'], '--windowed=0x0: out of range (1 to 32767 pixels a side)'],
        [['--windowed=100000x100000'], '--windowed=100000x100000: out of range (1 to 32767 pixels a side)'],
        [['--windowed=99999999999x1'], '--windowed=99999999999x1: out of range (1 to 32767 pixels a side)'],
        [['--windowed=20000x300'], '--windowed=20000x300: out of range (1 to 16384 pixels a side)'],
    );
    for my $case (@refused) {
        my ($args, $text) = @$case;
        ($code, $out, $err) = run([@$args, @quick]);
        check($code == 1 && $err eq "$text\n\n", "@$args: exit code $code ($err)");
    }
};

$cases{record} = sub {
    my ($code, $out, $err) = run(['--windowed=320x180', @quick, '--record-frames', "$tmp/out.rgb"]);
    check($code == 0, "record: exit code $code ($err)");
    my @frames = frames(slurp("$tmp/out.rgb"), 320, 180);
    check(@frames == 161, "record: " . scalar(@frames) . " frames");
    return unless @frames == 161;
    check(all_of($frames[0], 0, 0, 0), 'record: frame 0 is not black');
    check(join(' ', rgb_at($frames[50], 0)) eq '0 0 255', 'record: frame 50 does not begin blue');
    check(join(' ', rgb_at($frames[50], 320 * 180 - 1)) eq '255 0 0', 'record: frame 50 does not end red');
    # The halves meet in the middle: the bottom half blue, the top red.
    check(all_of(substr($frames[50], 0, 320 * 90 * 3), 0, 0, 255), 'record: bottom half of frame 50');
    check(all_of(substr($frames[50], 320 * 90 * 3), 255, 0, 0), 'record: top half of frame 50');
    check(all_of($frames[-1], 0, 0, 0), 'record: last frame is not black');
};

$cases{seek} = sub {
    my ($code, $out, $err) = run(['--windowed=320x180', @quick, '--seek', '12.5', '--record-frames', "$tmp/a.rgb"]);
    check($code == 0, "seek 12.5: exit code $code ($err)");
    my @frames = frames(slurp("$tmp/a.rgb"), 320, 180);
    check(@frames == 36, "seek 12.5: " . scalar(@frames) . " frames");
    if (@frames) {
        my @rgb = rgb_at($frames[0], 0);
        check(near($rgb[0], 0, 2) && near($rgb[1], 40, 2) && near($rgb[2], 215, 2), "seek 12.5: frame 0 begins @rgb");
    }
    ($code, $out, $err) = run(['--windowed=320x180', @quick, '--seek', '15', '--record-frames', "$tmp/b.rgb"]);
    check($code == 0, "seek 15: exit code $code ($err)");
    @frames = frames(slurp("$tmp/b.rgb"), 320, 180);
    check(@frames == 11, "seek 15: " . scalar(@frames) . " frames");
    check(@frames && all_of($frames[0], 0, 255, 0), 'seek 15: frame 0 is not green');
};

# Rows of 1366 × 3 bytes are not padded to a multiple of 4.
$cases{stdout} = sub {
    my ($code, $out, $err) = run(['--windowed=1366x768', '--seek', '15', @quick, '--record-frames', '-'],
                                 pipe => 'wc -c');
    check($code == 0, "stdout: exit code $code ($err)");
    check($out =~ /^\s*(\d+)\s*$/ && $1 == 11 * 3147264, "stdout: $out bytes");
};

$cases{broken_pipe} = sub {
    my $command = join(' ', map { quote($_) } $program, '--windowed=320x180', @quick, '--record-frames', '-');
    system('bash', '-c', "$command <\/dev/null 2>$tmp/err | head -c 3 >/dev/null; exit \${PIPESTATUS[0]}");
    my $code = $? >> 8;
    my $err = slurp("$tmp/err");
    check($code == 124, "broken pipe: exit code $code");
    check($err =~ /--record-frames=-: WriteFile: Broken pipe/, "broken pipe: $err");
    # A file that takes no byte, and one in no folder: the option and the file.
    my @failing = (['/dev/full', 'WriteFile: No space left on device'],
                   ["$tmp/none/out.rgb", "CreateFile\\($tmp/none/out.rgb\\): No such file or directory"]);
    for my $case (@failing) {
        my ($file, $text) = @$case;
        ($code, my $out, $err) = run(['--windowed=320x180', @quick, "--record-frames=$file"]);
        check($code == 124, "--record-frames=$file: exit code $code");
        check($err =~ /\Q--record-frames=$file: \E$text/, "--record-frames=$file: $err");
    }
};

# The windowed default follows the screen (xvfb-run's -screen).
$cases{default_window} = sub {
    my ($width, $height) = @ARGV[2, 3];
    my ($code, $out, $err) = run(['--windowed', '--seek', '15', @quick, '--record-frames', "$tmp/w.rgb"]);
    check($code == 0, "default window: exit code $code ($err)");
    my @frames = frames(slurp("$tmp/w.rgb"), $width, $height);
    check(@frames == 11, "default window: " . scalar(@frames) . " frames of $width×$height");
};

# Full screen on the screen of 1280 × 720: no frame in the first second.
$cases{fullscreen} = sub {
    my $size = 1280 * 720 * 3;
    my $in = start_piped(['--fullscreen', '--seek', '15', @quick, '--record-frames', '-']);
    find_window();
    my $shown = time;
    my $first = read_frame($in, $size);
    my $waited = time - $shown;
    check(defined $first, 'fullscreen: no frame');
    check($waited > 0.9, "fullscreen: first frame after $waited s");
    my $count = defined $first ? 1 : 0;
    $count++ while defined read_frame($in, $size);
    my $code = finish_piped($in);
    check($code == 0, "fullscreen: exit code $code (" . slurp("$tmp/stderr") . ")");
    check($count == 11, "fullscreen: $count frames");
    my ($err);
    ($code, undef, $err) = run(['--fullscreen=800x600', @quick]);
    check($code == 124 && $err =~ /800x600/, "fullscreen=800x600: exit code $code ($err)");
};

# Grown, then shrunk: every frame keeps the size of the start, and what the
# window no longer covers is 0.
$cases{resize} = sub {
    my $size = 320 * 180 * 3;
    my $in = start_piped(['--windowed=320x180', '--no-vsync', '--fps', '10', '--record-frames', '-']);
    my $window = find_window();
    my $first = read_frame($in, $size);
    check(defined $first, 'resize: no frame');
    system('xdotool', 'windowsize', '--sync', $window, 640, 360);
    my $grown = read_frame($in, $size);
    system('xdotool', 'windowsize', '--sync', $window, 160, 90);
    # The demo may still be drawing at the old size until the resize
    # reaches it: look at the frames that follow.
    my @after;
    while (defined(my $frame = read_frame($in, $size))) {
        push @after, $frame;
    }
    my $code = finish_piped($in);
    check($code == 0, "resize: exit code $code (" . slurp("$tmp/stderr") . ")");
    check(defined $grown && @after + 2 == 161, 'resize: ' . (@after + 2) . ' frames');
    check(@after > 10, 'resize: ' . scalar(@after) . ' frames after the shrink');
    # Frame 50 of the run (beat 10): the halves in the window's 160 × 90,
    # blue below red, and nothing beside or above them.
    my $frame = $after[48];
    my $expected = '';
    for my $row (0 .. 179) {
        $expected .= $row < 90 ? pack('C3', $row < 45 ? (0, 0, 255) : (255, 0, 0)) x 160 . "\0" x (160 * 3)
                               : "\0" x (320 * 3);
    }
    check(defined $frame && $frame eq $expected, 'resize: frame 50 is not the shrunk window');
};

# On the wall clock the timeline runs 16 s; the key ends it at once.
$cases{escape} = sub {
    my $size = 320 * 180 * 3;
    my $in = start_piped(['--windowed=320x180', '--no-vsync', '--record-frames', '-']);
    find_window();
    check(defined read_frame($in, $size), 'escape: no frame');
    my $pressed = time;
    system('xdotool', 'key', 'Escape');
    1 while defined read_frame($in, $size);
    my $code = finish_piped($in);
    check($code == 0, "escape: exit code $code (" . slurp("$tmp/stderr") . ")");
    my $took = time - $pressed;
    check($took < 8, "escape: ended $took s after the key");
};

$cases{no_audio} = sub {
    local $ENV{ALSOFT_DRIVERS} = 'no-such-driver';
    my ($code, $out, $err) = run(['--windowed=320x180', @quick]);
    check($code == 124, "no audio: exit code $code");
    check($err =~ /Couldn't get OpenAL device/, "no audio: $err");
};

$cases{legacy} = sub {
    my @args = ('--windowed=320x180', @quick, '--seek', '12.5');
    my ($code, $out, $err) = run([@args, '--record-frames', "$tmp/core.rgb"]);
    check($code == 0, "core: exit code $code ($err)");
    ($code, $out, $err) = run([@args, '--legacy-gl', '--record-frames', "$tmp/legacy.rgb"]);
    check($code == 0, "legacy: exit code $code ($err)");
    my ($core, $legacy) = (slurp("$tmp/core.rgb"), slurp("$tmp/legacy.rgb"));
    check(length($core) == 36 * 320 * 180 * 3, 'legacy: core recording of ' . length($core) . ' bytes');
    check($core eq $legacy, 'legacy: the recordings differ');
};

# The window as the X server shows it: rows of RGB, top row first.
sub screenshot {
    my $window = shift;
    system("timeout 10 import -window $window -depth 8 rgb:$tmp/shot.rgb 2>/dev/null");
    return slurp("$tmp/shot.rgb");
}

sub window_size {
    my $window = shift;
    my $geometry = `timeout 10 xdotool getwindowgeometry $window`;
    return $geometry =~ /Geometry: (\d+)x(\d+)/ ? ($1, $2) : (0, 0);
}

# Without a start mode, on a screen of 1920 × 1080: the countdown in a
# window of 1280 × 720, whose number alone changes, then full screen.
$cases{countdown} = sub {
    my $started = time;
    system('bash', '-c', '(' . join(' ', map { quote($_) } $program, '--no-vsync', '--fps', '10', '--seek', '15',
                                    '--record-frames', "$tmp/out.rgb")
                          . " <\/dev/null >$tmp/stdout 2>$tmp/stderr; echo \$? >$tmp/code) >/dev/null 2>&1 &");
    my $window = find_window();
    my ($width, $height) = window_size($window);
    check($width == 1280 && $height == 720, "countdown: window of ${width}x$height");
    # From the first frame of the screen on, which shows the middle line.
    my $row = 1280 * 3;
    my $deadline = time + 5;
    my $before = screenshot($window);
    $before = screenshot($window) until substr($before, 350 * $row, 10 * $row) =~ /[^\0]/ || time > $deadline;
    my $after = $before;
    $deadline = time + 3;
    $after = screenshot($window) while $after eq $before && time < $deadline;
    check($after ne $before, 'countdown: the screen never changed');
    my @changed = grep { substr($before, $_ * $row, $row) ne substr($after, $_ * $row, $row) } 0 .. 719;
    # The top line's baseline lies 38.4 pixels above the middle, its em
    # 32 pixels high; the middle line's capitals begin 23 pixels above it.
    check(@changed && $changed[0] >= 280 && $changed[-1] <= 335,
          "countdown: rows $changed[0] to $changed[-1] changed") if @changed;
    # The run ends by itself: five seconds, one of delay, eleven frames.
    sleep(0.1) until -s "$tmp/code" || time > $started + 30;
    my $took = time - $started;
    my $code = slurp("$tmp/code") // 'none';
    chomp $code;
    check($code eq '0', "countdown: exit code $code (" . slurp("$tmp/stderr") . ")");
    check($took > 5.5, "countdown: ran $took s");
    my @frames = frames(slurp("$tmp/out.rgb"), 1920, 1080);
    check(@frames == 11, 'countdown: ' . scalar(@frames) . ' frames of 1920x1080');
    check(@frames > 1 && all_of($frames[1], 0, 248, 0), 'countdown: frame 1 is not (0, 248, 0)');
};

# Enter during the countdown starts in the window at once; a second Enter
# changes nothing.
$cases{countdown_enter} = sub {
    my $size = 1280 * 720 * 3;
    my $in = start_piped(['--no-vsync', '--fps', '10', '--seek', '15', '--record-frames', '-']);
    my $window = find_window();
    sleep(1);
    my $pressed = time;
    system('xdotool', 'key', 'Return');
    my $first = read_frame($in, $size);
    check(defined $first && time - $pressed < 3, 'countdown enter: no frame at once');
    system('xdotool', 'key', 'Return');
    my $count = defined $first ? 1 : 0;
    $count++ while defined read_frame($in, $size);
    my $code = finish_piped($in);
    check($code == 0, "countdown enter: exit code $code (" . slurp("$tmp/stderr") . ")");
    check($count == 11, "countdown enter: $count frames of 1280x720");
};

$cases{countdown_escape} = sub {
    my $started = time;
    system('bash', '-c', '(' . join(' ', map { quote($_) } $program, '--no-vsync', '--fps', '10',
                                    '--record-frames', "$tmp/out.rgb") . " <\/dev/null >$tmp/stdout 2>$tmp/stderr; echo \$? >$tmp/code) >/dev/null 2>&1 &");
    find_window();
    system('xdotool', 'key', 'Escape');
    sleep(0.1) until -s "$tmp/code" || time > $started + 60;
    my $code = slurp("$tmp/code") // 'none';
    chomp $code;
    check($code eq '0', "countdown escape: exit code $code (" . slurp("$tmp/stderr") . ")");
    check(!-e "$tmp/out.rgb", 'countdown escape: a record file was made');
};

# The UI font is needed even with a start mode.
$cases{missing_font} = sub {
    make_path("$tmp/run/data");
    opendir(my $dir, 'data') or die "data: $!\n";
    for my $name (readdir $dir) {
        next if $name =~ /^\./ || $name =~ /^pallimo\./;
        copy("data/$name", "$tmp/run/data/$name") or die "copy $name: $!\n";
    }
    chdir "$tmp/run" or die;
    my ($code, $out, $err) = run(['--windowed', '--no-vsync']);
    check($code == 124 && $err =~ /pallimo\.font/, "missing font: exit code $code ($err)");
};

# A server that goes away ends the run as an uncaught error would. The case
# starts its own server instead of running under xvfb-run.
$cases{lost_server} = sub {
    my $server = open(my $fd, '-|', 'exec Xvfb -displayfd 1 -screen 0 640x480x24 -nolisten tcp 2>/dev/null')
        or die "Xvfb: $!\n";
    my $number = <$fd>;
    chomp $number;
    local $ENV{DISPLAY} = ":$number";
    my $size = 320 * 180 * 3;
    my $in = start_piped(['--windowed=320x180', '--no-vsync', '--record-frames', '-']);
    check(defined read_frame($in, $size), 'lost server: no frame');
    kill 'TERM', $server;
    1 while defined read_frame($in, $size);
    my $code = finish_piped($in);
    my $err = slurp("$tmp/stderr");
    check($code == 124, "lost server: exit code $code");
    check($err =~ /Lost the connection to the X server/, "lost server: $err");
    close($fd);
};

my $run = $cases{$case} or die "unknown case $case\n";
$run->();
exit(failed());
