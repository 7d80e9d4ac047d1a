// The closed-form routines on points, lines, planes, segments and boxes.
#include <gtest/gtest.h>

#include <cmath>

#include "QmgCurveTestHelpers.h"
#include "qmkgeom/QmKGeomLineRoutines.h"

using namespace qmgcurvetest;

TEST(QmgCurveLineRoutines, DistancesAndFeet) {
  double d = 0, f = 0, t = 0;
  QmgVector3d foot;
  // The line is given by two points, and f counts in units of their difference: the foot at x = 3
  // over a span of 2 gives 1.5.
  ASSERT_EQ(QmKGeomDistancePointToLine(QmgVector3d(0, 0, 0), QmgVector3d(2, 0, 0), QmgVector3d(3, 4, 0), &d, &f, &foot),
            0u);
  EXPECT_DOUBLE_EQ(d, 4.0);
  EXPECT_DOUBLE_EQ(f, 1.5);
  EXPECT_EQ(foot, QmgVector3d(3, 0, 0));
  // Coinciding points define no line: the status is 20, yet d still receives the distance to that
  // single point.
  EXPECT_EQ(QmKGeomDistancePointToLine(QmgVector3d(1, 1, 1), QmgVector3d(1, 1, 1), QmgVector3d(1, 1, 2), &d, &f, nullptr),
            20u);
  EXPECT_DOUBLE_EQ(d, 1.0);
  // A NaN coordinate is bad input with status 200, kept apart from the 20 of degenerate geometry.
  EXPECT_EQ(QmKGeomDistancePointToLine(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), QmgVector3d(std::nan(""), 0, 0), &d,
                                       &f, nullptr),
            200u);
  EXPECT_DOUBLE_EQ(QmKGeomDistancePointToLineUnit(QmgVector3d(0, 0, 0), QmgVector3d(0, 0, 1), QmgVector3d(3, 4, 9)), 5.0);
  // The foot on the full line would be x = 4, past the end, so the distance runs to the end point
  // (1, 0, 0): sqrt(9 + 16) = 5 and not 4.
  EXPECT_DOUBLE_EQ(QmKGeomDistancePointToSegment(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), QmgVector3d(4, 4, 0)), 5.0);
  EXPECT_DOUBLE_EQ(QmKGeomSquaredDistancePointSegment2d(QmgVector2d(0, 0), QmgVector2d(2, 0), QmgVector2d(1, 3)), 9.0);
  // The normal has length 2 and the point lies on its back side. The answer 3 shows that the
  // length is divided out and the sign dropped.
  ASSERT_EQ(QmKGeomDistancePointToPlane(QmgVector3d(0, 0, 1), QmgVector3d(0, 0, 2), QmgVector3d(5, 5, -2), &d), 0u);
  EXPECT_DOUBLE_EQ(d, 3.0);
  ASSERT_EQ(QmKGeomProjectPointOnLine(QmgVector3d(1, 0, 0), QmgVector3d(2, 0, 0), QmgVector3d(5, 3, 0), &t), 0u);
  EXPECT_DOUBLE_EQ(t, 2.0) << "in units of the direction";
  EXPECT_EQ(QmKGeomProjectPointOnLine(QmgVector3d(1, 0, 0), QmgVector3d(0, 0, 0), QmgVector3d(5, 3, 0), &t), 20u);
  ASSERT_EQ(QmKGeomProjectPointOnLine2d(QmgVector2d(0, 0), QmgVector2d(0, 1), QmgVector2d(7, -2), &t), 0u);
  EXPECT_DOUBLE_EQ(t, -2.0);
  QmgVector3d q;
  ASSERT_EQ(QmKGeomProjectPointOnPlane(QmgVector3d(0, 0, 1), QmgVector3d(0, 0, 3), QmgVector3d(2, 3, 9), &q), 0u);
  EXPECT_EQ(q, QmgVector3d(2, 3, 1));
  EXPECT_EQ(QmKGeomProjectVectorOnPlane(QmgVector3d(1, 2, 3), QmgVector3d(0, 0, 1)), QmgVector3d(1, 2, 0));
  EXPECT_DOUBLE_EQ(QmKGeomTriangleArea(QmgVector3d(0, 0, 0), QmgVector3d(2, 0, 0), QmgVector3d(0, 3, 0)), 3.0);
  QmgTransformation frame;
  // The third axis follows as x cross y = (0, 0, 1). The point (1, 3, 4) is (0, 2, 3) from the
  // origin, which is 2 along x, 0 along y and 3 along z.
  ASSERT_EQ(frame.Init(QmgVector3d(1, 1, 1), QmgVector3d(0, 1, 0), QmgVector3d(-1, 0, 0)), 0u);
  EXPECT_LE(Dist(QmKGeomPointToLocalCoordinates(frame, QmgVector3d(1, 3, 4)), QmgVector3d(2, 0, 3)), 1e-15);
  QmgVector3d p(2, 0, 3);
  // The inverse of the step above: the placement has to carry the local point back to where it
  // came from.
  QmKGeomTransformPoint(frame.GetPlacement(), &p);
  EXPECT_LE(Dist(p, QmgVector3d(1, 3, 4)), 1e-15);
}

