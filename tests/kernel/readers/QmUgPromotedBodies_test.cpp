// The Ug treatment's promoted bodies, on assemblies as the Ug reader
// delivers them: the assembly's part holds the copy of a component's body,
// and the assembly's record names the component and the original body.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TreatmentTrees.h"
#include "UgTreatmentTrees.h"
#include "core/QmArrayOfModellerAttributes.h"
#include "core/QmGraphics.h"
#include "core/QmModellerAttribute.h"
#include "product/QmKernelStart.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductInformationEntry.h"
#include "product/QmStepEntityReference.h"
#include "product/QmProductInformationFormats.h"
#include "readers/QmUgSpecifictreatement.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCoordinateSystem.h"
#include "transformation/QmMatrix.h"
#include "transformation/QmTransformation3d.h"
#include "transformation/QmTransformationFactories.h"

using namespace treatment_trees;
using namespace ug_trees;

namespace {

class UgPromotedBodies : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(StartKernel(0, nullptr), 0u); }
  void TearDown() override { StopKernel(); }
};

std::vector<uint32_t> Identifiers(const QmPartDefinition* part) {
  std::vector<uint32_t> out;
  for (uint32_t i = 0; i < part->m_aRepresentationItems.GetCount(); ++i)
    out.push_back(part->m_aRepresentationItems.GetAt(i)->GetGraphics()->m_uiCADPersistentIdentifier);
  return out;
}

// An assembly (its part: body 7, the copy of body 5, and body 1), holding the
// component with CAD identifier 3 at the given depth below it; the
// component's prototype has the part of bodies 5 and 6.
struct PromotedAssembly {
  Occurrence assembly = Node("assembly");
  Occurrence between = Node("between");
  Occurrence component = Node("component");
  Occurrence part = Node("part");
  QmCstPtr<QmRepresentationItem> promoted{Body(7)};
  QmCstPtr<QmRepresentationItem> original{Body(5)};
  QmCstPtr<QmRepresentationItem> other{Body(6)};
  PromotedAssembly(uint32_t component, bool twoLevels, uint32_t originalBody = 5) {
    UgRecord(assembly.Get())->m_oPromotedBodies.insert({component, originalBody, 7});
    QmCstPtr<QmPartDefinition> own(new QmPartDefinition);
    own->AddRepresentationItem(promoted.Get());
    own->AddRepresentationItem(Body(1));
    assembly->SetPartDefinition(own.Get());
    QmGraphics* graphics = original->GetGraphics();
    graphics->m_usLayer = 4;
    graphics->m_usStyle = 9;
    graphics->m_usBehaviour = kQmGraphicsFatherHeritageShow | kQmGraphicsSonHeritageColour;
    QmCstPtr<QmPartDefinition> bodies(new QmPartDefinition);
    bodies->AddRepresentationItem(original.Get());
    bodies->AddRepresentationItem(other.Get());
    part->SetPartDefinition(bodies.Get());
    UgRecord(part.Get());
    UgRecord(this->component.Get());
    this->component->SetPrototype(part.Get());
    this->component->GetOrCreateGraphics()->m_uiCADIdentifier = 3;
    if (twoLevels) {
      UgRecord(between.Get());
      between->SetLocation(Translation(10, 0, 0));
      this->component->SetLocation(Translation(0, 5, 0));
      between->AddChild(this->component.Get());
      assembly->AddChild(between.Get());
    } else {
      assembly->AddChild(this->component.Get());
    }
  }
};

