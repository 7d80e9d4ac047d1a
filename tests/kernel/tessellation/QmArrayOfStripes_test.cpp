// The loops of computed faces as arrays of stripes: clones that share
// nothing with their source and keep the edges their stripes run along,
// the points a loop reads from the pool, and the loop's box through a
// matrix.
#include <gtest/gtest.h>

#include <vector>

#include "StripeTestSupport.h"
#include "base/QmStrongAssertFailed.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "tessellation/QmPoolOfPoints.h"
#include "tessellation/QmStripe.h"

namespace {

using stripetest::Stripe;
using stripetest::Values;

void AppendAll(QmTArray<double>& a, const std::vector<double>& values) {
  for (double v : values) a.Append(v);
}

std::vector<double> Box(const double box[6]) { return std::vector<double>(box, box + 6); }

const std::vector<double> kEmptyBox{1.0, 0.0, 0.0, -1.0, 0.0, 0.0};

// Points 0 (1, 2, 3), 3 (-1, 5, 0), 6 (4, -2, 7): nine floats.
QmCstPtr<QmPoolOfPoints> ThreePointPool() {
  QmCstPtr<QmPoolOfPoints> pool(new QmPoolOfPoints);
  pool->AddPoint(1.0f, 2.0f, 3.0f);
  pool->AddPoint(-1.0f, 5.0f, 0.0f);
  pool->AddPoint(4.0f, -2.0f, 7.0f);
  return pool;
}

TEST(QmArrayOfStripes, ReverseKeepsParametersWithTheirPointsAndSwapsTheBoundaries) {
  QmCstPtr<QmStripe> s = Stripe({3, 6, 9});
  AppendAll(s->m_aParameters, {0.1, 0.2, 0.3, 0.4, 0.5, 0.6});
  AppendAll(s->m_aBoundaryStart, {1, 2, 3, 4});  // (a, b)
  AppendAll(s->m_aBoundaryEnd, {5, 6});       // (c)
  s->Reverse();
  EXPECT_EQ(Values(s->m_aIndexes), (std::vector<int>{9, 6, 3}));
  EXPECT_EQ(Values(s->m_aParameters), (std::vector<double>{0.5, 0.6, 0.3, 0.4, 0.1, 0.2}));
  EXPECT_EQ(Values(s->m_aBoundaryStart), (std::vector<double>{5, 6}));
  EXPECT_EQ(Values(s->m_aBoundaryEnd), (std::vector<double>{3, 4, 1, 2}));
}

TEST(QmArrayOfStripes, CloneStripesCopiesEveryStripeAndSharesNone) {
  QmCstPtr<QmArrayOfStripes> loop(new QmArrayOfStripes);
  QmCstPtr<QmStripe> first = Stripe({0, 3}, 1);
  AppendAll(first->m_aParameters, {0.0, 0.0, 1.0, 0.5});
  AppendAll(first->m_aBoundaryStart, {0.25, 0.75});
  AppendAll(first->m_aBoundaryEnd, {0.5, 0.5, 0.6, 0.6});
  first->m_iNext = 4;
  loop->Add(first.Get());
  loop->Add(Stripe({3, 6}, 2).Get());
  loop->Add(Stripe({6, 0}, 0).Get());
  loop->GetStripe(1).m_iNext = 0;
  const uint32_t capacity = loop->m_aStripes.m_uiCapacity;
  ASSERT_GT(capacity, 3u);

  QmCstPtr<QmArrayOfStripes> copy(loop->CloneStripes());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->GetCount(), 3u);
  EXPECT_EQ(copy->m_aStripes.m_uiCapacity, capacity);
  const uint8_t kinds[] = {1, 2, 2};
  // Each copy runs along the same edge (a face whose loops come back from
  // clones keeps its links to the edges its neighbours share).
  const int32_t edges[] = {4, 0, -1};
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_NE(&copy->GetStripe(i), &loop->GetStripe(i)) << i;
    EXPECT_EQ(Values(copy->GetStripe(i).m_aIndexes), Values(loop->GetStripe(i).m_aIndexes)) << i;
    EXPECT_EQ(copy->GetStripe(i).GetKind(), kinds[i]) << i;
    EXPECT_EQ(copy->GetStripe(i).m_iNext, edges[i]) << i;
  }
  const QmStripe& c = copy->GetStripe(0);
  EXPECT_EQ(Values(c.m_aParameters), (std::vector<double>{0.0, 0.0, 1.0, 0.5}));
  EXPECT_EQ(Values(c.m_aBoundaryStart), (std::vector<double>{0.25, 0.75}));
  EXPECT_EQ(Values(c.m_aBoundaryEnd), (std::vector<double>{0.5, 0.5, 0.6, 0.6}));

  // Changing or dropping the source leaves the copy as it was.
  first->m_aIndexes[0] = 99;
  first->m_aParameters[0] = 9.0;
  first->Reverse();
  first = nullptr;
  loop = nullptr;
  EXPECT_EQ(Values(c.m_aIndexes), (std::vector<int>{0, 3}));
  EXPECT_EQ(Values(c.m_aParameters), (std::vector<double>{0.0, 0.0, 1.0, 0.5}));

  QmArrayOfStripes empty;
  QmCstPtr<QmArrayOfStripes> none(empty.CloneStripes());
  EXPECT_EQ(none->GetCount(), 0u);
  EXPECT_EQ(none->m_aStripes.m_uiCapacity, 0u);
}

