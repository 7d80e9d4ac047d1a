// Measuring and picking on library B-reps converted from the sample
// bodies (unit cube, cylinder of radius 1 and height 2, unit sphere):
// closest points between bodies, from a curve and from a point against the
// analytic distances and dense samples, rays and bounded lines meeting
// blocks, cylinders and spheres at the analytic points in ray order,
// grazing and missing, a voxel grid over a sphere, and bad input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "QmSampleBodies.h"
#include "core/QmCstPtr.h"
#include "geomlib/adapters/GxQmgValueConversion.h"
#include "geomlib/base/GxAxis2Placement.h"
#include "geomlib/cache/GxGrid.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/curves/GxLine.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxOwningTopology.h"
#include "geomlib/topology/GxTopologySolver.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "qmkgeom/QmgCurve.h"
#include "topology/QmBrepData.h"
#include "topology/QmEdge.h"
#include "topology/QmTopoContext.h"
#include "zrlibwrapper/QmCreateGxBrep.h"
#include "zrlibwrapper/QmGxGridQueries.h"
#include "zrlibwrapper/QmGxHostHelpers.h"
#include "zrlibwrapper/QmGxTopologyQueries.h"

namespace {

using Vec3 = QmgVector3d;

// The value picks the sample body, its distance formulas and its boundary samples. The helpers
// below must agree on size and place, and a new value needs a case in each: MakeBody would take it
// for the sphere, and the distance functions would return 0.
enum class Body { Cube, Cylinder, Sphere };

double Length(const Vec3& v) { return std::sqrt(v.SquaredLength()); }

// The sample body converted into a library B-rep and moved by the offset.
std::unique_ptr<GxBrep> MakeBody(Body body, const Vec3& offset) {
  // The kernel body is held only within this function, while the library B-rep made from it is
  // handed back to the caller.
  QmCstPtr<QmBrepData> kernel(body == Body::Cube       ? CreateSampleUnitCube()
                              : body == Body::Cylinder ? CreateSampleCylinder()
                                                       : CreateSampleSphere());
  GxBrep* brep = nullptr;
  // EXPECT is used here because gtest's ASSERT macros return without a value and so cannot stand
  // in a function that returns one. Callers therefore check the returned pointer themselves.
  EXPECT_EQ(CreateGxBrepFromBrepData(kernel.Get(), 0, &brep), 0u);
  std::unique_ptr<GxBrep> held(brep);
  // A failed conversion leaves the pointer null. It is passed on as null, and the caller's
  // ASSERT_TRUE ends the test.
  if (held) {
    GxAxis2Placement frame;
    // The x and y axes stay as they are, so the frame is a pure shift and lengths and directions
    // measured on the body remain those of the body at rest.
    EXPECT_EQ(frame.SetOriginAndAxes({offset.m_dX, offset.m_dY, offset.m_dZ}, {1, 0, 0}, {0, 1, 0}), kGxSuccess);
    EXPECT_EQ(held->Transform(frame, nullptr), kGxSuccess);
  }
  return held;
}

// The distance of a point to the solid body (0 inside).
double DistanceToBody(Body body, const Vec3& offset, const Vec3& p) {
  // The formulas hold in the body's own frame: the cube is [0, 1]^3, the cylinder has radius 1
  // about z from 0 to 2, and the sphere is centred on the origin.
  const Vec3 q = p - offset;
  switch (body) {
    case Body::Cube: {
      // At most one of the two overshoots of an axis is positive, and both are negative between
      // the faces. For q = (2, 2, 0.5) this gives dx = 1, dy = 1, dz = 0 and a distance of
      // sqrt(2), that to an edge.
      const double dx = std::max({0.0, -q.m_dX, q.m_dX - 1}), dy = std::max({0.0, -q.m_dY, q.m_dY - 1}),
                   dz = std::max({0.0, -q.m_dZ, q.m_dZ - 1});
      return std::sqrt(dx * dx + dy * dy + dz * dz);
    }
    case Body::Cylinder: {
      // The overshoots across and along the axis are perpendicular, so they combine as the sides
      // of a right triangle. A point beside the wall has dz = 0, one above a cap has dr = 0, and
      // one beyond the rim has both.
      const double dr = std::max(0.0, std::hypot(q.m_dX, q.m_dY) - 1), dz = std::max({0.0, -q.m_dZ, q.m_dZ - 2});
      return std::hypot(dr, dz);
    }
    case Body::Sphere: return std::max(0.0, Length(q) - 1);
  }
  // Reached by none of the three enumerators; it gives the function a value on every path.
  return 0.0;
}

// The distance of a point to the body's boundary.
double DistanceToBoundary(Body body, const Vec3& offset, const Vec3& p) {
  const double outside = DistanceToBody(body, offset, p);
  // Outside the solid the nearest point is on the boundary, so both distances agree. The formulas
  // below hold only for points inside or on the body.
  if (outside > 0.0) return outside;
  const Vec3 q = p - offset;
  switch (body) {
    case Body::Cube:
      // From inside, the nearest face is the one with the smallest gap: (0.5, 0.25, 0.9) lies 0.1
      // from the top face, although y is only 0.25 from its own.
      return std::min({q.m_dX, 1 - q.m_dX, q.m_dY, 1 - q.m_dY, q.m_dZ, 1 - q.m_dZ});
    // The wall, the bottom and the top compete here; the middle of the axis, (0, 0, 1), is 1 from
    // all three.
    case Body::Cylinder: return std::min({1 - std::hypot(q.m_dX, q.m_dY), q.m_dZ, 2 - q.m_dZ});
    case Body::Sphere: return 1 - Length(q);
  }
  return 0.0;
}

// Dense points on the body's boundary.
std::vector<Vec3> SampleBoundary(Body body, const Vec3& offset) {
  std::vector<Vec3> points;
  // Both loops include their ends, which gives 49 x 49 parameter pairs and puts samples exactly on
  // edges, rims and poles. Points repeated there do no harm, since the samples serve only to find
  // a minimum.
  const int n = 48;
  const double pi = std::acos(-1.0);
  for (int i = 0; i <= n; ++i) {
    for (int j = 0; j <= n; ++j) {
      const double s = double(i) / n, t = double(j) / n;
      switch (body) {
        case Body::Cube:
          // Each pair (s, t) is laid on both faces across each axis, six points in all.
          for (double side : {0.0, 1.0}) {
            points.push_back(Vec3(s, t, side) + offset);
            points.push_back(Vec3(s, side, t) + offset);
            points.push_back(Vec3(side, s, t) + offset);
          }
          break;
        case Body::Cylinder: {
          // Here s runs round the axis, while t serves twice: as the height fraction on the wall
          // and as the radius on the two caps.
          const double a = 2 * pi * s;
          points.push_back(Vec3(std::cos(a), std::sin(a), 2 * t) + offset);
          points.push_back(Vec3(t * std::cos(a), t * std::sin(a), 0) + offset);
          points.push_back(Vec3(t * std::cos(a), t * std::sin(a), 2) + offset);
          break;
        }
        case Body::Sphere: {
          // The angle b is a latitude from -pi/2 to pi/2, so t = 0 and t = 1 are the poles.
          const double a = 2 * pi * s, b = pi * (t - 0.5);
          points.push_back(Vec3(std::cos(b) * std::cos(a), std::cos(b) * std::sin(a), std::sin(b)) + offset);
          break;
        }
      }
    }
  }
  return points;
}

// The tolerance applies to each coordinate separately, not to the distance between the points. A
// tolerance of 0 demands equal values, which is how the tests show that an output was left alone.
void ExpectNear(const Vec3& p, const Vec3& q, double tolerance) {
  EXPECT_NEAR(p.m_dX, q.m_dX, tolerance);
  EXPECT_NEAR(p.m_dY, q.m_dY, tolerance);
  EXPECT_NEAR(p.m_dZ, q.m_dZ, tolerance);
}

TEST(QmGxTopologyQueries, ClosestPointsOfTwoBodiesAreAtTheAnalyticDistance) {
  struct Case {
    const char* name;
    Body a;
    Body b;
    Vec3 offsetB;
    // Worked out by hand from the offsets. For "edge nearest" the cube's edge at x = y = 2 passes
    // 2 sqrt(2) from the sphere's centre, and taking off the radius 1 leaves 1.83.
    double distance;
  } cases[] = {
      {"cube and cube", Body::Cube, Body::Cube, Vec3(3, 0.2, 0.4), 2.0},
      {"cube and sphere", Body::Cube, Body::Sphere, Vec3(0.5, 0.5, 4), 2.0},
      {"cylinder and sphere", Body::Cylinder, Body::Sphere, Vec3(4, 0, 1), 2.0},
      {"sphere and sphere", Body::Sphere, Body::Sphere, Vec3(3, 4, 0), 3.0},
      {"sphere and cube, edge nearest", Body::Sphere, Body::Cube, Vec3(2, 2, -0.5), 2 * std::sqrt(2.0) - 1},
      {"cubes corner to corner", Body::Cube, Body::Cube, Vec3(2, 2, 2), std::sqrt(3.0)},
      {"cubes edge to edge", Body::Cube, Body::Cube, Vec3(2, 2, 0.5), std::sqrt(2.0)},
      {"cubes corner to corner, near", Body::Cube, Body::Cube, Vec3(1.5, 1.5, 1.5), std::sqrt(0.75)},
      {"cubes crossing", Body::Cube, Body::Cube, Vec3(0.5, 0.3, 0.2), 0.0},
      {"sphere below the cylinder's bottom", Body::Sphere, Body::Cylinder, Vec3(0.5, 0, 3.5), 2.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<GxBrep> a = MakeBody(c.a, Vec3(0, 0, 0)), b = MakeBody(c.b, c.offsetB);
    ASSERT_TRUE(a && b);
    QmTArray<Vec3> points;
    // The answer is a flat list in which each two neighbouring entries form a pair, so the even
    // count must be asserted before the loop reads points[i + 1].
    ASSERT_EQ(GetClosestPointsOfTopologies(a.get(), b.get(), 1e-7, points), 0);
    ASSERT_GE(points.GetCount(), 2u);
    ASSERT_EQ(points.GetCount() % 2, 0u);
    // Both points are held against the boundaries, not the solids. For the crossing cubes a point
    // shared by their interiors would also have distance 0, but it would fail here.
    for (uint32_t i = 0; i < points.GetCount(); i += 2) {
      // The first point of a pair on a, the second on b.
      EXPECT_NEAR(DistanceToBoundary(c.a, Vec3(0, 0, 0), points[i]), 0.0, 1e-7);
      EXPECT_NEAR(DistanceToBoundary(c.b, c.offsetB, points[i + 1]), 0.0, 1e-7);
      EXPECT_NEAR(Length(points[i] - points[i + 1]), c.distance, 1e-7);
    }
    // No sample of a's boundary lies nearer to b.
    double nearest = 1e300;
    for (const Vec3& p : SampleBoundary(c.a, Vec3(0, 0, 0)))
      nearest = std::min(nearest, DistanceToBody(c.b, c.offsetB, p));
    // Samples can only overestimate the true minimum, so this checks the table from one side: an
    // expected distance set too large is caught by a sample lying nearer. The 1e-9 leaves room for
    // rounding.
    EXPECT_GE(nearest, c.distance - 1e-9);
  }
}

TEST(QmGxTopologyQueries, ClosestPointsInClosedFormAreTheGeneralSolvesOnes) {
  // Balls and polyhedra are measured in closed form; the topology
  // solver's general search must find the same distance.
  struct Case {
    const char* name;
    Body a;
    Body b;
    // There is no expected distance in this table, because the two computations are held against
    // each other. The offsets vary what lies nearest: in the last case the sphere's centre is
    // beyond the cylinder both sideways and upwards, so the top rim is nearest.
    Vec3 offsetB;
  } cases[] = {
      {"cube and cube, faces overlapping", Body::Cube, Body::Cube, Vec3(3, 0.2, 0.4)},
      {"cube and cube, skew", Body::Cube, Body::Cube, Vec3(1.5, 1.7, 1.2)},
      {"sphere and cube", Body::Sphere, Body::Cube, Vec3(1.4, -0.3, 0.8)},
      {"cylinder and sphere", Body::Cylinder, Body::Sphere, Vec3(1.5, 1.5, 2.5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<GxBrep> a = MakeBody(c.a, Vec3(0, 0, 0)), b = MakeBody(c.b, c.offsetB);
    ASSERT_TRUE(a && b);
    QmTArray<Vec3> points;
    ASSERT_EQ(GetClosestPointsOfTopologies(a.get(), b.get(), 1e-7, points), 0);
    // Without this an empty answer would pass, as the comparison loop below would not run.
    ASSERT_GE(points.GetCount(), 2u);
    GxSolutionArray solutions;
    ASSERT_EQ(GxTopologySolver::SolveBreps(a.get(), b.get(), 3, 0, 1e-7, 1e20, nullptr, solutions), kGxSuccess);
    ASSERT_GT(solutions.GetCount(), 0u);
    // Every pair must have the one length given by the first solution. The value is compared with
    // a length as it stands, so it is a distance and not its square.
    for (uint32_t i = 0; i < points.GetCount(); i += 2)
      EXPECT_NEAR(Length(points[i] - points[i + 1]), solutions[0].a.value, 1e-7);
  }
}

TEST(QmGxTopologyQueries, ClosestPointsOfAPointAndOfACurveAreTheAnalyticOnes) {
  struct Case {
    const char* name;
    Body body;
    Vec3 point;
    // Follows from the body's shape: (0, 3, 4) is 5 from the sphere's centre, so its nearest point
    // is a fifth of it, (0, 0.6, 0.8). The point already on the sphere is its own nearest point,
    // at distance 0.
    Vec3 nearest;
  } cases[] = {
      {"above the cube", Body::Cube, Vec3(0.25, 0.5, 3), Vec3(0.25, 0.5, 1)},
      {"off a corner of the cube", Body::Cube, Vec3(2, 2, 2), Vec3(1, 1, 1)},
      {"beside the cylinder", Body::Cylinder, Vec3(0, -3, 1.5), Vec3(0, -1, 1.5)},
      {"on the sphere", Body::Sphere, Vec3(0.6, 0.8, 0), Vec3(0.6, 0.8, 0)},
      {"off the sphere", Body::Sphere, Vec3(0, 3, 4), Vec3(0, 0.6, 0.8)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<GxBrep> brep = MakeBody(c.body, Vec3(0, 0, 0));
    ASSERT_TRUE(brep);
    QmTArray<Vec3> points;
    // A marker put in beforehand. The call must keep it at index 0, so the pairs start at index 1
    // and the least valid count is 3.
    points.Append(Vec3(7, 7, 7));
    ASSERT_EQ(GetClosestPointsOfPointAndTopology(c.point, brep.get(), 1e-7, points), 0);
    ASSERT_GE(points.GetCount(), 3u) << "appended after what the array held";
    ExpectNear(points[0], Vec3(7, 7, 7), 0.0);
    for (uint32_t i = 1; i + 1 < points.GetCount(); i += 2) {
      // The query point must come back unchanged, hence the tolerance of 0; only the point found
      // on the body is allowed an error.
      ExpectNear(points[i], c.point, 0.0);
      ExpectNear(points[i + 1], c.nearest, 1e-7);
    }
  }

  // A segment above the cube, across it: its nearest points lie 2 above
  // the top face.
  const std::unique_ptr<GxBrep> cube = MakeBody(Body::Cube, Vec3(0, 0, 0));
  GxLine* made = nullptr;
  ASSERT_EQ(GxLine::CreateFromPoints(GxBridgeContext(), 3, {-1, 0.5, 3}, {2, 0.5, 3}, made), kGxSuccess);
  // The factory returns the line through a raw pointer that the caller has to delete, so it is
  // taken into an owner at once.
  const std::unique_ptr<GxLine> line(made);
  QmTArray<Vec3> points;
  ASSERT_EQ(GetClosestPointsOfCurveAndTopology(line.get(), QmgInterval(0, 1), cube.get(), 1e-7, points), 0);
  ASSERT_GE(points.GetCount(), 2u);
  // The segment runs parallel to the top face, so every point of it with x between 0 and 1 is
  // equally near. Which of them are returned is left open, and x is not checked.
  for (uint32_t i = 0; i < points.GetCount(); i += 2) {
    EXPECT_NEAR(points[i].m_dZ, 3.0, 1e-9) << "the first point of a pair is on the curve";
    EXPECT_NEAR(points[i].m_dY, 0.5, 1e-9);
    EXPECT_NEAR(points[i + 1].m_dZ, 1.0, 1e-7);
    EXPECT_NEAR(Length(points[i] - points[i + 1]), 2.0, 1e-7);
  }
}

TEST(QmGxTopologyQueries, RaysHitTheBodiesAtTheFirstAnalyticPoint) {
  const double tolerance = 1e-7;
  struct Case {
    const char* name;
    Body body;
    Vec3 origin;
    // Not of unit length in several cases, such as (0, 0, 3); the hit must not depend on the
    // length.
    Vec3 direction;
    bool hits;
    Vec3 hit;
    // The allowed error per coordinate. The grazing ray needs a wide one because position along a
    // tangent is poorly determined: a point 4.5e-4 along the ray from the contact is only about
    // 1e-7 off the sphere.
    double precision;
  } cases[] = {
      {"cube from below", Body::Cube, Vec3(0.5, 0.25, -1), Vec3(0, 0, 1), true, Vec3(0.5, 0.25, 0), 1e-9},
      {"cube from inside", Body::Cube, Vec3(0.5, 0.5, 0.5), Vec3(0, 0, 3), true, Vec3(0.5, 0.5, 1), 1e-9},
      {"cube slanted", Body::Cube, Vec3(-1, 0.5, -0.5), Vec3(1, 0, 1), true, Vec3(0, 0.5, 0.5), 1e-9},
      {"cylinder side", Body::Cylinder, Vec3(-3, 0, 1), Vec3(1, 0, 0), true, Vec3(-1, 0, 1), 1e-7},
      {"cylinder cap", Body::Cylinder, Vec3(0.3, 0.4, 5), Vec3(0, 0, -1), true, Vec3(0.3, 0.4, 2), 1e-7},
      {"sphere off-centre", Body::Sphere, Vec3(-3, 0.6, 0), Vec3(2, 0, 0), true, Vec3(-0.8, 0.6, 0), 1e-7},
      {"sphere from its centre", Body::Sphere, Vec3(0, 0, 0), Vec3(0, 0, -1), true, Vec3(0, 0, -1), 1e-7},
      {"sphere grazed", Body::Sphere, Vec3(-3, 1, 0), Vec3(1, 0, 0), true, Vec3(0, 1, 0), 2e-3},
      {"sphere missed", Body::Sphere, Vec3(-3, 1.5, 0), Vec3(1, 0, 0), false, Vec3(), 0},
      {"sphere behind the ray", Body::Sphere, Vec3(0, 0, -5), Vec3(0, 0, -1), false, Vec3(), 0},
      {"cube missed", Body::Cube, Vec3(2, 2, -1), Vec3(0, 0, 1), false, Vec3(), 0},
      {"cylinder side off its axis", Body::Cylinder, Vec3(-3, 0.6, 0.5), Vec3(1, 0, 0), true, Vec3(-0.8, 0.6, 0.5),
       1e-9},
      {"cylinder from inside", Body::Cylinder, Vec3(0, 0, 1), Vec3(0, -1, 0), true, Vec3(0, -1, 1), 1e-9},
      {"cylinder bottom from below", Body::Cylinder, Vec3(0.2, -0.1, -4), Vec3(0, 0, 2), true, Vec3(0.2, -0.1, 0),
       1e-9},
      {"cylinder slanted into its side", Body::Cylinder, Vec3(-2, 0, 0), Vec3(1, 0, 1), true, Vec3(-1, 0, 1), 1e-9},
      {"cylinder passed along its axis", Body::Cylinder, Vec3(2, 0, -5), Vec3(0, 0, 1), false, Vec3(), 0},
      {"cylinder passed above", Body::Cylinder, Vec3(-3, 0, 2.5), Vec3(1, 0, 0), false, Vec3(), 0},
      {"sphere from inside, slanted", Body::Sphere, Vec3(0, 0, 0.6), Vec3(1, 0, 0), true, Vec3(0.8, 0, 0.6), 1e-9},
      {"sphere through its pole", Body::Sphere, Vec3(0, 0, 4), Vec3(0, 0, -1), true, Vec3(0, 0, 1), 1e-9},
      {"sphere across its seam", Body::Sphere, Vec3(3, 0, 0.6), Vec3(-1, 0, 0), true, Vec3(0.8, 0, 0.6), 1e-9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<GxBrep> brep = MakeBody(c.body, Vec3(0, 0, 0));
    ASSERT_TRUE(brep);
    // A miss also returns status 0, so the unchanged hit is the only sign of it. The marker lies
    // away from all three bodies and cannot be mistaken for a hit.
    const Vec3 untouched(9, 9, 9);
    Vec3 hit = untouched;
    ASSERT_EQ(CastRayOnTopology(c.origin, c.direction, brep.get(), tolerance, hit), 0);
    if (!c.hits) {
      ExpectNear(hit, untouched, 0.0);
      continue;
    }
    ExpectNear(hit, c.hit, c.precision);
    // Applies to the grazing case too, so the point must lie on the sphere to 1e-7 even where its
    // place along the ray may be off by 2e-3.
    EXPECT_NEAR(DistanceToBoundary(c.body, Vec3(0, 0, 0), hit), 0.0, 1e-7);
  }
}

TEST(QmGxTopologyQueries, RaysHitAFaceOnlyInsideItsLoops) {
  // Faces alone on their surfaces whose loops leave out part of their
  // boxes: the cylinder's caps (disks in squares) and the plate [0, 4]^2
  // with the hole [1, 3]^2.
  QmCstPtr<QmBrepData> plateData(CreateSampleFaceWithHole());
  GxBrep* made = nullptr;
  ASSERT_EQ(CreateGxBrepFromBrepData(plateData.Get(), 0, &made), 0u);
  const std::unique_ptr<GxBrep> plate(made);
  const std::unique_ptr<GxBrep> cylinder = MakeBody(Body::Cylinder, Vec3(0, 0, 0));
  ASSERT_TRUE(plate && cylinder);
  struct Case {
    const char* name;
    // Borrowed from the owners above, which must outlive the table.
    GxBrep* brep;
    Vec3 origin;
    Vec3 direction;
    bool hits;
    // For the ray past the top cap: at z = 2 it is at x = y = 0.8, a radius of 1.13, so it misses
    // the disk though it is within its box. It reaches radius 1 at x = y = 0.707, after 1.93
    // steps, at z = 1.07.
    Vec3 hit;
  } cases[] = {
      {"cap, inside the disk", cylinder.get(), Vec3(0.3, 0.4, 5), Vec3(0, 0, -1), true, Vec3(0.3, 0.4, 2)},
      {"caps' boxes beside the disks", cylinder.get(), Vec3(0.95, 0.95, 5), Vec3(0, 0, -1), false, Vec3()},
      {"bottom cap's box beside the disk, upwards", cylinder.get(), Vec3(-0.9, 0.9, -3), Vec3(0, 0, 1), false,
       Vec3()},
      // Through the top cap's box beside the disk, then into the side.
      {"past the top cap into the side", cylinder.get(), Vec3(0.9, 0.9, 3), Vec3(-0.1, -0.1, -1), true,
       Vec3(std::sqrt(0.5), std::sqrt(0.5), 3 - (0.9 - std::sqrt(0.5)) / 0.1)},
      {"plate", plate.get(), Vec3(2, 0.5, 5), Vec3(0, 0, -1), true, Vec3(2, 0.5, 0)},
      {"plate from below", plate.get(), Vec3(3.5, 3.5, -1), Vec3(0, 0, 1), true, Vec3(3.5, 3.5, 0)},
      {"through the hole", plate.get(), Vec3(2, 2, 5), Vec3(0, 0, -1), false, Vec3()},
      {"through the hole near its corner", plate.get(), Vec3(1.02, 2.98, 5), Vec3(0, 0, -1), false, Vec3()},
      {"beside the plate", plate.get(), Vec3(4.5, 2, 5), Vec3(0, 0, -1), false, Vec3()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Vec3 untouched(9, 9, 9);
    Vec3 hit = untouched;
    ASSERT_EQ(CastRayOnTopology(c.origin, c.direction, c.brep, 1e-7, hit), 0);
    // One comparison serves both outcomes: a miss must leave the marker in place, and a hit must
    // replace it with the expected point.
    ExpectNear(hit, c.hits ? c.hit : untouched, 1e-9);
  }
}

TEST(QmGxTopologyQueries, RaysHitMovedBodiesWhereTheyHitThemAtRest) {
  const double tolerance = 1e-7;
  // Shifts along all three axes by different amounts, so a coordinate left unmoved or swapped
  // would show in the hit.
  const Vec3 offset(3, -4, 0.5);
  struct Case {
    const char* name;
    Body body;
    Vec3 origin;
    Vec3 direction;
    Vec3 hit;
  } cases[] = {
      {"cube", Body::Cube, Vec3(-1, 0.5, -0.5), Vec3(1, 0, 1), Vec3(0, 0.5, 0.5)},
      {"cylinder side", Body::Cylinder, Vec3(-3, 0.6, 1), Vec3(1, 0, 0), Vec3(-0.8, 0.6, 1)},
      {"cylinder cap", Body::Cylinder, Vec3(0.3, 0.4, 5), Vec3(0, 0, -1), Vec3(0.3, 0.4, 2)},
      {"sphere", Body::Sphere, Vec3(-3, 0.6, 0), Vec3(1, 0, 0), Vec3(-0.8, 0.6, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<GxBrep> brep = MakeBody(c.body, offset);
    ASSERT_TRUE(brep);
    Vec3 hit(9, 9, 9);
    // The origin moves with the body while the direction stays, since a shift does not turn it.
    // The cube's ray starts at (2, -3.5, 0) and must hit at (3, -3.5, 1).
    ASSERT_EQ(CastRayOnTopology(c.origin + offset, c.direction, brep.get(), tolerance, hit), 0);
    ExpectNear(hit, c.hit + offset, 1e-9);
  }
}

TEST(QmGxTopologyQueries, BoundedLinesMeetTheBodiesInLineOrder) {
  // Limits the line to a finite piece. All the bodies lie well inside, so no expected hit is cut
  // off.
  const QmgBox box(-5, -5, -5, 5, 5, 5);
  // Makes (-r, -r, -r) a direction of unit length.
  const double r = 1 / std::sqrt(3.0);
  struct Case {
    const char* name;
    Body body;
    Vec3 origin;
    Vec3 direction;
    // In the order met along the direction, over the whole line and not only ahead of the origin:
    // the first case starts at the sphere's centre and still lists (-1, 0, 0) first. Reversing the
    // direction reverses the list.
    std::vector<Vec3> hits;
  } cases[] = {
      {"through the sphere", Body::Sphere, Vec3(0, 0, 0), Vec3(1, 0, 0), {Vec3(-1, 0, 0), Vec3(1, 0, 0)}},
      {"back through the sphere", Body::Sphere, Vec3(0, 0, 0), Vec3(-1, 0, 0), {Vec3(1, 0, 0), Vec3(-1, 0, 0)}},
      {"sphere off-centre", Body::Sphere, Vec3(2, 0.6, 0), Vec3(-1, 0, 0), {Vec3(0.8, 0.6, 0), Vec3(-0.8, 0.6, 0)}},
      {"through the cylinder's caps", Body::Cylinder, Vec3(0.5, 0, 7), Vec3(0, 0, -2), {Vec3(0.5, 0, 2), Vec3(0.5, 0, 0)}},
      {"through the cube's corners", Body::Cube, Vec3(3, 3, 3), Vec3(-r, -r, -r), {Vec3(1, 1, 1), Vec3(0, 0, 0)}},
      {"past the cube", Body::Cube, Vec3(2, 0, 0), Vec3(0, 1, 0), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<GxBrep> brep = MakeBody(c.body, Vec3(0, 0, 0));
    ASSERT_TRUE(brep);
    QmTArray<Vec3> points;
    // This marker has to disappear: the line query replaces what the array held, unlike the
    // closest-point query above, which appends. A line that meets nothing inside the box therefore
    // yields status 0 and an empty array.
    points.Append(Vec3(7, 7, 7));
    ASSERT_EQ(IntersectLineWithTopology(c.origin, c.direction, brep.get(), box, 1e-6, points), 0);
    // Each hit once, where the entities at a corner meet the line too.
    ASSERT_EQ(points.GetCount(), c.hits.size());
    for (uint32_t i = 0; i < points.GetCount(); ++i) ExpectNear(points[i], c.hits[i], 1e-6);
  }
  const std::unique_ptr<GxBrep> sphere = MakeBody(Body::Sphere, Vec3(0, 0, 0));
  QmTArray<Vec3> points;
  // At y = 9 the line never enters the box, which ends at 5. That is answered with -1, whereas
  // passing the body inside the box, as in "past the cube", is a success without points.
  EXPECT_EQ(IntersectLineWithTopology(Vec3(0, 9, 0), Vec3(1, 0, 0), sphere.get(), box, 1e-6, points), -1)
      << "a line that misses the box";
}

TEST(QmGxTopologyQueries, AGridOverASphereListsTheTilesARayPassesInOrder) {
  // The sphere's surface in 8 x 4 tiles of longitude and latitude, each
  // entered with its box; item i is the address of tile i.
  const double pi = std::acos(-1.0);
  const int nu = 8, nv = 4;
  // Filled completely before any address is taken below, because a later push_back could move the
  // boxes and leave the stored pointers dangling.
  std::vector<QmgBox> tileBoxes;
  for (int i = 0; i < nu; ++i) {
    for (int j = 0; j < nv; ++j) {
      QmgBox tile;
      for (int a = 0; a <= 8; ++a)
        for (int b = 0; b <= 8; ++b) {
          // Each tile is sampled at 9 x 9 points that include its borders, so neighbours share
          // border samples. Tile i = 4 starts at longitude pi, and j = 2 starts at the equator.
          const double u = 2 * pi * (i + a / 8.0) / nu, v = pi * ((j + b / 8.0) / nv - 0.5);
          tile.Extend(Vec3(std::cos(v) * std::cos(u), std::cos(v) * std::sin(u), std::sin(v)));
        }
      tileBoxes.push_back(tile);
    }
  }
  QmTArray<void*> items;
  QmTArray<const QmgBox*> boxes;
  // The two arrays run in parallel, entry i of one belonging to entry i of the other. As each item
  // is the address of its own box, a pointer returned by the walk can be cast back to that box.
  for (const QmgBox& tile : tileBoxes) {
    items.Append(const_cast<QmgBox*>(&tile));
    boxes.Append(&tile);
  }
  // Six cells over a width of 3 make each cell 0.5 wide, so a tile's box can reach into several
  // cells and be met more than once along a ray.
  const uint32_t counts[3] = {6, 6, 6};
  std::unique_ptr<GxGrid> grid(BuildGxGrid(QmgBox(-1.5, -1.5, -1.5, 1.5, 1.5, 1.5), counts, items, boxes));
  ASSERT_TRUE(grid);

  // A ray along x through the sphere, just above the equator, starting
  // outside the grid: it meets the tiles of longitude pi then 0.
  const Vec3 origin(-3, 0.05, 0.05), direction(1, 0, 0);
  QmTArray<void*> met;
  // Set to the opposite of the expected answer, so that the call has to write it.
  bool missed = true;
  ASSERT_EQ(CastRayThroughGxGrid(grid.get(), origin, direction, missed, met), 0);
  EXPECT_FALSE(missed);
  std::set<void*> listed;
  std::vector<double> entries;
  for (uint32_t k = 0; k < met.GetCount(); ++k) {
    EXPECT_TRUE(listed.insert(met[k]).second) << "each tile once";
    entries.push_back(static_cast<QmgBox*>(met[k])->m_min.m_dX);
  }
  // Every tile whose box the ray crosses is listed.
  for (const QmgBox& tile : tileBoxes) {
    // The ray runs parallel to x and starts to the left of every box, so y and z alone decide
    // whether it crosses one. The test goes one way only: tiles listed without being crossed are
    // not counted as errors.
    const bool crossed = tile.m_min.m_dY <= origin.m_dY && origin.m_dY <= tile.m_max.m_dY &&
                         tile.m_min.m_dZ <= origin.m_dZ && origin.m_dZ <= tile.m_max.m_dZ;
    if (crossed) {
      EXPECT_EQ(listed.count(const_cast<QmgBox*>(&tile)), 1u);
    }
  }
  // The tiles come in the order of the cells the ray passes: the box of
  // the first lies on the entry side, that of the last on the exit side.
  ASSERT_GE(met.GetCount(), 2u);
  EXPECT_LT(static_cast<QmgBox*>(met[0])->m_max.m_dX, 0.0);
  EXPECT_GT(static_cast<QmgBox*>(met[met.GetCount() - 1])->m_min.m_dX, 0.0);
  // The order is that of cells, not of exact entry points, so a step back of up to 0.75 in the
  // boxes' lower x is tolerated between neighbours in the list. After 0.0 a tile at -0.5 passes,
  // while one at -0.9 fails.
  EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end(), [](double a, double b) { return a < b - 0.75; }));

  // A ray that misses the grid: missed, the list untouched; a second walk
  // lists nothing already listed.
  QmTArray<void*> none;
  // A single null entry as marker: a count still at 1 afterwards shows that nothing was added or
  // cleared.
  none.Append(nullptr);
  ASSERT_EQ(CastRayThroughGxGrid(grid.get(), Vec3(-3, 5, 0), direction, missed, none), 0);
  EXPECT_TRUE(missed);
  EXPECT_EQ(none.GetCount(), 1u);
  const uint32_t before = met.GetCount();
  // Passes the filled list again. Repeats are judged against what the array already holds, so a
  // caller who wants the full answer for a new ray must start with an empty array.
  ASSERT_EQ(CastRayThroughGxGrid(grid.get(), origin, direction, missed, met), 0);
  EXPECT_EQ(met.GetCount(), before);

  // Bad input.
  missed = true;
  // A zero direction gives no ray to follow, which is a failure and not a miss; the status has to
  // be read before the flag.
  EXPECT_EQ(CastRayThroughGxGrid(grid.get(), origin, Vec3(0, 0, 0), missed, none), -1);
  EXPECT_TRUE(missed) << "not written on failure";
  EXPECT_EQ(CastRayThroughGxGrid(nullptr, origin, direction, missed, none), -1);
  QmTArray<const QmgBox*> tooFew;
  EXPECT_EQ(BuildGxGrid(QmgBox(-1.5, -1.5, -1.5, 1.5, 1.5, 1.5), counts, items, tooFew), nullptr);
  const QmgBox outside(4, 4, 4, 5, 5, 5);
  QmTArray<const QmgBox*> reaching;
  // Only the box of item 3 is swapped for one beyond the grid's bounds. The whole build is
  // refused; the item is not silently dropped.
  for (uint32_t i = 0; i < items.GetCount(); ++i) reaching.Append(i == 3 ? &outside : boxes[i]);
  EXPECT_EQ(BuildGxGrid(QmgBox(-1.5, -1.5, -1.5, 1.5, 1.5, 1.5), counts, items, reaching), nullptr);
  // One axis without cells is enough for a refusal, even though the other two are valid.
  const uint32_t noCells[3] = {0, 4, 4};
  EXPECT_EQ(BuildGxGrid(QmgBox(-1.5, -1.5, -1.5, 1.5, 1.5, 1.5), noCells, items, boxes), nullptr);
}

TEST(QmGxTopologyQueries, FacesAndEdgeCurvesAreHandedToTheHost) {
  QmCstPtr<QmBrepData> kernel(CreateSampleCylinder());
  GxBrep* made = nullptr;
  ASSERT_EQ(CreateGxBrepFromBrepData(kernel.Get(), 0, &made), 0u);
  const std::unique_ptr<GxBrep> brep(made);
  QmTArray<GxFace*> faces;
  // The null entry must be gone afterwards: the count has to equal that of the B-rep's own face
  // list, and the order has to match it as well.
  faces.Append(nullptr);
  ASSERT_EQ(CollectGxBrepFaces(brep.get(), faces), 0);
  GxTA<GxFace*> listed;
  brep->GetFaceList()->GetChildrenAs(listed);
  ASSERT_EQ(faces.GetCount(), listed.GetCount());
  for (uint32_t i = 0; i < faces.GetCount(); ++i) EXPECT_EQ(faces[i], listed[i]);
  EXPECT_EQ(CollectGxBrepFaces(nullptr, faces), -1);
  // The array still held the faces of the successful call, so this shows that a failed call
  // empties it.
  EXPECT_EQ(faces.GetCount(), 0u);

  // Every edge curve of the cylinder comes out as a library curve through
  // the same points.
  QmCountedPtrArray<QmEdge> edges;
  kernel->GetTopoContext()->CollectEdges(edges, kernel.Get(), nullptr);
  // Counts the curves actually compared. Edges without a curve are skipped, and the minimum of 3
  // at the end keeps the test from passing with nothing checked.
  uint32_t converted = 0;
  for (uint32_t i = 0; i < edges.m_uiCount; ++i) {
    const QmEdge* edge = edges.m_pData[i].Get();
    if (edge->GetCurve() == nullptr) continue;
    GxCurve* curve = nullptr;
    ASSERT_EQ(ConvertEntityCurveToGx(edge, &curve), 0);
    ASSERT_NE(curve, nullptr);
    const QmgInterval interval = edge->GetCurve()->GetInterval();
    for (int k = 0; k <= 8; ++k) {
      // Both curves are evaluated at the same parameter, from one end of the interval to the
      // other. The conversion must therefore keep the parametrisation, not only the shape.
      const double t = interval.m_dMin + k / 8.0 * interval.Length();
      Vec3 expected;
      GxVector3d got;
      ASSERT_EQ(edge->GetCurve()->EvaluatePoint(t, &expected), 0u);
      ASSERT_EQ(curve->EvaluatePoint(t, &got), kGxSuccess);
      ExpectNear(Vec3(got.x, got.y, got.z), expected, 1e-9);
    }
    // The converted curve belongs to the caller, who gives it back through this helper.
    EXPECT_EQ(DeleteGxObject(curve), 0);
    ++converted;
  }
  EXPECT_GE(converted, 3u);
  // A non-null pointer that is never followed. It only has to be overwritten with null when the
  // conversion below fails.
  GxCurve* curve = reinterpret_cast<GxCurve*>(&converted);
  QmCstPtr<QmEdge> bare(new QmEdge(nullptr, nullptr, nullptr, QmgInterval(), 0.0));
  EXPECT_EQ(ConvertEntityCurveToGx(bare.Get(), &curve), -1);
  EXPECT_EQ(curve, nullptr);
  // With no edge and nowhere to write, the call must return its status without touching the output
  // pointer.
  EXPECT_EQ(ConvertEntityCurveToGx(nullptr, nullptr), -1);
  EXPECT_EQ(DeleteGxObject(nullptr), 0);
}

TEST(QmGxTopologyQueries, BadRequestsAreAStatusAndWriteNothing) {
  const std::unique_ptr<GxBrep> cube = MakeBody(Body::Cube, Vec3(0, 0, 0));
  const std::unique_ptr<GxBrep> far = MakeBody(Body::Cube, Vec3(3, 0, 0));
  // Shared by all the failing calls that follow, so a count of 0 at the end covers every one of
  // them.
  QmTArray<Vec3> points;
  EXPECT_EQ(GetClosestPointsOfTopologies(nullptr, far.get(), 1e-7, points), -1);
  EXPECT_EQ(GetClosestPointsOfTopologies(cube.get(), far.get(), -1.0, points), -1);
  // NaN needs a case of its own, because every ordered comparison with it is false and a plain
  // test for a negative tolerance would let it through.
  EXPECT_EQ(GetClosestPointsOfTopologies(cube.get(), far.get(), std::nan(""), points), -1);
  EXPECT_EQ(GetClosestPointsOfPointAndTopology(Vec3(0, 0, 5), nullptr, 1e-7, points), -1);
  EXPECT_EQ(GetClosestPointsOfPointAndTopology(Vec3(std::nan(""), 0, 5), cube.get(), 1e-7, points), -1);
  EXPECT_EQ(GetClosestPointsOfCurveAndTopology(nullptr, QmgInterval(0, 1), cube.get(), 1e-7, points), -1);
  EXPECT_EQ(points.GetCount(), 0u);
  GxLine* made = nullptr;
  ASSERT_EQ(GxLine::CreateFromPoints(GxBridgeContext(), 3, {-1, 0.5, 3}, {2, 0.5, 3}, made), kGxSuccess);
  const std::unique_ptr<GxLine> line(made);
  EXPECT_EQ(GetClosestPointsOfCurveAndTopology(line.get(), QmgInterval(), cube.get(), 1e-7, points), -1)
      << "an empty interval";
  EXPECT_EQ(points.GetCount(), 0u);

  // Shared by both refused casts. A bad request and a miss each leave the hit alone, so only the
  // status, -1 against 0, tells them apart.
  Vec3 hit(9, 9, 9);
  EXPECT_EQ(CastRayOnTopology(Vec3(0.5, 0.5, -1), Vec3(0, 0, 0), cube.get(), 1e-7, hit), -1);
  EXPECT_EQ(CastRayOnTopology(Vec3(0.5, 0.5, -1), Vec3(0, 0, 1), nullptr, 1e-7, hit), -1);
  ExpectNear(hit, Vec3(9, 9, 9), 0.0);
  EXPECT_EQ(IntersectLineWithTopology(Vec3(0, 0, 0), Vec3(1, 0, 0), nullptr, QmgBox(-5, -5, -5, 5, 5, 5), 1e-6,
                                      points),
            -1);
}

}  // namespace
