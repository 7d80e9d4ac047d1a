// The boundary sweep of the refinement run: afterwards no splittable
// boundary segment holds the apex of its inner triangle in its diametral
// sphere; at a sharp corner the splitting stops at the length of the
// neighbouring segment instead of halving towards the corner; and the
// split points reach the neighbour face through the shared edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgPlane.h"
#include "tessellation/QmNormalizedPoolOfPoints.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/delaunay2/RefinementFaceRun.h"

namespace {

using qmdelaunay::RefinementCoEdgeUse;
using qmdelaunay::RefinementEdgeTessellation;
using qmdelaunay::RefinementFaceInput;
using P = QmgVector2d;

const double kPi = 3.14159265358979323846;

// Faces of the plane z = 0 (parameters x, y) on one pool, with edges that
// several faces can use.
struct PlaneFaces {
  QmgCountedPtr<QmgSurface> plane;
  QmCstPtr<QmNormalizedPoolOfPoints> pool{new QmNormalizedPoolOfPoints};
  std::vector<std::unique_ptr<RefinementEdgeTessellation>> edges;
  std::map<std::pair<double, double>, uint32_t> made;  // one pool point per place
  int keys[8] = {};

  PlaneFaces() { EXPECT_EQ(QmgPlane::Create(QmgAxis2Placement(), &plane), 0u); }
  uint32_t PointAt(const P& p) {
    const auto it = made.find({p.m_dX, p.m_dY});
    if (it != made.end()) return it->second;
    return made[{p.m_dX, p.m_dY}] = pool->AddPoint(QmgVector3d(p.m_dX, p.m_dY, 0));
  }
  // An edge through the points; `face` names the side its parameters are on.
  RefinementEdgeTessellation* Edge(const std::vector<P>& points, int face) {
    auto edge = std::make_unique<RefinementEdgeTessellation>();
    RefinementEdgeTessellation::Side side;
    side.m_pKey = &keys[face];
    side.m_pSurface = plane.Get();
    for (size_t i = 0; i < points.size(); ++i) {
      edge->m_points.push_back(PointAt(points[i]));
      edge->m_t.push_back(double(i) / double(points.size() - 1));
      side.m_uv.push_back(points[i]);
    }
    edge->m_sides.push_back(side);
    edges.push_back(std::move(edge));
    return edges.back().get();
  }
  RefinementFaceInput Face(int face, const std::vector<std::pair<RefinementEdgeTessellation*, bool>>& loop) {
    RefinementFaceInput input;
    input.m_pSurface = plane.Get();
    input.m_uiRun = static_cast<uint32_t>(face + 1);
    std::vector<RefinementCoEdgeUse> uses;
    for (const auto& [edge, forward] : loop) uses.push_back(RefinementCoEdgeUse{edge, &keys[face], forward});
    input.m_loops.push_back(uses);
    return input;
  }
  QmgVector3d Point(uint32_t index) const {
    const float* f = pool->GetPointData(index);
    return QmgVector3d(f[0], f[1], f[2]);
  }
};

std::vector<P> Line(const P& a, const P& b, int pieces) {
  std::vector<P> out;
  for (int i = 0; i <= pieces; ++i) {
    const double w = double(i) / pieces;
    out.push_back(P(a.m_dX + w * (b.m_dX - a.m_dX), a.m_dY + w * (b.m_dY - a.m_dY)));
  }
  return out;
}

double Sq(const QmgVector3d& a, const QmgVector3d& b) { return (a - b).SquaredLength(); }

// Consecutive point pairs of the edges (the boundary segments), unordered.
std::set<std::pair<uint32_t, uint32_t>> Segments(const PlaneFaces& faces) {
  std::set<std::pair<uint32_t, uint32_t>> out;
  for (const auto& edge : faces.edges)
    for (size_t i = 0; i + 1 < edge->m_points.size(); ++i)
      out.insert(std::minmax(edge->m_points[i], edge->m_points[i + 1]));
  return out;
}

struct Wedge {
  const char* name;
  double angle;      // degrees at the corner (0, 0)
  int piecesA;       // side along x, length 10
  int piecesB;       // the other side, length 10
  int piecesClosing;  // the side joining their ends
  bool expectSplit;  // some segment is encroached at the start
  // Every piece afterwards is at least this fraction of the shortest given
  // one (0: not checked).
  double shortestKept;
};

TEST(RefinementFaceRunSweep, NoBoundarySegmentHoldsItsApexAndCornersStopTheSplitting) {
  const Wedge cases[] = {
      // Unequal spacing on the two sides of a sharp corner: plain halving
      // would run down towards the corner, each side's new point entering
      // the other side's sphere.
      {"10 degrees, spacing 1 against 0.3", 10.0, 10, 33, 1, true, 0.2},
      {"30 degrees, spacing 1 against 0.3", 30.0, 10, 33, 1, true, 0.2},
      {"45 degrees, spacing 2 against 0.25", 45.0, 5, 40, 1, true, 0.2},
      // A blunt triangle: its long side holds the far corner.
      {"150 degrees, unsplit sides", 150.0, 1, 1, 1, true, 0.0},
      // Even spacing all round: nothing is encroached, nothing changes.
      {"90 degrees, spacing 1 all round", 90.0, 10, 10, 14, false, 1.0 - 1e-6},
  };
  for (const Wedge& c : cases) {
    SCOPED_TRACE(c.name);
    PlaneFaces faces;
    const double a = c.angle * kPi / 180.0;
    const P o(0, 0), x(10, 0), y(10 * std::cos(a), 10 * std::sin(a));
    RefinementEdgeTessellation* sideA = faces.Edge(Line(o, x, c.piecesA), 0);
    RefinementEdgeTessellation* closing = faces.Edge(Line(x, y, c.piecesClosing), 0);
    RefinementEdgeTessellation* sideB = faces.Edge(Line(o, y, c.piecesB), 0);
    const RefinementFaceInput input = faces.Face(0, {{sideA, true}, {closing, true}, {sideB, false}});
    // The shortest boundary piece before the sweep.
    double shortest = 1e300;
    for (const auto& s : Segments(faces)) shortest = std::min(shortest, Sq(faces.Point(s.first), faces.Point(s.second)));

    qmdelaunay::RefinementFaceRun run(input, *faces.pool, 1.0, 0.0);
    run.ComputeScaleFactors();
    run.LoadBoundary();
    ASSERT_TRUE(run.Triangulate());
    run.MarkExterior();
    run.FlipEdgesIn3D();
    run.SplitEncroachedBoundarySegments();
    EXPECT_EQ(run.SplitCount() > 0, c.expectSplit) << run.SplitCount();
    // Splits stop near the length of the pieces already there.
    EXPECT_LT(run.SplitCount(), 60u);
    run.UpdateEdgeTessellations();
    const auto segments = Segments(faces);
    double kept = 0.0;
    run.Mesh().ForEachLiveTriangle([&](qmdelaunay::DelaunayTriangle* t) {
      if (t->m_bExterior) return;
      const qmdelaunay::DelaunayVertex* v[3] = {t->m_corner[0], t->m_corner[1], t->m_corner[2]};
      const QmgVector3d p[3] = {{v[0]->x, v[0]->y, v[0]->z}, {v[1]->x, v[1]->y, v[1]->z}, {v[2]->x, v[2]->y, v[2]->z}};
      const double area2 = (p[1] - p[0]).Cross(p[2] - p[0]).m_dZ;
      EXPECT_GT(area2, 0.0) << "triangle turned over";
      kept += 0.5 * std::fabs(area2);
      for (int k = 0; k < 3; ++k) {
        const uint32_t i = v[(k + 1) % 3]->m_pointIndex, j = v[(k + 2) % 3]->m_pointIndex;
        if (segments.count(std::minmax(i, j)) == 0) continue;
        const QmgVector3d m = (p[(k + 1) % 3] + p[(k + 2) % 3]) * 0.5;
        EXPECT_GE(Sq(m, p[k]), Sq(m, p[(k + 1) % 3]) * (1.0 - 1e-9)) << "segment still holds its apex";
      }
    });
    EXPECT_NEAR(kept, 50.0 * std::sin(a), 1e-6);
    // No piece much shorter than the shortest given one (halving towards
    // a corner would leave pieces of a fraction of it).
    for (const auto& s : segments)
      EXPECT_GE(Sq(faces.Point(s.first), faces.Point(s.second)), c.shortestKept * c.shortestKept * shortest);
  }
}

TEST(RefinementFaceRunSweep, SplitPointsReachTheNeighbourThroughTheSharedEdge) {
  // Face 1: a blunt triangle over the edge (0, 0)-(4, 0), whose apex lies in
  // the edge's sphere. Face 2: the square below, sharing that edge, which
  // may not split its own boundary (so it has to take face 1's points).
  PlaneFaces faces;
  RefinementEdgeTessellation* shared = faces.Edge(Line(P(0, 0), P(4, 0), 1), 0);
  RefinementEdgeTessellation* roof = faces.Edge({P(4, 0), P(2, 0.5), P(0, 0)}, 0);
  RefinementEdgeTessellation* box = faces.Edge({P(0, 0), P(0, -4), P(4, -4), P(4, 0)}, 1);
  shared->AddSide(&faces.keys[1], faces.plane.Get());
  const RefinementFaceInput top = faces.Face(0, {{shared, true}, {roof, true}});
  RefinementFaceInput bottom = faces.Face(1, {{shared, false}, {box, true}});
  bottom.m_bSplitBoundary = false;
  QmCstPtr<QmSolidFaceTessData> out[2];
  // No Steiner point: a large chord height and no angle bound.
  ASSERT_EQ(qmdelaunay::TriangulateRefinementFace(top, *faces.pool, 100.0, 0.0, &out[0]), 0);
  ASSERT_EQ(qmdelaunay::TriangulateRefinementFace(bottom, *faces.pool, 100.0, 0.0, &out[1]), 0);
  ASSERT_TRUE(out[0] && out[1]);
  ASSERT_GT(shared->m_points.size(), 2u);
  EXPECT_EQ(shared->m_uiModifiedBy, top.m_uiRun);
  for (int f = 0; f < 2; ++f) {
    SCOPED_TRACE(f);
    std::set<std::pair<uint32_t, uint32_t>> edges;
    for (uint32_t t = 0; t < out[f]->m_aTriangles.GetCount(); ++t)
      for (int k = 0; k < 3; ++k)
        edges.insert(std::minmax(out[f]->m_aTriangles[t].m_aVertices[k].m_uiPoint,
                                 out[f]->m_aTriangles[t].m_aVertices[(k + 1) % 3].m_uiPoint));
    // Both faces run along every piece of the shared edge: no crack.
    for (size_t i = 0; i + 1 < shared->m_points.size(); ++i)
      EXPECT_EQ(edges.count(std::minmax(shared->m_points[i], shared->m_points[i + 1])), 1u) << i;
  }
}

}  // namespace
