// Net queries of the B-spline surface: straightness of the net along a
// direction, straight parameter lines, the parameters of a point with how
// unique they are, the extension within the knot range, and the
// parameter-space form of tangent vectors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "GxTestSurfaceShapes.h"
#include "geomlib/base/GxContext.h"
#include "geomlib/base/GxExtent3d.h"
#include "geomlib/base/GxParallelepiped.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/nurbs/GwPoints.h"
#include "geomlib/nurbs/GwSurfaceBlock.h"
#include "geomlib/surfaces/GxCone.h"
#include "geomlib/surfaces/GxPlane.h"

namespace {

using namespace gxsurf;

// Each row asks one surface whether all lines of its net in one of the two directions run along
// the given vector. Length and sign of the vector do not matter, but a tilt of 1e-4 already does.
TEST(GxBSplineSurfaceNetQueries, ExtrusionDirectionsOfNets) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* cylinder = MakeCylinder(&context, 1.0, 2.0);
  GxBSplineSurface* cone = MakeCone(&context, 1.0, 2.0);
  GxBSplineSurface* rectangle = MakeRectangle(&context);
  GxBSplineSurface* wave = MakeWave(&context);
  // The axes (0, 0, 2) and (0, 3, 0) span the y-z plane, so the normal is x. That is why (0, 1, 1)
  // counts as lying in the plane and (1, 0, 0) does not. BuildBSplineData is not called here, so
  // the plane has to answer without that step.
  GxPlane* plane = new (&context) GxPlane({1, 2, 3}, {0, 0, 2}, {0, 3, 0}, 2.0, 0.5, GxExtent2d(-1, 0, 4, 2));
  ASSERT_TRUE(cylinder && cone && rectangle && wave && plane);
  struct Row {
    const char* name;
    const GxBSplineSurface* surface;
    GxVector3d direction;
    // One integer carries both kinds of result: 1 or 0 for the answer, or a GxStatus cast to
    // int32_t when the direction is refused. A caller that tests it for non-zero would take a
    // refusal for a yes.
    int32_t expected;
  } rows[] = {
      {"cylinder along its axis, any length", cylinder, {0, 0, 2}, 1},
      {"cylinder against its axis, reversed", cylinder, {0, 0, -0.5}, 1},
      {"cylinder across", cylinder, {1, 0, 0}, 0},
      {"cylinder off its axis by 1e-4", cylinder, {1e-4, 0, 1}, 0},
      {"cone: generators through the apex differ", cone, {0, 0, 1}, 0},
      {"rectangle rows along y", rectangle, {0, 1, 0}, 1},
      {"rectangle columns along x", rectangle, {-3, 0, 0}, 1},
      {"rectangle along its normal", rectangle, {0, 0, 1}, 0},
      {"rectangle along a diagonal", rectangle, {1, 1, 0}, 0},
      {"wave", wave, {0, 0, 1}, 0},
      {"plane: a direction in it", plane, {0, 1, 1}, 1},
      {"plane: its normal", plane, {1, 0, 0}, 0},
      {"zero direction", cylinder, {0, 0, 0}, static_cast<int32_t>(kGxDegenerate)},
      {"zero direction on a plane", plane, {0, 0, 0}, static_cast<int32_t>(kGxDegenerate)},
      {"NaN direction", cylinder, {std::nan(""), 0, 1}, static_cast<int32_t>(kGxBadArgument)},
      {"infinite direction", cylinder, {0, 0, HUGE_VAL}, static_cast<int32_t>(kGxBadArgument)},
      {"infinite direction on a plane", plane, {0, HUGE_VAL, 0}, static_cast<int32_t>(kGxBadArgument)},
  };
  // The calls go through the base pointer, so the plane rows also check that a GxPlane gives its
  // own answer when it is handled as a B-spline surface.
  for (const Row& r : rows) EXPECT_EQ(r.surface->IsExtrusionAlong(r.direction), r.expected) << r.name;
  for (GxSurface* s : {static_cast<GxSurface*>(cylinder), static_cast<GxSurface*>(cone),
                       static_cast<GxSurface*>(rectangle), static_cast<GxSurface*>(wave),
                       static_cast<GxSurface*>(plane)})
    delete s;
}

