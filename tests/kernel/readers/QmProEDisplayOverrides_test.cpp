// The ProE treatment's display overrides and view links, on an assembly as
// the reader delivers it: a root whose record lists entries naming its
// components by their identifiers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../representation/QmBrepModelTestSupport.h"
#include "TreatmentTrees.h"
#include "core/QmGraphics.h"
#include "core/QmPRCAllBase.h"
#include "markup/QmMarkup.h"
#include "markup/QmMarkupLinkedItem.h"
#include "product/QmKernelStart.h"
#include "product/QmProductInformationEntry.h"
#include "product/QmProductInformationFormats.h"
#include "product/QmStepEntityReference.h"
#include "readers/QmProESpecifictreatement.h"
#include "representation/QmPointSet.h"
#include "representation/QmReferenceOnTopoItem.h"
#include "transformation/QmCartesianTransformation3d.h"
#include "view/QmAnnotationItem.h"
#include "view/QmView.h"

using namespace treatment_trees;

namespace {

class ProEDisplayOverrides : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(StartKernel(0, nullptr), 0u); }
  void TearDown() override { StopKernel(); }
};

Occurrence Component(const std::string& name, int32_t id) {
  Occurrence o = Node(name);
  auto* record = new QmProductInformationProecorvel;
  record->m_iComponentId = id;
  o->SetProductInformation(record);
  return o;
}

QmProductInformationEntry* Entry(QmProductOccurrence* holder, uint32_t kind, std::vector<std::string> texts) {
  auto* entry = new QmProductInformationEntry;
  entry->m_uiKind = kind;
  for (const std::string& text : texts) entry->m_aTexts.push_back(Wide(text));
  entry->m_usShowFlags = 0;  // every entry here hides what it names
  holder->GetProductInformation()->m_aEntries.push_back(entry);
  return entry;
}

QmCstPtr<QmRepresentationItem> ItemWithIdentifier(uint32_t identifier) {
  QmCstPtr<QmRepresentationItem> item(new QmPointSet());
  item->GetOrCreateGraphics()->m_uiCADPersistentIdentifier = identifier;
  return item;
}

QmMarkup* AddMarkupWithIdentifier(QmProductOccurrence* o, uint32_t identifier) {
  QmCstPtr<QmAnnotationItem> note(new QmAnnotationItem());
  note->m_pMarkup = new QmMarkup();
  note->m_pMarkup->GetOrCreateGraphics()->m_uiCADIdentifier = identifier;
  o->AddMarkup(note.Get());
  return note->m_pMarkup.Get();
}

// root (0) with a (10) and b (20); b holds c (30), whose part has items
// with the CAD identifiers 7 and 8.
struct Assembly {
  Occurrence root = Component("root", 0);
  Occurrence a = Component("a", 10);
  Occurrence b = Component("b", 20);
  Occurrence c = Component("c", 30);
  QmCstPtr<QmRepresentationItem> item7 = ItemWithIdentifier(7);
  QmCstPtr<QmRepresentationItem> item8 = ItemWithIdentifier(8);
  Assembly() {
    root->AddChild(a.Get());
    root->AddChild(b.Get());
    b->AddChild(c.Get());
    c->SetPartDefinition(new QmPartDefinition());
    c->GetPartDefinition()->m_aRepresentationItems.Append(item7.Get());
    c->GetPartDefinition()->m_aRepresentationItems.Append(item8.Get());
  }
};

