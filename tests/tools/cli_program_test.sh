#!/usr/bin/env bash
# The command-line host as a person runs it: the built programs, a generated demo signal, a
# factory preset by name, then a wrong preset that must fail and write nothing.
#   cli_program_test.sh <kv_make_demo> <kelvarine5-cli>
set -u
demo=$1
cli=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAILED: $*"; exit 1; }

"$demo" "$dir/in.wav" 2 44100 > /dev/null || fail "the demo signal was not made"
"$cli" --home "$dir/home" --preset "Punchy Kick" "$dir/in.wav" "$dir/out.flac" "Comp1 Thresh=-20" > "$dir/report" 2> "$dir/errors" \
  || fail "the host failed: $(cat "$dir/errors")"
[ -s "$dir/out.flac" ] || fail "no output file"
grep -q '^latency: [0-9]* frames' "$dir/report" || fail "no latency line"
grep -q '^set: Comp1 Thresh = -20' "$dir/report" || fail "the parameter was not set: $(cat "$dir/report")"
grep -q '^written: .*out.flac (88200 frames, 2 channels)' "$dir/report" || fail "wrong length: $(cat "$dir/report")"
[ -s "$dir/home/settings.reg" ] || fail "the settings were not kept"

"$cli" --home "$dir/home" --preset "No Such Preset" "$dir/in.wav" "$dir/never.wav" > /dev/null 2> "$dir/errors"
[ $? -eq 1 ] || fail "an unknown preset did not exit with 1"
grep -q "unknown preset 'No Such Preset'" "$dir/errors" || fail "no clear message: $(cat "$dir/errors")"
[ ! -e "$dir/never.wav" ] && [ ! -e "$dir/never.wav.part" ] || fail "an output was written"
echo "1 passed, 0 failed"
