// The Hausdorff distance of two tessellations: a mesh to itself and to a
// moved copy, a coarse and a fine mesh of one sphere against their chord
// deviation, both directions against one, plain all-pairs measures of the
// same vertices and triangles on random meshes, thresholds, bad input.
#include "tools/boolean/HaussdorfDistance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "core/QmCstPtr.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tools/spacepartitionning/QmTriangleRoutines.h"

namespace {

using QmKernelTools::Boolean::Tessellated::HaussdorfDistance;
using QmKernelTools::SpacePartition::ComputePointTriangleSquaredDistance;
using QmKernelTools::SpacePartition::ComputeTriangleTriangleSquaredDistance;

constexpr double kNoThreshold = 1e30;

struct Mesh {
  std::vector<double> points;          // xyz
  std::vector<uint32_t> triangles;     // point numbers, three a triangle
  std::vector<uint32_t> facesOfFirst;  // triangle count of each face record (one record when empty)
};

QmCstPtr<Qm3DTessData> ToTessellation(const Mesh& mesh) {
  QmCstPtr<Qm3DTessData> tess(new Qm3DTessData);
  QmTArray<float>& xyz = tess->GetCoordinatesForWrite();
  for (double v : mesh.points) xyz.Append(static_cast<float>(v));
  std::vector<uint32_t> sizes = mesh.facesOfFirst;
  if (sizes.empty()) sizes.push_back(static_cast<uint32_t>(mesh.triangles.size() / 3));
  QmFaceTessData* records = tess->SetNumberOfFaces(static_cast<uint32_t>(sizes.size()));
  uint32_t corner = 0;
  for (size_t f = 0; f < sizes.size(); ++f) {
    records[f].m_usUsedEntitiesFlag = kQmTessTriangle;
    records[f].m_aSizesTriangulated.Append(sizes[f]);
    records[f].m_uiStartTriangulated = tess->m_aTriangulatedIndexes.GetCount();
    for (uint32_t k = 0; k < 3 * sizes[f]; ++k) {
      tess->m_aTriangulatedIndexes.Append(0);  // normal
      tess->m_aTriangulatedIndexes.Append(3 * mesh.triangles[corner++]);
    }
  }
  return tess;
}

// A latitude-longitude mesh of the sphere (radius r, centre c) with pole
// fans; every vertex on the sphere, the noise moving each radially.
Mesh Sphere(uint32_t rings, uint32_t segments, double r = 1.0, const double c[3] = nullptr, double noise = 0.0,
            uint64_t seed = 1) {
  std::mt19937_64 g(seed);
  std::uniform_real_distribution<double> u(-noise, noise);
  const double zero[3] = {0, 0, 0};
  if (c == nullptr) c = zero;
  Mesh m;
  auto add = [&](double theta, double phi) {
    const double rr = r * (1.0 + (noise > 0 ? u(g) : 0.0));
    m.points.insert(m.points.end(), {c[0] + rr * std::sin(theta) * std::cos(phi),
                                     c[1] + rr * std::sin(theta) * std::sin(phi), c[2] + rr * std::cos(theta)});
  };
  add(0, 0);
  for (uint32_t i = 1; i < rings; ++i)
    for (uint32_t j = 0; j < segments; ++j) add(M_PI * i / rings, 2 * M_PI * j / segments);
  add(M_PI, 0);
  const uint32_t south = 1 + (rings - 1) * segments;
  auto ring = [&](uint32_t i, uint32_t j) { return 1 + (i - 1) * segments + j % segments; };
  for (uint32_t j = 0; j < segments; ++j) m.triangles.insert(m.triangles.end(), {0, ring(1, j), ring(1, j + 1)});
  for (uint32_t i = 1; i + 1 < rings; ++i)
    for (uint32_t j = 0; j < segments; ++j)
      m.triangles.insert(m.triangles.end(), {ring(i, j), ring(i + 1, j), ring(i + 1, j + 1), ring(i, j),
                                             ring(i + 1, j + 1), ring(i, j + 1)});
  for (uint32_t j = 0; j < segments; ++j)
    m.triangles.insert(m.triangles.end(), {south, ring(rings - 1, j + 1), ring(rings - 1, j)});
  return m;
}

Mesh Moved(Mesh m, double dx, double dy, double dz) {
  for (size_t i = 0; i < m.points.size(); i += 3) {
    m.points[i] += dx;
    m.points[i + 1] += dy;
    m.points[i + 2] += dz;
  }
  return m;
}

// The unit cube's surface, two triangles a side.
Mesh Cube() {
  Mesh m;
  for (int i = 0; i < 8; ++i) m.points.insert(m.points.end(), {double(i & 1), double((i >> 1) & 1), double(i >> 2)});
  m.triangles = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                 2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
  return m;
}

void Corners(const Mesh& m, size_t t, double p[3][3]) {
  for (int k = 0; k < 3; ++k)
    for (int c = 0; c < 3; ++c) p[k][c] = static_cast<float>(m.points[3 * m.triangles[3 * t + k] + c]);
}

// The same measure, all pairs, one direction: every vertex of a, every
// triangle of a (at its centroid when it touches b), to b.
double OneWay(const Mesh& a, const Mesh& b) {
  auto toB = [&](auto&& measure) {
    double best = std::numeric_limits<double>::max();
    for (size_t t = 0; t < b.triangles.size() / 3; ++t) {
      double q[3][3];
      Corners(b, t, q);
      best = std::min(best, measure(q));
    }
    return std::sqrt(best);
  };
  double d = 0;
  for (size_t i = 0; i < a.points.size(); i += 3) {
    const double p[3] = {static_cast<float>(a.points[i]), static_cast<float>(a.points[i + 1]),
                         static_cast<float>(a.points[i + 2])};
    d = std::max(d, toB([&](double q[3][3]) {
      const double nine[9] = {q[0][0], q[0][1], q[0][2], q[1][0], q[1][1], q[1][2], q[2][0], q[2][1], q[2][2]};
      return ComputePointTriangleSquaredDistance(nine, p);
    }));
  }
  for (size_t t = 0; t < a.triangles.size() / 3; ++t) {
    double p[3][3];
    Corners(a, t, p);
    double e = toB([&](double q[3][3]) {
      double s0, t0, s1, t1;
      return ComputeTriangleTriangleSquaredDistance(q[0], q[1], q[2], p[0], p[1], p[2], 5e-9, s0, t0, s1, t1);
    });
    if (e == 0.0) {
      const double c[3] = {(p[0][0] + p[1][0] + p[2][0]) / 3.0, (p[0][1] + p[1][1] + p[2][1]) / 3.0,
                           (p[0][2] + p[1][2] + p[2][2]) / 3.0};
      e = toB([&](double q[3][3]) {
        const double nine[9] = {q[0][0], q[0][1], q[0][2], q[1][0], q[1][1], q[1][2], q[2][0], q[2][1], q[2][2]};
        return ComputePointTriangleSquaredDistance(nine, c);
      });
    }
    d = std::max(d, e);
  }
  return d;
}

int32_t Measure(const Mesh& a, const Mesh& b, double& d, double threshold = kNoThreshold) {
  QmCstPtr<Qm3DTessData> ta = ToTessellation(a), tb = ToTessellation(b);
  HaussdorfDistance h;
  if (const int32_t status = h.Initialize(ta.Get(), tb.Get()); status != 0) return status;
  return h.Compute(d, threshold);
}

TEST(HaussdorfDistanceTest, ItselfAndMovedCopies) {
  const Mesh sphere = Sphere(12, 24);
  double d = -1;
  ASSERT_EQ(Measure(sphere, sphere, d), 0);
  EXPECT_LT(d, 1e-7);  // the rounding of the coplanar triangle distances
  // The cube moved along an axis: its far side lies the move's length away.
  for (const double move : {0.25, 0.5, 2.0}) {
    ASSERT_EQ(Measure(Cube(), Moved(Cube(), move, 0, 0), d), 0);
    EXPECT_NEAR(d, move, 1e-6) << move;
  }
  // Two spheres moved apart by t: |t| to within the mesh's chord deviation.
  const Mesh fine = Sphere(32, 64);
  ASSERT_EQ(Measure(fine, Moved(fine, 0.3, 0.4, 0.0), d), 0);
  EXPECT_NEAR(d, 0.5, 5e-3);
}

// A coarse and a fine mesh of one sphere: the fine vertices above the
// deepest points of the coarse facets give the coarse chord deviation,
// 1 - (the smallest distance from the centre to a coarse facet).
TEST(HaussdorfDistanceTest, CoarseAndFineSphereGiveTheChordDeviation) {
  const Mesh coarse = Sphere(8, 16), fine = Sphere(64, 128);
  auto deviation = [](const Mesh& m) {
    double nearest = std::numeric_limits<double>::max();
    const double centre[3] = {0, 0, 0};
    for (size_t t = 0; t < m.triangles.size() / 3; ++t) {
      double p[3][3];
      Corners(m, t, p);
      const double nine[9] = {p[0][0], p[0][1], p[0][2], p[1][0], p[1][1], p[1][2], p[2][0], p[2][1], p[2][2]};
      nearest = std::min(nearest, ComputePointTriangleSquaredDistance(nine, centre));
    }
    return 1.0 - std::sqrt(nearest);
  };
  const double coarseDeviation = deviation(coarse), fineDeviation = deviation(fine);
  ASSERT_GT(coarseDeviation, 50 * fineDeviation);
  double d = -1;
  ASSERT_EQ(Measure(coarse, fine, d), 0);
  EXPECT_NEAR(d, coarseDeviation, 2 * fineDeviation);
  double back = -1;
  ASSERT_EQ(Measure(fine, coarse, back), 0);
  EXPECT_EQ(back, d);  // the measure is symmetric
}

// A hemisphere against the whole sphere: from the hemisphere alone the
// distance is 0, both ways it is the far half's distance.
TEST(HaussdorfDistanceTest, BothDirectionsNotOne) {
  const Mesh sphere = Sphere(16, 32);
  Mesh half = sphere;
  half.triangles.clear();
  for (size_t t = 0; t < sphere.triangles.size() / 3; ++t) {
    bool north = true;
    for (int k = 0; k < 3; ++k) north = north && sphere.points[3 * sphere.triangles[3 * t + k] + 2] >= -1e-12;
    if (north) half.triangles.insert(half.triangles.end(), sphere.triangles.begin() + 3 * t,
                                     sphere.triangles.begin() + 3 * t + 3);
  }
  // Only the points its triangles use.
  Mesh used = half;
  used.points.clear();
  std::vector<uint32_t> renumber(sphere.points.size() / 3, 0xFFFFFFFFu);
  for (uint32_t& v : used.triangles) {
    if (renumber[v] == 0xFFFFFFFFu) {
      renumber[v] = static_cast<uint32_t>(used.points.size() / 3);
      used.points.insert(used.points.end(), sphere.points.begin() + 3 * v, sphere.points.begin() + 3 * v + 3);
    }
    v = renumber[v];
  }
  EXPECT_LT(OneWay(used, sphere), 1e-7);
  const double far = OneWay(sphere, used);
  EXPECT_GT(far, 0.9);
  double d = -1;
  ASSERT_EQ(Measure(used, sphere, d), 0);
  EXPECT_NEAR(d, far, 1e-12);
}

// Noisy spheres of a hundred to a thousand triangles against the all-pairs measure
// of the same vertices and triangles.
TEST(HaussdorfDistanceTest, RandomMeshesAgainstAllPairs) {
  const double shifted[3] = {0.05, -0.02, 0.03};
  const struct {
    Mesh a, b;
  } cases[] = {
      {Sphere(20, 26, 1.0, nullptr, 0.02, 7), Sphere(18, 30, 1.0, shifted, 0.03, 8)},
      {Sphere(12, 16, 1.0, nullptr, 0.1, 9), Sphere(16, 12, 0.9, nullptr, 0.1, 10)},
      {Sphere(6, 8, 1.0, nullptr, 0.05, 11), Sphere(20, 20, 1.1, shifted, 0.01, 12)},
  };
  for (const auto& c : cases) {
    const double expected = std::max(OneWay(c.a, c.b), OneWay(c.b, c.a));
    double d = -1;
    ASSERT_EQ(Measure(c.a, c.b, d), 0);
    EXPECT_NEAR(d, expected, 1e-12);
    EXPECT_GT(d, 0.0);
  }
}

TEST(HaussdorfDistanceTest, Thresholds) {
  const Mesh a = Cube(), b = Moved(Cube(), 0.5, 0, 0);
  double d = -1;
  ASSERT_EQ(Measure(a, b, d, 0.0), 0);  // nothing is nearer than 0
  EXPECT_EQ(d, 0.0);
  ASSERT_EQ(Measure(a, b, d, 0.2), 0);  // reached: at least the threshold
  EXPECT_GE(d, 0.2);
  ASSERT_EQ(Measure(a, b, d, 0.75), 0);  // below it: exact
  EXPECT_NEAR(d, 0.5, 1e-6);
  // Several faces: the threshold reached by one face lets the others be
  // measured.
  Mesh faces = Sphere(16, 32);
  faces.facesOfFirst = {32, 960 - 64, 32};
  ASSERT_EQ(Measure(faces, Moved(faces, 0.3, 0, 0), d), 0);
  EXPECT_NEAR(d, 0.3, 1e-3);
}

TEST(HaussdorfDistanceTest, BadInputGivesAStatus) {
  const Mesh cube = Cube();
  Mesh nan = cube;
  nan.points[4] = std::numeric_limits<double>::quiet_NaN();
  Mesh infinite = cube;
  infinite.points[0] = std::numeric_limits<double>::infinity();
  Mesh pastPoints = cube;
  pastPoints.triangles[5] = 8;
  Mesh empty;
  Mesh noTriangles = cube;  // points only: every point lies past any threshold
  noTriangles.triangles.clear();
  const struct {
    const char* what;
    const Mesh& a;
    int32_t status;
  } cases[] = {
      {"a NaN coordinate", nan, 200},   {"an infinite coordinate", infinite, 200},
      {"a point past the coordinates", pastPoints, -1}, {"no coordinates", empty, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    double d = -1;
    EXPECT_EQ(Measure(c.a, cube, d), c.status);
    EXPECT_EQ(Measure(cube, c.a, d), c.status);
  }
  double d = -1;
  ASSERT_EQ(Measure(noTriangles, cube, d, 5.0), 0);
  EXPECT_EQ(d, 5.0);

  // Degenerate triangles (a point, a segment) are measured as what they are.
  Mesh degenerate = cube;
  degenerate.points.insert(degenerate.points.end(), {0.5, 0.5, 3.0, 0.5, 0.5, 4.0});
  degenerate.triangles.insert(degenerate.triangles.end(), {8, 8, 8, 8, 9, 8});
  degenerate.facesOfFirst = {12, 2};
  ASSERT_EQ(Measure(degenerate, cube, d), 0);
  EXPECT_NEAR(d, std::max(OneWay(degenerate, cube), OneWay(cube, degenerate)), 1e-12);
  EXPECT_NEAR(d, 3.0, 1e-6);

  QmCstPtr<Qm3DTessData> t = ToTessellation(cube);
  HaussdorfDistance h;
  EXPECT_EQ(h.Initialize(nullptr, t.Get()), 200);
  EXPECT_EQ(h.Initialize(t.Get(), nullptr), 200);
  EXPECT_EQ(h.Compute(d, 1.0), -1);  // nothing to measure
  ASSERT_EQ(h.Initialize(t.Get(), t.Get()), 0);
  EXPECT_EQ(h.Initialize(t.Get(), t.Get()), -1);  // the trees are built once
}

}  // namespace
