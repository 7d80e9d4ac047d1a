// Direction cones: the states they pass through, the positive combinations
// they hold, the cones of cross products and the separation tests.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "geomlib/base/GxDirectionCone.h"
#include "GxConeTestSupport.h"

namespace {

// Builds direction cones from literal and seeded random directions and checks their state, axis
// and containment answers. Spread draws unit directions round a centre, AddDirection feeds them to
// a cone one by one, and Combination forms weighted sums of the same directions, which the cone
// must then hold according to gxcone::Holds. Further tests join cones by merging or by cross
// products, and the last two ask whether a cone can be ruled out against another cone or a plane.
// The engines have fixed seeds and are shared within a test, so adding a draw or a table row
// changes the data that later steps receive.
GxVector3d Unit(GxVector3d v) {
  (void)v.Normalize();
  return v;
}

// Directions spread round a centre within about the given angle.
std::vector<GxVector3d> Spread(std::mt19937& random, const GxVector3d& centre, double angle, int count) {
  std::uniform_real_distribution<double> r(-1.0, 1.0);
  std::vector<GxVector3d> directions;
  for (int k = 0; k < count; ++k) {
    // Braces evaluate their items from left to right, so x, y and z take the draws in a fixed
    // order.
    const GxVector3d jitter{r(random), r(random), r(random)};
    directions.push_back(Unit(centre + std::tan(angle) * (1.0 / std::sqrt(3.0)) * jitter));
  }
  return directions;
}

// A positive combination of the directions.
GxVector3d Combination(std::mt19937& random, const std::vector<GxVector3d>& directions) {
  std::uniform_real_distribution<double> w(0.0, 1.0);
  GxVector3d sum;
  for (const GxVector3d& d : directions) sum += (w(random) * 3.0) * d;
  return sum;
}

}  // namespace

TEST(GxDirectionCone, StatesFollowTheDirectionsAdded) {
  struct Case {
    const char* name;
    std::vector<GxVector3d> added;
    uint32_t state;
  };
  // The first direction decides several rows. In the fan all three have y = 0, while (0, 1, 1)
  // leaves that plane and makes the cone solid. (1, 0, -0.1) is about 96 degrees from (0, 0, 1)
  // though only about 51 from (1, 0, 1), and that is enough to make the cone unbounded.
  const Case cases[] = {
      {"nothing", {}, kGxConeEmpty},
      {"one", {{0, 0, 2}}, kGxConeSingle},
      {"the same again", {{0, 0, 2}, {0, 0, 5}}, kGxConeSingle},
      {"the opposite", {{0, 0, 1}, {0, 0, -3}}, kGxConeUnbounded},
      {"a fan", {{0, 0, 1}, {1, 0, 1}, {-1, 0, 2}}, kGxConeFan},
      {"out of the fan", {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}}, kGxConeSolid},
      {"beyond a right angle", {{0, 0, 1}, {1, 0, 1}, {1, 0, -0.1}}, kGxConeUnbounded},
      {"stays unbounded", {{0, 0, 1}, {0, 0, -1}, {0, 0, 1}}, kGxConeUnbounded},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GxDirectionCone cone;
    // Success means the direction was taken in, not that the cone is still bounded: the rows that
    // end unbounded expect it too.
    for (const GxVector3d& d : c.added) EXPECT_EQ(cone.AddDirection(d), kGxSuccess);
    EXPECT_EQ(cone.GetState(), c.state);
    // The axis stays at the first direction, normalised, whatever is added later. The empty row
    // has no first direction to compare with.
    if (!c.added.empty()) {
      EXPECT_NEAR((cone.GetAxis() - Unit(c.added[0])).Length(), 0.0, 1e-15);
    }
  }
  // A null direction changes nothing; the constructor makes a single one
  // of a direction and the empty cone of none.
  GxDirectionCone cone(GxVector3d{3, 4, 0});
  // A length of 1e-13 already counts as null, and the cone keeps its single direction.
  EXPECT_EQ(cone.AddDirection({1e-13, 0, 0}), kGxDegenerate);
  EXPECT_EQ(cone.GetState(), kGxConeSingle);
  EXPECT_DOUBLE_EQ(cone.GetAxis().x, 0.6);
  EXPECT_EQ(GxDirectionCone(GxVector3d{}).GetState(), kGxConeEmpty);
  EXPECT_EQ(GxDirectionCone(GxVector3d{NAN, 0, 0}).GetState(), kGxConeEmpty);
}