TEST_F(ProEDisplayOverrides, EntriesReachTheComponentsAndItemsTheyName) {
  Assembly s;
  QmProductInformationEntry* own = Entry(s.root.Get(), 0, {"10", "-1"});
  own->m_pLocation = new QmCartesianTransformation3d(QmgAxis2Placement(), false, 3.0);
  Entry(s.root.Get(), 0, {"99", "20"});    // no such path: the son by the last identifier
  Entry(s.root.Get(), 0, {"20", "30", "7"});  // an item of a component's part
  Entry(s.root.Get(), 0, {"20", "30", "9"});  // no item carries it
  Entry(s.root.Get(), 1, {"10", "-1"});    // not a display entry

  QmProESpecifictreatement t;
  EXPECT_EQ(t.TreatOccurrence(s.root.Get()), 0);

  // The component itself takes the graphics and the placement.
  ASSERT_NE(s.a->GetGraphics(), nullptr);
  EXPECT_EQ(s.a->GetGraphics()->m_usBehaviour & kQmGraphicsShow, 0);
  auto* location = dynamic_cast<const QmCartesianTransformation3d*>(s.a->GetLocation());
  ASSERT_NE(location, nullptr);
  EXPECT_NE(location, own->m_pLocation.Get());
  EXPECT_TRUE(s.a->GetEntityReferences().m_uiCount == 0);

  // The son named by the last identifier is overridden from the root.
  ASSERT_EQ(s.root->GetEntityReferences().m_uiCount, 1u);
  QmStepEntityReference* toB = s.root->GetEntityReferences().m_pData[0].Get();
  EXPECT_EQ(toB->GetEntity(), s.b.Get());
  const uint16_t inherited = kQmGraphicsFatherHeritageColour | kQmGraphicsFatherHeritageTransparency;
  EXPECT_EQ(toB->GetGraphics()->m_usBehaviour & inherited, inherited);

  // Only the item with identifier 7.
  ASSERT_EQ(s.c->GetEntityReferences().m_uiCount, 1u);
  QmStepEntityReference* toItem = s.c->GetEntityReferences().m_pData[0].Get();
  EXPECT_EQ(toItem->GetEntity(), s.item7.Get());
  EXPECT_EQ(toItem->GetGraphics()->m_uiCADPersistentIdentifier, 7u);
  EXPECT_NE(toItem->GetGraphics()->m_usBehaviour & kQmGraphicsSonHeritageColour, 0);
  EXPECT_EQ(s.item7->GetGraphics()->m_usBehaviour & kQmGraphicsShow, kQmGraphicsShow);  // the item is untouched
}

// A part whose B-rep body has faces with the persistent identifiers 41,
// 42 and 41, styled 10, 11 and 12.
QmCstPtr<QmBrepModel> BodyWithFaces() {
  QmCstPtr<QmBrepData> body(breptest::NewBody(nullptr, 3));
  const uint32_t identifiers[3] = {41, 42, 41};
  for (uint32_t i = 0; i < 3; ++i) {
    QmGraphics* graphics =
        body->m_aConnexes.m_pData[0]->m_aShells.m_pData[0]->m_aFaces.m_pData[i]->GetOrCreateGraphics();
    graphics->m_uiCADPersistentIdentifier = identifiers[i];
    graphics->m_usStyle = static_cast<uint16_t>(10 + i);
  }
  QmBrepModel* model = nullptr;
  QmBrepModel::Create(body.Get(), 0, model);
  return QmCstPtr<QmBrepModel>(model);
}

TEST_F(ProEDisplayOverrides, EntriesNamingFacesReachTheFacesOfTheComponent) {
  Assembly s;
  QmCstPtr<QmBrepModel> model = BodyWithFaces();
  s.c->GetPartDefinition()->AddRepresentationItem(model.Get());
  Entry(s.root.Get(), 0, {"20", "30", "41"});  // two faces
  Entry(s.root.Get(), 0, {"20", "30", "7"});   // no face: the item

  QmProESpecifictreatement t;
  EXPECT_EQ(t.TreatOccurrence(s.root.Get()), 0);

  const QmArrayBase<QmCstPtr<QmStepEntityReference>>& references = s.c->GetEntityReferences();
  ASSERT_EQ(references.m_uiCount, 3u);
  const uint16_t inherited = kQmGraphicsSonHeritageColour | kQmGraphicsSonHeritageTransparency;
  for (uint32_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const auto* face = dynamic_cast<const QmReferenceOnTopoItem*>(references.m_pData[i]->GetEntity());
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->m_uiKind, 1000009u);
    EXPECT_EQ(face->m_aIndexes[0], 2 * i);
    EXPECT_EQ(face->m_pBody.Get(), model->GetBrepData());
    const QmGraphics* graphics = references.m_pData[i]->GetGraphics();
    EXPECT_EQ(static_cast<uint32_t>(graphics->m_usStyle), 10 + 2 * i);  // the face's own style
    EXPECT_EQ(graphics->m_usBehaviour & kQmGraphicsShow, 0);
    EXPECT_EQ(graphics->m_usBehaviour & inherited, inherited);
  }
  EXPECT_EQ(references.m_pData[2]->GetEntity(), s.item7.Get());
}

