#!/usr/bin/env bash
# Checks the kernel as a package, the way a caller uses it: installs the
# built tree into a folder of its own, checks that every installed header
# compiles on its own, builds the installed examples from a copy outside
# the source tree against that installation alone (CMake's find_package,
# and pkg-config for two of them), runs them on the corpus and on what they
# write, and checks that every code snippet of the guide is taken from an
# example. Fails when any step fails.
#   scripts/check-examples.sh [build-tree]     (default build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir="$PWD"
tree="${1:-build/release}"
work="$tree/package"
prefix="$PWD/$work/install"

rm -rf "$work"
mkdir -p "$work/out"
echo "== install into $work/install"
cmake --install "$tree" --prefix "$prefix" > "$work/install.log"

# Nothing installed may point back into the source or build tree.
if grep -rIl -- "$source_dir" "$prefix" > "$work/paths.log"; then
  echo "installed files name the build or source tree:" >&2
  cat "$work/paths.log" >&2
  exit 1
fi
for library in "$prefix"/lib/libQm*.so.0; do
  if readelf -d "$library" | grep -E "RUNPATH|RPATH" | grep -qv '\$ORIGIN'; then
    echo "$library: a run path other than \$ORIGIN" >&2
    exit 1
  fi
done

echo "== every installed header compiles on its own"
include_dir="$prefix/include/qmkernel"
header_flags="$(PKG_CONFIG_PATH="$prefix/lib/pkgconfig" pkg-config --cflags qmkernel)"
export header_flags
(cd "$include_dir" && find . -name '*.h' | sed 's|^\./||' | sort) > "$work/headers.txt"
if ! xargs -P "${QM_HEADER_JOBS:-6}" -I{} sh -c \
    'printf "#include \"%s\"\n" "$1" | g++ -std=c++20 $header_flags -fsyntax-only -x c++ - 2> /dev/null ||
     echo "$1"' _ {} < "$work/headers.txt" > "$work/headers-failed.txt"; then
  echo "the header check could not run" >&2
  exit 1
fi
if [ -s "$work/headers-failed.txt" ]; then
  echo "installed headers that do not compile on their own:" >&2
  cat "$work/headers-failed.txt" >&2
  first="$(head -n 1 "$work/headers-failed.txt")"
  # shellcheck disable=SC2086
  printf '#include "%s"\n' "$first" | g++ -std=c++20 $header_flags -fsyntax-only -x c++ - 2>&1 | head -n 20 >&2 || true
  exit 1
fi
echo "   $(wc -l < "$work/headers.txt") headers"

echo "== build the installed examples against the installed package"
examples_dir="$prefix/share/qmkernel/examples"
if ! diff -r examples "$examples_dir" > "$work/examples.diff"; then
  echo "the installed examples differ from examples/:" >&2
  cat "$work/examples.diff" >&2
  exit 1
fi
cp -r "$examples_dir" "$work/src"
cmake -S "$work/src" -B "$work/examples" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_FLAGS="-Wall -Wextra -Werror" > "$work/configure.log"
cmake --build "$work/examples" > "$work/build.log" || { cat "$work/build.log" >&2; exit 1; }
if grep -q -- "$source_dir/kernel\|$source_dir/platform" "$work/examples/build.ninja"; then
  echo "the examples' build reaches into the source tree" >&2
  exit 1
fi
echo "== build two examples with pkg-config (the kernel, and the sample models over it)"
# shellcheck disable=SC2046
g++ -std=c++20 -I"$work/src/common" "$work/src/read_tree/read_tree.cpp" -o "$work/read_tree_pc" \
  $(PKG_CONFIG_PATH="$prefix/lib/pkgconfig" pkg-config --cflags --libs qmkernel)
# shellcheck disable=SC2046
g++ -std=c++20 -I"$work/src/common" "$work/src/exact_properties/exact_properties.cpp" -o "$work/exact_properties_pc" \
  $(PKG_CONFIG_PATH="$prefix/lib/pkgconfig" pkg-config --cflags --libs qmkernel-samples)

bin="$work/examples"
run() {
  if ! "$@" > "$work/run.log" 2>&1; then
    echo "failed: $*" >&2
    cat "$work/run.log" >&2
    exit 1
  fi
}
echo "== run the examples"
run "$bin/build_and_write/build_and_write" "$work/out"
run "$bin/markup_notes/markup_notes" "$work/out"
# The model tools on the sample bodies; each checks its own answers.
for tool in exact_properties mesh_booleans sew_faces hidden_lines clash_check compare_models point_cloud \
    planar_section; do
  run "$bin/$tool/$tool"
done
run "$bin/validation_properties/validation_properties" "$work/out"
files=(tests/data/prc/*.prc tests/data/prc-nanoprc/*.prc "$work"/out/*.prc)
for file in "${files[@]}"; do
  run "$bin/read_tree/read_tree" "$file"
  run "$bin/mesh_items/mesh_items" "$file"
  run "$bin/exact_properties/exact_properties" "$file"
done
LD_LIBRARY_PATH="$prefix/lib" run "$work/read_tree_pc" tests/data/prc/groups_nested.prc
LD_LIBRARY_PATH="$prefix/lib" run "$work/exact_properties_pc"
echo "   ${#files[@]} files read, meshed and measured, box and cylinder written and read back, note and dimension read back whole"
echo "   the model tools run on the sample bodies"

echo "== the guide's snippets come from the examples"
snippets="$work/snippets"
mkdir -p "$snippets"
awk -v dir="$snippets" '
  /^```(cpp|cmake)$/ { n++; file = sprintf("%s/%03d.%s", dir, n, substr($0, 4)); inside = 1; next }
  /^```$/ && inside { inside = 0; close(file); next }
  inside { print > file }
' docs/GUIDE.md
cat examples/*/*.cpp examples/common/*.h > "$work/examples.cpp"
cat examples/*/CMakeLists.txt > "$work/examples.cmake"
for snippet in "$snippets"/*; do
  examples_text="$work/examples.${snippet##*.}"
  # Every line of the snippet, in order, as a run of the examples' lines.
  if ! awk 'NR == FNR { want[++n] = $0; next }
            { line[++m] = $0 }
            END {
              for (s = 1; s + n - 1 <= m; s++) {
                ok = 1
                for (k = 1; k <= n; k++) if (line[s + k - 1] != want[k]) { ok = 0; break }
                if (ok) exit 0
              }
              exit 1
            }' "$snippet" "$examples_text"; then
    echo "docs/GUIDE.md: this snippet is not taken from an example:" >&2
    cat "$snippet" >&2
    exit 1
  fi
done
echo "   $(ls "$snippets" | wc -l) snippets found in the examples"
