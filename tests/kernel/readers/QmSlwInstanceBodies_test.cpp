// The Slw treatment's bodies of instances, on a tree as the Slw reader
// delivers it: an assembly with instances of a sub-assembly whose record
// lists, per instance, the sub-assembly bodies the instance holds and the
// part bodies it lacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TreatmentTrees.h"
#include "core/QmGraphics.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductInformationFormats.h"
#include "readers/QmReadParameters.h"
#include "readers/QmSlwSpecifictreatment.h"
#include "representation/QmBrepModel.h"

using namespace treatment_trees;

namespace {

QmProductInformationSlwcorvel& SlwOf(const Occurrence& o) {
  if (o->GetProductInformation() == nullptr) o->SetProductInformation(new QmProductInformationSlwcorvel);
  return dynamic_cast<QmProductInformationSlwcorvel&>(*o->GetProductInformation());
}

QmRepresentationItem* Body(uint32_t persistentId) {
  auto* body = new QmBrepModel;
  body->GetOrCreateGraphics()->m_uiCADPersistentIdentifier = persistentId;
  return body;
}

std::vector<uint32_t> IdsOf(const QmPartDefinition* part) {
  std::vector<uint32_t> ids;
  if (part == nullptr) return ids;
  for (uint32_t i = 0; i < part->m_aRepresentationItems.GetCount(); ++i)
    ids.push_back(part->m_aRepresentationItems.GetAt(i)->GetGraphics()->m_uiCADPersistentIdentifier);
  return ids;
}

QmSlwTokenRecord Record(const char* fileKey, std::initializer_list<const char16_t*> tokens) {
  QmSlwTokenRecord record;
  record.m_oName = Wide(fileKey);
  for (const char16_t* t : tokens) record.m_aTokens.emplace_back(t);
  return record;
}

// root -> two instances of the sub-assembly; the sub-assembly holds bodies
// 17 and 18 and two instances of a part with bodies 17 and 20. The record
// names the sub-assembly's own instances, which the expanded instances of
// the sub-assembly take as their prototypes.
struct Tree {
  Occurrence part = Node("part");
  Occurrence sub = Node("sub");
  Occurrence first = Node("bolt-1");
  Occurrence second = Node("bolt-2");
  Occurrence subA = Node("sub-a");
  Occurrence subB = Node("sub-b");
  Occurrence root = Node("root");
  QmCstPtr<QmModelFile> model;

  Tree() {
    QmCstPtr<QmPartDefinition> bodies(new QmPartDefinition);
    bodies->AddRepresentationItem(Body(17));
    bodies->AddRepresentationItem(Body(20));
    part->SetPartDefinition(bodies.Get());
    for (const Occurrence* bolt : {&first, &second}) {
      (*bolt)->SetPrototype(part.Get());
      SlwOf(*bolt).m_oInstanceName = Wide(NameOf(bolt->Get()));
      SlwOf(*bolt).m_oFileKey = QmString(u"KEY");
      sub->AddChild(bolt->Get());
    }
    QmCstPtr<QmPartDefinition> own(new QmPartDefinition);
    own->AddRepresentationItem(Body(17));
    own->AddRepresentationItem(Body(18));
    sub->SetPartDefinition(own.Get());
    SlwOf(sub);
    for (const Occurrence* instance : {&subA, &subB}) {
      (*instance)->SetPrototype(sub.Get());
      root->AddChild(instance->Get());
    }
    model = Model(0, {root});
  }

