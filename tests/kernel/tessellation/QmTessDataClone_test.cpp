// Clone of the computed tessellations: the class of the copy, its count,
// the point pool shared, the members copied.
#include <gtest/gtest.h>

#include <cstring>

#include "core/QmCstPtr.h"
#include "tessellation/QmPolyBrepData.h"
#include "tessellation/QmPoolOfPoints.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmTessData.h"
#include "tessellation/QmWireframeTessData.h"

namespace {

template <class T>
QmTessData* MakeData() {
  return new T;
}

TEST(QmTessDataClone, CloneMakesTheNearestClassWithACopyOfItsOwnAndSharesThePool) {
  struct Case {
    QmTessData* (*make)();
    const char* cloneName;
  };
  const Case cases[] = {
      {&MakeData<QmTessData>, "QmTessData"},
      {&MakeData<QmPolyBrepData>, "QmPolyBrepData"},
      {&MakeData<QmWireframeTessData>, "QmWireframeTessData"},
      // No copy of its own: cloned as its base.
      {&MakeData<QmSolidFaceTessData>, "QmTessData"},
  };
  QmCstPtr<QmPoolOfPoints> pool(new QmPoolOfPoints);
  for (const Case& c : cases) {
    QmCstPtr<QmTessData> source(c.make());
    SCOPED_TRACE(source->GetClassName());
    source->SetPoolOfPoints(pool.Get());
    ASSERT_EQ(pool->GetReferenceCount(), 2u);
    QmTessData* clone = source->Clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_STREQ(clone->GetClassName(), c.cloneName);
    EXPECT_EQ(clone->GetReferenceCount(), 0u);
    EXPECT_EQ(clone->GetPoolOfPoints(), pool.Get());
    EXPECT_EQ(pool->GetReferenceCount(), 3u);
    delete clone;
    EXPECT_EQ(pool->GetReferenceCount(), 2u);
  }
  EXPECT_EQ(pool->GetReferenceCount(), 1u);
}

TEST(QmTessDataClone, ClonesCopyTheirMembers) {
  QmPolyBrepData poly;
  QmPolyBrepStyleRange edge;
  edge.m_iFirst = 7;
  edge.m_usStyle = 3;
  poly.m_aStyleRanges.Append(edge);
  poly.m_dTolerance = 0.25;
  poly.m_ucEntityFlags = 5;
  QmCstPtr<QmTessData> polyClone(poly.Clone());
  ASSERT_NE(polyClone.Get(), nullptr);
  const auto& polyCopy = static_cast<const QmPolyBrepData&>(*polyClone.Get());
  ASSERT_EQ(polyCopy.m_aStyleRanges.GetCount(), 1u);
  EXPECT_EQ(polyCopy.m_aStyleRanges[0].m_iFirst, 7);
  EXPECT_EQ(polyCopy.m_aStyleRanges[0].m_usStyle, 3u);
  EXPECT_EQ(polyCopy.m_dTolerance, 0.25);
  EXPECT_EQ(polyCopy.m_ucEntityFlags, 5u);

  QmWireframeTessData wire;
  for (unsigned int i : {4u, 1u, 9u}) wire.m_aWireIndexes.Append(i);
  QmCstPtr<QmTessData> wireClone(wire.Clone());
  ASSERT_NE(wireClone.Get(), nullptr);
  auto& wireCopy = static_cast<QmWireframeTessData&>(*wireClone.Get());
  ASSERT_EQ(wireCopy.m_aWireIndexes.GetCount(), 3u);
  EXPECT_EQ(wireCopy.m_aWireIndexes[2], 9u);
  // The copy has its own block: changing it leaves the source alone.
  wireCopy.m_aWireIndexes[2] = 2;
  EXPECT_EQ(wire.m_aWireIndexes[2], 9u);
}

}  // namespace

namespace {

TEST(QmTessDataBox, TheBoxIsThePoolsAndNeedsAPool) {
  for (QmTessData* (*make)() : {&MakeData<QmTessData>, &MakeData<QmWireframeTessData>}) {
    QmCstPtr<QmTessData> data(make());
    SCOPED_TRACE(data->GetClassName());
    QmgBox box(7, 7, 7, 8, 8, 8);
    EXPECT_EQ(data->ComputeBoundingBox(box, nullptr), 0xFFFFFFFFu);
    EXPECT_EQ(box.m_min.m_dX, 7.0);
    EXPECT_EQ(box.m_max.m_dZ, 8.0);
    QmCstPtr<QmPoolOfPoints> pool(new QmPoolOfPoints);
    pool->AddPoint(1, -2, 3);
    pool->AddPoint(-1, 4, 0.5f);
    data->SetPoolOfPoints(pool.Get());
    box = QmgBox();
    ASSERT_EQ(data->ComputeBoundingBox(box, nullptr), 0u);
    EXPECT_EQ(box.m_min.m_dX, -1.0);
    EXPECT_EQ(box.m_min.m_dY, -2.0);
    EXPECT_EQ(box.m_max.m_dY, 4.0);
    EXPECT_EQ(box.m_max.m_dZ, 3.0);
  }
}

}  // namespace
