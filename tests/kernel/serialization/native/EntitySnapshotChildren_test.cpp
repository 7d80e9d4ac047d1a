// The children caches of product definitions and occurrences.
#include <gtest/gtest.h>

#include <vector>

#include "core/QmCstPtr.h"
#include "core/QmGraphics.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductDefinition.h"
#include "product/QmProductInformationGeneric.h"
#include "product/QmProductOccurrence.h"
#include "product/QmProductRelationship.h"
#include "qmkgeom/QmKGeomVersion.h"
#include "qmkgeom/QmgAdditionalDataBaseTypes.h"
#include "representation/QmGeometricSet.h"
#include "representation/QmPolyBrepModel.h"
#include "serialization/native/QmEntitySnapshot.h"
#include "serialization/native/QmEntitySnapshotChildren.h"

namespace {

using Children = QmEntitySnapshotChildren;
// The status of GetChildrenSnapshots when there is nothing it can give: no cache, a null entity,
// or a cache whose counts do not fit its bytes.
constexpr uint32_t kNoCache = 0xFFFFFFFFu;

// Takes the new entity into a counted pointer and gives it a graphics record with its own
// identifier. The identifier is what tells snapshots of the same class apart: without it inner1,
// inner2 and plain would look alike to Compare.
template <class T>
QmCstPtr<T> WithIdentifier(T* entity, uint32_t identifier) {
  QmCstPtr<T> held(entity);
  held->m_pGraphics = new QmGraphics;
  held->m_pGraphics->m_uiCADIdentifier = identifier;
  return held;
}

// Returns an object that nothing holds yet; the callers pass it straight to the constructor of a
// definition or occurrence.
QmProductInformationGeneric* Information(const char16_t* path) {
  auto* info = new QmProductInformationGeneric;
  info->m_oFilePath = QmString(path);
  return info;
}

// Counts the caches on an entity. An entity without additional data has a null list and counts as
// zero.
uint32_t CountKind(const QmPRCAllBase& entity) {
  const auto* items = entity.GetAdditionalDataConst();
  uint32_t n = 0;
  for (uint32_t i = 0; items != nullptr && i < items->GetCount(); ++i)
    n += items->GetAt(i)->GetKind() == Children::kKind ? 1u : 0u;
  return n;
}

// A definition holding a geometric set with two items, a plain item and a
// relationship.
struct Assembly {
  QmCstPtr<QmProductDefinition> definition{new QmProductDefinition(Information(u"top.asm"))};
  QmCstPtr<QmGeometricSet> set = WithIdentifier(new QmGeometricSet, 1);
  QmCstPtr<QmPolyBrepModel> inner1 = WithIdentifier(new QmPolyBrepModel, 2);
  QmCstPtr<QmPolyBrepModel> inner2 = WithIdentifier(new QmPolyBrepModel, 3);
  QmCstPtr<QmPolyBrepModel> plain = WithIdentifier(new QmPolyBrepModel, 4);
  QmCstPtr<QmProductDefinition> part{new QmProductDefinition(Information(u"part.prt"))};
  // A relationship's snapshot includes the product information of its related definition, which is
  // why part is built with one although it is no child of the assembly itself.
  QmCstPtr<QmProductRelationship> relationship = WithIdentifier(new QmProductRelationship, 5);

  // The order of these calls gives the order of the children: set, inner1, inner2, plain,
  // relationship. The two inner items sit in different lists of the set, and its points come
  // before its other items.
  Assembly() {
    set->m_aPoints.Append(inner1.Get());
    set->m_aOtherItems.Append(inner2.Get());
    definition->m_aRepresentationItems.Append(set.Get());
    definition->m_aRepresentationItems.Append(plain.Get());
    relationship->SetRelatedDefinition(part.Get());
    definition->m_aRelationships.Append(relationship.Get());
  }
};

}  // namespace

