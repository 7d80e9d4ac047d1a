// Collecting the markups and items of annotation items into arrays of
// counted pointers and of counted-pointer entries: no duplicates, one
// reference per entry, no item deleted by the call.
#include <gtest/gtest.h>

#include "core/QmCountedArrays.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "markup/QmMarkup.h"
#include "view/QmAnnotationItem.h"

namespace {

// Arrays that release their references when the test ends.
template <class E>
struct Owned : QmArrayBase<E> {
  ~Owned() { ClearCountedPtrArray(*this); }
};

TEST(QmAnnotationItemCollect, CollectsEachMarkupAndItemOnce) {
  QmCstPtr<QmMarkup> markup(new QmMarkup);
  QmCstPtr<QmAnnotationItem> first(new QmAnnotationItem);
  QmCstPtr<QmAnnotationItem> second(new QmAnnotationItem);
  QmCstPtr<QmAnnotationItem> bare(new QmAnnotationItem);  // no markup
  first->m_pMarkup = markup.Get();
  second->m_pMarkup = markup.Get();
  {
    Owned<QmCstPtr<QmMarkup>> markups;
    Owned<QmCstPtr<QmAnnotationItem>> items;
    for (QmAnnotationItem* item : {first.Get(), second.Get(), first.Get(), bare.Get()})
      item->CollectMarkupAndItem(markups, &items);
    ASSERT_EQ(markups.m_uiCount, 1u);
    EXPECT_EQ(markups.m_pData[0].Get(), markup.Get());
    ASSERT_EQ(items.m_uiCount, 3u);
    EXPECT_EQ(items.m_pData[0].Get(), first.Get());
    EXPECT_EQ(items.m_pData[1].Get(), second.Get());
    EXPECT_EQ(items.m_pData[2].Get(), bare.Get());
    EXPECT_EQ(markup->GetReferenceCount(), 4u);  // ours, two items, the array
    EXPECT_EQ(first->GetReferenceCount(), 2u);

    // Without an item array only the markups are collected.
    Owned<QmCstPtr<QmMarkup>> onlyMarkups;
    bare->CollectMarkupAndItem(onlyMarkups, nullptr);
    second->CollectMarkupAndItem(onlyMarkups, nullptr);
    EXPECT_EQ(onlyMarkups.m_uiCount, 1u);
    EXPECT_EQ(second->GetReferenceCount(), 2u);
  }
  EXPECT_EQ(markup->GetReferenceCount(), 3u);
  EXPECT_EQ(first->GetReferenceCount(), 1u);
}

TEST(QmAnnotationItemCollect, CollectsIntoEntriesWithTheirFlag) {
  QmCstPtr<QmMarkup> markup(new QmMarkup);
  QmCstPtr<QmAnnotationItem> item(new QmAnnotationItem);
  item->m_pMarkup = markup.Get();
  {
    Owned<QmCountedPtrEntry<QmMarkup>> markups;
    Owned<QmCountedPtrEntry<QmAnnotationItem>> items;
    item->CollectMarkupAndItemEntries(markups, &items);
    item->CollectMarkupAndItemEntries(markups, &items);
    ASSERT_EQ(markups.m_uiCount, 1u);
    EXPECT_EQ(markups.m_pData[0].m_pPointer.Get(), markup.Get());
    EXPECT_EQ(markups.m_pData[0].m_ucFlag, 1u);
    ASSERT_EQ(items.m_uiCount, 1u);
    EXPECT_EQ(items.m_pData[0].m_pPointer.Get(), item.Get());
    EXPECT_EQ(item->GetReferenceCount(), 2u);
    item->CollectMarkupAndItemEntries(markups, nullptr);
    EXPECT_EQ(markups.m_uiCount, 1u);
  }
  EXPECT_EQ(markup->GetReferenceCount(), 2u);
  EXPECT_EQ(item->GetReferenceCount(), 1u);
}

TEST(QmAnnotationItemCollect, AnItemNobodyCountsSurvivesTheCall) {
  QmAnnotationItem item;  // count 0, not owned by a counted reference
  QmCstPtr<QmMarkup> markup(new QmMarkup);
  item.m_pMarkup = markup.Get();
  Owned<QmCstPtr<QmMarkup>> markups;
  item.CollectMarkupAndItem(markups, nullptr);
  Owned<QmCountedPtrEntry<QmMarkup>> entries;
  item.CollectMarkupAndItemEntries(entries, nullptr);
  EXPECT_EQ(item.GetReferenceCount(), 0u);
  EXPECT_EQ(markups.m_uiCount, 1u);
  EXPECT_EQ(entries.m_uiCount, 1u);
}

}  // namespace
