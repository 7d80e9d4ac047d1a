// Faces meshed from their boundary loops: the kept triangles cover the face
// exactly (holes and concave parts removed), face the right way, carry
// surface normals, and bad loops give a status instead of a crash.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgCountedPtr.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgPlane.h"
#include "tessellation/QmNormalizedPoolOfPoints.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmStripe.h"
#include "tessellation/delaunay2/DelaunayFaceRun.h"
#include "DelaunayFaceOnSurface.h"

using namespace qmdelaunay;

namespace {

using delaunaytest::Polygon;

// The plane z = 0 with u = x and v = y.
QmgCountedPtr<QmgSurface> XyPlane() {
  QmgAxis2Placement frame;
  QmgCountedPtr<QmgSurface> surface;
  EXPECT_EQ(QmgPlane::Create(frame, &surface), 0u);
  return surface;
}

// A face record over the plane z = 0 (u = x, v = y) whose loops are the
// polygons, each side sampled with `perSide` points, one stripe per side.
struct PlaneFace : delaunaytest::Face {
  QmCstPtr<QmSolidFaceTessData>& face = record;
  PlaneFace(const std::vector<Polygon>& loops, int perSide) : Face(*XyPlane(), loops, perSide) {}
  double SignedArea2(uint32_t t) const {
    const QmFaceTriangle& tri = face->m_aTriangles[t];
    const float* p[3];
    for (int i = 0; i < 3; ++i) p[i] = pool->GetPointData(tri.m_aVertices[i].m_uiPoint);
    return (p[1][0] - p[0][0]) * double(p[2][1] - p[0][1]) - (p[1][1] - p[0][1]) * double(p[2][0] - p[0][0]);
  }
};

double PolygonArea2(const Polygon& p) {
  double a = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const auto& q = p[i];
    const auto& r = p[(i + 1) % p.size()];
    a += q.first * r.second - q.second * r.first;
  }
  return a;
}

struct FaceCase {
  const char* name;
  std::vector<Polygon> loops;
  int perSide;
  double expectedArea2;  // of the kept region
};

TEST(TriangulateFaceDomain, KeptTrianglesCoverTheFaceExactly) {
  const Polygon square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  const Polygon hole = {{3, 3}, {3, 6}, {6, 6}, {6, 3}};  // clockwise
  const Polygon ell = {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}};
  const Polygon comb = {{0, 0}, {5, 0}, {5, 3}, {4, 3}, {4, 1}, {3, 1}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}};
  const Polygon thin = {{0, 0}, {1000, 0}, {1000, 0.01}, {0, 0.01}};
  const Polygon tiny = {{0, 0}, {1e-4, 0}, {1e-4, 1e-4}, {0, 1e-4}};
  // A round hole of 5000 points beside four straight sides: each corner
  // of the square sees a quarter of the hole's points.
  Polygon round;
  for (int k = 0; k < 5000; ++k) {
    const double a = -k * 2 * 3.14159265358979323846 / 5000;  // clockwise
    round.push_back({5 + 4.9 * std::cos(a), 5 + 4.9 * std::sin(a)});
  }
  const std::vector<FaceCase> cases = {
      {"square", {square}, 5, PolygonArea2(square)},
      {"square-with-hole", {square, hole}, 4, PolygonArea2(square) + PolygonArea2(hole)},
      {"concave-ell", {ell}, 3, PolygonArea2(ell)},
      {"comb", {comb}, 2, PolygonArea2(comb)},
      {"long-and-thin", {thin}, 40, PolygonArea2(thin)},
      {"tiny", {tiny}, 4, PolygonArea2(tiny)},
      {"square-with-a-5000-point-hole", {square, round}, 1, PolygonArea2(square) + PolygonArea2(round)},
  };
  QmgCountedPtr<QmgSurface> plane = XyPlane();
  for (const FaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlaneFace f(c.loops, c.perSide);
    FaceTriangulationSettings settings;
    settings.closureTolerance = 1e-9;
    ASSERT_EQ(TriangulateFaceDomain(*f.face, plane.Get(), settings, 1.0, true, {}), kFaceTriangulated);
    ASSERT_GT(f.face->m_aTriangles.GetCount(), 0u);
    double area = 0;
    for (uint32_t t = 0; t < f.face->m_aTriangles.GetCount(); ++t) {
      const double a = f.SignedArea2(t);
      EXPECT_GT(a, 0.0) << "triangle " << t << " inverted or degenerate";
      area += a;
      for (const QmFaceVertex& v : f.face->m_aTriangles[t].m_aVertices) {
        ASSERT_NE(v.m_uiNormal, 0xFFFFFFFFu);
        const float* n = &f.pool->m_oNormalizedCoordinates[v.m_uiNormal];
        EXPECT_NEAR(std::fabs(n[2]), 1.0, 1e-6);
      }
    }
    EXPECT_NEAR(area, c.expectedArea2, 1e-6 * c.expectedArea2);
  }
}

