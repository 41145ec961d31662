#!/bin/sh
# The music made a second time, as the build makes it, gives the same WAV
# and MP3 bytes as the build's.
cmake=$1 script=$2 mkmusic=$3 sox=$4 lame=$5 beats=$6 city=$7 built_mp3=$8 built_wav=$9
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$cmake" -DMKMUSIC="$mkmusic" -DSOX="$sox" -DLAME="$lame" -DBEATS="$beats" -DCITY="$city" \
    -DWAV="$dir/again.wav" -DOUTPUT="$dir/again.mp3" -P "$script" || exit 1
status=0
cmp "$built_wav" "$dir/again.wav" || status=1
cmp "$built_mp3" "$dir/again.mp3" || status=1
exit $status
