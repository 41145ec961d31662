#!/usr/bin/perl
# What the production shows at the moments of a spots file, recorded from the
# run folder at 640×360 under the X server that xvfb-run started for the
# test. Usage: spots.pl <run folder> <spots file>.
#
# The spots file: a "shot NAME SECONDS" line, then "REGION x y w h" lines
# (pixels at 640×360, top row first) until the next shot; "#" starts a
# comment. Each shot is recorded from a seek 2 s before it, so that what a
# seek leaves undone (the room's probes) must be done by then. Every shot
# must be lit and differ from the others; "room" and "city_*" shots have
# checks of their own (below). Every number a check reads is printed, and a
# failure names the shot and the number.
use strict;
use warnings;
use File::Spec;
use File::Temp;
use FindBin;
use lib "$FindBin::Bin/../support";
use ProgramTest;

my ($run, $spots) = @ARGV;
die "usage: spots.pl RUN-FOLDER SPOTS-FILE\n" unless defined $spots;
$run = File::Spec->rel2abs($run);
my ($width, $height) = (640, 360);
my $frame_size = $width * $height * 3;
my $errors_file = File::Temp->new(SUFFIX => '.stderr');
my $errors = $errors_file->filename;

# The shots in file order: { name, seconds, regions => { name => [x, y, w, h] } }.
sub read_spots {
    my $file = shift;
    open(my $fh, '<', $file) or die "$file: $!\n";
    my @shots;
    while (my $line = <$fh>) {
        $line =~ s/#.*//;
        next unless $line =~ /\S/;
        my @words = split ' ', $line;
        if ($words[0] eq 'shot' && @words == 3 && $words[2] =~ /^\d+(\.\d+)?$/) {
            push @shots, { name => $words[1], seconds => $words[2], regions => {} };
        } elsif (@shots && @words == 5 && !grep { !/^\d+$/ } @words[1 .. 4]) {
            my ($x, $y, $w, $h) = @words[1 .. 4];
            die "$file:$.: region $words[0] leaves the ${width}×$height frame\n"
                if $w == 0 || $h == 0 || $x + $w > $width || $y + $h > $height;
            $shots[-1]{regions}{$words[0]} = [$x, $y, $w, $h];
        } else {
            die "$file:$.: not a shot or region line: $line";
        }
    }
    die "$file: no shots\n" unless @shots;
    return @shots;
}