  int32_t Update(bool details = true) {
    QmReadParameters parameters;
    parameters.m_bReadAssemblyDetails = details;
    QmSlwSpecifictreatment t;
    t.m_pModelFile = model.Get();
    t.m_pReadParameters = &parameters;
    // The treatment's run expands the prototypes before it updates the tree.
    if (t.ExpandAllPrototypes() != 0) return -1;
    return t.UpdateTree();
  }
};

TEST(SlwInstanceBodies, AnInstanceTakesTheBodiesItsSubAssemblyListsForIt) {
  Tree tree;
  SlwOf(tree.sub).m_aTokenRecords = {
      Record("key", {u"Path", u"bolt-1", u"RIs", u"0", u"Config", u"", u"NullBodies", u"20", u"0", u"0"})};
  const QmRepresentationItem* listed = tree.sub->GetPartDefinition()->m_aRepresentationItems.GetAt(0);
  ASSERT_EQ(tree.Update(), 0);
  // bolt-1: its part's body 20 is absent, the clone of 17 is replaced by
  // the sub-assembly's own body 17 (the same object).
  ASSERT_NE(tree.first->GetPartDefinition(), nullptr);
  EXPECT_NE(tree.first->GetPartDefinition(), tree.part->GetPartDefinition());
  EXPECT_EQ(IdsOf(tree.first->GetPartDefinition()), (std::vector<uint32_t>{17}));
  EXPECT_EQ(tree.first->GetPartDefinition()->m_aRepresentationItems.GetAt(0), listed);
  // Both instances of the sub-assembly share it: its listed body leaves it
  // once; bolt-2 and the part are untouched.
  EXPECT_EQ(IdsOf(tree.sub->GetPartDefinition()), (std::vector<uint32_t>{18}));
  EXPECT_EQ(tree.second->GetPartDefinition(), nullptr);
  EXPECT_EQ(IdsOf(tree.part->GetPartDefinition()), (std::vector<uint32_t>{17, 20}));
}

TEST(SlwInstanceBodies, RecordsApplyOnlyToTheInstanceTheyName) {
  const struct {
    const char* name;
    QmSlwTokenRecord record;
    int32_t instanceConfiguration;
    bool applied;
  } cases[] = {
      {"another file key", Record("other", {u"Path", u"bolt-1", u"RIs", u"1", u"Config", u"Short"}), -1, false},
      {"another configuration id", Record("key", {u"Path", u"bolt-1", u"RIs", u"1"}), 3, false},
      {"an unconditional record", Record("", {u"Path", u"bolt-1", u"RIs", u"1"}), 3, true},
      {"a path that names no instance", Record("key", {u"Path", u"bolt-9", u"RIs", u"1"}), -1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Tree tree;
    QmSlwTokenRecord record = c.record;
    record.m_iSecond = c.record.m_oName.IsEmpty() ? -1 : 2;
    SlwOf(tree.first).m_oAdditional.m_iConfigurationIndex = c.instanceConfiguration;
    SlwOf(tree.sub).m_aTokenRecords = {record};
    ASSERT_EQ(tree.Update(), 0);
    EXPECT_EQ(tree.first->GetPartDefinition() != nullptr, c.applied);
    // The listed index leaves the sub-assembly all the same.
    EXPECT_EQ(IdsOf(tree.sub->GetPartDefinition()), (std::vector<uint32_t>{17}));
  }
}

TEST(SlwInstanceBodies, ASecondRecordAddsItsBodiesAndTheSwitchAndMarkerTurnThePassOff) {
  {
    Tree tree;
    SlwOf(tree.sub).m_aTokenRecords = {Record("key", {u"Path", u"bolt-1", u"RIs", u"7"}),
                                       Record("key", {u"Path", u"bolt-1", u"RIs", u"1", u"0", u"1"})};
    ASSERT_EQ(tree.Update(), 0);
    EXPECT_EQ(IdsOf(tree.first->GetPartDefinition()), (std::vector<uint32_t>{17, 20, 17, 18}));
    EXPECT_TRUE(IdsOf(tree.sub->GetPartDefinition()).empty());
  }
  for (const bool marker : {false, true}) {
    Tree tree;
    SlwOf(tree.sub).m_aTokenRecords = {Record("key", {u"Path", u"bolt-1", u"RIs", u"0"})};
    if (marker) SlwOf(tree.sub).m_oInstanceName = QmString(u"-1");
    ASSERT_EQ(tree.Update(marker), 0);
    EXPECT_EQ(tree.first->GetPartDefinition(), nullptr) << marker;
    EXPECT_EQ(IdsOf(tree.sub->GetPartDefinition()), (std::vector<uint32_t>{17, 18})) << marker;
  }
}

}  // namespace
