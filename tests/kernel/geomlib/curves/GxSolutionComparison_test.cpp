// Where the start or end of one solution lies against a point or a stretch
// solution, and the bulk append of solution arrays.
#include "geomlib/curves/GxSolutionComparison.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Only the addresses of these two matter: they stand in for the curves a solution refers to. They
// must be distinct objects, since the tests on other operands swap one pointer for the other.
int gOperandA = 0, gOperandB = 0;

// Value-initialising the record leaves the b side zero, which is all a point needs. The vector's
// length becomes the parameter count, so it must fit the slots that GxSolutionParam can address.
GxSolution Point(double value, std::vector<double> params) {
  GxSolution s{};
  s.kind = kGxSolutionPoint;
  s.paramCount = static_cast<uint32_t>(params.size());
  s.a.value = value;
  for (uint32_t i = 0; i < s.paramCount; ++i) GxSolutionParam(s.a, i) = params[i];
  s.curveCount = 2;
  s.curve1 = &gOperandA;
  s.curve2 = &gOperandB;
  return s;
}

// Built on Point so that the count and the operands match those of the point records. The count
// comes from the first vector alone, so the second must hold at least as many values.
GxSolution Stretch(double v0, std::vector<double> from, double v1, std::vector<double> to) {
  GxSolution s = Point(v0, from);
  s.kind = kGxSolutionRange;
  s.b.value = v1;
  for (uint32_t i = 0; i < s.paramCount; ++i) GxSolutionParam(s.b, i) = to[i];
  return s;
}

struct Case {
  const char* name;
  GxSolution a;
  GxSolution b;
  bool useStart;
  int32_t expected;
};

TEST(GxSolutionComparison, PositionsAgainstPointsAndStretches) {
  // Both stretches cover 0 to 1 at value 0.5, but order follows the direction of travel. On the
  // reversed one, parameters of 2 therefore come before the start and -1 after the end.
  const GxSolution unit = Stretch(0.5, {0.0, 0.0}, 0.5, {1.0, 1.0});
  const GxSolution reversed = Stretch(0.5, {1.0, 1.0}, 0.5, {0.0, 0.0});
  const GxSolution p = Point(0.25, {0.3, 0.7});
  // Against a stretch both parameters must tell the same story: (0.5, 2.0) is inside by the first
  // and after by the second, hence not comparable. A parameter that stays constant along the
  // stretch has no order to give; it must only match, so (0.5, 1.0) is decided by the first
  // parameter and (0.5, 2.0) fails on the second.
  const Case cases[] = {
      {"point against itself", p, p, true, kGxSolutionInside},
      {"point within the parameter tolerance", p, Point(0.25, {0.3 + 1e-13, 0.7}), true, kGxSolutionInside},
      {"larger first parameter", p, Point(0.25, {0.4, 0.7}), true, kGxSolutionAfter},
      {"smaller first parameter", p, Point(0.25, {0.2, 0.7}), true, kGxSolutionBefore},
      {"first agrees, second differs", p, Point(0.25, {0.3, 0.9}), true, kGxSolutionNotComparable},
      {"other value", p, Point(0.26, {0.3, 0.7}), true, kGxSolutionNotComparable},
      {"value within 1e-6", p, Point(0.25 + 5e-7, {0.3, 0.7}), true, kGxSolutionInside},
      {"no parameters", Point(0.25, {}), Point(0.25, {}), true, kGxSolutionNotComparable},
      {"other parameter count", p, Point(0.25, {0.3}), true, kGxSolutionNotComparable},
      {"inside a stretch", unit, Point(0.5, {0.5, 0.5}), true, kGxSolutionInside},
      {"at the stretch's start", unit, Point(0.5, {0.0, 0.0}), true, kGxSolutionAtStart},
      {"at the stretch's end", unit, Point(0.5, {1.0, 1.0}), true, kGxSolutionAtEnd},
      {"after the stretch", unit, Point(0.5, {2.0, 2.0}), true, kGxSolutionAfter},
      {"before the stretch", unit, Point(0.5, {-1.0, -1.0}), true, kGxSolutionBefore},
      {"inside in one, after in the other", unit, Point(0.5, {0.5, 2.0}), true, kGxSolutionNotComparable},
      {"at the start in one, inside in the other", unit, Point(0.5, {0.0, 0.5}), true, kGxSolutionNotComparable},
      {"inside with another value", unit, Point(0.7, {0.5, 0.5}), true, kGxSolutionNotComparable},
      {"at the start with another value", unit, Point(0.7, {0.0, 0.0}), true, kGxSolutionNotComparable},
      {"inside a reversed stretch", reversed, Point(0.5, {0.5, 0.5}), true, kGxSolutionInside},
      {"before a reversed stretch", reversed, Point(0.5, {2.0, 2.0}), true, kGxSolutionBefore},
      {"after a reversed stretch", reversed, Point(0.5, {-1.0, -1.0}), true, kGxSolutionAfter},
      {"the end of b is used", unit, Stretch(0.5, {5.0, 5.0}, 0.5, {1.0, 1.0}), false, kGxSolutionAtEnd},
      {"the start of b is used", unit, Stretch(0.5, {5.0, 5.0}, 0.5, {1.0, 1.0}), true, kGxSolutionAfter},
      {"a stretch flat in one parameter", Stretch(0.5, {0.0, 1.0}, 0.5, {1.0, 1.0}), Point(0.5, {0.5, 1.0}), true,
       kGxSolutionInside},
      {"off a flat parameter", Stretch(0.5, {0.0, 1.0}, 0.5, {1.0, 1.0}), Point(0.5, {0.5, 2.0}), true,
       kGxSolutionNotComparable},
  };
  for (const Case& c : cases) EXPECT_EQ(CompareSolutions(c.a, c.b, c.useStart), c.expected) << c.name;
}

