// The markups block helpers: an occurrence's block, markup positions by
// the declared count, and the pending references of linked items whose
// target markup is read later in the block.
#include <gtest/gtest.h>

#include "../GraphicsStreamSupport.h"
#include "core/QmFatherList.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "serialization/stream/QmEntityRegistrationTable.h"
#include "serialization/markup/QmProductOccurrenceMarkupSerializationHelper.h"

namespace {

class ProductMarkupHelperTest : public gfxtest::SessionTest {};

}  // namespace

TEST_F(ProductMarkupHelperTest, BlocksOfEntitiesWithoutAnnotationsAreEmpty) {
  QmCstPtr<QmProductOccurrence> occurrence(new QmProductOccurrence);
  QmProductOccurrenceMarkupSerializationHelper helper(occurrence.Get());
  EXPECT_TRUE(helper.m_aMarkups.empty());
  EXPECT_EQ(helper.GetEntity(), occurrence.Get());
  EXPECT_EQ(helper.GetViews(), &occurrence->m_aViews);
  QmProductOccurrenceMarkupSerializationHelper none;
  EXPECT_EQ(none.GetEntity(), nullptr);
  EXPECT_EQ(none.GetMarkups().GetCount(), 0u);
  EXPECT_EQ(none.GetViews(), nullptr);
  QmCstPtr<QmPartDefinition> part(new QmPartDefinition);
  QmPartDefinitionMarkupSerializationHelper partHelper(part.Get());
  EXPECT_TRUE(partHelper.m_aMarkups.empty());
}

TEST_F(ProductMarkupHelperTest, MarkupPositionsStopAtTheDeclaredCount) {
  QmProductOccurrenceMarkupSerializationHelper helper;
  QmCstPtr<QmMarkup> a(new QmMarkup), b(new QmMarkup);
  helper.m_aMarkups = {a, b};
  helper.m_uiDeclaredCount = 1;
  EXPECT_EQ(helper.FindMarkupIndex(b.Get()), 1);
  EXPECT_EQ(helper.FindMarkupIndex(nullptr), -1);
  EXPECT_EQ(helper.GetMarkup(0), a.Get());
  EXPECT_EQ(helper.GetMarkup(1), nullptr) << "not below the declared count";
  EXPECT_EQ(helper.GetMarkup(-1), nullptr);
}

// The linked item of markup owner points at markup target, read later in
// the block: the reference reader's entry names the target, the block's
// own later entry gets the owner as father; at the end the item has its
// target and the owner is a father of the target.
TEST_F(ProductMarkupHelperTest, PendingLinksResolveAtTheEndOfTheBlock) {
  QmDeserializationHelper readData;
  readData.MakeNestedReadData();
  QmCstPtr<QmMarkup> owner(new QmMarkup), target(new QmMarkup), other(new QmMarkup);
  SetPRCUniqueId(target.Get(), 5);
  ASSERT_EQ(readData.EnterReadEntity(target.Get()), 1);
  QmCstPtr<QmMarkupLinkedItem> item(new QmMarkupLinkedItem), loose(new QmMarkupLinkedItem);
  item->m_pOwner = owner.Get();

  QmProductOccurrenceMarkupSerializationHelper helper;
  QmPendingMarkupReference named;
  named.m_pLinkedItem = item;
  named.m_oFileStructure = readData.GetFileStructureInfo().GetIdentifier();
  named.m_uiType = target->GetPRCType();
  named.m_iIndex = 5;
  helper.AddPendingReference(named);
  QmPendingMarkupReference own;
  own.m_pLinkedItem = item;
  helper.AddPendingReference(own);
  // An entry that names nothing the read data knows, and one without item.
  QmPendingMarkupReference unknown = named;
  unknown.m_pLinkedItem = loose;
  unknown.m_iIndex = 77;
  helper.AddPendingReference(unknown);
  helper.AddPendingReference(QmPendingMarkupReference());

  helper.AttachFathers(*other);  // owns none of the items
  helper.AttachFathers(*owner);
  ASSERT_EQ(helper.GetPendingReferences().size(), 4u);
  EXPECT_EQ(helper.GetPendingReferences()[0].m_pFather.Get(), nullptr);
  EXPECT_EQ(helper.GetPendingReferences()[1].m_pFather.Get(), owner.Get()) << "the later entry of the item";

  helper.ResolvePendingMarkupReferences(readData);
  EXPECT_EQ(item->GetTarget(), target.Get());
  EXPECT_EQ(loose->GetTarget(), nullptr);
  EXPECT_NE(GetCyclicReferenceFathers(target.Get()), nullptr) << "the owner is recorded as a father";
}
