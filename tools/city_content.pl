#!/usr/bin/perl
# Writes the city's meshes and objects into data/: the 18 tiles the city
# generator places by instance arrays and the 29 neon letters of its signs.
# Tiles are drawn with "city_tile.tech", letters with "neon.tech" (both
# written by hand beside them).
#
#   perl tools/city_content.pl [root]
#
# root is the checkout to write into (default: the one holding this script).
# The build does not run it; its output is committed, and the test
# demo.city_content checks that it still gives the committed files.
#
# Tile frames: streets run along +y, 20 wide, their surface at z = 0 (short
# 40 long, long 100, junctions 20 x 20 with the closed side of a 3-way at
# +x); a street light stands at the origin with its arm and lamp toward -x;
# wall panels are 10 x 4 (y -5 to 5, z 0 to 4) in the plane x = 0 facing
# +x, the building behind them; the roof edge is a parapet 1 high behind
# that plane; roof pieces are 20 x 20 around the origin from z = 0 up.
#
# Tile vertices carry a normal, a colour and two texture coordinates that
# city_tile.glsl reads as the kind of surface (0 lit, 1 glowing, 2 window,
# 3 shop window) and the number of the window within its tile, so that each
# copy lights its own windows.
#
# Letters are tubes along the strokes of a simple font, their centre lines
# from y -0.5 to 0.5 within their advance less a gap, the tubes lying on
# z = 0 and facing +z.
use strict;
use warnings;
use File::Basename qw(dirname);
use POSIX qw(floor);
use FindBin;
use lib $FindBin::Bin;
use DataText;

my $tools = dirname(__FILE__);
my $root = $ARGV[0] // "$tools/..";
my $data = "$root/data";
-d $data or mkdir $data or die "$data: $!\n";

my $note = "// Written by tools/city_content.pl: change the script and run it again.\n";
my $pi = 4 * atan2(1, 1);

# Meshes: vertices of [normal, colour, kind, seed, position] and triangles.
sub new_mesh { return { vertices => [], triangles => [] }; }

