#!/usr/bin/perl
# Writes the stand-in city set into data/: the meshes and objects of the 18
# city tiles and the 29 neon letters, low-poly boxes and quads of the sizes
# the city generator lays out. Tiles are drawn with "city_tile.tech", letters
# with "neon.tech" (both written by hand beside them).
#
#   perl tools/city_placeholders.pl [root]
#
# root is the checkout to write into (default: the one holding this script).
# The build does not run it; its output is committed, and a test checks that
# it still gives the committed files.
#
# Tile frames: streets run along +y, 20 wide, their surface at z = 0 (short
# 40 long, long 100, junctions 20 x 20 with the open side of a 3-way at +x);
# a street light stands at the origin with its arm toward -x; wall panels
# are 10 x 4 (y -5 to 5, z 0 to 4) in the plane x = 0 facing +x; the roof
# edge is a parapet 1 high behind that plane; roof pieces are 20 x 20 around
# the origin at z = 0. Letters are one unit high (y -0.5 to 0.5) on a 5 x 7
# pixel grid, centred on x = 0 and extruded from z = 0 to 0.1.
use strict;
use warnings;
use File::Basename qw(dirname);

my $tools = dirname(__FILE__);
my $root = $ARGV[0] // "$tools/..";
my $data = "$root/data";
-d $data or mkdir $data or die "$data: $!\n";

my $note = "// Written by tools/city_placeholders.pl: change the script and run it again.\n";

sub num {
    my ($v) = @_;
    my $text = sprintf('%.5f', $v);
    $text =~ s/0+$//;
    $text =~ s/\.$//;
    $text = '0' if $text eq '-0';
    return $text;
}

sub write_file {
    my ($name, $text) = @_;
    open(my $out, '>', "$data/$name") or die "$data/$name: $!\n";
    print $out $text;
    close($out) or die "$data/$name: $!\n";
}

# A mesh under construction: faces of four corners in counter-clockwise
# order seen from the side the normal points to.
sub new_mesh { return { faces => [] }; }

sub quad {
    my ($mesh, $color, $normal, @corners) = @_;
    push @{$mesh->{faces}}, { color => $color, normal => $normal, corners => [@corners] };
}