TEST(EntitySnapshotChildren, ProductDefinitionCacheByVersion) {
  struct Case {
    uint32_t version;
    std::vector<int32_t> depths;
  };
  // At 5122 the set counts as one child, giving set, plain and relationship at depth 0. From 5123
  // its two items follow it at depth 1, which makes five entries.
  const Case cases[] = {
      {5000, {0, 0, 0}},
      {5122, {0, 0, 0}},
      {5123, {0, 1, 1, 0, 0}},
      {QmKGeomGetCurrentPRCVersion(), {0, 1, 1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    // A new assembly for each version, so that no cache from the previous case is left on it.
    Assembly a;
    ASSERT_EQ(Children::AttachProductDefinitionChildren(*a.definition, c.version), 0u);
    ASSERT_EQ(Children::AttachProductDefinitionChildren(*a.definition, c.version), 0u);
    EXPECT_EQ(CountKind(*a.definition), 1u) << "attaching again replaces the cache";
    std::vector<int32_t> depths;
    std::vector<std::vector<uint8_t>> snapshots;
    ASSERT_EQ(Children::GetChildrenSnapshots(a.definition.Get(), c.version, depths, snapshots), 0u);
    EXPECT_EQ(depths, c.depths);
    ASSERT_EQ(snapshots.size(), c.depths.size());
    // Each snapshot is its child's, in order: items (with the set's
    // children from 5123), then relationships.
    std::vector<QmPRCAllBase*> expected = {a.set.Get()};
    if (c.version >= QmEntitySnapshot::kChildrenVersion) {
      expected.push_back(a.inner1.Get());
      expected.push_back(a.inner2.Get());
    }
    expected.push_back(a.plain.Get());
    expected.push_back(a.relationship.Get());
    for (std::size_t i = 0; i < snapshots.size(); ++i) {
      // Starts at a value other than zero, so that the zero checked below must have been written
      // by Compare.
      uint32_t flags = 0xFF;
      EXPECT_EQ(QmEntitySnapshot::Compare(expected[i], c.version, snapshots[i], flags), 0u) << i;
      EXPECT_EQ(flags, 0u) << i;
    }
    EXPECT_EQ(QmEntitySnapshot::FindEntityMatchingSnapshot(a.definition.Get(), c.version, snapshots.back()),
              a.relationship.Get());

    EXPECT_EQ(Children::RemoveAdditionalDataKind11001(a.definition.Get()), 0u);
    // Both vectors still hold the children read before; a failed call has to empty them, not leave
    // the old content behind.
    EXPECT_EQ(Children::GetChildrenSnapshots(a.definition.Get(), c.version, depths, snapshots), kNoCache);
    EXPECT_TRUE(depths.empty() && snapshots.empty());
  }
  EXPECT_EQ(Children::RemoveAdditionalDataKind11001(nullptr), 0u);
}

TEST(EntitySnapshotChildren, OccurrenceCacheHoldsItsPartItemsAndSons) {
  const uint32_t version = QmKGeomGetCurrentPRCVersion();
  // The part definition and the sons come from the prototype.
  QmCstPtr<QmProductOccurrence> prototype(new QmProductOccurrence(Information(u"top.asm"), nullptr, nullptr));
  QmCstPtr<QmPartDefinition> part(new QmPartDefinition);
  QmCstPtr<QmPolyBrepModel> item = WithIdentifier(new QmPolyBrepModel, 8);
  part->m_aRepresentationItems.Append(item.Get());
  prototype->SetPartDefinition(part.Get());
  std::vector<QmCstPtr<QmProductOccurrence>> sons;
  for (uint32_t i = 0; i < 2; ++i) {
    sons.push_back(WithIdentifier(new QmProductOccurrence(Information(u"son.prt"), nullptr, nullptr), 20 + i));
    prototype->AddChild(sons.back().Get());
  }
  // The instance has neither a part nor sons of its own, so whatever its cache holds was reached
  // through the prototype.
  QmCstPtr<QmProductOccurrence> instance(new QmProductOccurrence);
  instance->SetPrototype(prototype.Get());
  ASSERT_EQ(Children::AttachOccurrenceChildren(*instance, version), 0u);
  std::vector<int32_t> depths;
  std::vector<std::vector<uint8_t>> snapshots;
  ASSERT_EQ(Children::GetChildrenSnapshots(instance.Get(), version, depths, snapshots), 0u);
  // The part's item and the two sons all stand at depth 0. The part definition adds neither an
  // entry nor a level.
  EXPECT_EQ(depths, (std::vector<int32_t>{0, 0, 0}));
  ASSERT_EQ(snapshots.size(), 3u);
  QmPRCAllBase* expected[] = {item.Get(), sons[0].Get(), sons[1].Get()};
  for (std::size_t i = 0; i < 3; ++i) {
    uint32_t flags = 0xFF;
    EXPECT_EQ(QmEntitySnapshot::Compare(expected[i], version, snapshots[i], flags), 0u) << i;
    EXPECT_EQ(flags, 0u) << i;
  }
  // Both sons have the same file path; their identifiers, 20 and 21, decide which one matches.
  EXPECT_EQ(QmEntitySnapshot::FindEntityMatchingSnapshot(instance.Get(), version, snapshots[2]), sons[1].Get());
  EXPECT_EQ(CountKind(*prototype), 0u) << "only the occurrence asked for gets a cache";
}

// A cache read from a file may claim more bytes than it holds: it is
// refused, never read past its end.
TEST(EntitySnapshotChildren, AnInconsistentCacheIsRefused) {
  const uint32_t version = QmKGeomGetCurrentPRCVersion();
  // The integers describe how the bytes are split. At the current version they are pairs of depth
  // and byte count, at 5000 byte counts alone, so readVersion decides what the same list means.
  struct Case {
    const char* what;
    std::vector<int32_t> integers;
    uint32_t bytes;
    uint32_t expected;
    uint32_t readVersion;
  };
  // With 5 bytes, {0, 2, 1, 3} asks for 2 + 3 and fits, while {0, 2, 1, 4} asks for 6 and is
  // refused. In {0, 2, 1} the second depth has no count. At 5000, {2, 3} fits and {2, 4} does not.
  const Case cases[] = {
      {"fits", {0, 2, 1, 3}, 5, 0, version},
      {"count past the bytes", {0, 2, 1, 4}, 5, kNoCache, version},
      {"negative count", {0, -1}, 5, kNoCache, version},
      {"odd pair list", {0, 2, 1}, 5, kNoCache, version},
      {"huge count", {0, 0x7FFFFFFF}, 5, kNoCache, version},
      {"counts alone", {2, 3}, 5, 0, 5000},
      {"counts alone past the bytes", {2, 4}, 5, kNoCache, 5000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QmCstPtr<QmPolyBrepModel> owner(new QmPolyBrepModel);
    auto* cache = new QmgAdditionalDataBaseTypes(Children::kKind);
    for (int32_t v : c.integers) cache->m_aiIntegers.Append(v);
    // The bytes 0 to 4 are no real snapshots: the call splits them by the counts and does not
    // judge their content.
    for (uint32_t i = 0; i < c.bytes; ++i) cache->m_acCharacters.Append(static_cast<char>(i));
    owner->AddAdditionalData(cache);
    std::vector<int32_t> depths;
    std::vector<std::vector<uint8_t>> snapshots;
    EXPECT_EQ(Children::GetChildrenSnapshots(owner.Get(), c.readVersion, depths, snapshots), c.expected);
    // A refusal gives no partial result, even when the first pair, as in {0, 2, 1, 4}, was good.
    if (c.expected != 0) { EXPECT_TRUE(depths.empty() && snapshots.empty()); }
  }
  std::vector<int32_t> depths;
  std::vector<std::vector<uint8_t>> snapshots;
  EXPECT_EQ(Children::GetChildrenSnapshots(nullptr, version, depths, snapshots), kNoCache);
}