// A stored net point holds its coordinates already multiplied by the weight, so the position is
// the quotient: (0.5, 1, 1.5) with weight 0.5 is (1, 2, 3). The two marker values change the
// reading: kGwNonRationalW means no division, and kGwPlanarZ means z is 0. A zero weight has no
// quotient, and the stored coordinates are returned.
TEST(GxBSplineSurfaceNetQueries, NetPointsAreTheirPositionsAlsoAtAZeroWeight) {
  struct Row {
    const char* name;
    GwPoint stored;
    GxVector3d position;
  } rows[] = {
      {"unweighted", {1, 2, 3, kGwNonRationalW}, {1, 2, 3}},
      {"weighted", {0.5, 1, 1.5, 0.5}, {1, 2, 3}},
      {"planar, weighted", {0.5, 1, kGwPlanarZ, 0.5}, {1, 2, 0}},
      {"planar, unweighted", {1, 2, kGwPlanarZ, kGwNonRationalW}, {1, 2, 0}},
      {"a zero weight: as stored, finite", {0.5, 1, 1.5, 0.0}, {0.5, 1, 1.5}},
  };
  for (const Row& r : rows) {
    const GxVector3d p = GwNetPointPosition(r.stored);
    // Exact comparison is right here, because dividing by 0.5 does not round and the other rows
    // pass their coordinates through.
    EXPECT_EQ(p.x, r.position.x) << r.name;
    EXPECT_EQ(p.y, r.position.y) << r.name;
    EXPECT_EQ(p.z, r.position.z) << r.name;
  }
  // The extrusion test reads positions: the rational cylinder's generators
  // run along its axis; with one net weight made 0 that generator no
  // longer does (the net's quotient, not a number, passed every test).
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* cylinder = MakeCylinder(&context, 1.0, 2.0);
  ASSERT_NE(cylinder, nullptr);
  EXPECT_EQ(cylinder->IsExtrusionAlong({0, 0, 1}), 1);
  // The net is edited in a duplicate so that the cylinder keeps its own weights and can still be
  // deleted normally.
  GwSurface* data = GwDuplicateSurface(cylinder->GetSurfaceData(), nullptr);
  ASSERT_NE(data, nullptr);
  // Row 1 is the corner point between two quarter-circle ends, where the weight differs from 1.
  // With a weight of 1 the stored coordinates would equal the position, and setting it to 0 would
  // not move the point.
  ASSERT_NE(data->net->rows[1][0].w, 1.0);
  // With weight 0 this point is read as stored, which is (1, 1, 0) scaled by its former weight.
  // The other end of the generator still reads (1, 1, 2), so the line between them now leans away
  // from the axis and the answer must be 0.
  data->net->rows[1][0].w = 0.0;
  {
    // The inner block ends the life of this surface before the data it was built on is released.
    // The test frees the duplicate itself with GxFree, so the two steps must stay in this order.
    const GxBSplineSurface zeroWeight(data, 1);
    EXPECT_EQ(zeroWeight.IsExtrusionAlong({0, 0, 1}), 0);
  }
  GxFree(data);
  delete cylinder;
}

// Three points of the parameter line through (u, v) along the direction
// (0 u, 1 v) lie on one line.
bool ParameterLineIsStraight(const GxSurface& s, uint32_t direction, double u, double v) {
  // The three samples lie at 0.1, 0.5 and 0.9 of the domain in the chosen direction, while the
  // other parameter stays fixed. Keeping off the ends means that a closed line does not give the
  // same point twice.
  const GxExtent2d d = s.GetUVDomain();
  GxVector3d p[3];
  for (int k = 0; k < 3; ++k) {
    const double a = direction == 0 ? d.UMin() + (d.UMax() - d.UMin()) * (0.1 + 0.4 * k) : u;
    const double b = direction == 1 ? d.VMin() + (d.VMax() - d.VMin()) * (0.1 + 0.4 * k) : v;
    // A failed evaluation counts as not straight.
    if (s.EvaluatePoint(a, b, &p[k]) != kGxSuccess) return false;
  }
  const GxVector3d c = Cross(p[1] - p[0], p[2] - p[0]);
  // The cross product grows with the square of the size, so it is compared with the squared chord
  // and the test does not depend on scale. The second condition rejects a line collapsed to a
  // point, for which 0 <= 0 would otherwise pass as straight.
  return c.Length() <= 1e-9 * (p[2] - p[0]).SquaredLength() && (p[2] - p[0]).Length() > 1e-9;
}

