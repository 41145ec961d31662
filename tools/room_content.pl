#!/usr/bin/perl
# Writes the monitor room into data/: its meshes (made by mkmesh), objects
# with their levels of detail, materials, techniques and pictures, the scene
# under the instance names the main stage looks for, the probe points, the
# pipelines, the cameras and the animations the timeline plays. The
# shaders ("room.glsl", "room_capture.glsl", "wall_display.glsl") are
# written by hand beside them.
#
#   perl tools/room_content.pl MKMESH [root]
#
# MKMESH is the built mkmesh program; root is the checkout to write into
# (default: the one holding this script). The build does not run it; its
# output is committed, and a test checks that it still gives the committed
# files byte for byte.
#
# The room: z is up, y points from the door to the desk wall. The floor is
# 6 x 5 around the origin, the ceiling 2.7 high. The desk stands along the
# north wall (y = 2.5) with the four machines on it, their screens facing
# -y; the wall displays hang above them, a flat one 1.2 wide (100 scroller
# pixels) and a curved one 0.6 (50 pixels), 0.228 high. The screens and
# displays are the light; a night window and a desk lamp add a cool and a
# warm touch. Level of detail 1 is what the probes capture: the big
# surfaces and every light, the small things left out.
use strict;
use warnings;
use File::Basename qw(dirname);
use POSIX qw(floor);
use FindBin;
use lib $FindBin::Bin;
use DataText;

my $mkmesh = $ARGV[0] or die "usage: room_content.pl MKMESH [root]\n";
my $tools = dirname(__FILE__);
my $root = $ARGV[1] // "$tools/..";
my $data = "$root/data";
-d $data or mkdir $data or die "$data: $!\n";

my $note = "// Written by tools/room_content.pl: change the script and run it again.\n";
my $pi = 4 * atan2(1, 1);

sub run_mkmesh {
    my @args = @_;
    system($mkmesh, @args) == 0 or die "mkmesh @args failed\n";
}

# A float uniform's value: always with a point, so that it is not read as
# an int.
sub real {
    my ($v) = @_;
    my $text = num($v);
    return $text =~ /\./ ? $text : "$text.0";
}

# ---------------------------------------------------------------------------
# Pictures: 8-bit RGB PNG, zlib data in stored blocks, so that the bytes
# depend on nothing but the pixels.

my @crc_table;
for my $n (0 .. 255) {
    my $c = $n;
    $c = ($c & 1) ? (0xEDB88320 ^ ($c >> 1)) : ($c >> 1) for 1 .. 8;
    $crc_table[$n] = $c;
}

sub crc32 {
    my ($bytes) = @_;
    my $c = 0xFFFFFFFF;
    $c = $crc_table[($c ^ $_) & 0xFF] ^ ($c >> 8) for unpack('C*', $bytes);
    return $c ^ 0xFFFFFFFF;
}

sub adler32 {
    my ($bytes) = @_;
    my ($a, $b) = (1, 0);
    for (unpack('C*', $bytes)) {
        $a = ($a + $_) % 65521;
        $b = ($b + $a) % 65521;
    }
    return ($b << 16) | $a;
}

sub chunk {
    my ($type, $body) = @_;
    return pack('N', length $body) . $type . $body . pack('N', crc32($type . $body));
}

# A picture: width, height and a pixel function of (x, y), y = 0 the top
# row, giving [r, g, b] in 0-255.
sub png {
    my ($width, $height, $pixel) = @_;
    my $raw = '';
    for my $y (0 .. $height - 1) {
        $raw .= "\0";
        for my $x (0 .. $width - 1) {
            my @c = map { $_ < 0 ? 0 : $_ > 255 ? 255 : int($_ + 0.5) } @{$pixel->($x, $y)};
            $raw .= pack('C3', @c);
        }
    }
    my $zlib = "\x78\x01";
    for (my $at = 0; $at < length $raw; $at += 65535) {
        my $block = substr($raw, $at, 65535);
        my $last = $at + 65535 >= length $raw ? 1 : 0;
        $zlib .= pack('Cvv', $last, length $block, 0xFFFF ^ length $block) . $block;
    }
    $zlib .= pack('N', adler32($raw));
    return "\x89PNG\r\n\x1a\n" . chunk('IHDR', pack('NNCCCCC', $width, $height, 8, 2, 0, 0, 0))
        . chunk('IDAT', $zlib) . chunk('IEND', '');
}

# The minimal standard generator with a fixed seed: noise that every run
# draws the same.
my $seed = 1;
sub random {
    $seed = (48271 * $seed) % 2147483647;
    return $seed / 2147483647;
}

# A value noise of one cell per pixel, from a table filled once.
my @noise_table = map { random() } 0 .. 4095;
sub noise {
    my ($x, $y, $salt) = @_;
    return $noise_table[(($x * 73 + $y * 151 + $salt * 977) % 4096 + 4096) % 4096];
}

sub mixc {
    my ($a, $b, $t) = @_;
    return [map { $a->[$_] * (1 - $t) + $b->[$_] * $t } 0 .. 2];
}

sub scalec {
    my ($c, $s) = @_;
    return [map { $_ * $s } @$c];
}

# A 5 x 7 pixel font for the lettering on the banner and the roll-ups.
my %glyphs = (
    A => '.###.#...##...#######...##...##...#',
    C => '.#####....#....#....#....#.....####',
    D => '####.#...##...##...##...##...#####.',
    E => '######....#....####.#....#....#####',
    F => '######....#....####.#....#....#....',
    G => '.#####....#....#.####...##...#.####',
    I => '#####..#....#....#....#....#..#####',
    M => '#...###.###.#.##.#.##...##...##...#',
    N => '#...###..##.#.##..###...##...##...#',
    O => '.###.#...##...##...##...##...#.###.',
    P => '####.#...##...#####.#....#....#....',
    Q => '.###.#...##...##...##.#.##..#..##.#',
    R => '####.#...##...#####.#.#..#..#.#...#',
    S => '.#####....#.....###.....#....#####.',
    T => '#####..#....#....#....#....#....#..',
    U => '#...##...##...##...##...##...#.###.',
    V => '#...##...##...##...##...#.#.#...#..',
    X => '#...##...#.#.#...#...#.#.#...##...#',
    W => '#...##...##...##.#.##.#.##.#.#.#.#.',
    Y => '#...##...#.#.#...#....#....#....#..',
    ' ' => '.' x 35,
);

