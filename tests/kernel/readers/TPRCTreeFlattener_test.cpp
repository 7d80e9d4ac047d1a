// The tree flattener on small assemblies: dissolved roots and fathers,
// kept occurrences, locations carried to the sons or the father, part
// items and styles, hidden state, views and records that follow their
// occurrence, attributes, and trees that nest too deep.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "TreatmentTrees.h"
#include "core/QmModellerAttribute.h"
#include "core/QmModellerAttributeFunctions.h"
#include "product/QmProductInformationEntry.h"
#include "product/QmStepExtendedEntityReference.h"
#include "readers/TJTTreeFlattener.h"
#include "readers/TPRCTreeFlattener.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCoordinateSystem.h"
#include "transformation/QmGeneralTransformation3d.h"
#include "transformation/QmMatrix.h"
#include "view/QmView.h"

using namespace treatment_trees;

namespace {

// Answers a new transformation on each call, so two occurrences never share one by accident. The
// tests about sharing have to create the shared case explicitly.
QmCstPtr<QmTransformation3d> Moved(double x, double y, double z) {
  QmMatrix m;
  m.SetTranslation(x, y, z);
  return QmCstPtr<QmTransformation3d>(new QmGeneralTransformation3d(m));
}

QmgVector3d TranslationOf(const QmProductOccurrence* o) {
  QmMatrix m;
  // An occurrence without location leaves the matrix as constructed, so callers can compare
  // positions without first asking whether a location exists.
  if (o->GetLocation() != nullptr) o->GetLocation()->GetMatrix(m);
  return m.GetTranslation();
}

// Compares the occurrence's own location, not its place in the whole tree. The name is streamed so
// that a failure tells which son is misplaced.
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

// The entry is handed out as a raw pointer for the product information to take. The value serves
// as a mark by which a test recognises the entry after it has moved.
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
  // The flattener does not hold on to the model after the call.
  EXPECT_EQ(flattener.m_pModelFile, nullptr);
}

TEST(PRCTreeFlattener, AFlattenableRootGivesWayToItsSonsWithItsLocationComposedIn) {
  Occurrence root = Node("root", "r.asm"), a = Node("a", "a.prt"), b = Node("b", "b.prt");
  // The root moves by (10, 0, 0) and son a by (0, 1, 0), so a must end at (10, 1, 0). Son b has no
  // location and must receive that of the root, ending at (10, 0, 0).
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
  // The second son is the one examined, because an entry handed to the first son alone would
  // otherwise go unnoticed.
  EXPECT_EQ(b->GetProductInformation()->m_aEntries[0]->m_iValue0, 7);
}

TEST(PRCTreeFlattener, KeptOccurrencesAndThoseWhosePrototypesAreKeptStay) {
  Occurrence root = Node("root", "r.asm"), sub = Node("sub", "s.asm"), user = Node("user", "u.asm");
  Occurrence keptPrototype = Node("kp", "kp.asm"), deep = Node("deep", "d.asm");
  // The kept prototype is two steps away: user refers to deep, and deep refers to it. Looking only
  // at the direct prototype of user would wrongly let it dissolve.
  user->SetPrototype(deep.Get());
  deep->SetPrototype(keptPrototype.Get());
  root->AddChild(sub.Get());
  sub->AddChild(user.Get());
  auto model = Model(24, {root});
  // Neither user nor deep is in the set, so user can stay only because of the chain of prototypes.
  QmOccurrenceSet kept{root.Get(), keptPrototype.Get()};
  TPRCTreeFlattener flattener;
  flattener.Flatten(model.Get(), &kept, nullptr, nullptr);
  // sub dissolves (its son moves up into root); user stays.
  EXPECT_EQ(ChildNames(root.Get()), (std::vector<std::string>{"user"}));
  EXPECT_FALSE(flattener.IsFlattenable(user.Get()));
  EXPECT_TRUE(flattener.IsFlattenable(sub.Get()));
  // A null occurrence counts as flattenable, so callers must not take this answer as proof that
  // there is an object to work on.
  EXPECT_TRUE(flattener.IsFlattenable(nullptr));
}