TEST(GxBSplineSurfaceNetQueries, LinearDirectionsOfPlanesConesAndPlainNets) {
  GxContext context(0, 0, 0, 0);
  RevolutionFrame f;
  GxPlane* plane = new (&context) GxPlane({1, 2, 3}, {0, 0, 2}, {0, 3, 0}, 2.0, 0.5, GxExtent2d(-1, 0, 4, 2));
  GxBSplineSurface* rectangle = MakeRectangle(&context);
  ASSERT_TRUE(plane && rectangle);
  // 7 is neither of the two possible answers, so a call that left an output unwritten would show
  // up in the checks below.
  uint32_t lu = 7, lv = 7;
  // The plane reports both directions as straight without BuildBSplineData having been called,
  // unlike the cone further down, which is refused until its net exists.
  ASSERT_EQ(plane->GetLinearDirections(&lu, &lv), kGxSuccess);
  EXPECT_EQ(lu, 1u);
  EXPECT_EQ(lv, 1u);
  // A plain net is not looked at, however straight its lines are.
  ASSERT_EQ(rectangle->GetLinearDirections(&lu, &lv), kGxSuccess);
  EXPECT_EQ(lu, 0u);
  EXPECT_EQ(lv, 0u);
  EXPECT_EQ(rectangle->GetLinearDirections(nullptr, &lv), kGxBadArgument);
  // Frusta and cylinders with either parameter order: exactly the
  // generators' direction is straight, and its lines are.
  for (uint32_t swapped : {0u, 1u})
    for (double r2 : {1.0, 2.5}) {
      // A second radius of 1.0 equals the first and gives a cylinder, and 2.5 gives a frustum.
      // Both have straight generators in one direction and arcs in the other.
      GxCone* cone = new (&context) GxCone(f.o, f.x, f.y, 1.0, r2, 0.0, 270.0, 3.0, swapped, 0, 0);
      ASSERT_NE(cone, nullptr);
      // Without its net the boundary curves cannot be made.
      EXPECT_EQ(cone->GetLinearDirections(&lu, &lv), kGxBadArgument);
      ASSERT_EQ(cone->BuildBSplineData(), kGxSuccess);
      ASSERT_EQ(cone->GetLinearDirections(&lu, &lv), kGxSuccess);
      // The sum accepts either direction but demands exactly one, so the test need not assume
      // which parameter the swap flag puts along the generators.
      EXPECT_EQ(lu + lv, 1u) << swapped << " " << r2;
      // Direction 0 varies u and direction 1 varies v, as ParameterLineIsStraight reads them. The
      // reported direction is then checked against evaluated points through the middle of the
      // domain.
      const uint32_t along = lu == 1 ? 0 : 1;
      const GxExtent2d d = cone->GetUVDomain();
      EXPECT_TRUE(ParameterLineIsStraight(*cone, along, 0.5 * (d.UMin() + d.UMax()), 0.5 * (d.VMin() + d.VMax())))
          << swapped << " " << r2;
      // The other direction must really curve. Otherwise a surface that is straight both ways
      // would also pass, although one of its directions had been missed.
      EXPECT_FALSE(ParameterLineIsStraight(*cone, 1 - along, 0.5 * (d.UMin() + d.UMax()), 0.5 * (d.VMin() + d.VMax())))
          << swapped << " " << r2;
      delete cone;
    }
  delete plane;
  delete rectangle;
}

// The same net made again with the given form codes.
GxBSplineSurface* WithFormCodes(GxContext* context, const GxBSplineSurface& net, uint32_t form, uint32_t secondary,
                                GxStatus* status) {
  // The net is read out as degrees, points, multiplicities, knots and weights, and a second
  // surface is created from them. The result stays null if either step fails, with the reason in
  // status. On success the caller must delete it.
  uint32_t p = 0, q = 0;
  GxTA<GxVector3d> points;
  GxTA<unsigned long> mu, mv;
  GxTA<double> ku, kv, w;
  GxBSplineSurface* made = nullptr;
  *status = net.GetDefinition(&p, &q, points, mu, mv, ku, kv, w);
  if (*status == kGxSuccess)
    *status = GxBSplineSurface::CreateWithMultiplicities(context, p, q, points, mu, mv, ku, kv, &w, made, form,
                                                         secondary);
  return made;
}

