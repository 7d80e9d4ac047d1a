// Edge points shared by both faces: where the refinement of a face splits
// a loop segment that lies on an edge, the new point goes into the edge's
// chain, and the face on the other side of the edge takes it too. The
// fixtures replace a flat face of a sample body by a bulging patch over the
// same parameter square and the same boundary (the cube's top face, the
// cylinder's top cap): the patch's first triangles have their worst points
// next to the shared edges. With points on chords (the default) a split
// point lies on the polyline's chord; without, on the edge's curve.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "IterativeTessTestSupport.h"
#include "IterativeTextureChecks.h"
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

// The sample cylinder with its top cap (z = 2, the unit disc) replaced by a
// dome over the same parameter square: z = 2 + bump (1 - u^2 - v^2), a
// biquadratic patch that meets the lateral face along the top circle.
QmCstPtr<QmBrepData> DomedCylinder(double bump) {
  QmCstPtr<QmBrepData> body(CreateSampleCylinder());
  if (!body) return body;
  // u^2 over [-1, 1] has the Bernstein coefficients 1, -1, 1.
  const double square[3] = {1.0, -1.0, 1.0};
  QmgVector3d net[9];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      net[i * 3 + j] = QmgVector3d(i - 1.0, j - 1.0, 2.0 + bump * (1.0 - square[i] - square[j]));
  const double knots[6] = {-1, -1, -1, 1, 1, 1};
  QmgCountedPtr<QmgBSplineSurface> dome;
  if (QmgBSplineSurface::CreateWithFullKnots(2, 2, 3, 3, knots, knots, net, nullptr, &dome) != 0)
    return QmCstPtr<QmBrepData>();
  QmTArray<QmFace*> faces;
  body->GetFaces(faces, nullptr);
  if (faces.GetCount() != 3) return QmCstPtr<QmBrepData>();
  faces[2]->SetSurface(dome.Get());
  return body;
}