TEST(PRCTreeFlattener, ALeafMergedIntoItsFatherGivesItsItemsStyleAndHiddenState) {
  Occurrence root = Node("root", "r.asm"), father = Node("father", "f.asm"), leaf = Node("leaf", "l.prt");
  Occurrence other = Node("other", "o.prt");
  root->AddChild(father.Get());
  father->AddChild(leaf.Get());
  // This second son is kept and stays below the father, so the father does not lose all its sons
  // when the leaf is merged.
  father->AddChild(other.Get());
  auto part = PartWith(2);
  leaf->SetPartDefinition(part.Get());
  // One item has a style and the other has none, which covers both outcomes when the style 9 of
  // the leaf is passed on: the first item takes 9, the second stays at 3.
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
  // The father keeps its own style (the leaf's went to the items) and stays
  // shown; the leaf's items are hidden in it.
  if (father->GetGraphics() != nullptr) {
    // The father may end up with or without graphics. If it has them, they must carry neither the
    // style nor the hidden state of the leaf.
    EXPECT_EQ(father->GetGraphics()->m_usStyle, kQmNoStyle);
    EXPECT_NE(father->GetGraphics()->m_usBehaviour & kQmGraphicsShow, 0);
  }
  for (uint32_t i = 0; i < 2; ++i) {
    const QmGraphics* item = father->GetPartDefinition()->m_aRepresentationItems.GetAt(i)->GetGraphics();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->m_usBehaviour & kQmGraphicsShow, 0) << i;
  }
}

TEST(PRCTreeFlattener, AnOnlySonWithSonsHandsItsContentToTheFatherAndItsSonsMoveUp) {
  Occurrence root = Node("root", "r.asm"), only = Node("only", "o.asm"), s1 = Node("s1", "1.prt"),
             s2 = Node("s2", "2.prt");
  // The dissolving occurrence is the only son here, so its views and attributes can go to the
  // father. The test after this one covers an occurrence with a sibling, where the sons take over
  // instead.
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
  // The view has to leave the old occurrence as well as arrive at the new one, otherwise two
  // occurrences would claim it.
  EXPECT_EQ(only->m_aViews.GetCount(), 0u);
  EXPECT_NE(FindModellerAttributeByTitle(static_cast<QmPRCAllBase*>(root.Get()), QmString(u"Material")), nullptr);
}

TEST(PRCTreeFlattener, SeveralSonsEachTakeTheLocationButOnlyTheFirstTheViewsAndRecords) {
  Occurrence root = Node("root", "r.asm"), mid = Node("mid", "m.asm"), sibling = Node("sibling", "x.prt");
  Occurrence s1 = Node("s1", "1.prt"), s2 = Node("s2", "2.prt");
  root->AddChild(mid.Get());
  // The sibling keeps mid from being an only son. Content that belongs to mid alone must then go
  // down to its sons, not up into the root.
  root->AddChild(sibling.Get());
  mid->AddChild(s1.Get());
  mid->AddChild(s2.Get());
  mid->SetLocation(Moved(1, 2, 3).Get());
  QmCstPtr<QmView> view(new QmView);
  mid->AddView(view.Get());
  QmCstPtr<QmStepExtendedEntityReference> link(new QmStepExtendedEntityReference(nullptr, mid.Get()));
  // The map is keyed by occurrence, and the record itself also points at mid. Both have to be
  // redirected when mid dissolves, which the last three expectations check separately.
  QmOccurrenceRecordMap links{{mid.Get(), {link.Get()}}};
  auto model = Model(24, {root});
  QmOccurrenceSet kept{root.Get(), sibling.Get(), s1.Get(), s2.Get()};
  TPRCTreeFlattener flattener;
  flattener.Flatten(model.Get(), &kept, nullptr, &links);
  // The sibling comes first because the sons of mid are added at the end and do not take over its
  // former position.
  EXPECT_EQ(ChildNames(root.Get()), (std::vector<std::string>{"sibling", "s1", "s2"}));
  ExpectAt(s1.Get(), 1, 2, 3);
  ExpectAt(s2.Get(), 1, 2, 3);
  // Views and records must not be duplicated, so the first son takes them. The location is
  // different: each son needs it to stay where it was.
  EXPECT_EQ(s1->m_aViews.GetCount(), 1u);
  EXPECT_EQ(s2->m_aViews.GetCount(), 0u);
  EXPECT_EQ(links.count(mid.Get()), 0u);
  ASSERT_EQ(links.count(s1.Get()), 1u);
  EXPECT_EQ(link->GetOccurrence(), s1.Get());
}