TEST(GxBSplineSurfaceNetQueries, FormCodesDecideWhichNetsAreLookedAt) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* cylinder = MakeCylinder(&context, 1.0, 2.0);
  GxBSplineSurface* wave = MakeWave(&context);
  ASSERT_TRUE(cylinder && wave);
  // The shape helper makes a general net, so its straight generators go unreported until a form
  // code invites the query to look at them.
  EXPECT_EQ(cylinder->GetSurfaceFormCode(), kGxSurfaceFormGeneral);
  EXPECT_EQ(cylinder->GetSecondaryFormCode(), kGxSecondaryFormDefault);
  struct Row {
    const char* name;
    const GxBSplineSurface* net;
    uint32_t form;
    // The expected answers show two levels of trust. A revolution code makes the query examine the
    // boundary curves, so the cylinder gives v and the wave gives nothing. A plane code is taken
    // at its word, and even the cylinder then reports both directions.
    uint32_t linearU, linearV;
  } rows[] = {
      {"cylinder as a general net", cylinder, kGxSurfaceFormGeneral, 0, 0},
      {"cylinder as a surface of revolution", cylinder, kGxSurfaceFormRevolution, 0, 1},
      {"cylinder, code 1", cylinder, 1, 0, 1},
      {"cylinder, code 6", cylinder, 6, 0, 1},
      {"cylinder, a code without meaning", cylinder, 3, 0, 0},
      {"cylinder claimed a plane: the code is believed", cylinder, kGxSurfaceFormPlane, 1, 1},
      {"wave as a surface of revolution: no straight boundary", wave, kGxSurfaceFormRevolution, 0, 0},
  };
  for (const Row& r : rows) {
    GxStatus status = kGxSuccess;
    // The secondary code 17 has no effect on the expected directions. It only has to come back
    // unchanged from the new surface and from its copy.
    GxBSplineSurface* s = WithFormCodes(&context, *r.net, r.form, 17, &status);
    ASSERT_EQ(status, kGxSuccess) << r.name;
    ASSERT_NE(s, nullptr) << r.name;
    GxSurface* copy = nullptr;
    ASSERT_EQ(s->Copy(&context, &copy), kGxSuccess) << r.name;
    const auto* c = static_cast<const GxBSplineSurface*>(copy);
    // The surface and its copy go through the same checks, because a copy that lost its form code
    // would give different linear directions for the same geometry.
    for (const GxBSplineSurface* t : {static_cast<const GxBSplineSurface*>(s), c}) {
      EXPECT_EQ(t->GetSurfaceFormCode(), r.form) << r.name;
      EXPECT_EQ(t->GetSecondaryFormCode(), 17u) << r.name;
      uint32_t lu = 7, lv = 7;
      ASSERT_EQ(t->GetLinearDirections(&lu, &lv), kGxSuccess) << r.name;
      EXPECT_EQ(lu, r.linearU) << r.name;
      EXPECT_EQ(lv, r.linearV) << r.name;
    }
    delete copy;
    delete s;
  }
  // Power-basis coefficients fill one patch: the cylinder's net of several
  // spans is not taken as such; the output stays.
  GxStatus status = kGxSuccess;
  // The cylinder has four spans in u, one for each quarter circle, so it cannot be read as a
  // single patch of coefficients. Creation fails with kGxDegenerate and the helper returns null.
  EXPECT_EQ(WithFormCodes(&context, *cylinder, kGxSurfaceFormPowerBasis, 1, &status), nullptr);
  EXPECT_EQ(status, kGxDegenerate);
  // Planes and cones carry their own codes, and their copies keep them.
  RevolutionFrame f;
  GxPlane* plane = new (&context) GxPlane({1, 2, 3}, {0, 0, 1});
  GxCone* cone = new (&context) GxCone(f.o, f.x, f.y, 1.0, 2.0, 0.0, 270.0, 3.0, 0, 0, 0);
  ASSERT_TRUE(plane && cone);
  GxSurface* planeCopy = nullptr;
  GxSurface* coneCopy = nullptr;
  // Neither surface has had BuildBSplineData called, so the form codes must survive a copy made in
  // that state too.
  ASSERT_EQ(plane->Copy(&context, &planeCopy), kGxSuccess);
  ASSERT_EQ(cone->Copy(&context, &coneCopy), kGxSuccess);
  EXPECT_EQ(plane->GetSurfaceFormCode(), kGxSurfaceFormPlane);
  EXPECT_EQ(static_cast<GxBSplineSurface*>(planeCopy)->GetSurfaceFormCode(), kGxSurfaceFormPlane);
  EXPECT_EQ(cone->GetSurfaceFormCode(), kGxSurfaceFormRevolution);
  EXPECT_EQ(static_cast<GxBSplineSurface*>(coneCopy)->GetSurfaceFormCode(), kGxSurfaceFormRevolution);
  for (GxSurface* s : {static_cast<GxSurface*>(plane), static_cast<GxSurface*>(cone), planeCopy, coneCopy,
                       static_cast<GxSurface*>(cylinder), static_cast<GxSurface*>(wave)})
    delete s;
}

TEST(GxBSplineSurfaceNetQueries, KnotValuesAreCopiedAsStored) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* cylinder = MakeCylinder(&context, 1.0, 2.0);
  ASSERT_NE(cylinder, nullptr);
  double values[12];
  std::fill(values, values + 12, -7.0);
  // The arguments are the direction, then the first and last index, both included. Degree 2 with
  // nine net points in u gives 9 + 2 + 1 = 12 knots, so 0 to 11 is the whole vector.
  ASSERT_EQ(cylinder->GetKnotValues(0, 0, 11, values), kGxSuccess);
  const double u[12] = {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(values[i], u[i]) << i;
  std::fill(values, values + 12, -7.0);
  // Indices 4 to 6 give three values, written from the start of the output: 0.25, 0.5, 0.5. The
  // fourth slot keeps its -7, which shows that the copy stops at the last index.
  ASSERT_EQ(cylinder->GetKnotValues(0, 4, 6, values), kGxSuccess);
  EXPECT_EQ(values[0], 0.25);
  EXPECT_EQ(values[1], 0.5);
  EXPECT_EQ(values[2], 0.5);
  EXPECT_EQ(values[3], -7.0);
  // In v the knots are 0, 0, 1, 1, so indices 1 to 3 give 0, 1, 1.
  ASSERT_EQ(cylinder->GetKnotValues(1, 1, 3, values), kGxSuccess);
  EXPECT_EQ(values[0], 0.0);
  EXPECT_EQ(values[1], 1.0);
  EXPECT_EQ(values[2], 1.0);
  // An empty range copies nothing; one past the vector or no output is
  // refused with the output untouched.
  std::fill(values, values + 12, -7.0);
  // A first index above the last means an empty range, which is a success and not an error.
  EXPECT_EQ(cylinder->GetKnotValues(0, 5, 4, values), kGxSuccess);
  // Index 12 is one past the twelve u knots, and index 4 in the next call is one past the four v
  // knots. Both are refused as a whole, without copying the part that does exist.
  EXPECT_EQ(cylinder->GetKnotValues(0, 10, 12, values), kGxBadArgument);
  EXPECT_EQ(cylinder->GetKnotValues(1, 0, 4, values), kGxBadArgument);
  EXPECT_EQ(cylinder->GetKnotValues(0, 0, 1, nullptr), kGxBadArgument);
  for (double x : values) EXPECT_EQ(x, -7.0);
  // A default-constructed surface has no knots, so even the smallest range is refused.
  GxBSplineSurface empty;
  EXPECT_EQ(empty.GetKnotValues(0, 0, 0, values), kGxBadArgument);
  delete cylinder;
}

