#!/usr/bin/env bash
# Runs every test program of a build tree once, whole, as one process with
# its tests in random order, so that a test that leaves process-wide state
# behind (environment, hooks, service tables, the session, settings) makes
# a later one fail. CTest runs each test in a process of its own and cannot
# see that.
#
#   scripts/run-shuffled-tests.sh [build dir] [program ...]
#
# The build dir defaults to build/test; without programs, every
# bin/test_* is run. The seed is QM_SHUFFLE_SEED when set, else a fresh
# one; it is printed so that a failing order can be replayed with
#   QM_SHUFFLE_SEED=<seed> scripts/run-shuffled-tests.sh build/test test_kernel_x
# QM_SHUFFLE_JOBS programs run at a time (default: the number of CPUs).
# Exits non-zero when any program fails; the log of each failing program
# is printed.
set -uo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/test}
shift || true
build=$(cd "$build" 2>/dev/null && pwd) || { echo "run-shuffled-tests: no build tree ${1:-build/test}" >&2; exit 2; }
seed=${QM_SHUFFLE_SEED:-$(( (RANDOM << 15 | RANDOM) % 99999 + 1 ))}
jobs=${QM_SHUFFLE_JOBS:-$(nproc)}

if [ ! -d "$build/bin" ]; then
  echo "run-shuffled-tests: no $build/bin" >&2
  exit 2
fi

programs=()
if [ $# -gt 0 ]; then
  for p in "$@"; do programs+=("$build/bin/$(basename "$p")"); done
else
  for p in "$build"/bin/test_*; do [ -x "$p" ] && programs+=("$p"); done
fi
if [ ${#programs[@]} -eq 0 ]; then
  echo "run-shuffled-tests: no test programs in $build/bin" >&2
  exit 2
fi

logs="$build/shuffled-logs"
rm -rf "$logs"
mkdir -p "$logs"
# The tests run in the folder and with the sanitizer options CTest gives
# them (tests/CMakeLists.txt).
workdir="$build/tests"
[ -d "$workdir" ] || workdir="$build"
export ASAN_OPTIONS="allocator_may_return_null=1:detect_leaks=1"
export QM_SHUFFLE_LOGS="$logs" QM_SHUFFLE_SEED_VALUE="$seed"

echo "Shuffled run of ${#programs[@]} test programs, seed $seed"
printf '%s\n' "${programs[@]}" | (cd "$workdir" && xargs -P "$jobs" -I{} bash -c '
  p="$1"
  name=$(basename "$p")
  log="$QM_SHUFFLE_LOGS/$name.log"
  start=$SECONDS
  if "$p" --gtest_shuffle --gtest_random_seed="$QM_SHUFFLE_SEED_VALUE" --gtest_brief=1 > "$log" 2>&1; then
    echo "  passed  $name ($((SECONDS - start)) s)"
  else
    echo "  FAILED  $name ($((SECONDS - start)) s)"
    : > "$log.failed"
  fi' _ {})

failed=0
for f in "$logs"/*.failed; do
  [ -e "$f" ] || continue
  log=${f%.failed}
  failed=$((failed + 1))
  echo "---- $(basename "$log" .log) (seed $seed) ----"
  tail -n 60 "$log"
done
if [ $failed -ne 0 ]; then
  echo "Shuffled run: $failed of ${#programs[@]} programs failed (seed $seed)"
  exit 1
fi
echo "Shuffled run: all ${#programs[@]} programs passed (seed $seed)"