TEST(TriangulateFaceDomain, GuidedExteriorRemovalFallsBackWhenTheLoopsRunTheOtherWay) {
  // The guided removal takes the outer side from the loop direction; when
  // that marks the face itself, the check sees no kept triangle or a kept
  // hull edge and the parity walk decides instead.
  QmgCountedPtr<QmgSurface> plane = XyPlane();
  Polygon square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  Polygon hole = {{3, 3}, {3, 6}, {6, 6}, {6, 3}};
  for (bool reversed : {false, true}) {
    SCOPED_TRACE(reversed);
    Polygon a = square, b = hole;
    if (reversed) {
      std::reverse(a.begin(), a.end());
      std::reverse(b.begin(), b.end());
    }
    PlaneFace f({a, b}, 3);
    FaceTriangulationSettings settings;
    settings.guidedExteriorRemoval = true;
    ASSERT_EQ(TriangulateFaceDomain(*f.face, plane.Get(), settings, 1.0, false, {}), kFaceTriangulated);
    double area = 0;
    for (uint32_t t = 0; t < f.face->m_aTriangles.GetCount(); ++t) area += f.SignedArea2(t);
    EXPECT_NEAR(area, 2 * (100.0 - 9.0), 1e-6);
  }
}

TEST(TriangulateFaceDomain, OppositeSenseReversesTrianglesAndNormals) {
  QmgCountedPtr<QmgSurface> plane = XyPlane();
  for (bool sameSense : {true, false}) {
    PlaneFace f({{{0, 0}, {2, 0}, {2, 2}, {0, 2}}}, 2);
    FaceTriangulationSettings settings;
    settings.sameSense = sameSense;
    ASSERT_EQ(TriangulateFaceDomain(*f.face, plane.Get(), settings, 1.0, false, {}), kFaceTriangulated);
    for (uint32_t t = 0; t < f.face->m_aTriangles.GetCount(); ++t) {
      EXPECT_EQ(f.SignedArea2(t) > 0, sameSense);
      const float* n = &f.pool->m_oNormalizedCoordinates[f.face->m_aTriangles[t].m_aVertices[0].m_uiNormal];
      QmgVector3d planeNormal;
      const double tolerance = 5e-9;
      ASSERT_EQ(plane->EvaluateNormal(QmgVector2d(1, 1), &tolerance, &planeNormal), 0u);
      EXPECT_GT(n[2] * planeNormal.m_dZ * (sameSense ? 1 : -1), 0.0);
    }
  }
}

