#!/bin/sh
# Runs tools/city_content.pl into a scratch checkout and compares what it
# writes with the files committed in data/.
root=$1
out=$(mktemp -d) || exit 1
trap 'rm -rf "$out"' EXIT
perl "$root/tools/city_content.pl" "$out" || { echo "FAIL: the script failed" >&2; exit 1; }
status=0
count=0
for file in "$out"/data/*; do
    name=$(basename "$file")
    count=$((count + 1))
    cmp -s "$file" "$root/data/$name" || { echo "FAIL: data/$name differs from the script's output" >&2; status=1; }
    [ "$(wc -c < "$file")" -le 1048576 ] || { echo "FAIL: data/$name is over 1 MB" >&2; status=1; }
done
# 18 tiles and 29 letters, a mesh and an object each.
[ "$count" = 94 ] || { echo "FAIL: the script wrote $count files" >&2; status=1; }
exit $status