# An axis-aligned box from (x0, y0, z0) to (x1, y1, z1); faces listed in
# $skip (of "+x -x +y -y +z -z") are left out.
sub box {
    my ($mesh, $color, $x0, $y0, $z0, $x1, $y1, $z1, $skip) = @_;
    my %skip = map { $_ => 1 } split ' ', ($skip // '');
    quad($mesh, $color, [1, 0, 0], [$x1, $y0, $z0], [$x1, $y1, $z0], [$x1, $y1, $z1], [$x1, $y0, $z1])
        unless $skip{'+x'};
    quad($mesh, $color, [-1, 0, 0], [$x0, $y1, $z0], [$x0, $y0, $z0], [$x0, $y0, $z1], [$x0, $y1, $z1])
        unless $skip{'-x'};
    quad($mesh, $color, [0, 1, 0], [$x1, $y1, $z0], [$x0, $y1, $z0], [$x0, $y1, $z1], [$x1, $y1, $z1])
        unless $skip{'+y'};
    quad($mesh, $color, [0, -1, 0], [$x0, $y0, $z0], [$x1, $y0, $z0], [$x1, $y0, $z1], [$x0, $y0, $z1])
        unless $skip{'-y'};
    quad($mesh, $color, [0, 0, 1], [$x0, $y0, $z1], [$x1, $y0, $z1], [$x1, $y1, $z1], [$x0, $y1, $z1])
        unless $skip{'+z'};
    quad($mesh, $color, [0, 0, -1], [$x0, $y1, $z0], [$x1, $y1, $z0], [$x1, $y0, $z0], [$x0, $y0, $z0])
        unless $skip{'-z'};
}

# A flat piece of ground facing up at height z.
sub ground {
    my ($mesh, $color, $x0, $y0, $x1, $y1, $z) = @_;
    quad($mesh, $color, [0, 0, 1], [$x0, $y0, $z], [$x1, $y0, $z], [$x1, $y1, $z], [$x0, $y1, $z]);
}

# A rectangle on a wall panel facing +x, a little in front of it.
sub on_wall {
    my ($mesh, $color, $y0, $z0, $y1, $z1, $x) = @_;
    quad($mesh, $color, [1, 0, 0], [$x, $y0, $z0], [$x, $y1, $z0], [$x, $y1, $z1], [$x, $y0, $z1]);
}

sub mesh_text {
    my ($mesh, $comment, $with_normals) = @_;
    my $format = $with_normals ? 'NORMAL3 COLOR4_FLOAT VERTEX3' : 'VERTEX3';
    my $text = "$note// $comment\nvertices $format\n{\n";
    my @indices;
    my $n = 0;
    for my $face (@{$mesh->{faces}}) {
        if ($with_normals) {
            $text .= '  color ' . join(' ', map { num($_) } @{$face->{color}}) . " 1;\n";
            $text .= '  normal ' . join(' ', map { num($_) } @{$face->{normal}}) . ";\n";
        }
        $text .= '  ' . join(' ', map { 'vertex ' . join(' ', map { num($_) } @$_) . ';' } @{$face->{corners}}) . "\n";
        push @indices, $n, $n + 1, $n + 2, $n, $n + 2, $n + 3;
        $n += 4;
    }
    $text .= "};\nbatch TRIANGLES\n{\n";
    while (my @line = splice(@indices, 0, 24)) {
        $text .= '  indices ' . join(' ', @line) . ";\n";
    }
    return $text . "};\n";
}

my @asphalt = (0.11, 0.11, 0.13);
my @marking = (0.75, 0.72, 0.6);
my @kerb = (0.3, 0.3, 0.32);
my @concrete = (0.36, 0.34, 0.33);
my @lit = (1.0, 0.78, 0.42);
my @dark = (0.05, 0.06, 0.09);
my @door = (0.1, 0.08, 0.07);
my @metal = (0.42, 0.44, 0.47);
my @roofing = (0.2, 0.2, 0.22);
my @lamp = (1.0, 0.72, 0.32);
my @beacon = (1.0, 0.12, 0.1);

my @tiles;

sub street {
    my ($length) = @_;
    my $mesh = new_mesh();
    ground($mesh, \@asphalt, -10, -$length / 2, 10, $length / 2, 0);
    for (my $y = -$length / 2 + 5; $y < $length / 2; $y += 20) {
        ground($mesh, \@marking, -0.15, $y, 0.15, $y + 10, 0.02);
    }
    return $mesh;
}

push @tiles, ['Short street', 'a street piece 20 wide and 40 long along +y', street(40)];
push @tiles, ['Long street', 'a street piece 20 wide and 100 long along +y', street(100)];
{
    my $mesh = new_mesh();
    ground($mesh, \@asphalt, -10, -10, 8, 10, 0);
    ground($mesh, \@kerb, 8, -10, 10, 10, 0);
    push @tiles, ['3-way intersection', 'a junction 20 x 20, closed at +x by a kerb', $mesh];
}
{
    my $mesh = new_mesh();
    ground($mesh, \@asphalt, -10, -10, 10, 10, 0);
    push @tiles, ['4-way intersection', 'a junction 20 x 20', $mesh];
}
{
    my $mesh = new_mesh();
    box($mesh, \@metal, -0.1, -0.1, 0, 0.1, 0.1, 6, '-z');
    box($mesh, \@metal, -1.6, -0.08, 5.8, -0.1, 0.08, 6);
    box($mesh, \@lamp, -1.7, -0.2, 5.6, -1.1, 0.2, 5.8);
    push @tiles, ['Streetlight', 'a pole 6 high at the origin, its lamp on an arm toward -x', $mesh];
}

# Wall panels: a lit or dark window is a rectangle on the wall.
sub panel {
    my (@openings) = @_;
    my $mesh = new_mesh();
    on_wall($mesh, \@concrete, -5, 0, 5, 4, 0);
    for my $o (@openings) {
        my ($color, $y0, $z0, $y1, $z1) = @$o;
        on_wall($mesh, $color, $y0, $z0, $y1, $z1, 0.02);
    }
    return $mesh;
}

sub windows {
    my ($count, $width, $pattern) = @_;
    my $step = 10 / $count;
    my @openings;
    for my $i (0 .. $count - 1) {
        my $centre = -5 + $step * ($i + 0.5);
        my $color = substr($pattern, $i, 1) eq 'L' ? \@lit : \@dark;
        push @openings, [$color, $centre - $width / 2, 1.3, $centre + $width / 2, 3.1];
    }
    return @openings;
}

push @tiles, ['Blank wall', 'a wall panel 10 x 4 facing +x', panel()];
push @tiles, ['Wall with panoramic window', 'a wall panel with one wide window', panel([\@lit, -4.5, 1.2, 4.5, 3.1])];
push @tiles, ['Wall with 2 windows', 'a wall panel with two windows', panel(windows(2, 2.6, 'LD'))];
push @tiles, ['Wall with 3 windows', 'a wall panel with three windows', panel(windows(3, 2, 'LDL'))];
push @tiles, ['Wall with 4 windows', 'a wall panel with four windows', panel(windows(4, 1.5, 'DLLD'))];
push @tiles, ['Wall with 5 windows', 'a wall panel with five windows', panel(windows(5, 1.2, 'LDLLD'))];
push @tiles, ['Wall with doorway', 'a wall panel with a door', panel([\@door, -1, 0, 1, 2.6], [\@lit, 2.5, 1.5, 4, 3])];
push @tiles, ['Wall with wide doorway', 'a wall panel with a lit shop front', panel([\@lit, -4, 0, 4, 3])];
{
    my $mesh = new_mesh();
    box($mesh, \@concrete, -0.3, -5, 0, 0, 5, 1, '-z');
    push @tiles, ['Roof edge', 'a parapet 1 high along a wall panel, behind the plane x = 0', $mesh];
}

sub roof {
    my $mesh = new_mesh();
    ground($mesh, \@roofing, -10, -10, 10, 10, 0);
    return $mesh;
}

push @tiles, ['Empty roof', 'a piece of flat roof 20 x 20', roof()];
{
    my $mesh = roof();
    box($mesh, \@metal, -5, -3, 0, 1, 3, 2.5, '-z');
    box($mesh, \@metal, 3, -2, 0, 6, 2, 1.5, '-z');
    push @tiles, ['Roof with machinery', 'flat roof with two machine housings', $mesh];
}
{
    my $mesh = roof();
    box($mesh, \@metal, -0.1, -0.1, 0, 0.1, 0.1, 12, '-z');
    box($mesh, \@beacon, -0.25, -0.25, 12, 0.25, 0.25, 12.5, '-z');
    push @tiles, ['Roof with antenna', 'flat roof with an antenna 12 high and a red beacon', $mesh];
}
{
    my $mesh = roof();
    box($mesh, \@concrete, -5, -5, 0, 5, 5, 4, '-z');
    on_wall($mesh, \@lit, -3, 1, 3, 3, 5.02);
    push @tiles, ['Roof with penthouse', 'flat roof with a penthouse 10 x 10 x 4', $mesh];
}

for my $tile (@tiles) {
    my ($name, $comment, $mesh) = @$tile;
    write_file("$name.mesh", mesh_text($mesh, $comment, 1));
    write_file("$name.object", "${note}mesh \"$name.mesh\";\ntechnique \"city_tile.tech\";\n");
}

# The letters, as rows of pixels from the top. A run of pixels in a row is
# one box, which grows downwards over the rows that have the same run.
my @glyphs = (
    ['A', 'A', '.###.', '#...#', '#...#', '#####', '#...#', '#...#', '#...#'],
    ['B', 'B', '###.', '#..#', '#..#', '###.', '#..#', '#..#', '###.'],
    ['C', 'C', '.###', '#...', '#...', '#...', '#...', '#...', '.###'],
    ['D', 'D', '###.', '#..#', '#..#', '#..#', '#..#', '#..#', '###.'],
    ['E', 'E', '####', '#...', '#...', '###.', '#...', '#...', '####'],
    ['F', 'F', '####', '#...', '#...', '###.', '#...', '#...', '#...'],
    ['G', 'G', '.###', '#...', '#...', '#.##', '#..#', '#..#', '.###'],
    ['H', 'H', '#..#', '#..#', '#..#', '####', '#..#', '#..#', '#..#'],
    ['I', 'I', '#', '#', '#', '#', '#', '#', '#'],
    ['J', 'J', '...#', '...#', '...#', '...#', '#..#', '#..#', '.##.'],
    ['K', 'K', '#..#', '#..#', '#.#.', '##..', '#.#.', '#..#', '#..#'],
    ['L', 'L', '#...', '#...', '#...', '#...', '#...', '#...', '####'],
    ['M', 'M', '#...#', '##.##', '#.#.#', '#.#.#', '#...#', '#...#', '#...#'],
    ['N', 'N', '#...#', '##..#', '##..#', '#.#.#', '#..##', '#..##', '#...#'],
    ['O', 'O', '.##.', '#..#', '#..#', '#..#', '#..#', '#..#', '.##.'],
    ['P', 'P', '###.', '#..#', '#..#', '###.', '#...', '#...', '#...'],
    ['Q', 'Q', '.##.', '#..#', '#..#', '#..#', '#.##', '.##.', '...#'],
    ['R', 'R', '###.', '#..#', '#..#', '###.', '#.#.', '#..#', '#..#'],
    ['S', 'S', '.###', '#...', '#...', '.##.', '...#', '...#', '###.'],
    ['T', 'T', '#####', '..#..', '..#..', '..#..', '..#..', '..#..', '..#..'],
    ['U', 'U', '#..#', '#..#', '#..#', '#..#', '#..#', '#..#', '.##.'],
    ['V', 'V', '#...#', '#...#', '#...#', '#...#', '.#.#.', '.#.#.', '..#..'],
    ['W', 'W', '#...#', '#...#', '#...#', '#.#.#', '#.#.#', '##.##', '#...#'],
    ['X', 'X', '#...#', '#...#', '.#.#.', '..#..', '.#.#.', '#...#', '#...#'],
    ['Y', 'Y', '#...#', '#...#', '.#.#.', '..#..', '..#..', '..#..', '..#..'],
    ['Z', 'Z', '#####', '....#', '...#.', '..#..', '.#...', '#....', '#####'],
    ['dot', '.', '.', '.', '.', '.', '.', '.', '#'],
    ['colon', ':', '.', '.', '#', '.', '.', '#', '.'],
    ['slash', '/', '..#', '..#', '.#.', '.#.', '.#.', '#..', '#..'],
);

my $pixel = 1 / 7;
for my $glyph (@glyphs) {
    my ($name, $character, @rows) = @$glyph;
    my $mesh = new_mesh();
    my $columns = length($rows[0]);
    my $left = -$columns * $pixel / 2;
    my %open;
    my @rects;
    for my $r (0 .. $#rows) {
        my %next;
        while ($rows[$r] =~ /(#+)/g) {
            my $end = pos($rows[$r]);
            my $key = ($end - length($1)) . ",$end";
            my $rect = $open{$key};
            if (!$rect) {
                $rect = [$end - length($1), $end, $r, $r];
                push @rects, $rect;
            }
            $rect->[3] = $r;
            $next{$key} = $rect;
        }
        %open = %next;
    }
    for my $rect (@rects) {
        my ($start, $end, $first, $last) = @$rect;
        box($mesh, undef, $left + $start * $pixel, 0.5 - ($last + 1) * $pixel, 0,
            $left + $end * $pixel, 0.5 - $first * $pixel, 0.1, '-z');
    }
    write_file("Neon $name.mesh", mesh_text($mesh, "the neon letter '$character'", 0));
    write_file("Neon $name.object", "${note}mesh \"Neon $name.mesh\";\ntechnique \"neon.tech\";\n");
}