# The set pixels of a line of text at a scale: a map "x,y" => 1, and the
# width.
sub lettering {
    my ($text, $scale) = @_;
    my %set;
    my $at = 0;
    for my $ch (split //, $text) {
        my $g = $glyphs{$ch} // die "no glyph for '$ch'\n";
        for my $i (0 .. 34) {
            next unless substr($g, $i, 1) eq '#';
            my ($gx, $gy) = ($i % 5, int($i / 5));
            for my $sy (0 .. $scale - 1) {
                for my $sx (0 .. $scale - 1) {
                    $set{($at + $gx * $scale + $sx) . ',' . ($gy * $scale + $sy)} = 1;
                }
            }
        }
        $at += 6 * $scale;
    }
    return (\%set, $at - $scale);
}

# Text placed centred on column cx with its top at row top.
sub text_at {
    my ($text, $scale, $cx, $top) = @_;
    my ($set, $width) = lettering($text, $scale);
    my $left = $cx - int($width / 2);
    return sub {
        my ($x, $y) = @_;
        return $set->{($x - $left) . ',' . ($y - $top)};
    };
}

my %pictures;

$pictures{'white.png'} = png(4, 4, sub { [255, 255, 255] });

# Dark boards running across the room, each of its own shade, with grain.
$pictures{'floor.png'} = png(128, 128, sub {
    my ($x, $y) = @_;
    my $board = int($y / 8);
    my $shade = 0.75 + 0.4 * noise($board, 0, 1) + 0.12 * noise($x >> 2, $y, 2);
    my $seam = ($y % 8 == 0 || ($x + $board * 37) % 64 == 0) ? 0.45 : 1;
    return scalec([120, 78, 50], $shade * $seam);
});

# Plaster in a deep blue-green with faint vertical stripes.
$pictures{'wall.png'} = png(64, 64, sub {
    my ($x, $y) = @_;
    my $stripe = ($x % 16) < 8 ? 1.0 : 0.9;
    return scalec([96, 120, 132], $stripe * (0.92 + 0.1 * noise($x, $y, 3)));
});

$pictures{'ceiling.png'} = png(32, 32, sub {
    my ($x, $y) = @_;
    return scalec([150, 150, 158], 0.9 + 0.1 * noise($x, $y, 4));
});

# Warm wood with long grain.
$pictures{'desk.png'} = png(64, 64, sub {
    my ($x, $y) = @_;
    my $grain = 0.85 + 0.15 * sin(($y + 3 * noise($x >> 3, $y >> 2, 5)) * 0.9);
    return scalec([150, 100, 62], $grain * (0.95 + 0.08 * noise($x, $y, 6)));
});

# A monitor casing's plastic: vents along the bottom and a power light in
# the lower right corner of each face (the screen surround hides the one
# in front).
sub casing {
    my ($plastic, $light) = @_;
    return png(64, 64, sub {
        my ($x, $y) = @_;
        my ($u, $v) = (($x + 0.5) / 64, 1 - ($y + 0.5) / 64);
        return $light if $u > 0.86 && $u < 0.92 && $v > 0.03 && $v < 0.08;
        my $vent = ($v < 0.1 && $u > 0.1 && $u < 0.5 && $x % 3 == 0) ? 0.6 : 1;
        return scalec($plastic, $vent * (0.96 + 0.05 * noise($x, $y, 7)));
    });
}
$pictures{'casing_1084.png'} = casing([206, 196, 170], [255, 40, 30]);
$pictures{'casing_pc.png'} = casing([190, 190, 184], [60, 255, 80]);

# A tower: drive bays and a slot.
$pictures{'pc_tower.png'} = png(32, 64, sub {
    my ($x, $y) = @_;
    return [40, 40, 42] if $x > 4 && $x < 27 && (($y > 8 && $y < 14) || ($y > 17 && $y < 23));
    return [30, 30, 30] if $x > 10 && $x < 21 && $y > 28 && $y < 31;
    return [80, 255, 90] if $x > 24 && $x < 27 && $y > 52 && $y < 55;
    return scalec([184, 184, 178], 0.95 + 0.05 * noise($x, $y, 8));
});

# Keys on a keyboard's top: rows of dark caps on the case's colour.
sub keyboard {
    my ($case, $key) = @_;
    return png(64, 32, sub {
        my ($x, $y) = @_;
        my $on = $y > 6 && $y < 28 && ($y - 7) % 5 < 4 && $x > 3 && $x < 60 && ($x - 4 + ($y / 5 % 2) * 2) % 5 < 4;
        return $on ? $key : scalec($case, 0.95 + 0.05 * noise($x, $y, 9));
    });
}
$pictures{'c64_keyboard.png'} = keyboard([110, 88, 66], [60, 48, 40]);
$pictures{'amiga1200.png'} = keyboard([214, 206, 186], [110, 108, 104]);

# The handheld's front, bottom up: a dark frame round the glass at the top,
# a cross and two magenta buttons below.
$pictures{'gameboy.png'} = png(64, 64, sub {
    my ($x, $y) = @_;
    my ($u, $v) = (($x + 0.5) / 64, 1 - ($y + 0.5) / 64);
    return [70, 70, 86] if $u > 0.1 && $u < 0.9 && $v > 0.5 && $v < 0.94;
    return [40, 40, 44] if ($u > 0.14 && $u < 0.34 && $v > 0.28 && $v < 0.34)
        || ($u > 0.21 && $u < 0.27 && $v > 0.21 && $v < 0.41);
    for my $b ([0.64, 0.27], [0.8, 0.33]) {
        return [170, 30, 90] if ($u - $b->[0]) ** 2 + ($v - $b->[1]) ** 2 < 0.0045;
    }
    return scalec([196, 194, 188], 0.95 + 0.05 * noise($x, $y, 10));
});