TEST(QmArrayOfStripes, ANullStripeIsABrokenInvariant) {
  QmArrayOfStripes loop;
  loop.Add(Stripe({0}).Get());
  ReserveCountedPtrArray(loop.m_aStripes, 2);  // slot 1 stays null
  EXPECT_THROW(loop.CloneStripes(), QmStrongAssertFailed);
  EXPECT_THROW(loop.VisitStripePoints(nullptr), QmStrongAssertFailed);
  double box[6];
  EXPECT_THROW(loop.ComputeBoundingBox(box, nullptr, nullptr), QmStrongAssertFailed);
}

TEST(QmArrayOfStripes, OnlyWholePointsInsideThePoolAreRead) {
  QmCstPtr<QmPoolOfPoints> pool = ThreePointPool();
  QmArrayOfStripes loop;
  // -3 negative, 9 at the float count, 7 a point cut by the end of the pool,
  // 1 not a point start but wholly inside (read as given).
  loop.Add(Stripe({0, -3, 9, 7}).Get());
  loop.Add(Stripe({6, 3, 1}).Get());
  EXPECT_EQ(loop.VisitStripePoints(pool.Get()), 4u);
  EXPECT_EQ(loop.VisitStripePoints(nullptr), 0u);
  QmPoolOfSharedVector<3, QmgVector3d> noArray;
  EXPECT_EQ(loop.VisitStripePoints(&noArray), 0u);

  double box[6];
  loop.ComputeBoundingBox(box, pool.Get(), nullptr);
  // Index 1 reads (2, 3, -1).
  EXPECT_EQ(Box(box), (std::vector<double>{-1.0, -2.0, -1.0, 4.0, 5.0, 7.0}));
}

TEST(QmArrayOfStripes, BoxThroughARowVectorMatrix) {
  QmCstPtr<QmPoolOfPoints> pool = ThreePointPool();
  QmArrayOfStripes loop;
  loop.Add(Stripe({0, 3}).Get());
  loop.Add(Stripe({6}).Get());
  // A quarter turn about z (x' = -y, y' = x), z doubled, then moved by
  // (10, 20, 30): row-vector layout, translation in the last row.
  const double matrix[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 2, 0, 10, 20, 30, 1};
  double box[6];
  loop.ComputeBoundingBox(box, pool.Get(), matrix);
  // (1, 2, 3) -> (8, 21, 36); (-1, 5, 0) -> (5, 19, 30); (4, -2, 7) -> (12, 24, 44).
  EXPECT_EQ(Box(box), (std::vector<double>{5.0, 19.0, 30.0, 12.0, 24.0, 44.0}));

  QmgBox one;
  loop.GetStripe(1).ComputeBoundingBox(one, pool.Get(), matrix);
  EXPECT_EQ(one, QmgBox(12, 24, 44, 12, 24, 44));
}

TEST(QmArrayOfStripes, EmptyStripeBoxesNeitherWidenNorReplace) {
  QmCstPtr<QmPoolOfPoints> pool = ThreePointPool();
  struct Case {
    const char* name;
    std::vector<std::vector<int>> stripes;
    std::vector<double> box;
  };
  const Case cases[] = {
      {"no stripe", {}, kEmptyBox},
      {"only invalid points", {{-3}, {}, {30}}, kEmptyBox},
      {"empty first, then a point", {{-3}, {3}}, {-1, 5, 0, -1, 5, 0}},
      {"a point, then empty", {{3}, {}, {-6}}, {-1, 5, 0, -1, 5, 0}},
      {"two valid boxes merged", {{0}, {}, {6}}, {1, -2, 3, 4, 2, 7}},
  };
  for (const Case& c : cases) {
    QmArrayOfStripes loop;
    for (const auto& s : c.stripes) loop.Add(Stripe(s).Get());
    double box[6] = {7, 7, 7, 7, 7, 7};
    loop.ComputeBoundingBox(box, pool.Get(), nullptr);
    EXPECT_EQ(Box(box), c.box) << c.name;
  }
}

}  // namespace
