#!/usr/bin/env bash
# The sample distribution as a user starts it: the file that the build wrote (mkdist with its
# default image, the install program of this build) and its introduction picture beside it, started
# itself, headless, from a fresh folder (its A: is the file's folder, its C: the embedded default
# machine's machine/C below the folder).
# Arguments: MKDIST SAMPLE.EXE SAMPLES_DIR
set -euo pipefail
mkdist=$1
distribution=$2
samples=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cp "$distribution" "$work/SAMPLE.EXE"
cp "$(dirname "$distribution")/INTRO.PCX" "$work/INTRO.PCX"
"$mkdist" list "$work/SAMPLE.EXE" > "$work/entries"
for entry in SAMPLE.CFG PROGRAM.SHR EXAMPLES.SHR LETTER.TXT; do
  grep -q "^$entry " "$work/entries" || { echo "no payload entry $entry"; cat "$work/entries"; exit 1; }
done
# The first key ends the picture.
printf '<Enter><Enter><Enter><Enter><Enter><Enter><Enter><Enter>' > "$work/keys"

cd "$work"
status=0
./SAMPLE.EXE --keys keys --screens frames > output 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  echo "SAMPLE.EXE ended with status $status"; cat output; exit 1
fi
for file in HELLO.TXT README.TXT SAMPLE.BAT EXAMPLES/DEMO.BAT EXAMPLES/COUNT.BAT DOCS/LETTER.TXT QUICK.TXT \
  DISPLAY.VGA INSTALL.LOG; do
  [ -f "machine/C/SAMPLE/$file" ] || { echo "missing: C:\\SAMPLE\\$file"; exit 1; }
done
grep -q 'PATH=C:\\SAMPLE' machine/C/AUTOEXEC.BAT || { echo "no PATH line in C:\\AUTOEXEC.BAT"; exit 1; }
cmp -s machine/C/SAMPLE/HELLO.TXT "$samples/program/HELLO.TXT" || { echo "HELLO.TXT differs"; exit 1; }
[ -s frames.1.png ] || { echo "no picture of the introduction screen in frame 1"; exit 1; }
grep -q "Welcome to Sample Utilities 1.0." frames || { echo "no first screen in the frames"; exit 1; }
grep -q "=== frame [0-9]*: exit 0 ===" frames || { echo "no final frame"; exit 1; }
echo "installed from the distribution file"