TEST(QmgCurveLineRoutines, IntersectionsAndParallelCases) {
  double t = 0, t1 = 0, t2 = 0;
  // Solves 5 - 2t = 1, so t = 2 counts in steps of the direction as given, which is not a unit
  // vector.
  ASSERT_EQ(QmKGeomIntersectLinePlane(QmgVector3d(0, 0, 5), QmgVector3d(0, 0, -2), QmgVector3d(0, 0, 1),
                                      QmgVector3d(0, 0, 1), &t),
            0u);
  EXPECT_DOUBLE_EQ(t, 2.0);
  EXPECT_EQ(QmKGeomIntersectLinePlane(QmgVector3d(0, 0, 5), QmgVector3d(1, 0, 0), QmgVector3d(0, 0, 1),
                                      QmgVector3d(0, 0, 1), &t),
            kQmKGeomParallel);
  // The lines pass each other one unit apart in z, at (2, 0, 0) and (2, 0, 1), so each parameter
  // belongs to its own line.
  ASSERT_EQ(QmKGeomClosestPointsOfLines(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), QmgVector3d(2, -1, 1),
                                        QmgVector3d(0, 1, 0), &t1, &t2),
            0u);
  EXPECT_DOUBLE_EQ(t1, 2.0);
  EXPECT_DOUBLE_EQ(t2, 1.0);
  // Opposite directions of different lengths still count as parallel.
  EXPECT_EQ(QmKGeomClosestPointsOfLines(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), QmgVector3d(0, 1, 0),
                                        QmgVector3d(-2, 0, 0), &t1, &t2),
            kQmKGeomParallel);
  QmgVector3d point, dir;
  ASSERT_EQ(QmKGeomIntersectPlanes(QmgVector3d(0, 0, 1), QmgVector3d(0, 0, 1), QmgVector3d(2, 0, 0),
                                   QmgVector3d(1, 0, 0), &point, &dir),
            0u);
  EXPECT_LE(Dist(point, QmgVector3d(2, 0, 1)), 1e-15);
  // Either sense of the direction is right. One of the two distances is then zero, which makes the
  // product zero.
  EXPECT_LE(Dist(dir, QmgVector3d(0, 1, 0)) * Dist(dir, QmgVector3d(0, -1, 0)), 1e-15);
  EXPECT_EQ(QmKGeomIntersectPlanes(QmgVector3d(0, 0, 1), QmgVector3d(0, 0, 1), QmgVector3d(0, 0, 3),
                                   QmgVector3d(0, 0, -1), &point, &dir),
            kQmKGeomParallel);
  // Starts at a value no call should return, so a count that was left unwritten shows up.
  uint32_t count = 9;
  QmgVector3d pts[2];
  ASSERT_EQ(QmKGeomIntersectSegments(QmgVector3d(0, 0, 0), QmgVector3d(2, 2, 0), QmgVector3d(0, 2, 0),
                                     QmgVector3d(2, 0, 0), 1e-9, &count, pts),
            0u);
  ASSERT_EQ(count, 1u);
  EXPECT_LE(Dist(pts[0], QmgVector3d(1, 1, 0)), 1e-15);
  // Collinear segments over x in [0, 3] and [1, 5] share [1, 3], and the two ends of that stretch
  // come back in order along the first segment.
  ASSERT_EQ(QmKGeomIntersectSegments(QmgVector3d(0, 0, 0), QmgVector3d(3, 0, 0), QmgVector3d(1, 0, 0),
                                     QmgVector3d(5, 0, 0), 1e-9, &count, pts),
            0u);
  ASSERT_EQ(count, 2u) << "an overlap";
  EXPECT_EQ(pts[0], QmgVector3d(1, 0, 0));
  EXPECT_EQ(pts[1], QmgVector3d(3, 0, 0));
  // A miss is not an error: the status stays 0 and the count is what says that nothing was found.
  ASSERT_EQ(QmKGeomIntersectSegments(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), QmgVector3d(0, 1, 0),
                                     QmgVector3d(1, 1, 1), 1e-9, &count, pts),
            0u);
  EXPECT_EQ(count, 0u);
  EXPECT_TRUE(QmKGeomSegmentsIntersect2d(QmgVector2d(0, 0), QmgVector2d(2, 2), QmgVector2d(0, 2), QmgVector2d(2, 0), 0.0));
  EXPECT_FALSE(QmKGeomSegmentsIntersect2d(QmgVector2d(0, 0), QmgVector2d(1, 0), QmgVector2d(0, 1), QmgVector2d(1, 1), 0.1));
  // The end (1, 0) and the start (1.05, 0) are 0.05 apart, within the tolerance of 0.1, so near
  // touching counts as a hit.
  EXPECT_TRUE(QmKGeomSegmentsIntersect2d(QmgVector2d(0, 0), QmgVector2d(1, 0), QmgVector2d(1.05, 0), QmgVector2d(2, 1), 0.1));
  EXPECT_TRUE(QmKGeomPointInTriangle2d(QmgVector2d(0, 0), QmgVector2d(2, 0), QmgVector2d(0, 2), QmgVector2d(0.5, 0.5), 0));
  EXPECT_FALSE(QmKGeomPointInTriangle2d(QmgVector2d(0, 0), QmgVector2d(2, 0), QmgVector2d(0, 2), QmgVector2d(2, 2), 0));
  // The point is 0.01 outside the lower edge, which the tolerance of 0.1 admits.
  EXPECT_TRUE(QmKGeomPointInTriangle2d(QmgVector2d(0, 0), QmgVector2d(2, 0), QmgVector2d(0, 2), QmgVector2d(1, -0.01), 0.1));
}

