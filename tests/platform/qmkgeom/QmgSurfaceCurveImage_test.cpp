// Images of UV curves on surfaces (exact iso curves, lines on planes,
// curves on a copy of the surface), linear directions of the kinds,
// straightness of curves and curve/curve intersection.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmKGeomStraightCurve.h"
#include "qmkgeom/QmgBSplineCurve.h"
#include "qmkgeom/QmgCone.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgCurveIntersection.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgSphere.h"

namespace {

double Dist(const QmgVector3d& a, const QmgVector3d& b) { return std::sqrt((a - b).SquaredLength()); }

// UV curves are two-dimensional: u and v travel in x and y, z is 0, and the dimension argument is
// 2. ComputeCurveOnSurface refuses a curve of dimension 3, as a later test checks.
QmgCountedPtr<QmgCurve> UvSegment(double u0, double v0, double u1, double v1) {
  QmgCountedPtr<QmgCurve> c;
  EXPECT_EQ(0u, QmKGeomCreateLineCurve(QmgVector3d(u0, v0, 0), QmgVector3d(u1, v1, 0), 2, &c));
  return c;
}

// The origin lies away from zero and the radius is not 1, so an image that ignored the placement
// or the radius would miss the surface.
QmgCountedPtr<QmgSurface> Cylinder() {
  QmgCountedPtr<QmgSurface> s;
  QmgAxis2Placement p;
  p.m_origin = QmgVector3d(1, 2, 3);
  EXPECT_EQ(0u, QmgCylinder::Create(p, 2.0, &s));
  return s;
}

// The axes are turned in a cycle but stay right-handed: (0, 1, 0) x (0, 0, 1) = (1, 0, 0).
// Parameters u and v thus run along world y and z, and mixing up UV and space coordinates shows at
// once.
QmgCountedPtr<QmgSurface> Plane() {
  QmgCountedPtr<QmgSurface> s;
  QmgAxis2Placement p;
  p.m_xAxis = QmgVector3d(0, 1, 0);
  p.m_yAxis = QmgVector3d(0, 0, 1);
  p.m_zAxis = QmgVector3d(1, 0, 0);
  EXPECT_EQ(0u, QmgPlane::Create(p, &s));
  return s;
}

// Every sampled point of the image is the surface at the UV point of the
// same parameter.
void ExpectImage(const QmgSurface& s, const QmgCurve& uv, const QmgCurve& image) {
  // Image and UV curve must share their interval, because the loop evaluates both at the same t.
  // An image with the right shape but another speed or direction fails.
  QmgInterval a = uv.GetInterval(), b = image.GetInterval();
  EXPECT_NEAR(a.m_dMin, b.m_dMin, 1e-9);
  EXPECT_NEAR(a.m_dMax, b.m_dMax, 1e-9);
  // Eleven samples, both ends included. A failed ASSERT leaves only this helper; the calling test
  // goes on.
  for (int i = 0; i <= 10; ++i) {
    double t = a.m_dMin + (a.m_dMax - a.m_dMin) * i / 10.0;
    QmgVector3d q, p, expected;
    ASSERT_EQ(0u, uv.EvaluatePoint(t, &q));
    ASSERT_EQ(0u, image.EvaluatePoint(t, &p));
    ASSERT_EQ(0u, s.Evaluate(QmgVector2d(q.m_dX, q.m_dY), &expected));
    EXPECT_LT(Dist(p, expected), 1e-9) << "t=" << t;
  }
}

TEST(QmgSurfaceCurveImage, ImagesOfUvCurves) {
  // The kind is the curve type the image must have, so a case checks the chosen representation as
  // well as the points.
  struct Case {
    std::string name;
    QmgCountedPtr<QmgSurface> surface;
    QmgCountedPtr<QmgCurve> uv;
    uint32_t kind;
  };
  // Constant u gives a ruling and constant v a circle, each with an exact curve type. In the helix
  // both change, which leaves the general curve on surface. On the plane a slanted segment is
  // still a line. Two cases run against the parameter, such as v from 4 down to -2, and their
  // images must keep that direction.
  std::vector<Case> cases = {
      {"cylinder ruling", Cylinder(), UvSegment(90, -1, 90, 4), kQmgTypeLine},
      {"cylinder ruling downwards", Cylinder(), UvSegment(30, 4, 30, -2), kQmgTypeLine},
      {"cylinder circle", Cylinder(), UvSegment(0, 1, 360, 1), kQmgTypeCircle},
      {"cylinder arc backwards", Cylinder(), UvSegment(270, 2, 45, 2), kQmgTypeCircle},
      {"cylinder helix", Cylinder(), UvSegment(0, 0, 180, 3), kQmgTypeCurveOnSurface},
      {"plane diagonal", Plane(), UvSegment(-1, 2, 3, 5), kQmgTypeLine},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The tolerance is passed by address, so the call could change it. It must still be 1e-6
    // afterwards, for the exact kinds and for the helix alike.
    double tol = 1e-6;
    QmgCountedPtr<QmgCurve> image;
    ASSERT_EQ(0u, c.surface->ComputeCurveOnSurface(c.uv.Get(), nullptr, &tol, &image));
    ASSERT_TRUE(image);
    EXPECT_EQ(c.kind, image->GetType());
    EXPECT_EQ(3u, image->GetDimension());
    ExpectImage(*c.surface, *c.uv, *image);
    EXPECT_EQ(1e-6, tol);
  }
}

TEST(QmgSurfaceCurveImage, SubIntervalAndBadArguments) {
  QmgCountedPtr<QmgSurface> s = Cylinder();
  QmgCountedPtr<QmgCurve> uv = UvSegment(0, 0, 90, 0);
  // The segment is 90 long and its parameter advances with length, so cutting 10 from each end
  // leaves u from 10 to 80.
  QmgInterval part(uv->GetInterval().m_dMin + 10.0, uv->GetInterval().m_dMax - 10.0);
  QmgCountedPtr<QmgCurve> image;
  ASSERT_EQ(0u, s->ComputeCurveOnSurface(uv.Get(), &part, nullptr, &image));
  // The trim is made on a clone because uv is used again below with its full interval.
  QmgCountedPtr<QmgCurve> trimmed(uv->Clone());
  ASSERT_EQ(0u, trimmed->SetInterval(part));
  ExpectImage(*s, *trimmed, *image);

  QmgCountedPtr<QmgCurve> space;
  ASSERT_EQ(0u, QmKGeomCreateLineCurve(QmgVector3d(0, 0, 0), QmgVector3d(1, 1, 1), 3, &space));
  EXPECT_EQ(200u, s->ComputeCurveOnSurface(space.Get(), nullptr, nullptr, &image));
  // The image still held the result of the successful call, so this checks that a refused call
  // empties the output and does not leave the old curve in place.
  EXPECT_FALSE(image);
  EXPECT_EQ(200u, s->ComputeCurveOnSurface(nullptr, nullptr, nullptr, &image));
  EXPECT_EQ(200u, s->ComputeCurveOnSurface(uv.Get(), nullptr, nullptr, nullptr));
}

TEST(QmgSurfaceCurveImage, LinearDirections) {
  QmgCountedPtr<QmgSurface> sphere, cone;
  ASSERT_EQ(0u, QmgSphere::Create(QmgAxis2Placement(), 1.0, &sphere));
  ASSERT_EQ(0u, QmgCone::Create(QmgAxis2Placement(), 1.0, 30.0, &cone));
  // The same two flags serve all the calls, so each call has to write both. The cylinder must turn
  // u back to false after the plane set it, and the sphere must do so for v after the cone.
  bool u = false, v = false;
  QmgCountedPtr<QmgSurface> plane = Plane(), cylinder = Cylinder();
  EXPECT_EQ(0u, plane->GetLinearDirections(&u, &v));
  EXPECT_TRUE(u && v);
  EXPECT_EQ(0u, cylinder->GetLinearDirections(&u, &v));
  EXPECT_FALSE(u);
  EXPECT_TRUE(v);
  EXPECT_EQ(0u, cone->GetLinearDirections(&u, &v));
  EXPECT_FALSE(u);
  EXPECT_TRUE(v);
  EXPECT_EQ(0u, sphere->GetLinearDirections(&u, &v));
  EXPECT_FALSE(u || v);
  // Exchanging u and v exchanges the answers.
  cylinder->SwapParameters();
  // The swap changes the cylinder itself, so the unswapped answers have to be checked before it.
  EXPECT_EQ(0u, cylinder->GetLinearDirections(&u, &v));
  EXPECT_TRUE(u);
  EXPECT_FALSE(v);
}

TEST(QmgSurfaceCurveImage, StraightCurves) {
  QmgVector3d a, b;
  QmgCountedPtr<QmgCurve> line = UvSegment(1, 2, 4, 6);
  // The end points come back in the direction of the curve, start in a and end in b. The calls
  // further down pass null for both, which is allowed when only the answer matters.
  EXPECT_TRUE(QmKGeomIsStraightCurve(*line, 1e-12, &a, &b));
  EXPECT_LT(Dist(a, QmgVector3d(1, 2, 0)), 1e-12);
  EXPECT_LT(Dist(b, QmgVector3d(4, 6, 0)), 1e-12);

  QmgVector3d collinear[3] = {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}};
  // Both polylines have the same ends, so the answer must come from the middle point. Here it lies
  // 0.5 / sqrt(2), about 0.35, off the chord.
  QmgVector3d bent[3] = {{0, 0, 0}, {1, 1.5, 0}, {2, 2, 0}};
  QmgCountedPtr<QmgCurve> poly;
  ASSERT_EQ(0u, QmKGeomCreatePolylineCurve(collinear, 3, 2, &poly));
  EXPECT_TRUE(QmKGeomIsStraightCurve(*poly, 1e-12, nullptr, nullptr));
  ASSERT_EQ(0u, QmKGeomCreatePolylineCurve(bent, 3, 2, &poly));
  EXPECT_FALSE(QmKGeomIsStraightCurve(*poly, 1e-12, nullptr, nullptr));