TEST_F(ProEDisplayOverrides, OccurrencesOfOtherFormatsAreRefused) {
  QmProESpecifictreatement t;
  EXPECT_EQ(t.TreatOccurrence(nullptr), -1);
  Occurrence generic = Node("generic", "/x/generic.prt");
  EXPECT_EQ(t.TreatOccurrence(generic.Get()), -1);
  EXPECT_EQ(t.ApplyDisplayOverrides(Node("bare").Get()), -1);
}

TEST_F(ProEDisplayOverrides, IdentifierPathsPassOverUnknownIdentifiers) {
  Assembly s;
  struct Case {
    std::vector<int32_t> ids;
    const QmProductOccurrence* expected;
  };
  const std::vector<Case> cases = {
      {{}, nullptr},
      {{20, 30}, s.c.Get()},
      {{20, 55, 30}, s.c.Get()},
      {{10, -1, 20}, s.a.Get()},
      {{99}, nullptr},
      {{30}, nullptr},  // not a son of the root
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.ids));
    EXPECT_EQ(QmProESpecifictreatement::FindOccurrenceByIdPath(s.root.Get(), c.ids), c.expected);
  }
  EXPECT_EQ(QmProESpecifictreatement::FindOccurrenceById(s.root.Get(), 30, true, false), s.c.Get());
  EXPECT_EQ(QmProESpecifictreatement::FindOccurrenceById(s.root.Get(), 30, false, false), nullptr);
}

TEST_F(ProEDisplayOverrides, ViewsTakeTheMarkupsAndLeafComponentsTheirEntriesName) {
  Assembly s;
  QmCstPtr<QmView> view(new QmView());
  view->SetNameW(u"V1");
  s.root->m_aViews.Append(view.Get());
  QmMarkup* named = AddMarkupWithIdentifier(s.c.Get(), 5);
  AddMarkupWithIdentifier(s.c.Get(), 6);
  const std::string markupType = std::to_string(named->GetType());
  Entry(s.root.Get(), 1, {"V1", "30", "5", markupType});
  Entry(s.root.Get(), 1, {"V1", "30", "5", "1"});   // another type
  Entry(s.root.Get(), 2, {"V1", "10"});             // a leaf component
  Entry(s.root.Get(), 2, {"V1", "20"});             // has a son: not linked
  Entry(s.root.Get(), 2, {"V2", "10"});             // no such view
  Entry(s.root.Get(), 0, {"10", "-1"});             // not a view entry

  QmProESpecifictreatement t;
  QmCstPtr<QmModelFile> model = Model(0, {s.root});
  t.m_pModelFile = model.Get();
  EXPECT_EQ(t.PostTreatOccurrences(), 0);

  const QmCountedPtrArray<QmMarkupLinkedItem>& linked = view->GetViewLinkedItems();
  ASSERT_EQ(linked.GetCount(), 2u);
  EXPECT_EQ(linked.GetAt(0)->GetEntity(), named);
  EXPECT_EQ(linked.GetAt(0)->GetOccurrence(), s.c.Get());
  EXPECT_EQ(linked.GetAt(1)->GetEntity(), s.a.Get());
  EXPECT_EQ(linked.GetAt(1)->GetOccurrence(), s.a.Get());
  EXPECT_EQ(linked.GetAt(1)->GetGraphics()->m_usBehaviour & kQmGraphicsShow, 0);
  // The view is a father of what it links; the links are cut so that the
  // tree can go.
  for (QmPRCAllBase* linkedEntity : std::vector<QmPRCAllBase*>{named, s.a.Get(), s.c.Get()})
    RemoveCyclicReferenceFathers(linkedEntity);
}

}  // namespace
