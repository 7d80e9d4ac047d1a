/*
 * Checks which loop of a face record is chosen as the outer one. Square builds loops that differ
 * only in their UV parameters, and ComputeOuterLoopIndex compares their UV boxes, stores the
 * choice in m_usOuterLoop and returns a status.
 */
#include <gtest/gtest.h>

#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmStripe.h"
#include "tessellation/tessellationi/QmFaceDomainTessellation.h"

namespace {

// A loop of one stripe around the UV square [x, x + size]^2.
QmCstPtr<QmArrayOfStripes> Square(double x, double size) {
  QmCstPtr<QmStripe> s(new QmStripe);
  // The first corner comes again at the end to close the loop.
  const double corners[5][2] = {{x, x}, {x + size, x}, {x + size, x + size}, {x, x + size}, {x, x}};
  for (const auto& c : corners) {
    s->m_aIndexes.Append(0);
    s->m_aParameters.Append(c[0]);
    s->m_aParameters.Append(c[1]);
  }
  QmCstPtr<QmArrayOfStripes> loop(new QmArrayOfStripes);
  loop->Add(s.Get());
  return loop;
}

TEST(OuterLoopChoice, DisjointLoopsChooseTheLongestUVDiagonalTheEarlierOnATie) {
  struct Case {
    const char* what;
    std::vector<std::pair<double, double>> squares;  // (corner, size)
    uint16_t outer;
  };
  // Squares of size 1 and 2 have diagonals of about 1.41 and 2.83, so the second wins; at sizes 2,
  // 2 and 1 the first keeps the tie.
  const Case cases[] = {
      {"one loop", {{0, 1}}, 0},
      {"second larger", {{0, 1}, {5, 2}}, 1},
      {"first larger", {{0, 3}, {5, 2}}, 0},
      {"equal sizes", {{0, 2}, {5, 2}, {10, 1}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QmSolidFaceTessData faceTess;
    for (const auto& [x, size] : c.squares) AddLoopToFaceTess(faceTess, Square(x, size).Get(), 1);
    EXPECT_EQ(faceTess.ComputeOuterLoopIndex(), 0u);
    EXPECT_EQ(faceTess.m_usOuterLoop, c.outer);
  }
}

TEST(OuterLoopChoice, BoundaryPointsCountInTheSize) {
  QmSolidFaceTessData faceTess;
  QmCstPtr<QmArrayOfStripes> small = Square(0, 1);
  // Boundary points stretch the first loop's box beyond the second's.
  small->GetStripe(0).m_aBoundaryStart.Append(-10.0);
  // The two values form one UV point (-10, -10). The box becomes [-10, 1] in both directions, with
  // a diagonal of about 15.6 against 7.07 for the square of size 5.
  small->GetStripe(0).m_aBoundaryStart.Append(-10.0);
  AddLoopToFaceTess(faceTess, small.Get(), 1);
  AddLoopToFaceTess(faceTess, Square(20, 5).Get(), 1);
  EXPECT_EQ(faceTess.ComputeOuterLoopIndex(), 0u);
  EXPECT_EQ(faceTess.m_usOuterLoop, 0u);
}

TEST(OuterLoopChoice, NoLoopLeavesTheIndexUnknown) {
  QmSolidFaceTessData faceTess;
  // Starts from a plausible index to show that it is overwritten, not just left alone.
  faceTess.m_usOuterLoop = 3;
  EXPECT_EQ(faceTess.ComputeOuterLoopIndex(), 0xFFFFFFFFu);
  EXPECT_EQ(faceTess.m_usOuterLoop, 0xFFFFu);
}

}  // namespace
