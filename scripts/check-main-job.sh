#!/usr/bin/env bash
# The main job end to end, for CTest: runs the demo driver on a model (or on
# the embedded sample when none is given) into a fresh output folder, then
# checks that it ended well, that the PRC and the PDF are there, that qpdf
# accepts the PDF and that no temporary file was left behind; then that a
# PDF cut short by a file-size limit is reported as a failed write.
#   check-main-job.sh <qmdemo> <output folder> [model.prc]
set -u
demo=$1
out=$2
model=${3:-}
rm -rf "$out"
if [ -n "$model" ]; then
  "$demo" --out "$out" "$model" || { echo "qmdemo failed with status $?"; exit 1; }
  stem=$(basename "$model" .prc)
else
  "$demo" --out "$out" || { echo "qmdemo failed with status $?"; exit 1; }
  stem=sample_assembly
fi
for f in "$out/$stem.prc" "$out/$stem.pdf"; do
  [ -s "$f" ] || { echo "missing or empty: $f"; exit 1; }
done
if ls "$out" | grep -q '\.part'; then echo "temporary files left in $out"; exit 1; fi
if command -v qpdf >/dev/null 2>&1; then
  qpdf --check "$out/$stem.pdf" >/dev/null || { echo "qpdf rejects $out/$stem.pdf"; exit 1; }
elif [ -n "${CI:-}" ]; then
  echo "qpdf is not installed (scripts/install-deps.sh installs it)"; exit 1
fi
# A PDF cut short by the file-size limit (one that lets the PRC through) is
# a failed write: exit 3, no PDF under its final name, no temporary left.
prc_size=$(stat -c %s "$out/$stem.prc")
pdf_size=$(stat -c %s "$out/$stem.pdf")
kib=$(( (prc_size + 1023) / 1024 ))
if [ $(( kib * 1024 )) -lt "$pdf_size" ]; then
  cut="$out/cut"
  ( trap '' XFSZ; ulimit -f "$kib"; exec "$demo" --out "$cut" ${model:+"$model"} ) >/dev/null 2>&1
  status=$?
  [ "$status" -eq 3 ] || { echo "a PDF cut by the file-size limit ended with status $status, not 3"; exit 1; }
  [ ! -e "$cut/$stem.pdf" ] || { echo "a cut PDF was left as $cut/$stem.pdf"; exit 1; }
  if ls "$cut" | grep -q '\.part'; then echo "temporary files left in $cut"; exit 1; fi
fi
# A damaged input ends with a read status and leaves nothing in the folder.
if [ -n "$model" ]; then
  head -c 200 "$model" > "$out/damaged.input"
  if "$demo" --out "$out/damaged" "$out/damaged.input" >/dev/null; then echo "a damaged file was read"; exit 1; fi
  [ ! -e "$out/damaged" ] || [ -z "$(ls -A "$out/damaged")" ] || { echo "output left for a damaged file"; exit 1; }
fi
exit 0
