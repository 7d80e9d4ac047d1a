// The JT treatment on trees as the JT reader delivers them: the clone
// switch, names without file extensions, densities and mass units turned
// into material properties, expanded occurrences and the reader's records,
// and the JT property name of a nested read.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "TreatmentTrees.h"
#include "core/QmModellerAttribute.h"
#include "core/QmModellerAttributeFunctions.h"
#include "graphic/QmMaterialProperties.h"
#include "product/QmKernelStart.h"
#include "product/QmProductInformationEntry.h"
#include "product/QmStepExtendedEntityReference.h"
#include "product/QmStepSession.h"
#include "readers/QmJTSpecifictreatment.h"
#include "readers/QmReadParameters.h"
#include "markup/QmMarkup.h"
#include "markup/QmMarkupLinkedItem.h"
#include "representation/QmBrepModel.h"
#include "representation/QmReferenceOnTopoItem.h"
#include "topology/QmBrepData.h"
#include "view/QmAnnotationItem.h"

using namespace treatment_trees;

namespace {

// Each test runs between its own kernel start and stop. If the start fails, the fatal assertion in
// SetUp skips the test body, while TearDown still runs.
class JTTreatment : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(StartKernel(0, nullptr), 0u); }
  void TearDown() override { StopKernel(); }
};

void AddAttribute(QmgObjectWithAdditionalData* entity, const char16_t* title, const char* text) {
  QmModellerAttribute attribute;
  attribute.SetTitle(QmString(title));
  attribute.AddString(text);
  AddModellerAttribute(entity, attribute);
}

// Stores the value as a real, whereas AddAttribute stores text, so a density can be given to the
// treatment in either form.
void AddReal(QmgObjectWithAdditionalData* entity, const char16_t* title, double value) {
  QmModellerAttribute attribute;
  attribute.SetTitle(QmString(title));
  attribute.AddReal(value);
  AddModellerAttribute(entity, attribute);
}

// Returns the density found through the material index in the entity's own graphics, looked up in
// the session's table. Both missing graphics and the index 65535, which means no material, give
// -1.0, a value none of the densities used here can produce. Nothing is inherited from a parent.
double DensityOf(const QmStep* entity) {
  if (entity->GetGraphics() == nullptr) return -1.0;
  const uint16_t index = entity->GetGraphics()->m_oPhysics.m_usMaterialIndex;
  if (index == 65535) return -1.0;
  return GetGlobalSession()->m_oMaterialProperties.GetAt(index)->GetDensity();
}

// The comparison is exact: lower case, "0" and a trailing blank all leave the expansion on. Each
// value is checked twice, on the flag and on its effect, where user gains one child from its
// prototype or stays empty.
TEST_F(JTTreatment, OnlyTheExactValueOFFSwitchesTheExpansionOff) {
  const std::pair<const char*, bool> cases[] = {{"OFF", false}, {"off", true}, {"0", true}, {"OFF ", true}};
  for (const auto& [value, clones] : cases) {
    // Has to come before the treatment is constructed, because the constructor reads the variable.
    setenv("ZR_JT_CLONE_PROTOTYPE", value, 1);
    QmJTSpecifictreatment t;
    EXPECT_EQ(t.m_bClonePrototypes, clones) << value;
    Occurrence root = Node("root", "r.jt"), user = Node("user"), prototype = Node("p", "p.jt"), k = Node("k", "k.jt");
    prototype->AddChild(k.Get());
    user->SetPrototype(prototype.Get());
    root->AddChild(user.Get());
    auto model = Model(20, {root});
    t.m_pModelFile = model.Get();
    EXPECT_EQ(t.ExpandAllPrototypes(), 0);
    EXPECT_EQ(user->GetChildren().GetCount(), clones ? 1u : 0u) << value;
  }
  // Clears the last value of the loop, so that the next check sees the default for an unset
  // variable, which is to clone.
  unsetenv("ZR_JT_CLONE_PROTOTYPE");
  EXPECT_TRUE(QmJTSpecifictreatment().m_bClonePrototypes);
}

