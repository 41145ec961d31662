#!/bin/sh
# citydump run as its users run it: lines compared whole, errors by exit
# status and first line of the error output.
tool=$1
expected_dir=$(dirname "$0")/citydump
status=0

fail() {
    echo "FAIL: $*" >&2
    status=1
}

# expect_output NAME EXPECTED ARGS...: standard output exactly EXPECTED,
# exit status 0.
expect_output() {
    name=$1
    expected=$2
    shift 2
    out=$("$tool" "$@") || fail "$name: exit status $?"
    [ "$out" = "$expected" ] || fail "$name: got '$out'"
}

# expect_error NAME MESSAGE ARGS...: exit status 1, nothing on standard
# output, MESSAGE as the first line on error output.
expect_error() {
    name=$1
    expected=$2
    shift 2
    err=$("$tool" "$@" 2>&1 >/dev/null)
    code=$?
    [ "$code" = 1 ] || fail "$name: exit status $code"
    [ -z "$("$tool" "$@" 2>/dev/null)" ] || fail "$name: wrote output"
    first=$(printf '%s\n' "$err" | head -n 1)
    [ "$first" = "$expected" ] || fail "$name: error '$first'"
}

dump=$("$tool") || fail "default: exit status $?"
[ "$(printf '%s\n' "$dump" | head -n 1)" = "plot 200 100 100 100 27" ] || fail "default: first line"
[ "$(printf '%s\n' "$dump" | grep -c '^plot ')" = 110 ] || fail "default: plot lines"
[ "$(printf '%s\n' "$dump" | grep -c '^node ')" = 397 ] || fail "default: node lines"
[ "$(printf '%s\n' "$dump" | grep -m 1 '^node ')" = "node 260 100 2 260 150 0 1 260 50 0 -1" ] ||
    fail "default: first node"
[ "$("$tool" -o 170,70 -b 16x16)" = "$dump" ] || fail "explicit defaults differ"

expect_output counts \
    "plots 110 nodes 397 long 46 short 207 three-way 108 four-way 36 streetlights 1196" --counts
expect_output one_block "plot 0 0 40 40 27" -o 0,0 -b 1x1
expect_output moved "plot 31.5 -2000 100 40 27" --origin=1.5,-2e3 --blocks=2x1
expect_output one_row_counts \
    "plots 2 nodes 1 long 0 short 1 three-way 0 four-way 0 streetlights 4" -b 3x1 --counts

# The fly-through of the city stage and one whose headings show a slip in
# precision, whole.
for route in 30,101 30,19; do
    expected=$(cat "$expected_dir/route_$(echo $route | tr , _).txt")
    expect_output "route $route" "$expected" --route $route
done
[ "$("$tool" --route 30,0)" = "$("$tool" --route 30,1)" ] || fail "seed 0 differs from seed 1"
expect_output one_step "route 2 23 25 24 25
key 0 860 820 6 1.5707964 -1.5707964
key 1000000 890 820 6 1.5707964 -1.5707964
key 2570796 904 827.5 1.5 1.5707964 0
controls 4
duration 2570796" --route 1,101
expect_output early_stop "route 3 1 5 1 4 1 3
key 0 30 150 6 1.5707964 -3.1415927
key 2000000 30 90 6 1.5707964 -3.1415927
key 3570796 37.5 76 1.5 1.5707964 -1.5707964
controls 4
duration 3570796" -o 0,0 -b 2x4 --route 5,1
expect_output counts_and_route "plots 4 nodes 7 long 0 short 5 three-way 2 four-way 0 streetlights 20
route 3 1 5 1 4 1 3
key 0 30 150 6 1.5707964 -3.1415927
key 2000000 30 90 6 1.5707964 -3.1415927
key 3570796 37.5 76 1.5 1.5707964 -1.5707964
controls 4
duration 3570796" -o 0,0 -b 2x4 --route 5,1 --counts

expect_error no_steps "citydump: City::create_flythrough" --route 0,1
expect_error no_start "citydump: City::generate_route" -b 3x3 --route 4,1
expect_error narrow "citydump: City::generate_route" -b 1x8 --route 4,1
expect_error route_one_number "citydump: Invalid route '5'" --route 5
expect_error no_blocks "citydump: CityLayout::CityLayout" -b 0x16
expect_error no_rows "citydump: CityLayout::CityLayout" -b 16x0
expect_error one_number "citydump: Invalid blocks '16'" -b 16
expect_error negative "citydump: Invalid blocks '-1x2'" -b -1x2
expect_error origin "citydump: Invalid origin '1.5'" -o 1.5
expect_error origin_text "citydump: Invalid origin 'a,b'" -o a,b
expect_error unknown "citydump: Unknown option --bogus" --bogus

exit $status
