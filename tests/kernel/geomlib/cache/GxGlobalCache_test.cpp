/*
 * Checks that every context keeps its own caches of geometry entries, one per kind, with a size
 * limit, an eviction order and removal when the geometry changes or dies. The tests insert entries
 * that count their own deletion through a fixture, which owns a context and the lines used as
 * keys, then read the order, the limits and the counter. Lines are made on demand by index, so in
 * the filling loops a smaller index means an older entry. The counter has to outlive the entries
 * that write to it.
 */
#include "geomlib/cache/GxGlobalCache.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "geomlib/base/GxContext.h"
#include "geomlib/cache/GxCache.h"
#include "geomlib/cache/GxCacheMgr.h"
#include "geomlib/curves/GxLine.h"

namespace {

// An entry that counts its deletions.
class CountedEntry : public GxCurveCacheEntry {
 public:
  explicit CountedEntry(int* deletions) : m_pDeletions(deletions) {}
  ~CountedEntry() override { ++*m_pDeletions; }

 private:
  int* m_pDeletions;
};

struct ContextDeleter {
  void operator()(GxContext* context) const { delete context; }
};
using ContextPtr = std::unique_ptr<GxContext, ContextDeleter>;

ContextPtr MakeContext() { return ContextPtr(new GxContext(0, 0, 0, 0)); }

GxLine* MakeLine(GxContext* context, double x) {
  return new (context) GxLine(GxVector3d(x, 0, 0), GxVector3d(0, 0, 1), 3, false);
}

struct Fixture {
  ContextPtr context = MakeContext();
  std::vector<GxLine*> lines;
  int deletions = 0;
  GxCache* curves() const { return context->GetGlobalCache()->GetCache(kGxCacheKindCurve); }
  // Fills every gap up to the index: line(5) on an empty fixture makes six lines, at x = 0 to 5.
  // Pointers handed out earlier survive growth of the vector.
  GxLine* line(size_t i) {
    while (lines.size() <= i) lines.push_back(MakeLine(context.get(), static_cast<double>(lines.size())));
    return lines[i];
  }
  // The in-use mark is set before the entry is handed over, so it already counts when Insert makes
  // room. The returned pointer is good only while the cache keeps the entry, which a later
  // insertion can end.
  CountedEntry* insert(size_t i, bool inUse = false) {
    auto* entry = new (context.get()) CountedEntry(&deletions);
    entry->SetInUse(inUse);
    GxGlobalCache::Insert(kGxCacheKindCurve, line(i), entry);
    return entry;
  }
  // Runs before the members are destroyed, so the lines go while the context and the counter still
  // exist. Deleting a line also deletes its entry, which writes to the counter.
  ~Fixture() {
    for (GxLine* l : lines) delete l;
  }
};

TEST(GxGlobalCache, EveryContextHasItsCachesWithTheFloorLimits) {
  ContextPtr context(new GxContext(0, 50, 0, 33));
  GxGlobalCache* global = context->GetGlobalCache();
  ASSERT_NE(global, nullptr);
  ASSERT_NE(global->GetManager(), nullptr);
  // The constructor arguments go to kinds 0 to 3 in order. A value under the floor is raised: 0
  // becomes 100 for kind 0 and 20 for kind 2, while 50 and 33 stay as they are.
  const uint32_t expected[4] = {100, 50, 20, 33};
  for (uint32_t kind = 0; kind < 4; ++kind) {
    ASSERT_NE(global->GetCache(kind), nullptr);
    EXPECT_EQ(global->GetCache(kind)->GetLimit(), expected[kind]);
  }
  EXPECT_EQ(global->GetCache(4), nullptr);
}

TEST(GxGlobalCache, TheCacheStaysWithinItsLimitAndEvictsTheOldest) {
  Fixture f;
  for (size_t i = 0; i < 100; ++i) f.insert(i);
  EXPECT_EQ(f.deletions, 0);
  f.insert(100);
  EXPECT_EQ(f.deletions, 1);
  EXPECT_EQ(GxGlobalCache::Find(kGxCacheKindCurve, f.line(0)), nullptr);
  EXPECT_NE(GxGlobalCache::Find(kGxCacheKindCurve, f.line(1)), nullptr);
  // Filling far past the bound keeps the count at the limit.
  for (size_t i = 101; i < 1000; ++i) f.insert(i);
  EXPECT_EQ(f.curves()->GetCount(), 100u);
  // 1000 insertions so far, less the 100 entries kept, give 900 deletions.
  EXPECT_EQ(f.deletions, 900);
  // A second entry for a cached object replaces the first.
  CountedEntry* replacement = f.insert(999);
  EXPECT_EQ(f.deletions, 901);
  EXPECT_EQ(GxGlobalCache::Find(kGxCacheKindCurve, f.line(999)), replacement);
  EXPECT_EQ(f.curves()->GetCount(), 100u);
}

TEST(GxGlobalCache, OnlyEntriesNearEvictionMoveToTheFront) {
  // Position p of the object inserted k-th of 100 is 99 - k.
  struct Case {
    uint32_t position;
    bool moves;
  };
  for (const Case c : {Case{0, false}, Case{95, false}, Case{96, true}, Case{99, true}}) {
    Fixture f;
    for (size_t i = 0; i < 100; ++i) f.insert(i);
    GxLine* key = f.line(99 - c.position);
    GxObject* entry = GxGlobalCache::Find(kGxCacheKindCurve, key);
    EXPECT_EQ(GxGlobalCache::GetOrCreate(kGxCacheKindCurve, key), entry);
    uint32_t position = 1000;
    ASSERT_EQ(f.curves()->FindIndex(key, position), entry);
    EXPECT_EQ(position, c.moves ? 0u : c.position) << c.position;
    EXPECT_EQ(f.deletions, 0);
  }
}

TEST(GxGlobalCache, CurveCachesInUseAreRotatedAndTheLimitGrows) {
  Fixture f;
  for (size_t i = 0; i < 100; ++i) f.insert(i, true);
  // This makes 101 entries against a limit of 100, and all the older ones are in use. None of them
  // can be evicted, so the limit goes up by 10 instead.
  f.insert(100);
  EXPECT_EQ(f.deletions, 0);
  EXPECT_EQ(f.curves()->GetLimit(), 110u);
  EXPECT_EQ(f.curves()->GetCount(), 101u);
  // 99 pinned entries went to the front, before the new one.
  EXPECT_EQ(f.curves()->GetKey(99), f.line(100));
  // Entries not in use go first once the count passes the new limit.
  for (size_t i = 101; i < 120; ++i) f.insert(i);
  EXPECT_LE(f.curves()->GetCount(), f.curves()->GetLimit());
  for (size_t i = 0; i < 100; ++i) EXPECT_NE(GxGlobalCache::Find(kGxCacheKindCurve, f.line(i)), nullptr) << i;
}

TEST(GxGlobalCache, AGeometryThatChangesOrDiesLosesItsEntry) {
  Fixture f;
  f.insert(0);
  f.insert(1);
  f.insert(2);
  f.line(0)->Notify(kGxEventAboutToChange, nullptr, nullptr);
  EXPECT_EQ(GxGlobalCache::Find(kGxCacheKindCurve, f.line(0)), nullptr);
  EXPECT_EQ(f.deletions, 1);
  // Events that change nothing keep it.
  f.line(1)->Notify(kGxEventCopied, nullptr, nullptr);
  EXPECT_NE(GxGlobalCache::Find(kGxCacheKindCurve, f.line(1)), nullptr);
  f.line(1)->Notify(kGxEventDestroyed, nullptr, nullptr);
  EXPECT_EQ(f.deletions, 2);
  // Deleting the geometry drops its entry, so a new object at its address
  // cannot inherit it.
  delete f.lines[2];
  // Takes the dead pointer out of the list, or the fixture's destructor would delete the line a
  // second time. The next request for index 2 makes a new line.
  f.lines.pop_back();
  EXPECT_EQ(f.deletions, 3);
  EXPECT_EQ(f.curves()->GetCount(), 0u);
  // Objects never cached, or without context, are no fault.
  GxGlobalCache::Invalidate(kGxCacheKindCurve, f.line(5));
  GxLine loose(GxVector3d(0, 0, 0), GxVector3d(1, 0, 0), 3, false);
  GxGlobalCache::Invalidate(kGxCacheKindCurve, &loose);
  EXPECT_EQ(GxGlobalCache::GetOrCreate(kGxCacheKindCurve, &loose), nullptr);
  EXPECT_EQ(GxGlobalCache::Find(kGxCacheKindCurve, nullptr), nullptr);
}

TEST(GxGlobalCache, KindsWithoutEntryGiveNullAndBuildNothing) {
  Fixture f;
  // A surface on no face has no trimmed-surface entry; a curve is no B-rep;
  // a kind beyond the four has no cache.
  for (uint32_t kind : {kGxCacheKindTrimmedSurface, kGxCacheKindBrep, 4u, 77u})
    EXPECT_EQ(GxGlobalCache::GetOrCreate(kind, f.line(0)), nullptr) << kind;
  for (uint32_t kind = 0; kind < 4; ++kind) EXPECT_EQ(f.context->GetGlobalCache()->GetCache(kind)->GetCount(), 0u);
}

TEST(GxGlobalCache, KindsOnTheWaitingListBuildNoEntryYet) {
  Fixture f;
  GxObject* object = new (f.context.get()) GxObject();
  // The name only labels a failure. The kind has to be below 4, as the count check dereferences
  // that kind's cache.
  struct Row {
    uint32_t kind;
    const char* entry;
  };
  const std::vector<Row> rows = {
#define GX_WAITING_CACHE_ENTRY(kind, entry, needs, owner) {kind, #entry},
#include "geomlib/cache/GxWaitingCacheEntries.def"
#undef GX_WAITING_CACHE_ENTRY
  };
  for (const Row& row : rows) {
    EXPECT_EQ(GxGlobalCache::GetOrCreate(row.kind, object), nullptr) << row.entry;
    EXPECT_EQ(f.context->GetGlobalCache()->GetCache(row.kind)->GetCount(), 0u) << row.entry;
  }
  delete object;
}

TEST(GxGlobalCache, ALaterManagerRaisesTheLimitsForItsLifetime) {
  Fixture f;
  GxCacheMgr* inner = new (f.context.get()) GxCacheMgr(f.context.get(), 150, 5, 5, 5);
  EXPECT_EQ(f.curves()->GetLimit(), 150u);
  // A smaller request keeps the larger limit below it.
  EXPECT_EQ(f.context->GetGlobalCache()->GetCache(kGxCacheKindSurface)->GetLimit(), 20u);
  for (size_t i = 0; i < 150; ++i) f.insert(i);
  EXPECT_EQ(f.deletions, 0);
  delete inner;
  EXPECT_EQ(f.curves()->GetLimit(), 100u);
  EXPECT_EQ(f.curves()->GetCount(), 100u);
  EXPECT_EQ(f.deletions, 50);
  // The newest hundred stay.
  EXPECT_NE(GxGlobalCache::Find(kGxCacheKindCurve, f.line(149)), nullptr);
  EXPECT_EQ(GxGlobalCache::Find(kGxCacheKindCurve, f.line(49)), nullptr);
  EXPECT_NE(f.context->GetGlobalCache()->GetManager(), nullptr);
}

TEST(GxGlobalCache, DestroyingTheContextDeletesEveryEntry) {
  int deletions = 0;
  {
    ContextPtr context = MakeContext();
    std::vector<std::unique_ptr<GxObject>> keys;
    for (int i = 0; i < 30; ++i) {
      keys.emplace_back(new (context.get()) GxObject());
      for (uint32_t kind = 0; kind < 4; ++kind)
        GxGlobalCache::Insert(kind, keys.back().get(), new (context.get()) CountedEntry(&deletions));
    }
    EXPECT_EQ(deletions, 3 * 10);  // kinds 1 to 3 keep 20 each
    // The keys are still alive here, so the remaining 90 entries are deleted by the context and
    // not through their objects.
    context.reset();
    // Kind 0 held all 30, kinds 1 to 3 their 20 each.
    EXPECT_EQ(deletions, 3 * 10 + 30 + 3 * 20);
  }
}

TEST(GxGlobalCache, TwoContextsOnTwoThreadsKeepTheirOwnEntries) {
  constexpr int kRounds = 2000;
  int failures[2] = {0, 0};
  auto work = [&](int t) {
    Fixture f;
    for (int i = 0; i < kRounds; ++i) {
      CountedEntry* entry = f.insert(static_cast<size_t>(i % 150));
      if (GxGlobalCache::Find(kGxCacheKindCurve, f.line(static_cast<size_t>(i % 150))) != entry) ++failures[t];
      if (f.curves()->GetCount() > 100) ++failures[t];
    }
    // Every deletion this thread saw was of its own entries.
    if (f.deletions != kRounds - static_cast<int>(f.curves()->GetCount())) ++failures[t];
  };
  std::thread a(work, 0);
  std::thread b(work, 1);
  a.join();
  b.join();
  EXPECT_EQ(failures[0], 0);
  EXPECT_EQ(failures[1], 0);
}

}  // namespace
