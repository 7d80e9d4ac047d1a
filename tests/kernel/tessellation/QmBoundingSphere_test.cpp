// The float bounding sphere grown from boxes.
#include "tessellation/QmBoundingSphere.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Grows float spheres by double boxes and scales them, comparing the status and the resulting
// sphere. AddBox runs on a copy of the start sphere and answers 0 when a usable sphere is left, 1
// when the result is still empty or NaN; Scale answers 1 for a refused factor and leaves the
// sphere as it was. A negative radius marks the empty sphere, while radius 0 is a real one.
TEST(QmBoundingSphere, GrowsFromBoxes) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    QmBoundingSphere start;
    double box[6];
    uint32_t status;
    float centre[3];
    float radius;
  };
  // With radius root 3 the cube inscribed in the sphere has half side 1. Adding the point (5, 0,
  // 0) to that cube gives the box from (-1, -1, -1) to (5, 1, 1): centre (2, 0, 0), radius half of
  // root 44.
  const float r3 = std::sqrt(3.0f);
  const Case cases[] = {
      {"empty sphere takes the box", QmBoundingSphere(), {0, 0, 0, 2, 2, 2}, 0, {1, 1, 1}, r3},
      {"empty box into an empty sphere", QmBoundingSphere(), {1, 0, 0, -1, 0, 0}, 1, {0, 0, 0}, -1.0f},
      {"NaN box into an empty sphere", QmBoundingSphere(), {0, 0, 0, nan, 1, 1}, 1, {0, 0, 0}, -1.0f},
      {"a point box", QmBoundingSphere(0, 0, 0, r3), {5, 0, 0, 5, 0, 0}, 0, {2, 0, 0},
       static_cast<float>(std::sqrt(44.0) / 2)},
      {"an invalid box keeps the sphere", QmBoundingSphere(1, 2, 3, r3), {1, 0, 0, -1, 0, 0}, 0, {1, 2, 3}, r3},
      {"a box inside the inscribed cube", QmBoundingSphere(0, 0, 0, r3), {-0.5, -0.5, -0.5, 0.5, 0.5, 0.5}, 0,
       {0, 0, 0}, r3},
      {"a point sphere is not empty", QmBoundingSphere(1, 1, 1, 0), {3, 1, 1, 3, 1, 1}, 0, {2, 1, 1}, 1.0f},
      {"NaN sphere with an empty box", QmBoundingSphere(0, 0, 0, std::nanf("")), {1, 0, 0, -1, 0, 0}, 1, {0, 0, 0},
       -2.0f /* unchanged NaN, checked below */},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmBoundingSphere s = c.start;
    EXPECT_EQ(s.AddBox(c.box), c.status);
    for (int a = 0; a < 3; ++a) EXPECT_NEAR(s.m_afCenter[a], c.centre[a], 1e-6f) << a;
    // -2 is only a mark in the table: NaN equals nothing, so EXPECT_NEAR could not check it.
    if (c.radius == -2.0f) {
      EXPECT_TRUE(std::isnan(s.m_fRadius));
    }
    else
      EXPECT_NEAR(s.m_fRadius, c.radius, 1e-6f);
  }
}

TEST(QmBoundingSphere, ScalesByPositiveFactorsOnly) {
  QmBoundingSphere s(1, 2, 3, 4);
  EXPECT_EQ(s.Scale(0.0), 1u);
  EXPECT_EQ(s.Scale(-2.0), 1u);
  EXPECT_EQ(s.Scale(std::numeric_limits<double>::quiet_NaN()), 1u);
  EXPECT_EQ(s.m_fRadius, 4.0f);
  EXPECT_EQ(s.Scale(2.0), 0u);
  EXPECT_EQ(s.m_afCenter[2], 6.0f);
  EXPECT_EQ(s.m_fRadius, 8.0f);
  QmBoundingSphere empty;
  EXPECT_EQ(empty.Scale(2.0), 0u);
  // The empty sphere's radius of -1 is doubled as well, so emptiness cannot rest on the exact
  // value -1.
  EXPECT_EQ(empty.m_fRadius, -2.0f);
  EXPECT_TRUE(empty.IsEmpty());
}

}  // namespace