// The cylinder has radius 1 and height 2, so v is z / 2 and u is the angle as a fraction of a
// turn. For example, (0, 1, 1) has u = 0.25 and v = 0.5.
TEST(GxBSplineSurfaceNetQueries, LocatedPointsSayWhetherTheirParametersAreUnique) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* cylinder = MakeCylinder(&context, 1.0, 2.0);
  GxBSplineSurface* wave = MakeWave(&context);
  ASSERT_TRUE(cylinder && wave);
  const GxExtent2d domain = cylinder->GetNaturalUVDomain();
  struct Row {
    const char* name;
    GxVector3d point;
    uint32_t location;
    double u, v;
  } rows[] = {
      {"on the seam", {1, 0, 0.5}, kGxLocationAtSeam, 0.0, 0.25},
      {"off the seam outside", {1.5, 0, 1.5}, kGxLocationAtSeam, 0.0, 0.75},
      {"on the side", {0, 1, 1}, kGxLocationUnique, 0.25, 0.5},
      {"inside, opposite the seam", {-0.5, 0, 0.2}, kGxLocationUnique, 0.5, 0.1},
  };
  for (const Row& r : rows) {
    double u = -1, v = -1;
    uint32_t location = 99;
    ASSERT_EQ(cylinder->LocatePointParameter(domain, r.point, 1e-9, &u, &v, &location), kGxSuccess) << r.name;
    EXPECT_EQ(location, r.location) << r.name;
    EXPECT_NEAR(v, r.v, 1e-9) << r.name;
    // At the seam either end of the period is the first solution.
    const double du = std::fabs(u - r.u);
    // At the seam u = 0 and u = 1 are the same point. A result of 1 against the expected 0 gives
    // du = 1 and is accepted, but only in the rows that expect the seam.
    EXPECT_TRUE(du < 1e-9 || (r.location == kGxLocationAtSeam && std::fabs(du - 1.0) < 1e-9)) << r.name << " " << u;
    GxVector3d p;
    ASSERT_EQ(cylinder->EvaluatePoint(u, v, &p), kGxSuccess);
    // The points need not lie on the surface. The nearest point of a cylinder of radius 1 is at
    // the distance |radial - 1|, which is 0.5 for (1.5, 0, 1.5) and also for (-0.5, 0, 0.2).
    const double radial = std::hypot(r.point.x, r.point.y);
    EXPECT_NEAR((p - r.point).Length(), std::fabs(radial - 1.0), 1e-9) << r.name;
  }
  // The apex of a cone: any u will do.
  GxBSplineSurface* cone = MakeCone(&context, 1.0, 2.0);
  ASSERT_NE(cone, nullptr);
  {
    double u = -1, v = -1;
    uint32_t location = 99;
    // The point lies on the axis beyond the apex, equally far from every generator, so the foot is
    // the apex at v = 0. Only v is checked, because u has no single right value there.
    ASSERT_EQ(cone->LocatePointParameter(cone->GetNaturalUVDomain(), {0, 0, -0.5}, 1e-9, &u, &v, &location),
              kGxSuccess);
    EXPECT_EQ(location, kGxLocationOnAxis);
    EXPECT_NEAR(v, 0.0, 1e-9);
  }
  delete cone;
  // A point of an open net.
  double u = 0, v = 0;
  uint32_t location = 99;
  GxVector3d q;
  // The point is evaluated at known parameters, so locating it must lead back to 0.3 and 0.6.
  ASSERT_EQ(wave->EvaluatePoint(0.3, 0.6, &q), kGxSuccess);
  ASSERT_EQ(wave->LocatePointParameter(wave->GetNaturalUVDomain(), q, 1e-9, &u, &v, &location), kGxSuccess);
  EXPECT_EQ(location, kGxLocationUnique);
  EXPECT_NEAR(u, 0.3, 1e-8);
  EXPECT_NEAR(v, 0.6, 1e-8);
  // Bad input: a status, the outputs untouched.
  u = v = 42;
  location = 99;
  const GxVector3d nan{std::nan(""), 0, 0};
  // These two calls only have to fail, whatever the status. The missing output in the third must
  // give kGxBadArgument.
  EXPECT_NE(wave->LocatePointParameter(wave->GetNaturalUVDomain(), nan, 1e-9, &u, &v, &location), kGxSuccess);
  EXPECT_NE(wave->LocatePointParameter(GxExtent2d(), q, 1e-9, &u, &v, &location), kGxSuccess);
  EXPECT_EQ(wave->LocatePointParameter(wave->GetNaturalUVDomain(), q, 1e-9, nullptr, &v, &location), kGxBadArgument);
  EXPECT_EQ(u, 42);
  EXPECT_EQ(v, 42);
  EXPECT_EQ(location, 99u);
  delete cylinder;
  delete wave;
}