struct SplitPoint {
  bool onCurve = false;  // on an edge with a curve (not a pole)
  uint32_t face = 0;     // the face whose refinement split the segment
  uint16_t flags = 0;
  QmgVector3d point;
  // The nearest points before and after it in the chain that are not chord
  // points (after the round).
  QmgVector3d before, after;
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
    for (const auto& e : context.edges) {
      const std::vector<IterativeEdgePoint>& chain = e->points;
      for (size_t k = 0; k < chain.size(); ++k) {
        if (before[e.get()].count(chain[k].point) != 0) continue;
        size_t a = k, b = k;
        while (a > 0 && (chain[a].flags & kIterativeEdgePointOnChord) != 0) --a;
        while (b + 1 < chain.size() && (chain[b].flags & kIterativeEdgePointOnChord) != 0) ++b;
        out.push_back({static_cast<bool>(e->curve), i, chain[k].flags, context.points[chain[k].point],
                       context.points[chain[a].point], context.points[chain[b].point]});
      }
    }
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

// The directed mesh edges of one face (point float indexes).
std::set<std::pair<uint32_t, uint32_t>> FaceEdges(const QmSolidFaceTessData& face) {
  std::set<std::pair<uint32_t, uint32_t>> out;
  for (uint32_t t = 0; t < face.m_aTriangles.GetCount(); ++t) {
    const QmFaceTriangle& tri = face.m_aTriangles[t];
    for (int k = 0; k < 3; ++k) out.emplace(tri.m_aVertices[k].m_uiPoint, tri.m_aVertices[(k + 1) % 3].m_uiPoint);
  }
  return out;
}

// The distance of p from the segment [a, b].
double FromSegment(const QmgVector3d& p, const QmgVector3d& a, const QmgVector3d& b) {
  const QmgVector3d d = b - a;
  const double l2 = d.SquaredLength();
  const double s = l2 > 0.0 ? std::clamp((p - a).Dot(d) / l2, 0.0, 1.0) : 0.0;
  return std::sqrt((a + d * s - p).SquaredLength());
}

// The distance of p from the sample cylinder's axis.
double FromAxis(const QmgVector3d& p) { return std::hypot(p.m_dX, p.m_dY); }

class IterativeEdgeSplits : public ::testing::Test {
 protected:
  void SetUp() override { m_saved = *GetIterativeTessellationOptions(); }
  void TearDown() override { *GetIterativeTessellationOptions() = m_saved; }
  IterativeTessellationOptions m_saved;
};

// A segment split on an edge reaches the driver's output on both sides of
// the edge: the new point is a corner of the triangles of exactly the two
// faces of its edge, and it is joined to two points by mesh edges that both
// faces have (in opposite directions), its neighbours along the edge. The
// closed body stays watertight by point index and within the chord height.
// Where the split point lies follows the option of points on chords.
TEST_F(IterativeEdgeSplits, TheFaceOnTheOtherSideTakesTheSplitPoint) {
  struct Case {
    const char* name;
    QmCstPtr<QmBrepData> (*make)(double);
    double bump, chord, angle;
    bool pointOnChords;
    // Where a split point of the row must lie (the split point and the
    // curve points before and after it in its chain).
    bool (*placed)(const SplitPoint&);
  };
  const auto onChord = [](const SplitPoint& s) {
    return (s.flags & kIterativeEdgePointOnChord) != 0 && FromSegment(s.point, s.before, s.after) < 1e-12;
  };
  const Case cases[] = {
      {"bulged cube", &BulgedCube, 1.0, 0.02, 40.0, true, onChord},
      {"bulged cube, chord only", &BulgedCube, 1.0, 0.05, 90.0, true, onChord},
      // The top circle's chord points lie inside the circle.
      {"domed cylinder", &DomedCylinder, 1.0, 0.02, 40.0, true,
       [](const SplitPoint& s) {
         return (s.flags & kIterativeEdgePointOnChord) != 0 && FromSegment(s.point, s.before, s.after) < 1e-12 &&
                FromAxis(s.point) < 1.0 - 1e-6;
       }},
      {"domed cylinder, points on the curve", &DomedCylinder, 1.0, 0.02, 40.0, false,
       [](const SplitPoint& s) {
         return (s.flags & kIterativeEdgePointOnChord) == 0 && std::fabs(FromAxis(s.point) - 1.0) < 1e-9;
       }},
  };
  for (const Case& c : cases) {
    IterativeTessellationOptions options = m_saved;
    options.PointOnEdgeChords = c.pointOnChords;
    *GetIterativeTessellationOptions() = options;
    QmCstPtr<QmBrepData> body = c.make(c.bump);
    ASSERT_TRUE(body) << c.name;
    const std::vector<SplitPoint> splits = FirstRoundSplits(*body, c.chord, c.angle);
    size_t onEdges = 0;
    for (const SplitPoint& s : splits) onEdges += s.onCurve ? 1 : 0;
    ASSERT_GT(onEdges, 0u) << c.name << ": no loop segment on an edge was split";
    for (const SplitPoint& s : splits) EXPECT_TRUE(c.placed(s)) << c.name << ": a split point out of place";

    // The driver, keeping texture coordinates: faces meshed again after a
    // split leave no pair of their earlier meshes behind.
    itertest::TexturedRun textured;
    itertest::TessellateWithTextures(*body, c.chord, c.angle, textured);
    const itertest::Run& r = textured.run;
    ASSERT_EQ(r.status, 0u) << c.name;
    itertest::ExpectMeshedWithinChord(r, c.name);
    itertest::ExpectTexturesOnPoints(textured, c.name);
    // Watertight by point index: every directed mesh edge once, and its
    // reverse once.
    const auto edges = itertest::DirectedEdges(r);
    int unpaired = 0;
    for (const auto& [e, count] : edges) {
      const auto back = edges.find({e.second, e.first});
      if (count != 1 || back == edges.end() || back->second != 1) ++unpaired;
    }
    EXPECT_EQ(unpaired, 0) << c.name;

    std::vector<std::set<std::pair<uint32_t, uint32_t>>> faceEdges;
    for (uint32_t f = 0; f < r.faces->GetCount(); ++f)
      faceEdges.push_back(r.Face(f) != nullptr ? FaceEdges(*r.Face(f)) : std::set<std::pair<uint32_t, uint32_t>>());
    for (const SplitPoint& s : splits) {
      const std::set<uint32_t> indexes = PoolIndexesOf(r, s.point);
      ASSERT_EQ(indexes.size(), 1u) << c.name << ": the split point once in the pool";
      const uint32_t q = *indexes.begin();
      std::vector<uint32_t> using_;
      for (uint32_t f = 0; f < faceEdges.size(); ++f)
        for (const auto& [a, b] : faceEdges[f])
          if (a == q) {
            using_.push_back(f);
            break;
          }
      ASSERT_EQ(using_.size(), 2u) << c.name << ": the split point in both faces of its edge";
      const auto& one = faceEdges[using_[0]];
      const auto& other = faceEdges[using_[1]];
      uint32_t shared = 0;
      for (const auto& [a, b] : one)
        if ((a == q || b == q) && other.count({b, a}) != 0) ++shared;
      EXPECT_EQ(shared, 2u) << c.name << ": the split point joined along the edge in both faces";
    }
  }
}

}  // namespace
