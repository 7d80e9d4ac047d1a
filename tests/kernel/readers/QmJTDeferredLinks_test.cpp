// The JT treatment's resolution of the links its reader leaves in
// product-information entries, on trees named by JT property names as the
// reader delivers them: markups linked to views, entities listed in views
// (or, for a view that lists what its entries leave out, the rest), and
// markups linked to faces by CAD identifier.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "TreatmentTrees.h"
#include "core/QmGraphics.h"
#include "core/QmModellerAttribute.h"
#include "core/QmModellerAttributeFunctions.h"
#include "markup/QmMarkup.h"
#include "product/QmKernelStart.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductInformation.h"
#include "product/QmProductInformationEntry.h"
#include "product/QmStepExtendedEntityReference.h"
#include "readers/QmJTSpecifictreatment.h"
#include "representation/QmBrepModel.h"
#include "representation/QmReferenceOnTopoItem.h"
#include "topology/QmFace.h"
#include "view/QmAnnotationItem.h"
#include "view/QmView.h"

using namespace treatment_trees;

namespace {

class JTDeferredLinks : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(StartKernel(0, nullptr), 0u); }
  void TearDown() override { StopKernel(); }
};

// An occurrence carrying its JT property name (none for an empty name).
Occurrence Named(const std::string& name, const Occurrence* parent = nullptr) {
  Occurrence o = Node(name);
  if (!name.empty()) {
    QmModellerAttribute attribute;
    attribute.SetTitle(QmString(u"__PRC_RESERVED_ATTRIBUTE_JTPropName"));
    attribute.AddString(name.c_str());
    AddModellerAttribute(o.Get(), attribute);
  }
  if (parent != nullptr) (*parent)->AddChild(o.Get());
  return o;
}

QmCstPtr<QmView> ViewOf(const Occurrence& o, uint32_t identifier) {
  QmCstPtr<QmView> view(new QmView);
  view->GetOrCreateGraphics()->m_uiCADIdentifier = identifier;
  o->AddView(view.Get());
  return view;
}

QmCstPtr<QmMarkup> MarkupOf(const Occurrence& o, uint32_t identifier) {
  QmCstPtr<QmAnnotationItem> item(new QmAnnotationItem);
  item->m_pMarkup = new QmMarkup;
  item->m_pMarkup->GetOrCreateGraphics()->m_uiCADIdentifier = identifier;
  o->AddMarkup(item.Get());
  return QmCstPtr<QmMarkup>(item->m_pMarkup.Get());
}

// A part holding a body with one face of that CAD identifier.
QmCstPtr<QmFace> FaceOf(const Occurrence& o, uint32_t identifier) {
  QmCstPtr<QmFace> face(new QmFace);
  face->GetOrCreateGraphics()->m_uiCADIdentifier = identifier;
  o->SetPartDefinition(PartOfFaces({face}).Get());
  return face;
}

QmProductInformationEntry* AddEntry(const Occurrence& o, uint32_t kind, std::initializer_list<const char*> texts) {
  if (o->GetProductInformation() == nullptr) o->SetProductInformation(new QmProductInformation);
  auto* entry = new QmProductInformationEntry;
  for (const char* t : texts) entry->m_aTexts.push_back(Wide(t));
  entry->m_uiKind = kind;
  o->GetProductInformation()->AddEntry(entry);
  return entry;
}

void PostTreat(const Occurrence& root) {
  QmCstPtr<QmModelFile> model = Model(20, {root});
  QmJTSpecifictreatment t;
  t.m_pModelFile = model.Get();
  ASSERT_EQ(t.PostTreatOccurrences(), 0);
  EXPECT_TRUE(t.m_oViewsById.empty());
  EXPECT_TRUE(t.m_oDataByName.empty());
}