TEST(GxSolutionComparison, OtherOperandsAreNotComparable) {
  // Each altered record would lie inside this stretch or coincide with the point if its operands
  // matched, so the operands alone account for the expected answer.
  const GxSolution a = Stretch(0.5, {0.0, 0.0}, 0.5, {1.0, 1.0});
  GxSolution otherSecond = Point(0.5, {0.5, 0.5});
  otherSecond.curve2 = &gOperandA;
  GxSolution fewerOperands = Point(0.5, {0.5, 0.5});
  fewerOperands.curveCount = 1;
  GxSolution otherPoint = Point(0.5, {0.0, 0.0});
  otherPoint.curve1 = &gOperandB;
  EXPECT_EQ(CompareSolutions(a, otherSecond, true), kGxSolutionNotComparable);
  EXPECT_EQ(CompareSolutions(a, fewerOperands, true), kGxSolutionNotComparable);
  EXPECT_EQ(CompareSolutions(Point(0.5, {0.0, 0.0}), otherPoint, true), kGxSolutionNotComparable);
  // A record claiming more parameters than it holds compares with nothing.
  GxSolution overfull = Point(0.5, {0.5});
  // The record is compared with itself, so nothing but the excessive count can make the answer
  // differ from Inside.
  overfull.paramCount = kGxSolutionMaxParams + 1;
  EXPECT_EQ(CompareSolutions(overfull, overfull, true), kGxSolutionNotComparable);
}

TEST(GxSolutionComparison, StrictlyBetweenInEitherOrder) {
  // The middle argument is the one tested. The ends are excluded, and nothing lies between two
  // equal ends.
  EXPECT_TRUE(IsStrictlyBetween(0.0, 0.5, 1.0));
  EXPECT_TRUE(IsStrictlyBetween(1.0, 0.5, 0.0));
  EXPECT_FALSE(IsStrictlyBetween(0.0, 0.0, 1.0));
  EXPECT_FALSE(IsStrictlyBetween(0.0, 1.0, 1.0));
  EXPECT_FALSE(IsStrictlyBetween(0.0, 2.0, 1.0));
  EXPECT_FALSE(IsStrictlyBetween(1.0, 1.0, 1.0));
}

TEST(GxSolutionComparison, AppendAndCopyOfSolutionArrays) {
  GxSolutionArray array, empty, other;
  array.Add(Point(1.0, {0.1}));
  array.Add(Point(2.0, {0.2}));
  // Append returns the count from before the call, which is the index of the first appended
  // element, even when nothing is added.
  EXPECT_EQ(array.Append(empty), 2u);
  ASSERT_EQ(array.GetCount(), 2u);
  EXPECT_EQ(array[1].a.value, 2.0);
  other.Add(Point(3.0, {0.3}));
  EXPECT_EQ(array.Append(other), 2u);
  ASSERT_EQ(array.GetCount(), 3u);
  EXPECT_EQ(array[2].a.t1, 0.3);
  // Appending an array to itself must take just the three elements present at the start, although
  // the storage grows meanwhile. Element 5 is then the copy of element 2, with value 3.
  EXPECT_EQ(array.Append(array), 3u);
  ASSERT_EQ(array.GetCount(), 6u);
  EXPECT_EQ(array[5].a.value, 3.0);
  other = array;
  ASSERT_EQ(other.GetCount(), 6u);
  // Assignment replaces the single element held before. Index 4 lies in the doubled half and
  // copies index 1, so the two compare as the same point.
  EXPECT_EQ(CompareSolutions(other[4], array[1], true), kGxSolutionInside);
  EXPECT_EQ(array.GetTypeId(), kGxClassSolutionArray);
  EXPECT_TRUE(array.IsKindOf(kGxClassSolutionArray));
  EXPECT_TRUE(array.IsKindOf(11001));
}

}  // namespace
