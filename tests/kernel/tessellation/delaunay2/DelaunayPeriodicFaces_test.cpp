// Faces that go round a closed surface without a seam in their loops (a
// sphere band, a torus band, a cylinder band): the face entry meshes them on
// the periodic parameter plane, so the mesh is closed across the seam. The
// result is watertight (every inner edge shared by two triangles, every loop
// edge by one), lies within the sampling's chord of the surface, faces one
// way everywhere and covers the band's area.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgCountedPtr.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgSphere.h"
#include "qmkgeom/QmgTorus.h"
#include "tessellation/QmNormalizedPoolOfPoints.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmStripe.h"
#include "tessellation/delaunay2/DelaunayTriangulateWithCrossingFix.h"

namespace {

using Line = std::vector<std::pair<double, double>>;  // parameter points in order

// Points of a parameter line: count points from (u0, v0) by steps of
// (du, dv); a loop has one more, a whole turn on from its first.
Line Row(int count, double u0, double v0, double du, double dv) {
  Line l;
  for (int k = 0; k < count; ++k) l.push_back({u0 + k * du, v0 + k * dv});
  return l;
}
Line Loop(int count, double u0, double v0, double du, double dv) { return Row(count + 1, u0, v0, du, dv); }

// A face record whose loops are the lines (each a single stripe, closed
// from its last point back to its first) and whose interior rows are the
// rows, all with the surface's points.
struct BandFace {
  QmCstPtr<QmNormalizedPoolOfPoints> pool{new QmNormalizedPoolOfPoints};
  QmCstPtr<QmSolidFaceTessData> record;
  std::set<std::pair<uint32_t, uint32_t>> loopEdges;
  std::set<uint32_t> points;
  BandFace(const QmgSurface& surface, const std::vector<Line>& loops, const std::vector<Line>& rows) {
    record = QmCstPtr<QmSolidFaceTessData>(new QmSolidFaceTessData(pool.Get(), 1, 0, 0));
    // A loop's stripe ends where it started, one period on, on the same
    // pool point (as the stripe of a closed edge does).
    auto stripe = [&](const Line& line, bool closed) {
      QmCstPtr<QmStripe> s(new QmStripe);
      for (size_t k = 0; k < line.size(); ++k) {
        const auto [u, v] = line[k];
        QmgVector3d p;
        EXPECT_EQ(surface.Evaluate(QmgVector2d(u, v), &p), 0u);
        const uint32_t index = closed && k + 1 == line.size()
                                   ? uint32_t(s->m_aIndexes[0])
                                   : pool->AddPoint(float(p.m_dX), float(p.m_dY), float(p.m_dZ));
        points.insert(index);
        s->m_aIndexes.Append(int(index));
        s->m_aParameters.Append(u);
        s->m_aParameters.Append(v);
      }
      return s;
    };
    for (const Line& line : loops) {
      QmCstPtr<QmArrayOfStripes> loop(new QmArrayOfStripes);
      QmCstPtr<QmStripe> s = stripe(line, true);
      for (uint32_t k = 0; k + 1 < s->m_aIndexes.GetCount(); ++k) {
        const uint32_t a = uint32_t(s->m_aIndexes[k]);
        const uint32_t b = uint32_t(s->m_aIndexes[k + 1]);
        loopEdges.insert({std::min(a, b), std::max(a, b)});
      }
      loop->Add(s.Get());
      record->AddLoop(loop.Get());
    }
    for (const Line& row : rows) {
      QmCstPtr<QmArrayOfStripes> set(new QmArrayOfStripes);
      set->Add(stripe(row, false).Get());
      AddToCountedPtrArray(record->m_aInnerWires, set.Get());
    }
  }
  QmgVector3d Point(uint32_t index) const {
    const float* f = pool->GetPointData(index);
    return QmgVector3d(f[0], f[1], f[2]);
  }
};

QmgVector3d Cross(const QmgVector3d& a, const QmgVector3d& b) {
  return QmgVector3d(a.m_dY * b.m_dZ - a.m_dZ * b.m_dY, a.m_dZ * b.m_dX - a.m_dX * b.m_dZ,
                     a.m_dX * b.m_dY - a.m_dY * b.m_dX);
}
double Dot(const QmgVector3d& a, const QmgVector3d& b) {
  return a.m_dX * b.m_dX + a.m_dY * b.m_dY + a.m_dZ * b.m_dZ;
}

struct BandCase {
  const char* name;
  QmgCountedPtr<QmgSurface> surface;
  std::vector<Line> loops;
  std::vector<Line> rows;
  // The distance of a point from the surface, and the surface's outward
  // direction there.
  std::function<double(const QmgVector3d&)> distance;
  std::function<QmgVector3d(const QmgVector3d&)> outward;
  double area;   // of the band
  double chord;  // the largest distance a triangle of the sampling may have
  uint16_t uSamples, vSamples;  // the sampling's counts, which set the parameter scales
};

std::vector<BandCase> Cases() {
  std::vector<BandCase> cases;
  const double pi = 3.14159265358979323846, tau = 2 * pi;
  const double k = 180.0 / pi;  // the surfaces' angles are in degrees
  {
    QmgCountedPtr<QmgSurface> sphere;
    EXPECT_EQ(QmgSphere::Create(QmgAxis2Placement(), 1.0, &sphere), 0u);
    const QmgDomain d = sphere->GetDomain();
    const double u0 = d.m_min.m_dX, period = d.m_max.m_dX - d.m_min.m_dX;
    const double v1 = -0.5 * k, v2 = 0.6 * k;
    // The lower loop runs with u, the upper one against it; unequal
    // samplings; rows that start off the seam.
    std::vector<Line> rows;
    for (int r = 1; r <= 5; ++r) {
      const int n = 44 + 2 * r;
      rows.push_back(Row(n, u0 + 0.37 * r * period / n, v1 + r * (v2 - v1) / 6, period / n, 0.0));
    }
    auto distance = [](const QmgVector3d& p) { return std::fabs(std::sqrt(Dot(p, p)) - 1.0); };
    auto outward = [](const QmgVector3d& p) { return p; };
    const double area = tau * (std::sin(v2 / k) - std::sin(v1 / k));
    cases.push_back({"sphere band", sphere,
                     {Loop(48, u0, v1, period / 48, 0.0), Loop(40, u0 + period, v2, -period / 40, 0.0)}, rows,
                     distance, outward, area, 6e-3, 48, 6});
    // The same band with a loop point at each end of the period: on the
    // seam and within rounding of its far side.
    Line lower = Loop(48, u0, v1, period / 48, 0.0);
    lower.insert(lower.end() - 1, {u0 + period - 1e-5, v1});
    Line upper = Loop(40, u0 + period, v2, -period / 40, 0.0);
    upper.insert(upper.begin() + 1, {u0 + period - 2e-5, v2});
    cases.push_back({"sphere band with points at both ends of the period", sphere, {lower, upper}, rows, distance,
                     outward, area, 6e-3, 48, 6});
  }
  {
    QmgCountedPtr<QmgSurface> torus;
    EXPECT_EQ(QmgTorus::Create(QmgAxis2Placement(), 3.0, 1.0, &torus), 0u);
    const QmgDomain d = torus->GetDomain();
    const double v0 = d.m_min.m_dY, period = d.m_max.m_dY - d.m_min.m_dY;
    const double u1 = d.m_min.m_dX + 0.5 * k, u2 = d.m_min.m_dX + 1.3 * k;
    std::vector<Line> rows;
    for (int r = 1; r <= 7; ++r) rows.push_back(Row(36, u1 + r * (u2 - u1) / 8, v0 + 0.21 * k * r, 0.0, period / 36));
    auto ring = [](const QmgVector3d& p) {
      const double rho = std::hypot(p.m_dX, p.m_dY);
      return QmgVector3d(p.m_dX - 3.0 * p.m_dX / rho, p.m_dY - 3.0 * p.m_dY / rho, p.m_dZ);
    };
    // Along the u = const circles: the right loop with v, the left against.
    cases.push_back({"torus band", torus,
                     {Loop(36, u2, v0, 0.0, period / 36), Loop(30, u1, v0 + period, 0.0, -period / 30)}, rows,
                     [ring](const QmgVector3d& p) { return std::fabs(std::sqrt(Dot(ring(p), ring(p))) - 1.0); },
                     ring, 2 * pi * 1.0 * 3.0 * (u2 - u1) / k, 2e-2, 8, 36});
  }
  {
    QmgCountedPtr<QmgSurface> cylinder;
    EXPECT_EQ(QmgCylinder::Create(QmgAxis2Placement(), 2.0, &cylinder), 0u);
    const QmgDomain d = cylinder->GetDomain();
    const double u0 = d.m_min.m_dX, period = d.m_max.m_dX - d.m_min.m_dX;
    EXPECT_EQ(cylinder->SetDomain(QmgDomain(u0, 0.0, d.m_max.m_dX, 3.0)), 0u);
    cases.push_back({"cylinder band", cylinder,
                     {Loop(60, u0, 0.5, period / 60, 0.0), Loop(60, u0 + period, 2.5, -period / 60, 0.0)},
                     {Row(60, u0 + 0.5 * period / 60, 1.5, period / 60, 0.0)},
                     [](const QmgVector3d& p) { return std::fabs(std::hypot(p.m_dX, p.m_dY) - 2.0); },
                     [](const QmgVector3d& p) { return QmgVector3d(p.m_dX, p.m_dY, 0.0); }, 2 * pi * 2.0 * 2.0,
                     6e-3, 60, 2});
  }
  return cases;
}

// The face's triangles: watertight (every inner edge shared by two
// triangles, every loop edge by one), within the chord of the surface,
// facing one way, covering the area, every loop and row point used.
void ExpectClosedMeshOfTheFace(const BandFace& face, const std::function<double(const QmgVector3d&)>& distanceFrom,
                               const std::function<QmgVector3d(const QmgVector3d&)>& outwardAt, double expectedArea,
                               double chord) {
  const QmTArray<QmFaceTriangle>& triangles = face.record->m_aTriangles;
  ASSERT_GT(triangles.GetCount(), 0u);
  std::map<std::pair<uint32_t, uint32_t>, int> uses;
  std::set<uint32_t> used;
  double area = 0.0, worst = 0.0;
  int facing[2] = {0, 0};
  for (uint32_t t = 0; t < triangles.GetCount(); ++t) {
    uint32_t i[3];
    QmgVector3d p[3];
    for (int k = 0; k < 3; ++k) {
      i[k] = triangles[t].m_aVertices[k].m_uiPoint;
      p[k] = face.Point(i[k]);
      used.insert(i[k]);
    }
    ASSERT_TRUE(i[0] != i[1] && i[1] != i[2] && i[0] != i[2]) << "a triangle with a repeated corner";
    for (int k = 0; k < 3; ++k) ++uses[{std::min(i[k], i[(k + 1) % 3]), std::max(i[k], i[(k + 1) % 3])}];
    const QmgVector3d n = Cross(p[1] - p[0], p[2] - p[0]);
    area += 0.5 * std::sqrt(Dot(n, n));
    const QmgVector3d centroid = (p[0] + p[1] + p[2]) * (1.0 / 3.0);
    worst = std::max(worst, distanceFrom(centroid));
    ++facing[Dot(n, outwardAt(centroid)) > 0.0 ? 0 : 1];
  }
  // One way everywhere (which way follows the loops' direction).
  EXPECT_TRUE(facing[0] == 0 || facing[1] == 0) << facing[0] << " one way, " << facing[1] << " the other";
  EXPECT_LE(worst, chord) << "a triangle strays from the surface";
  EXPECT_NEAR(area, expectedArea, 0.01 * expectedArea);
  for (const auto& [edge, count] : uses) {
    const bool onLoop = face.loopEdges.count(edge) != 0;
    EXPECT_EQ(count, onLoop ? 1 : 2) << "edge " << edge.first << "-" << edge.second
                                     << (onLoop ? " on a loop" : " inside");
  }
  for (const auto& edge : face.loopEdges) EXPECT_EQ(uses.count(edge), 1u) << "loop edge missing";
  EXPECT_EQ(used, face.points) << "a loop or row point is not used";
}

TEST(DelaunayPeriodicFaces, BandsWithoutSeamInTheirLoopsMeshWatertight) {
  for (const BandCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    BandFace face(*c.surface, c.loops, c.rows);
    face.record->m_usCountU = c.uSamples;
    face.record->m_usCountV = c.vSamples;
    QmTArray<float> uvPairs;
    QmTArray<uint32_t> uvIndices;
    ASSERT_EQ(DelaunayTriangulateWithCrossingFix(face.record.Get(), c.surface.Get(), 0, 1.0, 0.01, false, nullptr,
                                                 &uvPairs, &uvIndices, nullptr, nullptr, false),
              0);
    // Texture pairs: no triangle stretches back across the seam.
    const QmgDomain domain = c.surface->GetDomain();
    const double span[2] = {domain.m_max.m_dX - domain.m_min.m_dX, domain.m_max.m_dY - domain.m_min.m_dY};
    ASSERT_EQ(uvIndices.GetCount(), 3 * face.record->m_aTriangles.GetCount());
    for (uint32_t t = 0; t < face.record->m_aTriangles.GetCount(); ++t)
      for (int a = 0; a < 2; ++a) {
        double lo = 1e300, hi = -1e300;
        for (int k = 0; k < 3; ++k) {
          const uint32_t at = uvIndices[3 * t + k];  // the float index of the pair
          ASSERT_LT(at + 1, uvPairs.GetCount());
          lo = std::min(lo, double(uvPairs[at + uint32_t(a)]));
          hi = std::max(hi, double(uvPairs[at + uint32_t(a)]));
        }
        EXPECT_LT(hi - lo, span[a] / 2) << "triangle " << t << " stretches across the texture";
      }
    ExpectClosedMeshOfTheFace(face, c.distance, c.outward, c.area, c.chord);
  }
}

}  // namespace