// A part of one coordinate-system item at the origin.
QmCstPtr<QmPartDefinition> PartAtOrigin() {
  QmCstPtr<QmCoordinateSystem> item(new QmCoordinateSystem);
  QmCstPtr<QmPartDefinition> part(new QmPartDefinition);
  part->AddRepresentationItem(item.Get());
  return part;
}

// Where every item of the tree is shown: each occurrence's applying location
// (its own, else its prototype's) composed from the root down to the items
// of its applying part, below its effective sons.
void CollectPlaces(QmProductOccurrence* o, const QmMatrix& above, std::vector<std::vector<double>>& out,
                   int depth = 0) {
  // The bound ends the walk on a cyclic or very deep tree. The trees built in this file for this
  // walk are only a few levels deep.
  if (o == nullptr || depth > 64) return;
  QmMatrix here = above;
  // FindLocation answers the place where the applying location is stored, which may belong to the
  // prototype. Both the answer and the pointer stored there can be null.
  if (QmExclusivePtr<QmTransformation3d>* location = o->FindLocation(); location != nullptr && location->Get()) {
    QmMatrix own;
    location->Get()->GetMatrix(own);
    // The location from above stands on the left, so a point is first moved by the occurrence and
    // then by its fathers. With rotations the reverse order would give other places.
    here = above * own;
  }
  if (QmCstPtr<QmPartDefinition>* part = o->FindPartDefinition(); part != nullptr && part->Get() != nullptr) {
    for (uint32_t i = 0; i < (*part)->m_aRepresentationItems.GetCount(); ++i) {
      auto* item = dynamic_cast<QmCoordinateSystem*>((*part)->m_aRepresentationItems.GetAt(i));
      // Items that are not coordinate systems are left out of the result, so a tree made of bodies
      // would yield an empty list here.
      if (item == nullptr) continue;
      QmMatrix global;
      // The item's own placement is included. A flattener may therefore move a location from an
      // occurrence into its items, and the computed place stays the same.
      item->GetGlobalMatrix(global);
      const QmgVector3d t = (here * global).GetTranslation();
      out.push_back({t.m_dX, t.m_dY, t.m_dZ});
    }
  }
  // The effective sons can come from the prototype, so the sons of one prototype are visited once
  // for each instance that shows them.
  const QmCountedPtrArray<QmProductOccurrence> sons = o->GetEffectiveSons();
  for (uint32_t i = 0; i < sons.GetCount(); ++i) CollectPlaces(sons.GetAt(i), here, out, depth + 1);
}

std::vector<std::vector<double>> Places(QmModelFile& model) {
  std::vector<std::vector<double>> out;
  for (uint32_t r = 0; r < model.GetRootOccurrences().GetCount(); ++r)
    CollectPlaces(model.GetRootOccurrences().GetAt(r), QmMatrix(), out);
  // Flattening may reorder sons and items. Sorting makes the comparison independent of that, while
  // an item that is lost or shown twice still changes the list.
  std::sort(out.begin(), out.end());
  return out;
}