# The glass of the screens when they are off: nearly black, a little
# lighter towards the top.
$pictures{'glass.png'} = png(16, 16, sub {
    my ($x, $y) = @_;
    return scalec([30, 36, 34], 1.3 - $y / 24);
});

# The wall displays' own surface (under the scroller's picture).
$pictures{'wall_display.png'} = png(8, 8, sub { [10, 10, 12] });

# The Amiga ball: 16 checks around, 8 from pole to pole.
$pictures{'checker.png'} = png(64, 32, sub {
    my ($x, $y) = @_;
    return ((int($x / 4) + int($y / 4)) % 2) ? [250, 250, 250] : [220, 20, 24];
});

# The party banner: the name in yellow on magenta, a border of dots.
{
    my $title = text_at('QUENDRIX PARTY', 2, 96, 9);
    $pictures{'banner.png'} = png(192, 32, sub {
        my ($x, $y) = @_;
        return [255, 214, 40] if $title->($x, $y);
        return [250, 250, 250] if ($y == 3 || $y == 28) && $x % 4 < 2;
        return mixc([150, 20, 110], [70, 10, 90], $y / 31);
    });
}

# The roll-ups: standing banners, lettering down their length.
sub rollup {
    my ($top, $bottom, $ink, @lines) = @_;
    my @texts = map { text_at($lines[$_], 1, 20, 14 + $_ * 12) } 0 .. $#lines;
    return png(40, 100, sub {
        my ($x, $y) = @_;
        for my $t (@texts) {
            return $ink if $t->($x, $y);
        }
        # A sun of stripes in the lower half.
        my ($dx, $dy) = ($x - 19.5, $y - 72);
        if ($dx * $dx + $dy * $dy < 150) {
            return [255, 150, 40] if int(($dy + 12) / 3) % 2 == 0 || $dy < -4;
        }
        return mixc($top, $bottom, $y / 99);
    });
}
$pictures{'rollup_credits.png'} = rollup([20, 30, 90], [120, 20, 100], [120, 240, 255], 'CODE', 'MUSIC', 'GFX');
$pictures{'rollup_tavrin.png'} = rollup([110, 20, 40], [30, 10, 60], [255, 230, 120], 'TAVRIN', 'DEMO', 'CREW');

# The window: the night city far away, roofs against a deep blue sky with
# lit windows, behind a cross of frame.
$pictures{'window.png'} = png(64, 64, sub {
    my ($x, $y) = @_;
    return [16, 18, 24] if $x < 2 || $x > 61 || $y < 2 || $y > 61 || ($x >= 31 && $x <= 32) || ($y >= 31 && $y <= 32);
    my $roof = 34 + int(18 * noise($x >> 3, 0, 11));
    if ($y > $roof) {
        my $lit = noise($x >> 1, $y >> 1, 12) > 0.82 && ($x % 2 == 0) && ($y % 3 != 0);
        return $lit ? [255, 200, 110] : [12, 14, 30];
    }
    return mixc([20, 40, 110], [70, 110, 190], $y / 50);
});

# A rug in the middle of the floor: rings of warm colours.
$pictures{'rug.png'} = png(64, 64, sub {
    my ($x, $y) = @_;
    my ($dx, $dy) = (abs($x - 31.5), abs($y - 31.5));
    my $ring = int(($dx > $dy ? $dx : $dy) / 4);
    my @colours = ([120, 30, 40], [180, 110, 40], [40, 60, 110], [150, 40, 50], [200, 160, 80], [60, 30, 60], [120, 30, 40], [30, 30, 40]);
    return scalec($colours[$ring % 8], 0.9 + 0.12 * noise($x, $y, 13));
});

# Two posters: the bouncing ball over a purple grid, and raster bars
# under a word.
$pictures{'poster_boing.png'} = png(48, 64, sub {
    my ($x, $y) = @_;
    my ($dx, $dy) = ($x - 24, $y - 26);
    if ($dx * $dx + $dy * $dy < 256) {
        my $u = int(($dx + 16) / 4 + ($dy * $dy) / 90);
        return (($u + int(($dy + 16) / 5)) % 2) ? [250, 250, 250] : [220, 20, 24];
    }
    return [40, 20, 50] if ($x - 26) ** 2 / 2 + ($y - 52) ** 2 * 4 < 150;
    return [230, 120, 255] if $x % 8 == 0 || $y % 8 == 0;
    return [90, 40, 120];
});
{
    my $word = text_at('RASTER', 1, 24, 6);
    my @bars = ([255, 60, 60], [255, 160, 40], [255, 240, 80], [80, 220, 90], [60, 160, 255], [150, 80, 255]);
    $pictures{'poster_raster.png'} = png(48, 64, sub {
        my ($x, $y) = @_;
        return [255, 255, 255] if $word->($x, $y);
        return [10, 10, 20] if $y < 18;
        my $band = ($y - 18) % 8;
        my $c = $bars[int(($y - 18) / 8) % 6];
        return scalec($c, 1 - abs($band - 3.5) / 5);
    });
}

write_data($data, $_, $pictures{$_}) for sort keys %pictures;

# ---------------------------------------------------------------------------
# Materials (sRGB colours) and techniques. Every room surface draws with
# "room.glsl": the picture times the material's diffuse colour under the
# probes' light, plus its own glow. The capture technique (level of detail
# 1) draws with the cheaper "room_capture.glsl", writes linear light and
# lets the probes' light count for less, so that light going round the
# room between captures settles.

