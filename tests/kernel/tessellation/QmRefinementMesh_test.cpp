// The edge pass of the refinement mesh on the sample bodies: every edge
// discretised once, the chord deviation measured against the true circle
// kept under the chord height, the turning angle under the maximum angle,
// shared vertices sharing their pool point, and bounded work for a zero or
// NaN request.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "QmSampleBodies.h"
#include "core/QmCstPtr.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmNormalizedPoolOfPoints.h"
#include "tessellation/QmRefinementMesh.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"

namespace {

using V = QmgVector3d;

// floatIndex is an offset into the flat coordinate array, not a point number: index 6 reads floats
// 6, 7 and 8. The polylines of the mesh store such offsets, so they come here unscaled.
V PoolPoint(const QmNormalizedPoolOfPoints& pool, uint32_t floatIndex) {
  const float* p = pool.GetCoordinates()->GetData() + floatIndex;
  return V(p[0], p[1], p[2]);
}

// Every distinct edge of the body.
std::vector<const QmEdge*> EdgesOf(QmBrepData& body) {
  std::vector<const QmEdge*> out;
  for (uint32_t c = 0; c < body.GetNumberOfConnexes(); ++c) {
    const QmConnex* connex = body.GetConnexArray().m_pData[c].Get();
    for (uint32_t s = 0; s < connex->GetNumberOfShells(); ++s)
      for (uint32_t f = 0; f < connex->GetShell(s)->GetNumberOfFaces(); ++f) {
        const QmFace* face = connex->GetShell(s)->GetFace(f);
        for (uint32_t l = 0; l < face->GetNumberOfLoops(); ++l)
          for (uint32_t e = 0; e < face->GetLoop(l)->GetCoEdgeCount(); ++e) {
            const QmEdge* edge = face->GetLoop(l)->GetCoEdge(e)->GetEdge();
            // An edge is met once for each coedge that uses it, so one shared by two faces, or
            // used twice by one face as a seam, turns up again. The linear search keeps the first
            // meeting only; coedges without an edge are passed over.
            if (edge != nullptr && std::find(out.begin(), out.end(), edge) == out.end()) out.push_back(edge);
          }
      }
  }
  return out;
}

// Figures gathered over several edges of one body. Both maxima start at zero, so they stay zero
// when no polyline qualifies.
struct Measure {
  double deviation = 0.0;  // the largest distance of a chord's middle to the circle
  double turning = 0.0;    // the largest turning angle at an interior point
  size_t points = 0;
};

// The polylines of the circular edges (points on the circle of radius r
// around the z axis at their height, or on the unit sphere).
Measure MeasureCircular(const QmRefinementMesh& mesh, const QmNormalizedPoolOfPoints& pool,
                        const std::vector<const QmEdge*>& edges, bool sphere) {
  Measure m;
  for (const QmEdge* edge : edges) {
    const std::vector<uint32_t>* line = mesh.GetEdgePolyline(edge);
    // Polylines that are absent or have no segment are passed over here without failing; Refine
    // checks separately that each edge has one.
    if (line == nullptr || line->size() < 2) continue;
    const V a0 = PoolPoint(pool, line->front()), b0 = PoolPoint(pool, line->back());
    // Only the two ends are compared. Leaving the seam out keeps its points from adding to the
    // count that the chord test compares between runs.
    if (!sphere && std::fabs(a0.m_dZ - b0.m_dZ) > 1e-9) continue;  // the cylinder's straight seam
    m.points += line->size();
    for (size_t k = 0; k + 1 < line->size(); ++k) {
      const V a = PoolPoint(pool, (*line)[k]), b = PoolPoint(pool, (*line)[k + 1]);
      const V mid = (a + b) * 0.5;
      const double r = sphere ? std::sqrt(mid.SquaredLength()) : std::hypot(mid.m_dX, mid.m_dY);
      // The circles have radius 1 and a chord's middle lies inside, so 1 - r is the sagitta. A
      // chord spanning 60 degrees has its middle at cos 30 = 0.866, a deviation of 0.134.
      m.deviation = std::max(m.deviation, 1.0 - r);
      // A turn needs two segments in a row, so the joint where a closed polyline meets its own
      // start is not measured here. ClosedEdgesTurnUnderTheMaximumAngleAtTheirVertex covers that
      // one.
      if (k + 2 < line->size()) {
        const V c = PoolPoint(pool, (*line)[k + 2]);
        const V u = b - a, v = c - b;
        const double cosine = u.Dot(v) / std::sqrt(u.SquaredLength() * v.SquaredLength());
        // Rounding can lift the cosine of two parallel segments just above 1, where acos gives
        // NaN; the clamp turns that into an angle of 0.
        m.turning = std::max(m.turning, std::acos(std::min(1.0, cosine)));
      }
    }
  }
  return m;
}

struct Outcome {
  uint32_t status = 0;
  Measure measure;
};

// Runs the edge pass on one body and returns plain numbers only. The edge pointers and pool
// offsets are used up while body and pool are still held here.
Outcome Refine(QmBrepData* made, double chord, double angle, bool sphere) {
  QmCstPtr<QmBrepData> body(made);
  QmCstPtr<QmNormalizedPoolOfPoints> pool(new QmNormalizedPoolOfPoints);
  QmRefinementMesh mesh;
  QmGraphicParameters request;
  Outcome r;
  // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that returns
  // a value. Prepare has to come before TessellateEdges, since it hands over the body, the pool
  // and the limits.
  EXPECT_EQ(mesh.Prepare(body.Get(), pool.Get(), chord, angle, 10.0, request), 0u);
  r.status = mesh.TessellateEdges();
  const std::vector<const QmEdge*> edges = EdgesOf(*body);
  for (const QmEdge* edge : edges) {
    EXPECT_NE(mesh.GetEdgePolyline(edge), nullptr);
    if (const std::vector<uint32_t>* line = mesh.GetEdgePolyline(edge)) {
      // The bound is checked for whatever limits the caller passes, so the zero and NaN cases rely
      // on it too.
      EXPECT_LE(line->size(), size_t{QmRefinementMesh::kMaxNodesPerEdge});
    }
  }
  r.measure = MeasureCircular(mesh, *pool, edges, sphere);
  return r;
}

constexpr double kLoose = 3.0;  // radians: no angle criterion

TEST(QmRefinementMeshEdges, ChordDeviationEndsUnderTheChordHeight) {
  for (const bool sphere : {true, false}) {
    size_t before = 0;
    for (const double chord : {0.2, 0.05, 0.01, 0.001}) {
      SCOPED_TRACE(testing::Message() << (sphere ? "sphere" : "cylinder") << " chord " << chord);
      const Outcome r = Refine(sphere ? CreateSampleSphere() : CreateSampleCylinder(), chord, kLoose, sphere);
      EXPECT_EQ(r.status, 0u);
      // Each smaller chord height must give strictly more points than the one before. At 0.2 a
      // segment may span up to 73.7 degrees, so a full circle needs at least 5; at 0.01 it may
      // span 16.2 degrees, which takes 23.
      EXPECT_GT(r.measure.points, before);
      EXPECT_LE(r.measure.deviation, chord);
      before = r.measure.points;
    }
  }
}

TEST(QmRefinementMeshEdges, TurningAngleEndsUnderTheMaximumAngle) {
  for (const double degrees : {30.0, 10.0, 2.0}) {
    SCOPED_TRACE(degrees);
    const double angle = degrees * 3.141592653589793 / 180.0;
    // A chord height of 100 on circles of radius 1 never limits anything, so the angle alone
    // drives the splitting. With n equal segments a circle turns 360/n at a point, so staying
    // strictly under 30 degrees takes at least 13.
    const Outcome r = Refine(CreateSampleCylinder(), 100.0, angle, false);
    EXPECT_EQ(r.status, 0u);
    EXPECT_LT(r.measure.turning, angle);
  }
}

TEST(QmRefinementMeshEdges, ClosedEdgesTurnUnderTheMaximumAngleAtTheirVertex) {
  for (const double degrees : {30.0, 10.0}) {
    SCOPED_TRACE(degrees);
    const double angle = degrees * 3.141592653589793 / 180.0;
    QmCstPtr<QmBrepData> body(CreateSampleCylinder());
    QmCstPtr<QmNormalizedPoolOfPoints> pool(new QmNormalizedPoolOfPoints);
    QmRefinementMesh mesh;
    ASSERT_EQ(mesh.Prepare(body.Get(), pool.Get(), 100.0, angle, 10.0, QmGraphicParameters()), 0u);
    ASSERT_EQ(mesh.TessellateEdges(), 0u);
    uint32_t closed = 0;
    for (const QmEdge* edge : EdgesOf(*body)) {
      const std::vector<uint32_t>& line = *mesh.GetEdgePolyline(edge);
      // A closed polyline repeats its first pool offset at its end. The seam has different ends
      // and is skipped.
      if (line.size() < 3 || line.front() != line.back()) continue;
      ++closed;
      // The two segments that meet at the closing vertex: the last one arriving and the first one
      // leaving.
      const V u = PoolPoint(*pool, line.back()) - PoolPoint(*pool, line[line.size() - 2]);
      const V v = PoolPoint(*pool, line[1]) - PoolPoint(*pool, line.front());
      const double cosine = u.Dot(v) / std::sqrt(u.SquaredLength() * v.SquaredLength());
      EXPECT_LT(std::acos(std::min(1.0, cosine)), angle);
    }
    // Without this count the test would pass even if no polyline were closed and no angle were
    // compared.
    EXPECT_EQ(closed, 2u);  // the two circles
  }
}

TEST(QmRefinementMeshEdges, EdgesMeetingAtAVertexShareItsPoint) {
  QmCstPtr<QmBrepData> body(CreateSampleCylinder());
  QmCstPtr<QmNormalizedPoolOfPoints> pool(new QmNormalizedPoolOfPoints);
  QmRefinementMesh mesh;
  ASSERT_EQ(mesh.Prepare(body.Get(), pool.Get(), 0.01, kLoose, 10.0, QmGraphicParameters()), 0u);
  ASSERT_EQ(mesh.TessellateEdges(), 0u);
  // The seam runs from the bottom circle's vertex to the top circle's.
  std::vector<uint32_t> ends;
  for (const QmEdge* edge : EdgesOf(*body)) {
    const std::vector<uint32_t>* line = mesh.GetEdgePolyline(edge);
    ASSERT_NE(line, nullptr);
    // Offsets are compared, not coordinates, so a vertex stored twice in the pool at the same
    // position would fail the test.
    ends.push_back(line->front());
    ends.push_back(line->back());
  }
  // Two vertices: six ends share two pool points.
  std::sort(ends.begin(), ends.end());
  // unique removes only neighbouring duplicates, which is why the sort comes first.
  ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
  EXPECT_EQ(ends.size(), 2u);
}

TEST(QmRefinementMeshEdges, ZeroOrNaNRequestsStopOnABound) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    double chord, angle;
    uint32_t status;
  };
  // Each row spoils one limit and leaves the other usable. The NaN chord height is the odd one
  // out: it is expected to end with status 0, while the other three report a failure.
  const Case cases[] = {{"zero chord height", 0.0, kLoose, 0xFFFFFFFFu},
                        {"NaN chord height", nan, kLoose, 0u},
                        {"zero angle", 0.5, 0.0, 0xFFFFFFFFu},
                        {"NaN angle", 0.5, nan, 0xFFFFFFFFu}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome r = Refine(CreateSampleSphere(), c.chord, c.angle, true);
    EXPECT_EQ(r.status, c.status);
  }
  // No body: 200.
  QmRefinementMesh mesh;
  QmCstPtr<QmNormalizedPoolOfPoints> pool(new QmNormalizedPoolOfPoints);
  EXPECT_EQ(mesh.Prepare(nullptr, pool.Get(), 0.1, 0.5, 10.0, QmGraphicParameters()), 200u);
  // After a refused Prepare the edge pass is still callable and answers with the same status.
  EXPECT_EQ(mesh.TessellateEdges(), 200u);
}

}  // namespace