TEST(TreeFlatteners, FlatteningKeepsEveryItemWhereItWasShown) {
  using Places3 = std::vector<std::vector<double>>;
  struct Case {
    const char* name;
    bool jt;
    int tree;  // 0 two leaves sharing a part, 1 an instance placed over a
               // placed prototype, 2 two placed instances of one prototype,
               // 3 a dissolved root placed by its prototype, above a kept son,
               // 4 a placed instance dissolved into one of two kept fathers
               // sharing a part, 5 a placed instance of a prototype with a
               // placed son
    Places3 expected;
  };
  // The numbers follow from the locations set below. In tree 1 the 5 of the instance replaces the
  // 7 of its prototype and is not added to it. In tree 5 the instance at 10 and the inner son at 1
  // add up to 11. In tree 3 the root takes (0, 7, 0) from its prototype and the son adds 1, giving
  // (1, 7, 0).
  const Case cases[] = {
      {"two leaves sharing a part, PRC", false, 0, {{0, 20, 0}, {10, 0, 0}}},
      {"two leaves sharing a part, JT", true, 0, {{0, 20, 0}, {10, 0, 0}}},
      {"an instance's own location over its prototype's, PRC", false, 1, {{5, 0, 0}}},
      {"an instance's own location over its prototype's, JT", true, 1, {{5, 0, 0}}},
      {"two instances of one prototype, PRC", false, 2, {{0, 20, 0}, {10, 0, 0}}},
      {"two instances of one prototype, JT", true, 2, {{0, 20, 0}, {10, 0, 0}}},
      {"a root placed by its prototype, PRC", false, 3, {{1, 7, 0}}},
      {"an instance dissolved into a father sharing its part, PRC", false, 4, {{0, 0, 0}, {0, 9, 0}, {3, 0, 0}}},
      {"an instance dissolved into a father sharing its part, JT", true, 4, {{0, 0, 0}, {0, 9, 0}, {3, 0, 0}}},
      {"an instance of a prototype with sons, PRC", false, 5, {{11, 0, 0}}},
  };
  for (const Case& c : cases) {
    Occurrence root = Node("root", "r.asm");
    // The handles made in a branch end with that branch, while the kept set is filled from raw
    // pointers. This vector holds the occurrences alive until both measurements are done.
    std::vector<Occurrence> held;
    // Trees 0, 1, 2 and 5 use this set as it is, with everything below the root free to dissolve.
    // Trees 3 and 4 replace it.
    QmOccurrenceSet kept{root.Get()};
    if (c.tree == 5) {
      Occurrence prototype = Node("proto", "p.asm"), inner = Node("inner", "n.prt");
      Occurrence instance = Node("instance", "i.asm");
      inner->SetLocation(Moved(1, 0, 0).Get());
      inner->SetPartDefinition(PartAtOrigin().Get());
      prototype->AddChild(inner.Get());
      instance->SetPrototype(prototype.Get());
      instance->SetLocation(Moved(10, 0, 0).Get());
      root->AddChild(instance.Get());
      held = {prototype, inner, instance};
    } else if (c.tree == 4) {
      Occurrence prototype = Node("proto", "p.prt"), f1 = Node("f1", "1.asm"), f2 = Node("f2", "2.asm");
      Occurrence instance = Node("instance", "i.prt");
      // Both fathers show the same part, and the instance dissolves into the first. If its item
      // were added to the shared part, it would also appear under the second father as a fourth
      // place at (3, 9, 0).
      auto shared = PartAtOrigin();
      f1->SetPartDefinition(shared.Get());
      f2->SetPartDefinition(shared.Get());
      f2->SetLocation(Moved(0, 9, 0).Get());
      prototype->SetPartDefinition(PartAtOrigin().Get());
      instance->SetPrototype(prototype.Get());
      instance->SetLocation(Moved(3, 0, 0).Get());
      f1->AddChild(instance.Get());
      root->AddChild(f1.Get());
      root->AddChild(f2.Get());
      held = {prototype, f1, f2, instance};
      kept = {root.Get(), f1.Get(), f2.Get()};
    } else if (c.tree == 3) {
      Occurrence prototype = Node("proto", "p.asm"), son = Node("son", "s.prt");
      prototype->SetLocation(Moved(0, 7, 0).Get());
      root->SetPrototype(prototype.Get());
      son->SetLocation(Moved(1, 0, 0).Get());
      son->SetPartDefinition(PartAtOrigin().Get());
      root->AddChild(son.Get());
      held = {prototype, son};
      // The root is missing from this set and has to dissolve. Its location exists only in its
      // prototype, so the son must receive it from there.
      kept = {son.Get()};
    } else if (c.tree == 2) {
      Occurrence prototype = Node("proto", "p.prt"), a = Node("a", "a.prt"), b = Node("b", "b.prt");
      prototype->SetPartDefinition(PartAtOrigin().Get());
      a->SetPrototype(prototype.Get());
      b->SetPrototype(prototype.Get());
      a->SetLocation(Moved(10, 0, 0).Get());
      b->SetLocation(Moved(0, 20, 0).Get());
      root->AddChild(a.Get());
      root->AddChild(b.Get());
      held = {prototype, a, b};
    } else if (c.tree == 0) {
      // Both leaves dissolve into the root and show one common item at two places. Moving that
      // single item would lose one of them, so the result must contain two items.
      auto part = PartAtOrigin();
      Occurrence a = Node("a", "a.prt"), b = Node("b", "b.prt");
      a->SetLocation(Moved(10, 0, 0).Get());
      b->SetLocation(Moved(0, 20, 0).Get());
      a->SetPartDefinition(part.Get());
      b->SetPartDefinition(part.Get());
      root->AddChild(a.Get());
      root->AddChild(b.Get());
      held = {a, b};
    } else {
      Occurrence prototype = Node("proto", "p.prt"), instance = Node("instance", "i.prt");
      prototype->SetLocation(Moved(0, 7, 0).Get());
      prototype->SetPartDefinition(PartAtOrigin().Get());
      instance->SetPrototype(prototype.Get());
      instance->SetLocation(Moved(5, 0, 0).Get());
      root->AddChild(instance.Get());
      held = {prototype, instance};
    }
    auto model = Model(24, {root});
    // Measuring before flattening proves that the expected list describes the original tree, so
    // the second comparison really tests that nothing moved. A mismatch here ends the whole test,
    // and later cases do not run.
    ASSERT_EQ(Places(*model), c.expected) << c.name << " (before)";
    if (c.jt) {
      TJTTreeFlattener flattener;
      flattener.Flatten(model.Get(), &kept, nullptr, nullptr);
    } else {
      TPRCTreeFlattener flattener;
      flattener.Flatten(model.Get(), &kept, nullptr, nullptr);
    }
    EXPECT_EQ(Places(*model), c.expected) << c.name;
  }
}