TEST(GxDirectionCone, HoldsEveryPositiveCombinationOfItsDirections) {
  std::mt19937 random(7);
  const GxVector3d centres[] = {{0, 0, 1}, {1, -2, 0.5}, {-1, -1, -1}};
  for (const GxVector3d& centre : centres)
    for (double angle : {1e-3, 0.3, 0.7}) {
      SCOPED_TRACE(angle);
      const std::vector<GxVector3d> directions = Spread(random, Unit(centre), angle, 12);
      GxDirectionCone cone;
      for (const GxVector3d& d : directions) ASSERT_EQ(cone.AddDirection(d), kGxSuccess);
      // At 0.7 two drawn directions could be more than 90 degrees apart, so a bounded cone depends
      // on the draws here; another seed or count may need a smaller angle.
      ASSERT_TRUE(cone.IsBounded());
      for (const GxVector3d& d : directions) EXPECT_TRUE(gxcone::Holds(cone, d));
      for (int k = 0; k < 200; ++k) EXPECT_TRUE(gxcone::Holds(cone, Combination(random, directions)));
      // Its corners are its own directions, and it is not everything.
      GxVector3d corners[4];
      // The array has room for four corners, and just the first n are read.
      const uint32_t n = cone.GetCornerDirections(corners);
      for (uint32_t i = 0; i < n; ++i) EXPECT_TRUE(gxcone::Holds(cone, corners[i]));
      EXPECT_FALSE(gxcone::Holds(cone, -1.0 * Unit(centre)));
    }
}

TEST(GxDirectionCone, MergedConesCentreOnTheSumOfTheirAxes) {
  std::mt19937 random(11);
  // Two narrow cones 50 degrees either side of z: the merged cone lies
  // about z and holds both, though each is 100 degrees from the other.
  const double tilt = 50.0 * M_PI / 180.0;
  const std::vector<GxVector3d> left = Spread(random, {std::sin(tilt), 0, std::cos(tilt)}, 0.1, 6);
  const std::vector<GxVector3d> right = Spread(random, {-std::sin(tilt), 0, std::cos(tilt)}, 0.1, 6);
  GxDirectionCone a, b;
  for (const GxVector3d& d : left) ASSERT_EQ(a.AddDirection(d), kGxSuccess);
  for (const GxVector3d& d : right) ASSERT_EQ(b.AddDirection(d), kGxSuccess);
  // Merge changes the object it is called on, so a copy is merged and a stays as it was for the
  // comparison with the empty cone below.
  GxDirectionCone merged = a;
  merged.Merge(b);
  ASSERT_TRUE(merged.IsBounded());
  // The sideways parts of the two axes nearly cancel and leave about 2 cos(50 degrees) = 1.29
  // along z. The random spread tilts each axis a little, hence 0.99 and not 1.
  EXPECT_GT(merged.GetAxis().z, 0.99);
  for (const GxVector3d& d : left) EXPECT_TRUE(gxcone::Holds(merged, d));
  for (const GxVector3d& d : right) EXPECT_TRUE(gxcone::Holds(merged, d));
  // Opposite cones hold every direction between them; the empty cone
  // changes nothing.
  GxDirectionCone up(GxVector3d{0, 0, 1}), down(GxVector3d{0, 0, -1});
  // These two axes add up to the null vector, so no direction is left to centre a merged cone on.
  up.Merge(down);
  EXPECT_EQ(up.GetState(), kGxConeUnbounded);
  GxDirectionCone kept = a;
  kept.Merge(GxDirectionCone());
  EXPECT_EQ(kept.GetState(), a.GetState());
  // The difference must be exactly 0: merging the empty cone may not even renormalise the axis.
  EXPECT_EQ((kept.GetAxis() - a.GetAxis()).Length(), 0.0);
}