TEST_F(UgPromotedBodies, APromotedBodyStandsInForTheOriginalInItsComponent) {
  PromotedAssembly s(3, false);
  QmUgSpecifictreatement t;
  t.TreatPromotedBodies(s.assembly.Get());

  EXPECT_EQ(Identifiers(s.assembly->GetPartDefinition()), (std::vector<uint32_t>{1}));
  const QmPartDefinition* own = s.component->GetPartDefinition();
  ASSERT_NE(own, nullptr);
  ASSERT_EQ(Identifiers(own), (std::vector<uint32_t>{7, 6}));
  EXPECT_EQ(own->m_aRepresentationItems.GetAt(0), s.promoted.Get());
  EXPECT_NE(own->m_aRepresentationItems.GetAt(1), s.other.Get()) << "the other bodies are copies";
  // The prototype's part is left to the other instances.
  EXPECT_EQ(Identifiers(s.part->GetPartDefinition()), (std::vector<uint32_t>{5, 6}));

  const QmGraphics* graphics = s.promoted->GetGraphics();
  EXPECT_EQ(graphics->m_usLayer, 4);
  EXPECT_EQ(graphics->m_usStyle, 9);
  EXPECT_EQ(graphics->m_usBehaviour, kQmGraphicsShow | kQmGraphicsSonHeritageColour);
  EXPECT_EQ(std::u16string(s.promoted->GetName()), u"promoted_body");
  EXPECT_EQ(QmUgSpecifictreatement::GetOriginalBodyIds(s.promoted.Get()), (std::vector<uint32_t>{5}));
  EXPECT_TRUE(QmUgSpecifictreatement::MatchesBodyId(s.promoted.Get(), 5));
  // Nothing placed it: the component is right below the assembly, unplaced.
  EXPECT_EQ(s.promoted->GetCoordinateSystem(), nullptr);

  // A second pass finds the body gone and changes nothing.
  t.TreatPromotedBodies(s.assembly.Get());
  EXPECT_EQ(s.component->GetPartDefinition(), own);
}

TEST_F(UgPromotedBodies, ABodyMovedDownIsPlacedInTheComponentsFrame) {
  PromotedAssembly s(3, true);
  QmUgSpecifictreatement t;
  t.TreatPromotedBodies(s.assembly.Get());
  ASSERT_NE(s.component->GetPartDefinition(), nullptr);
  ASSERT_NE(s.promoted->GetCoordinateSystem(), nullptr);
  QmMatrix placed;
  ASSERT_EQ(s.promoted->GetCoordinateSystem()->GetGlobalMatrix(placed), 0);
  // The inverse of the two placements composed.
  EXPECT_DOUBLE_EQ(placed[12], -10);
  EXPECT_DOUBLE_EQ(placed[13], -5);
  EXPECT_DOUBLE_EQ(placed[14], 0);
  EXPECT_EQ(s.between->GetPartDefinition(), nullptr);
}

