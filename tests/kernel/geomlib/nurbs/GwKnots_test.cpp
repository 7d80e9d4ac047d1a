// Spans from both sides, multiplicities, span counts, the knot-vector check
// and the re-mapping onto an interval.
#include "geomlib/nurbs/GwKnots.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "geomlib/nurbs/GwBasis.h"
#include "geomlib/nurbs/GwErrors.h"

namespace {

// The knot vector stores the index of the last knot, not the count, so eight knots give m = 7. An
// empty vector would wrap around to the largest uint32_t. The result points into the caller's
// storage, so the knots must outlive it and must not be resized while it is in use.
GwKnotVector Vector(std::vector<double>& knots) { return {static_cast<uint32_t>(knots.size() - 1), knots.data()}; }

}  // namespace

// A span is named by the index of its lower knot. With degree 2 and m = 7 the range is [knots[2],
// knots[5]] = [0, 3]. At the knot 1 the right side takes span 3, [1, 2], and the left side span 2,
// [0, 1]. Parameters outside the range fall to the end spans: -7 to span 2 and 9 to span 4.
TEST(GwKnots, SpansFromBothSides) {
  std::vector<double> knots = {0, 0, 0, 1, 2, 3, 3, 3};
  const GwKnotVector v = Vector(knots);
  const struct {
    double u;
    uint16_t side;
    uint32_t span;
  } cases[] = {{1, kGwSideRight, 3}, {1, kGwSideLeft, 2},  {3, kGwSideRight, 4},  {0, kGwSideLeft, 2},
               {0, kGwSideRight, 2}, {2.5, kGwSideLeft, 4}, {-7, kGwSideRight, 2}, {9, kGwSideLeft, 4},
               {0.5, kGwSideRight, 2}, {2, kGwSideLeft, 3}};
  for (const auto& c : cases) {
    // No span has index 99, so an output left unwritten would show.
    uint32_t span = 99;
    ASSERT_EQ(GwFindSpan(&v, 2, c.u, c.side, &span), 0) << c.u;
    EXPECT_EQ(span, c.span) << "u=" << c.u << " side " << c.side;
  }
  uint32_t span = 0;
  // Cleared once only: each refusal below has to replace the error left by the one before.
  GwClearLastError();
  EXPECT_EQ(GwFindSpan(&v, 2, 1, 0, &span), 1);
  EXPECT_EQ(GwLastError(), kGwErrorBadSide);
  EXPECT_EQ(GwFindSpan(&v, 2, std::numeric_limits<double>::quiet_NaN(), kGwSideRight, &span), 1);
  EXPECT_EQ(GwLastError(), kGwErrorBadParameter);
  // For degree 4 the range would run backwards, from knots[4] to knots[3].
  EXPECT_EQ(GwFindSpan(&v, 4, 1, kGwSideRight, &span), 1);  // too few knots for the degree
  EXPECT_EQ(GwLastError(), kGwErrorBadCurve);
}