my %surfaces = (
    floor => ['floor.png', [0.8, 0.8, 0.8], 0],
    wall => ['wall.png', [0.85, 0.85, 0.85], 0],
    ceiling => ['ceiling.png', [0.55, 0.55, 0.6], 0],
    desk => ['desk.png', [0.9, 0.9, 0.9], 0],
    casing_1084 => ['casing_1084.png', [1, 1, 1], 0],
    casing_pc => ['casing_pc.png', [1, 1, 1], 0],
    pc_tower => ['pc_tower.png', [1, 1, 1], 0],
    c64_keyboard => ['c64_keyboard.png', [1, 1, 1], 0],
    amiga1200 => ['amiga1200.png', [1, 1, 1], 0],
    gameboy => ['gameboy.png', [1, 1, 1], 0],
    bezel => ['white.png', [0.1, 0.1, 0.11], 0],
    shelf => ['white.png', [0.45, 0.3, 0.2], 0],
    book_red => ['white.png', [0.7, 0.12, 0.1], 0],
    book_blue => ['white.png', [0.15, 0.25, 0.65], 0],
    book_yellow => ['white.png', [0.85, 0.7, 0.2], 0],
    plinth => ['white.png', [0.2, 0.2, 0.24], 0],
    stand => ['white.png', [0.25, 0.25, 0.27], 0],
    rug => ['rug.png', [1, 1, 1], 0],
    ball => ['checker.png', [1, 1, 1], 0],
    banner => ['banner.png', [1, 1, 1], 0.35],
    rollup_credits => ['rollup_credits.png', [1, 1, 1], 0.2],
    rollup_tavrin => ['rollup_tavrin.png', [1, 1, 1], 0.2],
    window => ['window.png', [1, 1, 1], 1.0],
    lamp => ['white.png', [1, 0.72, 0.4], 2.5],
    poster_boing => ['poster_boing.png', [1, 1, 1], 0.1],
    poster_raster => ['poster_raster.png', [1, 1, 1], 0.1],
);
my %comments = (
    floor => 'The floor boards.',
    wall => 'The walls.',
    ceiling => 'The ceiling.',
    desk => 'The desk, its top and sides.',
    casing_1084 => 'The Commodore monitors\' casings.',
    casing_pc => 'The PC monitor\'s casing.',
    pc_tower => 'The PC\'s tower.',
    c64_keyboard => 'The 8-bit computer in front of its monitor.',
    amiga1200 => 'The Amiga 1200 on its plinth.',
    gameboy => 'The handheld\'s body.',
    bezel => 'The frame behind the wall displays.',
    shelf => 'The shelf on the west wall.',
    book_red => 'Red boxes and books on the shelf.',
    book_blue => 'Blue boxes and books on the shelf.',
    book_yellow => 'Yellow boxes and books on the shelf.',
    plinth => 'The plinth the big Amiga turns on.',
    stand => 'Stands: the roll-ups\' feet and the lamp\'s arm.',
    rug => 'The rug in the middle of the room.',
    ball => 'The Amiga ball.',
    banner => 'The party banner, a little lit from within.',
    rollup_credits => 'The credits roll-up.',
    rollup_tavrin => 'The Tavrin roll-up.',
    window => 'The night window: the city glows through it.',
    lamp => 'The desk lamp\'s shade, glowing warm.',
    poster_boing => 'A poster of the bouncing ball.',
    poster_raster => 'A poster of raster bars.',
);

# Probe light gain on screen and in the capture, and the glow's share.
my $bounce = 11;
my $capture_bounce = 0.8;

sub room_pass {
    my ($surface, $capture) = @_;
    my ($texture, $colour, $glow) = @{$surfaces{$surface}};
    my $uniforms = $capture ? "uniform \"bounce\" " . real($capture_bounce) . "; uniform \"glow\" " . real($glow) . ";"
        : "uniform \"bounce\" " . real($bounce) . "; uniform \"glow\" " . real($glow) . ";";
    my $shader = $capture ? 'room_capture.glsl' : 'room.glsl';
    return "pass \"\"\n{\n\tshader \"$shader\";\n\tmaterial \"$surface.mat\";\n"
        . "\tuniforms { $uniforms };\n\ttexunit 0 { texture \"$texture\"; };\n};\n";
}

for my $surface (sort keys %surfaces) {
    my $colour = $surfaces{$surface}[1];
    write_data($data, "$surface.mat", $note . "// $comments{$surface}\ndiffuse " . join(' ', map { num($_) } @$colour) . " 1;\n");
    write_data($data, "$surface.tech", $note . "// $comments{$surface}\n" . room_pass($surface, 0));
    write_data($data, "${surface}_capture.tech", $note . "// $comments{$surface} As the probes see it.\n"
        . room_pass($surface, 1));
}

write_data($data, 'room_unseen.tech', $note . "// Small things the probes leave out: no default pass, so a capture\n"
    . "// draws nothing of them.\npass \"unseen\"\n{\n};\n");
write_data($data, 'monitor.tech', $note . "// The monitors' glass: the monitor draws its live picture over it, the\n"
    . "// glass's own picture on unit 0 shows through a little.\n" . room_pass_glass());
sub room_pass_glass {
    return "pass \"\"\n{\n\tshader \"room.glsl\";\n\tmaterial \"bezel.mat\";\n"
        . "\tuniforms { uniform \"bounce\" " . real($bounce) . "; uniform \"glow\" 0.0; };\n"
        . "\ttexunit 0 { texture \"glass.png\"; };\n};\n";
}
write_data($data, 'wall_display.tech', $note . "// A flat wall display: 100 scroller pixels across.\n"
    . "pass \"\"\n{\n\tshader \"wall_display.glsl\";\n\tuniforms { uniform \"span\" 100.0; };\n"
    . "\ttexunit 0 { texture \"wall_display.png\"; };\n};\n");
