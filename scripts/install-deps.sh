#!/usr/bin/env bash
# Installs the Debian packages the build needs, and only those that are
# missing. Safe to run any number of times.
#   --bench   also the packages only the benchmarks use (Open CASCADE's
#             development packages, which the surface and B-rep mesh
#             benchmarks compare with, and its sample parts (occt-misc),
#             which the real-parts benchmark reads, Draco's, which the mesh read
#             benchmark compares with, CGAL's, which the constrained
#             Delaunay, clash, boolean, Hausdorff, metric and point-cloud
#             benchmarks compare with, and CGAL's demo meshes (libcgal-demo:
#             bunny, armadillo, elephant, fandisk), which those benchmarks
#             read); the default set leaves them out.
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
  zlib1g-dev libstb-dev libfreetype-dev fonts-dejavu-core qpdf
  libgtest-dev libgmock-dev libbenchmark-dev
)
if [ "$bench" -eq 1 ]; then
  packages+=(libocct-modeling-data-dev libocct-modeling-algorithms-dev occt-misc libdraco-dev libcgal-dev libcgal-demo)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
