#pragma once
// The clouds of the point-cloud projection benchmark: 10^6 points around a
// mesh (half of them uniform in its box grown by a tenth of its diagonal,
// half near its surface: a random point of a random triangle moved along
// the triangle's normal by up to 3% of the diagonal, either side), and the
// meshes they are projected onto: a latitude-longitude sphere and a torus
// of about 10^5 triangles, a mesh of CGAL's demo data where its package is
// installed, and the meshes of sample B-rep bodies whose faces our side
// projects onto exactly. Both sides read the mesh's single-precision
// vertices.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "../hausdorff/HausdorffMeshes.h"
#include "base/QmSinglePrecision.h"

namespace pointcloudbench {

using hausdorffbench::BenchMesh;
using Point = std::array<double, 3>;

constexpr uint32_t kCloudSize = 1000000;

struct CloudCase {
  std::string name;
  // The mesh the peer searches: the mesh our side projects onto, or the
  // manager's mesh of the B-rep body.
  BenchMesh mesh;
  std::vector<Point> points;
  // Why the case cannot run here; empty when it can.
  std::string missing;
  // Our side projects onto the body's B-rep faces (exact mode), the peer
  // onto the body's mesh.
  bool brep = false;
  // For B-rep cases: the manager's tolerance, by which the mesh may lie
  // off the faces.
  double tolerance = 0.0;
  // The diagonal of the mesh's box.
  double scale = 0.0;
};

// Every case, built on first use (defined by the benchmark's main file,
// which makes the B-rep bodies' meshes).
const std::vector<CloudCase>& CloudCases();

// The nearest distance of every point as each row found it, by row name,
// compared across the sides once every row has run.
std::vector<double>& RowDistances(const std::string& row);

// A point as both sides read the mesh's vertices (rounded out of line:
// the optimiser may drop a narrowing and widening pair written inline).
inline Point SinglePrecision(const Point& p) {
  return {QmSinglePrecision(p[0]), QmSinglePrecision(p[1]), QmSinglePrecision(p[2])};
}

// The torus of radii major and minor around the z axis, rings x segments
// quads of two triangles each.
inline BenchMesh TorusMesh(uint32_t rings, uint32_t segments, double major, double minor) {
  BenchMesh m;
  for (uint32_t i = 0; i < rings; ++i)
    for (uint32_t j = 0; j < segments; ++j) {
      const double u = 2 * M_PI * i / rings, v = 2 * M_PI * j / segments;
      const double r = major + minor * std::cos(v);
      m.points.push_back({r * std::cos(u), r * std::sin(u), minor * std::sin(v)});
    }
  auto at = [&](uint32_t i, uint32_t j) { return (i % rings) * segments + j % segments; };
  for (uint32_t i = 0; i < rings; ++i)
    for (uint32_t j = 0; j < segments; ++j) {
      m.triangles.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
      m.triangles.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
    }
  return m;
}

// The diagonal of the mesh's box, and its corners.
inline double Diagonal(const BenchMesh& mesh, Point& lo, Point& hi) {
  lo = hi = mesh.points[0];
  for (const Point& p : mesh.points)
    for (int i = 0; i < 3; ++i) lo[i] = std::min(lo[i], p[i]), hi[i] = std::max(hi[i], p[i]);
  return std::sqrt((hi[0] - lo[0]) * (hi[0] - lo[0]) + (hi[1] - lo[1]) * (hi[1] - lo[1]) +
                   (hi[2] - lo[2]) * (hi[2] - lo[2]));
}

// The cloud around a mesh (see the file's comment), the same for a seed.
inline std::vector<Point> CloudAround(const BenchMesh& mesh, uint32_t count, uint32_t seed) {
  Point lo, hi;
  const double diagonal = Diagonal(mesh, lo, hi);
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::uniform_int_distribution<size_t> triangle(0, mesh.triangles.size() - 1);
  std::vector<Point> out;
  out.reserve(count);
  const double grow = 0.1 * diagonal;
  for (uint32_t k = 0; k < count / 2; ++k) {
    Point p;
    for (int i = 0; i < 3; ++i) p[i] = lo[i] - grow + unit(random) * (hi[i] - lo[i] + 2 * grow);
    out.push_back(p);
  }
  while (out.size() < count) {
    const auto& t = mesh.triangles[triangle(random)];
    const Point a = SinglePrecision(mesh.points[t[0]]), b = SinglePrecision(mesh.points[t[1]]),
                c = SinglePrecision(mesh.points[t[2]]);
    double s = unit(random), u = unit(random);
    if (s + u > 1) s = 1 - s, u = 1 - u;
    Point e0, e1, n;
    for (int i = 0; i < 3; ++i) e0[i] = b[i] - a[i], e1[i] = c[i] - a[i];
    n = {e0[1] * e1[2] - e0[2] * e1[1], e0[2] * e1[0] - e0[0] * e1[2], e0[0] * e1[1] - e0[1] * e1[0]};
    const double l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (!(l > 0)) continue;
    const double off = (unit(random) * 2 - 1) * 0.03 * diagonal / l;
    Point p;
    for (int i = 0; i < 3; ++i) p[i] = a[i] + s * e0[i] + u * e1[i] + off * n[i];
    out.push_back(p);
  }
  return out;
}

}  // namespace pointcloudbench
