// Vectors, frames, parameter boxes and slab bounding volumes.
#include "geomlib/base/GxParallelepiped.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "geomlib/base/GxAxis2Placement.h"
#include "geomlib/base/GxPlaneGeometry.h"

namespace {

// Exercises vectors, parameter boxes, planes, frames and slab volumes on small literal figures
// whose answers can be worked out by hand. ExpectNear compares vectors component by component, and
// Box and Frame build the volumes and placements that most of the later tests start from.
// Degenerate inputs are tried next to valid ones, along with what happens to the values the caller
// already held. The frame tests rely on the order in which transforms are composed, and the volume
// tests on intervals being levels of the dot product with a direction.
void ExpectNear(const GxVector3d& a, const GxVector3d& b, double tol = 1e-12) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// The directions are left as the default volume has them, so the intervals apply to x, y and z.
GxParallelepiped Box(double x0, double x1, double y0, double y1, double z0, double z1) {
  GxParallelepiped box;
  box.SetIntervals({x0, x1}, {y0, y1}, {z0, z1});
  return box;
}

GxAxis2Placement Frame(const GxVector3d& origin, const GxVector3d& x, const GxVector3d& y) {
  GxAxis2Placement frame;
  // A fatal assertion cannot be used in a function that returns a value, so a failure is recorded
  // here and the frame is returned all the same.
  EXPECT_EQ(frame.SetOriginAndAxes(origin, x, y), kGxSuccess);
  return frame;
}

}  // namespace

TEST(GxVector3d, NormalisationAndAngles) {
  GxVector3d tiny{0, 0, 1e-13};
  EXPECT_EQ(tiny.Normalize(), kGxDegenerate);
  // A vector too short to normalise keeps its value, so the caller can still read it after the
  // failure.
  EXPECT_EQ(tiny.z, 1e-13);
  GxVector3d almost{1 + 1e-13, 0, 0};
  EXPECT_EQ(almost.Normalize(), kGxSuccess);
  // A length already within tolerance of 1 is left untouched, bit for bit, so normalising again
  // does not make unit vectors drift.
  EXPECT_EQ(almost.x, 1 + 1e-13);
  GxVector3d v{3, 4, 0};
  EXPECT_EQ(v.Normalize(), kGxSuccess);
  ExpectNear(v, {0.6, 0.8, 0});
  GxVector3d nan{std::numeric_limits<double>::quiet_NaN(), 0, 0};
  EXPECT_EQ(nan.Normalize(), kGxDegenerate);
  double angle = -1;
  const GxVector3d x{1, 0, 0};
  EXPECT_EQ(x.AngleBetween({0, 2, 0}, &angle), kGxSuccess);
  EXPECT_DOUBLE_EQ(angle, std::numbers::pi / 2);
  EXPECT_EQ(x.AngleBetween({-1, 1e-14, 0}, &angle), kGxSuccess);
  EXPECT_EQ(angle, std::numbers::pi);
  // The start value shows whether a failing call writes its output: it must still be -1
  // afterwards.
  angle = -1;
  EXPECT_EQ(x.AngleBetween({0, 0, 1e-13}, &angle), kGxDegenerate);
  EXPECT_EQ(angle, -1);
}

TEST(GxExtent2d, EmptyBoxesAndContainmentWithinTolerance) {
  GxExtent2d empty;
  EXPECT_EQ(empty.UMin(), 1e20);
  EXPECT_EQ(empty.VMax(), -1e20);
  // The arguments are minimum u, minimum v, maximum u and maximum v. Here u would run from 1 to 0,
  // and the box becomes the empty one instead of having its ends swapped.
  GxExtent2d reversed(1, 0, 0, 1);
  EXPECT_EQ(reversed.UMin(), 1e20);
  GxExtent2d box(0, 0, 1, 1);
  // An overhang of 1e-13 is forgiven and one of 1e-9 is not; the tolerance lies between them.
  EXPECT_TRUE(GxExtent2d(0, 0, 1 + 1e-13, 1).IsInside(box));
  EXPECT_FALSE(GxExtent2d(0, 0, 1 + 1e-9, 1).IsInside(box));
  EXPECT_TRUE(GxExtent2d(0.2, 0.2, 0.3, 0.3).IsInside(box));
}

