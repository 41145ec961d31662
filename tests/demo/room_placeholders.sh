#!/bin/sh
# Runs tools/room_placeholders.pl with the built mkmesh into a scratch
# checkout and compares what it writes with the files committed in data/.
root=$1
mkmesh=$2
out=$(mktemp -d) || exit 1
trap 'rm -rf "$out"' EXIT
perl "$root/tools/room_placeholders.pl" "$mkmesh" "$out" || { echo "FAIL: the script failed" >&2; exit 1; }
status=0
count=0
for file in "$out"/data/*; do
    name=$(basename "$file")
    count=$((count + 1))
    cmp -s "$file" "$root/data/$name" || { echo "FAIL: data/$name differs from the script's output" >&2; status=1; }
done
# 12 objects with their meshes, 2 boxes for level 1, the scene, camera,
# probes, 2 pipelines, 5 techniques and 2 pictures.
[ "$count" = 38 ] || { echo "FAIL: the script wrote $count files" >&2; status=1; }
exit $status
