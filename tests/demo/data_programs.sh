#!/bin/sh
# orvslc --driver over every program of the production's data: the files
# with a stage line and a main (the others are modules that programs
# import). Run under an X server; each failure names its file.
tool=$1
data=$2
status=0
count=0
for file in "$data"/*.glsl; do
    grep -q "#pragma ORV stage" "$file" && grep -q "main()" "$file" || continue
    count=$((count + 1))
    if ! "$tool" --driver "$file" > /dev/null; then
        echo "FAIL: $file" >&2
        status=1
    fi
done
echo "$count programs"
[ "$count" -gt 0 ] || status=1
exit $status
