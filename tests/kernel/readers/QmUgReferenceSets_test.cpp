// The Ug treatment's per-occurrence step on assemblies as the Ug reader
// delivers them: the reference set an occurrence names, its location in the
// unit of the part it references, and the style overrides of the records'
// entries on bodies and faces.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../representation/QmBrepModelTestSupport.h"
#include "TreatmentTrees.h"
#include "UgTreatmentTrees.h"
#include "core/QmGraphics.h"
#include "core/QmModellerAttribute.h"
#include "core/QmModellerAttributeFunctions.h"
#include "product/QmKernelStart.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductInformationEntry.h"
#include "product/QmProductInformationFormats.h"
#include "product/QmStepEntityReference.h"
#include "readers/QmUgSpecifictreatement.h"
#include "representation/QmBrepModel.h"
#include "representation/QmReferenceOnTopoItem.h"
#include "representation/QmSet.h"
#include "transformation/QmMatrix.h"
#include "transformation/QmTransformation3d.h"
#include "transformation/QmTransformationFactories.h"

using namespace treatment_trees;
using namespace ug_trees;

namespace {

// Starts and stops the kernel around each test, so no session state passes from one test to the
// next.
class UgReferenceSets : public ::testing::Test {
 protected:
  // A failed ASSERT here keeps the test body from running, so no test works on a kernel that did
  // not start.
  void SetUp() override { ASSERT_EQ(StartKernel(0, nullptr), 0u); }
  void TearDown() override { StopKernel(); }
};

// An entry that puts the body (and face key) on layer 3.
void AddOverride(QmProductInformation* record, const std::string& body, const std::string& key) {
  auto* entry = new QmProductInformationEntry;
  // The order of the two texts matters: the body identifier comes first, then the face key, where
  // "0" addresses the body as a whole.
  entry->m_aTexts = {Wide(body), Wide(key)};
  entry->m_usLayer = 3;
  record->m_aEntries.push_back(entry);
}

// One entity reference reduced to what the tests compare: the entity by address, and whether the
// reference hides it.
struct Reference {
  const QmStep* entity;
  bool hidden;
};

// Keeps the order in which the occurrence stores its references, since the callers compare
// position by position.
std::vector<Reference> ReferencesOf(const QmProductOccurrence* o) {
  std::vector<Reference> out;
  const auto& references = o->GetEntityReferences();
  for (uint32_t i = 0; i < references.m_uiCount; ++i) {
    const QmStepEntityReference* r = references.m_pData[i].Get();
    // The cast brings the entity to the type of the expected body pointers. An entity of another
    // kind would become null and fail the comparison instead of passing unnoticed. A reference
    // counts as hiding when the show bit is absent from its graphics.
    out.push_back({dynamic_cast<const QmStep*>(r->GetEntity()),
                   (r->GetGraphics()->m_usBehaviour & kQmGraphicsShow) == 0});
  }
  return out;
}

// An assembly occurrence naming a reference set of the part it references:
// the part lists, under "Light", the component 3 and the body 5; the
// occurrence's own record overrides bodies 5 and 9.
struct ReferenceSetAssembly {
  // The occurrence borrows everything from part through its prototype link and has no part
  // definition of its own; kept and left are its direct children.
  Occurrence occurrence = Node("assembly");
  Occurrence part = Node("part");
  Occurrence kept = Node("kept");
  Occurrence left = Node("left");
  QmCstPtr<QmRepresentationItem> body5{Body(5)};
  QmCstPtr<QmRepresentationItem> body9{Body(9)};
  explicit ReferenceSetAssembly(const std::string& name) {
    QmProductInformationUgcorvel* own = UgRecord(occurrence.Get());
    // Text 3 of the occurrence's own record names the reference set to apply, while the lists that
    // define the set are on the record of the referenced part.
    own->m_oTexts[3] = Wide(name);
    AddOverride(own, "5", "0");
    AddOverride(own, "9", "0");
    QmProductInformationUgcorvel* referenced = UgRecord(part.Get());
    // The first lists select child components and the second lists select bodies, both under the
    // set's name. Component 3 and body 5 belong to the set; component 4 and body 9 do not.
    referenced->m_oFirstLists[TString(u"Light")] = {3};
    referenced->m_oSecondLists[TString(u"Light")] = {5};
    QmCstPtr<QmPartDefinition> bodies(new QmPartDefinition);
    bodies->AddRepresentationItem(body5.Get());
    bodies->AddRepresentationItem(body9.Get());
    part->SetPartDefinition(bodies.Get());
    occurrence->SetPrototype(part.Get());
    // The numbers 3 and 4 are what the component list is compared with, so under "Light" only left
    // falls outside the set.
    UgRecord(kept.Get(), 3);
    UgRecord(left.Get(), 4);
    occurrence->AddChild(kept.Get());
    occurrence->AddChild(left.Get());
  }
};

// For each set name, checks the flag on the children and the exact sequence of references on the
// occurrence. With "Light", body 9 gets a hiding reference and loses its override, while body 5
// keeps its override, which gives two references in all: 9 hidden, then 5 shown.
TEST_F(UgReferenceSets, AReferenceSetShowsTheComponentsAndBodiesItLists) {
  struct Case {
    std::string name;
    bool leftFlagged;
    std::vector<bool> hidden;    // body 5, body 9: hidden by a reference of their own
    std::vector<bool> overridden;  // body 5, body 9: overridden by their entry
  };
  // An empty name and "Entire Part" both mean no filtering: nothing is hidden and both overrides
  // apply. A named set suppresses the override of each body it hides.
  const std::vector<Case> cases = {
      {"", false, {false, false}, {true, true}},
      {"Entire Part", false, {false, false}, {true, true}},
      {"Light", true, {false, true}, {true, false}},
      // A set the lists do not hold hides every body and flags no child.
      {"Heavy", false, {true, true}, {false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReferenceSetAssembly s(c.name);
    QmUgSpecifictreatement t;
    t.TreatOccurrenceAfter(s.occurrence.Get());
    // Component 3 is never flagged: it is in the list of "Light", and the other names flag no
    // child.
    EXPECT_FALSE(s.kept->GetFlagBit6());
    EXPECT_EQ(s.left->GetFlagBit6(), c.leftFlagged);
    std::vector<Reference> expected;
    const QmStep* bodies[2] = {s.body5.Get(), s.body9.Get()};
    // The hiding references are expected ahead of the overrides, so the list is built in two
    // passes over the bodies and not body by body.
    for (int b = 0; b < 2; ++b)
      if (c.hidden[b]) expected.push_back({bodies[b], true});
    for (int b = 0; b < 2; ++b)
      if (c.overridden[b]) expected.push_back({bodies[b], false});
    const std::vector<Reference> found = ReferencesOf(s.occurrence.Get());
    ASSERT_EQ(found.size(), expected.size());
    for (size_t i = 0; i < found.size(); ++i) {
      EXPECT_EQ(found[i].entity, expected[i].entity) << i;
      EXPECT_EQ(found[i].hidden, expected[i].hidden) << i;
    }
    // The part itself is shared and keeps its items.
    EXPECT_EQ(s.part->GetPartDefinition()->m_aRepresentationItems.GetCount(), 2u);
  }
}

// Covers both ways of hiding a whole part: an occurrence that borrows its part gets an empty one
// that takes precedence over the prototype's, and an occurrence with its own part keeps it but has
// it hidden by graphics.
TEST_F(UgReferenceSets, TheEmptySetShowsNothingOfThePart) {
  // Without a part of its own the occurrence gets an empty one.
  ReferenceSetAssembly borrowed("Empty");
  // The same treatment object serves both occurrences in this test, so nothing it keeps from the
  // first may influence the second.
  QmUgSpecifictreatement t;
  t.TreatOccurrenceAfter(borrowed.occurrence.Get());
  ASSERT_NE(borrowed.occurrence->GetPartDefinition(), nullptr);
  EXPECT_EQ(borrowed.occurrence->GetPartDefinition()->m_aRepresentationItems.GetCount(), 0u);
  // The overrides for bodies 5 and 9 are in the record here too, yet with this set name they
  // produce no references.
  EXPECT_EQ(borrowed.occurrence->GetEntityReferences().m_uiCount, 0u);

  // With one its graphics hide it; the location is left as it is.
  ReferenceSetAssembly own("Empty");
  QmCstPtr<QmPartDefinition> part(new QmPartDefinition);
  own.occurrence->SetPartDefinition(part.Get());
  QmMatrix matrix;
  matrix[12] = 5;
  own.occurrence->SetLocation(CreateTransformationFromMatrix(matrix));
  // Gives the referenced part a scale that would normally call for a converted location. The
  // address comparison below then shows that the location was not replaced.
  dynamic_cast<QmProductInformationUgcorvel*>(own.part->GetProductInformation())->m_dScale = 10;
  const QmTransformation3d* before = own.occurrence->GetLocation();
  t.TreatOccurrenceAfter(own.occurrence.Get());
  EXPECT_EQ(own.occurrence->GetPartDefinition(), part.Get());
  ASSERT_NE(part->GetGraphics(), nullptr);
  // The whole value is compared, so the show bit has to be absent as well as the two heritage bits
  // present.
  EXPECT_EQ(part->GetGraphics()->m_usBehaviour, kQmGraphicsFatherHeritageShow | kQmGraphicsSonHeritageShow);
  EXPECT_EQ(own.occurrence->GetLocation(), before);
}

// With the occurrence's unit at 1 and the referenced part's at 25.4, the factor is 25.4. It
// applies to the axes as well as to the translation, because the referenced geometry itself has to
// be scaled.
TEST_F(UgReferenceSets, ALocationIsBroughtToTheUnitOfTheReferencedPart) {
  Occurrence occurrence = Node("occurrence");
  UgRecord(occurrence.Get(), 0, 1.0);
  Occurrence external = Node("external");
  UgRecord(external.Get(), 0, 25.4);
  // The referenced part is reached through external data here, where the reference set tests reach
  // it through the prototype.
  occurrence->SetExternalData(external.Get());
  QmMatrix matrix;
  matrix[12] = 1;
  matrix[13] = 2;
  matrix[14] = 3;
  occurrence->SetLocation(CreateTransformationFromMatrix(matrix));
  QmUgSpecifictreatement t;
  t.TreatOccurrenceAfter(occurrence.Get());
  QmMatrix scaled;
  ASSERT_EQ(occurrence->GetLocation()->GetMatrix(scaled), 0);
  // The translation sits at positions 12 to 14, so 1, 2, 3 become 25.4, 50.8, 76.2. The diagonal
  // takes the factor too, and the last element stays 1.
  const double expected[16] = {25.4, 0, 0, 0, 0, 25.4, 0, 0, 0, 0, 25.4, 0, 25.4, 50.8, 76.2, 1};
  for (int k = 0; k < 16; ++k) EXPECT_NEAR(scaled[k], expected[k], 1e-9) << k;

  // A unit that is no positive number converts nothing (no mirrored
  // location).
  Occurrence unitless = Node("unitless");
  UgRecord(unitless.Get(), 0, 1.0);
  Occurrence referenced = Node("referenced");
  // A negative unit would give the factor -25.4 and turn the axes around, so the location has to
  // come back unchanged.
  UgRecord(referenced.Get(), 0, -25.4);
  unitless->SetExternalData(referenced.Get());
  unitless->SetLocation(CreateTransformationFromMatrix(matrix));
  t.TreatOccurrenceAfter(unitless.Get());
  ASSERT_EQ(unitless->GetLocation()->GetMatrix(scaled), 0);
  for (int k = 0; k < 16; ++k) EXPECT_NEAR(scaled[k], matrix[k], 1e-12) << k;

  // Scaling of transformations: none for no transformation; a degenerate
  // factor gives none either.
  EXPECT_EQ(ScaleTransformation(nullptr, 2.0), nullptr);
  EXPECT_EQ(ScaleTransformation(occurrence->GetLocation(), 0.0), nullptr);
}

// Each usable entry gives one reference per entity it reaches, in entry order: the body, then
// faces 0 and 2 for key 12, then face 1 for key 13. The entry for body 6 and the one with a single
// text add nothing, which leaves four.
TEST_F(UgReferenceSets, AnOverrideWithAFaceKeyReachesTheFacesOfTheBody) {
  Occurrence occurrence = Node("part");
  QmProductInformationUgcorvel* record = UgRecord(occurrence.Get());
  QmCstPtr<QmBrepData> data(breptest::NewBody(nullptr, 3));
  // Faces 0 and 2 share the identifier 12, so one face key has to reach more than one face.
  const uint32_t faces[3] = {12, 13, 12};
  for (uint32_t i = 0; i < 3; ++i)
    data->m_aConnexes.m_pData[0]->m_aShells.m_pData[0]->m_aFaces.m_pData[i]->GetOrCreateGraphics()
        ->m_uiCADPersistentIdentifier = faces[i];
  QmBrepModel* body = nullptr;
  QmBrepModel::Create(data.Get(), 0, body);
  body->GetOrCreateGraphics()->m_uiCADPersistentIdentifier = 5;
  QmCstPtr<QmPartDefinition> part(new QmPartDefinition);
  part->AddRepresentationItem(body);
  occurrence->SetPartDefinition(part.Get());
  AddOverride(record, "5", "0");
  AddOverride(record, "5", "12");
  AddOverride(record, "6", "0");  // no such body
  AddOverride(record, "5", "");  // then left with one argument: skipped
  // Removing the second text leaves an entry that names a body but has no key; reading the key
  // without checking the count would go past the end.
  record->m_aEntries.back()->m_aTexts.pop_back();
  AddOverride(record, "5", "13");  // the faces of another key

  QmUgSpecifictreatement t;
  t.TreatOccurrenceAfter(occurrence.Get());
  const auto& references = occurrence->GetEntityReferences();
  ASSERT_EQ(references.m_uiCount, 4u);
  EXPECT_EQ(references.m_pData[0]->GetEntity(), body);
  // The reference to the whole body must carry neither of these bits, while each face reference
  // must carry both.
  const uint16_t inherited = kQmGraphicsSonHeritageColour | kQmGraphicsSonHeritageTransparency;
  EXPECT_EQ(references.m_pData[0]->GetGraphics()->m_usBehaviour & inherited, 0);
  // Face indexes expected per reference. Slot 0 belongs to the body and is not read by the loop,
  // which starts at 1.
  const uint32_t indexes[4] = {0, 0, 2, 1};
  for (uint32_t i = 1; i < 4; ++i) {
    const auto* face = dynamic_cast<const QmReferenceOnTopoItem*>(references.m_pData[i]->GetEntity());
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->m_aIndexes[0], indexes[i]);
    EXPECT_EQ(references.m_pData[i]->GetGraphics()->m_usLayer, 3);
    EXPECT_EQ(references.m_pData[i]->GetGraphics()->m_usBehaviour & inherited, inherited);
  }
}

TEST_F(UgReferenceSets, BodiesAreFoundInsideSetsAndTakenOut) {
  // The part holds body 1 and a set, so it starts with two items. Taking body 7 from a set of two
  // leaves both items in the part; taking it from a set of one empties the set, which then leaves
  // the part too.
  struct Case {
    std::string name;
    std::vector<uint32_t> inSet;
    uint32_t partItemsAfter;
    uint32_t setItemsAfter;
  };
  const std::vector<Case> cases = {
      {"the set keeps its other body", {7, 8}, 2, 1},
      {"an emptied set leaves the part", {7}, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Occurrence occurrence = Node("part");
    QmCstPtr<QmPartDefinition> part(new QmPartDefinition);
    part->AddRepresentationItem(Body(1));
    QmCstPtr<QmSet> set(new QmSet);
    for (uint32_t id : c.inSet) set->AddItem(QmCstPtr<QmRepresentationItem>(Body(id)));
    part->AddRepresentationItem(set.Get());
    occurrence->SetPartDefinition(part.Get());
    // Found without being taken, then taken.
    QmCstPtr<QmRepresentationItem> found = QmUgSpecifictreatement::FindPartItem(occurrence.Get(), 7, false, false);
    // A lookup without taking must leave the set as it was, otherwise the second lookup could not
    // return the same body.
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(set->m_aItems.GetCount(), c.inSet.size());
    EXPECT_EQ(QmUgSpecifictreatement::FindPartItem(occurrence.Get(), 7, true, false).Get(), found.Get());
    EXPECT_EQ(part->m_aRepresentationItems.GetCount(), c.partItemsAfter);
    EXPECT_EQ(set->m_aItems.GetCount(), c.setItemsAfter);
    EXPECT_EQ(QmUgSpecifictreatement::FindPartItem(occurrence.Get(), 7, false, false), nullptr);
  }
  // A promoted body answers to the bodies it stands for too.
  QmCstPtr<QmRepresentationItem> promoted(Body(7));
  // The name takes part in the decision: the attribute added below counts only while the body is
  // called promoted_body, as the renaming at the end of the test shows.
  promoted->SetNameW(u"promoted_body");
  QmModellerAttribute attribute;
  attribute.SetTitle(QmString(u"__PRC_RESERVED_ATTRIBUTE_NXOriginalBody"));
  // Only the integer values of the attribute are identifiers. The text between them is skipped and
  // does not end the list, so 5 and 6 are both found.
  attribute.AddInteger(5);
  attribute.AddString("x");
  attribute.AddInteger(6);
  AddModellerAttribute(promoted.Get(), attribute);
  EXPECT_EQ(QmUgSpecifictreatement::GetOriginalBodyIds(promoted.Get()), (std::vector<uint32_t>{5, 6}));
  EXPECT_TRUE(QmUgSpecifictreatement::MatchesBodyId(promoted.Get(), 6));
  // The body's own identifier is 7 and it stands for 5 and 6. The list 9, 5 therefore matches
  // through 5, while a list of 9 alone matches nothing.
  EXPECT_TRUE(QmUgSpecifictreatement::IsBodyInList(promoted.Get(), {9, 5}));
  EXPECT_FALSE(QmUgSpecifictreatement::IsBodyInList(promoted.Get(), {9}));
  promoted->SetNameW(u"body");
  EXPECT_TRUE(QmUgSpecifictreatement::GetOriginalBodyIds(promoted.Get()).empty());
}

}  // namespace
