#!/usr/bin/perl
# Writes the stand-in monitor room into data/: boxes, a plane and a sphere
# made by mkmesh under the instance names the main stage looks for, a floor
# and four walls, the scene that places them, the room's techniques, two
# small pictures, the pipelines, the radiosity probe points and a camera
# that looks at the first monitor. The shaders "room.glsl" and
# "wall_display.glsl" are written by hand beside them.
#
#   perl tools/room_placeholders.pl MKMESH [root]
#
# MKMESH is the built mkmesh program; root is the checkout to write into
# (default: the one holding this script). The build does not run it; its
# output is committed, and a test checks that it still gives the committed
# files.
#
# The room: z is up, the floor 12 x 10 around the origin at z = 0, walls 3
# high. The monitors stand in a row at y = 2 and the wall displays hang on
# the north wall at y = 5, all facing -y; a flat display is 2 wide (100
# scroller pixels), a curved one 1 (50 pixels), both 0.38 high. Every
# object has a level of detail 1, one box, which the radiosity capture
# draws.
use strict;
use warnings;
use File::Basename qw(dirname);

my $mkmesh = $ARGV[0] or die "usage: room_placeholders.pl MKMESH [root]\n";
my $tools = dirname(__FILE__);
my $root = $ARGV[1] // "$tools/..";
my $data = "$root/data";
-d $data or mkdir $data or die "$data: $!\n";

my $note = "// Written by tools/room_placeholders.pl: change the script and run it again.\n";

sub write_file {
    my ($name, $text) = @_;
    open(my $out, '>', "$data/$name") or die "$data/$name: $!\n";
    binmode($out);
    print $out $text;
    close($out) or die "$data/$name: $!\n";
}

sub append_file {
    my ($name, $text) = @_;
    open(my $out, '>>', "$data/$name") or die "$data/$name: $!\n";
    print $out $text;
    close($out) or die "$data/$name: $!\n";
}

sub run_mkmesh {
    my @args = @_;
    system($mkmesh, @args) == 0 or die "mkmesh @args failed\n";
}

# An object of one shape and a technique; its level of detail 1 is the
# box given, or the shape itself when that is a box already.
sub object {
    my ($name, $technique, $shape, $lod1_box) = @_;
    run_mkmesh(@$shape, '-o', "$data/$name.mesh", '--object', $technique);
    my $lod1 = "$name.mesh";
    if ($lod1_box) {
        $lod1 = "$name lod1.mesh";
        run_mkmesh('box', @$lod1_box, '-o', "$data/$lod1");
    }
    append_file("$name.object", "level_of_detail 1\n{\n\tmesh \"$lod1\";\n};\n");
}

object('Commodore 1084', 'monitor.tech', ['box', 0.8, 0.8, 0.7]);
object('PC monitor', 'monitor.tech', ['box', 0.7, 0.6, 0.6]);
object('Game Boy', 'monitor.tech', ['box', 0.2, 0.05, 0.33]);
object('Wall display', 'wall_display.tech', ['box', 2, 0.1, 0.38]);
object('Curved wall display', 'curved_wall_display.tech', ['box', 1, 0.1, 0.38]);
object('Amiga ball', 'room_prop.tech', ['sphere', 0.4, 12, 24], [0.8, 0.8, 0.8]);
object('Amiga 1200', 'room_prop.tech', ['box', 0.5, 0.24, 0.08]);
object('Party banner', 'room_prop.tech', ['box', 3, 0.02, 0.6]);
object('Roll-up', 'room_prop.tech', ['box', 0.8, 0.05, 1.8]);
object('Room floor', 'room.tech', ['plane', 12, 10], [12, 10, 0.02]);
object('Room wall', 'room.tech', ['box', 12, 0.2, 3]);
object('Room side wall', 'room.tech', ['box', 0.2, 10, 3]);

# Object, instance name, position.
my @instances = (
    ['Room floor', 'Floor', 0, 0, 0],
    ['Room wall', 'North wall', 0, 5.1, 1.5],
    ['Room wall', 'South wall', 0, -5.1, 1.5],
    ['Room side wall', 'East wall', 6.1, 0, 1.5],
    ['Room side wall', 'West wall', -6.1, 0, 1.5],
    ['Commodore 1084', 'Commodore 1084 1', -3, 2, 0.35],
    ['Commodore 1084', 'Commodore 1084 2', -1, 2, 0.35],
    ['PC monitor', 'PC monitor', 1, 2, 0.3],
    ['Game Boy', 'Game Boy', 3, 2, 0.165],
    ['Wall display', 'Wall display 1', -4, 4.9, 2.2],
    ['Curved wall display', 'Curved wall display 1', -2.5, 4.9, 2.2],
    ['Curved wall display', 'Curved wall display 2', -1.5, 4.9, 2.2],
    ['Curved wall display', 'Curved wall display 3', -0.5, 4.9, 2.2],
    ['Wall display', 'Wall display 2', 1, 4.9, 2.2],
    ['Amiga ball', 'Amiga ball', 1.5, -1, 1.2],
    ['Amiga 1200', 'Amiga 1200.001', -1, 1.2, 0.04],
    ['Party banner', 'Party banner.001', 4, 4.85, 2.2],
    ['Roll-up', 'Roll-up 1', -5, -3, 0.9],
    ['Roll-up', 'Roll-up 2', 5, -3, 0.9],
);
my $scene = $note . "// The stand-in monitor room: a floor, four walls and the things the main\n"
    . "// stage replaces or animates, under their instance names.\n";