TEST(TriangulateFaceDomain, StripsCoverTheFaceWithAlternatingWinding) {
  QmgCountedPtr<QmgSurface> plane = XyPlane();
  const Polygon square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  const Polygon hole = {{3, 3}, {3, 6}, {6, 6}, {6, 3}};
  for (uint8_t flags : {uint8_t(8), uint8_t(128)}) {
    for (bool sameSense : {true, false}) {
      SCOPED_TRACE(int(flags) * 10 + sameSense);
      PlaneFace f({square, hole}, 4);
      FaceTriangulationSettings settings;
      settings.outputFlags = flags;
      settings.sameSense = sameSense;
      ASSERT_EQ(TriangulateFaceDomain(*f.face, plane.Get(), settings, 1.0, false, {}), kFaceTriangulated);
      EXPECT_EQ(f.face->m_aTriangles.GetCount(), 0u);
      ASSERT_GT(f.face->m_aStripLengths.GetCount(), 0u);
      double area = 0;
      uint32_t first = 0;
      for (uint32_t s = 0; s < f.face->m_aStripLengths.GetCount(); ++s) {
        const uint32_t n = f.face->m_aStripLengths[s];
        ASSERT_GE(n, 3u);
        for (uint32_t k = 0; k + 2 < n; ++k) {
          const float* p[3];
          uint32_t index[3];
          for (uint32_t i = 0; i < 3; ++i) {
            const QmFaceVertex& v = f.face->m_aStripVertices[first + k + i];
            p[i] = f.pool->GetPointData(v.m_uiPoint);
            index[i] = v.m_uiPoint;
            EXPECT_EQ(v.m_uiNormal != 0xFFFFFFFFu, flags == 8);
          }
          if (index[0] == index[1] || index[1] == index[2] || index[0] == index[2]) continue;  // parity filler
          double a = (p[1][0] - p[0][0]) * double(p[2][1] - p[0][1]) - (p[1][1] - p[0][1]) * double(p[2][0] - p[0][0]);
          if (k % 2 == 1) a = -a;
          if (!sameSense) a = -a;
          EXPECT_GT(a, 0.0) << "strip " << s << " triangle " << k;
          area += a;
        }
        first += n;
      }
      EXPECT_NEAR(area, 2 * 91.0, 1e-6);
    }
  }
}