TEST(GxDirectionCone, CombinedTangentConesHoldTheNormals) {
  std::mt19937 random(11);
  for (double angle : {0.05, 0.4, 0.7}) {
    SCOPED_TRACE(angle);
    const std::vector<GxVector3d> us = Spread(random, {1, 0, 0.2}, angle, 8),
                                  vs = Spread(random, Unit({0.3, 1, 0}), angle, 8);
    GxDirectionCone u, v, normal;
    for (const GxVector3d& d : us) ASSERT_EQ(u.AddDirection(d), kGxSuccess);
    for (const GxVector3d& d : vs) ASSERT_EQ(v.AddDirection(d), kGxSuccess);
    ASSERT_EQ(GxDirectionCone::CombineTangentCones(u, v, &normal), kGxSuccess);
    ASSERT_TRUE(normal.IsBounded());
    for (int k = 0; k < 300; ++k) {
      // The cross product is linear in both factors, so this normal is a positive combination of
      // the products of single u and v directions. A cone that holds those products therefore
      // holds it, whatever the weights.
      const GxVector3d n = Cross(Combination(random, us), Combination(random, vs));
      EXPECT_TRUE(gxcone::Holds(normal, n));
      // The order of u and v matters: swapping them would turn the normals round, and the reversed
      // normal must stay outside.
      EXPECT_FALSE(gxcone::Holds(normal, -1.0 * n));
    }
  }
  // Two single directions give their cross product; an empty or unbounded
  // input, or parallel tangents, give every direction.
  GxDirectionCone normal;
  ASSERT_EQ(GxDirectionCone::CombineTangentCones(GxDirectionCone({2, 0, 0}), GxDirectionCone({0, 3, 0}), &normal),
            kGxSuccess);
  EXPECT_EQ(normal.GetState(), kGxConeSingle);
  EXPECT_DOUBLE_EQ(normal.GetAxis().z, 1.0);
  GxDirectionCone unbounded({1, 0, 0});
  ASSERT_EQ(unbounded.AddDirection({-1, 0, 0}), kGxSuccess);
  const GxDirectionCone degenerate[][2] = {{GxDirectionCone(), GxDirectionCone({0, 1, 0})},
                                           {unbounded, GxDirectionCone({0, 1, 0})},
                                           {GxDirectionCone({1, 0, 0}), GxDirectionCone({2, 0, 0})}};
  // The variable still holds the single direction from above when the loop starts, so the first
  // pair also shows that an earlier result is replaced.
  for (const auto& pair : degenerate) {
    ASSERT_EQ(GxDirectionCone::CombineTangentCones(pair[0], pair[1], &normal), kGxSuccess);
    EXPECT_EQ(normal.GetState(), kGxConeUnbounded);
  }
  EXPECT_EQ(GxDirectionCone::CombineTangentCones(GxDirectionCone(), GxDirectionCone(), nullptr), kGxBadArgument);
}

