#!/bin/sh
# Runs tools/room_content.pl with the built mkmesh into a scratch checkout
# and compares what it writes with the files committed in data/: the
# committed room is what its generator makes, byte for byte, and no file
# of it is over 1 MB.
root=$1
mkmesh=$2
out=$(mktemp -d) || exit 1
trap 'rm -rf "$out"' EXIT
perl "$root/tools/room_content.pl" "$mkmesh" "$out" || { echo "FAIL: the script failed" >&2; exit 1; }
status=0
count=0
for file in "$out"/data/*; do
    name=$(basename "$file")
    count=$((count + 1))
    cmp -s "$file" "$root/data/$name" || { echo "FAIL: data/$name differs from the script's output" >&2; status=1; }
    [ "$(wc -c < "$file")" -le 1048576 ] || { echo "FAIL: data/$name is over 1 MB" >&2; status=1; }
done
# Every file the script writes carries its note; a committed file with the
# note that the script no longer writes is left over.
for file in "$root"/data/*; do
    name=$(basename "$file")
    [ -e "$out/data/$name" ] && continue
    if grep -qs "Written by tools/room_content.pl" "$file"; then
        echo "FAIL: data/$name is no longer written by the script" >&2
        status=1
    fi
done
[ "$count" -gt 100 ] || { echo "FAIL: the script wrote only $count files" >&2; status=1; }
exit $status