// An empty file gives a model without root occurrence: the run leaves it
// as it is; a treatment without model refuses to run.
// A link of a markup on the occurrence to a whole body.
QmCstPtr<QmMarkupLinkedItem> LinkToBody(QmProductOccurrence* o, QmBrepData* body, QmProductOccurrence* context) {
  // Builds the chain from note to markup to link to reference to body. The callers pass the root
  // as context, so a link that was moved can be told from one left alone. The returned pointer
  // lets the test read the link after the run.
  QmCstPtr<QmAnnotationItem> note(new QmAnnotationItem);
  note->m_pMarkup = new QmMarkup;
  o->AddMarkup(note.Get());
  QmCstPtr<QmReferenceOnTopoItem> reference(new QmReferenceOnTopoItem);
  reference->m_pBody = body;
  QmCstPtr<QmMarkupLinkedItem> link(new QmMarkupLinkedItem);
  link->SetEntity(reference.Get());
  link->SetOccurrence(context);
  note->m_pMarkup->AddLinkedItem(link.Get());
  return link;
}

// Wraps the body as an occurrence carries it: a part definition with a single B-rep model. One
// call therefore adds exactly one representation item, which the flattening test counts on.
QmCstPtr<QmPartDefinition> PartHolding(QmBrepData* body) {
  QmCstPtr<QmBrepModel> model(new QmBrepModel);
  model->SetBrepData(body);
  QmCstPtr<QmPartDefinition> part(new QmPartDefinition);
  part->AddRepresentationItem(model.Get());
  return part;
}

// Covers a body held directly by a son, one reached only through a prototype, and one found
// nowhere, whose link must keep its old occurrence.
TEST_F(JTTreatment, MarkupLinksToABodyMoveOntoTheOccurrenceHoldingIt) {
  QmCstPtr<QmBrepData> held(new QmBrepData), shared(new QmBrepData), nowhere(new QmBrepData);
  // root > son (holds the body) and root > user, whose prototype holds the
  // other body; a third body no occurrence holds.
  Occurrence root = Node("root", "r.jt"), son = Node("son", "s.jt"), user = Node("user", "u.jt");
  Occurrence prototype = Node("proto", "p.jt"), leaf = Node("leaf", "l.jt");
  son->SetPartDefinition(PartHolding(held.Get()).Get());
  leaf->SetPartDefinition(PartHolding(shared.Get()).Get());
  prototype->AddChild(leaf.Get());
  user->SetPrototype(prototype.Get());
  root->AddChild(son.Get());
  root->AddChild(user.Get());
  auto toSon = LinkToBody(root.Get(), held.Get(), root.Get());
  auto toLeaf = LinkToBody(root.Get(), shared.Get(), root.Get());
  auto toNone = LinkToBody(root.Get(), nowhere.Get(), root.Get());
  auto model = Model(20, {root});
  // The variable is needed only while the constructor runs; the later run still works with cloning
  // off. With cloning on, user would get its own copy below it, and the leaf inside the prototype
  // would no longer be the plain answer for the second link.
  setenv("ZR_JT_CLONE_PROTOTYPE", "OFF", 1);
  QmJTSpecifictreatment t;
  unsetenv("ZR_JT_CLONE_PROTOTYPE");
  t.m_pModelFile = model.Get();
  ASSERT_EQ(t.Run(), 0);
  EXPECT_EQ(toSon->GetOccurrence(), son.Get());
  EXPECT_EQ(toLeaf->GetOccurrence(), leaf.Get());
  EXPECT_EQ(toNone->GetOccurrence(), root.Get());
  // The links hold their occurrences: let the tree go.
  for (QmMarkupLinkedItem* link : {toSon.Get(), toLeaf.Get(), toNone.Get()}) link->SetOccurrence(nullptr);
}