TEST(PRCTreeFlattener, ADissolvedInstanceLeavesItsPrototypesSonsAndItemsToTheOtherInstances) {
  Occurrence root = Node("root", "r.asm"), prototype = Node("proto", "p.asm"), inner = Node("inner", "n.prt");
  Occurrence dissolved = Node("dissolved", "d.asm"), own = Node("own", "o.prt"), kept = Node("kept", "k.asm");
  prototype->AddChild(inner.Get());
  prototype->SetPartDefinition(PartAtOrigin().Get());
  // Remembered before flattening, so that the checks at the end can tell the original item from a
  // copy of it.
  QmRepresentationItem* prototypesItem = prototype->GetPartDefinition()->m_aRepresentationItems.GetAt(0);
  dissolved->SetPrototype(prototype.Get());
  dissolved->SetLocation(Moved(10, 0, 0).Get());
  dissolved->AddChild(own.Get());
  kept->SetPrototype(prototype.Get());
  root->AddChild(dissolved.Get());
  root->AddChild(kept.Get());
  auto model = Model(24, {root});
  // The dissolving instance and the prototype are both absent. The set is called keep here because
  // one of the occurrences has the name kept.
  QmOccurrenceSet keep{root.Get(), own.Get(), kept.Get(), inner.Get()};
  TPRCTreeFlattener flattener;
  flattener.Flatten(model.Get(), &keep, nullptr, nullptr);
  EXPECT_EQ(ChildNames(root.Get()), (std::vector<std::string>{"kept", "own"}));
  // This son had no location of its own, so the whole (10, 0, 0) comes from the instance that
  // dissolved above it.
  ExpectAt(own.Get(), 10, 0, 0);
  // The other instance still shows the prototype's son.
  ASSERT_EQ(kept->GetPrototype(), prototype.Get());
  EXPECT_EQ(ChildNames(prototype.Get()), (std::vector<std::string>{"inner"}));
  EXPECT_EQ(inner->GetParent(), prototype.Get());
  // The son of the dissolved instance shows a copy of the prototype's item;
  // the prototype's own item is neither shared nor moved.
  ASSERT_NE(own->GetPartDefinition(), nullptr);
  ASSERT_EQ(own->GetPartDefinition()->m_aRepresentationItems.GetCount(), 1u);
  EXPECT_NE(own->GetPartDefinition()->m_aRepresentationItems.GetAt(0), prototypesItem);
  EXPECT_EQ(prototype->GetPartDefinition()->m_aRepresentationItems.GetCount(), 1u);
  // The item still has no coordinate system, so the displacement of 10 was not written into the
  // original that the other instance goes on showing.
  EXPECT_EQ(prototypesItem->GetCoordinateSystem(), nullptr);
}