TEST(GxPlaneGeometry, ProjectionsIntersectionsAndFrames) {
  double t = 0;
  EXPECT_EQ(GxProjectPointOnLine({0, 0, 0}, {1e-13, 0, 0}, {4, 1, 0}, &t), kGxDegenerate);
  ASSERT_EQ(GxProjectPointOnLine({0, 0, 0}, {2, 0, 0}, {4, 1, 0}, &t), kGxSuccess);
  EXPECT_EQ(t, 2.0);
  GxVector3d point;
  // Each plane is given as a point and a normal: x = 1, y = 2 and z = 3.
  ASSERT_EQ(GxIntersectThreePlanes({1, 0, 0}, {1, 0, 0}, {0, 2, 0}, {0, 1, 0}, {0, 0, 3}, {0, 0, 1}, &point),
            kGxSuccess);
  ExpectNear(point, {1, 2, 3});
  EXPECT_EQ(GxIntersectThreePlanes({1, 0, 0}, {1, 0, 0}, {0, 2, 0}, {1, 0, 0}, {0, 0, 3}, {0, 0, 1}, &point),
            kGxDegenerate);
  GxVector3d direction;
  ASSERT_EQ(GxIntersectTwoPlanes({1, 0, 0}, {1, 0, 0}, {0, 2, 0}, {0, 1, 0}, &point, &direction), kGxSuccess);
  ExpectNear(direction, {0, 0, 1});
  // The planes meet in a line along z, so the z of the returned point is free and goes unchecked.
  EXPECT_NEAR(point.x, 1, 1e-12);
  EXPECT_NEAR(point.y, 2, 1e-12);
  ExpectNear(GxProjectPointOnAxisPlane({3, 4, 5}, {0, 0, 1}, {0, 0, 7}), {3, 4, 1});
  ExpectNear(GxProjectPointOnAxisPlane({0, 0, 5}, {0, 0, 1}, {0, 0, 7}), {0, 0, 1});
  GxVector3d first, second, third;
  ASSERT_EQ(GxCompleteOrthonormalFrame({0, 1, 0}, nullptr, &first, &second, &third), kGxSuccess);
  ExpectNear(first, {0, 1, 0});
  ExpectNear(second, {0, 0, 1});
  ExpectNear(third, {1, 0, 0});
  ExpectNear(Cross(first, second), third);
  const GxVector3d reference{1, 1, 0};
  // The second axis is the part of the reference perpendicular to the first: (1, 1, 0) loses its x
  // and leaves (0, 1, 0).
  ASSERT_EQ(GxCompleteOrthonormalFrame({2, 0, 0}, &reference, &first, &second, &third), kGxSuccess);
  ExpectNear(second, {0, 1, 0});
  EXPECT_EQ(GxCompleteOrthonormalFrame({0, 0, 0}, nullptr, &first, &second, &third), kGxDegenerate);
}