TEST(GxBSplineSurfaceNetQueries, ExtensionStaysWithinTheKnotRange) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* wave = MakeWave(&context);
  ASSERT_NE(wave, nullptr);
  GxVector3d before, after;
  ASSERT_EQ(wave->EvaluatePoint(0.7, 0.2, &before), kGxSuccess);
  // The extent lists u min, v min, u max, v max. One equal to the knot range or inside it needs no
  // extension and succeeds, and one that reaches outside in either direction is refused.
  EXPECT_EQ(wave->ExtendToUVDomain(GxExtent2d(0, 0, 1, 1), nullptr), kGxSuccess);
  EXPECT_EQ(wave->ExtendToUVDomain(GxExtent2d(0.2, 0.1, 0.5, 0.9), nullptr), kGxSuccess);
  EXPECT_EQ(wave->ExtendToUVDomain(GxExtent2d(-0.5, 0, 1, 1.5), nullptr), kGxBadArgument);
  const GxExtent2d d = wave->GetNaturalUVDomain();
  // Neither the smaller extent nor the refused larger one may change the domain: the call does not
  // trim, and a refusal leaves nothing half done.
  EXPECT_EQ(d.UMin(), 0.0);
  EXPECT_EQ(d.VMax(), 1.0);
  ASSERT_EQ(wave->EvaluatePoint(0.7, 0.2, &after), kGxSuccess);
  // The same parameters must give the same point to the last bit, so the net has to be untouched
  // and not merely rebuilt to an equal shape.
  EXPECT_EQ((after - before).Length(), 0.0);
  // A periodicity code is stored; a different one is refused.
  const uint8_t code = 2, other = 4;
  EXPECT_EQ(wave->ExtendToUVDomain(GxExtent2d(0, 0, 1, 1), &code), kGxSuccess);
  EXPECT_EQ(wave->GetPeriodicity(), 2);
  // The extent itself is acceptable here, so the refusal comes from the code alone: 2 is already
  // stored and 4 differs from it. The stored code stays 2.
  EXPECT_EQ(wave->ExtendToUVDomain(GxExtent2d(0, 0, 1, 1), &other), kGxDegenerate);
  EXPECT_EQ(wave->GetPeriodicity(), 2);
  // A plane grows instead, through either entry.
  GxPlane* plane = new (&context) GxPlane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1.0, 1.0, GxExtent2d(0, 0, 1, 1));
  ASSERT_NE(plane, nullptr);
  // The base reference makes the call go through the B-spline interface, where an ordinary net
  // would refuse this extent because it leaves its range.
  GxBSplineSurface& asNet = *plane;
  EXPECT_EQ(asNet.ExtendToUVDomain(GxExtent2d(-1, 0, 1, 3), &code), kGxSuccess);
  EXPECT_EQ(plane->GetUVDomain().UMin(), -1.0);
  EXPECT_EQ(plane->GetUVDomain().VMax(), 3.0);
  delete plane;
  delete wave;
}