TEST(PRCTreeFlattener, AHiddenLeafMergedIntoItsFatherHidesOnlyItsOwnItems) {
  Occurrence root = Node("root", "r.asm"), father = Node("father", "f.asm");
  Occurrence hidden = Node("hidden", "h.prt"), shown = Node("shown", "s.prt");
  root->AddChild(father.Get());
  father->AddChild(hidden.Get());
  father->AddChild(shown.Get());
  father->SetPartDefinition(PartAtOrigin().Get());
  QmRepresentationItem* fathersItem = father->GetPartDefinition()->m_aRepresentationItems.GetAt(0);
  hidden->SetPartDefinition(PartAtOrigin().Get());
  QmRepresentationItem* hiddenItem = hidden->GetPartDefinition()->m_aRepresentationItems.GetAt(0);
  // This assignment replaces the whole behaviour value. The heritage flag alone does not count as
  // shown, as the expectation on the item of this leaf confirms.
  hidden->GetOrCreateGraphics()->m_usBehaviour = kQmGraphicsFatherHeritageShow;
  shown->SetPartDefinition(PartAtOrigin().Get());
  auto model = Model(24, {root});
  QmOccurrenceSet kept{root.Get(), father.Get(), shown.Get()};
  TPRCTreeFlattener flattener;
  flattener.Flatten(model.Get(), &kept, nullptr, nullptr);
  EXPECT_EQ(ChildNames(father.Get()), (std::vector<std::string>{"shown"}));
  auto isShown = [](const QmStep* e) {
    // An element without graphics counts as shown, so the flattener is free to create graphics or
    // to leave them out for the elements that stay visible.
    return e->GetGraphics() == nullptr || (e->GetGraphics()->m_usBehaviour & kQmGraphicsShow) != 0;
  };
  EXPECT_TRUE(isShown(father.Get()));
  EXPECT_TRUE(isShown(shown.Get()));
  EXPECT_TRUE(isShown(fathersItem));
  EXPECT_FALSE(isShown(hiddenItem));
  ASSERT_EQ(father->GetPartDefinition()->m_aRepresentationItems.GetCount(), 2u);
  // The item of the father keeps index 0 and the merged one is appended after it.
  EXPECT_EQ(father->GetPartDefinition()->m_aRepresentationItems.GetAt(1), hiddenItem);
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
    // The father takes the 4 from the son, which would shift the other son as well. That one goes
    // from 1 to 1 - 4 = -3, and 4 + (-3) = 1 leaves it where it was.
    TPRCTreeFlattener::PullLocationUp(father.Get(), son.Get());
    ExpectAt(father.Get(), 4, 0, 0);
    ExpectAt(other.Get(), -3, 0, 0);
  }
  {
    // Missing or identity locations change nothing.
    Occurrence father = Node("f"), son = Node("s"), other = Node("o");
    father->AddChild(son.Get());
    father->AddChild(other.Get());
    // Called twice for two different cases: first the son has no location at all, then it has one
    // that moves nothing. In both the father must not be given a location object.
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
    // A second holder besides the local pointer, so the transformation is shared when it is passed
    // in. Storing it directly would let a change to this occurrence reach its other users.
    QmCstPtr<QmTransformation3d> holder(shared);
    TPRCTreeFlattener::SetLocation(o.Get(), shared.Get());
    EXPECT_NE(o->GetLocation(), shared.Get());
    ExpectAt(o.Get(), 1, 1, 1);
    QmTransformation3d* current = o->GetLocation();
    // Passing the location that the occurrence already has must leave the same object in place,
    // neither cloned nor released.
    TPRCTreeFlattener::SetLocation(o.Get(), current);
    EXPECT_EQ(o->GetLocation(), current);
  }
}