TEST(GxAxis2Placement, FramesComposeInvertAndMirror) {
  const GxAxis2Placement scaled = Frame({0, 0, 0}, {2, 0, 0}, {0, 3, 0});
  ExpectNear(scaled.m_oX, {1, 0, 0});
  ExpectNear(scaled.m_oY, {0, 1, 0});
  ExpectNear(scaled.m_oZ, {0, 0, 1});
  GxAxis2Placement skew;
  // Axes that are not perpendicular are refused, not straightened.
  EXPECT_EQ(skew.SetOriginAndAxes({0, 0, 0}, {2, 0, 0}, {-1, 1, 0}), kGxDegenerate);
  EXPECT_EQ(skew.SetOriginAndAxes({0, 0, 0}, {0, 0, 0}, {0, 1, 0}), kGxDegenerate);

  const double h = std::sqrt(0.5);
  const GxAxis2Placement A = Frame({1, 2, 3}, {h, h, 0}, {-h, h, 0});
  const GxAxis2Placement B = Frame({-4, 0, 1}, {0, 0, 1}, {1, 0, 0});
  GxAxis2Placement identity;
  EXPECT_TRUE(identity.IsIdentity());
  GxAxis2Placement AI;
  ASSERT_EQ(GxAxis2Placement::Compose(A, identity, &AI), kGxSuccess);
  ExpectNear(AI.m_oOrigin, A.m_oOrigin);
  ExpectNear(AI.m_oX, A.m_oX);
  ExpectNear(AI.m_oZ, A.m_oZ);
  GxAxis2Placement AB;
  ASSERT_EQ(GxAxis2Placement::Compose(A, B, &AB), kGxSuccess);
  const GxVector3d p{0.3, -2, 5};
  // Compose applies its first argument first: the point goes through A and then B. Swapping the
  // arguments gives another transform.
  ExpectNear(AB.TransformPoint(p), B.TransformPoint(A.TransformPoint(p)));
  GxAxis2Placement inverse;
  ASSERT_EQ(A.Inverse(&inverse), kGxSuccess);
  ExpectNear(inverse.TransformPoint(A.TransformPoint(p)), p);
  double u = 0, v = 0;
  A.ToLocal2d(A.FromLocal2d(0.25, -3), &u, &v);
  EXPECT_NEAR(u, 0.25, 1e-12);
  EXPECT_NEAR(v, -3, 1e-12);

  GxMatrix4 mirror;
  identity.GetMirrorMatrix(mirror);
  // The mirror plane is the frame's own X-Y plane, so for the identity frame only the z entry of
  // the diagonal changes sign.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(mirror[r][c], r == c ? (r == 2 ? -1.0 : 1.0) : 0.0) << r << c;
  // A mirror in a shifted plane keeps the plane's points and swaps sides.
  const GxAxis2Placement lifted = Frame({0, 0, 2}, {1, 0, 0}, {0, 1, 0});
  lifted.GetMirrorMatrix(mirror);
  const double q[4] = {1, 1, 5, 1};
  double image[4] = {};
  // The matrix multiplies a column vector, and the final 1 in q brings in the shift from the last
  // column. Mirroring in z = 2 sends z to 4 - z, so 5 becomes -1.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) image[r] += mirror[r][c] * q[c];
  EXPECT_NEAR(image[2], -1, 1e-12);
  EXPECT_NEAR(image[0], 1, 1e-12);
}

TEST(GxAxis2Placement, RotationsMoveOriginAndAxesTogether) {
  GxAxis2Placement frame = Frame({1, 0, 0}, {1, 0, 0}, {0, 1, 0});
  // The axis passes through the world origin, not the frame's own, so the frame's origin travels
  // too, from (1, 0, 0) to (0, 1, 0).
  ASSERT_EQ(frame.RotateAboutAxis(std::numbers::pi / 2, {0, 0, 1}), kGxSuccess);
  ExpectNear(frame.m_oOrigin, {0, 1, 0});
  ExpectNear(frame.m_oX, {0, 1, 0});
  ExpectNear(frame.m_oY, {-1, 0, 0});
  GxAxis2Placement around = Frame({2, 0, 0}, {1, 0, 0}, {0, 1, 0});
  ASSERT_EQ(around.RotateAboutAxisThroughPoint(std::numbers::pi, {1, 0, 0}, {0, 0, 1}), kGxSuccess);
  ExpectNear(around.m_oOrigin, {0, 0, 0});
  ExpectNear(around.m_oX, {-1, 0, 0});
}