// An occurrence the flattening would dissolve without product information
// to merge fails the pass as the base treatment's expansion does for the
// same lack, and the tree is left as it was.
TEST_F(JTTreatment, FlatteningOverAnOccurrenceWithoutProductInformationFailsThePass) {
  Occurrence root = Node("root", "r.jt"), bare = Node("bare"), other = Node("other", "o.jt");
  bare->SetPartDefinition(PartHolding(QmCstPtr<QmBrepData>(new QmBrepData).Get()).Get());
  other->SetPartDefinition(PartHolding(QmCstPtr<QmBrepData>(new QmBrepData).Get()).Get());
  root->AddChild(bare.Get());
  root->AddChild(other.Get());
  auto model = Model(20, {root});
  // Only the root is kept, so both sons are due to be dissolved into it. The set and the link map
  // are passed by address and must outlive both runs, hence their declaration ahead of the
  // treatment.
  QmOccurrenceSet kept{root.Get()};
  QmOccurrenceRecordMap links;
  QmJTSpecifictreatment t;
  t.SetOptions(model.Get(), nullptr, false, &kept, {}, &links);
  // The other son does have product information, yet it must not be merged either: a failing run
  // may not leave half of the tree flattened.
  EXPECT_EQ(t.Run(), -1);
  EXPECT_EQ(root->GetChildren().GetCount(), 2u);
  EXPECT_EQ(root->GetPartDefinition(), nullptr);
  EXPECT_EQ(bare->GetParent(), root.Get());

  // Given its product information, the same tree flattens into the root.
  bare->SetProductInformation(new QmProductInformationGeneric);
  // Runs the same treatment again with the options already set, so the earlier failure must not
  // have spoiled its state.
  EXPECT_EQ(t.Run(), 0);
  ASSERT_NE(root->GetPartDefinition(), nullptr);
  // One item from each dissolved son.
  EXPECT_EQ(root->GetPartDefinition()->m_aRepresentationItems.GetCount(), 2u);
}

TEST_F(JTTreatment, AModelWithoutRootIsLeftAsItIs) {
  QmJTSpecifictreatment t;
  EXPECT_EQ(t.Run(), -1);
  QmCstPtr<QmModelFile> model = Model(20);
  t.m_pModelFile = model.Get();
  EXPECT_EQ(t.Run(), 0);
  EXPECT_EQ(model->GetRootOccurrences().GetCount(), 0u);
}

// One run is checked for three results that depend on each other: the expansion copies k below
// user, the copy loses the entries, and the records keyed by k go over to the copy.
TEST_F(JTTreatment, RunStripsNamesDropsCopiedEntriesAndMovesTheRecords) {
  Occurrence root = Node("top.asm", "r.jt"), user = Node("wheel.part;1"), prototype = Node("p.asm", "p.jt");
  Occurrence k = Node("k.part", "k.jt");
  k->GetProductInformation()->AddEntry(new QmProductInformationEntry);
  prototype->AddChild(k.Get());
  user->SetPrototype(prototype.Get());
  root->AddChild(user.Get());
  auto model = Model(20, {root});
  // The reference names k twice, so both its occurrence and its entity have to follow to the copy.
  QmCstPtr<QmStepExtendedEntityReference> reference(new QmStepExtendedEntityReference(k.Get(), k.Get()));
  QmCstPtr<QmStepExtendedEntityReference> link(new QmStepExtendedEntityReference(nullptr, k.Get()));
  QmOccurrenceRecordMap references{{k.Get(), {reference.Get()}}};
  QmOccurrenceRecordMap links{{k.Get(), {link.Get()}}};
  QmJTSpecifictreatment t;
  // No kept set: nothing is flattened.
  t.SetOptions(model.Get(), nullptr, false, nullptr, references, &links);
  ASSERT_EQ(t.Run(), 0);
  EXPECT_EQ(NameOf(root.Get()), "top");
  EXPECT_EQ(NameOf(user.Get()), "wheel");
  EXPECT_EQ(NameOf(prototype.Get()), "p");
  EXPECT_EQ(NameOf(k.Get()), "k");
  ASSERT_EQ(user->GetChildren().GetCount(), 1u);
  // The copy of k made by the expansion; k itself stays in the prototype and keeps its entry.
  QmProductOccurrence* created = Child(user.Get(), 0);
  EXPECT_TRUE(created->GetProductInformation()->m_aEntries.empty());
  EXPECT_EQ(k->GetProductInformation()->m_aEntries.size(), 1u);
  EXPECT_EQ(reference->GetOccurrence(), created);
  EXPECT_EQ(reference->GetEntity(), created);
  EXPECT_EQ(link->GetOccurrence(), created);
  // The link map was passed by address, so the change shows in the caller's map. The reference
  // records are looked up in the treatment's own member instead.
  EXPECT_EQ(links.count(k.Get()), 0u);
  EXPECT_EQ(t.m_oReferenceRecords.count(created), 1u);
}

