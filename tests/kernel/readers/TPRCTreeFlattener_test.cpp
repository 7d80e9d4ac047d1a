// The tree flattener on small assemblies: dissolved roots and fathers,
// kept occurrences, locations carried to the sons or the father, part
// items and styles, hidden state, views and records that follow their
// occurrence, attributes, and trees that nest too deep.
#include <gtest/gtest.h>

#include "TreatmentTrees.h"
#include "core/QmModellerAttribute.h"
#include "core/QmModellerAttributeFunctions.h"
#include "product/QmProductInformationEntry.h"
#include "product/QmStepExtendedEntityReference.h"
#include "readers/TPRCTreeFlattener.h"
#include "representation/QmBrepModel.h"
#include "transformation/QmGeneralTransformation3d.h"
#include "transformation/QmMatrix.h"
#include "view/QmView.h"

using namespace treatment_trees;

namespace {

QmCstPtr<QmTransformation3d> Moved(double x, double y, double z) {
  QmMatrix m;
  m.SetTranslation(x, y, z);
  return QmCstPtr<QmTransformation3d>(new QmGeneralTransformation3d(m));
}

QmgVector3d TranslationOf(const QmProductOccurrence* o) {
  QmMatrix m;
  if (o->GetLocation() != nullptr) o->GetLocation()->GetMatrix(m);
  return m.GetTranslation();
}

void ExpectAt(const QmProductOccurrence* o, double x, double y, double z) {
  const QmgVector3d t = TranslationOf(o);
  EXPECT_DOUBLE_EQ(t.m_dX, x) << NameOf(o);
  EXPECT_DOUBLE_EQ(t.m_dY, y) << NameOf(o);
  EXPECT_DOUBLE_EQ(t.m_dZ, z) << NameOf(o);
}

QmCstPtr<QmPartDefinition> PartWith(uint32_t items) {
  QmCstPtr<QmPartDefinition> part(new QmPartDefinition);
  for (uint32_t i = 0; i < items; ++i) {
    QmCstPtr<QmBrepModel> body(new QmBrepModel);
    part->AddRepresentationItem(body.Get());
  }
  return part;
}

QmProductInformationEntry* Entry(int32_t value) {
  auto* entry = new QmProductInformationEntry;
  entry->m_iValue0 = value;
  return entry;
}

TEST(PRCTreeFlattener, AModelWithoutRootsIsLeftAlone) {
  auto model = Model(24);
  TPRCTreeFlattener flattener;
  QmOccurrenceSet kept;
  EXPECT_EQ(flattener.Flatten(model.Get(), &kept, nullptr, nullptr).GetCode(), 0u);
  EXPECT_EQ(flattener.m_pModelFile, nullptr);
}

TEST(PRCTreeFlattener, AFlattenableRootGivesWayToItsSonsWithItsLocationComposedIn) {
  Occurrence root = Node("root", "r.asm"), a = Node("a", "a.prt"), b = Node("b", "b.prt");
  root->SetLocation(Moved(10, 0, 0).Get());
  a->SetLocation(Moved(0, 1, 0).Get());
  root->GetProductInformation()->AddEntry(Entry(7));
  root->AddChild(a.Get());
  root->AddChild(b.Get());
  auto model = Model(24, {root});
  // Keep the sons: only the root dissolves.
  QmOccurrenceSet kept{a.Get(), b.Get()};
  TPRCTreeFlattener flattener;
  flattener.Flatten(model.Get(), &kept, nullptr, nullptr);
  ASSERT_EQ(model->GetRootOccurrences().GetCount(), 2u);
  EXPECT_EQ(model->GetRootOccurrences().GetAt(0), a.Get());
  EXPECT_EQ(model->GetRootOccurrences().GetAt(1), b.Get());
  EXPECT_EQ(a->GetParent(), nullptr);
  ExpectAt(a.Get(), 10, 1, 0);
  ExpectAt(b.Get(), 10, 0, 0);
  // Every son receives the root's product-information entries.
  ASSERT_EQ(b->GetProductInformation()->m_aEntries.size(), 1u);
  EXPECT_EQ(b->GetProductInformation()->m_aEntries[0]->m_iValue0, 7);
}

TEST(PRCTreeFlattener, KeptOccurrencesAndThoseWhosePrototypesAreKeptStay) {
  Occurrence root = Node("root", "r.asm"), sub = Node("sub", "s.asm"), user = Node("user", "u.asm");
  Occurrence keptPrototype = Node("kp", "kp.asm"), deep = Node("deep", "d.asm");
  user->SetPrototype(deep.Get());
  deep->SetPrototype(keptPrototype.Get());
  root->AddChild(sub.Get());
  sub->AddChild(user.Get());
  auto model = Model(24, {root});
  QmOccurrenceSet kept{root.Get(), keptPrototype.Get()};
  TPRCTreeFlattener flattener;
  flattener.Flatten(model.Get(), &kept, nullptr, nullptr);
  // sub dissolves (its son moves up into root); user stays.
  EXPECT_EQ(ChildNames(root.Get()), (std::vector<std::string>{"user"}));
  EXPECT_FALSE(flattener.IsFlattenable(user.Get()));
  EXPECT_TRUE(flattener.IsFlattenable(sub.Get()));
  EXPECT_TRUE(flattener.IsFlattenable(nullptr));
}

TEST(PRCTreeFlattener, ALeafMergedIntoItsFatherGivesItsItemsStyleAndHiddenState) {
  Occurrence root = Node("root", "r.asm"), father = Node("father", "f.asm"), leaf = Node("leaf", "l.prt");
  Occurrence other = Node("other", "o.prt");
  root->AddChild(father.Get());
  father->AddChild(leaf.Get());
  father->AddChild(other.Get());
  auto part = PartWith(2);
  leaf->SetPartDefinition(part.Get());
  part->m_aRepresentationItems.GetAt(1)->GetOrCreateGraphics()->m_usStyle = 3;
  QmGraphics* graphics = leaf->GetOrCreateGraphics();
  graphics->m_usStyle = 9;
  graphics->m_usBehaviour = 0;  // hidden
  leaf->SetLocation(Moved(0, 0, 5).Get());
  auto model = Model(24, {root});
  QmOccurrenceSet kept{root.Get(), father.Get(), other.Get()};
  TPRCTreeFlattener flattener;
  flattener.Flatten(model.Get(), &kept, nullptr, nullptr);
  EXPECT_EQ(ChildNames(father.Get()), (std::vector<std::string>{"other"}));
  ASSERT_NE(father->GetPartDefinition(), nullptr);
  ASSERT_EQ(father->GetPartDefinition()->m_aRepresentationItems.GetCount(), 2u);
  // The item without style takes the leaf's; the one with a style keeps it.
  EXPECT_EQ(father->GetPartDefinition()->m_aRepresentationItems.GetAt(0)->GetGraphics()->m_usStyle, 9);
  EXPECT_EQ(father->GetPartDefinition()->m_aRepresentationItems.GetAt(1)->GetGraphics()->m_usStyle, 3);
  // The father keeps its own style (the leaf's went to the items) but is
  // hidden now, imposed on its sons.
  ASSERT_NE(father->GetGraphics(), nullptr);
  EXPECT_EQ(father->GetGraphics()->m_usStyle, kQmNoStyle);
  EXPECT_EQ(father->GetGraphics()->m_usBehaviour & kQmGraphicsShow, 0);
  EXPECT_NE(father->GetGraphics()->m_usBehaviour & kQmGraphicsFatherHeritageShow, 0);
}

TEST(PRCTreeFlattener, AnOnlySonWithSonsHandsItsContentToTheFatherAndItsSonsMoveUp) {
  Occurrence root = Node("root", "r.asm"), only = Node("only", "o.asm"), s1 = Node("s1", "1.prt"),
             s2 = Node("s2", "2.prt");
  root->AddChild(only.Get());
  only->AddChild(s1.Get());
  only->AddChild(s2.Get());
  QmCstPtr<QmView> view(new QmView);
  only->AddView(view.Get());
  QmModellerAttribute attribute;
  attribute.SetTitle(QmString(u"Material"));
  attribute.AddString("steel");
  AddModellerAttribute(only.Get(), attribute);
  auto model = Model(24, {root});
  QmOccurrenceSet kept{root.Get(), s1.Get(), s2.Get()};
  TPRCTreeFlattener flattener;
  flattener.Flatten(model.Get(), &kept, nullptr, nullptr);
  EXPECT_EQ(ChildNames(root.Get()), (std::vector<std::string>{"s1", "s2"}));
  EXPECT_EQ(s1->GetParent(), root.Get());
  EXPECT_EQ(only->GetParent(), nullptr);
  ASSERT_EQ(root->m_aViews.GetCount(), 1u);
  EXPECT_EQ(root->m_aViews.GetAt(0), view.Get());
  EXPECT_EQ(only->m_aViews.GetCount(), 0u);
  EXPECT_NE(FindModellerAttributeByTitle(static_cast<QmPRCAllBase*>(root.Get()), QmString(u"Material")), nullptr);
}

TEST(PRCTreeFlattener, SeveralSonsEachTakeTheLocationButOnlyTheFirstTheViewsAndRecords) {
  Occurrence root = Node("root", "r.asm"), mid = Node("mid", "m.asm"), sibling = Node("sibling", "x.prt");
  Occurrence s1 = Node("s1", "1.prt"), s2 = Node("s2", "2.prt");
  root->AddChild(mid.Get());
  root->AddChild(sibling.Get());
  mid->AddChild(s1.Get());
  mid->AddChild(s2.Get());
  mid->SetLocation(Moved(1, 2, 3).Get());
  QmCstPtr<QmView> view(new QmView);
  mid->AddView(view.Get());
  QmCstPtr<QmStepExtendedEntityReference> link(new QmStepExtendedEntityReference(nullptr, mid.Get()));
  QmOccurrenceRecordMap links{{mid.Get(), {link.Get()}}};
  auto model = Model(24, {root});
  QmOccurrenceSet kept{root.Get(), sibling.Get(), s1.Get(), s2.Get()};
  TPRCTreeFlattener flattener;
  flattener.Flatten(model.Get(), &kept, nullptr, &links);
  EXPECT_EQ(ChildNames(root.Get()), (std::vector<std::string>{"sibling", "s1", "s2"}));
  ExpectAt(s1.Get(), 1, 2, 3);
  ExpectAt(s2.Get(), 1, 2, 3);
  EXPECT_EQ(s1->m_aViews.GetCount(), 1u);
  EXPECT_EQ(s2->m_aViews.GetCount(), 0u);
  EXPECT_EQ(links.count(mid.Get()), 0u);
  ASSERT_EQ(links.count(s1.Get()), 1u);
  EXPECT_EQ(link->GetOccurrence(), s1.Get());
}

TEST(PRCTreeFlattener, LocationHelpers) {
  {
    // The son's location moves into the father; the other sons are
    // compensated.
    Occurrence father = Node("f"), son = Node("s"), other = Node("o");
    father->AddChild(son.Get());
    father->AddChild(other.Get());
    son->SetLocation(Moved(4, 0, 0).Get());
    other->SetLocation(Moved(1, 0, 0).Get());
    TPRCTreeFlattener::PullLocationUp(father.Get(), son.Get());
    ExpectAt(father.Get(), 4, 0, 0);
    ExpectAt(other.Get(), -3, 0, 0);
  }
  {
    // Missing or identity locations change nothing.
    Occurrence father = Node("f"), son = Node("s"), other = Node("o");
    father->AddChild(son.Get());
    father->AddChild(other.Get());
    TPRCTreeFlattener::PullLocationUp(father.Get(), son.Get());
    son->SetLocation(Moved(0, 0, 0).Get());
    TPRCTreeFlattener::PullLocationUp(father.Get(), son.Get());
    EXPECT_EQ(father->GetLocation(), nullptr);
    EXPECT_EQ(other->GetLocation(), nullptr);
  }
  {
    // SetLocation with the current location changes nothing; a shared
    // location is cloned.
    Occurrence o = Node("o");
    auto shared = Moved(1, 1, 1);
    QmCstPtr<QmTransformation3d> holder(shared);
    TPRCTreeFlattener::SetLocation(o.Get(), shared.Get());
    EXPECT_NE(o->GetLocation(), shared.Get());
    ExpectAt(o.Get(), 1, 1, 1);
    QmTransformation3d* current = o->GetLocation();
    TPRCTreeFlattener::SetLocation(o.Get(), current);
    EXPECT_EQ(o->GetLocation(), current);
  }
}

TEST(PRCTreeFlattener, SubnodeAttributesNeverMove) {
  Occurrence target = Node("t"), source = Node("s");
  QmModellerAttribute subnode, other;
  subnode.SetTitle(QmString(u"SUBNODE"));
  other.SetTitle(QmString(u"Colour"));
  AddModellerAttribute(source.Get(), subnode);
  AddModellerAttribute(source.Get(), other);
  TPRCTreeFlattener::MergeAttributes(target.Get(), source.Get(), false);
  EXPECT_EQ(FindModellerAttributeByTitle(static_cast<QmPRCAllBase*>(target.Get()), QmString(u"SUBNODE")), nullptr);
  EXPECT_NE(FindModellerAttributeByTitle(static_cast<QmPRCAllBase*>(target.Get()), QmString(u"Colour")), nullptr);
  EXPECT_EQ(source->FindAttributes(), nullptr);  // the source's list is emptied
}

TEST(PRCTreeFlattener, ATreeDeeperThanTheBoundEndsWithoutOverflow) {
  Occurrence root = Node("root", "r.asm");
  std::vector<Occurrence> chain{root};
  for (uint32_t i = 0; i < TPRCTreeFlattener::kMaxDepth + 10; ++i) {
    chain.push_back(Node("n", "n.prt"));
    chain[chain.size() - 2]->AddChild(chain.back().Get());
  }
  auto model = Model(24, {root});
  QmOccurrenceSet kept;
  for (const Occurrence& o : chain) kept.insert(o.Get());
  TPRCTreeFlattener flattener;
  EXPECT_EQ(flattener.Flatten(model.Get(), &kept, nullptr, nullptr).GetCode(), 0u);
  EXPECT_EQ(model->GetRootOccurrences().GetCount(), 1u);
}

}  // namespace