// A record whose component no occurrence below carries, or whose
// component's part has no such original body, leaves the body where it is,
// unplaced, and the component without a part of its own.
TEST_F(UgPromotedBodies, ABodyWithoutItsComponentOrOriginalStays) {
  const struct {
    const char* name;
    uint32_t component;
    uint32_t original;
  } cases[] = {{"no such component", 8, 5}, {"no such original body", 3, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PromotedAssembly s(c.component, true, c.original);
    QmUgSpecifictreatement t;
    t.TreatPromotedBodies(s.assembly.Get());
    EXPECT_EQ(Identifiers(s.assembly->GetPartDefinition()), (std::vector<uint32_t>{7, 1}));
    EXPECT_EQ(s.component->GetPartDefinition(), nullptr);
    EXPECT_EQ(s.between->GetPartDefinition(), nullptr);
    EXPECT_EQ(s.promoted->GetCoordinateSystem(), nullptr);
    EXPECT_TRUE(QmUgSpecifictreatement::GetOriginalBodyIds(s.promoted.Get()).empty());
  }
}

// A component that itself holds the body for one of its own components
// passes the assembly's copy on: the component's own pass (children
// first) has moved its copy 5 of body 9 down, and the assembly's copy 7 of
// that copy follows it there.
TEST_F(UgPromotedBodies, ACopyOfACopyFollowsItDown) {
  Occurrence assembly = Node("assembly");
  Occurrence component = Node("component");
  Occurrence leaf = Node("leaf");
  Occurrence part = Node("part");
  QmCstPtr<QmRepresentationItem> top(Body(7));
  QmCstPtr<QmRepresentationItem> middle(Body(5));
  UgRecord(assembly.Get())->m_oPromotedBodies.insert({3, 5, 7});
  UgRecord(component.Get())->m_oPromotedBodies.insert({4, 9, 5});
  UgRecord(leaf.Get());
  UgRecord(part.Get());
  QmCstPtr<QmPartDefinition> assemblyPart(new QmPartDefinition);
  assemblyPart->AddRepresentationItem(top.Get());
  assemblyPart->AddRepresentationItem(Body(1));
  assembly->SetPartDefinition(assemblyPart.Get());
  QmCstPtr<QmPartDefinition> componentPart(new QmPartDefinition);
  componentPart->AddRepresentationItem(middle.Get());
  component->SetPartDefinition(componentPart.Get());
  QmCstPtr<QmPartDefinition> bodies(new QmPartDefinition);
  bodies->AddRepresentationItem(Body(9));
  bodies->AddRepresentationItem(Body(6));
  part->SetPartDefinition(bodies.Get());
  leaf->SetPrototype(part.Get());
  component->GetOrCreateGraphics()->m_uiCADIdentifier = 3;
  leaf->GetOrCreateGraphics()->m_uiCADIdentifier = 4;
  component->AddChild(leaf.Get());
  assembly->AddChild(component.Get());

  QmUgSpecifictreatement t;
  t.TreatPromotedBodies(assembly.Get());
  EXPECT_EQ(Identifiers(assembly->GetPartDefinition()), (std::vector<uint32_t>{1}));
  EXPECT_EQ(component->GetPartDefinition()->m_aRepresentationItems.GetCount(), 0u);
  ASSERT_NE(leaf->GetPartDefinition(), nullptr);
  EXPECT_EQ(Identifiers(leaf->GetPartDefinition()), (std::vector<uint32_t>{7, 6}));
  EXPECT_EQ(leaf->GetPartDefinition()->m_aRepresentationItems.GetAt(0), top.Get());
  EXPECT_EQ(QmUgSpecifictreatement::GetOriginalBodyIds(top.Get()), (std::vector<uint32_t>{5, 9}));
  EXPECT_EQ(Identifiers(part->GetPartDefinition()), (std::vector<uint32_t>{9, 6}));
}

// The tree's treatment moves the bodies before the per-occurrence step, so
// that an entry of the component naming the original body styles the
// promoted one in the component's own part.
TEST_F(UgPromotedBodies, TheTreesTreatmentStylesThePromotedBodyInItsComponent) {
  PromotedAssembly s(3, false);
  auto* entry = new QmProductInformationEntry;
  entry->m_aTexts = {Wide("5"), Wide("0")};
  entry->m_usLayer = 3;
  s.component->GetProductInformation()->m_aEntries.push_back(entry);
  QmCstPtr<QmModelFile> model = Model(0, {s.assembly});
  QmUgSpecifictreatement t;
  t.m_pModelFile = model.Get();
  ASSERT_EQ(t.UpdateTree(), 0);

  ASSERT_NE(s.component->GetPartDefinition(), nullptr);
  EXPECT_EQ(Identifiers(s.component->GetPartDefinition()), (std::vector<uint32_t>{7, 6}));
  const auto& references = s.component->GetEntityReferences();
  ASSERT_EQ(references.m_uiCount, 1u);
  EXPECT_EQ(references.m_pData[0]->GetEntity(), s.promoted.Get());
  EXPECT_EQ(references.m_pData[0]->GetGraphics()->m_usLayer, 3);
  EXPECT_EQ(s.part->GetEntityReferences().m_uiCount, 0u);
}

}  // namespace