TEST(QmgCurveLineRoutines, BoxesFramesPolygonsAndPlaneFit) {
  double a = 0, b = 0;
  QmgBox uvBox(0, 0, 0, 2, 1, 0);  // a UV box, z = 0
  // A box without thickness in z must still be hit by a line lying in its plane: x reaches 0 at 1
  // and leaves 2 at 3.
  ASSERT_EQ(QmKGeomIntersectBoxWithLine(uvBox, QmgVector3d(-1, 0.5, 0), QmgVector3d(1, 0, 0), &a, &b), 0u);
  EXPECT_DOUBLE_EQ(a, 1.0);
  EXPECT_DOUBLE_EQ(b, 3.0);
  EXPECT_EQ(QmKGeomIntersectBoxWithLine(uvBox, QmgVector3d(-1, 2, 0), QmgVector3d(1, 0, 0), &a, &b), 20u);
  EXPECT_EQ(QmKGeomIntersectLine(QmgBox(), QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), &a, &b), 20u) << "empty box";
  QmgVector3d d(1, 1, 0);
  // Takes away the part along the second vector: (1, 1, 0) loses (1, 0, 0) and leaves (0, 1, 0).
  ASSERT_EQ(QmKGeomMakeOrthogonal(&d, QmgVector3d(1, 0, 0)), 0u);
  EXPECT_EQ(d, QmgVector3d(0, 1, 0));
  d = QmgVector3d(2, 0, 0);
  // A vector along the reference has nothing left once that part is removed, so there is no
  // direction to return.
  EXPECT_EQ(QmKGeomMakePerpendicular(&d, QmgVector3d(1, 0, 0)), 20u);
  const QmgVector3d square[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  // The corners run counterclockwise seen from +z. Turning the normal round flips the sign, and
  // fewer than three corners give 0.
  EXPECT_EQ(QmKGeomComputePolygonOrientation(square, 4, QmgVector3d(0, 0, 1)), 1);
  EXPECT_EQ(QmKGeomComputePolygonOrientation(square, 4, QmgVector3d(0, 0, -1)), -1);
  EXPECT_EQ(QmKGeomComputePolygonOrientation(square, 2, QmgVector3d(0, 0, 1)), 0);
  // Points on a tilted plane with small noise.
  QmgAxis2Placement p = Tilted();
  std::vector<QmgVector3d> pts;
  for (int i = 0; i < 30; ++i) {
    // The offset w alternates by 1e-4 to either side, so the best plane stays close to the true
    // one and the deviation comes out near 1e-4.
    double u = std::cos(i * 1.7) * 3, v = std::sin(i * 0.9) * 2, w = (i % 2 ? 1e-4 : -1e-4);
    pts.push_back(p.m_origin + p.m_xAxis * u + p.m_yAxis * v + p.m_zAxis * w);
  }
  QmgVector3d centre, normal;
  double dev = 0;
  // Nonzero means success here, the reverse of the status codes of the other routines.
  ASSERT_NE(QmKGeomFitPlane(pts.data(), static_cast<uint32_t>(pts.size()), &centre, &normal, &dev), 0);
  // The fitted normal may point to either side of the plane, so its sign is ignored.
  EXPECT_NEAR(std::fabs(normal.Dot(p.m_zAxis)), 1.0, 1e-9);
  EXPECT_NEAR(dev, 1e-4, 1e-5);
  const QmgVector3d line[3] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}};
  EXPECT_EQ(QmKGeomFitPlane(line, 3, &centre, &normal, &dev), 0) << "points on a line";
  EXPECT_EQ(QmKGeomFitPlane(line, 2, &centre, &normal, &dev), 0);
}
