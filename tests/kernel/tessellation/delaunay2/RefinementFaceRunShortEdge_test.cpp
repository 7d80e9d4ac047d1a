// The refinement run next to boundary segments shorter than the face's
// minimum length: the triangles holding such an edge are marked, the flip
// work queue looks through them, and the result, seen with the short
// edges contracted to points, is flip-optimal in 3D everywhere, while the
// mesh stays valid (positive triangles, every boundary segment kept, the
// disk covered once).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgSphere.h"
#include "tessellation/QmNormalizedPoolOfPoints.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/delaunay2/RefinementFaceRun.h"

namespace {

using qmdelaunay::RefinementCoEdgeUse;
using qmdelaunay::RefinementEdgeTessellation;
using qmdelaunay::RefinementFaceInput;
using P = QmgVector2d;

const double kPi = 3.14159265358979323846;

// A face of the unit sphere (parameters in degrees: longitude, latitude)
// bounded by one loop of one edge through the given parameters.
struct SphereFace {
  QmgCountedPtr<QmgSurface> sphere;
  QmCstPtr<QmNormalizedPoolOfPoints> pool{new QmNormalizedPoolOfPoints};
  std::unique_ptr<RefinementEdgeTessellation> edge{new RefinementEdgeTessellation};
  RefinementFaceInput input;
  int key = 0;