// The span found (by the even-spacing guess or the search) is the one a
// scan over the spans gives, at every knot and between them, from both
// sides, on evenly spaced, nearly even (rounded sevenths) and uneven
// vectors, with repeated interior knots.
TEST(GwKnots, SpansAreTheOnesAScanFinds) {
  std::vector<std::vector<double>> vectors = {
      {0, 0, 0, 0, 0.25, 0.5, 0.75, 1, 1, 1, 1},
      {0, 0, 0, 0, 1.0 / 7, 2.0 / 7, 3.0 / 7, 4.0 / 7, 5.0 / 7, 6.0 / 7, 1, 1, 1, 1},
      {0, 0, 0, 0, 0.01, 0.02, 0.5, 0.97, 1, 1, 1, 1},
      {0, 0, 0, 0, 0.3, 0.3, 0.3, 0.6, 1, 1, 1, 1},
      {-2, -1, 0, 1, 2, 3, 4, 5, 6, 7},
  };
  const uint32_t p = 3;
  for (std::vector<double>& knots : vectors) {
    const GwKnotVector v = Vector(knots);
    const uint32_t m = v.m;
    std::vector<double> us;
    // Covers the range [knots[p], knots[m - p]] with both ends. The fractions 1e-13 and 0.999999
    // land just after a knot and just before the next, where a guessed span is most easily off by
    // one. An empty span merely adds its knot again.
    for (uint32_t i = p; i <= m - p; ++i) {
      us.push_back(knots[i]);
      if (i < m - p) {
        for (double f : {1e-13, 0.3, 0.5, 0.999999})
          us.push_back(knots[i] + f * (knots[i + 1] - knots[i]));
      }
    }
    for (double u : us) {
      for (uint16_t side : {kGwSideRight, kGwSideLeft}) {
        // The non-empty span holding u by the side's convention; at the
        // range's own end the span that ends (or starts) there.
        uint32_t expected = 0;
        // Empty spans can hold no parameter and are skipped. At the triple knot 0.3 the right side
        // therefore expects span 6, [0.3, 0.6], and the left side span 3, [0, 0.3].
        for (uint32_t s = p; s < m - p; ++s) {
          if (knots[s] == knots[s + 1]) continue;
          const bool holds =
              side == kGwSideRight ? knots[s] <= u && u < knots[s + 1] : knots[s] < u && u <= knots[s + 1];
          // From the right, each non-empty span overwrites the last, so the range's end gets the
          // last one. From the left, the test for 0 keeps the first; 0 can mean "none yet" because
          // spans start at p = 3.
          const bool atEnd = side == kGwSideRight ? u == knots[m - p] : u == knots[p] && expected == 0;
          if (holds || atEnd) expected = s;
        }
        uint32_t span = 0;
        ASSERT_EQ(GwFindSpan(&v, p, u, side, &span), 0) << u;
        // The fifth knot differs in all the vectors, so it tells which one failed.
        EXPECT_EQ(span, expected) << "u=" << u << " side " << side << " fifth knot " << knots[4];
      }
    }
  }
}

TEST(GwKnots, EmptyEndSpansOfUnclampedVectorsGiveWayToTheNearestSpan) {
  // p = 2, m = 8: the range is [knots[2], knots[6]] = [1, 5], with knots
  // repeated at both of its ends.
  std::vector<double> knots = {0, 1, 1, 2, 3, 4, 5, 5, 6};
  const GwKnotVector v = Vector(knots);
  uint32_t span = 0;
  // The span that ends at 1 from the left lies before the range, so the first span inside it, [1,
  // 2], is the answer; likewise [4, 5] at the other end.
  ASSERT_EQ(GwFindSpan(&v, 2, 1, kGwSideLeft, &span), 0);
  EXPECT_EQ(span, 2u);
  ASSERT_EQ(GwFindSpan(&v, 2, 5, kGwSideRight, &span), 0);
  EXPECT_EQ(span, 5u);
  // Here spans 2 and 5, at the ends of the range [1, 3], are empty themselves; the nearest
  // non-empty ones are 3 and 4.
  std::vector<double> repeated = {0, 1, 1, 1, 2, 3, 3, 3, 4};
  const GwKnotVector r = Vector(repeated);
  ASSERT_EQ(GwFindSpan(&r, 2, 1, kGwSideLeft, &span), 0);
  EXPECT_EQ(span, 3u);
  ASSERT_EQ(GwFindSpan(&r, 2, 3, kGwSideRight, &span), 0);
  EXPECT_EQ(span, 4u);
}

TEST(GwKnots, UnsortedKnotsAreRefusedWhereTheSearchGoes) {
  std::vector<double> knots = {0, 0, 0, 2, 1, 3, 3, 3};
  const GwKnotVector v = Vector(knots);
  uint32_t span = 0;
  double N[kGwBasisSize];
  GwClearLastError();
  const int found = GwFindSpan(&v, 2, 1.5, kGwSideRight, &span);
  // The parameter 1.5 lies between the two knots that are out of order. The basis functions must
  // refuse the vector; the result of the search alone is not pinned down.
  const int basis = GwBasisFunctions(&v, 2, 1.5, kGwSideRight, N, &span);
  EXPECT_EQ(basis, 1);
  EXPECT_TRUE(found == 1 || basis == 1);
  EXPECT_EQ(GwLastError(), kGwErrorBadKnots);
}

