// Views in PRC form read from a stream below 8016, which listed the view's
// linked items among its annotations: each becomes a copy among the
// view's linked items, with its fields and its target to come, and no
// annotation.
#include <gtest/gtest.h>

#include <vector>

#include "../GraphicsStreamSupport.h"
#include "markup/QmMarkupLinkedItem.h"
#include "model/QmFileStructure.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgPlane.h"
#include "representation/QmCoordinateSystem.h"
#include "serialization/markup/QmMarkupLeaderPRCStream.h"
#include "serialization/markup/QmPRCBaseReference.h"
#include "serialization/markup/QmViewStream.h"
#include "serialization/prc/QmPRCBaseContent.h"
#include "serialization/stream/QmSerializationNestedBlock.h"
#include "view/QmAnnotationEntity.h"
#include "view/QmView.h"

namespace {

using gfxtest::Read;
using gfxtest::Write;
using gfxtest::Written;

class ViewRecordsTest : public gfxtest::SessionTest {};

}  // namespace

TEST_F(ViewRecordsTest, LinkedItemsAmongTheAnnotationsOfOlderStreamsBecomeCopies) {
  constexpr uint32_t v = 8000;
  QmCstPtr<QmView> view(new QmView);
  auto* item = new QmMarkupLinkedItem;
  item->m_ucFlags = 3;
  item->m_ucValue = 13;
  QmCstPtr<QmCoordinateSystem> target(new QmCoordinateSystem);
  item->SetTarget(target.Get());
  view->AddLinkedItem(item);
  // Entities are named within one file structure.
  QmCstPtr<QmFileStructure> fileStructure(new QmFileStructure);
  QmSerializationHelper writeData(v);
  writeData.GetFileStructureInfo().SetFileStructure(fileStructure.Get(), 0);
  writeData.MakeNestedWriteData();
  const Written w = Write(writeData, [&](QmSerialization& s) {
    writeData.RegisterEntity(target.Get());
    QmViewStream::PrepareSerializationPRC(*view, s);
    QmMarkupLeaderPRCStream::WriteBlockLists({}, {view.Get()}, QmCountedPtrArray<QmAnnotationEntity>(), s);
    // The view as such a stream held it: its linked item in the
    // annotation list, the plane, no scene parameters, flag A, user data.
    s.WriteUnsignedInteger(QmViewStream::kPRCType);
    QmPRCBaseContent::WriteStep(*view, s);
    s.WriteUnsignedInteger(1);
    ASSERT_TRUE(QmPRCBaseReference::Write(item, s));
    QmgCountedPtr<QmgSurface> plane;
    QmgPlane::Create(QmgAxis2Placement(), &plane);
    ASSERT_TRUE(plane->SerializePRC(s));
    s.WriteBoolean(false);
    s.WriteBit(false);
    QmSerializationNestedBlock block(s);
    s.WriteUnsignedInteger(7);
    s.WriteBit(true);
    s.WriteBit(true);
    block.End();
  });
  QmDeserializationHelper readData(v);
  readData.MakeNestedReadData();
  readData.SetReadFlag(QmDeserializationHelper::kFlagForeignFile, 0);
  std::vector<QmCstPtr<QmPRCAllBase>> kept;
  QmCstPtr<QmView> back(new QmView);
  ASSERT_EQ(Read(w, readData,
                 [&](QmDeserialization& r) {
                   uint32_t code = 0;
                   if (!QmMarkupLeaderPRCStream::ReadBlockLists(r, kept)) return 0;
                   if (!r.ReadUnsignedInteger(&code) || code != QmViewStream::kPRCType) return 0;
                   return QmViewStream::DeserializePRC(*back, r);
                 }),
            1);
  EXPECT_EQ(back->m_aAnnotations.GetCount(), 0u);
  ASSERT_EQ(back->m_aLinkedItems.GetCount(), 1u);
  const QmMarkupLinkedItem* copy = back->m_aLinkedItems.GetAt(0);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_NE(static_cast<const QmPRCAllBase*>(copy), kept[0].Get()) << "a copy, not the item of the block";
  EXPECT_EQ(copy->m_ucFlags, 3);
  EXPECT_EQ(copy->m_ucValue, 13);
  // The item's target resolves when the file structure is read: the copy
  // waits for it too, with the view to be recorded as its father.
  std::vector<const QmDeserializationHelper::PendingTarget*> original, copied;
  for (const QmDeserializationHelper::PendingTarget& entry : readData.GetPendingTargets()) {
    if (entry.m_pReference.Get() == kept[0].Get()) original.push_back(&entry);
    if (entry.m_pReference.Get() == copy) copied.push_back(&entry);
  }
  ASSERT_EQ(original.size(), 1u);
  ASSERT_EQ(copied.size(), 1u);
  EXPECT_EQ(copied[0]->m_oTarget.m_uiId, original[0]->m_oTarget.m_uiId);
  EXPECT_EQ(copied[0]->m_oTarget.m_uiType, original[0]->m_oTarget.m_uiType);
  EXPECT_EQ(copied[0]->m_pFather.Get(), back.Get());
  // The view built here is its own owner: it lets its target go.
  view->UnlinkItems();
  EXPECT_FALSE(back->m_bFlagA);
  EXPECT_EQ(back->m_uiTailValue, 7u);
  EXPECT_TRUE(back->m_bFlagD);
}
