// The Slw treatment's mates and flexible sub-assemblies, on an assembly
// whose record lists them as the Slw reader leaves them: entries naming
// instances by paths of instance names.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "TreatmentTrees.h"
#include "product/QmConstraint.h"
#include "product/QmPlacementInformation.h"
#include "product/QmProductInformationEntry.h"
#include "product/QmProductInformationFormats.h"
#include "readers/QmFormatReadParameters.h"
#include "readers/QmSlwSpecifictreatment.h"
#include "transformation/QmMatrix.h"
#include "transformation/QmTransformationFactories.h"

using namespace treatment_trees;
using zrvq::mechanism::QmConstraint;
using zrvq::mechanism::QmParallelConstraint;
using zrvq::mechanism::assembly::QmConstraintSet;
using zrvq::mechanism::assembly::QmFlexibility;

namespace {

constexpr uint32_t kFlexible = QmSlwSpecifictreatment::kFlexibleFlag;

QmCstPtr<QmTransformation3d> Moved(double x) {
  QmMatrix m;
  m.SetTranslation(x, 0, 0);
  return QmCstPtr<QmTransformation3d>(CreateTransformationFromMatrix(m));
}

double XOf(const QmProductOccurrence* o) {
  QmMatrix m;
  if (o->GetLocation() != nullptr) o->GetLocation()->GetMatrix(m);
  return m.GetTranslation().m_dX;
}

// An occurrence with an Slw record of that instance name, under the parent.
Occurrence Instance(const std::string& name, const Occurrence* parent = nullptr) {
  Occurrence o = Node(name);
  auto* information = new QmProductInformationSlwcorvel;
  information->m_oInstanceName = Wide(name);
  o->SetProductInformation(information);
  if (parent != nullptr) (*parent)->AddChild(o.Get());
  return o;
}

// A kind 3 entry of the texts on the occurrence's record ("|" stands for
// the argument-group marker).
QmProductInformationEntry* AddEntry(const Occurrence& o, std::initializer_list<const char*> texts,
                                    QmTransformation3d* location = nullptr) {
  std::vector<QmString> arguments;
  for (const char* t : texts)
    arguments.push_back(std::string(t) == "|" ? QmProductInformationEntry::GetNewArgMarker() : Wide(t));
  QmProductInformationEntry* entry = QmProductInformationEntry::Create(std::move(arguments), location);
  o->GetProductInformation()->AddEntry(entry);
  return entry;
}

uint32_t FlexibilitiesOf(const QmProductOccurrence* o) {
  uint32_t count = 0;
  const auto& placements = o->GetAssemblyPlacements();
  for (uint32_t i = 0; i < placements.GetCount(); ++i) count += placements.GetAt(i)->IsFlexibility() ? 1 : 0;
  return count;
}

// A mate links the occurrences of its two paths to the constraint its ids
// name in the assembly's first "Mates" set; without such a set, or with an
// id that names nothing, nothing changes.
TEST(SlwMates, AMateLinksItsTwoPathsToTheNamedConstraint) {
  struct Case {
    const char* name;
    const char* setId;
    const char* constraintId;
    bool matesSet;
    uint32_t linked;
  };
  const Case cases[] = {
      {"nested set 5, constraint 9", "5", "9", true, 2},
      {"the Mates set itself", "1", "9", true, 0},  // it holds no constraint 9
      {"no constraint of that id", "5", "8", true, 0},
      {"no Mates set", "5", "9", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Occurrence root = Instance("root");
    Occurrence sub1 = Instance("Sub1", &root), sub2 = Instance("Sub2", &root);
    Occurrence leaf = Instance("Leaf", &sub2);
    QmCstPtr<QmConstraint> constraint(new QmParallelConstraint);
    constraint->m_uiCADPersistentIdentifier = 9;
    QmCstPtr<QmConstraintSet> nested(new QmConstraintSet);
    nested->m_uiCADPersistentIdentifier = 5;
    nested->AddConstraint(constraint.Get());
    if (c.matesSet) {
      QmConstraintSet* mates = CreateMatesConstraintSet(root);
      ASSERT_NE(mates, nullptr);
      mates->m_uiCADPersistentIdentifier = 1;
      mates->AddSubSet(nested.Get());
    } else {
      QmCstPtr<QmConstraintSet> other(new QmConstraintSet);
      other->SetName(QmString(u"Other"));
      other->AddSubSet(nested.Get());
      root->AddAssemblyPlacement(other.Get());
    }
    AddEntry(root, {c.setId, c.constraintId, "|", "Sub1", "|", "Sub2", "Leaf"});
    QmSlwSpecifictreatment treatment;
    treatment.ApplyMatesAndFlexibility(root.Get());
    ASSERT_EQ(constraint->GetLinkedItemCount(), c.linked);
    if (c.linked == 2) {
      EXPECT_EQ(constraint->GetLinkedItem(0)->GetEntity(), sub1.Get());
      EXPECT_EQ(constraint->GetLinkedItem(1)->GetEntity(), leaf.Get());
    }
    EXPECT_EQ(FlexibilitiesOf(root.Get()), 0u) << "a mate marks nothing flexible";
  }
}

// Only the first set named "Mates" is searched; an instance name "-1" on
// the record turns the record's entries off.
TEST(SlwMates, OnlyTheFirstMatesSetCountsAndRecordsCanBeTurnedOff) {
  for (const bool off : {false, true}) {
    SCOPED_TRACE(off);
    Occurrence root = Instance(off ? "-1" : "root");
    Instance("A", &root);
    Instance("B", &root);
    QmConstraintSet* first = CreateMatesConstraintSet(root);
    QmConstraintSet* second = CreateMatesConstraintSet(root);
    ASSERT_EQ(root->GetAssemblyPlacements().GetCount(), 2u);
    EXPECT_EQ(Narrow(QmString(second->GetName())), "Mates");
    QmCstPtr<QmConstraint> inFirst(new QmParallelConstraint), inSecond(new QmParallelConstraint);
    first->AddConstraint(inFirst.Get());
    second->AddConstraint(inSecond.Get());
    AddEntry(root, {"0", "0", "|", "A", "|", "B"});
    QmSlwSpecifictreatment treatment;
    treatment.ApplyMatesAndFlexibility(root.Get());
    EXPECT_EQ(inFirst->GetLinkedItemCount(), off ? 0u : 2u);
    EXPECT_EQ(inSecond->GetLinkedItemCount(), 0u);
  }
  EXPECT_EQ(CreateMatesConstraintSet(nullptr), nullptr);
}

// A flexible entry over a path of sub-assemblies: each step must lie under
// a flexible occurrence (the first one be flexible itself); the inner ones
// become flexible with a flexibility in the assembly, the last takes the
// entry's location.
TEST(SlwFlexibility, TheSubAssembliesAlongThePathBecomeFlexible) {
  for (const bool firstFlexible : {true, false}) {
    SCOPED_TRACE(firstFlexible);
    Occurrence root = Instance("root");
    Occurrence a = Instance("A", &root);
    Occurrence b = Instance("B", &a);
    Occurrence c = Instance("C", &b);
    Instance("leaf", &c);
    if (firstFlexible) a->m_sLoadState.m_uiFlags |= kFlexible;
    AddEntry(root, {"Flex", "|", "A", "B", "C"}, Moved(5.0).Get());
    QmSlwSpecifictreatment treatment;
    QmReadSlwParameters parameters;
    treatment.m_pReadParameters = &parameters;
    QmCstPtr<QmModelFile> model = Model(22, {root});
    treatment.m_pModelFile = model.Get();
    ASSERT_EQ(treatment.FinishTreatment(), 0);
    EXPECT_EQ((b->m_sLoadState.m_uiFlags & kFlexible) != 0, firstFlexible);
    EXPECT_EQ(c->m_sLoadState.m_uiFlags & kFlexible, 0u) << "the last occurrence is not marked";
    EXPECT_EQ(FlexibilitiesOf(root.Get()), firstFlexible ? 1u : 0u);
    EXPECT_DOUBLE_EQ(XOf(c.Get()), firstFlexible ? 5.0 : 0.0);
    if (firstFlexible) {
      const auto* flexibility = dynamic_cast<const QmFlexibility*>(root->GetAssemblyPlacements().GetAt(0));
      ASSERT_NE(flexibility, nullptr);
      ASSERT_EQ(flexibility->GetLinkedItemCount(), 1u);
      EXPECT_EQ(flexibility->GetLinkedItem(0)->GetEntity(), b.Get());
    }
  }
}

// Cancelling: the sons of the instance take again the placements the sons
// of its flexible sub-assembly have through their prototypes.
TEST(SlwFlexibility, CancellingRestoresTheSubAssemblysPlacements) {
  Occurrence root = Instance("root");
  Occurrence flexible = Node("flexible");
  flexible->m_sLoadState.m_uiFlags |= kFlexible;
  Occurrence p1 = Node("p1"), p2 = Node("p2");
  p1->SetLocation(Moved(3.0).Get());
  Occurrence f1 = Node("f1"), f2 = Node("f2");
  f1->SetPrototype(p1.Get());
  f2->SetPrototype(p2.Get());
  flexible->AddChild(f1.Get());
  flexible->AddChild(f2.Get());
  Occurrence instance = Instance("X", &root);
  instance->SetPrototype(flexible.Get());
  Occurrence x1 = Node("x1"), x2 = Node("x2");
  x1->SetLocation(Moved(7.0).Get());
  x2->SetLocation(Moved(8.0).Get());
  instance->AddChild(x1.Get());
  instance->AddChild(x2.Get());
  AddEntry(root, {"CancelFlexible", "X"});
  QmSlwSpecifictreatment treatment;
  treatment.ApplyMatesAndFlexibility(root.Get());
  EXPECT_DOUBLE_EQ(XOf(x1.Get()), 3.0);
  EXPECT_NE(x1->GetLocation(), p1->GetLocation()) << "a clone of its own";
  EXPECT_EQ(x2->GetLocation(), nullptr) << "no placement applies to p2";

  // Sons that do not pair up change nothing.
  x1->SetLocation(Moved(7.0).Get());
  flexible->RemoveChild(f2.Get());
  treatment.ApplyMatesAndFlexibility(root.Get());
  EXPECT_DOUBLE_EQ(XOf(x1.Get()), 7.0);
}

}  // namespace