write_data($data, 'curved_wall_display.tech', $note . "// A curved wall display: 50 scroller pixels across.\n"
    . "pass \"\"\n{\n\tshader \"wall_display.glsl\";\n\tuniforms { uniform \"span\" 50.0; };\n"
    . "\ttexunit 0 { texture \"wall_display.png\"; };\n};\n");

# ---------------------------------------------------------------------------
# Objects: name => [mkmesh shape, technique of level 0, level 1], where
# level 1 is 'same' (the mesh again with the capture technique), 'unseen'
# (left out of captures) or a shape of its own.

my %objects = (
    'Room floor' => [['plane', 6, 5], 'floor', 'same'],
    'Room ceiling' => [['plane', 6, 5], 'ceiling', 'same'],
    'Room long wall' => [['plane', 6, 2.7], 'wall', 'same'],
    'Room short wall' => [['plane', 5, 2.7], 'wall', 'same'],
    'Desk top' => [['bevel_box', 3.8, 1.0, 0.06, 0.015], 'desk', ['box', 3.8, 1.0, 0.06]],
    'Desk side' => [['box', 0.05, 0.9, 0.69], 'desk', 'same'],
    'Commodore 1084' => [['plane', 0.34, 0.255], 'monitor', 'same'],
    'Commodore 1084 casing' => [['bevel_box', 0.46, 0.42, 0.40, 0.03], 'casing_1084', ['box', 0.46, 0.42, 0.40]],
    'PC monitor' => [['plane', 0.30, 0.225], 'monitor', 'same'],
    'Screen surround' => [['plane', 0.39, 0.30], 'bezel', 'unseen'],
    'PC screen surround' => [['plane', 0.35, 0.27], 'bezel', 'unseen'],
    'PC monitor casing' => [['bevel_box', 0.42, 0.40, 0.36, 0.025], 'casing_pc', ['box', 0.42, 0.40, 0.36]],
    'PC tower' => [['bevel_box', 0.2, 0.42, 0.40, 0.012], 'pc_tower', 'unseen'],
    'Commodore 64' => [['bevel_box', 0.40, 0.20, 0.07, 0.02], 'c64_keyboard', 'unseen'],
    'Game Boy' => [['plane', 0.118, 0.106], 'monitor', 'same'],
    'Game Boy body' => [['bevel_box', 0.225, 0.05, 0.37, 0.015], 'gameboy', 'unseen'],
    'Wall display' => [['plane', 1.2, 0.228], 'wall_display', 'same'],
    'Curved wall display' => [['curved', 0.6, 0.228, 0.03, 8], 'curved_wall_display', 'same'],
    'Display frame' => [['bevel_box', 4.32, 0.04, 0.30, 0.012], 'bezel', ['box', 4.32, 0.04, 0.30]],
    'Amiga ball' => [['sphere', 0.22, 12, 24], 'ball', ['sphere', 0.22, 4, 8]],
    'Amiga 1200' => [['bevel_box', 0.47, 0.24, 0.06, 0.012], 'amiga1200', ['box', 0.47, 0.24, 0.06]],
    'Plinth' => [['cylinder', 0.3, 0.8, 16], 'plinth', ['cylinder', 0.3, 0.8, 6]],
    'Party banner' => [['curved', 3.2, 0.5, 0.08, 12], 'banner', 'same'],
    'Credits roll-up' => [['box', 0.8, 0.03, 2.0], 'rollup_credits', 'same'],
    'Tavrin roll-up' => [['box', 0.8, 0.03, 2.0], 'rollup_tavrin', 'same'],
    'Roll-up foot' => [['bevel_box', 0.86, 0.24, 0.08, 0.02], 'stand', 'unseen'],
    'Shelf board' => [['box', 0.35, 1.3, 0.03], 'shelf', 'same'],
    'Shelf side' => [['box', 0.35, 0.03, 1.8], 'shelf', 'unseen'],
    'Red box' => [['box', 0.25, 0.12, 0.3], 'book_red', 'unseen'],
    'Blue box' => [['box', 0.25, 0.2, 0.24], 'book_blue', 'unseen'],
    'Yellow box' => [['box', 0.25, 0.08, 0.28], 'book_yellow', 'unseen'],
    'Rug' => [['plane', 2.4, 1.6], 'rug', 'unseen'],
    'Night window' => [['plane', 1.1, 0.9], 'window', 'same'],
    'Lamp shade' => [['cylinder', 0.09, 0.12, 12], 'lamp', 'same'],
    'Lamp arm' => [['cylinder', 0.012, 0.4, 6], 'stand', 'unseen'],
    'Boing poster' => [['plane', 0.6, 0.8], 'poster_boing', 'unseen'],
    'Raster poster' => [['plane', 0.6, 0.8], 'poster_raster', 'unseen'],
);

for my $name (sort keys %objects) {
    my ($shape, $tech, $lod1) = @{$objects{$name}};
    run_mkmesh(@$shape, '-o', "$data/$name.mesh");
    my $mesh1 = "$name.mesh";
    my $tech1 = $tech =~ /^(monitor|wall_display|curved_wall_display)$/ ? "$tech.tech" : "${tech}_capture.tech";
    if (ref $lod1) {
        $mesh1 = "$name lod1.mesh";
        run_mkmesh(@$lod1, '-o', "$data/$mesh1");
    } elsif ($lod1 eq 'unseen') {
        $tech1 = 'room_unseen.tech';
    }
    write_data($data, "$name.object", $note . "mesh \"$name.mesh\";\ntechnique \"$tech.tech\";\n"
        . "level_of_detail 1\n{\n\tmesh \"$mesh1\";\n\ttechnique \"$tech1\";\n};\n");
}

# ---------------------------------------------------------------------------
# The scene. Planes and panels face +z when made: "upright" turns one to
# face -y with its t axis up, so that its picture reads from the room.

my @upright = (['rotation', 90, 1, 0, 0]);
my @instances;
sub place {
    my ($object, $name, $position, @transforms) = @_;
    push @instances, [$object, $name, $position, \@transforms];
}

