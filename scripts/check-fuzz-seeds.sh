#!/usr/bin/env bash
# Runs every fuzz target once on each of its seeds (fuzz/seeds/<target>;
# the read road's targets, prc_load and prc_read_mesh, also on the PRC
# corpus of tests/data/prc) and lists the inputs that take longer than the
# limit. A target spends its run on mutations only once its seeds are
# quick, so each slow seed is a finding: the script fails when it lists one.
# Corpus files above 1 MB are not seeds (a fuzzer does not mutate inputs of
# that size usefully); they are named and passed over.
#   scripts/check-fuzz-seeds.sh [fuzz tree] [limit in ms]
set -uo pipefail
tree=${1:-build/fuzz}
limit=${2:-1000}
status=0
mkdir -p "$tree/logs"
for f in "$tree"/bin/fuzz_*; do
  [ -x "$f" ] || continue
  name=$(basename "$f")
  target=${name#fuzz_}
  dirs=("fuzz/seeds/$target")
  case "$target" in
    prc_load) dirs+=(tests/data/prc) ;;
    prc_read_mesh) dirs=(fuzz/seeds/prc_load tests/data/prc) ;;
  esac
  inputs=()
  for d in "${dirs[@]}"; do
    [ -d "$d" ] || continue
    while IFS= read -r -d '' file; do
      if [ "$d" = tests/data/prc ] && [ "$(stat -c %s "$file")" -gt 1048576 ]; then
        echo "$name: $file passed over ($(stat -c %s "$file") bytes)"
        continue
      fi
      inputs+=("$file")
    done < <(find "$d" -maxdepth 1 -type f ! -name '*.md' ! -name '*.json' ! -name '*.asy' -print0 | sort -z)
  done
  [ ${#inputs[@]} -eq 0 ] && continue
  log="$tree/logs/$name.seeds.log"
  if ! "$f" -rss_limit_mb=2048 "${inputs[@]}" > "$log" 2>&1; then
    echo "$name: a seed failed (see $log)"
    tail -n 20 "$log"
    status=1
    continue
  fi
  # libFuzzer prints "Executed <file> in <n> ms" for each input it runs.
  slow=$(awk -v limit="$limit" '/^Executed .* in [0-9]+ ms$/ { ms = $(NF-1); if (ms + 0 > limit) print "  " $2 ": " ms " ms" }' "$log")
  worst=$(awk '/^Executed .* in [0-9]+ ms$/ { ms = $(NF-1) + 0; if (ms > m) { m = ms; w = $2 } } END { if (w != "") print w " " m " ms" }' "$log")
  echo "$name: ${#inputs[@]} seed(s), slowest ${worst:-none}"
  if [ -n "$slow" ]; then
    echo "$name: seeds over $limit ms:"
    echo "$slow"
    status=1
  fi
done
exit $status