  // The pool holds the points multiplied by `scale` (model to pool units).
  explicit SphereFace(const std::vector<P>& loop, double scale = 1.0) {
    EXPECT_EQ(QmgSphere::Create(QmgAxis2Placement(), 1.0, &sphere), 0u);
    input.m_pSurface = sphere.Get();
    input.m_dScale = scale;
    RefinementEdgeTessellation::Side side;
    side.m_pKey = &key;
    side.m_pSurface = sphere.Get();
    for (size_t i = 0; i < loop.size(); ++i) {
      QmgVector3d p;
      EXPECT_EQ(sphere->Evaluate(loop[i], &p), 0u);
      edge->m_points.push_back(i + 1 == loop.size() ? edge->m_points.front() : pool->AddPoint(p * scale));
      edge->m_t.push_back(double(i) / double(loop.size() - 1));
      side.m_uv.push_back(loop[i]);
    }
    edge->m_sides.push_back(side);
    input.m_loops.push_back({RefinementCoEdgeUse{edge.get(), &key, true}});
  }
  QmgVector3d Point(uint32_t index) const {
    const float* f = pool->GetPointData(index);
    return QmgVector3d(f[0], f[1], f[2]);
  }
};

// The outline of the patch [u0, u1] x [v0, v1] (degrees), counterclockwise,
// with `perSide` segments a side, and after each listed outline point a
// second point `gap` degrees further along the outline.
struct Patch {
  double u0, u1, v0, v1;
  int perSide;
};
std::vector<P> PatchOutline(const Patch& patch, const std::vector<int>& doubled, double gap) {
  std::vector<P> out;
  const P corner[4] = {{patch.u0, patch.v0}, {patch.u1, patch.v0}, {patch.u1, patch.v1}, {patch.u0, patch.v1}};
  for (int k = 0; k < 4; ++k) {
    const P a = corner[k], b = corner[(k + 1) % 4];
    const double length = std::hypot(b.m_dX - a.m_dX, b.m_dY - a.m_dY);
    const P step((b.m_dX - a.m_dX) / length, (b.m_dY - a.m_dY) / length);
    for (int i = 0; i < patch.perSide; ++i) {
      const double w = length * i / patch.perSide;
      out.push_back(P(a.m_dX + w * step.m_dX, a.m_dY + w * step.m_dY));
      if (std::find(doubled.begin(), doubled.end(), k * patch.perSide + i) != doubled.end())
        out.push_back(P(a.m_dX + (w + gap) * step.m_dX, a.m_dY + (w + gap) * step.m_dY));
    }
  }
  out.push_back(corner[0]);
  return out;
}

double SmallestAngle(const QmgVector3d& a, const QmgVector3d& b, const QmgVector3d& c) {
  const QmgVector3d p[3] = {a, b, c};
  double smallest = kPi;
  for (int i = 0; i < 3; ++i) {
    const QmgVector3d x = p[(i + 1) % 3] - p[i], y = p[(i + 2) % 3] - p[i];
    const double l = std::sqrt(x.SquaredLength() * y.SquaredLength());
    if (!(l > 0.0)) return 0.0;
    smallest = std::min(smallest, std::acos(std::clamp(x.Dot(y) / l, -1.0, 1.0)));
  }
  return smallest;
}

// The run's boundary triangulated in the parameter plane, its exterior
// marked: false when no triangulation came of it.
bool TriangulateAndMarkExterior(qmdelaunay::RefinementFaceRun& run) {
  run.ComputeScaleFactors();
  run.LoadBoundary();
  if (!run.Triangulate()) return false;
  run.MarkExterior();
  return true;
}

struct Check {
  uint32_t triangles = 0;
  uint32_t inverted = 0;        // against the sphere's outward normal
  uint32_t unpairedInner = 0;   // an inner edge not met once each way
  uint32_t missingBoundary = 0; // a boundary segment not met once
  uint32_t improvable = 0;      // contracted inner edges a flip would improve
};

// The output checked as a mesh of the loop, and, with every pair of points
// closer than `contract` merged, for 3D flip optimality: no inner edge of
// two triangles forming a convex quadrilateral whose other diagonal gives a
// larger smallest angle (by more than 1e-6 rad).
Check CheckFace(const SphereFace& face, const QmSolidFaceTessData& tess, double contract) {
  Check r;
  std::map<std::pair<uint32_t, uint32_t>, int> directed;
  std::vector<std::array<uint32_t, 3>> tris;
  for (uint32_t t = 0; t < tess.m_aTriangles.GetCount(); ++t) {
    const QmFaceVertex* v = tess.m_aTriangles[t].m_aVertices;
    std::array<uint32_t, 3> tri = {v[0].m_uiPoint, v[1].m_uiPoint, v[2].m_uiPoint};
    tris.push_back(tri);
    const QmgVector3d p[3] = {face.Point(tri[0]), face.Point(tri[1]), face.Point(tri[2])};
    if ((p[1] - p[0]).Cross(p[2] - p[0]).Dot(p[0] + p[1] + p[2]) <= 0.0) ++r.inverted;
    for (int i = 0; i < 3; ++i) ++directed[{tri[i], tri[(i + 1) % 3]}];
  }
  r.triangles = static_cast<uint32_t>(tris.size());
  std::set<std::pair<uint32_t, uint32_t>> boundary;
  const std::vector<uint32_t>& loop = face.edge->m_points;
  for (size_t i = 0; i + 1 < loop.size(); ++i) {
    boundary.insert({loop[i], loop[i + 1]});
    if (directed.count({loop[i], loop[i + 1]}) + directed.count({loop[i + 1], loop[i]}) != 1) ++r.missingBoundary;
  }
  for (const auto& [e, count] : directed) {
    const bool onLoop = boundary.count(e) != 0 || boundary.count({e.second, e.first}) != 0;
    if (count != 1 || (!onLoop && directed.count({e.second, e.first}) == 0)) ++r.unpairedInner;
  }
  // Contract: each point to the first point closer than `contract`.
  std::vector<uint32_t> points(loop.begin(), loop.end());
  for (const auto& t : tris) points.insert(points.end(), t.begin(), t.end());
  std::sort(points.begin(), points.end());
  points.erase(std::unique(points.begin(), points.end()), points.end());
  std::map<uint32_t, uint32_t> rep;
  for (const uint32_t p : points) {
    rep[p] = p;
    for (const uint32_t q : points) {
      if (q >= p) break;
      if ((face.Point(p) - face.Point(q)).SquaredLength() < contract * contract) {
        rep[p] = rep[q];
        break;
      }
    }
  }
  // Inner edges of the contracted mesh: (a, b) -> the apexes on each side.
  std::map<std::pair<uint32_t, uint32_t>, uint32_t> apexOf;
  for (const auto& t : tris) {
    const uint32_t c[3] = {rep[t[0]], rep[t[1]], rep[t[2]]};
    if (c[0] == c[1] || c[1] == c[2] || c[2] == c[0]) continue;
    for (int i = 0; i < 3; ++i) apexOf[{c[i], c[(i + 1) % 3]}] = c[(i + 2) % 3];
  }
  for (const auto& [e, apex] : apexOf) {
    const auto other = apexOf.find({e.second, e.first});
    if (other == apexOf.end() || e.first > e.second) continue;
    const QmgVector3d a = face.Point(e.first), b = face.Point(e.second);
    const QmgVector3d c = face.Point(apex), d = face.Point(other->second);
    const QmgVector3d n1 = (b - a).Cross(c - a), n2 = (a - b).Cross(d - b);
    QmgVector3d n = n1 * (1.0 / std::sqrt(n1.SquaredLength())) + n2 * (1.0 / std::sqrt(n2.SquaredLength()));
    n = n * (1.0 / std::sqrt(n.SquaredLength()));
    const QmgVector3d cp = c - n * (c - a).Dot(n), dp = d - n * (d - a).Dot(n);
    // Convex: a and b on either side of c-d, c and d on either side of a-b.
    const bool convex = (dp - cp).Cross(a - cp).Dot(n) * (dp - cp).Cross(b - cp).Dot(n) < 0.0 &&
                        (b - a).Cross(cp - a).Dot(n) * (b - a).Cross(dp - a).Dot(n) < 0.0;
    if (!convex) continue;
    const double before = std::min(SmallestAngle(cp, a, b), SmallestAngle(dp, b, a));
    const double after = std::min(SmallestAngle(cp, dp, b), SmallestAngle(cp, a, dp));
    if (after > before + 1e-6) ++r.improvable;
  }
  return r;
}

TEST(RefinementFaceRunShortEdge, FlipsLookThroughShortBoundarySegments) {
  struct Case {
    const char* what;
    Patch patch;
    std::vector<int> doubled;  // outline points followed by a point 0.02 degrees on
    bool refine;
  };
  const std::vector<int> everySide = {1, 2, 4, 7, 9, 13, 15, 19, 22};
  const Case cases[] = {
      {"no short segment", {0, 70, 0, 70, 6}, {}, false},
      {"one short segment", {0, 70, 0, 70, 6}, {3}, false},
      {"short segments on every side", {0, 70, 0, 70, 6}, everySide, false},
      {"short segments on every side, refined", {0, 70, 0, 70, 6}, everySide, true},
      {"near the pole", {0, 120, 50, 85, 6}, everySide, false},
      {"near the pole, refined", {0, 120, 50, 85, 6}, everySide, true},
      {"near the pole, coarse", {0, 150, 40, 88, 4}, {1, 2, 5, 9, 13}, false},
      {"near the pole, fine", {0, 150, 40, 88, 10}, {1, 2, 3, 5, 7, 11, 12, 21, 22, 31, 33}, false},
      {"near the pole, fine, refined", {0, 150, 40, 88, 10}, {1, 2, 3, 5, 7, 11, 12, 21, 22, 31, 33}, true},
  };
  const double tolerance = 1e-3;  // 0.02 degrees on the unit sphere: at most 3.5e-4
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SphereFace face(PatchOutline(c.patch, c.doubled, 0.02));
    face.input.m_dTolerance = tolerance;
    face.input.m_bRefine = c.refine;
    QmCstPtr<QmSolidFaceTessData> out;
    ASSERT_EQ(qmdelaunay::TriangulateRefinementFace(face.input, *face.pool, 0.02 * 0.02, 20.0, &out), 0);
    ASSERT_TRUE(out);
    const Check r = CheckFace(face, *out, tolerance);
    {
      // The parameter-plane triangulation before any 3D flip has edges the
      // check finds.
      SphereFace unflipped(PatchOutline(c.patch, c.doubled, 0.02));
      unflipped.input.m_dTolerance = tolerance;
      qmdelaunay::RefinementFaceRun run(unflipped.input, *unflipped.pool, 0.02 * 0.02, 20.0);
      ASSERT_TRUE(TriangulateAndMarkExterior(run));
      QmCstPtr<QmSolidFaceTessData> before = run.WriteFaceTessellation();
      ASSERT_TRUE(before);
      EXPECT_GT(CheckFace(unflipped, *before, tolerance).improvable, 0u);
    }
    EXPECT_EQ(r.inverted, 0u);
    EXPECT_EQ(r.unpairedInner, 0u);
    EXPECT_EQ(r.missingBoundary, 0u);
    if (!c.refine) {
      EXPECT_EQ(r.triangles, face.edge->m_points.size() - 3);
    }
    EXPECT_EQ(r.improvable, 0u);
  }
}