# Floor, ceiling and walls, each facing into the room.
place('Room floor', 'Floor', [0, 0, 0]);
place('Room ceiling', 'Ceiling', [0, 0, 2.7], ['rotation', 180, 1, 0, 0]);
place('Room long wall', 'North wall', [0, 2.5, 1.35], @upright);
place('Room long wall', 'South wall', [0, -2.5, 1.35], ['rotation', 180, 0, 0, 1], @upright);
place('Room short wall', 'East wall', [3, 0, 1.35], ['rotation', 90, 0, 0, 1], @upright);
place('Room short wall', 'West wall', [-3, 0, 1.35], ['rotation', -90, 0, 0, 1], @upright);
place('Rug', 'Rug', [0.5, -0.4, 0.004]);

# The desk along the north wall, its top at 0.75.
place('Desk top', 'Desk', [0, 1.9, 0.72]);
place('Desk side', 'Desk side 1', [-1.8, 1.9, 0.345]);
place('Desk side', 'Desk side 2', [1.8, 1.9, 0.345]);

# The machines: glass 5 mm in front of the casing's face.
my $desk = 0.75;
sub monitor {
    my ($x, $casing, $glass, $surround, $glass_name, $height, $depth, $screen_z) = @_;
    place($casing, "$glass_name casing", [$x, 2.0, $desk + $height / 2]);
    place($surround, "$glass_name surround", [$x, 2.0 - $depth / 2 - 0.002, $desk + $screen_z], @upright);
    place($glass, $glass_name, [$x, 2.0 - $depth / 2 - 0.006, $desk + $screen_z], @upright);
}
monitor(-1.35, 'Commodore 1084 casing', 'Commodore 1084', 'Screen surround', 'Commodore 1084 1', 0.40, 0.42, 0.215);
monitor(-0.45, 'Commodore 1084 casing', 'Commodore 1084', 'Screen surround', 'Commodore 1084 2', 0.40, 0.42, 0.215);
monitor(0.45, 'PC monitor casing', 'PC monitor', 'PC screen surround', 'PC monitor', 0.36, 0.40, 0.195);
place('Commodore 64', 'Commodore 64', [-1.35, 1.6, $desk + 0.035]);
place('PC tower', 'PC tower', [0.87, 2.0, $desk + 0.2]);

# The handheld on a stand, leaning back 12 degrees; its glass sits in the
# upper half of its face.
{
    my $lean = -12;
    my ($x, $y, $z) = (1.3, 1.8, $desk + 0.185 + 0.02);
    place('Game Boy body', 'Game Boy body', [$x, $y, $z], ['rotation', $lean, 1, 0, 0]);
    my ($gy, $gz) = (-0.031, 0.075);
    my $a = $lean / 180 * $pi;
    my $ry = $gy * cos($a) - $gz * sin($a);
    my $rz = $gy * sin($a) + $gz * cos($a);
    place('Game Boy', 'Game Boy', [$x, $y + $ry, $z + $rz], ['rotation', 90 + $lean, 1, 0, 0]);
}

# The lamp at the desk's east end.
place('Lamp arm', 'Lamp arm', [1.65, 2.1, $desk + 0.2]);
place('Lamp shade', 'Lamp shade', [1.65, 2.1, $desk + 0.42]);

# The wall displays above the machines, one strip of 4.2 from x = -2.1.
{
    my ($y, $z) = (2.46, 1.62);
    place('Display frame', 'Display frame', [0, 2.485, $z]);
    place('Wall display', 'Wall display 1', [-1.5, $y, $z], @upright);
    place('Curved wall display', 'Curved wall display 1', [-0.6, $y, $z], @upright);
    place('Curved wall display', 'Curved wall display 2', [0, $y, $z], @upright);
    place('Curved wall display', 'Curved wall display 3', [0.6, $y, $z], @upright);
    place('Wall display', 'Wall display 2', [1.5, $y, $z], @upright);
}

# Posters on the north wall either side of the desk.
place('Boing poster', 'Boing poster', [-2.45, 2.49, 1.55], @upright);
place('Raster poster', 'Raster poster', [2.45, 2.49, 1.55], @upright);

# The banner hangs under the ceiling in front of the north wall.
place('Party banner', 'Party banner.001', [0, 2.3, 2.25], @upright);

# The shelf on the west wall: two sides, three boards, boxes and books.
place('Shelf side', 'Shelf side 1', [-2.8, 0.0, 0.9]);
place('Shelf side', 'Shelf side 2', [-2.8, 1.3, 0.9]);
place('Shelf board', "Shelf board $_", [-2.8, 0.65, 0.3 + 0.55 * $_]) for 0 .. 2;
place('Red box', 'Red box 1', [-2.8, 0.15, 0.465]);
place('Blue box', 'Blue box 1', [-2.8, 0.5, 0.435]);
place('Yellow box', 'Yellow box 1', [-2.8, 0.9, 0.455]);
place('Blue box', 'Blue box 2', [-2.8, 0.3, 0.985]);
place('Red box', 'Red box 2', [-2.8, 0.75, 1.015]);
place('Yellow box', 'Yellow box 2', [-2.8, 1.05, 1.555]);
place('Red box', 'Red box 3', [-2.8, 0.2, 1.565]);

# The night window in the east wall and the big Amiga turning on its plinth
# beneath it.
place('Night window', 'Night window', [2.99, 0.9, 1.65], ['rotation', 90, 0, 0, 1], @upright);
place('Plinth', 'Plinth', [2.2, -0.3, 0.4]);
place('Amiga 1200', 'Amiga 1200.001', [2.2, -0.3, 0.85], ['rotation', -30, 0, 0, 1], ['scale', 1.6]);

# The ball bounces on the rug.
place('Amiga ball', 'Amiga ball', [0.9, -0.6, 0.22]);

