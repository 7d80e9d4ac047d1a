// The nearest points of a cloud of 10^4 points on a poly B-rep sphere
// mesh, triangles only, against brute force over every triangle with a
// distance of its own (not the kernel's routine): the same distance within
// the rounding on every point and every thread count, whatever order the
// points are searched in.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "kernel/serialization/StartedKernelTest.h"
#include "representation/QmPolyBrepModel.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tools/projectpointcloud/QmProjectPointCloudManager.h"
#include "tools/projectpointcloud/QmProjectPointCloudResult.h"

namespace {

// A latitude-longitude unit sphere of rings x segments, one face of plain
// triangles over single-precision points.
QmCstPtr<Qm3DTessData> SphereMesh(uint32_t rings, uint32_t segments) {
  QmCstPtr<Qm3DTessData> tess(new Qm3DTessData);
  QmTArray<float>& xyz = tess->GetCoordinatesForWrite();
  auto add = [&](double theta, double phi) {
    xyz.Append(static_cast<float>(std::sin(theta) * std::cos(phi)));
    xyz.Append(static_cast<float>(std::sin(theta) * std::sin(phi)));
    xyz.Append(static_cast<float>(std::cos(theta)));
  };
  add(0, 0);
  for (uint32_t i = 1; i < rings; ++i)
    for (uint32_t j = 0; j < segments; ++j) add(M_PI * i / rings, 2 * M_PI * j / segments);
  add(M_PI, 0);
  const uint32_t south = 1 + (rings - 1) * segments;
  auto ring = [&](uint32_t i, uint32_t j) { return 1 + (i - 1) * segments + j % segments; };
  std::vector<uint32_t> corners;
  auto triangle = [&](uint32_t a, uint32_t b, uint32_t c) { corners.insert(corners.end(), {a, b, c}); };
  for (uint32_t j = 0; j < segments; ++j) triangle(0, ring(1, j), ring(1, j + 1));
  for (uint32_t i = 1; i + 1 < rings; ++i)
    for (uint32_t j = 0; j < segments; ++j) {
      triangle(ring(i, j), ring(i + 1, j), ring(i + 1, j + 1));
      triangle(ring(i, j), ring(i + 1, j + 1), ring(i, j + 1));
    }
  for (uint32_t j = 0; j < segments; ++j) triangle(south, ring(rings - 1, j + 1), ring(rings - 1, j));
  QmFaceTessData* record = tess->SetNumberOfFaces(1);
  record->m_usUsedEntitiesFlag = kQmTessTriangle;
  record->m_aSizesTriangulated.Append(static_cast<uint32_t>(corners.size() / 3));
  for (const uint32_t p : corners) {
    tess->m_aTriangulatedIndexes.Append(0);
    tess->m_aTriangulatedIndexes.Append(3 * p);
  }
  return tess;
}

using Point = std::array<double, 3>;

Point Minus(const Point& a, const Point& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double Dot(const Point& a, const Point& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Point Cross(const Point& a, const Point& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// The distance from p to the segment ab: the foot of p on its line, held
// to the segment.
double SegmentDistance(const Point& p, const Point& a, const Point& b) {
  const Point d = Minus(b, a);
  const double length = Dot(d, d);
  const double s = length > 0.0 ? std::clamp(Dot(Minus(p, a), d) / length, 0.0, 1.0) : 0.0;
  const Point foot = {a[0] + s * d[0], a[1] + s * d[1], a[2] + s * d[2]};
  const Point e = Minus(p, foot);
  return std::sqrt(Dot(e, e));
}

// The distance from p to the triangle abc, worked out apart from the
// kernel's routines: the foot of p on the triangle's plane when it lies
// on the inner side of all three sides, else the nearest of the sides.
double TriangleDistance(const Point& p, const Point& a, const Point& b, const Point& c) {
  const Point n = Cross(Minus(b, a), Minus(c, a));
  const double nn = Dot(n, n);
  if (nn > 0.0) {
    const double t = Dot(Minus(p, a), n) / nn;
    const Point q = {p[0] - t * n[0], p[1] - t * n[1], p[2] - t * n[2]};
    if (Dot(Cross(Minus(b, a), Minus(q, a)), n) >= 0.0 && Dot(Cross(Minus(c, b), Minus(q, b)), n) >= 0.0 &&
        Dot(Cross(Minus(a, c), Minus(q, c)), n) >= 0.0)
      return std::fabs(t) * std::sqrt(nn);
  }
  return std::min({SegmentDistance(p, a, b), SegmentDistance(p, b, c), SegmentDistance(p, c, a)});
}

double BruteForceDistance(const QmProjectPointCloudManager& manager, const QmgVector3d& p) {
  const QmTArray<float>& xyz = manager.GetCoordinates();
  const QmTArray<unsigned int>& t = manager.GetTriangles();
  const Point point = {p.m_dX, p.m_dY, p.m_dZ};
  double best = std::numeric_limits<double>::infinity();
  for (uint32_t k = 0; k + 2 < t.GetCount(); k += 3) {
    Point v[3];
    for (int c = 0; c < 3; ++c)
      for (int i = 0; i < 3; ++i) v[c][i] = xyz[t[k + c] + i];
    best = std::min(best, TriangleDistance(point, v[0], v[1], v[2]));
  }
  return best;
}

class PointCloudNearest : public prctest::StartedKernelTest {};

TEST_F(PointCloudNearest, EveryPointOfALargeCloudFindsTheNearestTriangle) {
  QmCstPtr<QmPolyBrepModel> model(new QmPolyBrepModel);
  ASSERT_EQ(model->SetTessellation(SphereMesh(24, 48).Get()), 0u);
  std::unique_ptr<QmProjectPointCloudManager> manager;
  ASSERT_EQ(QmProjectPointCloudManager::Create({model.Get()}, {}, false, nullptr, manager), 0u);
  // Half the points anywhere in a box around the sphere (inside it too),
  // half within 0.02 of it, where neighbouring triangles lie nearly as
  // near as the nearest.
  std::mt19937_64 random(11);
  std::uniform_real_distribution<double> box(-1.4, 1.4), unit(-1.0, 1.0);
  std::vector<QmgVector3d> points;
  for (int k = 0; k < 10000; ++k) {
    if (k % 2 == 0) {
      points.emplace_back(box(random), box(random), box(random));
      continue;
    }
    QmgVector3d d(unit(random), unit(random), unit(random));
    const double l = std::sqrt(d.m_dX * d.m_dX + d.m_dY * d.m_dY + d.m_dZ * d.m_dZ);
    const double r = (1.0 + 0.02 * unit(random)) / (l > 0.0 ? l : 1.0);
    points.emplace_back(d.m_dX * r, d.m_dY * r, d.m_dZ * r);
  }
  std::vector<double> expected;
  for (const QmgVector3d& p : points) expected.push_back(BruteForceDistance(*manager, p));
  for (const uint32_t threads : {1u, 4u}) {
    std::vector<QmProjectPointCloudResult> results;
    ASSERT_EQ(manager->Project(points.data(), static_cast<uint32_t>(points.size()), nullptr, threads, 0.01, 0.0, false,
                               0.0, true, results),
              0u);
    ASSERT_EQ(results.size(), points.size());
    int wrong = 0;
    for (size_t i = 0; i < points.size(); ++i) {
      const QmProjectPointCloudResult& r = results[i];
      EXPECT_EQ(r.m_uiPointIndex, i);
      // The search works with squared distances, which carry the rounding
      // of coordinates of the sphere's size (1e-16) however near the mesh
      // the point is: the squares agree to that.
      const double squares = std::fabs(r.m_dDistance * r.m_dDistance - expected[i] * expected[i]);
      const bool same = squares <= 1e-12 * expected[i] * expected[i] + 1e-15;
      if (!same && ++wrong <= 5)
        ADD_FAILURE() << "point " << i << " on " << threads << " threads: " << r.m_dDistance << " for "
                      << expected[i];
      // The projected point lies at the distance found (to the rounding of
      // the distance's square near the mesh).
      const QmgVector3d d = r.m_projectedPoint - points[i];
      EXPECT_NEAR(std::sqrt(d.m_dX * d.m_dX + d.m_dY * d.m_dY + d.m_dZ * d.m_dZ), r.m_dDistance, 1e-10);
    }
    EXPECT_EQ(wrong, 0) << threads << " threads";
  }
}

}  // namespace