TEST(GxBSplineSurfaceNetQueries, TangentVectorsDecomposeIntoParameterDirections) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* wave = MakeWave(&context);
  ASSERT_NE(wave, nullptr);
  GxVector3d d[4];
  ASSERT_EQ(wave->Evaluate(0.4, 0.7, 1, 1, 1, 1, 0, d), kGxSuccess);
  // With one derivative in each direction the array has rows of two, v running fastest: the point,
  // Sv, Su, Suv. Su is therefore d[2], not d[1].
  const GxVector3d su = d[2], sv = d[1], n = Cross(su, sv);
  // Combinations of the tangents, with a part along the normal that the
  // projection drops, and a zero vector.
  const GxVector3d w[4] = {su, 0.5 * su - 2.0 * sv, -1.5 * sv + 3.0 * n, {0, 0, 0}};
  // The third vector is -1.5 Sv + 3 n. Its normal part drops out and leaves (0, -1.5).
  const double expected[4][2] = {{1, 0}, {0.5, -2}, {0, -1.5}, {0, 0}};
  double uv[4][2];
  ASSERT_EQ(wave->ComputeUVDirections(0.4, 0.7, 1, 1, 4, w, uv), kGxSuccess);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(uv[i][0], expected[i][0], 1e-12) << i;
    EXPECT_NEAR(uv[i][1], expected[i][1], 1e-12) << i;
  }
  EXPECT_EQ(wave->ComputeUVDirections(0.4, 0.7, 1, 1, 1, nullptr, uv), kGxBadArgument);
  EXPECT_NE(wave->ComputeUVDirections(std::nan(""), 0.7, 1, 1, 1, w, uv), kGxSuccess);
  delete wave;
}

// The first-order inverse through the tangent plane: exact on a flat
// bilinear patch from any start, second-order close on a curved one, and
// finite at a collapsed edge.
TEST(GxBSplineSurfaceNetQueries, PointsNearATangentPlaneGetTheirParameterEstimates) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* rectangle = MakeRectangle(&context);
  GxBSplineSurface* wave = MakeWave(&context);
  GxBSplineSurface* cone = MakeCone(&context, 1.0, 2.0);
  ASSERT_TRUE(rectangle && wave && cone);
  // The rectangle maps u to x = 2u and v to y = v. The second point loses its height of 3 and
  // gives (0.95, 0.8). The third gives (-0.5, 2), which lies outside the domain and must not be
  // clamped.
  const GxVector3d flat[3] = {{0.5, 0.25, 0.0}, {1.9, 0.8, 3.0}, {-1.0, 2.0, 0.0}};
  double uv[3][2];
  ASSERT_EQ(rectangle->EstimateUVOfPoints(0.1, 0.9, 1, 1, 3, flat, uv), kGxSuccess);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(uv[i][0], flat[i].x / 2.0, 1e-14) << i;
    EXPECT_NEAR(uv[i][1], flat[i].y, 1e-14) << i;
  }
  for (double h : {1e-2, 1e-3}) {
    GxVector3d q;
    ASSERT_EQ(wave->EvaluatePoint(0.4 + h, 0.7 - h, &q), kGxSuccess);
    ASSERT_EQ(wave->EstimateUVOfPoints(0.4, 0.7, 1, 1, 1, &q, uv), kGxSuccess);
    // The bound shrinks with the square of the step: 1e-3 for h = 1e-2 and 1e-5 for h = 1e-3. An
    // estimate that was only roughly right would pass the first step and fail the second.
    EXPECT_LT(std::hypot(uv[0][0] - (0.4 + h), uv[0][1] - (0.7 - h)), 10.0 * h * h) << h;
  }
  const GxVector3d near{0.1, 0.0, 0.05};
  // v = 0 is the apex, where the u tangent vanishes and a plain solve for the two parameters would
  // divide by zero. No exact value is expected, only finite numbers.
  ASSERT_EQ(cone->EstimateUVOfPoints(0.3, 0.0, 1, 1, 1, &near, uv), kGxSuccess);
  EXPECT_TRUE(std::isfinite(uv[0][0]) && std::isfinite(uv[0][1]));
  delete rectangle;
  delete wave;
  delete cone;
}

}  // namespace

