// The JT flattening: empty occurrences removed, single sons merged, the
// first root dissolved, lone part items renamed, units merged, and the
// name-keeping mode.
#include <gtest/gtest.h>

#include "TreatmentTrees.h"
#include "core/QmModellerAttribute.h"
#include "core/QmModellerAttributeFunctions.h"
#include "core/QmSingleModellerAttribute.h"
#include "readers/QmReadParameters.h"
#include "readers/TJTTreeFlattener.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCoordinateSystem.h"

using namespace treatment_trees;

namespace {

// GetNameString writes into the string it is given, so this wraps it into a value that can be
// compared with plain literals.
std::string NameOfItem(const QmRepresentationItem* item) {
  QmString name;
  item->GetNameString(name);
  return Narrow(name);
}

TEST(JTTreeFlattener, StripFileExtension) {
  // The results fit .asm being tried before .part, each once: a.part.asm loses both endings,
  // whereas top.asm.part loses only .part because .asm was not at its end. The ;1 goes together
  // with the ending before it.
  const std::pair<const char*, const char*> cases[] = {
      {"bolt.part", "bolt"}, {"top.asm.part", "top.asm"}, {"a.asm", "a"}, {"a.part.asm", "a"},
      {"wheel", "wheel"},    {"engine.part;1", "engine"}, {"", ""}};
  for (const auto& [in, out] : cases) EXPECT_EQ(Narrow(StripFileExtension(Wide(in))), out) << in;
}

TEST(JTTreeFlattener, TheFirstRootGivesWayToItsSonsAndEmptyOccurrencesGo) {
  Occurrence root = Node("root", "r.jt"), a = Node("a", "a.jt"), b = Node("b", "b.jt"), empty = Node("", "e.jt");
  QmCstPtr<QmPartDefinition> part(new QmPartDefinition);
  QmCstPtr<QmBrepModel> body(new QmBrepModel);
  part->AddRepresentationItem(body.Get());
  a->SetPartDefinition(part.Get());
  b->SetPartDefinition(part.Get());
  // No handle is kept for this part, so the occurrence is its only holder.
  empty->SetPartDefinition(new QmPartDefinition);  // no items
  root->AddChild(a.Get());
  root->AddChild(empty.Get());
  root->AddChild(b.Get());
  auto model = Model(20, {root});
  // The root is left out, so it may dissolve. The empty occurrence is left out too, and its part
  // has no items.
  QmOccurrenceSet kept{a.Get(), b.Get()};
  TJTTreeFlattener flattener;
  flattener.Flatten(model.Get(), &kept, nullptr, nullptr);
  ASSERT_EQ(model->GetRootOccurrences().GetCount(), 2u);
  EXPECT_EQ(model->GetRootOccurrences().GetAt(0), a.Get());
  EXPECT_EQ(model->GetRootOccurrences().GetAt(1), b.Get());
  EXPECT_EQ(a->GetParent(), nullptr);
  // The removed occurrence is still alive through the local handle, which makes it possible to
  // check that its link to the former father was cleared.
  EXPECT_EQ(empty->GetParent(), nullptr);
}

TEST(JTTreeFlattener, ANamedEmptyOccurrenceStaysInTheNameKeepingMode) {
  // The two modes share one tree. With 0 the named empty occurrence is removed and one son
  // remains; with -2 its name is enough to keep it and both sons stay.
  for (int32_t mode : {0, -2}) {
    Occurrence root = Node("root", "r.jt"), empty = Node("named", "e.jt"), other = Node("other", "o.jt");
    other->SetPartDefinition(new QmPartDefinition);
    other->GetPartDefinition()->AddRepresentationItem(QmCstPtr<QmBrepModel>(new QmBrepModel).Get());
    root->AddChild(empty.Get());
    root->AddChild(other.Get());
    auto model = Model(20, {root});
    QmOccurrenceSet kept{root.Get(), other.Get()};
    QmReadParameters parameters;
    parameters.m_iLoadStatusMode = mode;
    TJTTreeFlattener flattener;
    // The flattener gets a plain pointer to a local object. The parameters are declared first and
    // therefore outlive it.
    flattener.m_pReadParameters = &parameters;
    flattener.Flatten(model.Get(), &kept, nullptr, nullptr);
    EXPECT_EQ(ChildNames(root.Get()).size(), mode == -2 ? 2u : 1u) << mode;
  }
}

TEST(JTTreeFlattener, AnAssemblyWithOneFlattenableSonTakesItsSonsAndName) {
  Occurrence root = Node("root", "r.jt"), assembly = Node("", "asm.jt"), son = Node("sub", "s.jt");
  Occurrence g1 = Node("g1", "1.jt"), g2 = Node("g2", "2.jt");
  root->AddChild(assembly.Get());
  assembly->AddChild(son.Get());
  son->AddChild(g1.Get());
  son->AddChild(g2.Get());
  auto model = Model(20, {root});
  // The son is the one occurrence missing from the set, which makes it the flattenable one. Its
  // two sons move up into the assembly.
  QmOccurrenceSet kept{root.Get(), assembly.Get(), g1.Get(), g2.Get()};
  TJTTreeFlattener flattener;
  flattener.Flatten(model.Get(), &kept, nullptr, nullptr);
  EXPECT_EQ(ChildNames(assembly.Get()), (std::vector<std::string>{"g1", "g2"}));
  // The assembly had no name of its own and now carries that of the son that disappeared.
  EXPECT_EQ(NameOf(assembly.Get()), "sub");
  EXPECT_EQ(g1->GetParent(), assembly.Get());
}

TEST(JTTreeFlattener, ALonePartItemTakesTheOccurrenceNameAndKeepsItsOwn) {
  Occurrence o = Node("housing.part;1", "h.jt");
  QmCstPtr<QmPartDefinition> part(new QmPartDefinition);
  QmCstPtr<QmBrepModel> body(new QmBrepModel);
  body->SetName(QmString(u"BODY_7"));
  part->AddRepresentationItem(body.Get());
  QmCstPtr<QmCoordinateSystem> axes(new QmCoordinateSystem);
  part->AddRepresentationItem(axes.Get());
  o->SetPartDefinition(part.Get());
  // The part has two items, but the coordinate system does not count, so the body is still found
  // as the single one.
  EXPECT_EQ(TJTTreeFlattener::GetSinglePartItem(o.Get()), body.Get());
  TJTTreeFlattener flattener;
  flattener.RenameSinglePartItem(o.Get());
  EXPECT_EQ(NameOfItem(body.Get()), "housing");
  QmModellerAttribute* kept = FindModellerAttribute(body.Get(), u"XT_BODY_NAME");
  // The former name of the body is kept as an attribute, since the renaming overwrites the name
  // itself.
  ASSERT_NE(kept, nullptr);
  ASSERT_EQ(kept->GetValueCount(), 1u);
  EXPECT_STREQ(kept->GetValue(0).GetString(), "BODY_7");
  // A second renaming does not overwrite the kept name.
  o->SetName(QmString(u"other.part;2"));
  // The body is called housing at this point. The attribute already exists and is left alone, so
  // it keeps BODY_7 and not the name from the first renaming.
  flattener.RenameSinglePartItem(o.Get());
  EXPECT_EQ(NameOfItem(body.Get()), "other");
  EXPECT_STREQ(FindModellerAttribute(body.Get(), u"XT_BODY_NAME")->GetValue(0).GetString(), "BODY_7");
  // Two bodies are not a single item.
  part->AddRepresentationItem(QmCstPtr<QmBrepModel>(new QmBrepModel).Get());
  EXPECT_EQ(TJTTreeFlattener::GetSinglePartItem(o.Get()), nullptr);
}

TEST(JTTreeFlattener, UnitsAreMergedOnlyIntoATargetThatLacksThemUnlessForced) {
  auto withUnit = [](const std::string& name, double unit) {
    Occurrence o = Node(name);
    auto* information = new QmProductInformationGeneric;
    // A unit of 0 stands for none: the occurrence gets product information whose unit is not
    // marked as defined. That differs from the bare occurrence below, which has no product
    // information at all.
    if (unit != 0) {
      information->SetUnit(unit);
      information->SetDefined(kQmProductKeyUnit, true);
    }
    o->SetProductInformation(information);
    return o;
  };
  TJTTreeFlattener flattener;
  Occurrence source = withUnit("s", 25.4);
  Occurrence lacking = withUnit("l", 0), having = withUnit("h", 1.0), bare = Node("b");
  // Unforced, only the first of these three targets changes: it has information but no unit and
  // takes 25.4. The second keeps its 1.0, and the third is not given any information.
  flattener.MergeProductInformation(lacking.Get(), source.Get(), false);
  flattener.MergeProductInformation(having.Get(), source.Get(), false);
  flattener.MergeProductInformation(bare.Get(), source.Get(), false);
  EXPECT_DOUBLE_EQ(lacking->GetProductInformation()->GetUnit(), 25.4);
  EXPECT_DOUBLE_EQ(having->GetProductInformation()->GetUnit(), 1.0);
  EXPECT_EQ(bare->GetProductInformation(), nullptr);
  flattener.MergeProductInformation(having.Get(), source.Get(), true);
  flattener.MergeProductInformation(bare.Get(), source.Get(), true);
  EXPECT_DOUBLE_EQ(having->GetProductInformation()->GetUnit(), 25.4);
  ASSERT_NE(bare->GetProductInformation(), nullptr);
  // The bare target must get an object of its own. Sharing the one from the source would let a
  // later unit change in one occurrence show up in the other.
  EXPECT_NE(bare->GetProductInformation(), source->GetProductInformation());
  EXPECT_DOUBLE_EQ(bare->GetProductInformation()->GetUnit(), 25.4);
}

}  // namespace
