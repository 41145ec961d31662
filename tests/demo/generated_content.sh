#!/bin/sh
# Runs a content generator of tools/ into a scratch checkout and compares
# what it writes with the files committed in data/: the committed files are
# what the generator makes, byte for byte, none is over 1 MB, and no file
# carrying the generator's note is left over from an earlier version.
#   generated_content.sh ROOT SCRIPT COUNT [ARGUMENT...]
# COUNT is the number of files the script writes, or "+N" for more than N;
# the arguments go to the script before the scratch root.
root=$1
script=$2
expected=$3
shift 3
out=$(mktemp -d) || exit 1
trap 'rm -rf "$out"' EXIT
perl "$root/tools/$script" "$@" "$out" || { echo "FAIL: the script failed" >&2; exit 1; }
status=0
count=0
for file in "$out"/data/*; do
    name=$(basename "$file")
    count=$((count + 1))
    cmp -s "$file" "$root/data/$name" || { echo "FAIL: data/$name differs from the script's output" >&2; status=1; }
    [ "$(wc -c < "$file")" -le 1048576 ] || { echo "FAIL: data/$name is over 1 MB" >&2; status=1; }
done
for file in "$root"/data/*; do
    name=$(basename "$file")
    [ -e "$out/data/$name" ] && continue
    if grep -qs "Written by tools/$script" "$file"; then
        echo "FAIL: data/$name is no longer written by the script" >&2
        status=1
    fi
done
case $expected in
+*) [ "$count" -gt "${expected#+}" ] ;;
*) [ "$count" = "$expected" ] ;;
esac || { echo "FAIL: the script wrote $count files" >&2; status=1; }
exit $status
