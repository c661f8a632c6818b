#!/usr/bin/env bash
# The command-line host as a person runs it: the built programs, a generated demo signal, a
# factory preset by name, a wrong preset that must fail and write nothing, and the README's
# preset file example loaded by the README's own --preset-file command.
#   cli_program_test.sh <kv_make_demo> <kelvarine5-cli> <README.md>
set -u
demo=$1
cli=$(realpath "$2")
readme=$3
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

# The editor's picture: the program ends cleanly with the editor's drawing objects released
# at exit.
"$cli" --home "$dir/home" --editor-png "$dir/editor.png" > /dev/null 2> "$dir/errors" \
  || fail "the editor picture failed: $(cat "$dir/errors")"
[ -s "$dir/editor.png" ] || fail "no editor picture"

"$cli" --home "$dir/home" --preset "No Such Preset" "$dir/in.wav" "$dir/never.wav" > /dev/null 2> "$dir/errors"
[ $? -eq 1 ] || fail "an unknown preset did not exit with 1"
grep -q "unknown preset 'No Such Preset'" "$dir/errors" || fail "no clear message: $(cat "$dir/errors")"
[ ! -e "$dir/never.wav" ] || fail "an output was written"
ls "$dir" | grep -q '\.part$' && fail "a temporary file was left: $(ls "$dir")"

# The README's example file and command, as written there (with this test's home folder).
awk '/^```text$/ { body = 1; next } /^```$/ { body = 0 } body' "$readme" > "$dir/my presets.txt"
grep -q '^preset name = "Crunch"' "$dir/my presets.txt" || fail "no preset file example in the README"
command=$(grep -m1 -- '--preset-file "my presets.txt"' "$readme" | sed 's/^ *kelvarine5-cli //')
[ -n "$command" ] || fail "no --preset-file command in the README"
cp "$dir/out.flac" "$dir/in.flac"
(cd "$dir" && eval "\"\$cli\" --home home $command") > "$dir/report" 2> "$dir/errors" \
  || fail "the README's command failed: $(cat "$dir/errors")"
grep -q '^preset: "Crunch" from my presets.txt' "$dir/report" || fail "the example was not loaded: $(cat "$dir/report")"
[ -s "$dir/out.flac" ] || fail "the README's command wrote nothing"
"$cli" --home "$dir/home" --list-params --preset-file "$dir/my presets.txt" > "$dir/report" 2> "$dir/errors" \
  || fail "the example does not list: $(cat "$dir/errors")"
grep -q '^ 66  Comp1 Thresh  .* value -24 dB' "$dir/report" || fail "the example's values: $(cat "$dir/report")"
echo "2 passed, 0 failed"
