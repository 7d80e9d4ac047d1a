#pragma once
// The meshes of CGAL's demo data (bunny, armadillo, elephant, fandisk and
// two defective ones), read from the OFF files the build extracts from
// libcgal-demo's archive (bench/CMakeLists.txt, qm_bench_use_demo_meshes).
// A benchmark built without them, or a file that is missing or does not
// read, leaves its rows out and says why.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "BenchMesh.h"

namespace benchdemo {

using hausdorffbench::BenchMesh;

// The names of the meshes the build extracts (without ".off").
inline const char* const kDemoMeshNames[] = {"armadillo", "bunny00", "elephant", "fandisk"};

// Reads an OFF file (points, then faces as vertex counts and indices; a
// face of more than three vertices split as a fan). False, with the reason
// in why, for a file that is missing, malformed or names a vertex it lacks.
inline bool ReadOff(const std::string& path, BenchMesh& mesh, std::string& why) {
  mesh = BenchMesh();
  std::ifstream in(path);
  if (!in) {
    why = "cannot open " + path;
    return false;
  }
  std::string word;
  if (!(in >> word) || word != "OFF") {
    why = path + " is not an OFF file";
    return false;
  }
  uint64_t points = 0, faces = 0, edges = 0;
  if (!(in >> points >> faces >> edges) || points > (1u << 26) || faces > (1u << 26)) {
    why = path + ": bad header";
    return false;
  }
  mesh.points.resize(points);
  for (auto& p : mesh.points)
    if (!(in >> p[0] >> p[1] >> p[2])) {
      why = path + ": short point list";
      return false;
    }
  std::vector<uint32_t> face;
  for (uint64_t f = 0; f < faces; ++f) {
    uint32_t n = 0;
    if (!(in >> n) || n < 3 || n > 1024) {
      why = path + ": bad face";
      return false;
    }
    face.resize(n);
    for (uint32_t& v : face)
      if (!(in >> v) || v >= points) {
        why = path + ": a face names a missing vertex";
        return false;
      }
    std::string rest;
    std::getline(in, rest);  // colours, if any
    for (uint32_t k = 1; k + 1 < n; ++k) mesh.triangles.push_back({face[0], face[k], face[k + 1]});
  }
  return true;
}

// The demo mesh of that name, or false with the reason (the benchmark was
// built without the demo data, or the file does not read).
inline bool LoadDemoMesh(const std::string& name, BenchMesh& mesh, std::string& why) {
#ifdef QM_BENCH_DEMO_MESHES
  return ReadOff(std::string(QM_BENCH_DEMO_MESHES) + name + ".off", mesh, why);
#else
  (void)name;
  mesh = BenchMesh();
  why = "built without CGAL's demo meshes (libcgal-demo; scripts/install-deps.sh --bench installs it)";
  return false;
#endif
}

// The mesh moved along (1, 1, 1) / sqrt(3) by that fraction of its box's
// diagonal.
inline BenchMesh MovedByDiagonal(const BenchMesh& mesh, double fraction) {
  double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  for (const auto& p : mesh.points)
    for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], p[k]), hi[k] = std::max(hi[k], p[k]);
  const double diagonal = std::sqrt((hi[0] - lo[0]) * (hi[0] - lo[0]) + (hi[1] - lo[1]) * (hi[1] - lo[1]) +
                                    (hi[2] - lo[2]) * (hi[2] - lo[2]));
  const double step = fraction * diagonal / std::sqrt(3.0);
  BenchMesh moved = mesh;
  for (auto& p : moved.points)
    for (double& c : p) c += step;
  return moved;
}

// The volume the triangles enclose (positive when they face out).
inline double SignedVolume(const BenchMesh& mesh) {
  double volume = 0.0;
  for (const auto& t : mesh.triangles) {
    const auto &a = mesh.points[t[0]], &b = mesh.points[t[1]], &c = mesh.points[t[2]];
    volume += (a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
               a[2] * (b[0] * c[1] - b[1] * c[0])) /
              6.0;
  }
  return volume;
}

// The closed mesh with its triangles turned to face out.
inline BenchMesh FacingOut(BenchMesh mesh) {
  if (SignedVolume(mesh) < 0.0)
    for (auto& t : mesh.triangles) std::swap(t[1], t[2]);
  return mesh;
}

}  // namespace benchdemo
