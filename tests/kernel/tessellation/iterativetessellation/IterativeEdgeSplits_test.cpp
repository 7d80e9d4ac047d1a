// Edge points shared by both faces: where the refinement of a face splits
// a loop segment that lies on an edge, the new point goes into the edge's
// chain, and the face on the other side of the edge takes it too. The
// fixture is the unit cube whose top face bulges (a biquadratic patch that
// meets the side faces along the cube's straight top edges): the patch's
// first triangles have their worst point next to those edges.
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "IterativeTessTestSupport.h"
#include "QmSampleBodies.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "tessellation/iterativetessellation/IterativeFaceTessellation.h"
#include "tessellation/iterativetessellation/IterativeTessContext.h"
#include "tessellation/iterativetessellation/IterativeTessellationOptions.h"
#include "topology/QmFace.h"

namespace {

constexpr double kDegrees = 3.14159265358979323846 / 180.0;

// The unit cube with its top face (z = 1) replaced by a patch over the same
// parameter square whose boundary is the top face's square and whose middle
// rises by bump / 4.
QmCstPtr<QmBrepData> BulgedCube(double bump) {
  QmCstPtr<QmBrepData> body(CreateSampleUnitCube());
  if (!body) return body;
  QmgVector3d net[9];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) net[i * 3 + j] = QmgVector3d(0.5 * i, 0.5 * j, i == 1 && j == 1 ? 1.0 + bump : 1.0);
  const double knots[6] = {0, 0, 0, 1, 1, 1};
  QmgCountedPtr<QmgBSplineSurface> patch;
  if (QmgBSplineSurface::CreateWithFullKnots(2, 2, 3, 3, knots, knots, net, nullptr, &patch) != 0)
    return QmCstPtr<QmBrepData>();
  QmTArray<QmFace*> faces;
  body->GetFaces(faces, nullptr);
  if (faces.GetCount() != 6) return QmCstPtr<QmBrepData>();
  faces[5]->SetSurface(patch.Get());
  return body;
}

struct SplitPoint {
  bool onCurve = false;  // on an edge with a curve (not a pole)
  uint32_t face = 0;     // the face whose refinement split the segment
  QmgVector3d point;
  QmgVector3d start, end;  // the ends of the edge's chain
};

// One round of the face stage as the driver's first round runs it (every
// face in order, segment splits allowed): the points it put into the edge
// chains, with the face that put each one in.
std::vector<SplitPoint> FirstRoundSplits(QmBrepData& body, double chord, double angle) {
  IterativeTessContext context;
  context.body = &body;
  context.scale = body.GetScale() > 0.0 ? body.GetScale() : 1.0;
  context.bodyTolerance = std::fmax(body.GetTolerance(), 0.0);
  context.options = ResolveIterativeTessellationOptions(0x80, context.scale, 0.0);
  context.chordHeight = chord;
  context.angleRadians = std::fmin(angle, 90.0) * kDegrees;
  QmTArray<QmFace*> faces;
  QmTArray<uint8_t> orientations;
  body.GetFaces(faces, &orientations);
  std::vector<SplitPoint> out;
  if (TessellateIterativeEdges(context) != 0) return out;
  for (uint32_t i = 0; i < faces.GetCount(); ++i) InsertIterativeSeamCrossings(context, *faces[i]);
  QmCstPtr<QmNormalizedPoolOfPoints> pool(new QmNormalizedPoolOfPoints);
  for (uint32_t i = 0; i < faces.GetCount(); ++i) {
    std::map<const IterativeEdgeTess*, std::set<uint32_t>> before;
    for (const auto& e : context.edges)
      for (const IterativeEdgePoint& p : e->points) before[e.get()].insert(p.point);
    QmCstPtr<QmSolidFaceTessData> tess(new QmSolidFaceTessData(pool.Get(), 1, 0xFFFF, 0xFFFF));
    IterativeFaceExtras extras;
    extras.splitEdges = true;
    TessellateIterativeFace(context, *faces[i], i < orientations.GetCount() && orientations[i] == 0, *pool, *tess,
                            extras);
    for (const auto& e : context.edges)
      for (const IterativeEdgePoint& p : e->points)
        if (before[e.get()].count(p.point) == 0)
          out.push_back({static_cast<bool>(e->curve), i, context.points[p.point], context.points[e->points.front().point],
                         context.points[e->points.back().point]});
  }
  return out;
}