TEST(GwKnots, Multiplicities) {
  std::vector<double> knots = {0, 0, 0, 1, 2, 2, 3, 3, 3};
  const GwKnotVector v = Vector(knots);
  const struct {
    double u;
    uint16_t side;
    uint32_t multiplicity;
  } cases[] = {{3, kGwSideRight, 3}, {1, kGwSideRight, 1}, {0, kGwSideLeft, 3},   {2, kGwSideRight, 2},
               {2, kGwSideLeft, 2},  {0.5, kGwSideRight, 0}, {1, kGwSideLeft, 1}};
  // The side changes the span but not the multiplicity: the knot 2 counts twice from both sides,
  // and a parameter that is no knot counts 0.
  for (const auto& c : cases) {
    uint32_t span = 0, multiplicity = 99;
    ASSERT_EQ(GwFindSpanAndMultiplicity(&v, 2, c.u, c.side, &span, &multiplicity), 0);
    EXPECT_EQ(multiplicity, c.multiplicity) << "u=" << c.u << " side " << c.side;
  }
  // Of the span indices 2 to 5, span 4 is [2, 2] and does not count.
  EXPECT_EQ(GwCountKnotSpans(&v, 2), 3u);
}

TEST(GwKnots, CheckOfAVectorAgainstAnInterval) {
  std::vector<double> knots = {0, 0, 0, 1, 2, 3, 3, 3};
  const struct {
    double a, b;
    int result;
  } cases[] = {{0, 3, 0}, {0.5, 2, 0}, {-1, 3, 1}, {0, 4, 1}, {2, 2, 1}, {2, 1, 1}};
  // The interval may be smaller than the knot range [0, 3], but must lie inside it and have a
  // positive length.
  for (const auto& c : cases) EXPECT_EQ(GwCheckKnotVector(knots.data(), 7, 2, c.a, c.b), c.result) << c.a << " " << c.b;
  // The interval [0, 3] is acceptable in itself, so only the step from 2 down to 1 can cause the
  // refusal.
  std::vector<double> decreasing = {0, 0, 0, 2, 1, 3, 3, 3};
  EXPECT_EQ(GwCheckKnotVector(decreasing.data(), 7, 2, 0, 3), 1);
}

TEST(GwKnots, ReparametrisationMapsOntoTheInterval) {
  std::vector<double> knots = {0, 0, 0, 0.1, 0.7, 1, 1, 1};
  std::vector<double> before = knots;
  GwKnotVector v = Vector(knots);
  // The range is [0, 1] already, so the knots must stay the same to the byte, without rounding.
  GwReparametrizeKnots(&v, 2, 0, 1);
  EXPECT_EQ(std::memcmp(knots.data(), before.data(), knots.size() * sizeof(double)), 0);
  // Each knot t becomes 10 + 20 t, so 0.1 goes to 12 and 0.7 to 24, and repeated knots stay
  // repeated.
  GwReparametrizeKnots(&v, 2, 10, 30);
  const std::vector<double> expected = {10, 10, 10, 12, 24, 30, 30, 30};
  for (size_t i = 0; i < knots.size(); ++i) EXPECT_DOUBLE_EQ(knots[i], expected[i]) << i;
}

TEST(GwKnots, BasisFunctionsAtTheEndsAndDerivativesAboveTheDegree) {
  std::vector<double> knots = {0, 0, 0, 1, 2, 3, 3, 3};
  const GwKnotVector v = Vector(knots);
  // N[j] belongs to function span - p + j. At either end of a clamped vector one function is
  // exactly 1 and the others 0, whichever side is asked for.
  for (uint16_t side : {kGwSideRight, kGwSideLeft}) {
    double N[kGwBasisSize];
    uint32_t span = 0;
    ASSERT_EQ(GwBasisFunctions(&v, 2, 0, side, N, &span), 0);
    EXPECT_EQ(span, 2u);
    EXPECT_EQ(N[0], 1.0);
    EXPECT_EQ(N[1], 0.0);
    EXPECT_EQ(N[2], 0.0);
    ASSERT_EQ(GwBasisFunctions(&v, 2, 3, side, N, &span), 0);
    EXPECT_EQ(span, 4u);
    EXPECT_EQ(N[0], 0.0);
    EXPECT_EQ(N[1], 0.0);
    EXPECT_EQ(N[2], 1.0);
  }
  double ders[5][kGwBasisSize];
  uint32_t span = 0;
  ASSERT_EQ(GwBasisFunctionDerivatives(&v, 2, 1.3, kGwSideRight, 4, ders, &span), 0);
  double sum = 0;
  for (int j = 0; j <= 2; ++j) sum += ders[0][j];
  EXPECT_DOUBLE_EQ(sum, 1.0);  // partition of unity
  // The table starts uninitialised, so these rows must be written as zeros, not skipped.
  for (int k = 3; k <= 4; ++k)
    for (int j = 0; j <= 2; ++j) EXPECT_EQ(ders[k][j], 0.0);
}