# The roll-ups stand in the front corners, turned towards the room.
place('Roll-up foot', 'Roll-up foot 1', [-2.45, -1.3, 0.04], ['rotation', -55, 0, 0, 1]);
place('Credits roll-up', 'Roll-up 1', [-2.45, -1.3, 1.08], ['rotation', -55, 0, 0, 1]);
place('Roll-up foot', 'Roll-up foot 2', [2.45, -1.3, 0.04], ['rotation', 55, 0, 0, 1]);
place('Tavrin roll-up', 'Roll-up 2', [2.45, -1.3, 1.08], ['rotation', 55, 0, 0, 1]);

{
    my $scene = $note . "// The monitor room: its walls, the desk and the machines, the wall\n"
        . "// displays, the things the sequence moves and what fills the room.\n";
    for my $i (@instances) {
        my ($object, $name, $position, $transforms) = @$i;
        $scene .= "object \"$object.object\" \"$name\"\n{\n\tposition " . join(' ', map { num($_) } @$position) . ";\n";
        for my $t (@$transforms) {
            my ($keyword, @values) = @$t;
            $scene .= "\t$keyword " . join(' ', map { num($_) } @values) . ";\n";
        }
        $scene .= "};\n";
    }
    write_data($data, 'main.scene', $scene);
}

# ---------------------------------------------------------------------------
# Probes: 4 across the room, 3 deep, at 1.2 m: the desk row close to the
# screens, the middle and the front.

{
    my $probes = $note . "// Twelve probes: one low in front of each screen, four across the\n"
        . "// middle of the room and four at the front.\n";
    $probes .= "point " . num($_) . " 1.55 0.88;\n" for (-1.35, -0.45, 0.45, 1.3);
    $probes .= "point " . num($_) . " 0.2 1.3;\n" for (-2.1, -0.7, 0.7, 2.1);
    $probes .= "point " . num($_) . " -1.5 1.4;\n" for (-2.1, -0.7, 0.7, 2.1);
    write_data($data, 'main_radiosity.txt', $probes);
}

write_data($data, 'main.pipe', $note . "// The monitor room, drawn through its radiosity map, seen through a\n"
    . "// lens whose corners darken by 0.4 stop (the optical cut lies beyond\n"
    . "// them) onto film with a light grain.\n"
    . "multisample 0 4;\npass \"\" \"scene\"\n{\n\tdepth_test \"lequal\";\n};\n"
    . "vignette\n{\n\toptical 2 0.5;\n\tnatural 1.15 0.4;\n};\n"
    . "film_grain\n{\n\tcoarseness 3;\n\tstrength 0.07;\n};\n");
write_data($data, 'main_radiosity.pipe', $note . "// The monitor room as a probe sees it: no post-processing.\n"
    . "pass \"\" \"scene\"\n{\n\tdepth_test \"lequal\";\n};\n");

# ---------------------------------------------------------------------------
# Cameras: a position and a point looked at. A camera animation moves from
# one such pair to the next; its key frames hold the placement as a
# position and Euler angles (x tilts the camera from looking down to
# looking along +y, z turns it about the room's up axis).

my %shots = (
    # In front of the first Commodore monitor, looking at its screen.
    main => [[-1.35, 1.0, 0.98], [-1.35, 1.784, 0.965], 50],
    room_wide => [[0, -2.2, 1.75], [0, 1.6, 1.05], 55],
    room_desk => [[0, -0.6, 1.35], [0, 2.0, 1.2], 50],
    room_c64 => [[-1.0, 0.75, 1.1], [-1.35, 1.8, 0.98], 45],
    room_amiga => [[-0.15, 0.9, 1.05], [-0.45, 1.8, 0.98], 45],
    room_pc => [[0.85, 0.9, 1.1], [0.45, 1.8, 0.96], 45],
    room_gb => [[1.1, 1.25, 1.0], [1.3, 1.75, 0.97], 42],
    room_wall => [[-0.3, 0.3, 1.35], [0.2, 2.5, 1.62], 50],
    room_shelf => [[0.6, -1.4, 1.4], [-2.6, 0.9, 0.9], 50],
    room_ball => [[-0.3, -2.1, 0.7], [0.9, -0.6, 0.45], 50],
);
for my $name (sort keys %shots) {
    my ($from, $to, $fov) = @{$shots{$name}};
    write_data($data, "$name.camera", $note . "// " . camera_comment($name) . "\n"
        . "position " . join(' ', map { num($_) } @$from) . ";\nup_direction 0 0 1;\n"
        . "look_at " . join(' ', map { num($_) } @$to) . ";\nfield_of_view $fov;\n"
        . "aspect_ratio 1.7777778;\ndepth_clip 0.05 20;\n");
}
sub camera_comment {
    my ($name) = @_;
    my %c = (
        main => 'Close to the first Commodore monitor, looking at the middle of its screen.',
        room_wide => 'The whole room from the door: desk, screens, wall displays and banner.',
        room_desk => 'The desk with all four screens and the wall displays above them.',
        room_c64 => 'The 8-bit machine\'s monitor from a little to its right.',
        room_amiga => 'The Amiga\'s monitor.',
        room_pc => 'The PC monitor from a little to its right.',
        room_gb => 'The handheld, close.',
        room_wall => 'Up at the wall displays.',
        room_shelf => 'Across the room to the shelf and the credits roll-up.',
        room_ball => 'Low, at the bouncing ball.',
    );
    return $c{$name};
}

sub placement {
    my ($from, $to) = @_;
    my @d = map { $to->[$_] - $from->[$_] } 0 .. 2;
    my $len = sqrt($d[0] ** 2 + $d[1] ** 2 + $d[2] ** 2);
    my $pitch = atan2($d[2], sqrt($d[0] ** 2 + $d[1] ** 2)) * 180 / $pi;
    my $yaw = atan2(-$d[0], $d[1]) * 180 / $pi;
    return "keyframe { transform { position " . join(' ', map { num($_) } @$from)
        . "; euler " . num(90 + $pitch) . " 0 " . num($yaw) . "; scale 1 1 1; }; };\n";
}

