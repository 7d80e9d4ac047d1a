// CAD identifiers numbered in name order: a part's items, then the sons,
// one running counter; entities without graphics record get their
// position; sons are numbered in name order, prototypes last, each
// occurrence once.
#include <gtest/gtest.h>

#include "core/QmGraphics.h"
#include "model/QmModelFile.h"
#include "product/QmKernelStart.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "representation/QmSet.h"
#include "serialization/prc/QmCadIdentifierNumbering.h"

namespace {

class CadIdentifierNumberingTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(StartKernel(0, nullptr), 0u); }
  void TearDown() override { StopKernel(); }
};

QmCstPtr<QmProductOccurrence> Occurrence(const char16_t* name) {
  QmCstPtr<QmProductOccurrence> o(new QmProductOccurrence);
  if (name != nullptr) o->SetNameW(name);
  return o;
}

QmCstPtr<QmSet> Item(const char16_t* name) {
  QmCstPtr<QmSet> item(new QmSet);
  if (name != nullptr) item->SetNameW(name);
  return item;
}

uint32_t Cad(const QmStep& step) {
  return step.GetGraphics() != nullptr ? step.GetGraphics()->m_uiCADIdentifier : 0xFFFFFFFFu;
}

}  // namespace

TEST_F(CadIdentifierNumberingTest, ItemsThenSonsInNameOrder) {
  QmCstPtr<QmProductOccurrence> root = Occurrence(u"root");
  QmCstPtr<QmPartDefinition> part(new QmPartDefinition);
  QmCstPtr<QmSet> z = Item(u"z");
  QmCstPtr<QmSet> bare = Item(nullptr);
  QmCstPtr<QmSet> y = Item(u"y");
  QmCstPtr<QmSet> unnamed = Item(nullptr);
  unnamed->GetOrCreateGraphics();  // a record without name
  for (QmSet* item : {z.Get(), bare.Get(), y.Get(), unnamed.Get()}) part->m_aRepresentationItems.Append(item);
  root->SetPartDefinition(part.Get());
  QmCstPtr<QmProductOccurrence> b = Occurrence(u"b");
  QmCstPtr<QmProductOccurrence> none = Occurrence(nullptr);
  QmCstPtr<QmProductOccurrence> a = Occurrence(u"a");
  QmCstPtr<QmProductOccurrence> inA = Occurrence(u"inside a");
  a->AddChild(inA.Get());
  QmCstPtr<QmProductOccurrence> inB = Occurrence(u"inside b");
  b->AddChild(inB.Get());
  for (QmProductOccurrence* son : {b.Get(), none.Get(), a.Get()}) root->AddChild(son);
  // A prototype numbered already is not numbered again.
  inB->SetPrototype(inA.Get());
  QmModelFile model;
  model.AddRootOccurrence(root.Get(), true);

  ASSERT_EQ(bare->GetGraphics(), nullptr);
  ASSERT_EQ(none->GetGraphics(), nullptr);
  QmNumberCadIdentifiers(model);
  // Items: y, z, the unnamed one; the one without record keeps its
  // position 3.
  EXPECT_EQ(Cad(*y), 1u);
  EXPECT_EQ(Cad(*z), 2u);
  EXPECT_EQ(Cad(*unnamed), 3u);
  EXPECT_EQ(Cad(*bare), 3u);
  // Sons: a, b, then the one without record at its position 2.
  EXPECT_EQ(Cad(*a), 4u);
  EXPECT_EQ(Cad(*b), 5u);
  EXPECT_EQ(Cad(*none), 2u);
  // The sons' own sons, in the sons' name order.
  EXPECT_EQ(Cad(*inA), 6u);
  EXPECT_EQ(Cad(*inB), 7u);
}
