#include "accessor/visitor/ZRVQVisitorCollectRefOnTopoItem.h"

#include <gtest/gtest.h>

#include "QmSampleAssembly.h"
#include "accessor/visitor/ZRVQVisitorContainer.h"
#include "core/QmCstPtr.h"
#include "markup/QmMarkup.h"
#include "markup/QmMarkupLinkedItem.h"
#include "model/QmModelFile.h"
#include "product/QmKernelStart.h"
#include "product/QmStepEntityReference.h"
#include "view/QmAnnotationItem.h"
#include "view/QmView.h"

using kernel::visitor::ZRVQVisitorCollectRefOnTopoItem;

namespace {

// A markup reached through an annotation item, that item placed under two
// occurrences, and the markup met again on its own: every reference is
// collected once with its holder; null entries are skipped.
TEST(CollectRefOnTopoItem, CollectsEachReferenceOnceWithItsHolder) {
  ASSERT_EQ(StartKernel(0, nullptr), 0u);
  {
    QmSampleAssembly sample = BuildSampleAssembly();
    QmCstPtr<QmModelFile> model(new QmModelFile());
    model->AddRootOccurrence(sample.m_pRoot.Get(), true);
    QmCstPtr<QmMarkup> markup(new QmMarkup);
    QmCstPtr<QmMarkupLinkedItem> first(new QmMarkupLinkedItem), second(new QmMarkupLinkedItem);
    markup->AddLinkedItem(first.Get());
    markup->AddLinkedItem(second.Get());
    QmCstPtr<QmAnnotationItem> annotation(new QmAnnotationItem);
    annotation->m_pMarkup = markup;
    sample.m_pLid->AddMarkup(annotation.Get());
    sample.m_pBasePlate->AddMarkup(annotation.Get());
    QmCstPtr<QmView> view(new QmView);
    QmCstPtr<QmMarkupLinkedItem> viewItem(new QmMarkupLinkedItem);
    view->AddLinkedItem(viewItem.Get());
    sample.m_pRoot->AddView(view.Get());
    QmCstPtr<QmStepEntityReference> reference(new QmStepEntityReference);
    sample.m_pColumnA->AddEntityReference(reference);

    ZRVQVisitorContainer container;
    auto* collector = new ZRVQVisitorCollectRefOnTopoItem(&container);
    container.AddVisitor(collector);
    container.SetRoot(QmCstPtr<QmPRCAllBase>(view.Get()));  // only the root view is walked
    ASSERT_EQ(model->Accept(container), 0u);
    EXPECT_EQ(collector->EnterMarkup(markup), 0u);
    EXPECT_EQ(collector->EnterAnnotationItem(QmCstPtr<QmAnnotationItem>()), 0u);
    EXPECT_EQ(collector->GetName(), "CollectRefsOnTopoItem");

    const auto& markupItems = collector->GetMarkupLinkedItems();
    ASSERT_EQ(markupItems.size(), 2u);
    EXPECT_EQ(markupItems[0].m_pReference, first.Get());
    EXPECT_EQ(markupItems[1].m_pReference, second.Get());
    EXPECT_EQ(markupItems[0].m_pOwner, markup.Get());
    ASSERT_EQ(collector->GetViewLinkedItems().size(), 1u);
    EXPECT_EQ(collector->GetViewLinkedItems()[0].m_pReference, viewItem.Get());
    EXPECT_EQ(collector->GetViewLinkedItems()[0].m_pOwner, view.Get());
    // Column A's part is shared with Column B, but the reference sits on
    // the occurrence.
    ASSERT_EQ(collector->GetEntityReferences().size(), 1u);
    EXPECT_EQ(collector->GetEntityReferences()[0].m_pReference, reference.Get());
    EXPECT_EQ(collector->GetEntityReferences()[0].m_pOwner, sample.m_pColumnA.Get());
  }
  StopKernel();
}

}  // namespace
