// The refinement context a face fallback publishes is the calling
// thread's own, and a scope hands back what was published before it.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tessellation/QmRefinementContext.h"

namespace {

void* Values(int i) {
  void* const all[5] = {GetRefinementContextA(), GetRefinementContextB(), GetRefinementContextC(),
                        GetRefinementMap1(), GetRefinementMap2()};
  return all[i];
}

bool AllNull() {
  for (int i = 0; i < 5; ++i)
    if (Values(i) != nullptr) return false;
  return GetRefinementBoundaryPointMap() == nullptr;
}

TEST(QmRefinementContext, ScopesNestAndRestore) {
  ASSERT_TRUE(AllNull());
  QmRefinementBoundaryPointMap outerMap, innerMap;
  int slots[10];
  {
    const QmRefinementBoundaryScope outer(&outerMap);
    const QmRefinementRetriangulationScope outerPointers(&slots[0], &slots[1], &slots[2], &slots[3], &slots[4]);
    EXPECT_EQ(GetRefinementBoundaryPointMap(), &outerMap);
    {
      // A nested run (a second attempt publishes no map at all).
      const QmRefinementBoundaryScope inner(nullptr);
      const QmRefinementRetriangulationScope innerPointers(&slots[5], &slots[6], &slots[7], &slots[8], &slots[9]);
      EXPECT_EQ(GetRefinementBoundaryPointMap(), nullptr);
      for (int i = 0; i < 5; ++i) EXPECT_EQ(Values(i), &slots[5 + i]);
      {
        const QmRefinementBoundaryScope innermost(&innerMap);
        EXPECT_EQ(GetRefinementBoundaryPointMap(), &innerMap);
      }
      EXPECT_EQ(GetRefinementBoundaryPointMap(), nullptr);
    }
    EXPECT_EQ(GetRefinementBoundaryPointMap(), &outerMap);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Values(i), &slots[i]);
  }
  EXPECT_TRUE(AllNull());
}

TEST(QmRefinementContext, EachThreadSeesItsOwn) {
  // Two threads publish at the same time and each reads back only its own
  // values, many times over; a third that publishes nothing sees nulls.
  std::atomic<int> ready{0};
  std::atomic<bool> wrong{false};
  auto publisher = [&](QmRefinementBoundaryPointMap* map, int* base) {
    const QmRefinementBoundaryScope scope(map);
    const QmRefinementRetriangulationScope pointers(base, base + 1, base + 2, base + 3, base + 4);
    ++ready;
    while (ready.load() < 3) std::this_thread::yield();
    for (int k = 0; k < 10000; ++k) {
      if (GetRefinementBoundaryPointMap() != map) wrong = true;
      for (int i = 0; i < 5; ++i)
        if (Values(i) != base + i) wrong = true;
    }
  };
  QmRefinementBoundaryPointMap mapA, mapB;
  int slotsA[5], slotsB[5];
  std::thread a(publisher, &mapA, slotsA);
  std::thread b(publisher, &mapB, slotsB);
  std::thread c([&] {
    ++ready;
    while (ready.load() < 3) std::this_thread::yield();
    for (int k = 0; k < 10000; ++k)
      if (!AllNull()) wrong = true;
  });
  a.join();
  b.join();
  c.join();
  EXPECT_FALSE(wrong.load());
  EXPECT_TRUE(AllNull());
}

}  // namespace
