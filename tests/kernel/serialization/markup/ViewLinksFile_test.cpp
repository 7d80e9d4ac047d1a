// A view's linked items in a whole file: after the read the view owns them
// as after QmView::AddLinkedItem, a father of each target the links name
// (of the B-rep model here; a topology reference keeps no fathers), and a
// model that lets its views go takes them out of those fathers.
#include <gtest/gtest.h>

#include "../StartedKernelTest.h"
#include "MarkupFileSupport.h"
#include "QmSampleAssembly.h"
#include "core/QmArrayOfCyclicReferenceFathers.h"
#include "core/QmFatherList.h"
#include "markup/QmMarkupLinkedItem.h"
#include "model/QmModelFile.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "representation/QmBrepModel.h"
#include "representation/QmReferenceOnTopoItem.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "view/QmView.h"

namespace {

class ViewLinksFileTest : public prctest::StartedKernelTest {};

// Whether the view is among the entity's fathers.
bool IsFather(const QmPRCAllBase* entity, const QmView* view) {
  const QmArrayOfCyclicReferenceFathers* fathers = GetCyclicReferenceFathers(entity);
  return fathers != nullptr && fathers->Find(view) != 0xFFFFFFFFu;
}

TEST_F(ViewLinksFileTest, AViewReadIsAFatherOfWhatItsLinksName) {
  const QmSampleAssembly sample = BuildSampleAssembly();
  ASSERT_TRUE(sample.m_bHasBodies);
  QmPartDefinition* part = sample.m_pBlockPart.Get();
  auto* brep = static_cast<QmBrepModel*>(part->m_aRepresentationItems.GetAt(0));
  QmCstPtr<QmView> view(new QmView);
  auto* onModel = new QmMarkupLinkedItem;
  onModel->SetTarget(brep);
  view->AddLinkedItem(onModel);
  auto* onFace = new QmMarkupLinkedItem;
  auto* face = new QmReferenceOnTopoItem;
  face->m_pBody = brep->GetBrepData();
  face->m_uiKind = 1000009;
  face->m_aIndexes.Append(1);
  onFace->SetTarget(face);
  view->AddLinkedItem(onFace);
  part->m_aViews.Append(view.Get());
  EXPECT_TRUE(IsFather(brep, view.Get())) << "the model built in code";

  QmModelFile model;
  model.AddRootOccurrence(sample.m_pRoot.Get(), true);
  QmSerializationHelper data;
  data.GetOptions().m_uiVersion = 8137;
  QmCstPtr<QmView> heldView;
  QmCstPtr<QmBrepModel> heldModel;
  {
    QmModelFile read;
    const markuptest::FileStatus status = markuptest::WriteAndLoad(model, data, read, "viewlinksfile");
    ASSERT_EQ(status.written, 0) << markuptest::TraceText();
    ASSERT_EQ(status.loaded, 0) << markuptest::TraceText();
    QmPartDefinition* back = read.GetRootOccurrences().GetAt(0)->GetChildren().GetAt(0)->GetPartDefinition();
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->m_aViews.GetCount(), 1u);
    QmView* viewBack = back->m_aViews.GetAt(0);
    ASSERT_EQ(viewBack->m_aLinkedItems.GetCount(), 2u);
    auto* brepBack = dynamic_cast<QmBrepModel*>(back->m_aRepresentationItems.GetAt(0));
    ASSERT_NE(brepBack, nullptr);
    EXPECT_EQ(viewBack->m_aLinkedItems.GetAt(0)->GetTarget(), brepBack);
    EXPECT_TRUE(IsFather(brepBack, viewBack)) << "the view read";
    auto* faceBack = dynamic_cast<QmReferenceOnTopoItem*>(viewBack->m_aLinkedItems.GetAt(1)->GetTarget());
    ASSERT_NE(faceBack, nullptr);
    EXPECT_EQ(faceBack->m_aIndexes.GetCount(), 1u);
    heldView = viewBack;
    heldModel = brepBack;
  }
  // The model read let go, its view is no father any more: view and B-rep
  // model do not keep each other.
  EXPECT_FALSE(IsFather(heldModel.Get(), heldView.Get()));
  model.RemoveAllRootOccurrences();
}

}  // namespace