# Frames from a seek, at a frame rate, each an RGB byte string, top row
# first.
sub record {
    my ($seek, $fps, $count) = @_;
    my $command = 'cd ' . quote($run) . ' && exec ./quendrix --windowed=' . "${width}x$height"
        . " --no-music --no-vsync --fps $fps --seek $seek --record-frames - <\/dev/null 2>$errors";
    my $data = read_frames($command, $frame_size, $count);
    my $got = int(length($data) / $frame_size);
    die "the recording from ${seek} s ended after $got of $count frames:\n" . (slurp($errors) // '') if $got < $count;
    return map { flip($_) } frames($data, $width, $height);
}

# Bottom row first (as GL reads it) to top row first.
sub flip {
    my $frame = shift;
    my $row = $width * 3;
    return join('', reverse map { substr($frame, $_ * $row, $row) } 0 .. $height - 1);
}

sub lumas {
    my @rgb = unpack('C*', shift);
    my @luma;
    for (my $i = 0; $i < @rgb; $i += 3) {
        push @luma, 0.299 * $rgb[$i] + 0.587 * $rgb[$i + 1] + 0.114 * $rgb[$i + 2];
    }
    return \@luma;
}

# The pixel indices of a region, or of the whole frame.
sub pixels {
    my $region = shift;
    return (0 .. $width * $height - 1) unless $region;
    my ($x, $y, $w, $h) = @$region;
    return map { my $row = $_; map { $row * $width + $_ } $x .. $x + $w - 1 } $y .. $y + $h - 1;
}

sub mean { my $sum = 0; $sum += $_ for @_; return @_ ? $sum / @_ : 0; }

# Mean absolute difference of two frames' RGB bytes over the pixels given.
sub difference {
    my ($a, $b, $pixels) = @_;
    my @a = unpack('C*', $a);
    my @b = unpack('C*', $b);
    my $sum = 0;
    for my $p (@$pixels) {
        $sum += abs($a[3 * $p + $_] - $b[3 * $p + $_]) for 0 .. 2;
    }
    return $sum / (3 * @$pixels);
}

# Strongly saturated, bright pixels (saturation ≥ 0.6, value ≥ 0.7): the
# count in each 60° hue sector, and the count inside the region given.
sub neon {
    my ($rgb, $region) = @_;
    my @rgb = unpack('C*', $rgb);
    my @sectors = (0) x 6;
    my %inside = map { $_ => 1 } pixels($region);
    my $in_region = 0;
    for my $p (0 .. $width * $height - 1) {
        my ($r, $g, $b) = @rgb[3 * $p .. 3 * $p + 2];
        my $max = $r > $g ? ($r > $b ? $r : $b) : ($g > $b ? $g : $b);
        my $min = $r < $g ? ($r < $b ? $r : $b) : ($g < $b ? $g : $b);
        next if $max < 0.7 * 255 || $max - $min < 0.6 * $max;
        my $c = $max - $min;
        my $hue = $max == $r ? ($g - $b) / $c : $max == $g ? 2 + ($b - $r) / $c : 4 + ($r - $g) / $c;
        $hue += 6 if $hue < 0;
        $sectors[int($hue) % 6]++;
        $in_region++ if $inside{$p};
    }
    return (\@sectors, $in_region);
}

sub percent { return sprintf('%.2f%%', 100 * $_[0]); }

# Whether a region of the shot's frame changes in one of the frames after it.
sub changes {
    my ($shot, $region, $within) = @_;
    my @pixels = pixels($shot->{regions}{$region});
    my $best = 0;
    for my $frame (@{$shot->{after}}[0 .. $within - 1]) {
        my $d = difference($shot->{frame}, $frame, \@pixels);
        $best = $d if $d > $best;
    }
    return $best;
}

my @shots = read_spots($spots);
my $room_fps = 10;
for my $shot (@shots) {
    my $name = $shot->{name};
    my $seek = $shot->{seconds} >= 2 ? $shot->{seconds} - 2 : 0;
    # The room is watched for a second after its shot, at 10 frames per
    # second; other shots need the shot alone, a city frame being dear.
    my $fps = $name eq 'room' ? $room_fps : 2;
    my $lead = int(($shot->{seconds} - $seek) * $fps + 0.5);
    my @frames = record($seek, $fps, $lead + 1 + ($name eq 'room' ? $room_fps : 0));
    $shot->{frame} = $frames[$lead];
    $shot->{after} = [@frames[$lead + 1 .. $#frames]];
    my $luma = lumas($shot->{frame});
    my $mean = mean(@$luma);
    printf "%s at %s s: mean luma %.1f\n", $name, $shot->{seconds}, $mean;
    fail(sprintf('%s: mean luma %.1f, under 10 (black)', $name, $mean)) if $mean < 10;

    if ($name eq 'room') {
        my $dark = grep { $_ < 16 } @$luma;
        my $share = $dark / @$luma;
        printf "room: %s of the pixels darker than 16\n", percent($share);
        fail(sprintf('room: mean luma %.1f, under 40', $mean)) if $mean < 40;
        fail('room: ' . percent($share) . ' of the pixels darker than 16, not under 60%') if $share >= 0.6;
        for my $region (qw(c64_screen amiga_screen pc_screen gb_screen wall_text)) {
            fail("room: no region $region") unless $shot->{regions}{$region};
        }
        for my $region (grep { $shot->{regions}{$_} } qw(c64_screen amiga_screen pc_screen gb_screen)) {
            my $d = changes($shot, $region, $room_fps);
            printf "room: %s changes by %.2f within one second\n", $region, $d;
            fail(sprintf('room: %s changes by %.2f within one second, under 2', $region, $d)) if $d < 2;
        }
        if (my $text = $shot->{regions}{wall_text}) {
            my @values = map { $luma->[$_] } pixels($text);
            my @bright = grep { $_ >= 150 } @values;
            my @ground = grep { $_ < 150 } @values;
            my $bright = @bright / @values;
            my $ground = mean(@ground);
            printf "room: wall_text %s bright pixels over a ground of mean luma %.1f\n", percent($bright), $ground;
            fail('room: wall_text has ' . percent($bright) . ' bright pixels (luma 150 and up), under 2%')
                if $bright < 0.02;
            fail(sprintf('room: wall_text ground has mean luma %.1f, not darker than 110', $ground))
                if $bright > 0.5 || $ground > 110;
            my $d = changes($shot, 'wall_text', $room_fps / 2);
            printf "room: wall_text changes by %.2f within half a second\n", $d;
            fail(sprintf('room: wall_text changes by %.2f within half a second, under 2', $d)) if $d < 2;
        }
    }

    if ($name =~ /^city_/) {
        my ($sectors, $in_neon) = neon($shot->{frame}, $shot->{regions}{neon});
        my $pixels = $width * $height;
        my $total = 0;
        $total += $_ for @$sectors;
        my @lit = grep { $_ / $pixels >= 0.0005 } @$sectors;
        printf "%s: %s neon pixels, by 60° hue sector %s\n", $name, percent($total / $pixels),
            join(' ', map { percent($_ / $pixels) } @$sectors);
        fail(sprintf('%s: mean luma %.1f, under 12', $name, $mean)) if $mean < 12;
        fail("$name: " . percent($total / $pixels) . ' of the frame neon (saturation 0.6, value 0.7 and up), under 0.3%')
            if $total / $pixels < 0.003;
        fail("$name: " . scalar(@lit) . ' hue sectors hold 0.05% of the frame in neon, not two')
            if @lit < 2;
        if (my $region = $shot->{regions}{neon}) {
            my $share = $in_neon / ($region->[2] * $region->[3]);
            printf "%s: the neon region %s neon pixels\n", $name, percent($share);
            fail("$name: the neon region holds " . percent($share) . ' neon pixels, under 1%') if $share < 0.01;
        } else {
            fail("$name: no region neon");
        }
    }
}

# Every shot differs from every other; the city's two by more.
my @all = pixels();
for my $i (0 .. $#shots) {
    for my $j ($i + 1 .. $#shots) {
        my ($a, $b) = ($shots[$i], $shots[$j]);
        my $d = difference($a->{frame}, $b->{frame}, \@all);
        my $least = $a->{name} =~ /^city_/ && $b->{name} =~ /^city_/ ? 8 : 2;
        printf "%s and %s differ by %.2f\n", $a->{name}, $b->{name}, $d;
        fail(sprintf('%s and %s differ by %.2f, under %d', $a->{name}, $b->{name}, $d, $least)) if $d < $least;
    }
}
exit(failed());
