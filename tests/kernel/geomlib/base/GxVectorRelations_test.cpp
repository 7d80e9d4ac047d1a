// Angles, right angles and sides between vectors; box centres.
#include "geomlib/base/GxVectorRelations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "geomlib/base/GxExtent3d.h"

TEST(GxVectorRelations, AnglesAreExactAtTheExtremesAndRefuseNullVectors) {
  double angle = -1.0;
  // Nearly parallel and nearly opposite vectors snap to 0 and pi instead
  // of a NaN or a rounding residue from acos.
  ASSERT_EQ((GxVector3d{1, 1e-9, 0}).AngleBetween({2, 0, 0}, &angle), kGxSuccess);
  // The true angle is about 1e-9, but its cosine differs from 1 by only about 5e-19, which a
  // double cannot hold. The result must be exactly 0, hence no tolerance in the comparison.
  EXPECT_EQ(angle, 0.0);
  ASSERT_EQ((GxVector3d{1, 0, 0}).AngleBetween({-3, 1e-9, 0}, &angle), kGxSuccess);
  EXPECT_EQ(angle, std::numbers::pi);
  ASSERT_EQ((GxVector3d{1, 0, 0}).AngleBetween({1, 1, 0}, &angle), kGxSuccess);
  EXPECT_NEAR(angle, std::numbers::pi / 4, 1e-15);
  // A value no call here would compute: if it is still there after both refusals, the output was
  // left alone.
  angle = 7.0;
  EXPECT_EQ((GxVector3d{1e-13, 0, 0}).AngleBetween({1, 0, 0}, &angle), kGxDegenerate);
  EXPECT_EQ((GxVector3d{1, 0, 0}).AngleBetween({NAN, 0, 0}, &angle), kGxDegenerate);
  EXPECT_EQ(angle, 7.0);
}

TEST(GxVectorRelations, RightAnglesWithinATolerance) {
  struct Case {
    GxVector3d a, b;
    double degrees;
    bool expected;
  };
  // tan(0.5°) is about 0.0087, so (off, 1, 0) stands at 89.5° to the x axis: accepted within 1.0°,
  // refused within 0.4°. The last two rows show that a null or nearly null vector is refused even
  // at a tolerance of 90°.
  const double off = std::tan(0.5 * std::numbers::pi / 180.0);  // half a degree off a right angle
  const Case cases[] = {
      {{1, 0, 0}, {0, 5, 0}, 1e-9, true},
      {{1, 0, 0}, {off, 1, 0}, 1.0, true},
      {{1, 0, 0}, {off, 1, 0}, 0.4, false},
      {{1, 0, 0}, {-off, 1, 0}, 0.6, true},
      {{1, 0, 0}, {1, 0, 0}, 10.0, false},
      {{0, 0, 0}, {0, 1, 0}, 90.0, false},
      {{1, 0, 0}, {0, 1e-13, 0}, 90.0, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GxIsNearlyPerpendicular(c.a, c.b, c.degrees), c.expected)
        << c.b.x << " " << c.b.y << " tol " << c.degrees;
}

TEST(GxVectorRelations, SidesOfTwoVectorsAboutADirection) {
  struct Case {
    GxVector3d b, c;
    // A class is 0 for a dot within the tolerance, 1 for a positive and 2 for a negative one. The
    // code is 0 when both are 0, 1 for the same side, 2 for opposite sides and 3 when just one is
    // 0. In the second row the tolerance is about 4e-5, so dots of ±1e-6 count as 0.
    uint32_t code, classB, classC;
  };
  // a = (1, 0, 0): the tolerance on the dots is (1 + 1 + |b| + |c|) 1e-5.
  const Case cases[] = {
      {{0, 1, 0}, {0, 0, 1}, 0, 0, 0},
      {{1e-6, 1, 0}, {-1e-6, 0, 1}, 0, 0, 0},
      {{1, 1, 0}, {2, 0, 1}, 1, 1, 1},
      {{-1, 1, 0}, {-2, 0, 1}, 1, 2, 2},
      {{1, 0, 0}, {-1, 0, 0}, 2, 1, 2},
      {{0, 1, 0}, {-1, 0, 0}, 3, 0, 2},
      {{1, 0, 0}, {0, 3, 0}, 3, 1, 0},
  };
  for (const Case& c : cases) {
    // 9 is no class, so a class that was not written would show.
    uint32_t cb = 9, cc = 9;
    EXPECT_EQ(GxClassifySides({1, 0, 0}, c.b, c.c, &cb, &cc), c.code) << c.b.x << " " << c.c.x;
    EXPECT_EQ(cb, c.classB);
    EXPECT_EQ(cc, c.classC);
  }
  EXPECT_EQ(GxClassifySides({1, 0, 0}, {1, 0, 0}, {1, 0, 0}, nullptr, nullptr), 1u);
}

TEST(GxVectorRelations, BoxCentreAndRadius) {
  GxExtent3d box;
  box.Add({-1, 2, 0});
  box.Add({3, 4, 4});
  GxVector3d centre;
  double radius = 0.0;
  // The box runs from (-1, 2, 0) to (3, 4, 4). Its diagonal is sqrt(16 + 4 + 16) = 6, and the
  // radius is half of that.
  box.GetCenterAndRadius(&centre, &radius);
  EXPECT_EQ(centre.x, 1.0);
  EXPECT_EQ(centre.y, 3.0);
  EXPECT_EQ(centre.z, 2.0);
  EXPECT_DOUBLE_EQ(radius, 3.0);
  box.GetCenterAndRadius(nullptr, &radius);
  EXPECT_DOUBLE_EQ(radius, 3.0);
}
