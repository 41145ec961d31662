#!/bin/sh
# mkmusic run as the build runs it: the same bytes from two runs, the length
# in beats at 120 beats per minute, and errors by exit status and message.
tool=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
status=0

fail() {
    echo "FAIL: $*" >&2
    status=1
}

# expect_error NAME MESSAGE ARGS...: exit status 1, MESSAGE as the error.
expect_error() {
    name=$1
    expected=$2
    shift 2
    err=$("$tool" "$@" 2>&1)
    code=$?
    [ "$code" = 1 ] || fail "$name: exit status $code"
    [ "$err" = "$expected" ] || fail "$name: error '$err'"
}

"$tool" "$dir/a.wav" 40 20 || fail "first run: exit status $?"
"$tool" "$dir/b.wav" 40 20 || fail "second run: exit status $?"
cmp -s "$dir/a.wav" "$dir/b.wav" || fail "two runs differ"
"$tool" "$dir/c.wav" 40 28 || fail "other city beat: exit status $?"
cmp -s "$dir/a.wav" "$dir/c.wav" && fail "the city beat changes nothing"

# 11025 stereo 16-bit sample frames per beat behind a 44-byte header.
for beats in 1 3 17 40; do
    "$tool" "$dir/n.wav" $beats || fail "$beats beats: exit status $?"
    size=$(wc -c < "$dir/n.wav")
    [ "$size" = $((44 + beats * 11025 * 4)) ] || fail "$beats beats: $size bytes"
done
"$tool" "$dir/d.wav" || fail "default: exit status $?"
[ "$(wc -c < "$dir/d.wav")" = $((44 + 256 * 11025 * 4)) ] || fail "default: not 256 beats"

usage="usage: mkmusic OUTPUT.wav [BEATS [CITY_BEAT]]"
expect_error "no arguments" "$usage"
expect_error "zero beats" "$usage" "$dir/e.wav" 0
expect_error "beats not a number" "$usage" "$dir/e.wav" 12x
expect_error "too many arguments" "$usage" "$dir/e.wav" 12 4 1
expect_error "city after the end" "mkmusic: city beat 16 after the end (12 beats)" "$dir/e.wav" 12 16
expect_error "unwritable" "mkmusic: cannot write $dir/none/e.wav: No such file or directory" "$dir/none/e.wav" 4
exit $status