sub vertex {
    my ($mesh, $normal, $material, $position) = @_;
    push @{$mesh->{vertices}}, [$normal, $material->{color}, $material->{kind} // 0, $material->{seed} // 0, $position];
    return $#{$mesh->{vertices}};
}

# Four corners counter-clockwise seen from the side the normal points to.
sub quad {
    my ($mesh, $material, $normal, @corners) = @_;
    my @i = map { vertex($mesh, $normal, $material, $_) } @corners;
    push @{$mesh->{triangles}}, [@i[0, 1, 2]], [@i[0, 2, 3]];
}

# An axis-aligned box from (x0, y0, z0) to (x1, y1, z1); faces listed in
# $skip (of "+x -x +y -y +z -z") are left out.
sub box {
    my ($mesh, $material, $x0, $y0, $z0, $x1, $y1, $z1, $skip) = @_;
    my %skip = map { $_ => 1 } split ' ', ($skip // '');
    quad($mesh, $material, [1, 0, 0], [$x1, $y0, $z0], [$x1, $y1, $z0], [$x1, $y1, $z1], [$x1, $y0, $z1])
        unless $skip{'+x'};
    quad($mesh, $material, [-1, 0, 0], [$x0, $y1, $z0], [$x0, $y0, $z0], [$x0, $y0, $z1], [$x0, $y1, $z1])
        unless $skip{'-x'};
    quad($mesh, $material, [0, 1, 0], [$x1, $y1, $z0], [$x0, $y1, $z0], [$x0, $y1, $z1], [$x1, $y1, $z1])
        unless $skip{'+y'};
    quad($mesh, $material, [0, -1, 0], [$x0, $y0, $z0], [$x1, $y0, $z0], [$x1, $y0, $z1], [$x0, $y0, $z1])
        unless $skip{'-y'};
    quad($mesh, $material, [0, 0, 1], [$x0, $y0, $z1], [$x1, $y0, $z1], [$x1, $y1, $z1], [$x0, $y1, $z1])
        unless $skip{'+z'};
    quad($mesh, $material, [0, 0, -1], [$x0, $y1, $z0], [$x1, $y1, $z0], [$x1, $y0, $z0], [$x0, $y0, $z0])
        unless $skip{'-z'};
}

# A flat piece facing up at height z.
sub ground {
    my ($mesh, $material, $x0, $y0, $x1, $y1, $z) = @_;
    quad($mesh, $material, [0, 0, 1], [$x0, $y0, $z], [$x1, $y0, $z], [$x1, $y1, $z], [$x0, $y1, $z]);
}

# A rectangle facing +x at x, or facing -x.
sub facing_x {
    my ($mesh, $material, $y0, $z0, $y1, $z1, $x) = @_;
    quad($mesh, $material, [1, 0, 0], [$x, $y0, $z0], [$x, $y1, $z0], [$x, $y1, $z1], [$x, $y0, $z1]);
}

sub facing_minus_x {
    my ($mesh, $material, $y0, $z0, $y1, $z1, $x) = @_;
    quad($mesh, $material, [-1, 0, 0], [$x, $y1, $z0], [$x, $y0, $z0], [$x, $y0, $z1], [$x, $y1, $z1]);
}

sub facing_y {
    my ($mesh, $material, $x0, $z0, $x1, $z1, $y) = @_;
    quad($mesh, $material, [0, 1, 0], [$x1, $y, $z0], [$x0, $y, $z0], [$x0, $y, $z1], [$x1, $y, $z1]);
}

sub facing_minus_y {
    my ($mesh, $material, $x0, $z0, $x1, $z1, $y) = @_;
    quad($mesh, $material, [0, -1, 0], [$x0, $y, $z0], [$x1, $y, $z0], [$x1, $y, $z1], [$x0, $y, $z1]);
}

# The mesh as text, writing a normal, colour or texture coordinate only
# where it changes.
sub mesh_text {
    my ($mesh, $comment, $format) = @_;
    my $text = "$note// $comment\nvertices $format\n{\n";
    my ($normal, $color, $kind) = ('', '', '');
    for my $v (@{$mesh->{vertices}}) {
        my ($n, $c, $k, $s, $p) = @$v;
        my $line = '';
        my $nt = join(' ', map { num($_) } @$n);
        $line .= "normal $nt; " if $nt ne $normal;
        $normal = $nt;
        if ($format =~ /COLOR/) {
            my $ct = join(' ', map { num($_) } @$c);
            $line .= "color $ct 1; " if $ct ne $color;
            $color = $ct;
            my $kt = num($k) . ' ' . num($s);
            $line .= "texcoord $kt; " if $kt ne $kind;
            $kind = $kt;
        }
        $text .= "  ${line}vertex " . join(' ', map { num($_) } @$p) . ";\n";
    }
    $text .= "};\nbatch TRIANGLES\n{\n";
    my @indices = map { @$_ } @{$mesh->{triangles}};
    while (my @line = splice(@indices, 0, 24)) {
        $text .= '  indices ' . join(' ', @line) . ";\n";
    }
    return $text . "};\n";
}

sub lit { return { color => [@_], kind => 0 }; }
sub glowing { return { color => [@_], kind => 1 }; }
sub window_glass { my ($seed) = @_; return { color => [0.05, 0.06, 0.09], kind => 2, seed => $seed }; }
sub shop_glass { my ($seed) = @_; return { color => [0.06, 0.06, 0.07], kind => 3, seed => $seed }; }

my $asphalt = lit(0.1, 0.1, 0.11);
my $marking = lit(0.75, 0.7, 0.5);
my $zebra = lit(0.7, 0.7, 0.68);
my $pavement = lit(0.32, 0.31, 0.3);
my $kerb = lit(0.42, 0.41, 0.4);
my $concrete = lit(0.46, 0.43, 0.4);
my $band = lit(0.3, 0.29, 0.28);
my $coping = lit(0.55, 0.53, 0.5);
my $door = lit(0.16, 0.1, 0.07);
my $awning = lit(0.45, 0.08, 0.07);
my $metal = lit(0.36, 0.38, 0.41);
my $dark_metal = lit(0.16, 0.17, 0.19);
my $roofing = lit(0.2, 0.2, 0.21);
my $tank = lit(0.34, 0.26, 0.2);
my $sodium = glowing(1.0, 0.62, 0.26);
my $door_lamp = glowing(1.0, 0.8, 0.5);
my $beacon = glowing(1.0, 0.08, 0.05);

my @tiles;

# Pavement 3 wide and 0.15 high between x0 and x1, its kerb toward the
# road on the side given by $toward (+1: the kerb faces +x).
my $kerb_height = 0.15;

sub pavement_x {
    my ($mesh, $x0, $x1, $y0, $y1, $toward) = @_;
    ground($mesh, $pavement, $x0, $y0, $x1, $y1, $kerb_height);
    if ($toward > 0) {
        facing_x($mesh, $kerb, $y0, 0, $y1, $kerb_height, $x1);
    } else {
        facing_minus_x($mesh, $kerb, $y0, 0, $y1, $kerb_height, $x0);
    }
}

# A corner of pavement 3 x 3 at a junction, kerbs on its two road sides.
sub corner {
    my ($mesh, $sx, $sy) = @_;
    my ($x0, $x1) = $sx > 0 ? (7, 10) : (-10, -7);
    my ($y0, $y1) = $sy > 0 ? (7, 10) : (-10, -7);
    ground($mesh, $pavement, $x0, $y0, $x1, $y1, $kerb_height);
    if ($sx > 0) {
        facing_minus_x($mesh, $kerb, $y0, 0, $y1, $kerb_height, $x0);
    } else {
        facing_x($mesh, $kerb, $y0, 0, $y1, $kerb_height, $x1);
    }
    if ($sy > 0) {
        facing_minus_y($mesh, $kerb, $x0, 0, $x1, $kerb_height, $y0);
    } else {
        facing_y($mesh, $kerb, $x0, 0, $x1, $kerb_height, $y1);
    }
}

# Zebra stripes across the arm of a junction that leaves toward (dx, dy).
sub crossing {
    my ($mesh, $dx, $dy) = @_;
    for (my $a = -6; $a < 6; $a += 1.5) {
        my ($s0, $s1, $t0, $t1) = ($a + 0.25, $a + 1.0, 7.3, 9.7);
        if ($dy) {
            my ($y0, $y1) = $dy > 0 ? ($t0, $t1) : (-$t1, -$t0);
            ground($mesh, $zebra, $s0, $y0, $s1, $y1, 0.01);
        } else {
            my ($x0, $x1) = $dx > 0 ? ($t0, $t1) : (-$t1, -$t0);
            ground($mesh, $zebra, $x0, $s0, $x1, $s1, 0.01);
        }
    }
}

sub street {
    my ($length) = @_;
    my $mesh = new_mesh();
    my $h = $length / 2;
    ground($mesh, $asphalt, -7, -$h, 7, $h, 0);
    pavement_x($mesh, 7, 10, -$h, $h, -1);
    pavement_x($mesh, -10, -7, -$h, $h, 1);
    for (my $y = -$h + 2; $y + 3 <= $h; $y += 8) {
        ground($mesh, $marking, -0.12, $y, 0.12, $y + 3, 0.01);
    }
    return $mesh;
}

push @tiles, ['Short street', 'a street 20 wide and 40 long along +y, pavements 3 wide', street(40)];
push @tiles, ['Long street', 'a street 20 wide and 100 long along +y, pavements 3 wide', street(100)];
{
    my $mesh = new_mesh();
    ground($mesh, $asphalt, -10, -10, 7, 10, 0);
    pavement_x($mesh, 7, 10, -10, 10, -1);
    corner($mesh, -1, 1);
    corner($mesh, -1, -1);
    crossing($mesh, -1, 0);
    crossing($mesh, 0, 1);
    crossing($mesh, 0, -1);
    push @tiles, ['3-way intersection', 'a junction 20 x 20 of streets toward -x, +y and -y, closed at +x', $mesh];
}
{
    my $mesh = new_mesh();
    ground($mesh, $asphalt, -10, -10, 10, 10, 0);
    corner($mesh, $_->[0], $_->[1]) for ([1, 1], [-1, 1], [-1, -1], [1, -1]);
    crossing($mesh, $_->[0], $_->[1]) for ([1, 0], [-1, 0], [0, 1], [0, -1]);
    push @tiles, ['4-way intersection', 'a junction 20 x 20 of four streets', $mesh];
}
{
    my $mesh = new_mesh();
    box($mesh, $dark_metal, -0.2, -0.2, 0, 0.2, 0.2, 0.6, '-z');
    box($mesh, $metal, -0.07, -0.07, 0.6, 0.07, 0.07, 5.45, '-z +z');
    box($mesh, $metal, -1.2, -0.05, 5.3, 0.07, 0.05, 5.42, '+x');
    box($mesh, $dark_metal, -1.45, -0.22, 5.12, -0.75, 0.22, 5.32, '-z');
    quad($mesh, $sodium, [0, 0, -1], [-1.45, 0.22, 5.12], [-0.75, 0.22, 5.12], [-0.75, -0.22, 5.12],
         [-1.45, -0.22, 5.12]);
    push @tiles, ['Streetlight', 'a pole at the origin, its sodium lamp 5.1 up at x -1.1', $mesh];
}

# Wall panels: the wall, a band at its floor and the openings in front.
sub panel {
    my (@openings) = @_;
    my $mesh = new_mesh();
    facing_x($mesh, $concrete, -5, 0.3, 5, 4, 0);
    facing_x($mesh, $band, -5, 0, 5, 0.3, 0.12);
    ground($mesh, $band, 0, -5, 0.12, 5, 0.3);
    for my $o (@openings) {
        my ($material, $y0, $z0, $y1, $z1, $x) = @$o;
        facing_x($mesh, $material, $y0, $z0, $y1, $z1, $x // 0.03);
    }
    return $mesh;
}

sub windows {
    my ($count, $width) = @_;
    my $step = 10 / $count;
    my @openings;
    for my $i (0 .. $count - 1) {
        my $centre = -5 + $step * ($i + 0.5);
        push @openings, [window_glass($i), $centre - $width / 2, 1.2, $centre + $width / 2, 3.2];
    }
    return @openings;
}

push @tiles, ['Blank wall', 'a wall panel 10 x 4 facing +x', panel()];
push @tiles, ['Wall with panoramic window', 'a wall panel with one wide window of three panes',
              panel(map { +[window_glass(0), $_->[0], 1.0, $_->[1], 3.4] } ([-4.6, -1.6], [-1.5, 1.5], [1.6, 4.6]))];
push @tiles, ['Wall with 2 windows', 'a wall panel with two windows', panel(windows(2, 2.4))];
push @tiles, ['Wall with 3 windows', 'a wall panel with three windows', panel(windows(3, 1.8))];
push @tiles, ['Wall with 4 windows', 'a wall panel with four windows', panel(windows(4, 1.4))];
push @tiles, ['Wall with 5 windows', 'a wall panel with five windows', panel(windows(5, 1.1))];
push @tiles, ['Wall with doorway', 'a wall panel with a door under a lamp and a window',
              panel([$door, -1, 0.3, 1, 2.6], [$door_lamp, -0.35, 2.75, 0.35, 2.95, 0.06],
                    [window_glass(1), 2.3, 1.2, 4.1, 3.2], [window_glass(2), -4.1, 1.2, -2.3, 3.2])];
{
    my $mesh = panel([shop_glass(0), -4.2, 0.3, 4.2, 2.9]);
    box($mesh, $awning, 0, -4.5, 3.0, 1.5, 4.5, 3.25, '-x');
    push @tiles, ['Wall with wide doorway', 'a wall panel with a shop window under an awning', $mesh];
}
{
    my $mesh = new_mesh();
    box($mesh, $concrete, -0.4, -5, 0, 0, 5, 0.9, '-z +y -y +z');
    box($mesh, $coping, -0.45, -5, 0.9, 0.05, 5, 1.05, '-z +y -y');
    push @tiles, ['Roof edge', 'a parapet 1 high along a wall panel, behind the plane x = 0', $mesh];
}

# An upright prism of n sides around (x, y) from z0 to z1, with a lid.
sub prism {
    my ($mesh, $material, $x, $y, $radius, $z0, $z1, $n) = @_;
    my @ring = map { +[$x + $radius * cos(2 * $pi * ($_ + 0.5) / $n), $y + $radius * sin(2 * $pi * ($_ + 0.5) / $n)] } 0 .. $n - 1;
    for my $i (0 .. $n - 1) {
        my ($a, $b) = ($ring[$i], $ring[($i + 1) % $n]);
        my $angle = 2 * $pi * ($i + 1) / $n;
        quad($mesh, $material, [cos($angle), sin($angle), 0], [@$a, $z0], [@$b, $z0], [@$b, $z1], [@$a, $z1]);
    }
    my @lid = map { vertex($mesh, [0, 0, 1], $material, [@$_, $z1]) } @ring;
    push @{$mesh->{triangles}}, [$lid[0], $lid[$_], $lid[$_ + 1]] for 1 .. $n - 2;
}

sub roof {
    my $mesh = new_mesh();
    ground($mesh, $roofing, -10, -10, 10, 10, 0);
    return $mesh;
}

{
    my $mesh = roof();
    box($mesh, $dark_metal, 3, -4, 0, 4.4, -2.6, 0.7, '-z');
    box($mesh, $metal, -5, 5, 0, -4.5, 5.5, 1.2, '-z');
    push @tiles, ['Empty roof', 'a piece of flat roof 20 x 20 with a hatch and a vent', $mesh];
}
{
    my $mesh = roof();
    box($mesh, $metal, -6, 0, 0, -1, 3, 1.8, '-z');
    ground($mesh, $dark_metal, -5.5, 0.5, -3.7, 2.5, 1.81);
    ground($mesh, $dark_metal, -3.3, 0.5, -1.5, 2.5, 1.81);
    box($mesh, $metal, 2, -5, 0, 4.5, -2.5, 1.4, '-z');
    box($mesh, $dark_metal, -1, 1.35, 0.4, 2.6, 1.65, 0.7, '-z');
    box($mesh, $dark_metal, 2.25, -2.5, 0.4, 2.55, 1.65, 0.7, '-z +y');
    # A water tank on legs.
    box($mesh, $dark_metal, 3.5 + $_->[0], 4 + $_->[1], 0, 3.7 + $_->[0], 4.2 + $_->[1], 1.5, '-z +z')
        for ([-1.3, -1.3], [1.1, -1.3], [-1.3, 1.1], [1.1, 1.1]);
    prism($mesh, $tank, 3.6, 4.1, 1.8, 1.5, 4.5, 8);
    push @tiles, ['Roof with machinery', 'flat roof with air conditioners, a duct and a water tank', $mesh];
}
{
    my $mesh = roof();
    box($mesh, $dark_metal, -1, -1, 0, 1, 1, 0.8, '-z');
    box($mesh, $metal, -0.1, -0.1, 0.8, 0.1, 0.1, 14, '-z +z');
    box($mesh, $metal, -1.5, -0.05, 9, 1.5, 0.05, 9.1, '-z');
    box($mesh, $metal, -0.05, -1.2, 11.5, 0.05, 1.2, 11.6, '-z');
    box($mesh, $beacon, -0.2, -0.2, 14, 0.2, 0.2, 14.4, '-z');
    box($mesh, $beacon, -1.6, -0.1, 9.1, -1.4, 0.1, 9.3, '-z');
    box($mesh, $beacon, 1.4, -0.1, 9.1, 1.6, 0.1, 9.3, '-z');
    push @tiles, ['Roof with antenna', 'flat roof with a mast 14 high and red beacons', $mesh];
}
{
    my $mesh = roof();
    my ($x0, $y0, $x1, $y1, $h) = (-6, -5, 3, 4, 3.5);
    box($mesh, $concrete, $x0, $y0, 0, $x1, $y1, $h, '-z +z');
    box($mesh, $coping, $x0 - 0.4, $y0 - 0.4, $h, $x1 + 0.4, $y1 + 0.4, $h + 0.3, '');
    my $n = 0;
    for my $c (-3, 0) {
        facing_minus_x($mesh, window_glass($n++), $c - 0.8, 1.1, $c + 0.8, 2.9, $x0 - 0.03);
        facing_y($mesh, window_glass($n++), $c - 0.8, 1.1, $c + 0.8, 2.9, $y1 + 0.03);
        facing_minus_y($mesh, window_glass($n++), $c - 0.8, 1.1, $c + 0.8, 2.9, $y0 - 0.03);
    }
    facing_x($mesh, $door, -1.5, 0, -0.3, 2.3, $x1 + 0.03);
    facing_x($mesh, window_glass($n++), 0.8, 1.1, 3, 2.9, $x1 + 0.03);
    facing_x($mesh, $door_lamp, -1.1, 2.5, -0.7, 2.7, $x1 + 0.05);
    push @tiles, ['Roof with penthouse', 'flat roof with a penthouse 9 x 9 x 3.5 with windows and a door', $mesh];
}

my %seen;
for my $tile (@tiles) {
    my ($name, $comment, $mesh) = @$tile;
    my $count = @{$mesh->{vertices}};
    die "$name: $count vertices\n" if $count > 256;
    write_data($data, "$name.mesh", mesh_text($mesh, $comment, 'NORMAL3 COLOR4_FLOAT TEXCOORD2 VERTEX3'));
    write_data($data, "$name.object", "${note}mesh \"$name.mesh\";\ntechnique \"city_tile.tech\";\n");
}

# The letters: strokes as lists of points in a box from -1 to 1 each way,
# scaled to the letter's half width and to 0.5 up and down.
sub arc {
    my ($cx, $cy, $rx, $ry, $from, $to, $n) = @_;
    return map {
        my $a = ($from + ($to - $from) * $_ / $n) * $pi / 180;
        [$cx + $rx * cos($a), $cy + $ry * sin($a)]
    } 0 .. $n;
}

my @glyphs = (
    ['A', 1.0, [[-1, -1], [0, 1], [1, -1]], [[-0.6, -0.2], [0.6, -0.2]]],
    ['B', 0.8, [[-1, 0], [-1, 1], [0.3, 1], arc(0.3, 0.5, 0.7, 0.5, 90, -90, 6), [-1, 0], [0.4, 0],
                arc(0.4, -0.5, 0.6, 0.5, 90, -90, 6), [-1, -1], [-1, 0]]],
    ['C', 0.8, [arc(0, 0, 1, 1, 45, 315, 12)]],
    ['D', 0.8, [[-1, 0], [-1, 1], [0, 1], arc(0, 0, 1, 1, 90, -90, 10), [-1, -1], [-1, 0]]],
    ['E', 0.7, [[1, 1], [-1, 1], [-1, -1], [1, -1]], [[-1, 0], [0.6, 0]]],
    ['F', 0.7, [[1, 1], [-1, 1], [-1, -1]], [[-1, 0], [0.6, 0]]],
    ['G', 0.8, [arc(0, 0, 1, 1, 45, 360, 14), [0.1, 0]]],
    ['H', 0.8, [[-1, -1], [-1, 1]], [[1, -1], [1, 1]], [[-1, 0], [1, 0]]],
    ['I', 0.2, [[0, -1], [0, 1]]],
    ['J', 0.8, [[1, 1], arc(0, -0.4, 1, 0.6, 0, -180, 8)]],
    ['K', 0.8, [[-1, -1], [-1, 1]], [[1, 1], [-0.95, -0.1]], [[-0.35, 0.35], [1, -1]]],
    ['L', 0.7, [[-1, 1], [-1, -1], [1, -1]]],
    ['M', 1.2, [[-1, -1], [-1, 1], [0, -0.3], [1, 1], [1, -1]]],
    ['N', 1.0, [[-1, -1], [-1, 1], [1, -1], [1, 1]]],
    ['O', 0.8, [arc(0, 0, 1, 1, 90, 450, 16)]],
    ['P', 0.8, [[-1, -1], [-1, 1], [0.3, 1], arc(0.3, 0.45, 0.7, 0.55, 90, -90, 6), [-1, -0.1]]],
    ['Q', 0.8, [arc(0, 0, 1, 1, 90, 450, 16)], [[0.3, -0.45], [1, -1]]],
    ['R', 0.8, [[-1, -1], [-1, 1], [0.3, 1], arc(0.3, 0.45, 0.7, 0.55, 90, -90, 6), [-1, -0.1]],
     [[0.1, -0.1], [1, -1]]],
    ['S', 0.7, [arc(0, 0.5, 1, 0.5, 20, 270, 8), arc(0, -0.5, 1, 0.5, 90, -160, 8)]],
    ['T', 0.8, [[-1, 1], [1, 1]], [[0, 1], [0, -1]]],
    ['U', 0.8, [[-1, 1], arc(0, -0.3, 1, 0.7, 180, 360, 10), [1, 1]]],
    ['V', 1.0, [[-1, 1], [0, -1], [1, 1]]],
    ['W', 1.2, [[-1, 1], [-0.5, -1], [0, 0.4], [0.5, -1], [1, 1]]],
    ['X', 0.8, [[-1, 1], [1, -1]], [[-1, -1], [1, 1]]],
    ['Y', 0.8, [[-1, 1], [0, 0]], [[1, 1], [0, 0], [0, -1]]],
    ['Z', 0.8, [[-1, 1], [1, 1], [-1, -1], [1, -1]]],
    ['dot', 0.2, [[0, -1], [0, -0.8]]],
    ['colon', 0.2, [[0, -1], [0, -0.8]], [[0, 0.1], [0, 0.3]]],
    ['slash', 0.5, [[-1, -1], [1, 1]]],
);

my $radius = 0.06;
my $height = 0.5;

# Tubes of four sides along a polyline; the rings at inner points are
# mitred, and a turn sharper than 75 degrees ends the tube and starts a new
# one, both lengthened by the radius so that the corner stays closed.
sub tube {
    my ($mesh, @points) = @_;
    my $glow = { color => [1, 1, 1] };
    my @pieces = ([shift @points]);
    for my $p (@points) {
        my $piece = $pieces[-1];
        my $q = $piece->[-1];
        next if abs($p->[0] - $q->[0]) < 1e-6 && abs($p->[1] - $q->[1]) < 1e-6;
        if (@$piece >= 2) {
            my $o = $piece->[-2];
            my @d0 = ($q->[0] - $o->[0], $q->[1] - $o->[1]);
            my @d1 = ($p->[0] - $q->[0], $p->[1] - $q->[1]);
            my $cosine = ($d0[0] * $d1[0] + $d0[1] * $d1[1]) / sqrt(($d0[0] ** 2 + $d0[1] ** 2) * ($d1[0] ** 2 + $d1[1] ** 2));
            if ($cosine < cos(75 * $pi / 180)) {
                push @pieces, [[@$q, 'joint']];
                $piece->[-1] = [@$q, 'joint'];
                $piece = $pieces[-1];
            }
        }
        push @$piece, $p;
    }
    for my $piece (@pieces) {
        next if @$piece < 2;
        my @rings;
        for my $i (0 .. $#$piece) {
            my $p = $piece->[$i];
            my @tangents;
            push @tangents, [unit($p->[0] - $piece->[$i - 1][0], $p->[1] - $piece->[$i - 1][1])] if $i > 0;
            push @tangents, [unit($piece->[$i + 1][0] - $p->[0], $piece->[$i + 1][1] - $p->[1])] if $i < $#$piece;
            my @t = unit(map { my $k = $_; sum(map { $_->[$k] } @tangents) } 0, 1);
            my @side = (-$t[1], $t[0]);
            my $mitre = 1 / abs($side[0] * -$tangents[0][1] + $side[1] * $tangents[0][0]);
            my @centre = @$p[0, 1];
            if (($p->[2] // '') eq 'joint') {
                my $sign = $i == 0 ? -1 : 1;
                @centre = ($centre[0] + $sign * $t[0] * $radius, $centre[1] + $sign * $t[1] * $radius);
            }
            my $r = $radius * $mitre;
            push @rings, [
                vertex($mesh, [@side, 0], $glow, [$centre[0] + $side[0] * $r, $centre[1] + $side[1] * $r, $radius]),
                vertex($mesh, [0, 0, 1], $glow, [@centre, 2 * $radius]),
                vertex($mesh, [-$side[0], -$side[1], 0], $glow, [$centre[0] - $side[0] * $r, $centre[1] - $side[1] * $r, $radius]),
                vertex($mesh, [0, 0, -1], $glow, [@centre, 0]),
            ];
        }
        for my $i (1 .. $#rings) {
            my ($a, $b) = ($rings[$i - 1], $rings[$i]);
            for my $k (0 .. 3) {
                my $l = ($k + 1) % 4;
                push @{$mesh->{triangles}}, [$a->[$k], $b->[$k], $b->[$l]], [$a->[$k], $b->[$l], $a->[$l]];
            }
        }
        for my $end ($rings[0], $rings[-1]) {
            push @{$mesh->{triangles}}, [@$end[0, 1, 2]], [@$end[0, 2, 3]];
        }
    }
}

sub unit {
    my ($x, $y) = @_;
    my $length = sqrt($x * $x + $y * $y);
    return ($x / $length, $y / $length);
}

sub sum {
    my $s = 0;
    $s += $_ for @_;
    return $s;
}

for my $glyph (@glyphs) {
    my ($name, $advance, @strokes) = @$glyph;
    # A gap of 0.3 between the centre lines of neighbours.
    my $half = $advance / 2 - 0.15;
    $half = 0 if $half < 0;
    my $mesh = new_mesh();
    for my $stroke (@strokes) {
        tube($mesh, map { [$_->[0] * $half, $_->[1] * $height] } @$stroke);
    }
    my $character = { dot => '.', colon => ':', slash => '/' }->{$name} // $name;
    write_data($data, "Neon $name.mesh", mesh_text($mesh, "the neon letter '$character', advance $advance", 'NORMAL3 VERTEX3'));
    write_data($data, "Neon $name.object", "${note}mesh \"Neon $name.mesh\";\ntechnique \"neon.tech\";\n");
}
