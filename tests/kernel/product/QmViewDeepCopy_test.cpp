// Deep copies of part definitions and product occurrences copy their
// views and annotation trees: the copies' view sets belong to the copied
// views, and editing a copied view leaves the source's alone.
#include <gtest/gtest.h>

#include <string>

#include "core/QmCloneRegistry.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "markup/QmMarkup.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "view/QmAnnotationItem.h"
#include "view/QmAnnotationViewSet.h"
#include "view/QmView.h"

namespace {

// A view "Front" holding a view set (with one item) and a plain item, both
// also among the owner's annotation entities.
struct Annotated {
  Annotated() {
    view = new QmView;
    view->SetNameW(u"Front");
    markup = new QmMarkup;
    item = new QmAnnotationItem;
    item->m_pMarkup = markup.Get();
    viewSet = new QmAnnotationViewSet;
    viewSet->AddAnnotation(item.Get());
    viewSet->SetView(view.Get());
    loose = new QmAnnotationItem;
    view->AddAnnotation(loose.Get());
  }
  QmCstPtr<QmView> view;
  QmCstPtr<QmMarkup> markup;
  QmCstPtr<QmAnnotationItem> item, loose;
  QmCstPtr<QmAnnotationViewSet> viewSet;
};

// Checks the copies of one owner: views, entities and the separation of
// the copied view from the source's.
void CheckCopies(const Annotated& source, const QmCountedPtrArray<QmView>& views,
                 const QmCountedPtrArray<QmAnnotationEntity>& entities) {
  ASSERT_EQ(views.GetCount(), 1u);
  QmView* view = views.GetAt(0);
  ASSERT_NE(view, source.view.Get());
  EXPECT_EQ(std::u16string(view->GetName()), u"Front");
  ASSERT_EQ(entities.GetCount(), 2u);
  auto* viewSet = dynamic_cast<QmAnnotationViewSet*>(entities.GetAt(0));
  ASSERT_NE(viewSet, nullptr);
  EXPECT_NE(viewSet, source.viewSet.Get());
  EXPECT_EQ(viewSet->GetView(), view);
  auto* item = dynamic_cast<QmAnnotationItem*>(viewSet->m_apEntries.GetAt(0));
  ASSERT_NE(item, nullptr);
  EXPECT_NE(item, source.item.Get());
  EXPECT_NE(item->GetMarkup(), source.markup.Get());
  EXPECT_NE(entities.GetAt(1), source.loose.Get());
  // The copied view holds the copies of both of its annotations.
  ASSERT_EQ(view->GetAnnotations().GetCount(), 2u);
  EXPECT_NE(FindCountedPtrInArray(view->GetAnnotations(), viewSet), kQmIndexNotFound);
  EXPECT_NE(FindCountedPtrInArray(view->GetAnnotations(), entities.GetAt(1)), kQmIndexNotFound);

  // Editing the copy's view changes nothing of the source's.
  view->SetNameW(u"Edited");
  view->SetFlagB(true);
  view->RemoveAnnotation(viewSet);
  view->AddAnnotation(QmCstPtr<QmAnnotationItem>(new QmAnnotationItem).Get());
  EXPECT_EQ(std::u16string(source.view->GetName()), u"Front");
  EXPECT_FALSE(source.view->GetFlagB());
  ASSERT_EQ(source.view->GetAnnotations().GetCount(), 2u);
  EXPECT_EQ(source.view->GetAnnotations().GetAt(0), source.viewSet.Get());
  EXPECT_EQ(source.view->GetAnnotations().GetAt(1), source.loose.Get());
  EXPECT_EQ(source.viewSet->GetView(), source.view.Get());
}

TEST(QmViewDeepCopy, PartDefinitionCopiesItsViewsAndAnnotations) {
  Annotated source;
  QmCstPtr<QmPartDefinition> part(new QmPartDefinition);
  part->AddView(source.view.Get());
  part->AddAnnotationEntity(source.viewSet.Get());
  part->AddAnnotationEntity(source.loose.Get());
  QmCloneRegistry registry;
  QmCstPtr<QmPartDefinition> clone(part->DeepClone(registry));
  ASSERT_TRUE(clone);
  CheckCopies(source, clone->m_aViews, clone->m_aAnnotationEntities);
}

TEST(QmViewDeepCopy, OccurrenceCopiesItsViewsAndAnnotations) {
  Annotated source;
  QmCstPtr<QmProductOccurrence> occurrence(new QmProductOccurrence);
  occurrence->AddView(source.view.Get());
  occurrence->AddMarkup(source.viewSet.Get());
  occurrence->AddMarkup(source.loose.Get());
  QmCloneRegistry registry;
  QmCstPtr<QmProductOccurrence> clone(occurrence->DeepClone(registry));
  ASSERT_TRUE(clone);
  CheckCopies(source, clone->m_aViews, clone->m_aAnnotationEntities);
}

}  // namespace