TEST_F(JTTreatment, DensitiesAndMassUnitsBecomeMaterialProperties) {
  Occurrence root = Node("root", "r.jt"), part = Node("part", "p.jt"), skipped = Node("skipped", "s.jt");
  Occurrence below = Node("below", "b.jt"), text = Node("text", "t.jt");
  root->AddChild(part.Get());
  root->AddChild(skipped.Get());
  root->AddChild(text.Get());
  skipped->AddChild(below.Get());
  QmCstPtr<QmPartDefinition> definition(new QmPartDefinition);
  QmCstPtr<QmBrepModel> body(new QmBrepModel);
  definition->AddRepresentationItem(body.Get());
  part->SetPartDefinition(definition.Get());
  AddReal(body.Get(), u"CAD_DENSITY", 7.85);
  AddAttribute(body.Get(), u"CAD_MASS_UNITS", "grams");
  // A material index other than 65535 marks this occurrence as already having a material. The
  // treatment then leaves its branch alone, so below gets nothing despite its valid density.
  skipped->GetOrCreateGraphics()->m_oPhysics.m_usMaterialIndex = 0;
  AddReal(below.Get(), u"CAD_DENSITY", 1.0);
  // A density as text parses; "Grams" is no unit name: kilograms stay.
  AddAttribute(text.Get(), u"CAD_MASS_UNITS", "Grams");
  // The title is matched regardless of case, unlike the unit name. Here the unit is added before
  // the density and on the body after it, so the order of the attributes must not matter.
  AddAttribute(text.Get(), u"cad_density", "2.7e-3");
  QmJTSpecifictreatment t;
  t.ApplyDensities(root.Get(), 1.0, 1.0);
  // Grams bring in the factor 0.001: 7.85 * 0.001 / 1e-9 = 7,850,000.
  EXPECT_NEAR(DensityOf(body.Get()), 7.85 * 0.001 / 1e-9, 1e-3);
  EXPECT_EQ(DensityOf(below.Get()), -1.0);
  // Without a recognised unit the 0.001 is not applied: 0.0027 / 1e-9 = 2,700,000. Had "Grams"
  // been accepted, the result would be 2,700.
  EXPECT_NEAR(DensityOf(text.Get()), 2.7e-3 / 1e-9, 1e-3);
  // The density lands on the body, but the factor is recorded on the product information of the
  // occurrence that owns the part.
  EXPECT_DOUBLE_EQ(part->GetProductInformation()->m_dFactorA, 1e-9);
}

TEST_F(JTTreatment, ANestedReadCarriesTheJTPropertyName) {
  QmReadParameters parameters;
  parameters.m_oJTName = QmString(u"own");
  QmJTSpecifictreatment t;
  t.m_pReadParameters = &parameters;
  Occurrence plain = Node("plain", "a.jt");
  AddAttribute(plain.Get(), u"__PRC_RESERVED_ATTRIBUTE_JTPropName", "prop-1");
  // The result is a new object that the caller deletes. The attribute on the occurrence replaces
  // "own" in this copy.
  QmReadParameters* copy = t.CreateReadParameters(plain.Get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(Narrow(copy->m_oJTName), "prop-1");
  delete copy;
  // A prototype chain that leads to a product information of another name
  // keeps the treatment's own name.
  Occurrence instance = Node("instance", "a.jt"), prototype = Node("proto", "b.jt");
  // The differing names are what matters here: because "A" is not "B", the instance's "prop-2" is
  // passed over even though it sits on the occurrence itself.
  instance->GetProductInformation()->SetName(QmString(u"A"));
  prototype->GetProductInformation()->SetName(QmString(u"B"));
  instance->SetPrototype(prototype.Get());
  AddAttribute(instance.Get(), u"__PRC_RESERVED_ATTRIBUTE_JTPropName", "prop-2");
  copy = t.CreateReadParameters(instance.Get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(Narrow(copy->m_oJTName), "own");
  delete copy;
  EXPECT_EQ(Narrow(QmJTSpecifictreatment::GetJTPropName(prototype.Get())), "");
}

}  // namespace