TEST(GxParallelepiped, CornersFacesAndDistances) {
  const GxParallelepiped cube = Box(0, 1, 0, 1, 0, 1);
  GxVector3d corners[8];
  ASSERT_EQ(cube.GetCorners(corners), kGxSuccess);
  // The corners run round the lower face and then round the upper one in the same order, so corner
  // k + 4 lies above corner k.
  const GxVector3d expected[8] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                  {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  for (int k = 0; k < 8; ++k) ExpectNear(corners[k], expected[k]);
  GxVector3d references[6], normals[6];
  cube.GetFacePlanes(references, normals);
  // The first face is the one at the lower x, and its normal points out of the volume.
  ExpectNear(normals[0], {-1, 0, 0});
  ExpectNear(references[5], {0, 0, 1});
  const struct {
    GxVector3d point;
    double distance;
  } cases[] = {{{2, 2, 0.5}, std::sqrt(2.0)}, {{2, 0.5, 0.5}, 1.0}, {{0.5, 0.5, 0.5}, 0.0}, {{2, 3, 4}, std::sqrt(14.0)},
               {{-1, 0.5, 2}, std::sqrt(2.0)}};
  // Each axis contributes just the amount by which the point is outside its interval: (2, 3, 4) is
  // over by 1, 2 and 3, giving sqrt(14).
  for (const auto& c : cases) EXPECT_NEAR(cube.DistanceToPoint(c.point), c.distance, 1e-12);
  EXPECT_EQ(GxParallelepiped().DistanceToPoint({5, 5, 5}), 0.0);  // empty volume
}

TEST(GxParallelepiped, SeparationOfVolumes) {
  const GxParallelepiped cube = Box(0, 1, 0, 1, 0, 1);
  EXPECT_EQ(cube.IsSeparated(Box(2, 3, 0, 1, 0, 1), nullptr), 1);
  EXPECT_EQ(cube.IsSeparated(Box(0.5, 1.5, 0, 1, 0, 1), nullptr), 0);
  // Apart along z only: flattened along z they overlap.
  const GxParallelepiped above = Box(0, 1, 0, 1, 3, 4);
  EXPECT_EQ(cube.IsSeparated(above, nullptr), 1);
  const GxVector3d z{0, 0, 1};
  // The direction passed in is ignored when looking for a gap, as if both volumes were flattened
  // along it. Here the one gap is along z, so none remains.
  EXPECT_EQ(cube.IsSeparated(above, &z), 0);
  const GxVector3d x{1, 0, 0};
  EXPECT_EQ(cube.IsSeparated(Box(0, 1, 3, 4, 0, 1), &x), 1);
}

TEST(GxParallelepiped, DirectionsSkewAndFlattening) {
  GxParallelepiped volume;
  const double h = std::sqrt(0.5);
  EXPECT_EQ(volume.SetDirections({1, 0, 0}, {1, 0, 0}, {0, 0, 1}), kGxDegenerate);
  // Directions must be of unit length as well as independent; a length of 2 is refused.
  EXPECT_EQ(volume.SetDirections({2, 0, 0}, {0, 1, 0}, {0, 0, 1}), kGxDegenerate);
  ASSERT_EQ(volume.SetDirections({1, 0, 0}, {0, 1, 0}, {h, 0, h}), kGxSuccess);
  EXPECT_FALSE(volume.IsOrthogonal());
  volume.SetIntervals({0, 1}, {0, 1}, {0, 1});
  GxVector3d corners[8];
  ASSERT_EQ(volume.GetCorners(corners), kGxSuccess);
  for (const GxVector3d& corner : corners) {
    EXPECT_NEAR(Dot(corner, GxVector3d{1, 0, 0}), corner.x, 1e-12);
    // A slab bounds the dot product with its direction, not a coordinate measured along it. At x =
    // 1 the level 0 of the skew direction is reached at z = -1, so corners can lie outside the
    // unit cube.
    const double level = Dot(corner, GxVector3d{h, 0, h});
    EXPECT_TRUE(std::fabs(level) < 1e-12 || std::fabs(level - 1) < 1e-12) << level;
  }
  GxParallelepiped flat;
  ASSERT_EQ(Box(0, 2, 0, 1, 5, 9).FlattenAlongDirection({0, 0, 1}, &flat), kGxSuccess);
  GxVector3d d0, d1, d2;
  flat.GetDirections(&d0, &d1, &d2);
  ExpectNear(d0, {1, 0, 0});  // the longest projected direction comes first
  GxExtent1d e0, e1, e2;
  flat.GetIntervals(&e0, &e1, &e2);
  EXPECT_NEAR(e0.m_dMin, 0, 1e-12);
  EXPECT_NEAR(e0.m_dMax, 2, 1e-12);
  // The order of the two shorter directions is left open, so their lengths are checked as a sum.
  EXPECT_NEAR(e1.Length() + e2.Length(), 1, 1e-12);  // y in one, 0 along z in the other
}
