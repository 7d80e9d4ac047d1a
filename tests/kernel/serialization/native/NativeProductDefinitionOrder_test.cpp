// The fallback order of the native model file record: a product definition
// comes after the definitions its relationships point to; loops and
// definitions outside the list do not hold the others back.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "../GraphicsStreamSupport.h"
#include "core/QmCountedPtrLists.h"
#include "product/QmProductDefinition.h"
#include "product/QmProductRelationship.h"
#include "serialization/native/QmNativeProductDefinitionOrder.h"

namespace {

using Order = QmNativeProductDefinitionOrder;
using NativeProductDefinitionOrderTest = gfxtest::SessionTest;

// n definitions in a list, with relationships from .first to .second; one
// extra definition outside the list is index n.
struct Definitions {
  Definitions(uint32_t n, const std::vector<std::pair<uint32_t, uint32_t>>& links) {
    for (uint32_t i = 0; i <= n; ++i) all.push_back(new QmProductDefinition);
    for (uint32_t i = 0; i < n; ++i) list.Append(all[i]);
    for (auto [from, to] : links) all[from]->AddRelationship(new QmProductRelationship(all[to], nullptr, nullptr));
    extra.Append(all[n]);
  }
  ~Definitions() {
    // Removed one by one: the child also drops its using product, which
    // would otherwise hold a loop of definitions alive.
    for (QmProductDefinition* d : all)
      while (d->m_aRelationships.GetCount() != 0)
        d->RemoveRelationship(static_cast<QmProductRelationship*>(d->m_aRelationships.GetAt(0)));
    list.Clear();
    extra.Clear();
  }
  std::vector<QmProductDefinition*> all;
  QmCountedPtrArray<QmProductDefinition> list;
  QmCountedPtrArray<QmProductDefinition> extra;  // holds the outside one
};

TEST_F(NativeProductDefinitionOrderTest, FallbackWritesEachDefinitionAfterItsRelatedOnes) {
  struct Case {
    uint32_t n;
    std::vector<std::pair<uint32_t, uint32_t>> links;
    std::vector<uint32_t> expected;
  };
  const Case cases[] = {
      {0, {}, {}},
      {3, {}, {0, 1, 2}},
      {3, {{1, 2}}, {0, 2, 1}},
      {3, {{0, 1}, {1, 2}}, {2, 1, 0}},
      // A relationship to a definition outside the list does not wait.
      {2, {{0, 2}}, {0, 1}},
      // A loop is left out; the others are still written.
      {3, {{0, 1}, {1, 0}}, {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    Definitions d(c.n, c.links);
    EXPECT_EQ(Order::Fallback(d.list), c.expected);
  }
}

TEST_F(NativeProductDefinitionOrderTest, ReadinessAndLookupAtTheEdges) {
  Definitions d(2, {{0, 1}});
  EXPECT_EQ(Order::FindPointerIndex(d.list, d.all[1]), 1u);
  EXPECT_EQ(Order::FindPointerIndex(d.list, d.all[2]), Order::kNotFound);
  EXPECT_EQ(Order::FindPointerIndex(d.list, nullptr), Order::kNotFound);
  EXPECT_FALSE(Order::IsReady(d.list, 2, {false, false}));
  EXPECT_FALSE(Order::IsReady(d.list, 0, {false, false}));
  EXPECT_TRUE(Order::IsReady(d.list, 0, {false, true}));
  // Written flags shorter than the list count as not written.
  EXPECT_FALSE(Order::IsReady(d.list, 0, {}));
}

TEST_F(NativeProductDefinitionOrderTest, FirstUnflaggedDefinitionIsFoundDepthFirst) {
  // 0 uses 1 and 2, 1 uses 3; flags mark internal products (bit 1).
  struct Case {
    std::vector<bool> internal;  // per definition 0..3
    int expected;                // index found from 0, -1 none
  };
  const Case cases[] = {
      {{false, false, false, false}, 0},
      {{true, false, false, false}, 1},
      {{true, true, false, false}, 3},
      {{true, true, false, true}, 2},
      {{true, true, true, true}, -1},
  };
  for (const Case& c : cases) {
    Definitions d(4, {});
    d.all[0]->AddSubProduct(d.all[1]);
    d.all[0]->AddSubProduct(d.all[2]);
    d.all[1]->AddSubProduct(d.all[3]);
    d.all[3]->AddSubProduct(d.all[1]);  // a loop is walked once
    for (uint32_t i = 0; i < 4; ++i)
      if (c.internal[i]) d.all[i]->m_sLoadState.m_uiFlags |= 2u;
    QmProductDefinition* found = Order::FindFirstUnflagged(d.all[0]);
    EXPECT_EQ(found, c.expected < 0 ? nullptr : d.all[c.expected]) << c.expected;
    for (QmProductDefinition* def : d.all) def->ClearSubProducts();
  }
  EXPECT_EQ(Order::FindFirstUnflagged(nullptr), nullptr);
}

}  // namespace
