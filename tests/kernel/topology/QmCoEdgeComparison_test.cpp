// The geometric comparison of two co-edges and the in-face direction.
#include <gtest/gtest.h>

#include "TopoCoreTestSupport.h"
#include "qmkgeom/QmgBSplineCurve.h"

namespace {

using topotest::ExpectNear;
using topotest::Line;
using topotest::SquareBody;

constexpr double kTolerance = 1e-3;

// A co-edge on a new edge between two new vertices with the curve.
struct LoneCoEdge {
  // The edge gets only its curve, and the co-edge gets no neighbour, no UV curve and no loop. A
  // comparison with it can therefore draw on nothing but the edge curve and the two vertices,
  // which are new objects even where their points coincide with those of the square.
  LoneCoEdge(const QmgVector3d& a, const QmgVector3d& b, QmgCurve* curve) {
    start = new QmUniqueVertex(a, 0.0);
    end = new QmUniqueVertex(b, 0.0);
    edge = new QmEdge(start.Get(), end.Get(), curve, QmgInterval(), 0.0);
    coEdge = new QmCoEdge(1, nullptr, nullptr, 1, edge.Get());
  }
  QmCstPtr<QmVertex> start;
  QmCstPtr<QmVertex> end;
  QmCstPtr<QmEdge> edge;
  QmCstPtr<QmCoEdge> coEdge;
};

struct Comparison {
  uint32_t status;
  bool same;
  bool sameDirection;
  double deviation;
};

// Both co-edges are looked up in the same body. The default maximum of 1.0 is a thousand times
// kTolerance, so the samples are not cut short unless a test passes a smaller one. The deviation
// starts at 0.0, so an expected -1.0 must have been written by the call.
Comparison Compare(const QmCoEdge& a, const QmCoEdge& b, QmBrepData* body, uint32_t samples,
                   double maximum = 1.0) {
  Comparison c{0, false, false, 0.0};
  c.status = QmCoEdge::CompareGeometry(a, body, b, body, kTolerance, c.same, c.sameDirection, maximum, &c.deviation,
                                       samples);
  return c;
}

TEST(CompareGeometry, TwoCoEdgesOfOneEdge) {
  SquareBody square;
  // The orientation 0 differs from that of the square's co-edge, yet the direction is expected to
  // be the same: what is compared is the edges, and here there is only one. Nothing is measured,
  // hence the deviation of -1.
  QmCstPtr<QmCoEdge> other(new QmCoEdge(0, nullptr, nullptr, 1, square.edges[0].Get()));
  const Comparison c = Compare(*square.coEdges[0], *other, square.body.Get(), 5);
  EXPECT_EQ(c.status, 0u);
  EXPECT_TRUE(c.same);
  EXPECT_TRUE(c.sameDirection);
  EXPECT_EQ(c.deviation, -1.0);
  // 9 is none of the codes these tests expect (0 opposite, 1 same way, 2 one shared edge), so a
  // direction that was never written would show.
  uint8_t direction = 9;
  EXPECT_TRUE(QmCoEdge::IsSameGeometry(*square.coEdges[0], *other, kTolerance, direction));
  EXPECT_EQ(direction, 2);
}

TEST(CompareGeometry, CoincidentEdgesInOppositeDirections) {
  SquareBody square;
  // The vertices lie on those of edge 0 but are other objects, so the direction has to come from
  // the geometry.
  LoneCoEdge reversed({1, 0, 0}, {0, 0, 0}, Line({1, 0, 0}, {0, 0, 0}).Get());
  const Comparison c = Compare(*square.coEdges[0], *reversed.coEdge, square.body.Get(), 5);
  EXPECT_EQ(c.status, 0u);
  EXPECT_TRUE(c.same);
  EXPECT_FALSE(c.sameDirection);
  EXPECT_NEAR(c.deviation, 0.0, 1e-12);
  uint8_t direction = 9;
  EXPECT_TRUE(QmCoEdge::IsSameGeometry(*square.coEdges[0], *reversed.coEdge, kTolerance, direction));
  EXPECT_EQ(direction, 0);
}

TEST(CompareGeometry, ShiftedEdgeIsNotTheSame) {
  SquareBody square;
  // 0.002 lies above the tolerance of 0.001 and below the maximum of 0.01 passed here. The samples
  // are thus all measured and the deviation is the full shift, but the edges do not count as the
  // same.
  const double shift = 2 * kTolerance;
  LoneCoEdge shifted({0, shift, 0}, {1, shift, 0}, Line({0, shift, 0}, {1, shift, 0}).Get());
  const Comparison c = Compare(*square.coEdges[0], *shifted.coEdge, square.body.Get(), 5, 10 * kTolerance);
  EXPECT_EQ(c.status, 0u);
  EXPECT_FALSE(c.same);
  EXPECT_TRUE(c.sameDirection);
  EXPECT_NEAR(c.deviation, shift, 1e-12);
  uint8_t direction = 9;
  EXPECT_FALSE(QmCoEdge::IsSameGeometry(*square.coEdges[0], *shifted.coEdge, kTolerance, direction));

  // Beyond the maximum distance the comparison stops at the first sample.
  const Comparison far = Compare(*square.coEdges[0], *shifted.coEdge, square.body.Get(), 5, kTolerance);
  // The maximum is now 0.001, so the first distance of 0.002 already exceeds it. That distance is
  // still reported as the deviation.
  EXPECT_FALSE(far.same);
  EXPECT_NEAR(far.deviation, shift, 1e-12);
}

TEST(CompareGeometry, OneSampleComparesTheEndsOnly) {
  SquareBody square;
  // A bent line through the same ends.
  const QmgVector3d points[3] = {{0, 0, 0}, {0.5, 0.1, 0}, {1, 0, 0}};
  // The middle point lies 0.1 off the straight edge, a hundred times the tolerance. Only a sample
  // inside the curve can notice it, which is why one sample says same and three say different.
  QmCstPtr<QmgCurve> bent;
  ASSERT_EQ(QmKGeomCreatePolylineCurve(points, 3, 3, &bent), 0u);
  LoneCoEdge other({0, 0, 0}, {1, 0, 0}, bent.Get());
  EXPECT_TRUE(Compare(*square.coEdges[0], *other.coEdge, square.body.Get(), 1).same);
  EXPECT_FALSE(Compare(*square.coEdges[0], *other.coEdge, square.body.Get(), 3).same);
}

TEST(CompareGeometry, SharedVerticesDecideTheDirection) {
  SquareBody square;
  // Same vertices in the same order, but the curve runs the other way.
  QmCstPtr<QmEdge> edge(new QmEdge(square.vertices[0].Get(), square.vertices[1].Get(),
                                   Line({1, 0, 0}, {0, 0, 0}).Get(), QmgInterval(), 0.0));
  // By the curves alone the direction would be opposite, as in the test with coincident edges. The
  // two edges share their vertex objects in the same order here, and that takes precedence.
  QmCstPtr<QmCoEdge> other(new QmCoEdge(1, nullptr, nullptr, 1, edge.Get()));
  const Comparison c = Compare(*square.coEdges[0], *other, square.body.Get(), 5);
  EXPECT_TRUE(c.same);
  EXPECT_TRUE(c.sameDirection);
}

TEST(CompareGeometry, EdgeCurveComputedFromTheUVCurve) {
  SquareBody square;
  // The co-edge keeps its UV curve, so the comparison has to map it through the face's surface to
  // get a curve in space.
  square.edges[0]->SetCurve(nullptr);
  LoneCoEdge other({0, 0, 0}, {1, 0, 0}, Line({0, 0, 0}, {1, 0, 0}).Get());
  Comparison c = Compare(*square.coEdges[0], *other.coEdge, square.body.Get(), 5);
  EXPECT_EQ(c.status, 0u);
  EXPECT_TRUE(c.same);
  EXPECT_TRUE(c.sameDirection);
  // Nothing to compute a curve from: the failure of the computation.
  square.coEdges[0]->SetUVCurve(nullptr);
  c = Compare(*square.coEdges[0], *other.coEdge, square.body.Get(), 5);
  // This also shows that the curve computed for the first comparison is not used again once the UV
  // curve is gone.
  EXPECT_EQ(c.status, 200u);
}

TEST(IsSameGeometry, UVSamplesDecide) {
  // Two squares built alike lie in the same place but share no edge or vertex object, so identity
  // cannot give the answer.
  SquareBody first;
  SquareBody second;
  uint8_t direction = 9;
  EXPECT_TRUE(QmCoEdge::IsSameGeometry(*first.coEdges[1], *second.coEdges[1], kTolerance, direction));
  EXPECT_EQ(direction, 1);
  // Different places.
  EXPECT_FALSE(QmCoEdge::IsSameGeometry(*first.coEdges[0], *second.coEdges[2], kTolerance, direction));
  // Without vertices nothing can be told.
  second.edges[1]->SetEndVertex(nullptr);
  // The curves still coincide; the missing end vertex alone turns the answer to false.
  EXPECT_FALSE(QmCoEdge::IsSameGeometry(*first.coEdges[1], *second.coEdges[1], kTolerance, direction));
}

TEST(IsSameGeometry, EachUVCurveIsSampledAlongItsOwnEdge) {
  // The second square's right side: its UV curve runs from the top down,
  // against its co-edge and edge, as its orientation bytes say.
  const struct {
    const char* name;
    uint8_t coEdgeOrientation;
    uint8_t uvOrientation;
    // True when the UV line runs from (1,1) down to (1,0). The UV curve runs along the edge when
    // both bytes are equal, since two reversals cancel, and against it when they differ.
    bool reversedUV;
  } cases[] = {{"UV curve against the co-edge", 1, 0, true},
               {"co-edge against the edge, UV curve along the co-edge", 0, 1, true},
               {"both against: the UV curve runs along the edge", 0, 0, false},
               {"as stored", 1, 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SquareBody first;
    SquareBody second;
    QmCoEdge& side = *second.coEdges[1];
    side.SetUVCurveAndOrientation(c.reversedUV ? topotest::UVLine(1, 1, 1, 0).Get() : topotest::UVLine(1, 0, 1, 1).Get(),
                                  c.uvOrientation);
    side.SetOrientation(c.coEdgeOrientation);
    uint8_t direction = 9;
    EXPECT_TRUE(QmCoEdge::IsSameGeometry(*first.coEdges[1], side, kTolerance, direction));
    EXPECT_EQ(direction, 1);
    // The arguments swapped: the answer must not depend on which side has the turned UV curve.
    EXPECT_TRUE(QmCoEdge::IsSameGeometry(side, *first.coEdges[1], kTolerance, direction));
    // Moved off the other side, it is not the same whichever way it runs.
    EXPECT_FALSE(QmCoEdge::IsSameGeometry(*first.coEdges[3], side, kTolerance, direction));
  }
}

struct InFace {
  uint32_t status;
  QmgVector3d point, direction, tangent, normal;
  QmgVector2d uv;
};

// Asks for co-edge 0 at parameter 0.5, the middle of the bottom side. Tests steer the result by
// changing that co-edge or the loop beforehand. The outputs start zeroed and mean something only
// when the status is 0.
InFace Direction(const SquareBody& square, uint8_t faceOrientation, bool skipUV) {
  InFace r{};
  r.status = QmCoEdge::ComputeInFaceDirection(*square.coEdges[0], square.context.Get(), faceOrientation, 0.5, skipUV,
                                              r.point, r.direction, &r.tangent, &r.normal, &r.uv);
  return r;
}

TEST(InFaceDirection, PointsIntoThePlanarFace) {
  // Both ways of working must give the same values, the UV point included.
  for (bool skipUV : {false, true}) {
    SquareBody square;
    InFace r = Direction(square, 1, skipUV);
    ASSERT_EQ(r.status, 0u);
    ExpectNear(r.point, 0.5, 0, 0);
    // The direction is normal x tangent: (0,0,1) x (1,0,0) = (0,1,0), which points from the bottom
    // side into the square.
    ExpectNear(r.direction, 0, 1, 0);
    ExpectNear(r.tangent, 1, 0, 0);
    ExpectNear(r.normal, 0, 0, 1);
    EXPECT_NEAR(r.uv.m_dX, 0.5, 1e-9);
    EXPECT_NEAR(r.uv.m_dY, 0.0, 1e-9);

    // The face used the other way: the normal turns, the direction stays.
    r = Direction(square, 0, skipUV);
    ASSERT_EQ(r.status, 0u);
    ExpectNear(r.normal, 0, 0, -1);
    ExpectNear(r.direction, 0, 1, 0);

    // A reversed co-edge, or a reversed loop, runs the other way.
    square.coEdges[0]->SetOrientation(0);
    r = Direction(square, 1, skipUV);
    ASSERT_EQ(r.status, 0u);
    ExpectNear(r.direction, 0, -1, 0);
    // Co-edge and loop are now both reversed. The two reversals cancel and the direction is
    // (0,1,0) again.
    square.loop->SetOrientation(0);
    r = Direction(square, 1, skipUV);
    ExpectNear(r.direction, 0, 1, 0);
  }
}

TEST(InFaceDirection, CuspStillGivesADirection) {
  SquareBody square;
  // (t^2, 0, 0) on [0, 1]: the derivative vanishes at the start.
  const QmgVector3d points[3] = {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}};
  // Three points of degree 2 need 3 + 2 + 1 = 6 knots, given as 0 and 1 three times each. The
  // curve is then t^2 times the last point, with the derivative 2t.
  const double knots[2] = {0, 1};
  const uint32_t multiplicities[2] = {3, 3};
  QmgCountedPtr<QmgBSplineCurve> cusp;
  ASSERT_EQ(QmgBSplineCurve::Create(points, 3, nullptr, knots, multiplicities, 2, 2, 3, 0, &cusp), 0u);
  square.edges[0]->SetCurve(cusp.Get());
  InFace r{};
  r.status = QmCoEdge::ComputeInFaceDirection(*square.coEdges[0], square.context.Get(), 1, 0.0, false, r.point,
                                              r.direction, &r.tangent, nullptr, nullptr);
  ASSERT_EQ(r.status, 0u);
  ExpectNear(r.point, 0, 0, 0);
  ExpectNear(r.direction, 0, 1, 0);
  // Only the sign is checked: the tangent must point the way the curve leaves the cusp.
  EXPECT_GT(r.tangent.m_dX, 0.0);
}

TEST(InFaceDirection, UnknownOrientationsAndMissingLoop) {
  SquareBody square;
  // Orientations are 0 or 1; a 2 in either the face or the loop leaves the side undecided and
  // fails the call.
  EXPECT_EQ(Direction(square, 2, false).status, 0xFFFFFFFFu);
  square.loop->SetOrientation(2);
  EXPECT_EQ(Direction(square, 1, false).status, 0xFFFFFFFFu);
  LoneCoEdge lone({0, 0, 0}, {1, 0, 0}, Line({0, 0, 0}, {1, 0, 0}).Get());
  QmgVector3d point;
  QmgVector3d direction;
  EXPECT_EQ(QmCoEdge::ComputeInFaceDirection(*lone.coEdge, nullptr, 1, 0.5, false, point, direction, nullptr, nullptr,
                                             nullptr),
            200u);
}

}  // namespace
