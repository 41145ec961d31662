#!/usr/bin/perl
# The program quendrix run from the run folder as scripts/demo runs it,
# under the X server that xvfb-run started for the test: exit codes, error
# lines and recorded frames. Usage: quendrix.pl <run folder> <case>.
#
# Cases that need other data run in a folder of their own whose data/
# links to the run folder's files, with some left out or replaced.
use strict;
use warnings;
use File::Spec;
use File::Temp qw(tempdir);
use FindBin;
use lib "$FindBin::Bin/../support";
use ProgramTest;

my ($run, $case, @arguments) = @ARGV;
die "usage: quendrix.pl RUN-FOLDER CASE [ARGUMENT...]\n" unless defined $case;
$run = File::Spec->rel2abs($run);
my $program = "$run/quendrix";
$ENV{ALSOFT_DRIVERS} = 'null';
my $tmp = tempdir(CLEANUP => 1);
sub spew {
    my ($name, $data) = @_;
    open(my $fh, '>:raw', $name) or die "$name: $!\n";
    print $fh $data;
    close($fh) or die "$name: $!\n";
}

# A folder to run in: data/ holds links to the run folder's data files but
# those named in %replace (undef leaves the file out, text replaces it).
sub folder {
    my ($name, %replace) = @_;
    my $dir = "$tmp/$name";
    mkdir $dir or die "$dir: $!\n";
    return $dir if $replace{'no data'};
    mkdir "$dir/data" or die "$dir/data: $!\n";
    opendir(my $dh, "$run/data") or die "$run/data: $!\n";
    for my $file (grep { !/^\.\.?$/ } readdir $dh) {
        next if exists $replace{$file};
        symlink("$run/data/$file", "$dir/data/$file") or die "$file: $!\n";
    }
    for my $file (keys %replace) {
        spew("$dir/data/$file", $replace{$file}) if defined $replace{$file};
    }
    return $dir;
}

# A sanitizer's report in the error output of a run is a failure.
sub check_no_sanitizer_report {
    my ($stderr, $what) = @_;
    check($stderr !~ /AddressSanitizer|UndefinedBehaviorSanitizer|runtime error/,
          "$what: sanitizer report:\n$stderr");
}

# Runs the program in the folder to its end: exit code, standard output,
# error output.
sub run {
    my ($dir, $args) = @_;
    my $out = "$tmp/stdout";
    my $err = "$tmp/stderr";
    my $command = 'cd ' . quote($dir) . ' && exec ' . join(' ', map { quote($_) } $program, @$args)
        . " <\/dev/null >$out 2>$err";
    system('sh', '-c', $command);
    my $code = exit_code();
    my ($stdout, $stderr) = (slurp($out), slurp($err));
    check_no_sanitizer_report($stderr, join(' ', @$args));
    return ($code, $stdout, $stderr);
}

my @quick = ('--no-vsync', '--fps', '10');

# 120 beats per minute at 10 frames per second: a frame every 0.2 beats.
my $twelve_beats = <<'END';
instant 0 {
	use_stage { stage "main_stage"; view "window"; };
	set_camera { stage "main_stage"; camera "main.camera"; };
};
segment 0 4 { fade { overlay "top_fade"; color 0 0 0 0; }; };
instant 10 { use_stage { stage "city_stage"; view "window"; }; };
segment 10 12 { apply "city_stage.flythrough"; };
END

my %cases;