// A kind 1 entry links the markup of its last identifier, in the
// occurrence its middle names lead to, to the view of its first; the link
// names that occurrence when it is not the entry's own. A name that leads
// nowhere falls back on the entry's own occurrence; a missing view or
// markup links nothing.
TEST_F(JTDeferredLinks, AMarkupIsLinkedToTheViewItsEntryNames) {
  struct Case {
    const char* name;
    std::vector<const char*> texts;
    bool linked;
    bool inChild;
  };
  const Case cases[] = {
      {"the child's markup", {"7", "Child", "3"}, true, true},
      {"the root's own markup, no path", {"7", "5"}, true, false},
      {"an unknown name falls back on the root", {"7", "Nobody", "5"}, true, false},
      {"no markup of that identifier", {"7", "Child", "99"}, false, false},
      {"no view of that identifier", {"8", "Child", "3"}, false, false},
      {"too few arguments", {"7"}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Occurrence root = Named(""), child = Named("Child", &root);
    QmCstPtr<QmView> view = ViewOf(root, 7);
    QmCstPtr<QmMarkup> childMarkup = MarkupOf(child, 3), rootMarkup = MarkupOf(root, 5);
    QmProductInformationEntry* entry = AddEntry(root, QmProductInformationEntry::kMarkupInView, {});
    for (const char* t : c.texts) entry->m_aTexts.push_back(Wide(t));
    PostTreat(root);
    const auto& items = view->GetViewLinkedItems();
    ASSERT_EQ(items.GetCount(), c.linked ? 1u : 0u);
    if (!c.linked) continue;
    EXPECT_EQ(items.GetAt(0)->GetEntity(), c.inChild ? childMarkup.Get() : rootMarkup.Get());
    EXPECT_EQ(items.GetAt(0)->GetOccurrence(), c.inChild ? child.Get() : nullptr);
  }
}

// A kind 4 entry links the markup to the faces of the CAD identifier below
// the occurrence its path names, else below the entry's own occurrence
// (then without occurrence context).
TEST_F(JTDeferredLinks, AMarkupIsLinkedToTheFacesOfItsIdentifier) {
  for (bool faceInChild : {true, false}) {
    SCOPED_TRACE(faceInChild ? "face below the named child" : "face below the markup's own occurrence");
    Occurrence root = Named("Root"), child = Named("Child", &root);
    QmCstPtr<QmMarkup> markup = MarkupOf(root, 3);
    QmCstPtr<QmFace> face = FaceOf(faceInChild ? child : root, 42);
    AddEntry(root, QmProductInformationEntry::kMarkupToFaces, {"3", "Child", "42"});
    AddEntry(root, QmProductInformationEntry::kMarkupToFaces, {"3", "Child", "43"});
    AddEntry(root, QmProductInformationEntry::kMarkupToEdges, {"3", "Child", "42"});
    PostTreat(root);
    ASSERT_EQ(markup->m_aLinkedItems.GetCount(), 1u) << "one face of identifier 42, no edge";
    const QmMarkupLinkedItem& item = *markup->m_aLinkedItems.GetAt(0);
    EXPECT_NE(dynamic_cast<QmReferenceOnTopoItem*>(item.GetEntity()), nullptr);
    uint32_t mask = 0;
    EXPECT_TRUE(item.GetReferenceMask(mask));
    EXPECT_EQ(mask, 1u);
    EXPECT_EQ(item.GetOccurrence(), faceInChild ? child.Get() : nullptr);
  }
}

// Kind 2 entries list entities in a view. An entry shown without location
// makes the view list what the entries leave out: an occurrence whose
// whole content is listed goes, one with content left is listed whole.
TEST_F(JTDeferredLinks, AViewListsItsEntitiesOrWhatTheyLeaveOut) {
  struct Case {
    const char* name;
    bool complement;
    bool secondSon;
    bool rootItems;
    std::vector<const char*> texts;
    std::vector<std::string> listed;
  };
  const Case cases[] = {
      {"listed as the entry names it", false, false, false, {"7", "S", "G"}, {"G"}},
      {"the rest: all of S is listed, nothing is left", true, false, false, {"7", "S", "G"}, {}},
      {"the rest: S has content left and is listed whole", true, true, false, {"7", "S", "G"}, {"S", "G"}},
      // The root's own items: the named one is listed, the other is left
      // and listed whole (an item, no occurrence).
      {"the rest of the root's items", true, false, true, {"7", "Body"}, {"(none)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Occurrence root = Named(""), s = Named("S", &root), g = Named("G", &s);
    Occurrence h;
    if (c.secondSon) {
      h = Named("H", &s);
      FaceOf(h, 1);
    }
    if (c.rootItems) {
      QmCstPtr<QmPartDefinition> part(new QmPartDefinition);
      QmCstPtr<QmBrepModel> body(new QmBrepModel), other(new QmBrepModel);
      QmModellerAttribute attribute;
      attribute.SetTitle(QmString(u"__PRC_RESERVED_ATTRIBUTE_JTPropName"));
      attribute.AddString("Body");
      AddModellerAttribute(body.Get(), attribute);
      part->AddRepresentationItem(body.Get());
      part->AddRepresentationItem(other.Get());
      root->SetPartDefinition(part.Get());
    }
    QmCstPtr<QmView> view = ViewOf(root, 7);
    QmProductInformationEntry* entry = AddEntry(root, QmProductInformationEntry::kEntityInView, {});
    for (const char* t : c.texts) entry->m_aTexts.push_back(Wide(t));
    if (!c.complement) entry->m_usShowFlags = 0;
    PostTreat(root);
    std::vector<std::string> listed;
    const auto& items = view->GetViewLinkedItems();
    for (uint32_t i = 0; i < items.GetCount(); ++i)
      listed.push_back(NameOf(dynamic_cast<QmProductOccurrence*>(items.GetAt(i)->GetEntity())));
    EXPECT_EQ(listed, c.listed);
  }
}

// Many entries over a wide tree, with the root named or not: each markup
// is linked to the faces its entries name, found by path, by a name deep
// in the tree, or below the entry's own occurrence when the named one has
// none; an identifier present in every branch resolves to the first
// branch in name order.
TEST_F(JTDeferredLinks, ManyEntriesOverAWideTreeFindTheirFaces) {
  constexpr uint32_t kWidth = 120;
  constexpr uint32_t kShared = 99999;
  for (const char* rootName : {"Root", ""}) {
    SCOPED_TRACE(*rootName != 0 ? "named root" : "unnamed root");
    Occurrence root = Named(rootName);
    std::vector<Occurrence> sons, grandsons;
    std::vector<QmCstPtr<QmMarkup>> markups;
    for (uint32_t i = 0; i < kWidth; ++i) {
      const std::string n = std::to_string(i);
      sons.push_back(Named("C" + n, &root));
      // Between each son and its own son sits an occurrence without name.
      Occurrence between = Named("", &sons.back());
      grandsons.push_back(Named("G" + n, &between));
      FaceOf(sons.back(), 1000 + i);
      QmCstPtr<QmFace> own(new QmFace), shared(new QmFace);
      own->GetOrCreateGraphics()->m_uiCADIdentifier = 5000 + i;
      shared->GetOrCreateGraphics()->m_uiCADIdentifier = kShared;
      grandsons.back()->SetPartDefinition(PartOfFaces({own, shared}).Get());
      markups.push_back(MarkupOf(root, i + 1));
    }
    for (uint32_t i = 0; i < kWidth; ++i) {
      const std::string m = std::to_string(i + 1), n = std::to_string(i), other = std::to_string((i + 7) % kWidth);
      const std::string son = "C" + n, grandson = "G" + n, otherSon = "C" + other;
      const std::string face = std::to_string(1000 + i), deepFace = std::to_string(5000 + i);
      const std::string shared = std::to_string(kShared);
      const auto kind = QmProductInformationEntry::kMarkupToFaces;
      AddEntry(root, kind, {m.c_str(), son.c_str(), face.c_str()});
      AddEntry(root, kind, {m.c_str(), grandson.c_str(), deepFace.c_str()});
      AddEntry(root, kind, {m.c_str(), otherSon.c_str(), deepFace.c_str()});
      AddEntry(root, kind, {m.c_str(), "Nobody", shared.c_str()});
      // No face of that identifier anywhere.
      AddEntry(root, kind, {m.c_str(), son.c_str(), "77"});
    }
    PostTreat(root);
    for (uint32_t i = 0; i < kWidth; ++i) {
      SCOPED_TRACE(i);
      const auto& items = markups[i]->m_aLinkedItems;
      ASSERT_EQ(items.GetCount(), 4u);
      EXPECT_EQ(items.GetAt(0)->GetOccurrence(), sons[i].Get());
      EXPECT_EQ(items.GetAt(1)->GetOccurrence(), grandsons[i].Get());
      EXPECT_EQ(items.GetAt(2)->GetOccurrence(), grandsons[i].Get()) << "found below the root, not the son named";
      EXPECT_EQ(items.GetAt(3)->GetOccurrence(), grandsons[0].Get()) << "\"C0\" comes first in name order";
    }
  }
}

}  // namespace

// Several views on a wide tree that list what their entries leave out.
// A son whose content is all listed gives nothing; one with content left
// (an unlisted grandson with a body) is listed whole, and the entries
// inside it keep their own links; a hidden son is left out.
TEST_F(JTDeferredLinks, ViewsListingTheRestOfAWideTree) {
  constexpr uint32_t kWidth = 200;
  constexpr uint32_t kViews = 5;
  for (const char* rootName : {"Root", ""}) {
    SCOPED_TRACE(*rootName != 0 ? "named root" : "unnamed root");
    Occurrence root = Named(rootName);
    for (uint32_t i = 0; i < kWidth; ++i) {
      const std::string n = std::to_string(i);
      Occurrence son = Named("S" + n, &root);
      FaceOf(Named("G" + n, &son), 1);
      // Odd sons hold a second grandson no entry names.
      if (i % 2 == 1) FaceOf(Named("H" + n, &son), 2);
      if (i % 10 == 9) son->GetOrCreateGraphics()->m_usBehaviour = 0;
    }
    std::vector<QmCstPtr<QmView>> views;
    for (uint32_t v = 1; v <= kViews; ++v) views.push_back(ViewOf(root, v));
    // View v names every grandson but those of the sons i with i % 4 == v
    // - 1; the last view names them all.
    const auto names = [](uint32_t v, uint32_t i) { return v == kViews || i % 4 != v - 1; };
    for (uint32_t i = 0; i < kWidth; ++i) {
      const std::string n = std::to_string(i), son = "S" + n, grandson = "G" + n;
      for (uint32_t v = 1; v <= kViews; ++v)
        if (names(v, i))
          AddEntry(root, QmProductInformationEntry::kEntityInView,
                   {std::to_string(v).c_str(), son.c_str(), grandson.c_str()});
    }
    PostTreat(root);
    for (uint32_t v = 1; v <= kViews; ++v) {
      SCOPED_TRACE("view " + std::to_string(v));
      std::vector<std::string> expected, listed;
      for (uint32_t i = 0; i < kWidth; ++i)
        if (i % 10 != 9 && (!names(v, i) || i % 2 == 1)) expected.push_back("S" + std::to_string(i));
      for (uint32_t i = 1; i < kWidth; i += 2)
        if (i % 10 != 9 && names(v, i)) expected.push_back("G" + std::to_string(i));
      const auto& items = views[v - 1]->GetViewLinkedItems();
      for (uint32_t k = 0; k < items.GetCount(); ++k)
        listed.push_back(NameOf(dynamic_cast<const QmProductOccurrence*>(items.GetAt(k)->GetEntity())));
      EXPECT_EQ(listed, expected);
    }
  }
}

// A chain of unnamed occurrences far deeper than the tree bound, each with
// entries and named sons. What an unnamed occurrence hands up is found by
// its own entries as by the named ones above: the last son of a name in
// build order (its own "X", which comes after the chain), a markup and a
// name handed up from the next level, the faces below that name. Levels
// past the bound give nothing.
TEST_F(JTDeferredLinks, EntriesAlongADeepChainOfUnnamedOccurrences) {
  constexpr uint32_t kLevels = 20000;
  constexpr uint32_t kBound = QmSpecifictreatement::kMaxTreeDepth;
  // Levels past this one have no sons but the chain's next.
  constexpr uint32_t kFurnished = kBound + 10;
  // Named sons no entry names, on every furnished level.
  constexpr uint32_t kFiller = 20;
  for (const char* rootName : {"", "Root"}) {
    SCOPED_TRACE(*rootName != 0 ? "named top" : "unnamed top");
    std::vector<Occurrence> chain(kLevels), xs(kFurnished), ys(kFurnished), zs(kFurnished);
    std::vector<QmCstPtr<QmMarkup>> xMarkups(kFurnished), yMarkups(kFurnished);
    // Made from the bottom up, so that each link is made to a top.
    for (uint32_t i = kLevels; i-- > 0;) {
      chain[i] = Named(i == 0 ? rootName : "");
      if (i + 1 < kLevels) chain[i]->AddChild(chain[i + 1].Get());
      if (i >= kFurnished) continue;
      const std::string n = std::to_string(i);
      xs[i] = Named("X", &chain[i]);
      xMarkups[i] = MarkupOf(xs[i], 5);
      ys[i] = Named("Y" + n, &chain[i]);
      yMarkups[i] = MarkupOf(ys[i], 3000 + i);
      zs[i] = Named("Z" + n, &ys[i]);
      FaceOf(zs[i], 4000 + i);
      for (uint32_t f = 0; f < kFiller; ++f) Named("F" + n + "_" + std::to_string(f), &chain[i]);
      const std::string next = std::to_string(i + 1);
      AddEntry(chain[i], QmProductInformationEntry::kMarkupInView, {"7", "X", "5"});
      AddEntry(chain[i], QmProductInformationEntry::kMarkupToFaces,
               {std::to_string(3001 + i).c_str(), "Missing", ("Z" + next).c_str(), std::to_string(4001 + i).c_str()});
    }
    QmCstPtr<QmView> view = ViewOf(chain[0], 7);
    PostTreat(chain[0]);
    // Each level's own X, the deepest first (entries are resolved after
    // the levels below); X of level i sits at depth i + 1.
    const auto& linked = view->GetViewLinkedItems();
    ASSERT_EQ(linked.GetCount(), kBound);
    for (uint32_t k = 0; k < kBound; ++k) {
      const uint32_t i = kBound - 1 - k;
      ASSERT_EQ(linked.GetAt(k)->GetEntity(), xMarkups[i].Get()) << i;
      ASSERT_EQ(linked.GetAt(k)->GetOccurrence(), xs[i].Get()) << i;
    }
    // Y of level j is linked by level j - 1 to the face of Z of level j,
    // while Z (at depth j + 2) is within the bound.
    for (uint32_t j = 0; j < kFurnished; ++j) {
      const auto& items = yMarkups[j]->m_aLinkedItems;
      const bool linkedToFace = j >= 1 && j + 2 <= kBound;
      ASSERT_EQ(items.GetCount(), linkedToFace ? 1u : 0u) << j;
      if (linkedToFace) {
        ASSERT_EQ(items.GetAt(0)->GetOccurrence(), zs[j].Get()) << j;
      }
    }
  }
}

// Many views listing what their entries leave out, over sons that all
// show the children of one prototype. A listed son gives nothing, an
// unlisted one is listed whole, a hidden one is left out; a son a view
// names twice keeps the second entry, which links it as named.
TEST_F(JTDeferredLinks, ViewsListingTheRestOfSonsSharingAPrototype) {
  constexpr uint32_t kSons = 500;
  constexpr uint32_t kViews = 200;
  constexpr uint32_t kPrototypeChildren = 1000;
  Occurrence root = Named("Root"), prototype = Named("P");
  for (uint32_t c = 0; c < kPrototypeChildren; ++c) FaceOf(Named("C" + std::to_string(c), &prototype), c);
  std::vector<Occurrence> sons;
  for (uint32_t i = 0; i < kSons; ++i) {
    sons.push_back(Named("S" + std::to_string(i), &root));
    sons.back()->SetPrototype(prototype.Get());
    if (i % 50 == 7) sons.back()->GetOrCreateGraphics()->m_usBehaviour = 0;
  }
  std::vector<QmCstPtr<QmView>> views;
  for (uint32_t v = 0; v < kViews; ++v) views.push_back(ViewOf(root, v + 1));
  const auto names = [](uint32_t v, uint32_t i) { return (i + v) % 3 != 0; };
  const auto twice = [](uint32_t v) { return (3 * v + 1) % kSons; };
  for (uint32_t v = 0; v < kViews; ++v) {
    const std::string view = std::to_string(v + 1);
    for (uint32_t i = 0; i < kSons; ++i) {
      const std::string son = "S" + std::to_string(i);
      if (names(v, i)) AddEntry(root, QmProductInformationEntry::kEntityInView, {view.c_str(), son.c_str()});
      if (i == twice(v)) AddEntry(root, QmProductInformationEntry::kEntityInView, {view.c_str(), son.c_str()});
    }
  }
  PostTreat(root);
  for (uint32_t v = 0; v < kViews; ++v) {
    SCOPED_TRACE("view " + std::to_string(v + 1));
    std::vector<const QmPRCAllBase*> expected, listed;
    for (uint32_t i = 0; i < kSons; ++i)
      if (!names(v, i) && i != twice(v) && i % 50 != 7) expected.push_back(sons[i].Get());
    if (names(v, twice(v))) expected.push_back(sons[twice(v)].Get());
    const auto& items = views[v]->GetViewLinkedItems();
    for (uint32_t k = 0; k < items.GetCount(); ++k) listed.push_back(items.GetAt(k)->GetEntity());
    ASSERT_EQ(listed, expected);
  }
}

// A chain of occurrences as deep as the tree bound, each listing in one
// view what its entry leaves out of it: its next one in the chain (which
// has content) and its own sons but the one named and a hidden one, the
// deepest first.
TEST_F(JTDeferredLinks, NestedOccurrencesListingTheirRest) {
  constexpr uint32_t kLevels = QmSpecifictreatement::kMaxTreeDepth;
  constexpr uint32_t kLeaves = 10;
  std::vector<Occurrence> chain(kLevels);
  std::vector<std::vector<Occurrence>> leaves(kLevels);
  for (uint32_t i = kLevels; i-- > 0;) {
    const std::string n = std::to_string(i);
    chain[i] = Named("N" + n);
    if (i + 1 < kLevels) chain[i]->AddChild(chain[i + 1].Get());
    for (uint32_t j = 0; j < kLeaves; ++j) {
      leaves[i].push_back(Named("L" + n + "_" + std::to_string(j), &chain[i]));
      FaceOf(leaves[i].back(), j);
    }
    leaves[i].back()->GetOrCreateGraphics()->m_usBehaviour = 0;
    AddEntry(chain[i], QmProductInformationEntry::kEntityInView, {"7", ("L" + n + "_0").c_str()});
  }
  QmCstPtr<QmView> view = ViewOf(chain[0], 7);
  PostTreat(chain[0]);
  std::vector<const QmPRCAllBase*> expected, listed;
  for (uint32_t i = kLevels; i-- > 0;) {
    if (i + 1 < kLevels) expected.push_back(chain[i + 1].Get());
    for (uint32_t j = 1; j + 1 < kLeaves; ++j) expected.push_back(leaves[i][j].Get());
  }
  const auto& items = view->GetViewLinkedItems();
  for (uint32_t k = 0; k < items.GetCount(); ++k) listed.push_back(items.GetAt(k)->GetEntity());
  EXPECT_EQ(listed, expected);
}

// A search by name from the top goes no deeper than the tree bound: the
// body of that name at the end of a chain of named occurrences one level
// too deep is passed over for the occurrence of that name in a later
// branch.
TEST_F(JTDeferredLinks, ASearchByNameStopsAtTheTreeBound) {
  constexpr uint32_t kBound = QmSpecifictreatement::kMaxTreeDepth;
  Occurrence root = Named("Root");
  std::vector<Occurrence> chain{Named("A1", &root)};
  for (uint32_t i = 2; i <= kBound; ++i) chain.push_back(Named("A" + std::to_string(i), &chain.back()));
  QmCstPtr<QmPartDefinition> part(new QmPartDefinition);
  QmCstPtr<QmBrepModel> body(new QmBrepModel);
  QmModellerAttribute attribute;
  attribute.SetTitle(QmString(u"__PRC_RESERVED_ATTRIBUTE_JTPropName"));
  attribute.AddString("x");
  AddModellerAttribute(body.Get(), attribute);
  part->AddRepresentationItem(body.Get());
  chain.back()->SetPartDefinition(part.Get());
  Occurrence later = Named("Z", &root), x = Named("x", &later);
  QmCstPtr<QmMarkup> markup = MarkupOf(x, 5);
  QmCstPtr<QmView> view = ViewOf(root, 7);
  AddEntry(root, QmProductInformationEntry::kMarkupInView, {"7", "Missing", "x", "5"});
  PostTreat(root);
  const auto& items = view->GetViewLinkedItems();
  ASSERT_EQ(items.GetCount(), 1u);
  EXPECT_EQ(items.GetAt(0)->GetEntity(), markup.Get());
  EXPECT_EQ(items.GetAt(0)->GetOccurrence(), x.Get());
}