TEST(PRCTreeFlattener, SubnodeAttributesNeverMove) {
  Occurrence target = Node("t"), source = Node("s");
  QmModellerAttribute subnode, other;
  // This title marks the attribute that stays behind. The second attribute is there to show that
  // the others are still merged in the same call.
  subnode.SetTitle(QmString(u"SUBNODE"));
  other.SetTitle(QmString(u"Colour"));
  AddModellerAttribute(source.Get(), subnode);
  AddModellerAttribute(source.Get(), other);
  TPRCTreeFlattener::MergeAttributes(target.Get(), source.Get(), false);
  EXPECT_EQ(FindModellerAttributeByTitle(static_cast<QmPRCAllBase*>(target.Get()), QmString(u"SUBNODE")), nullptr);
  EXPECT_NE(FindModellerAttributeByTitle(static_cast<QmPRCAllBase*>(target.Get()), QmString(u"Colour")), nullptr);
  // The SUBNODE attribute did not reach the target and is not left in the source either, so it is
  // dropped by the merge.
  EXPECT_EQ(source->FindAttributes(), nullptr);  // the source's list is emptied
}

TEST(PRCTreeFlattener, ATreeDeeperThanTheBoundEndsWithoutOverflow) {
  Occurrence root = Node("root", "r.asm");
  std::vector<Occurrence> chain{root};
  // Adds ten levels more than the bound, each node being the only son of the one before.
  for (uint32_t i = 0; i < TPRCTreeFlattener::kMaxDepth + 10; ++i) {
    chain.push_back(Node("n", "n.prt"));
    // The new node is already at the back, so size() - 2 is the index of the previous one, which
    // becomes its father.
    chain[chain.size() - 2]->AddChild(chain.back().Get());
  }
  auto model = Model(24, {root});
  QmOccurrenceSet kept;
  // With each node kept, nothing dissolves and the tree cannot get shallower on the way, so the
  // walk really meets the bound.
  for (const Occurrence& o : chain) kept.insert(o.Get());
  TPRCTreeFlattener flattener;
  EXPECT_EQ(flattener.Flatten(model.Get(), &kept, nullptr, nullptr).GetCode(), 0u);
  EXPECT_EQ(model->GetRootOccurrences().GetCount(), 1u);
}

}  // namespace