TEST(GxDirectionCone, SeparationTestsCountOppositeDirections) {
  GxDirectionCone fan({0, 0, 1});
  ASSERT_EQ(fan.AddDirection({std::tan(0.2), 0, 1}), kGxSuccess);  // 0 to 0.2 rad toward x
  GxDirectionCone unbounded({0, 0, 1});
  ASSERT_EQ(unbounded.AddDirection({0, 0, -1}), kGxSuccess);
  struct Case {
    const char* name;
    const GxDirectionCone* cone;
    GxVector3d axis;
    double halfAngle;
    // True when neither a direction of the cone nor its opposite comes within halfAngle of the
    // axis.
    bool excludes;
  };
  const GxDirectionCone single({0, 0, 1}), empty;
  // The fan ends 0.2 rad from z, so an axis at 0.35 rad leaves a gap of 0.15, which a half-angle
  // of 0.2 bridges. Negating (-tan 0.1, 0, -1) gives a direction 0.1 rad from z, inside the fan,
  // so even 0.01 does not exclude it. The empty cone is excluded because it has nothing to reach,
  // whereas a null axis proves no separation.
  const Case cases[] = {
      {"single, far", &single, {1, 0, 0}, 0.1, true},
      {"single, its opposite", &single, {0, 0, -1}, 0.1, false},
      {"single, within the half-angle", &single, {std::tan(0.05), 0, 1}, 0.1, false},
      {"fan, beside it", &fan, {0, 1, 0}, 0.5, true},
      {"fan, reached by the half-angle", &fan, {std::tan(0.35), 0, 1}, 0.2, false},
      {"fan, its opposite", &fan, {-std::tan(0.1), 0, -1}, 0.01, false},
      {"unbounded", &unbounded, {1, 0, 0}, 0.0, false},
      {"empty", &empty, {1, 0, 0}, 1.0, true},
      {"null axis", &single, {0, 0, 0}, 0.1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.cone->ExcludesCone(c.axis, c.halfAngle), c.excludes);
  }
  EXPECT_TRUE(GxDirectionCone({1, 0, 0}).IsDisjointFrom(GxDirectionCone({0, 1, 0})));
  // The opposite of the second direction is 1e-7 rad from the first, which counts as meeting.
  EXPECT_FALSE(GxDirectionCone({1, 0, 0}).IsDisjointFrom(GxDirectionCone({-1, 1e-7, 0})));
  EXPECT_TRUE(fan.IsDisjointFrom(GxDirectionCone({1, 0, 0})));
  EXPECT_FALSE(fan.IsDisjointFrom(GxDirectionCone({-std::tan(0.1), 0, -1})));
  EXPECT_FALSE(fan.IsDisjointFrom(unbounded));
  // The empty cone is not disjoint here, although ExcludesCone answers true for it; the two tests
  // cannot be swapped where a cone may be empty.
  EXPECT_FALSE(fan.IsDisjointFrom(empty));
}

TEST(GxDirectionCone, PerpendicularDirectionsAreFoundFromTheCorners) {
  // A cone may hold a direction perpendicular to n exactly when its
  // directions do not all lie on one side of the plane normal to n; checked
  // against the directions it was built from.
  std::mt19937 random(7);
  struct Row {
    const char* name;
    GxVector3d centre;
    double angle;
    GxVector3d n;
    bool expected;
  };
  // With angle 0.9 the z jitter is at most tan(0.9) / sqrt(3) = 0.73, so z stays at least 0.27
  // before normalising and no direction reaches the plane. With 1.3 it can be 2.08, more than the
  // centre's z of 0.96, so directions fall on both sides.
  const Row rows[] = {
      {"a narrow cone along n", {0, 0, 1}, 0.1, {0, 0, 1}, false},
      {"a narrow cone against n", {0, 0, -1}, 0.1, {0, 0, 2}, false},
      {"a cone across n", {1, 0, 0}, 0.1, {0, 0, 1}, true},
      {"a wide cone reaching the plane", {0, 0.3, 1}, 1.3, {0, 0, 1}, true},
      {"a wide cone short of the plane", {0, 0, 1}, 0.9, {0, 0, 1}, false},
  };
  for (const Row& row : rows) {
    GxDirectionCone cone;
    const std::vector<GxVector3d> directions = Spread(random, Unit(row.centre), row.angle, 40);
    bool crossing = false, positive = false, negative = false;
    for (const GxVector3d& d : directions) {
      ASSERT_EQ(cone.AddDirection(d), kGxSuccess) << row.name;
      // Both comparisons are strict, so a direction lying in the plane counts for neither side.
      positive = positive || Dot(d, row.n) > 0.0;
      negative = negative || Dot(d, row.n) < 0.0;
    }
    crossing = positive && negative;
    EXPECT_EQ(cone.MayBePerpendicularTo(row.n), row.expected) << row.name;
    // Conservative: a cone whose own directions cross the plane says so.
    if (crossing) {
      EXPECT_TRUE(cone.MayBePerpendicularTo(row.n)) << row.name;
    }
  }
  GxDirectionCone empty, all, single(GxVector3d{1, 0, 0});
  all.SetUnbounded();
  // With no directions there is nothing to rule a perpendicular out, so the empty cone gives the
  // cautious answer, as the unbounded one does.
  EXPECT_TRUE(empty.MayBePerpendicularTo({0, 0, 1}));
  EXPECT_TRUE(all.MayBePerpendicularTo({0, 0, 1}));
  EXPECT_TRUE(single.MayBePerpendicularTo({0, 0, 1}));
  EXPECT_FALSE(single.MayBePerpendicularTo({1, 0, 0}));
}