// The point float indexes of the pool whose coordinates are p's as stored.
std::set<uint32_t> PoolIndexesOf(const itertest::Run& r, const QmgVector3d& p) {
  std::set<uint32_t> out;
  const QmTArray<float>& c = *r.pool->GetCoordinates();
  const float x = static_cast<float>(p.m_dX * r.scale), y = static_cast<float>(p.m_dY * r.scale),
              z = static_cast<float>(p.m_dZ * r.scale);
  for (uint32_t i = 0; i + 2 < c.GetCount(); i += 3)
    if (c[i] == x && c[i + 1] == y && c[i + 2] == z) out.insert(i);
  return out;
}

// The neighbours of point index q in the face's triangles.
std::set<uint32_t> MeshNeighbours(const QmSolidFaceTessData& face, uint32_t q) {
  std::set<uint32_t> out;
  for (uint32_t t = 0; t < face.m_aTriangles.GetCount(); ++t) {
    const QmFaceTriangle& tri = face.m_aTriangles[t];
    for (int k = 0; k < 3; ++k)
      if (tri.m_aVertices[k].m_uiPoint == q) {
        out.insert(tri.m_aVertices[(k + 1) % 3].m_uiPoint);
        out.insert(tri.m_aVertices[(k + 2) % 3].m_uiPoint);
      }
  }
  return out;
}

// A segment split on an edge reaches the driver's output on both sides of
// the edge: the new point is a corner of both faces' triangles, joined in
// each face to points of the same edge, and the closed body stays
// watertight by point index and within the chord height.
TEST(IterativeEdgeSplits, TheFaceOnTheOtherSideTakesTheSplitPoint) {
  struct Case {
    const char* name;
    double bump, chord, angle;
  };
  const Case cases[] = {
      {"coarse", 1.0, 0.02, 40.0},
      {"coarse, chord only", 1.0, 0.05, 90.0},
  };
  for (const Case& c : cases) {
    QmCstPtr<QmBrepData> body = BulgedCube(c.bump);
    ASSERT_TRUE(body) << c.name;
    const std::vector<SplitPoint> splits = FirstRoundSplits(*body, c.chord, c.angle);
    size_t onEdges = 0;
    for (const SplitPoint& s : splits) onEdges += s.onCurve ? 1 : 0;
    ASSERT_GT(onEdges, 0u) << c.name << ": no loop segment on an edge was split";

    const itertest::Run r = itertest::Tessellate(*body, c.chord, c.angle);
    ASSERT_EQ(r.status, 0u) << c.name;
    itertest::ExpectMeshedWithinChord(r, c.name);
    // Watertight by point index: every directed mesh edge once, and its
    // reverse once.
    const auto edges = itertest::DirectedEdges(r);
    int unpaired = 0;
    for (const auto& [e, count] : edges) {
      const auto back = edges.find({e.second, e.first});
      if (count != 1 || back == edges.end() || back->second != 1) ++unpaired;
    }
    EXPECT_EQ(unpaired, 0) << c.name;

    for (const SplitPoint& s : splits) {
      const std::set<uint32_t> indexes = PoolIndexesOf(r, s.point);
      ASSERT_EQ(indexes.size(), 1u) << c.name << ": the split point once in the pool";
      const uint32_t q = *indexes.begin();
      // Both faces of the edge use the point, and in each of them it is
      // joined to a point on the edge's line (the ends of the split
      // segment or further split points).
      uint32_t facesUsing = 0;
      for (uint32_t f = 0; f < r.faces->GetCount(); ++f) {
        const QmSolidFaceTessData* face = r.Face(f);
        if (face == nullptr) continue;
        const std::set<uint32_t> around = MeshNeighbours(*face, q);
        if (around.empty()) continue;
        ++facesUsing;
        uint32_t alongEdge = 0;
        for (const uint32_t n : around) {
          // The cube's top edges are straight: on the line of the chain's ends.
          const QmgVector3d p = r.Point(n) * (1.0 / r.scale);
          const QmgVector3d d = s.end - s.start;
          const double along = (p - s.start).Dot(d) / d.SquaredLength();
          if (along >= -1e-9 && along <= 1.0 + 1e-9 && (s.start + d * along - p).SquaredLength() < 1e-12) ++alongEdge;
        }
        EXPECT_EQ(alongEdge, 2u) << c.name << " face " << f;
      }
      EXPECT_EQ(facesUsing, 2u) << c.name << ": the split point in both faces of its edge";
    }
  }
}

}  // namespace
