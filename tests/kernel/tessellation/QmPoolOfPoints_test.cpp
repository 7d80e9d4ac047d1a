// Point pools: counting, bounding box, scaling, transformation and the
// search within a tolerance; the pools' identities and ownership.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <vector>

#include "base/QmStrongAssertFailed.h"
#include "base/QmTArray.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgBox.h"
#include "tessellation/QmNormalizedPoolOfPoints.h"
#include "tessellation/QmPoolOf.h"
#include "tessellation/QmPoolOfPoints.h"
#include "tessellation/QmPoolOfPointsFastFind.h"
#include "tessellation/QmPoolOfSharedVector.h"
#include "transformation/QmMatrix.h"

namespace {

using Shared3d = QmPoolOfSharedVector<3, QmgVector3d>;
using Shared2d = QmPoolOfSharedVector<2, QmgVector2d>;

void Fill(QmTArray<float>& a, std::initializer_list<float> values) {
  for (float v : values) a.Append(v);
}

std::vector<float> Floats(const QmTArray<float>& a) {
  return std::vector<float>(a.GetData(), a.GetData() + a.GetCount());
}

// Counts the calls of OnPointsChanged and keeps the last matrix.
class WatchedPool : public QmPoolOfPoints {
 public:
  void OnPointsChanged(const QmMatrix* matrix) override {
    ++m_calls;
    m_last = matrix;
  }
  int m_calls = 0;
  const QmMatrix* m_last = reinterpret_cast<const QmMatrix*>(1);
};

QmMatrix Translation(double x, double y, double z) {
  QmMatrix m;
  m.m_ad[12] = x;
  m.m_ad[13] = y;
  m.m_ad[14] = z;
  return m;
}

// ---- identities ----------------------------------------------------------------------

TEST(QmPoolOfPoints, Identities) {
  QmPoolOfPoints pool;
  QmNormalizedPoolOfPoints normalized;
  QmPoolOfPointsFastFind fast;
  QmTArray<float> coordinates;
  Shared3d shared(&coordinates);
  QmPoolOf<3, QmgVector3d> owning;

  EXPECT_EQ(pool.GetType(), 1000085u);
  EXPECT_STREQ(pool.GetClassName(), "QmPoolOfPoints");
  EXPECT_EQ(pool.GetKindOfDepth(1000085), 0u);
  EXPECT_EQ(normalized.GetType(), 1000086u);
  EXPECT_STREQ(normalized.GetClassName(), "QmNormalizedPoolOfPoints");
  EXPECT_EQ(normalized.GetKindOfDepth(1000085), 1u);
  EXPECT_TRUE(normalized.IsKindOf(1000085));
  EXPECT_FALSE(pool.IsKindOf(1000086));
  // The fast-search pool answers as the plain pool.
  EXPECT_EQ(fast.GetType(), 1000085u);
  EXPECT_STREQ(fast.GetClassName(), "QmPoolOfPoints");
  EXPECT_EQ(fast.GetKindOfDepth(1000085), 0u);
  // The shared-vector and owning pools have no identity.
  for (const QmgCountedObjectWithType* o : {static_cast<const QmgCountedObjectWithType*>(&shared),
                                            static_cast<const QmgCountedObjectWithType*>(&owning)}) {
    EXPECT_EQ(o->GetType(), 0u);
    EXPECT_STREQ(o->GetClassName(), "Unknown");
    EXPECT_FALSE(o->IsKindOf(1000085));
    EXPECT_EQ(o->GetKindOfDepth(1000085), 0xFFFFFFFFu);
  }
  EXPECT_EQ(pool.GetPRCType(), 0u);
}

TEST(QmPoolOfPoints, DefaultsAndOwnership) {
  QmPoolOfPoints pool;
  EXPECT_EQ(pool.m_iCurrentIndex, -1);
  EXPECT_EQ(pool.m_ullValue, 0u);
  EXPECT_EQ(pool.GetCoordinates(), &pool.GetOwnCoordinates());
  EXPECT_EQ(pool.GetNumberOfPoints(), 0u);
  EXPECT_EQ(pool.GetReferenceCount(), 0u);
  QmNormalizedPoolOfPoints normalized;
  EXPECT_EQ(normalized.m_oNormalizedCoordinates.GetCount(), 0u);

  // A copy owns its own coordinates.
  Fill(pool.GetOwnCoordinates(), {1, 2, 3});
  QmPoolOfPoints copy(pool);
  EXPECT_EQ(copy.GetCoordinates(), &copy.GetOwnCoordinates());
  EXPECT_EQ(Floats(copy.GetOwnCoordinates()), (std::vector<float>{1, 2, 3}));
  copy.Scale(2.0);
  EXPECT_EQ(Floats(pool.GetOwnCoordinates()), (std::vector<float>{1, 2, 3}));

  // Pools are counted objects released through their counted pointers.
  QmCstPtr<QmPoolOfPoints> held(new QmNormalizedPoolOfPoints);
  EXPECT_EQ(held->GetReferenceCount(), 1u);
}

// ---- access and counting ---------------------------------------------------------------

TEST(QmPoolOfPoints, CountsWholePointsOnly) {
  const struct {
    uint32_t floats;
    uint32_t points3d;
    uint32_t points2d;
  } cases[] = {{0, 0, 0}, {2, 0, 1}, {3, 1, 1}, {7, 2, 3}, {9, 3, 4}};
  for (const auto& c : cases) {
    QmTArray<float> a;
    for (uint32_t i = 0; i < c.floats; ++i) a.Append(float(i));
    EXPECT_EQ(Shared3d(&a).GetNumberOfPoints(), c.points3d) << c.floats;
    EXPECT_EQ(Shared2d(&a).GetNumberOfPoints(), c.points2d) << c.floats;
  }
  // No array at all: no point, and every operation is harmless.
  Shared3d none;
  EXPECT_EQ(none.GetNumberOfPoints(), 0u);
  none.Scale(2.0);
  QmMatrix m = Translation(1, 2, 3);
  none.Transform(&m);
  uint32_t index = 0;
  EXPECT_FALSE(none.FindPoint({0, 0, 0}, 1.0, index));
  EXPECT_THROW(none.GetPointData(0), QmStrongAssertFailed);
}

TEST(QmPoolOfPoints, PointDataIsTheSharedArray) {
  QmTArray<float> a;
  Fill(a, {1, 2, 3, 4, 5, 6});
  Shared3d pool(&a);
  EXPECT_EQ(pool.GetPointData(3), a.GetData() + 3);
  *pool.GetPointData(4) = 50;
  EXPECT_EQ(a[4], 50.0f);  // the pool changes the builder's array
  EXPECT_THROW(pool.GetPointData(6), QmStrongAssertFailed);
}

// ---- bounding box -------------------------------------------------------------------------

TEST(QmPoolOfPoints, BoundingBox) {
  QmPoolOfPoints pool;
  QmgBox box(5, 5, 5, 6, 6, 6);
  EXPECT_EQ(pool.ComputeBoundingBox(box, nullptr), 0u);
  EXPECT_EQ(box, QmgBox());  // empty: min x 1, max x -1, the rest 0
  EXPECT_EQ(box.m_min.m_dX, 1.0);
  EXPECT_EQ(box.m_max.m_dX, -1.0);

  Fill(pool.GetOwnCoordinates(), {1, 5, -2, -3, 2, 4, 0.5f, 7, 1});
  pool.ComputeBoundingBox(box, nullptr);
  EXPECT_EQ(box, QmgBox(-3, 2, -2, 1, 7, 4));
  QmMatrix t = Translation(10, 20, 30);
  pool.ComputeBoundingBox(box, &t);
  EXPECT_EQ(box, QmgBox(7, 22, 28, 11, 27, 34));
  // A single point is a degenerate box.
  QmPoolOfPoints one;
  Fill(one.GetOwnCoordinates(), {1, 2, 3});
  one.ComputeBoundingBox(box, nullptr);
  EXPECT_EQ(box, QmgBox(1, 2, 3, 1, 2, 3));
}

// ---- scale and transform --------------------------------------------------------------------

TEST(QmPoolOfPoints, ScaleMultipliesEveryFloatAndNotifies) {
  WatchedPool pool;
  Fill(pool.GetOwnCoordinates(), {1, 2, 3, 4, 5, 6, 7});  // a trailing partial point too
  pool.Scale(0.5);
  EXPECT_EQ(Floats(pool.GetOwnCoordinates()), (std::vector<float>{0.5f, 1, 1.5f, 2, 2.5f, 3, 3.5f}));
  EXPECT_EQ(pool.m_calls, 1);
  EXPECT_EQ(pool.m_last, nullptr);
}

TEST(QmPoolOfPoints, TransformMapsPointsUnlessIdentityAndAlwaysNotifies) {
  QmMatrix identity;
  QmMatrix translation = Translation(1, -1, 2);
  double rotationValues[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // 90 degrees about z
  QmMatrix rotation(rotationValues);
  QmMatrix nearIdentity;
  nearIdentity.m_ad[3] = 1e-300;  // not exactly the identity: points are mapped
  const struct {
    const QmMatrix* matrix;
    std::vector<float> expected;
  } cases[] = {
      {nullptr, {1, 2, 3, 4, 5, 6, 9}},
      {&identity, {1, 2, 3, 4, 5, 6, 9}},
      {&translation, {2, 1, 5, 5, 4, 8, 9}},  // the partial point is untouched
      {&rotation, {-2, 1, 3, -5, 4, 6, 9}},
      {&nearIdentity, {1, 2, 3, 4, 5, 6, 9}},
  };
  for (const auto& c : cases) {
    WatchedPool pool;
    Fill(pool.GetOwnCoordinates(), {1, 2, 3, 4, 5, 6, 9});
    pool.Transform(c.matrix);
    EXPECT_EQ(Floats(pool.GetOwnCoordinates()), c.expected);
    EXPECT_EQ(pool.m_calls, 1);
    EXPECT_EQ(pool.m_last, c.matrix);
  }
}

TEST(QmPoolOfPoints, TwoDimensionalPoolScalesAndTransformsPairs) {
  QmTArray<float> a;
  Fill(a, {1, 2, 3, 4});
  Shared2d pool(&a);
  pool.Scale(2.0);
  EXPECT_EQ(Floats(a), (std::vector<float>{2, 4, 6, 8}));
  QmMatrix t = Translation(1, 1, 5);
  pool.Transform(&t);
  EXPECT_EQ(Floats(a), (std::vector<float>{3, 5, 7, 9}));
  uint32_t index = 0;
  EXPECT_TRUE(pool.FindPoint({7, 9, 0}, 0.1, index));
  EXPECT_EQ(index, 2u);
}

// ---- search ---------------------------------------------------------------------------------

TEST(QmPoolOfPoints, FindPointIsStrictAndAnswersTheLastMatch) {
  QmPoolOfPoints pool;
  Fill(pool.GetOwnCoordinates(), {0, 0, 0, 1, 0, 0, 0.1f, 0, 0, 5, 5, 5});
  const struct {
    QmgVector3d point;
    double tolerance;
    bool found;
    uint32_t index;
  } cases[] = {
      {{0, 0, 0}, 0.0, false, 0xFFFFFFFFu},  // tolerance 0 never finds, even the same point
      {{0, 0, 0}, 0.05, true, 0},
      {{0, 0, 0}, 0.5, true, 6},             // two within: the later one
      {{0.05, 0, 0}, 2.0, true, 6},          // three within: the last one
      {{1, 0, 0}, 1.0, true, 6},             // (0, 0, 0) at exactly 1 is not within
      {{2, 0, 0}, 1.0, false, 0xFFFFFFFFu},  // (1, 0, 0) at exactly the tolerance
      {{5, 5, 5}, 1e-6, true, 9},
      {{9, 9, 9}, 1.0, false, 0xFFFFFFFFu},
  };
  for (const auto& c : cases) {
    uint32_t index = 12345;
    EXPECT_EQ(pool.FindPoint(c.point, c.tolerance, index), c.found);
    EXPECT_EQ(index, c.index) << c.point.m_dX << " " << c.tolerance;
  }
  QmPoolOfPoints empty;
  uint32_t index = 0;
  EXPECT_FALSE(empty.FindPoint({0, 0, 0}, 1.0, index));
  EXPECT_EQ(index, 0xFFFFFFFFu);
}

TEST(QmPoolOfPoints, FindPointComparesInSinglePrecision) {
  // The query is narrowed to float first: a query that rounds onto the
  // stored point is at distance 0.
  QmPoolOfPoints pool;
  Fill(pool.GetOwnCoordinates(), {0.1f, 0, 0});
  uint32_t index = 0;
  EXPECT_TRUE(pool.FindPoint({0.1, 0, 0}, 1e-20, index));
  EXPECT_EQ(index, 0u);
}

}  // namespace

namespace {

TEST(QmPoolOfPoints, AppendedPointsAnswerTheirFloatOffsetAndReachTheSearchIndex) {
  QmCstPtr<QmPoolOfPointsFastFind> pool(new QmPoolOfPointsFastFind);
  const double first[3] = {1.0, 2.0, 3.0};
  const float second[3] = {4.0f, 5.0f, 6.0f};
  EXPECT_EQ(pool->AddPoint(first), 0u);
  EXPECT_EQ(pool->AddPointFloats(second), 3u);
  ASSERT_EQ(pool->GetCoordinates()->GetCount(), 6u);
  EXPECT_EQ(pool->GetCoordinates()->GetData()[2], 3.0f);
  EXPECT_EQ(pool->GetCoordinates()->GetData()[3], 4.0f);
  // The fast-find pool indexed both as they came.
  uint32_t found = 99;
  EXPECT_TRUE(pool->FindPoint(QmgVector3d(4.0, 5.0, 6.0), 1e-6, found));
  EXPECT_EQ(found, 3u);
  EXPECT_TRUE(pool->FindPoint(QmgVector3d(1.0, 2.0, 3.0), 1e-6, found));
  EXPECT_EQ(found, 0u);
}

// The rebuilt indexes order the float offsets by coordinate (-0 as +0),
// then by offset, for small pools and for pools past the radix size alike.
TEST(QmPoolOfPoints, RebuiltIndexesOrderByCoordinateThenOffset) {
  for (const uint32_t count : {7u, 1500u, 70000u}) {
    SCOPED_TRACE(count);
    QmCstPtr<QmPoolOfPointsFastFind> pool(new QmPoolOfPointsFastFind);
    QmTArray<float>& xyz = pool->GetOwnCoordinates();
    uint64_t state = 12345;
    auto next = [&state]() {
      state = state * 6364136223846793005ull + 1442695040888963407ull;
      return static_cast<uint32_t>(state >> 33);
    };
    const float specials[] = {0.0f, -0.0f, -1.5f, 1.5f, -1e30f, 1e30f, 1e-38f, -1e-38f};
    for (uint32_t i = 0; i < 3 * count; ++i) {
      const uint32_t r = next();
      // Many repeated values, so that ties fall to the offsets.
      xyz.Append(r % 4 == 0 ? specials[r % 8] : static_cast<float>(static_cast<int32_t>(r % 200) - 100) * 0.25f);
    }
    pool->RebuildIndex();
    const QmTArray<uint32_t>* indexes[3] = {&pool->m_oIndexByX, &pool->m_oIndexByY, &pool->m_oIndexByZ};
    for (int a = 0; a < 3; ++a) {
      const QmTArray<uint32_t>& index = *indexes[a];
      ASSERT_EQ(index.GetCount(), count);
      std::vector<uint8_t> seen(count, 0);
      for (uint32_t k = 0; k < count; ++k) {
        ASSERT_EQ(index[k] % 3, 0u);
        ASSERT_LT(index[k] / 3, count);
        ASSERT_EQ(seen[index[k] / 3], 0);
        seen[index[k] / 3] = 1;
        if (k == 0) continue;
        const float before = xyz[index[k - 1] + a], here = xyz[index[k] + a];
        ASSERT_TRUE(before < here || (before == here && index[k - 1] < index[k])) << "axis " << a << " at " << k;
      }
    }
  }
}

// Whether the index of the axis runs by coordinate, then by offset.
bool RunsInOrder(const QmTArray<uint32_t>& index, const float* xyz, int axis) {
  for (uint32_t k = 1; k < index.GetCount(); ++k) {
    const float before = xyz[index[k - 1] + axis], here = xyz[index[k] + axis];
    if (!(before < here || (before == here && index[k - 1] < index[k]))) return false;
  }
  return true;
}

// Points added one by one, with searches between the additions, are found
// as in a pool whose indexes were rebuilt over the same points: the lists
// beside the indexes and their merges change no answer, every index stays
// in a rebuilt one's order (by coordinate, then offset), and a point added
// twice by its offset is entered once.
TEST(QmPoolOfPoints, AddedPointsAreFoundAsInARebuiltIndex) {
  QmCstPtr<QmPoolOfPointsFastFind> added(new QmPoolOfPointsFastFind);
  uint64_t state = 987654321;
  auto next = [&state]() {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<uint32_t>(state >> 33);
  };
  // Coordinates on a coarse lattice, so that searches meet several points
  // and equal coordinates leave the order to the offsets.
  auto coordinate = [&next]() { return static_cast<float>(static_cast<int32_t>(next() % 40) - 20) * 0.05f; };
  uint32_t checked = 0;
  for (uint32_t i = 0; i < 3000; ++i) {
    added->AddPoint(coordinate(), coordinate(), coordinate());
    if (i % 7 != 0 && i < 2900) continue;
    QmCstPtr<QmPoolOfPointsFastFind> rebuilt(new QmPoolOfPointsFastFind);
    rebuilt->GetOwnCoordinates() = *added->GetCoordinates();
    rebuilt->RebuildIndex();
    ASSERT_EQ(added->GetIndexedCount(), i + 1);
    EXPECT_TRUE(RunsInOrder(added->m_oIndexByX, added->GetCoordinates()->GetData(), 0)) << i;
    EXPECT_TRUE(RunsInOrder(added->m_oIndexByY, added->GetCoordinates()->GetData(), 1)) << i;
    EXPECT_TRUE(RunsInOrder(added->m_oIndexByZ, added->GetCoordinates()->GetData(), 2)) << i;
    for (int k = 0; k < 4; ++k) {
      const QmgVector3d query(coordinate() + 0.01 * (next() % 3), coordinate(), coordinate());
      const double tolerance = k == 0 ? 1e-6 : 0.02 * (next() % 8 + 1);
      uint32_t a = 1, b = 2;
      const bool foundAdded = added->FindPoint(query, tolerance, a);
      ASSERT_EQ(foundAdded, rebuilt->FindPoint(query, tolerance, b)) << i;
      ASSERT_EQ(a, b) << i;
      checked += foundAdded ? 1 : 0;
    }
  }
  EXPECT_GT(checked, 100u);
  added->AddToIndex(0);
  EXPECT_EQ(added->GetIndexedCount(), 3000u);
}

// An index left to the next search: points added before it are found as
// in an index rebuilt over all points, and so are those added after it.
TEST(QmPoolOfPoints, DeferredIndexesAnswerAsRebuiltOnes) {
  QmCstPtr<QmPoolOfPointsFastFind> deferred(new QmPoolOfPointsFastFind);
  uint64_t state = 123456789;
  auto next = [&state]() {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<uint32_t>(state >> 33);
  };
  auto coordinate = [&next]() { return static_cast<float>(static_cast<int32_t>(next() % 30) - 15) * 0.05f; };
  for (uint32_t i = 0; i < 2000; ++i) deferred->AddPoint(coordinate(), coordinate(), coordinate());
  deferred->RebuildIndex();
  uint32_t checked = 0;
  auto compare = [&](uint32_t round) {
    QmCstPtr<QmPoolOfPointsFastFind> rebuilt(new QmPoolOfPointsFastFind);
    rebuilt->GetOwnCoordinates() = *deferred->GetCoordinates();
    rebuilt->RebuildIndex();
    for (int k = 0; k < 50; ++k) {
      const QmgVector3d query(coordinate() + 0.01 * (next() % 3), coordinate(), coordinate());
      const double tolerance = k % 5 == 0 ? 1e-6 : 0.02 * (next() % 8 + 1);
      uint32_t a = 1, b = 2;
      const bool found = deferred->FindPoint(query, tolerance, a);
      ASSERT_EQ(found, rebuilt->FindPoint(query, tolerance, b)) << round;
      ASSERT_EQ(a, b) << round;
      checked += found ? 1 : 0;
    }
  };
  for (uint32_t round = 0; round < 3; ++round) {
    deferred->DeferIndex();
    EXPECT_EQ(deferred->GetIndexedCount(), deferred->GetNumberOfPoints());
    for (int i = 0; i < 300; ++i) deferred->AddPoint(coordinate(), coordinate(), coordinate());
    compare(round);
    for (int i = 0; i < 300; ++i) deferred->AddPoint(coordinate(), coordinate(), coordinate());
    compare(round);
    EXPECT_EQ(deferred->GetIndexedCount(), deferred->GetNumberOfPoints());
  }
  EXPECT_GT(checked, 100u);
}

}  // namespace

namespace {

// Whatever way the points entered the search (in place while few, through
// the lists beside the indexes and their merges, a rebuild, a deferred
// index), a search finds a point exactly when one lies within the
// tolerance, and the nearest one, as a plain pass over every point
// measures them (points off any lattice, so that no distance ties).
TEST(QmPoolOfPoints, FastFindAnswersTheNearestPointWithinTheTolerance) {
  QmCstPtr<QmPoolOfPointsFastFind> pool(new QmPoolOfPointsFastFind);
  uint64_t state = 4242;
  auto unit = [&state]() {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<double>(state >> 11) / static_cast<double>(1ull << 53);
  };
  auto nearest = [&pool](const QmgVector3d& q, double tolerance, double& best) {
    const float f[3] = {static_cast<float>(q.m_dX), static_cast<float>(q.m_dY), static_cast<float>(q.m_dZ)};
    const QmTArray<float>& xyz = *pool->GetCoordinates();
    best = tolerance * tolerance;
    bool found = false;
    for (uint32_t i = 0; i + 2 < xyz.GetCount(); i += 3) {
      const float dx = xyz[i] - f[0], dy = xyz[i + 1] - f[1], dz = xyz[i + 2] - f[2];
      const double d2 = double(dx * dx + dy * dy + dz * dz);
      if (d2 < best) {
        best = d2;
        found = true;
      }
    }
    return found;
  };
  uint32_t checked = 0, found = 0;
  auto check = [&](const char* stage) {
    const QmTArray<float>& xyz = *pool->GetCoordinates();
    for (int k = 0; k < 30; ++k) {
      // About half the queries next to a point of the pool.
      const uint32_t at = 3 * static_cast<uint32_t>(unit() * (xyz.GetCount() / 3));
      const bool nearPoint = k % 2 == 0 && at + 2 < xyz.GetCount();
      const QmgVector3d q = nearPoint ? QmgVector3d(xyz[at] + 0.01 * unit(), xyz[at + 1] - 0.01 * unit(), xyz[at + 2])
                                      : QmgVector3d(2 * unit() - 1, 2 * unit() - 1, 2 * unit() - 1);
      const double tolerance = k % 3 == 0 ? 0.003 : k % 3 == 1 ? 0.03 : 0.15;
      double best = 0.0;
      const bool expected = nearest(q, tolerance, best);
      uint32_t index = 7;
      ASSERT_EQ(pool->FindPoint(q, tolerance, index), expected) << stage << " " << xyz.GetCount() / 3;
      ++checked;
      if (!expected) continue;
      ++found;
      const float dx = xyz[index] - float(q.m_dX), dy = xyz[index + 1] - float(q.m_dY),
                  dz = xyz[index + 2] - float(q.m_dZ);
      EXPECT_EQ(double(dx * dx + dy * dy + dz * dz), best) << stage << " " << xyz.GetCount() / 3;
    }
  };
  for (uint32_t i = 1; i <= 2000; ++i) {
    pool->AddPoint(static_cast<float>(2 * unit() - 1), static_cast<float>(2 * unit() - 1),
                   static_cast<float>(2 * unit() - 1));
    if (i % 97 == 0) check("added");
  }
  pool->RebuildIndex();
  check("rebuilt");
  for (uint32_t i = 0; i < 300; ++i)
    pool->AddPoint(static_cast<float>(unit()), static_cast<float>(unit()), static_cast<float>(unit()));
  check("added after the rebuild");
  pool->DeferIndex();
  for (uint32_t i = 0; i < 100; ++i)
    pool->AddPoint(static_cast<float>(unit()), static_cast<float>(-unit()), static_cast<float>(unit()));
  check("deferred");
  EXPECT_GT(found, checked / 4);
}

}  // namespace

namespace {

// The search answers from the points entered in it alone (not from floats
// appended to the array behind its back), the first point in float order
// where several lie at the very place, and any point within the tolerance
// however near its edge, at coordinates large and small and for a
// tolerance too small for the grid; a copy of a pool searched before
// answers alike once the original is gone. The pools hold enough points
// for the grid to answer.
TEST(QmPoolOfPoints, FastFindAnswersFromTheEnteredPointsAndTheFirstAtThePlace) {
  struct Case {
    const char* name;
    float origin;      // added to every coordinate
    double offset;     // of the query from the place, along x, in tolerances
    double tolerance;
    bool found;
  };
  const Case cases[] = {
      {"at the place", 0.0f, 0.0, 1e-6, true},
      {"at the place, far from the origin", 1000.0f, 0.0, 1e-6, true},
      {"just within the tolerance", 0.0f, 0.999, 1e-3, true},
      {"just within, far from the origin", 1000.0f, 0.99, 1e-2, true},
      {"just beyond the tolerance", 0.0f, 1.001, 1e-3, false},
      {"just beyond, far from the origin", 1000.0f, 1.01, 1e-2, false},
      {"at the place, a tiny tolerance", 0.0f, 0.0, 1e-17, true},
  };
  // Points far off, added after the others: enough of them for the grid.
  auto pad = [](QmPoolOfPointsFastFind& pool) {
    for (int k = 0; k < 300; ++k) pool.AddPoint(500.0f + static_cast<float>(k), -500.0f, 500.0f);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const float o = c.origin;
    const float at[3] = {1 + o, 2 + o, 3 + o};
    // The first pool holds the place at floats 0, 6 and 9 (rebuilt) and 12
    // (added), another point at float 3. The second holds two other points,
    // the place appended behind its back at float 6 and added at float 9.
    QmCstPtr<QmPoolOfPointsFastFind> entered(new QmPoolOfPointsFastFind);
    Fill(entered->GetOwnCoordinates(), {at[0], at[1], at[2], 4 + o, 5 + o, 6 + o, at[0], at[1], at[2], at[0], at[1], at[2]});
    entered->RebuildIndex();
    entered->AddPoint(at[0], at[1], at[2]);
    pad(*entered);
    QmCstPtr<QmPoolOfPointsFastFind> behind(new QmPoolOfPointsFastFind);
    Fill(behind->GetOwnCoordinates(), {-50 + o, -50 + o, -50 + o, 4 + o, 5 + o, 6 + o});
    behind->RebuildIndex();
    Fill(behind->GetOwnCoordinates(), {at[0], at[1], at[2]});
    behind->AddPoint(at[0], at[1], at[2]);
    pad(*behind);
    const QmgVector3d query(double{at[0]} + c.offset * c.tolerance, at[1], at[2]);
    // The truth as the search measures: single-precision differences.
    const float dx = at[0] - static_cast<float>(query.m_dX);
    ASSERT_EQ(double(dx * dx) <= c.tolerance * c.tolerance, c.found) << "the case's own expectation";
    for (QmPoolOfPointsFastFind* pool : {entered.Get(), behind.Get()}) {
      uint32_t index = 7;
      const bool found = pool->FindPoint(query, c.tolerance, index);
      EXPECT_EQ(found, c.found);
      if (!found) {
        EXPECT_EQ(index, 0xFFFFFFFFu);
        continue;
      }
      if (pool == behind.Get()) {
        EXPECT_EQ(index, 9u);
      } else if (c.offset == 0.0) {
        EXPECT_EQ(index, 0u);
      } else {
        EXPECT_TRUE(index == 0 || index == 6 || index == 9 || index == 12) << index;
      }
    }
    // A copy made after the searches answers alone.
    QmCstPtr<QmPoolOfPointsFastFind> copy(new QmPoolOfPointsFastFind(*behind));
    behind = nullptr;
    uint32_t index = 7;
    EXPECT_EQ(copy->FindPoint(query, c.tolerance, index), c.found);
    EXPECT_EQ(index, c.found ? 9u : 0xFFFFFFFFu);
  }
  // Two points as near on either side of the query along x: the walk
  // meets the first on every axis first, then the second along x, and
  // answers the one it met last.
  QmCstPtr<QmPoolOfPointsFastFind> pool(new QmPoolOfPointsFastFind);
  const float d = 1.0f / 1024.0f;
  pool->AddPoint(1.0f - d, 2.0f, 3.0f);
  pool->AddPoint(1.0f + d, 2.0f, 3.0f);
  pad(*pool);
  uint32_t index = 7;
  EXPECT_TRUE(pool->FindPoint(QmgVector3d(1.0, 2.0, 3.0), 2.0 * d, index));
  EXPECT_EQ(index, 3u);
}

}  // namespace

namespace {

// Points off the query by less than a float square can hold measure no
// distance at all without being at its place: the search answers as the
// walk over the indexes does, which ends at the first such point it meets
// in coordinate order (here the point at the place, at float 3), whatever
// the number of points in the pool.
TEST(QmPoolOfPoints, FastFindAnswersTheWalksPointAmongPointsMeasuringNoDistance) {
  struct Case {
    const char* name;
    float off[3];  // the first point's coordinates; the second is at the origin
    int pad;       // far points added after both
  };
  const float tiny = 1e-23f;  // its square is below the least float
  const Case cases[] = {
      {"off along x, few points", {tiny, 0.0f, 0.0f}, 0},
      {"off along x, many points", {tiny, 0.0f, 0.0f}, 300},
      {"off along every axis, few points", {tiny, tiny, tiny}, 0},
      {"off along every axis, many points", {tiny, tiny, tiny}, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.off[0] * c.off[0], 0.0f) << "the case's own expectation";
    QmCstPtr<QmPoolOfPointsFastFind> pool(new QmPoolOfPointsFastFind);
    pool->AddPoint(c.off[0], c.off[1], c.off[2]);
    pool->AddPoint(0.0f, 0.0f, 0.0f);
    for (int k = 0; k < c.pad; ++k) pool->AddPoint(500.0f + static_cast<float>(k), -500.0f, 500.0f);
    uint32_t index = 7;
    EXPECT_TRUE(pool->FindPoint(QmgVector3d(0.0, 0.0, 0.0), 1e-6, index));
    EXPECT_EQ(index, 3u);
  }
}

}  // namespace

namespace {

// A point with a coordinate that is not a number lies within no tolerance
// of anything and has no place in the order of an axis: among the others,
// entered one at a time or all at once, whatever the sign of its
// coordinate and the number of points, it hides none of them from the
// search.
TEST(QmPoolOfPoints, FastFindFindsThePointsBesideOnesThatAreNotNumbers) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    std::vector<float> points;
    bool added;      // points entered one at a time (else all at once)
    int pad;         // far points after the others
    uint32_t sought;  // the float index of the point searched at its place
  };
  const Case cases[] = {
      {"added one at a time", {1, 3, -nan, nan, 1, 3, 2, 3, 1, 1, 2, 1, 3, 2, -nan, nan, 3, 2}, true, 0, 9},
      {"all at once, the sign set", {-nan, 3, 1, 1, 2, 1, 1, 1, 1}, false, 0, 3},
      {"added, many points", {1, 3, -nan, nan, 1, 3, 2, 3, 1, 1, 2, 1, 3, 2, -nan, nan, 3, 2}, true, 300, 9},
      {"all at once, many points", {-nan, 3, 1, 1, 2, 1, 1, 1, 1}, false, 300, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmPoolOfPointsFastFind> pool(new QmPoolOfPointsFastFind);
    for (size_t i = 0; i < c.points.size(); i += 3) {
      if (c.added)
        pool->AddPoint(c.points[i], c.points[i + 1], c.points[i + 2]);
      else
        Fill(pool->GetOwnCoordinates(), {c.points[i], c.points[i + 1], c.points[i + 2]});
    }
    if (!c.added) pool->RebuildIndex();
    for (int k = 0; k < c.pad; ++k) pool->AddPoint(500.0f + static_cast<float>(k), -500.0f, 500.0f);
    const float* at = c.points.data() + c.sought;
    for (const double offset : {0.0, 0.25}) {
      uint32_t index = 7;
      EXPECT_TRUE(pool->FindPoint(QmgVector3d(at[0] + offset, at[1], at[2]), 0.5, index)) << offset;
      EXPECT_EQ(index, c.sought) << offset;
    }
  }
}

}  // namespace