$cases{help} = sub {
    my ($code, $out, $err) = run($run, ['--help']);
    check($code == 1, "--help: exit code $code");
    my @lines = ('-f, --fullscreen[=SIZE]', 'Start in fullscreen mode',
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
    ($code, $out, $err) = run($run, ['--fullscreen', '--windowed']);
    check($code == 1, "--fullscreen --windowed: exit code $code");
    check($err =~ /^--fullscreen and --windowed are exclusive$/m, "--fullscreen --windowed: $err");
};

# The launcher gets past audio and swap control, which come first; then the
# collection, the font or the demo fail, and the runner reports it.
$cases{missing_data} = sub {
    my ($code, $out, $err) = run(folder('empty', 'no data' => 1), ['--windowed', '--no-vsync']);
    check($code == 124, "no data, no pack: exit code $code");
    check($err =~ /quendrix\.ovp/, "no data, no pack: $err");
    ($code, $out, $err) = run(folder('fontless', 'pallimo.font' => undef), ['--windowed', '--no-vsync']);
    check($code == 124, "no pallimo.font: exit code $code");
    check($err =~ /pallimo\.font/, "no pallimo.font: $err");
    # Items the demo fetches: a technique before the city, the sequence
    # after it, the soundtrack at its first frame (music on).
    for my $missing ('gb_demo.tech', 'quendrix.seq', 'quendrixtheme-22.mp3') {
        ($code, $out, $err) = run(folder("no $missing", $missing => undef), ['--windowed=320x180', '--no-vsync']);
        check($code == 124, "no $missing: exit code $code");
        check($err =~ /\Q$missing\E/, "no $missing: $err");
    }
};

# One file damaged at a time: the run ends with a line that names the file
# (or the folder or pack that lacks it) and what is wrong.
$cases{damaged_data} = sub {
    # An ID3 tag that claims 256 MiB, over a file of a few bytes.
    my $tagged = "ID3\x04\0\0\x7f\x7f\x7f\x7fno frame";
    my @rows = (
        ['gb_demo.glsl', '', "gb_demo.glsl: error: no shaders attached to the program"],
        ['pallimo.font', '', 'pallimo.font: std::logic_error (No texture)'],
        ['effect2d.mesh', "__bin;\njunk",
         '.\\data\\effect2d.mesh:2: Orv::DataFile::undefined_id (no keyword defined with id -22)'],
        ['quendrixtheme-22.mp3', '', 'quendrixtheme-22.mp3: Orv::AL::unsupported_sound (00 00 00 00 00 00 00 00)'],
        ['quendrixtheme-22.mp3', 'not an mp3', 'quendrixtheme-22.mp3: Orv::AL::unsupported_sound (6E 6F 74 20 61 6E 20 6D)'],
        ['quendrixtheme-22.mp3', $tagged, 'quendrixtheme-22.mp3: std::runtime_error (no mp3 data)'],
    );
    my $n = 0;
    for my $row (@rows) {
        my ($file, $bytes, $text) = @$row;
        my $dir = folder('damaged' . $n++, $file => $bytes);
        my ($code, $out, $err) = run($dir, ['--windowed=320x180', '--no-vsync', '--fps', '10', '--seek', '100']);
        check($code == 124, "damaged $file: exit code $code");
        check(index($err, $text) >= 0, "damaged $file: no '$text' in: $err");
    }
    # Nothing to find: an empty data folder (a pack beside it is not read),
    # and a pack of no bytes alone.
    my $empty = "$tmp/empty data";
    mkdir $empty and mkdir "$empty/data" or die "$empty: $!\n";
    spew("$empty/quendrix.ovp", '');
    my $pack = "$tmp/empty pack";
    mkdir $pack or die "$pack: $!\n";
    spew("$pack/quendrix.ovp", '');
    for my $case ([$empty, '.\\data: no item "pallimo.font"'], [$pack, 'quendrix.ovp: no item "pallimo.font"']) {
        my ($dir, $text) = @$case;
        my ($code, $out, $err) = run($dir, ['--windowed', '--no-vsync']);
        check($code == 124, "$dir: exit code $code");
        check(index($err, $text) >= 0, "$dir: no '$text' in: $err");
    }
};

$cases{record} = sub {
    my $dir = folder('twelve', 'quendrix.seq' => $twelve_beats);
    my @args = ('--windowed=320x180', @quick);
    my ($code, $out, $err) = run($dir, [@args, '--record-frames', 'out.rgb']);
    check($code == 0, "recording to a file: exit code $code ($err)");
    my $file = slurp("$dir/out.rgb");
    my @frames = frames($file, 320, 180);
    check(abs(@frames - 61) <= 1, scalar(@frames) . ' frames, not 12 / 0.2 + 1');
    check(@frames && $frames[0] eq "\0" x 172800, 'the first frame is not black');
    check(@frames > 25 && $frames[25] =~ /[^\0]/, 'the room after the fade is black');
    ($code, $out, $err) = run($dir, [@args, '--record-frames', '-']);
    check($code == 0, "recording to standard output: exit code $code ($err)");
    check(defined $file && $out eq $file, 'standard output differs from the first run\'s file');
};

$cases{names} = sub {
    my $every = <<'END';
segment 0 1 {
	use_stage { stage "main_stage"; view "window"; };
	set_camera { stage "main_stage"; camera "main.camera"; };
	use_stage { stage "c64_demo"; view "main_stage.c64_monitor.view"; };
	use_stage { stage "amiga_demo"; view "main_stage.amiga_monitor.view"; };
	use_stage { stage "pc_demo"; view "main_stage.pc_monitor.view"; };
	use_stage { stage "gb_demo"; view "main_stage.gb_monitor.view"; };
	run_minidemo { demo "c64_demo"; };
	run_minidemo { demo "amiga_demo"; };
	run_minidemo { demo "pc_demo"; };
	run_minidemo { demo "gb_demo"; };
	set_scroll_text { scroller "main_stage.wall_scroll"; text "QUENDRIX"; };
	set_scroll_background { scroller "main_stage.wall_scroll"; shader "scroll_smear.glsl"; };
	scroll { scroller "main_stage.wall_scroll"; through; };
	fade { overlay "top_fade"; color 0 0 0 0; };
	use_stage { stage "city_stage"; view "window"; };
	apply "city_stage.flythrough";
};
END
    my ($code, $out, $err) = run(folder('every', 'quendrix.seq' => $every),
                                 ['--windowed=320x180', '--no-vsync', '--seek', '100']);
    check($code == 0, "every name: exit code $code ($err)");
    my $bounce = "instant 0 { use_stage { stage \"main_stage\"; view \"window\"; }; };\n"
        . "segment 0 4 { rasterbar_bounce { }; };\n";
    ($code, $out, $err) = run(folder('bounce', 'quendrix.seq' => $bounce), ['--windowed=320x180', '--no-vsync']);
    check($code == 124, "rasterbar_bounce: exit code $code");
    check($err =~ /quendrix\.seq:2\b/, "rasterbar_bounce: no 'quendrix.seq:2' in: $err");
    # The production's sequence with a repeat that would make two billion
    # segments: refused before its first pass, naming its line.
    my $sequence = slurp("$run/data/quendrix.seq");
    my $line = 1 + ($sequence =~ tr/\n//);
    $sequence .= "repeat 0 1 2147483648 { instant 0 { fade { overlay \"top_fade\"; color 0 0 0 0; }; }; };\n";
    ($code, $out, $err) = run(folder('huge', 'quendrix.seq' => $sequence), ['--windowed=320x180', '--no-vsync']);
    check($code == 124, "huge repeat: exit code $code");
    check($err =~ /quendrix\.seq:$line: std::length_error \(repeat: more than 1000000 segments\)/,
          "huge repeat: no 'quendrix.seq:$line: std::length_error (repeat: more than 1000000 segments)' in: $err");
};

# Music on: the first frame opens the soundtrack beyond its end.
$cases{seek_end} = sub {
    my ($code, $out, $err) = run($run, ['--windowed=320x180', @quick, '--seek', '1000', '--record-frames', '-']);
    check($code == 0, "--seek 1000: exit code $code ($err)");
    my @frames = frames($out, 320, 180);
    check(@frames <= 2, scalar(@frames) . ' frames after a seek beyond the end');
};

# Escape in the middle of the timeline: the demo goes before the
# collection its stages refer to.
$cases{escape} = sub {
    my $in;
    my $command = "cd " . quote($run) . " && exec " . quote($program)
        . " --windowed=320x180 --no-vsync --fps 10 --record-frames - <\/dev/null 2>$tmp/stderr";
    open($in, '-|', $command) or die "start: $!\n";
    binmode $in;
    # Once frames arrive the demo runs: send Escape to its window.
    my $frame;
    check(read($in, $frame, 172800) == 172800, 'no first frame');
    my $window = find_window();
    system('xdotool', 'key', '--window', $window, 'Escape') if $window;
    # Read to the end: a reader that closes early ends the program.
    local $/;
    my $rest = <$in>;
    close($in);
    my $code = exit_code();
    my $err = slurp("$tmp/stderr");
    check($code == 0, "Escape: exit code $code ($err)");
    check_no_sanitizer_report($err, 'Escape');
    my $frames = 1 + length($rest // '') / 172800;
    check($frames < 16 / 0.2, "Escape: the whole timeline played ($frames frames)");
};

# A window of the timeline: the frames from a seek, at 10 frames per
# second and 320×180, run in the folder given; the program is stopped by its
# process id once the frames are in, or plays to its end when the window
# reaches it. Returns the frames' bytes.
sub window {
    my ($dir, $seconds, $count) = @_;
    my $size = 172800;
    my $command = 'cd ' . quote($dir) . ' && exec ' . quote($program)
        . " --windowed=320x180 --no-music --no-vsync --fps 10 --seek $seconds --record-frames -"
        . " <\/dev/null 2>$tmp/stderr";
    my $frames = read_frames($command, $size, $count);
    my $err = slurp("$tmp/stderr");
    check_no_sanitizer_report($err, "window from $seconds s");
    check(length($frames) == $count * $size,
          "window from $seconds s: " . length($frames) / $size . " of $count frames ($err)");
    return $frames;
}

# The whole timeline at 160×90 and 2 frames per second: it ends by itself
# with the sequence, which is as long as the soundtrack (the build makes it
# <beats> long, the argument): one frame per beat and the first.
$cases{full_run} = sub {
    my ($beats) = @arguments;
    die "full_run: the soundtrack's beats missing\n" unless $beats;
    my ($code, $out, $err) = run($run, ['--windowed=160x90', '--no-music', '--no-vsync', '--fps', '2',
                                        '--record-frames', "$tmp/full.rgb"]);
    check($code == 0, "full run: exit code $code ($err)");
    my @frames = frames(slurp("$tmp/full.rgb"), 160, 90);
    check(abs(@frames - ($beats + 1)) <= 1,
          scalar(@frames) . " frames at 2 per second, not the soundtrack's $beats beats + 1");
    my $black = "\0" x 43200;
    check(@frames && $frames[0] eq $black, 'the first frame is not black');
    check(@frames && $frames[-1] eq $black, 'the last frame is not black: the ending does not fade out');
    my $lit = grep { $_ =~ /[^\0]/ } @frames;
    check($lit > 0.8 * @frames, "only $lit of " . scalar(@frames) . ' frames show anything');
    # The decoded soundtrack: MP3 frames of 576 samples at 22050 Hz.
    my $seconds = `soxi -D '$run/data/quendrixtheme-22.mp3'`;
    check($? == 0 && abs($seconds - $beats / 2) <= 0.5,
          "the soundtrack lasts $seconds s, not the timeline's " . $beats / 2 . ' s');
};

# Windows of the timeline ("SECONDS+FRAMES" each, the arguments) recorded
# twice from the run folder and once from a folder holding the pack alone:
# the same bytes each time, so nothing but the timeline (no clock, thread
# or address) reaches the picture, and the pack holds what data/ holds.
$cases{same_frames} = sub {
    my $packed = "$tmp/packed";
    mkdir $packed or die "$packed: $!\n";
    symlink("$run/quendrix.ovp", "$packed/quendrix.ovp") or die "$packed: $!\n";
    for my $spec (@arguments) {
        my ($seconds, $count) = $spec =~ /^([\d.]+)\+(\d+)$/ or die "same_frames: window $spec\n";
        my $first = window($run, $seconds, $count);
        check($first =~ /[^\0]/, "window $spec: every frame is black");
        check(window($run, $seconds, $count) eq $first, "window $spec: a second recording differs");
        check(window($packed, $seconds, $count) eq $first, "window $spec: the pack alone gives other frames");
    }
};

# A few frames through ffmpeg into an MP4 with the soundtrack, as the README
# shows it; ffprobe reads back the frames and their size.
$cases{mp4} = sub {
    my $count = 6;
    my $frames = window($run, 20, $count);
    my $mp4 = "$tmp/quendrix.mp4";
    open(my $ffmpeg, '|-', "ffmpeg -v error -f rawvideo -pixel_format rgb24 -video_size 320x180"
         . " -framerate 30 -i - -i '$run/data/quendrixtheme-22.mp3' -vf vflip -c:v libx264"
         . " -pix_fmt yuv420p -shortest '$mp4' >$tmp/ffmpeg 2>&1") or die "ffmpeg: $!\n";
    binmode $ffmpeg;
    print $ffmpeg $frames;
    close($ffmpeg);
    check($? == 0, 'ffmpeg: exit code ' . ($? >> 8) . ': ' . slurp("$tmp/ffmpeg"));
    my $probe = `ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames,width,height,codec_name -of csv=p=0 '$mp4' 2>&1`;
    chomp $probe;
    check($probe eq "h264,320,180,$count", "ffprobe: '$probe', not 'h264,320,180,$count'");
};

die "no case $case\n" unless $cases{$case};
$cases{$case}->();
exit(failed());