namespace {

// The closed polygon through the corners, u sides sampled every 2 degrees
// and v sides every 0.25, back at its first corner.
Line Outline(const Line& corners) {
  Line l;
  for (size_t i = 0; i < corners.size(); ++i) {
    const auto [u0, v0] = corners[i];
    const auto [u1, v1] = corners[(i + 1) % corners.size()];
    const int n = std::max(1, int(std::lround(std::max(std::fabs(u1 - u0) / 2.0, std::fabs(v1 - v0) / 0.25))));
    for (int k = 0; k < n; ++k) l.push_back({u0 + k * (u1 - u0) / n, v0 + k * (v1 - v0) / n});
  }
  l.push_back(l.front());
  return l;
}

// The same points with u written within [0, 360).
Line WithinThePeriod(Line line) {
  for (auto& p : line) p.first = std::fmod(p.first, 360.0);
  return line;
}

TEST(DelaunayPeriodicFaces, AFaceAcrossTheSeamIsMeshedOverItselfWhicheverCopyOfTheSeamItsParametersUse) {
  // Faces of the unit cylinder (angles in degrees) lying across its seam
  // without going round it, with interior rows every 2 degrees: written
  // with u running on past 360 and with u brought back into the period,
  // both are the same face.
  QmgCountedPtr<QmgSurface> cylinder;
  ASSERT_EQ(QmgCylinder::Create(QmgAxis2Placement(), 1.0, &cylinder), 0u);
  const QmgDomain d = cylinder->GetDomain();
  ASSERT_EQ(d.m_min.m_dX, 0.0);
  ASSERT_EQ(d.m_max.m_dX, 360.0);
  ASSERT_EQ(cylinder->SetDomain(QmgDomain(0.0, 0.0, 360.0, 3.0)), 0u);
  const double rad = 3.14159265358979323846 / 180.0;
  struct Shape {
    const char* name;
    Line corners;
    std::vector<Line> rows;
    double area;
  };
  const std::vector<Shape> shapes = {
      {"patch 340..380", {{340, 0.5}, {380, 0.5}, {380, 2.5}, {340, 2.5}},
       {Row(19, 342, 1.0, 2.0, 0.0), Row(19, 342, 1.5, 2.0, 0.0), Row(19, 342, 2.0, 2.0, 0.0)}, 40 * rad * 2.0},
      {"ell 300..400", {{300, 0.5}, {400, 0.5}, {400, 1.2}, {330, 1.2}, {330, 2.5}, {300, 2.5}},
       {Row(49, 302, 0.85, 2.0, 0.0), Row(14, 302, 1.8, 2.0, 0.0)}, (100 * 0.7 + 30 * 1.3) * rad},
  };
  auto distance = [](const QmgVector3d& p) { return std::fabs(std::hypot(p.m_dX, p.m_dY) - 1.0); };
  auto outward = [](const QmgVector3d& p) { return QmgVector3d(p.m_dX, p.m_dY, 0.0); };
  for (const Shape& shape : shapes) {
    for (const bool within : {false, true}) {
      SCOPED_TRACE(std::string(shape.name) + (within ? ", u within the period" : ", u past 360"));
      std::vector<Line> rows = shape.rows;
      Line loop = Outline(shape.corners);
      if (within) {
        loop = WithinThePeriod(loop);
        for (Line& row : rows) row = WithinThePeriod(row);
      }
      BandFace face(*cylinder, {loop}, rows);
      face.record->m_usCountU = 20;
      face.record->m_usCountV = 8;
      ASSERT_EQ(DelaunayTriangulateWithCrossingFix(face.record.Get(), cylinder.Get(), 0, 1.0, 0.01, false, nullptr,
                                                   nullptr, nullptr, nullptr, nullptr, false),
                0);
      // Flat triangles between points some degrees apart lie within 5e-3
      // of the surface; one across the domain is 0.05 off or more.
      ExpectClosedMeshOfTheFace(face, distance, outward, shape.area, 5e-3);
    }
  }
}

}  // namespace