for my $i (@instances) {
    my ($object, $name, @position) = @$i;
    $scene .= "object \"$object.object\" \"$name\"\n{\n\tposition @position;\n};\n";
}
write_file('main.scene', $scene);

write_file('main.camera', $note . "// In front of the first Commodore monitor, looking at its screen.\n"
    . "position -3 0 0.6;\nup_direction 0 0 1;\nlook_at -3 2 0.35;\nfield_of_view 50;\n"
    . "aspect_ratio 1.7777778;\ndepth_clip 0.1 30;\n");

my $probes = $note . "// A 3 x 3 grid of probes at head height, clear of the things in the room.\n";
for my $y (-3, 0, 3) {
    $probes .= "point $_ $y 1.5;\n" for (-4, 0, 4);
}
write_file('main_radiosity.txt', $probes);

write_file('main.pipe', $note . "// The monitor room, drawn through its radiosity map.\n"
    . "multisample 0 4;\npass \"\" \"scene\"\n{\n\tdepth_test \"lequal\";\n};\n");
write_file('main_radiosity.pipe', $note . "// The monitor room as a probe sees it.\n"
    . "pass \"\" \"scene\"\n{\n\tdepth_test \"lequal\";\n};\n");

sub technique {
    my ($name, $comment, $body) = @_;
    write_file($name, $note . "// $comment\npass \"\"\n{\n$body};\n");
}
technique('room.tech', 'The room\'s floor and walls, lit by the probes.',
          "\tshader \"room.glsl\";\n\tmaterial { diffuse 0.55 0.52 0.48 1; };\n");
technique('room_prop.tech', 'The things the sequence moves, lit by the probes.',
          "\tshader \"room.glsl\";\n\tmaterial { diffuse 0.8 0.25 0.2 1; };\n");
technique('monitor.tech', 'The monitors: the casing picture on unit 0 frames the screen.',
          "\tshader \"room.glsl\";\n\tmaterial { diffuse 0.85 0.82 0.72 1; };\n"
          . "\ttexunit 0 { texture \"monitor.png\"; };\n");
technique('wall_display.tech', 'A flat wall display: 100 scroller pixels across.',
          "\tshader \"wall_display.glsl\";\n\tuniforms { uniform \"span\" 100.0; };\n"
          . "\ttexunit 0 { texture \"wall_display.png\"; };\n");
technique('curved_wall_display.tech', 'A curved wall display: 50 scroller pixels across.',
          "\tshader \"wall_display.glsl\";\n\tuniforms { uniform \"span\" 50.0; };\n"
          . "\ttexunit 0 { texture \"wall_display.png\"; };\n");

# PNG pictures: 8-bit RGB, zlib data in stored blocks, so that the bytes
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

# Rows top first, each a list of [r, g, b].
sub png {
    my ($rows) = @_;
    my $width = @{$rows->[0]};
    my $raw = join('', map { "\0" . join('', map { pack('C3', @$_) } @$_) } @$rows);
    my $zlib = "\x78\x01";
    for (my $at = 0; $at < length $raw; $at += 65535) {
        my $block = substr($raw, $at, 65535);
        my $last = $at + 65535 >= length $raw ? 1 : 0;
        $zlib .= pack('Cvv', $last, length $block, 0xFFFF ^ length $block) . $block;
    }
    $zlib .= pack('N', adler32($raw));
    return "\x89PNG\r\n\x1a\n" . chunk('IHDR', pack('NNCCCCC', $width, scalar @$rows, 8, 2, 0, 0, 0))
        . chunk('IDAT', $zlib) . chunk('IEND', '');
}

# A light casing around a dark glass, 8 x 8.
sub framed {
    my ($edge, $inside) = @_;
    my @rows;
    for my $y (0 .. 7) {
        push @rows, [map { ($y == 0 || $y == 7 || $_ == 0 || $_ == 7) ? $edge : $inside } 0 .. 7];
    }
    return \@rows;
}
write_file('monitor.png', png(framed([214, 206, 184], [24, 28, 26])));
write_file('wall_display.png', png(framed([40, 40, 44], [8, 8, 10])));