// The short-edge flag of every triangle tells whether it has a 3D edge
// shorter than the face's minimum length, in pool units (the tolerance
// times the scale), after the flips and after the refinement; the flip
// queue is empty and every edge was tested.
TEST(RefinementFaceRunShortEdge, ShortEdgeFlagsFollowTheMeshInPoolUnits) {
  struct Case {
    const char* what;
    double scale;
    bool refine;
  };
  const Case cases[] = {
      {"model units", 1.0, false},
      {"model units, refined", 1.0, true},
      {"pool in thousandths", 1000.0, false},
      {"pool in thousandths, refined", 1000.0, true},
  };
  const double tolerance = 1e-3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SphereFace face(PatchOutline({0, 120, 50, 85, 6}, {1, 2, 4, 7, 9, 13, 15, 19, 22}, 0.02), c.scale);
    face.input.m_dTolerance = tolerance;
    qmdelaunay::RefinementFaceRun run(face.input, *face.pool, 0.02 * 0.02 * c.scale * c.scale, 20.0);
    ASSERT_TRUE(TriangulateAndMarkExterior(run));
    run.FlipEdgesIn3D();
    // Next to the slivers the flips went through the short edge (both
    // flips of a pair), here already before any refinement.
    EXPECT_GT(run.ShortEdgeFlipCount(), 0u);
    if (c.refine) {
      run.Refine();
      run.FlipEdgesIn3D();
    }
    const double limit = tolerance * c.scale;
    uint32_t marked = 0, wrong = 0, queued = 0;
    run.Mesh().ForEachLiveTriangle([&](qmdelaunay::DelaunayTriangle* t) {
      bool shortEdge = false;
      for (int i = 0; i < 3; ++i) {
        const qmdelaunay::DelaunayVertex* a = t->m_corner[i];
        const qmdelaunay::DelaunayVertex* b = t->m_corner[(i + 1) % 3];
        if (QmgVector3d(a->x - b->x, a->y - b->y, a->z - b->z).SquaredLength() < limit * limit) shortEdge = true;
      }
      const bool flagged = (t->m_uRefineFlags & qmdelaunay::kRefineShortEdge) != 0;
      marked += flagged;
      wrong += flagged != shortEdge;
      queued += (t->m_uRefineFlags & qmdelaunay::kRefineQueued) != 0 ||
                (t->m_uRefineFlags & qmdelaunay::kRefineEdgesTested) != qmdelaunay::kRefineEdgesTested;
    });
    // Nine short boundary segments, each with the sliver inside the face
    // (and possibly one outside it).
    EXPECT_GE(marked, 9u);
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(queued, 0u);
    QmCstPtr<QmSolidFaceTessData> out = run.WriteFaceTessellation();
    ASSERT_TRUE(out);
    run.UpdateEdgeTessellations();  // the split points join the loop
    const Check r = CheckFace(face, *out, limit);
    EXPECT_EQ(r.inverted, 0u);
    EXPECT_EQ(r.unpairedInner, 0u);
    EXPECT_EQ(r.missingBoundary, 0u);
    EXPECT_EQ(r.improvable, 0u);
  }
}