# Camera moves: [name, comment, seconds, [from, to], [from, to]...],
# evenly spaced, eased at both ends.
my @moves = (
    ['room_dolly_in', 'From the door slowly towards the desk.', 16,
     [[0, -2.28, 1.8], [0, 1.6, 1.1]], [[0, -1.1, 1.5], [0, 2.0, 1.1]]],
    ['room_pan_machines', 'Along the desk from the 8-bit machine to the handheld.', 16,
     [[-1.4, 0.7, 1.15], [-1.35, 1.8, 0.98]], [[1.25, 0.7, 1.15], [1.3, 1.8, 0.98]]],
    ['room_dolly_amiga', 'Past the Amiga 1200 on its plinth towards its monitor.', 16,
     [[1.9, -1.2, 1.3], [2.2, -0.3, 0.9]], [[0.2, 0.5, 1.15], [-0.45, 1.8, 0.98]]],
    ['room_rise_wall', 'Up from the desk to the wall displays.', 16,
     [[0.3, 0.5, 1.0], [0.3, 2.0, 1.0]], [[0.0, 0.2, 1.5], [0.0, 2.5, 1.62]]],
    ['room_orbit_ball', 'Round the bouncing ball to the desk.', 16,
     [[-0.6, -1.9, 0.9], [0.9, -0.6, 0.5]], [[2.0, -2.0, 1.1], [0.5, 1.0, 0.8]]],
    ['room_pull_out', 'Back from the screens to the whole room.', 16,
     [[0.0, -0.6, 1.35], [0, 2.0, 1.1]], [[0, -2.3, 1.85], [0, 1.6, 1.05]]],
    ['room_dolly_pc', 'Slowly in on the PC and the handheld.', 8,
     [[1.2, 0.3, 1.25], [0.85, 1.8, 0.97]], [[1.0, 0.95, 1.1], [0.85, 1.8, 0.97]]],
    ['room_dolly_c64', 'Slowly in on the two Commodore monitors.', 8,
     [[-1.2, 0.3, 1.25], [-0.9, 1.8, 0.98]], [[-1.0, 0.95, 1.1], [-0.9, 1.8, 0.98]]],
);
for my $m (@moves) {
    my ($name, $comment, $seconds, @points) = @$m;
    my $anim = $note . "// $comment\n";
    my $step = $seconds / (@points - 1);
    for my $i (0 .. $#points) {
        $anim .= "interval " . num($step) . ";\nslopes 0 0;\n" if $i;
        $anim .= placement(@{$points[$i]});
    }
    write_data($data, "$name.anim", $anim);
}

# Object animations, played stacked on the scene's placement: the key
# frames are offsets from it. One second is one beat.
sub offset_frame {
    my ($position, $euler) = @_;
    return "keyframe { transform { position " . join(' ', map { num($_) } @$position)
        . "; euler " . join(' ', map { num($_) } @$euler) . "; scale 1 1 1; }; };\n";
}

# A sway of the given angle about the object's x axis through the pivot
# (0, py, pz) in its own frame: the rotation about the origin and the
# shift that keeps the pivot in place.
sub sway_frame {
    my ($angle, $py, $pz, $twist) = @_;
    my $a = $angle / 180 * $pi;
    my $y = $py - ($py * cos($a) - $pz * sin($a));
    my $z = $pz - ($py * sin($a) + $pz * cos($a));
    return offset_frame([0, $y, $z], [$angle, 0, $twist // 0]);
}

{
    # Up half a beat, down half a beat: the ball meets the rug on every
    # beat, turning an eighth of the way round (two checks) per bounce.
    my $anim = $note . "// The Amiga ball bounces on every beat, turning as it goes.\nlooping true;\n";
    $anim .= offset_frame([0, 0, 0], [0, 0, 0]);
    $anim .= "interval 0.5;\nslopes 2 0;\n" . offset_frame([0, 0, 0.7], [0, 0, 22.5]);
    $anim .= "interval 0.5;\nslopes 0 2;\n" . offset_frame([0, 0, 0], [0, 0, 45]);
    write_data($data, 'amiga_ball.anim', $anim);

    $anim = $note . "// The big Amiga turns once round in 32 beats.\nlooping true;\n";
    $anim .= offset_frame([0, 0, 0], [0, 0, 0]);
    for my $k (1 .. 4) {
        $anim .= "interval 8;\n" . offset_frame([0, 0, 0], [0, 0, 90 * $k]);
    }
    write_data($data, 'big_amiga.anim', $anim);

    # The banner swings from its top edge (y = 0.25 in its own frame), the
    # roll-ups rock on their feet (z = -1 in theirs).
    for my $sway (['party_banner', 'The banner swings gently from its top edge, once in 8 beats.', 8, 4, 0.25, 0, 0],
                  ['credits_roll', 'The credits roll-up rocks gently on its foot, once in 12 beats.', 12, 1.5, 0, -1, 3],
                  ['tavrin_roll', 'The Tavrin roll-up rocks gently on its foot, once in 10 beats.', 10, 1.5, 0, -1, -3]) {
        my ($name, $comment, $period, $angle, $py, $pz, $twist) = @$sway;
        $anim = $note . "// $comment\nlooping true;\n" . sway_frame(0, $py, $pz, 0);
        my $q = $period / 4;
        $anim .= "interval " . num($q) . ";\nslopes 1 0;\n" . sway_frame($angle, $py, $pz, $twist);
        $anim .= "interval " . num($q) . ";\nslopes 0 1;\n" . sway_frame(0, $py, $pz, 0);
        $anim .= "interval " . num($q) . ";\nslopes 1 0;\n" . sway_frame(-$angle, $py, $pz, -$twist);
        $anim .= "interval " . num($q) . ";\nslopes 0 1;\n" . sway_frame(0, $py, $pz, 0);
        write_data($data, "$name.anim", $anim);
    }
}