TEST(TriangulateFaceDomain, PlainOutputAndOptionalOutputs) {
  QmgCountedPtr<QmgSurface> plane = XyPlane();
  {
    PlaneFace f({{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}, 3);
    FaceTriangulationSettings settings;
    settings.outputFlags = 32;
    QmTArray<float> uv;
    FaceTriangulationOutputs outputs;
    outputs.uvPairs = &uv;
    ASSERT_EQ(TriangulateFaceDomain(*f.face, plane.Get(), settings, 1.0, false, outputs), kFaceTriangulated);
    for (uint32_t t = 0; t < f.face->m_aTriangles.GetCount(); ++t)
      for (const QmFaceVertex& v : f.face->m_aTriangles[t].m_aVertices) EXPECT_EQ(v.m_uiNormal, 0xFFFFFFFFu);
    EXPECT_EQ(uv.GetCount(), 0u);
    EXPECT_EQ(f.pool->m_oNormalizedCoordinates.GetCount(), 0u);
  }
  {
    PlaneFace f({{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}, 3);
    QmTArray<float> uv;
    QmTArray<uint32_t> uvIndex;
    QmTArray<QmgVector2d> byPoint;
    FaceTriangulationOutputs outputs;
    outputs.uvPairs = &uv;
    outputs.uvIndices = &uvIndex;
    outputs.parameterByPoint = &byPoint;
    ASSERT_EQ(TriangulateFaceDomain(*f.face, plane.Get(), {}, 1.0, false, outputs), kFaceTriangulated);
    ASSERT_EQ(uvIndex.GetCount(), 3 * f.face->m_aTriangles.GetCount());
    for (uint32_t t = 0; t < f.face->m_aTriangles.GetCount(); ++t) {
      for (int i = 0; i < 3; ++i) {
        const float* p = f.pool->GetPointData(f.face->m_aTriangles[t].m_aVertices[i].m_uiPoint);
        const uint32_t k = uvIndex[3 * t + i];
        EXPECT_NEAR(uv[k], p[0], 1e-6);  // u = x on this plane
        EXPECT_NEAR(uv[k + 1], p[1], 1e-6);
        EXPECT_NEAR(byPoint[f.face->m_aTriangles[t].m_aVertices[i].m_uiPoint / 3].m_dY, p[1], 1e-6);
      }
    }
  }
}

TEST(TriangulateFaceDomain, GridFacesGetOneDiagonalDirection) {
  // A face with interior grid points (as an interior polyline) meshes every
  // grid square with its diagonal from lower left to upper right.
  QmgCountedPtr<QmgSurface> plane = XyPlane();
  PlaneFace f({{{0, 0}, {4, 0}, {4, 4}, {0, 4}}}, 4);
  QmCstPtr<QmArrayOfStripes> inner(new QmArrayOfStripes);
  QmCstPtr<QmStripe> s(new QmStripe);
  for (int i = 1; i < 4; ++i)
    for (int j = 1; j < 4; ++j) {
      s->m_aIndexes.Append(int(f.pool->AddPoint(float(i), float(j), 0.f)));
      s->m_aParameters.Append(i);
      s->m_aParameters.Append(j);
    }
  inner->Add(s.Get());
  AddToCountedPtrArray(f.face->m_aInnerWires, inner.Get());
  ASSERT_EQ(TriangulateFaceDomain(*f.face, plane.Get(), {}, 1.0, false, {}), kFaceTriangulated);
  ASSERT_EQ(f.face->m_aTriangles.GetCount(), 32u);
  for (uint32_t t = 0; t < f.face->m_aTriangles.GetCount(); ++t) {
    // Every triangle has a corner (x, y) with the opposite (x+1, y+1).
    float lo[2] = {1e9, 1e9}, hi[2] = {-1e9, -1e9};
    bool hasLowerLeft = false, hasUpperRight = false;
    for (const QmFaceVertex& v : f.face->m_aTriangles[t].m_aVertices) {
      const float* p = f.pool->GetPointData(v.m_uiPoint);
      for (int a = 0; a < 2; ++a) {
        lo[a] = std::min(lo[a], p[a]);
        hi[a] = std::max(hi[a], p[a]);
      }
    }
    for (const QmFaceVertex& v : f.face->m_aTriangles[t].m_aVertices) {
      const float* p = f.pool->GetPointData(v.m_uiPoint);
      hasLowerLeft |= p[0] == lo[0] && p[1] == lo[1];
      hasUpperRight |= p[0] == hi[0] && p[1] == hi[1];
    }
    EXPECT_TRUE(hasLowerLeft && hasUpperRight) << "triangle " << t;
  }
}

// The interior point rows of the face become mesh vertices; its display
// iso lines (the third and fourth stripe sets) never do.
TEST(TriangulateFaceDomain, InteriorRowsAreMeshedDisplayLinesAreNot) {
  QmgCountedPtr<QmgSurface> plane = XyPlane();
  for (bool interior : {true, false}) {
    SCOPED_TRACE(interior ? "interior row" : "display line");
    PlaneFace f({{{0, 0}, {4, 0}, {4, 4}, {0, 4}}}, 1);
    QmCstPtr<QmArrayOfStripes> set(new QmArrayOfStripes);
    QmCstPtr<QmStripe> row(new QmStripe);
    const uint32_t inside = f.pool->AddPoint(1.f, 3.f, 0.f);
    row->m_aIndexes.Append(int(inside));
    row->m_aParameters.Append(1.0);
    row->m_aParameters.Append(3.0);
    set->Add(row.Get());
    AddToCountedPtrArray(interior ? f.face->m_aInnerWires : f.face->m_aIsoULines, set.Get());
    ASSERT_EQ(TriangulateFaceDomain(*f.face, plane.Get(), {}, 1.0, true, {}), kFaceTriangulated);
    bool used = false;
    for (uint32_t t = 0; t < f.face->m_aTriangles.GetCount(); ++t)
      for (const QmFaceVertex& v : f.face->m_aTriangles[t].m_aVertices) used |= v.m_uiPoint == inside;
    EXPECT_EQ(used, interior);
    EXPECT_EQ(f.face->m_aTriangles.GetCount(), interior ? 4u : 2u);
  }
}

// A loop's segments are its edges' polylines, shared with the faces
// beyond them: a point the triangulation put on one would be a point the
// neighbour lacks, a crack along the edge. An interior point on a side (or
// within rounding of it) stays out of the mesh, one off it stays in; a
// corner whose co-edges' parameter curves end apart along the side before
// it, one point of the pool, adds nothing to that side. The face
// driver counts the faces whose loops took points.
TEST(TriangulateFaceDomain, LoopSidesTakeNoPointsTheEdgesLack) {
  QmgCountedPtr<QmgSurface> plane = XyPlane();
  struct Case {
    const char* what;
    bool interior;        // an interior point at (u, v)
    double u, v;
    bool repeatedCorner;  // the second side starts a hair back along the first
    bool used;            // the interior point is a corner of the mesh
  };
  const Case cases[] = {
      {"an interior point on a side", true, 2.0, 0.0, false, false},
      {"an interior point within rounding of a side", true, 2.0, 1e-15, false, false},
      {"an interior point off a side", true, 2.0, 0.01, false, true},
      {"a corner met again a thousandth along the side before it", false, 0.0, 0.0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlaneFace f({{{0, 0}, {4, 0}, {4, 4}, {0, 4}}}, 1);
    if (c.repeatedCorner) {
      // The second side's first point: the first side's last, its
      // parameters a thousandth back along the first side.
      QmStripe& first = f.face->m_aLoops.m_pData[0]->GetStripe(0);
      QmStripe& second = f.face->m_aLoops.m_pData[0]->GetStripe(1);
      second.m_aIndexes[0] = first.m_aIndexes[1];
      second.m_aParameters[0] = 4.0 - 1e-3;
    }
    uint32_t inside = 0xFFFFFFFFu;
    if (c.interior) {
      QmCstPtr<QmArrayOfStripes> set(new QmArrayOfStripes);
      QmCstPtr<QmStripe> row(new QmStripe);
      inside = f.pool->AddPoint(float(c.u), float(c.v), 0.f);
      row->m_aIndexes.Append(int(inside));
      row->m_aParameters.Append(c.u);
      row->m_aParameters.Append(c.v);
      // A point well inside keeps the mesh from being the loop's alone.
      const uint32_t middle = f.pool->AddPoint(2.f, 2.f, 0.f);
      row->m_aIndexes.Append(int(middle));
      row->m_aParameters.Append(2.0);
      row->m_aParameters.Append(2.0);
      set->Add(row.Get());
      AddToCountedPtrArray(f.face->m_aInnerWires, set.Get());
    }
    TakeSplitLoopFaceCount();
    ASSERT_EQ(TriangulateFaceDomain(*f.face, plane.Get(), {}, 1.0, false, {}), kFaceTriangulated);
    EXPECT_EQ(TakeSplitLoopFaceCount(), 0u);
    bool used = false;
    double area2 = 0.0;
    for (uint32_t t = 0; t < f.face->m_aTriangles.GetCount(); ++t) {
      area2 += f.SignedArea2(t);
      for (const QmFaceVertex& v : f.face->m_aTriangles[t].m_aVertices) used |= v.m_uiPoint == inside;
    }
    EXPECT_EQ(used, c.used);
    EXPECT_NEAR(std::fabs(area2), 32.0, 1e-4);
  }
}

TEST(TriangulateFaceDomain, BadLoopsGiveAStatusAndNeverCrash) {
  QmgCountedPtr<QmgSurface> plane = XyPlane();
  const double nan = std::nan("");
  const std::vector<std::pair<const char*, std::vector<Polygon>>> bad = {
      {"no-loop", {}},
      {"bow-tie", {{{0, 0}, {2, 2}, {2, 0}, {0, 2}}}},
      {"touching-loops", {{{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {{2, 2}, {4, 2}, {4, 4}, {2, 4}}}},
      {"overlapping-loops", {{{0, 0}, {3, 0}, {3, 3}, {0, 3}}, {{1, 1}, {4, 1}, {4, 4}, {1, 4}}}},
      {"collapsed", {{{0, 0}, {1, 0}, {2, 0}}}},
      {"nan", {{{0, 0}, {1, 0}, {nan, 1}}}},
      {"huge", {{{0, 0}, {1e200, 0}, {1e200, 1e200}}}},
  };
  // Loops that span no area or that the triangulation cannot take fail;
  // the others may mesh, never with success and no triangle.
  const std::vector<std::string> mustFail = {"no-loop", "collapsed", "nan", "huge"};
  for (const auto& c : bad) {
    SCOPED_TRACE(c.first);
    PlaneFace f(c.second, 3);
    const int status = TriangulateFaceDomain(*f.face, plane.Get(), {}, 1.0, true, {});
    EXPECT_TRUE(status == kFaceTriangulated || status == kFaceFailed || status == kFaceCrossing) << status;
    if (std::find(mustFail.begin(), mustFail.end(), c.first) != mustFail.end()) {
      EXPECT_EQ(status, kFaceFailed);
    }
    if (status == kFaceTriangulated) {
      EXPECT_GT(f.face->m_aTriangles.GetCount(), 0u) << "success without a triangle";
    }
    for (uint32_t t = 0; t < f.face->m_aTriangles.GetCount(); ++t)
      for (const QmFaceVertex& v : f.face->m_aTriangles[t].m_aVertices)
        EXPECT_LT(v.m_uiPoint, f.pool->GetCoordinates()->GetCount());
  }
  // Loop parameters out of the triangulation's range (1e300 on one side)
  // or not a number on one point of a unit square.
  for (const double bad : {std::nan(""), 1e300, -1e300}) {
    SCOPED_TRACE(bad);
    PlaneFace f({{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}, 2);
    f.face->m_aLoops.m_pData[0]->GetStripe(1).m_aParameters[2] = bad;
    EXPECT_EQ(TriangulateFaceDomain(*f.face, plane.Get(), {}, 1.0, true, {}), kFaceFailed);
    EXPECT_EQ(f.face->m_aTriangles.GetCount(), 0u);
  }
  PlaneFace square({{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}, 1);
  EXPECT_EQ(TriangulateFaceDomain(*square.face, nullptr, {}, 1.0, true, {}), kFaceFailed);
}

TEST(TriangulateFaceDomain, PoleLoopsBecomeTwoSidedLinesInsideTheFace) {
  // A loop of one stripe whose two point indices are equal is a pole: ten
  // vertices along its parameter segment, joined by constraints from both
  // sides, which the exterior removal never uses as a boundary.
  QmgCountedPtr<QmgSurface> plane = XyPlane();
  PlaneFace f({{{0, 0}, {4, 0}, {4, 4}, {0, 4}}}, 2);
  QmCstPtr<QmArrayOfStripes> pole(new QmArrayOfStripes);
  QmCstPtr<QmStripe> s(new QmStripe);
  const int index = int(f.pool->AddPoint(2.f, 2.f, 0.f));
  for (int k = 0; k < 2; ++k) s->m_aIndexes.Append(index);
  for (double p : {1.0, 2.0, 3.0, 2.0}) s->m_aParameters.Append(p);
  pole->Add(s.Get());
  f.face->AddLoop(pole.Get());
  ASSERT_EQ(TriangulateFaceDomain(*f.face, plane.Get(), {}, 1.0, false, {}), kFaceTriangulated);
  // The pole line's vertices all carry the pole's point: triangles along the
  // line collapse in 3D and are not written, the others cover the square
  // minus the band around the line.
  double area = 0;
  for (uint32_t t = 0; t < f.face->m_aTriangles.GetCount(); ++t) {
    EXPECT_GT(f.SignedArea2(t), 0.0);
    area += f.SignedArea2(t);
  }
  EXPECT_GT(area, 0.0);
  EXPECT_LE(area, 32.0 + 1e-9);
}

TEST(TriangulateFaceDomain, RandomSelfCrossingLoopsNeverBreakTheRun) {
  QmgCountedPtr<QmgSurface> plane = XyPlane();
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> coord(-1.0, 1.0);
  std::uniform_int_distribution<int> corners(3, 12), loops(1, 3), perSide(1, 4);
  for (int run = 0; run < 60; ++run) {
    std::vector<Polygon> ls;
    for (int l = loops(rng); l > 0; --l) {
      Polygon p;
      for (int k = corners(rng); k > 0; --k) p.push_back({coord(rng), coord(rng)});
      ls.push_back(p);
    }
    PlaneFace f(ls, perSide(rng));
    const int status = TriangulateFaceDomain(*f.face, plane.Get(), {}, 1.0, true, {});
    ASSERT_TRUE(status == kFaceTriangulated || status == kFaceFailed || status == kFaceCrossing) << run;
    for (uint32_t t = 0; t < f.face->m_aTriangles.GetCount(); ++t) {
      for (const QmFaceVertex& v : f.face->m_aTriangles[t].m_aVertices)
        ASSERT_LT(v.m_uiPoint, f.pool->GetCoordinates()->GetCount());
      // Points made at crossings are stored as floats: slivers may turn by
      // a rounding of the pool, never more.
      EXPECT_GT(f.SignedArea2(t), -1e-6) << run;
    }
  }
}

TEST(TriangulateFaceDomain, SelfCrossingLoopsCostWorkInTheirSizeNotItsSquare) {
  // Star polygons whose every edge crosses most of the others: a vertex at
  // every crossing would be the square of the loop's points. The face
  // either fails or keeps to a few triangles a loop point.
  QmgCountedPtr<QmgSurface> plane = XyPlane();
  for (const int n : {40, 800}) {
    SCOPED_TRACE(n);
    const int step = n / 2 - 1;  // prime to n: one loop through every point
    Polygon star;
    for (int j = 0; j < n; ++j) {
      const double a = 2 * 3.14159265358979323846 * double((int64_t{j} * step) % n) / n;
      star.push_back({std::cos(a), std::sin(a)});
    }
    PlaneFace f({star}, 1);
    const int status = TriangulateFaceDomain(*f.face, plane.Get(), {}, 1.0, false, {});
    EXPECT_TRUE(status == kFaceTriangulated || status == kFaceFailed) << status;
    if (status == kFaceTriangulated) {
      EXPECT_GT(f.face->m_aTriangles.GetCount(), 0u);
    }
    EXPECT_LE(f.face->m_aTriangles.GetCount(), 64u * uint32_t(n));
  }
}

TEST(TriangulateFaceDomain, AppendedRecordsStartUnset) {
  QmTArray<QmFaceTriangle> records;
  for (int i = 0; i < 60; ++i) AppendSixIndexRecord(records);
  ASSERT_EQ(records.GetCount(), 60u);
  for (uint32_t i = 0; i < records.GetCount(); ++i)
    for (const QmFaceVertex& v : records[i].m_aVertices) {
      EXPECT_EQ(v.m_uiPoint, 0xFFFFFFFFu);
      EXPECT_EQ(v.m_uiNormal, 0xFFFFFFFFu);
    }
  EXPECT_EQ(ReleaseDelaunayCaches(), 0);
}

}  // namespace