TEST(GxBSplineSurfaceNetQueries, ControlNetPatchesHoldTheSurfaceOverTheirExtent) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* cylinder = MakeCylinder(&context, 1.0, 2.0);
  ASSERT_NE(cylinder, nullptr);
  struct Row {
    const char* name;
    GxExtent2d extent;
    // The corners come from the net and not from the surface at the extent's bounds: u from 0.3 to
    // 0.45 still yields the ends of the span from 0.25 to 0.5. Their order is u min, u max at v
    // min, then the same pair at v max.
    GxVector3d corners[4];
    // This is the largest distance of a net point from the line through the ends of its row in u.
    // In one span the corner (-1, 1) lies sqrt(0.5) from the chord (0, 1) to (-1, 0). Over two
    // spans (-1, 1) lies 1 from the line x = 0.
    double uDeviation;
  } rows[] = {
      // One span of the quarter circles: rows 2 to 4 of the net.
      {"inside one span", GxExtent2d(0.3, 0.2, 0.45, 0.7), {{0, 1, 0}, {-1, 0, 0}, {0, 1, 2}, {-1, 0, 2}}, std::sqrt(0.5)},
      // Bounds on knots take the spans beside them inside the extent only.
      {"a span closed on its knots", GxExtent2d(0.25, 0, 0.5, 1), {{0, 1, 0}, {-1, 0, 0}, {0, 1, 2}, {-1, 0, 2}},
       std::sqrt(0.5)},
      {"two spans", GxExtent2d(0.3, 0, 0.6, 1), {{0, 1, 0}, {0, -1, 0}, {0, 1, 2}, {0, -1, 2}}, 1.0},
      // A closed line measures from its first point to the last one apart
      // from it: (-1, 0) lies 2 from the line x = 1.
      {"the whole net", GxExtent2d(0, 0, 1, 1), {{1, 0, 0}, {1, 0, 0}, {1, 0, 2}, {1, 0, 2}}, 2.0},
  };
  for (const Row& r : rows) {
    GxVector3d corners[4];
    GxExtent3d box;
    GxParallelepiped slab;
    double deviations[2] = {-1, -1}, angles[2] = {-1, -1};
    ASSERT_EQ(cylinder->AnalyzeControlNetPatch(r.extent, corners, &box, &slab, deviations, angles), kGxSuccess)
        << r.name;
    for (int k = 0; k < 4; ++k) EXPECT_LT((corners[k] - r.corners[k]).Length(), 1e-15) << r.name << " " << k;
    EXPECT_NEAR(deviations[0], r.uDeviation, 1e-12) << r.name;
    // The lines in v are straight generators, so their deviation and angle are zero in every row,
    // and only the u values vary.
    EXPECT_NEAR(deviations[1], 0.0, 1e-12) << r.name;
    EXPECT_GT(angles[0], 0.0) << r.name;
    EXPECT_NEAR(angles[1], 0.0, 1e-9) << r.name;
    // Every point of the surface over the extent lies in both volumes.
    for (int i = 0; i <= 10; ++i)
      for (int j = 0; j <= 10; ++j) {
        // Eleven samples each way include both ends of the extent. With positive weights a
        // B-spline surface stays in the convex hull of its net points, so volumes that hold those
        // points hold the surface too.
        const double u = r.extent.UMin() + (r.extent.UMax() - r.extent.UMin()) * i / 10;
        const double v = r.extent.VMin() + (r.extent.VMax() - r.extent.VMin()) * j / 10;
        GxVector3d p;
        ASSERT_EQ(cylinder->EvaluatePoint(u, v, &p), kGxSuccess);
        EXPECT_TRUE(p.x >= box.m_oMin.x - 1e-12 && p.x <= box.m_oMax.x + 1e-12 && p.y >= box.m_oMin.y - 1e-12 &&
                    p.y <= box.m_oMax.y + 1e-12 && p.z >= box.m_oMin.z - 1e-12 && p.z <= box.m_oMax.z + 1e-12)
            << r.name << " " << u << " " << v;
        EXPECT_LT(slab.DistanceToPoint(p), 1e-12) << r.name << " " << u << " " << v;
      }
    // The optional outputs may be left out.
    GxVector3d again[4];
    ASSERT_EQ(cylinder->AnalyzeControlNetPatch(r.extent, again, nullptr, nullptr, nullptr, nullptr), kGxSuccess);
    for (int k = 0; k < 4; ++k) EXPECT_EQ((again[k] - corners[k]).Length(), 0.0) << r.name;
  }
  GxVector3d corners[4];
  // The u bounds are reversed, 0.6 down to 0.3, which is refused and not swapped.
  EXPECT_EQ(cylinder->AnalyzeControlNetPatch(GxExtent2d(0.6, 0, 0.3, 1), corners, nullptr, nullptr, nullptr, nullptr),
            kGxBadArgument);
  // Each extent leaves the domain on one side only: above in u, below in u, and above in v by just
  // 0.01. Unlike a pair of parameters, an extent is not clamped.
  for (const GxExtent2d& outside : {GxExtent2d(0, 0, 1.5, 1), GxExtent2d(-0.1, 0, 1, 1), GxExtent2d(0, 0, 1, 1.01)})
    EXPECT_EQ(cylinder->AnalyzeControlNetPatch(outside, corners, nullptr, nullptr, nullptr, nullptr), kGxBadArgument);
  EXPECT_EQ(cylinder->AnalyzeControlNetPatch(GxExtent2d(0, 0, std::nan(""), 1), corners, nullptr, nullptr, nullptr,
                                             nullptr),
            kGxBadArgument);
  // The corners are the one output that may not be left out.
  EXPECT_EQ(cylinder->AnalyzeControlNetPatch(GxExtent2d(0, 0, 1, 1), nullptr, nullptr, nullptr, nullptr, nullptr),
            kGxBadArgument);
  GxBSplineSurface empty;
  EXPECT_EQ(empty.AnalyzeControlNetPatch(GxExtent2d(0, 0, 1, 1), corners, nullptr, nullptr, nullptr, nullptr),
            kGxBadArgument);
  delete cylinder;
}