  QmgCountedPtr<QmgCurve> circle;
  ASSERT_EQ(0u, QmKGeomCreateCircleCurve(QmgAxis2Placement(), 1.0, &circle, 0.0, 90.0, 2));
  EXPECT_FALSE(QmKGeomIsStraightCurve(*circle, 1e-12, nullptr, nullptr));
}

TEST(QmgCurveIntersection, LinesAndCircles) {
  QmgCountedPtr<QmgCurve> circle, chord, tangent, far;
  ASSERT_EQ(0u, QmKGeomCreateCircleCurve(QmgAxis2Placement(), 2.0, &circle, 0.0, 360.0, 2));
  // At y = 1 the circle of radius 2 is crossed at x = ±sqrt(4 - 1), about ±1.732. The line y = 2
  // touches it at one point, and y = 5 passes outside.
  chord = UvSegment(-3, 1, 3, 1);
  tangent = UvSegment(-3, 2, 3, 2);
  far = UvSegment(-3, 5, 3, 5);
  QmgArray<QmgCurveIntersection> hits;

  // Null intervals stand for the whole curves. The hits are expected in order of the parameter on
  // the first curve, so the left crossing comes first.
  ASSERT_EQ(0u, QmKGeomIntersectCurves(*chord, nullptr, *circle, nullptr, 1e-9, &hits));
  ASSERT_EQ(2u, hits.Count());
  const double x = std::sqrt(3.0);
  EXPECT_LT(Dist(hits[0].m_point, QmgVector3d(-x, 1, 0)), 1e-8);
  EXPECT_LT(Dist(hits[1].m_point, QmgVector3d(x, 1, 0)), 1e-8);
  EXPECT_LT(hits[0].m_dParameter, hits[1].m_dParameter);
  QmgVector3d onCircle;
  // m_dOtherParameter belongs to the second curve, here the circle, and must lead to the same
  // point.
  ASSERT_EQ(0u, circle->EvaluatePoint(hits[0].m_dOtherParameter, &onCircle));
  EXPECT_LT(Dist(onCircle, hits[0].m_point), 1e-8);

  ASSERT_EQ(0u, QmKGeomIntersectCurves(*tangent, nullptr, *circle, nullptr, 1e-7, &hits));
  ASSERT_EQ(1u, hits.Count());
  // The point is held less tightly because a touching contact is flat: at a distance x from it the
  // gap is about x * x / 4. A gap of 1e-7 therefore already allows x of about 6e-4.
  EXPECT_LT(Dist(hits[0].m_point, QmgVector3d(0, 2, 0)), 1e-3);

  // Finding nothing is a success with an empty array. The hit from the previous call must be gone,
  // so results are replaced and not appended.
  ASSERT_EQ(0u, QmKGeomIntersectCurves(*far, nullptr, *circle, nullptr, 1e-9, &hits));
  EXPECT_EQ(0u, hits.Count());

  // Restricted to a part of the chord that holds only the right crossing.
  QmgInterval right(chord->GetInterval().m_dMin + 3.0, chord->GetInterval().m_dMax);
  // The chord is 6 long, so a start 3 past its minimum is x = 0, which leaves out the crossing at
  // -1.732.
  ASSERT_EQ(0u, QmKGeomIntersectCurves(*chord, &right, *circle, nullptr, 1e-9, &hits));
  ASSERT_EQ(1u, hits.Count());
  EXPECT_NEAR(x, hits[0].m_point.m_dX, 1e-8);

  EXPECT_EQ(200u, QmKGeomIntersectCurves(*chord, nullptr, *circle, nullptr, 1e-9, nullptr));
  hits.Clear();
}

}  // namespace