namespace {

// Whatever the pool's size, few points or many, and however its points
// came (one at a time, searched after each; all at once; an index
// deferred), the search answers the first point at the very place, the
// one point near a query, and none far from all: the same answers from
// the walk over the indexes and from the grid.
TEST(QmPoolOfPoints, FastFindAnswersAlikeWhateverThePoolsSize) {
  enum class Entry { kAddedAndSearched, kAllAtOnce, kDeferred };
  const Entry entries[] = {Entry::kAddedAndSearched, Entry::kAllAtOnce, Entry::kDeferred};
  const double tolerance = 0.1;
  const float place[3] = {0.5f, 0.5f, 0.5f};
  // Point k apart from the place and from each other by more than the
  // tolerance; the place is point 0 and, past one point, the last too.
  auto pointOf = [&](uint32_t k, uint32_t n, float out[3]) {
    const bool atPlace = k == 0 || (n > 1 && k + 1 == n);
    out[0] = atPlace ? place[0] : 10.0f + static_cast<float>(k);
    out[1] = atPlace ? place[1] : -static_cast<float>(k);
    out[2] = atPlace ? place[2] : 3.0f * static_cast<float>(k);
  };
  for (const uint32_t n : {1u, 2u, 7u, 8u, 9u, 40u, 300u})
    for (const Entry entry : entries) {
      SCOPED_TRACE(testing::Message() << n << " points, entry " << static_cast<int>(entry));
      QmCstPtr<QmPoolOfPointsFastFind> pool(new QmPoolOfPointsFastFind);
      for (uint32_t k = 0; k < n; ++k) {
        float p[3];
        pointOf(k, n, p);
        if (entry != Entry::kAddedAndSearched) {
          Fill(pool->GetOwnCoordinates(), {p[0], p[1], p[2]});
          continue;
        }
        pool->AddPoint(p[0], p[1], p[2]);
        uint32_t index = 7;
        ASSERT_TRUE(pool->FindPoint(QmgVector3d(p[0], p[1], p[2]), tolerance, index)) << k;
        EXPECT_EQ(index, k + 1 == n && n > 1 ? 0u : 3 * k) << k;
      }
      if (entry == Entry::kAllAtOnce) pool->RebuildIndex();
      if (entry == Entry::kDeferred) pool->DeferIndex();
      uint32_t index = 7;
      EXPECT_TRUE(pool->FindPoint(QmgVector3d(place[0], place[1], place[2]), tolerance, index));
      EXPECT_EQ(index, 0u);
      for (uint32_t k = 1; k + 1 < n; ++k) {
        float p[3];
        pointOf(k, n, p);
        index = 7;
        EXPECT_TRUE(pool->FindPoint(QmgVector3d(p[0] + 0.03, p[1] - 0.02, p[2] + 0.01), tolerance, index)) << k;
        EXPECT_EQ(index, 3 * k) << k;
      }
      index = 7;
      EXPECT_FALSE(pool->FindPoint(QmgVector3d(5.0, 5.0, 5.0), tolerance, index));
      EXPECT_EQ(index, 0xFFFFFFFFu);
    }
}

}  // namespace
