// Snapshots of representation items and their comparison.
#include <gtest/gtest.h>

#include <vector>

#include "core/QmCstPtr.h"
#include "core/QmGraphics.h"
#include "representation/QmGeometricSet.h"
#include "representation/QmPolyBrepModel.h"
#include "serialization/QmEntitySnapshot.h"

namespace id = qm::ident;

namespace {
// Makes the graphics on the first call and reuses them afterwards, so repeated calls on one item
// change only the two values.
void SetIdentifiers(QmStep& step, uint32_t persistent, uint32_t identifier) {
  if (step.m_pGraphics == nullptr) step.m_pGraphics = new QmGraphics;
  step.m_pGraphics->m_uiCADPersistentIdentifier = persistent;
  step.m_pGraphics->m_uiCADIdentifier = identifier;
}
}  // namespace

TEST(EntitySnapshot, AnItemComparesEqualToItsOwnSnapshotOnly) {
  for (uint32_t version : {5000u, 8137u}) {
    SCOPED_TRACE(version);
    QmCstPtr<QmPolyBrepModel> item(new QmPolyBrepModel);
    struct Case {
      uint32_t persistent, identifier;
    };
    // No identifiers, the plain one alone, then both: the persistent one takes over as soon as it
    // is not 0.
    for (const Case& c : {Case{0, 0}, Case{0, 17}, Case{44, 17}}) {
      SetIdentifiers(*item, c.persistent, c.identifier);
      std::vector<uint8_t> own;
      ASSERT_EQ(QmEntitySnapshot::SerializeEntity(item.Get(), version, own), 0);
      EXPECT_EQ(QmEntitySnapshot::PeekTypeId(version, own), id::TypeOf<id::QmPolyBrepModel>());
      // Starts at 99 so that the 0 expected below must have been written by Compare.
      uint32_t flags = 99;
      ASSERT_EQ(QmEntitySnapshot::Compare(item.Get(), version, own, flags), 0u);
      EXPECT_EQ(flags, 0u);
      // A changed field is told.
      SetIdentifiers(*item, c.persistent, c.identifier + 1);
      ASSERT_EQ(QmEntitySnapshot::Compare(item.Get(), version, own, flags), 0u);
      // With no persistent identifier, 17 against 18 is a difference; with 44 on both sides the
      // same change goes unreported.
      EXPECT_EQ(flags, c.persistent == 0 ? QmEntitySnapshot::kIdentifierDiffers : 0u) << "the persistent one rules";
      SetIdentifiers(*item, c.persistent + 1, c.identifier);
      ASSERT_EQ(QmEntitySnapshot::Compare(item.Get(), version, own, flags), 0u);
      EXPECT_EQ(flags, QmEntitySnapshot::kIdentifierDiffers);
      SetIdentifiers(*item, c.persistent, c.identifier);
    }
    // Another class's snapshot.
    QmCstPtr<QmGeometricSet> set(new QmGeometricSet);
    std::vector<uint8_t> other;
    QmEntitySnapshot::SerializeEntity(set.Get(), version, other);
    uint32_t flags = 0;
    ASSERT_EQ(QmEntitySnapshot::Compare(item.Get(), version, other, flags), 0u);
    // Only the type bit is tested, since other differences may be flagged along with it.
    EXPECT_NE(flags & QmEntitySnapshot::kTypeDiffers, 0u);
    // An empty snapshot or a null item is a failure of the call, told by the status and not by the
    // flags.
    EXPECT_EQ(QmEntitySnapshot::Compare(item.Get(), version, std::vector<uint8_t>(), flags), 0xFFFFFFFFu);
    EXPECT_EQ(QmEntitySnapshot::Compare(nullptr, version, other, flags), 0xFFFFFFFFu);
  }
}

TEST(EntitySnapshot, GeometricSetChildrenFromTheirVersion) {
  QmCstPtr<QmGeometricSet> set(new QmGeometricSet);
  QmCstPtr<QmPolyBrepModel> a(new QmPolyBrepModel), b(new QmPolyBrepModel);
  set->m_aOtherItems.Append(a.Get());
  set->m_aOtherItems.Append(b.Get());
  // The two versions lie on either side of the point from which children are written.
  for (uint32_t version : {5122u, 5123u}) {
    SCOPED_TRACE(version);
    std::vector<uint8_t> bytes;
    std::vector<int32_t> pairs;
    // The return value is the size of the set's own part; pairs receives a depth and a size for
    // each item written.
    const uint32_t own = QmEntitySnapshot::SerializeRepresentationItem(*set, version, 0, bytes, &pairs);
    if (version < 5123) {
      EXPECT_EQ(pairs, (std::vector<int32_t>{0, static_cast<int32_t>(own)}));
      EXPECT_EQ(bytes.size(), own);
    } else {
      // Three items with two numbers each: the set, then a, then b. Sizes sit at the odd positions
      // and exclude the children, which is why 1, 3 and 5 add up to the whole buffer.
      ASSERT_EQ(pairs.size(), 6u);
      EXPECT_EQ(pairs[2], 1) << "one level deeper";
      EXPECT_EQ(pairs[4], 1);
      EXPECT_EQ(bytes.size(), static_cast<std::size_t>(pairs[1] + pairs[3] + pairs[5]));
    }
  }
}