TEST(GwKnots, SingleBasisFunctionsAgreeWithTheSpanTables) {
  // Clamped and unclamped vectors with repeated interior knots, degrees 1
  // to 6: every function and its derivatives to order 3, from both sides,
  // at knots and between them, equal the span table's entry (0 off the
  // span).
  const std::vector<std::vector<double>> vectors = {
      {0, 0, 0, 1, 2, 2, 3, 4, 4, 4},  {0, 0.5, 1, 1, 2, 3, 3.5, 4, 5, 6}, {-1, -1, 0, 0.3, 0.3, 0.3, 1, 2, 2}};
  int nonZero = 0;  // the comparison must meet the functions, not only zeros
  for (std::vector<double> knots : vectors) {
    const GwKnotVector v = Vector(knots);
    // The bound 2p + 1 <= m leaves at least one span index between knots[p] and knots[m - p].
    for (uint32_t p = 1; 2 * p + 1 <= v.m && p <= 6; ++p) {
      std::vector<double> parameters;
      for (uint32_t k = p; k + p <= v.m; ++k) {
        parameters.push_back(knots[k]);
        if (k + p < v.m) parameters.push_back(0.5 * (knots[k] + knots[k + 1]));
      }
      for (double u : parameters) {
        for (uint16_t side : {kGwSideRight, kGwSideLeft}) {
          double table[4][kGwBasisSize];
          uint32_t span = 0;
          // The third vector with p = 3 has the range [knots[3], knots[5]] = [0.3, 0.3], which
          // holds no span.
          if (GwBasisFunctionDerivatives(&v, p, u, side, 3, table, &span) != 0) continue;  // an empty range
          // Function i needs the knots i to i + p + 1, so the last one is m - p - 1.
          for (uint32_t i = 0; i + p + 1 <= v.m; ++i) {
            double ders[4];
            ASSERT_EQ(GwOneBasisFunctionDerivatives(&v, i, p, u, side, 3, ders), 0);
            double value = -1;
            ASSERT_EQ(GwOneBasisFunction(&v, i, p, u, side, &value), 0);
            // The two single-function routines must agree exactly; only the comparison with the
            // table has a tolerance.
            EXPECT_EQ(value, ders[0]);
            // Means span - p <= i <= span, written without a subtraction that could wrap around.
            // With p = 2 and span = 4, functions 2, 3 and 4 sit in columns 0, 1 and 2.
            const bool inSpan = i + p >= span && i <= span;
            for (uint32_t k = 0; k <= 3; ++k) {
              const double expected = inSpan ? table[k][i + p - span] : 0.0;
              if (expected != 0.0) ++nonZero;
              EXPECT_NEAR(ders[k], expected, 1e-9 * (1 + std::fabs(expected)))
                  << "p=" << p << " i=" << i << " u=" << u << " side " << side << " order " << k;
            }
          }
        }
      }
    }
  }
  EXPECT_GT(nonZero, 500);
  std::vector<double> knots = {0, 0, 0, 1, 2, 3, 3, 3};
  const GwKnotVector v = Vector(knots);
  double value = 0;
  GwClearLastError();
  // With m = 7 and degree 2 the last function is 4; function 5 would need knots[8].
  EXPECT_EQ(GwOneBasisFunction(&v, 5, 2, 1.0, kGwSideRight, &value), 1);
  EXPECT_EQ(GwLastError(), kGwErrorBasisIndex);
  std::vector<double> unsorted = {0, 0, 0, 2, 1, 3, 3, 3};
  const GwKnotVector bad = Vector(unsorted);
  // Function 1 rests on the knots 0, 0, 2, 1, which include the decreasing step.
  EXPECT_EQ(GwOneBasisFunction(&bad, 1, 2, 1.5, kGwSideRight, &value), 1);
  EXPECT_EQ(GwLastError(), kGwErrorBadKnots);
}