// A kept triangle two of whose corners are one vertex (a triangle
// collapsed onto an edge) never reaches the face tessellation, whatever
// its other corner; the rest of the mesh is written as it stands.
TEST(RefinementFaceRunShortEdge, ATriangleWithARepeatedCornerIsNotWritten) {
  for (int repeated = 0; repeated < 3; ++repeated) {
    SCOPED_TRACE(repeated);
    SphereFace face(PatchOutline({0, 70, 0, 70, 6}, {}, 0.0));
    face.input.m_dTolerance = 1e-3;
    qmdelaunay::RefinementFaceRun run(face.input, *face.pool, 0.02 * 0.02, 20.0);
    ASSERT_TRUE(TriangulateAndMarkExterior(run));
    QmCstPtr<QmSolidFaceTessData> whole = run.WriteFaceTessellation();
    ASSERT_TRUE(whole);
    qmdelaunay::DelaunayTriangle* kept = nullptr;
    run.Mesh().ForEachLiveTriangle([&](qmdelaunay::DelaunayTriangle* t) {
      if (kept == nullptr && !t->m_bExterior) kept = t;
    });
    ASSERT_NE(kept, nullptr);
    kept->m_corner[(repeated + 1) % 3] = kept->m_corner[repeated];
    QmCstPtr<QmSolidFaceTessData> out = run.WriteFaceTessellation();
    ASSERT_TRUE(out);
    EXPECT_EQ(out->m_aTriangles.GetCount() + 1, whole->m_aTriangles.GetCount());
    for (uint32_t t = 0; t < out->m_aTriangles.GetCount(); ++t) {
      const QmFaceVertex* v = out->m_aTriangles[t].m_aVertices;
      EXPECT_TRUE(v[0].m_uiPoint != v[1].m_uiPoint && v[1].m_uiPoint != v[2].m_uiPoint &&
                  v[0].m_uiPoint != v[2].m_uiPoint)
          << t;
    }
  }
}

}  // namespace
