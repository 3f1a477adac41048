#!/usr/bin/env bash
# The sample distribution as a user makes and starts it: mkdist with its default image (the
# install program of this build), then the distribution file itself, headless, from a fresh folder
# (its A: is the file's folder, its C: the embedded default machine's machine/C below the folder).
# Arguments: MKDIST SAMPLES_DIR
set -euo pipefail
mkdist=$1
samples=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$mkdist" create "$work/SAMPLE.EXE" "$samples/SAMPLE.CFG" "$samples/files/README.TXT" \
  "$samples/files/HELLO.TXT" "$samples/files/examples/DEMO.BAT"
"$mkdist" list "$work/SAMPLE.EXE" | grep -q "SAMPLE.CFG"
printf '<Enter><Enter><Enter><Enter><Enter>' > "$work/keys"

cd "$work"
status=0
./SAMPLE.EXE --keys keys --screens frames > output 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  echo "SAMPLE.EXE ended with status $status"; cat output; exit 1
fi
for file in HELLO.TXT README.TXT EXAMPLES/DEMO.BAT INSTALL.LOG; do
  [ -f "machine/C/SAMPLE/$file" ] || { echo "missing: C:\\SAMPLE\\$file"; exit 1; }
done
cmp -s machine/C/SAMPLE/HELLO.TXT "$samples/files/HELLO.TXT" || { echo "HELLO.TXT differs"; exit 1; }
grep -q "Welcome to Sample Utilities 1.0." frames || { echo "no first screen in the frames"; exit 1; }
grep -q "=== frame [0-9]*: exit 0 ===" frames || { echo "no final frame"; exit 1; }
echo "installed from the distribution file"
