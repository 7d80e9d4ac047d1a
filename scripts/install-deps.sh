#!/usr/bin/env bash
# Installs the Debian packages the build needs, and only those that are
# missing. Safe to run any number of times.
#   --bench   also the packages only the benchmarks use (Open CASCADE's
#             development packages, which the surface and B-rep mesh
#             benchmarks compare with, and its sample parts (occt-misc),
#             which the real-parts benchmark reads, its STEP and IGES parts
#             through the data-exchange package, Draco's, which the mesh read
#             benchmark compares with, CGAL's, which the constrained
#             Delaunay, clash, boolean, Hausdorff, metric and point-cloud
#             benchmarks compare with, and CGAL's demo meshes (libcgal-demo:
#             bunny, armadillo, elephant, fandisk), which those benchmarks
#             read), and node and npm, with which the boolean benchmark
#             runs Manifold's npm package (manifold-3d, installed into
#             build/manifold at the version and integrity its lock file,
#             bench/boolean/manifold/package-lock.json, pins); the default
#             set leaves them out.
set -euo pipefail

bench=0
for arg in "$@"; do
  case "$arg" in
    --bench) bench=1 ;;
    *) echo "install-deps.sh: unknown option $arg (known: --bench)" >&2; exit 2 ;;
  esac
done

packages=(
  build-essential cmake ninja-build pkg-config ccache
  clang libclang-rt-14-dev
  zlib1g-dev libdeflate-dev libstb-dev libfreetype-dev fonts-dejavu-core qpdf
  libgtest-dev libgmock-dev libbenchmark-dev
)
if [ "$bench" -eq 1 ]; then
  packages+=(libocct-modeling-data-dev libocct-modeling-algorithms-dev libocct-data-exchange-dev occt-misc libdraco-dev libcgal-dev libcgal-demo nodejs)
  # Debian's npm package; a node that brings its own npm (as other
  # packagings of nodejs do, which conflict with it) needs none.
  if ! command -v npm >/dev/null 2>&1; then
    packages+=(npm)
  fi
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -ne 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
  fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Manifold's npm package, for the boolean benchmark: never global, into a
# folder of the build tree, exactly as the lock file pins it (npm ci checks
# every package's integrity against it). Done again only when the lock file
# changed. A failure leaves those rows out (they say so) and fails nothing.
if [ "$bench" -eq 1 ]; then
  root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  source_dir="$root/bench/boolean/manifold"
  target="$root/build/manifold"
  if ! cmp -s "$source_dir/package-lock.json" "$target/package-lock.json" 2>/dev/null ||
     [ ! -f "$target/node_modules/manifold-3d/manifold.js" ]; then
    if command -v npm >/dev/null 2>&1; then
      mkdir -p "$target"
      cp "$source_dir/package.json" "$source_dir/package-lock.json" "$target/"
      if ! (cd "$target" && npm ci --no-audit --no-fund --ignore-scripts --loglevel=error); then
        rm -f "$target/package-lock.json"
        echo "install-deps.sh: manifold-3d could not be installed; the boolean benchmark's Manifold rows are left out" >&2
      fi
    else
      echo "install-deps.sh: npm is missing; the boolean benchmark's Manifold rows are left out" >&2
    fi
  fi
fi
