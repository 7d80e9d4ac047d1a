// The visit protocol of the product tree through a visitor container: the
// order of the calls, how results stop a walk, the forwarding rules, the
// traversal context (shared parts, removed entities, root views) and the
// options that change what Accept visits.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "VisitorRecorder.h"
#include "kernel/util/SharedSubAssemblyTree.h"
#include "accessor/visitor/ZRVQTreeVisitor.h"
#include "core/QmGraphics.h"
#include "markup/QmMarkupLinkedItem.h"
#include "tessellation/QmFaceTessData.h"

using visit_test::Log;
using visit_test::Recorder;

namespace {

QmCstPtr<QmProductOccurrence> Occurrence(const char16_t* name) {
  QmCstPtr<QmProductOccurrence> o(new QmProductOccurrence());
  o->SetNameW(name);
  return o;
}

// M: root O with one entity reference R, part P holding the B-rep model B,
// and one son S (no part, no sons).
struct SmallModel {
  SmallModel() {
    model = new QmModelFile();
    root = Occurrence(u"O");
    son = Occurrence(u"S");
    part = new QmPartDefinition();
    part->SetNameW(u"P");
    item = new QmBrepModel();
    item->SetNameW(u"B");
    part->AddRepresentationItem(item.Get());
    reference = new QmStepEntityReference(son.Get());
    reference->SetNameW(u"R");
    root->SetPartDefinition(part.Get());
    root->AddEntityReference(reference);
    root->AddChild(son.Get());
    model->AddRootOccurrence(root.Get(), true);
  }
  QmCstPtr<QmModelFile> model;
  QmCstPtr<QmProductOccurrence> root, son;
  QmCstPtr<QmPartDefinition> part;
  QmCstPtr<QmBrepModel> item;
  QmCstPtr<QmStepEntityReference> reference;
};

const std::vector<std::string> kFullWalk = {
    "EnterModelFile",         "EnterProductOccurrence O", "EnterEntityReference R", "EnterPartDefinition P",
    "EnterRepresentationItem B", "LeaveRepresentationItem B", "EnterBrepModel B",    "LeaveBrepModel B",
    "LeavePartDefinition P",  "EnterProductOccurrence S", "LeaveProductOccurrence S", "LeaveEntityReference R",
    "LeaveProductOccurrence O", "LeaveModelFile"};

struct Walk {
  explicit Walk(bool reverse = true)
      : container(reverse ? new ZRVQVisitorContainer() : new ZRVQVisitorContainer(false)) {}
  Recorder* Add(const std::string& name) {
    auto* r = new Recorder(name, container.get(), log);
    container->AddVisitor(r);
    return r;
  }
  std::shared_ptr<Log> log = std::make_shared<Log>();
  std::unique_ptr<ZRVQVisitorContainer> container;
};

TEST(ZRVQVisitorContainer, AWalkVisitsTheModelInProtocolOrder) {
  SmallModel m;
  Walk walk;
  walk.Add("A");
  EXPECT_EQ(m.model->Accept(*walk.container), 0u);
  EXPECT_EQ(*walk.log, kFullWalk);
  // A walk that completes leaves no reference in scope and the traversal
  // parents cleared.
  EXPECT_EQ(walk.container->GetEntityReferenceStack().GetCount(), 0u);
  EXPECT_EQ(m.son->GetTraversalParent(), nullptr);
  // A container without children walks the same tree and answers 0.
  ZRVQVisitorContainer empty;
  EXPECT_EQ(m.model->Accept(empty), 0u);
}

TEST(ZRVQVisitorContainer, AStopCodeEndsTheWalkWhereItIsReturned) {
  // The call that answers 300, and the last call of the walk.
  struct Case {
    const char* stopAt;
    const char* last;
  } cases[] = {
      {"EnterProductOccurrence S", "EnterProductOccurrence S"},
      {"EnterPartDefinition P", "EnterPartDefinition P"},
      {"EnterRepresentationItem B", "EnterRepresentationItem B"},
      {"LeaveBrepModel B", "LeaveBrepModel B"},
      {"EnterEntityReference R", "EnterEntityReference R"},
      {"LeaveProductOccurrence S", "LeaveProductOccurrence S"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stopAt);
    SmallModel m;
    Walk walk;
    Recorder* r = walk.Add("A");
    r->m_sStopAt = c.stopAt;
    r->m_uiCode = kQmVisitStop;
    EXPECT_EQ(m.model->Accept(*walk.container), kQmVisitStop);
    ASSERT_FALSE(walk.log->empty());
    EXPECT_EQ(walk.log->back(), c.last);  // no leave of any ancestor, no model-file leave
    EXPECT_EQ(m.son->GetTraversalParent(), nullptr);
  }
  // The model file's own enter does not stop anything.
  SmallModel m;
  Walk walk;
  Recorder* r = walk.Add("A");
  r->m_sStopAt = "EnterModelFile";
  r->m_uiCode = kQmVisitStop;
  EXPECT_EQ(m.model->Accept(*walk.container), 0u);
  EXPECT_EQ(*walk.log, kFullWalk);
}

TEST(ZRVQVisitorContainer, ForwardingStopsOnErrorsAndTheStopCodeOnly) {
  struct Case {
    uint32_t code;
    uint32_t walkResult;
    bool thirdCalled;
  } cases[] = {{kQmVisitStop, kQmVisitStop, false}, {5, 0, true}, {200, 200, false}, {0xFFFFFFFFu, 0xFFFFFFFFu, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    SmallModel m;
    Walk walk;
    walk.Add("A")->m_bTagged = true;
    Recorder* b = walk.Add("B");
    b->m_bTagged = true;
    b->m_sStopAt = "B:EnterPartDefinition P";
    b->m_uiCode = c.code;
    walk.Add("C")->m_bTagged = true;
    EXPECT_EQ(m.model->Accept(*walk.container), c.walkResult);
    const Log& log = *walk.log;
    const bool third = std::find(log.begin(), log.end(), "C:EnterPartDefinition P") != log.end();
    EXPECT_EQ(third, c.thirdCalled);
    // A dropped code lets the part's items be visited.
    const bool items = std::find(log.begin(), log.end(), "A:EnterRepresentationItem B") != log.end();
    EXPECT_EQ(items, c.walkResult == 0);
  }
}

TEST(ZRVQVisitorContainer, LeaveCallsGoInReverseOrderUnlessTurnedOff) {
  struct Case {
    bool kernelContainer;
    bool reverseOption;
    std::vector<std::string> order;
  } cases[] = {{true, true, {"C", "B", "A"}}, {true, false, {"A", "B", "C"}}, {false, false, {"A", "B", "C"}}};
  for (const Case& c : cases) {
    SmallModel m;
    Walk walk(c.kernelContainer);
    if (!c.reverseOption) walk.container->SetReverseLeave(false);
    for (const char* n : {"A", "B", "C"}) walk.Add(n)->m_bTagged = true;
    EXPECT_EQ(m.model->Accept(*walk.container), 0u);
    std::vector<std::string> order;
    for (const std::string& line : *walk.log)
      if (line.find(":LeavePartDefinition") != std::string::npos) order.push_back(line.substr(0, 1));
    EXPECT_EQ(order, c.order);
  }
  ZRVQVisitorContainer second(false);
  EXPECT_EQ(second.GetName(), "");
  EXPECT_EQ(ZRVQVisitorContainer().GetName(), "Container");
}

TEST(ZRVQVisitorContainer, ModelFileCallsReachEveryChildAndAnswerZero) {
  SmallModel m;
  Walk walk;
  for (const char* n : {"A", "B", "C"}) {
    Recorder* r = walk.Add(n);
    r->m_bTagged = true;
    r->m_sStopAt = std::string(n) + ":EnterModelFile";
    r->m_uiCode = kQmVisitStop;
  }
  EXPECT_EQ(walk.container->EnterModelFile(m.model), 0u);
  EXPECT_EQ(*walk.log, (Log{"A:EnterModelFile", "B:EnterModelFile", "C:EnterModelFile"}));
  walk.log->clear();
  static_cast<Recorder*>(walk.container->FindVisitor("C"))->m_sStopAt = "C:LeaveModelFile";
  EXPECT_EQ(walk.container->LeaveModelFile(m.model), 0u);
  EXPECT_EQ(*walk.log, (Log{"C:LeaveModelFile"}));
}

TEST(ZRVQVisitorContainer, VisitorsFindEachOtherByName) {
  auto log = std::make_shared<Log>();
  ZRVQVisitorContainer container;
  auto* first = new Recorder("Twin", &container, log);
  auto* second = new Recorder("Twin", &container, log);
  container.AddVisitor(first);
  container.AddVisitor(second);
  EXPECT_EQ(container.FindVisitor("Twin"), first);
  EXPECT_EQ(container.FindVisitor("Tw"), nullptr);
  EXPECT_EQ(container.FindVisitor("Nobody"), nullptr);
  // The first tree visitor added stays the container's tree visitor; a
  // default-built one has no name.
  auto* tree = new ZRVQTreeVisitor(&container);
  container.AddVisitor(tree);
  container.AddVisitor(new ZRVQTreeVisitor(&container));
  EXPECT_EQ(container.GetTreeVisitor(), tree);
  EXPECT_EQ(container.FindVisitor("Tree"), tree);
  EXPECT_EQ(ZRVQTreeVisitor().GetName(), "");
}

TEST(ZRVQVisitorContainer, ASharedPartIsVisitedOncePerWalkUnlessRevisited) {
  QmCstPtr<QmModelFile> model(new QmModelFile());
  QmCstPtr<QmProductOccurrence> root = Occurrence(u"Root"), a = Occurrence(u"A"), b = Occurrence(u"B");
  QmCstPtr<QmPartDefinition> part(new QmPartDefinition());
  part->SetNameW(u"Shared");
  a->SetPartDefinition(part.Get());
  b->SetPartDefinition(part.Get());
  root->AddChild(a.Get());
  root->AddChild(b.Get());
  model->AddRootOccurrence(root.Get(), true);
  auto count = [](const Log& log) { return std::count(log.begin(), log.end(), "EnterPartDefinition Shared"); };
  Walk once;
  once.Add("V");
  EXPECT_EQ(model->Accept(*once.container), 0u);
  EXPECT_EQ(count(*once.log), 1);
  // The container remembers it in a later walk too.
  EXPECT_EQ(model->Accept(*once.container), 0u);
  EXPECT_EQ(count(*once.log), 1);
  Walk again;
  again.Add("V");
  again.container->SetRevisitPartDefinitions(true);
  EXPECT_EQ(model->Accept(*again.container), 0u);
  EXPECT_EQ(count(*again.log), 2);
}

TEST(ZRVQVisitorContainer, ARemovedReferenceHidesTheSonsAndViewsOfItsEntity) {
  // A refers to its son B with the removed bit: B is entered, its son C
  // is skipped, its part is still visited; a son with flag bit 6 is skipped.
  QmCstPtr<QmModelFile> model(new QmModelFile());
  QmCstPtr<QmProductOccurrence> a = Occurrence(u"A"), b = Occurrence(u"B"), c = Occurrence(u"C"),
                                hidden = Occurrence(u"Hidden");
  QmCstPtr<QmPartDefinition> part(new QmPartDefinition());
  part->SetNameW(u"P");
  b->SetPartDefinition(part.Get());
  b->AddChild(c.Get());
  a->AddChild(b.Get());
  a->AddChild(hidden.Get());
  hidden->SetFlagBit6(true);
  QmCstPtr<QmStepEntityReference> removal(new QmStepEntityReference(b.Get()));
  removal->GetOrCreateGraphics()->m_usBehaviour = 0x2000;
  a->AddEntityReference(removal);
  model->AddRootOccurrence(a.Get(), true);
  Walk walk;
  walk.Add("V");
  EXPECT_EQ(model->Accept(*walk.container), 0u);
  const Log& log = *walk.log;
  auto has = [&log](const char* line) { return std::find(log.begin(), log.end(), line) != log.end(); };
  EXPECT_TRUE(has("EnterProductOccurrence B"));
  EXPECT_TRUE(has("EnterPartDefinition P"));
  EXPECT_FALSE(has("EnterProductOccurrence C"));
  EXPECT_FALSE(has("EnterProductOccurrence Hidden"));
  // The reference is active only inside B.
  QmCstPtr<QmStepEntityReference> active;
  EXPECT_FALSE(walk.container->GetActiveEntityReference(active));
}

TEST(ZRVQVisitorContainer, OnlyTheRootViewIsVisitedAndItsLinkedItemsApplyInside) {
  QmCstPtr<QmModelFile> model(new QmModelFile());
  QmCstPtr<QmProductOccurrence> o = Occurrence(u"O");
  QmCstPtr<QmView> shown(new QmView()), other(new QmView());
  shown->SetNameW(u"Shown");
  other->SetNameW(u"Other");
  o->AddView(other.Get());
  o->AddView(shown.Get());
  model->AddRootOccurrence(o.Get(), true);
  {
    Walk walk;
    walk.Add("V");
    EXPECT_EQ(model->Accept(*walk.container), 0u);
    EXPECT_EQ(std::count_if(walk.log->begin(), walk.log->end(),
                            [](const std::string& l) { return l.rfind("EnterView", 0) == 0; }),
              0);
  }
  Walk walk;
  walk.Add("V");
  QmCstPtr<QmPRCAllBase> first(other.Get());
  walk.container->SetRoot(first);
  walk.container->SetRoot(QmCstPtr<QmPRCAllBase>(shown.Get()));
  EXPECT_EQ(walk.container->GetRootPointer(), shown.Get());
  EXPECT_EQ(model->Accept(*walk.container), 0u);
  EXPECT_EQ(std::count(walk.log->begin(), walk.log->end(), "EnterView Shown"), 1);
  EXPECT_EQ(std::count(walk.log->begin(), walk.log->end(), "EnterView Other"), 0);
}

TEST(ZRVQVisitorContainer, LinkedItemsOfTheRootViewMatchByEntityAndContext) {
  ZRVQLinkedItemRegistry registry;
  QmCstPtr<QmProductOccurrence> o(new QmProductOccurrence()), elsewhere(new QmProductOccurrence());
  QmCstPtr<QmPartDefinition> entity(new QmPartDefinition());
  QmCstPtr<QmView> view(new QmView());
  QmCstPtr<QmMarkupLinkedItem> bound(new QmMarkupLinkedItem()), free(new QmMarkupLinkedItem());
  bound->SetEntity(entity.Get());
  bound->SetOccurrence(o.Get());
  free->SetEntity(entity.Get());
  // Held by the view without father records (those tie the entities to it).
  view->m_aLinkedItems.Append(bound.Get());
  view->m_aLinkedItems.Append(free.Get());
  registry.Register(*view);
  ASSERT_EQ(registry.GetItemCount(), 2u);
  // Under O the first registered item wins; elsewhere only the free one.
  EXPECT_EQ(registry.FindItemIndex(entity.Get(), o.Get()), 0u);
  EXPECT_EQ(registry.FindItemIndex(entity.Get(), elsewhere.Get()), 1u);
  EXPECT_EQ(registry.FindItemIndex(o.Get(), nullptr), 2u);  // none
  registry.EnterEntity(entity.Get(), elsewhere.Get());
  EXPECT_EQ(registry.GetFirstActive(), free.Get());
  registry.EnterEntity(entity.Get(), o.Get());
  EXPECT_EQ(registry.GetFirstActive(), bound.Get());
  registry.Unregister(*view);
  EXPECT_EQ(registry.GetItemCount(), 0u);
  EXPECT_EQ(registry.GetFirstActive(), nullptr);  // stale indexes are ignored
  registry.Clear();
  EXPECT_TRUE(registry.GetActiveIndexes().empty());
}

TEST(ZRVQVisitorContainer, NodesKeepTheirFirstValueAndStacksTheirFirstActive) {
  ZRVQVisitorContainer container;
  QmCstPtr<QmPartDefinition> part(new QmPartDefinition());
  container.RegisterNode(QmCstPtr<QmPRCAllBase>(part.Get()), 7);
  container.RegisterNode(QmCstPtr<QmPRCAllBase>(part.Get()), 9);
  EXPECT_EQ(container.FindNode(QmCstPtr<QmPRCAllBase>(part.Get())), 7u);
  EXPECT_EQ(container.FindNode(QmCstPtr<QmPRCAllBase>()), 0u);

  ZRVQEntityReferenceStack stack;
  QmCstPtr<QmPartDefinition> x(new QmPartDefinition()), y(new QmPartDefinition());
  QmCstPtr<QmStepEntityReference> r0(new QmStepEntityReference(x.Get())), r1(new QmStepEntityReference(y.Get())),
      r2(new QmStepEntityReference(x.Get()));
  stack.Push(r0);
  stack.Push(r1);
  stack.Push(r2);
  stack.Activate(x.Get());
  EXPECT_TRUE(stack.IsActive(0));
  EXPECT_FALSE(stack.IsActive(1));
  EXPECT_TRUE(stack.IsActive(2));
  EXPECT_EQ(stack.GetFirstActive(), r0.Get());
  // Entering twice and leaving once clears the bit.
  stack.Activate(x.Get());
  stack.Deactivate(x.Get());
  EXPECT_EQ(stack.GetFirstActive(), nullptr);
  stack.Pop();
  stack.Pop();
  stack.Pop();
  stack.Pop();  // nothing left: no effect
  EXPECT_EQ(stack.GetCount(), 0u);
}

TEST(ZRVQVisitorContainer, TopologyIsVisitedOnlyWhenAsked) {
  SmallModel m;
  QmCstPtr<QmBrepData> body(new QmBrepData());
  QmCstPtr<QmConnex> connex(new QmConnex());
  ASSERT_EQ(body->AddConnex(connex), 0u);
  m.item->SetBrepData(body.Get());
  for (bool topology : {false, true}) {
    SCOPED_TRACE(topology);
    Walk walk;
    walk.Add("V");
    walk.container->SetVisitBrepTopology(topology);
    EXPECT_EQ(m.model->Accept(*walk.container), 0u);
    const Log& log = *walk.log;
    EXPECT_EQ(std::count(log.begin(), log.end(), "EnterBrepData") + std::count(log.begin(), log.end(), "EnterConnex"),
              topology ? 2 : 0);
  }
}

TEST(ZRVQVisitorContainer, AnOccurrenceThatLeadsBackToItselfEndsTheWalk) {
  // The instance's sons are its prototype's, and the prototype holds the
  // instance: the walk does not enter it again.
  QmCstPtr<QmModelFile> model(new QmModelFile());
  QmCstPtr<QmProductOccurrence> prototype = Occurrence(u"Proto"), instance = Occurrence(u"Instance");
  prototype->AddChild(instance.Get());
  instance->SetPrototype(prototype.Get());
  model->AddRootOccurrence(prototype.Get(), true);
  Walk walk;
  walk.Add("V");
  EXPECT_EQ(model->Accept(*walk.container), 0u);
  EXPECT_EQ(std::count(walk.log->begin(), walk.log->end(), "EnterProductOccurrence Instance"), 1);
  instance->SetPrototype(nullptr);
}

}  // namespace

namespace {

TEST(ZRVQVisitorContainer, ATessellationVisitsEachFaceRecordInsideItsItem) {
  SmallModel m;
  QmCstPtr<Qm3DTessData> cube;
  Qm3DTessData::MakeSampleCube(cube, false, 0x2, 65535, false);
  ASSERT_EQ(m.item->SetTessellation(cube.Get()), 0u);
  Walk walk;
  walk.Add("V");
  EXPECT_EQ(m.model->Accept(*walk.container), 0u);
  Log expected = {"EnterRepresentationItem B", "Enter3DTessData"};
  for (int i = 0; i < 6; ++i) {
    expected.push_back("EnterFaceTessData");
    expected.push_back("LeaveFaceTessData");
  }
  expected.push_back("Leave3DTessData");
  expected.push_back("LeaveRepresentationItem B");
  const Log& log = *walk.log;
  const auto first = std::find(log.begin(), log.end(), "EnterRepresentationItem B");
  ASSERT_NE(first, log.end());
  ASSERT_GE(log.end() - first, static_cast<std::ptrdiff_t>(expected.size()));
  EXPECT_EQ(Log(first, first + static_cast<std::ptrdiff_t>(expected.size())), expected);
  // Each record was told its place before its visit.
  uint32_t count = 0;
  QmFaceTessData* records = cube->GetFaceTessDataArray(count);
  ASSERT_EQ(count, 6u);
  for (uint32_t i = 0; i < count; ++i) EXPECT_EQ(records[i].m_uiFaceIndex, i);

  // A record's enter that stops ends the walk there.
  Walk stopped;
  Recorder* r = stopped.Add("V");
  r->m_sStopAt = "EnterFaceTessData";
  r->m_uiCode = kQmVisitStop;
  EXPECT_EQ(m.model->Accept(*stopped.container), kQmVisitStop);
  EXPECT_EQ(stopped.log->back(), "EnterFaceTessData");
  EXPECT_EQ(std::count(stopped.log->begin(), stopped.log->end(), "EnterFaceTessData"), 1);
}

}  // namespace

namespace {

TEST(ZRVQVisitorContainer, TheRootViewVisitsEveryAnnotationWhateverAnEarlierOneGives) {
  QmCstPtr<QmModelFile> model(new QmModelFile());
  QmCstPtr<QmProductOccurrence> o = Occurrence(u"O");
  QmCstPtr<QmView> view(new QmView());
  view->SetNameW(u"V");
  QmCstPtr<QmAnnotationSet> set(new QmAnnotationSet());
  set->SetNameW(u"S");
  QmCstPtr<QmAnnotationItem> item(new QmAnnotationItem());
  item->SetNameW(u"I");
  item->m_pMarkup = new QmMarkup();
  item->m_pMarkup->SetNameW(u"M");
  set->m_apEntries.Append(item.Get());
  QmCstPtr<QmAnnotationTreeElement> element(new QmAnnotationTreeElement());
  element->SetNameW(u"T");
  view->m_aAnnotations.Append(set.Get());
  view->m_aAnnotations.Append(element.Get());
  o->AddView(view.Get());
  model->AddRootOccurrence(o.Get(), true);
  struct Case {
    const char* stopAt;
    Log expected;
  } cases[] = {
      {"",
       {"EnterView V", "EnterAnnotationSet S", "EnterAnnotationItem I", "EnterMarkup M", "LeaveMarkup M",
        "LeaveAnnotationItem I", "LeaveAnnotationSet S", "EnterAnnotationTreeElement T", "LeaveAnnotationTreeElement T",
        "LeaveView V"}},
      {"EnterAnnotationSet S",
       {"EnterView V", "EnterAnnotationSet S", "EnterAnnotationTreeElement T", "LeaveAnnotationTreeElement T",
        "LeaveView V"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stopAt);
    Walk walk;
    Recorder* r = walk.Add("V");
    r->m_sStopAt = c.stopAt;
    r->m_uiCode = kQmVisitStop;
    walk.container->SetRoot(QmCstPtr<QmPRCAllBase>(view.Get()));
    EXPECT_EQ(model->Accept(*walk.container), 0u);
    const Log& log = *walk.log;
    const auto first = std::find(log.begin(), log.end(), "EnterView V");
    ASSERT_NE(first, log.end());
    ASSERT_GE(log.end() - first, static_cast<std::ptrdiff_t>(c.expected.size()));
    EXPECT_EQ(Log(first, first + static_cast<std::ptrdiff_t>(c.expected.size())), c.expected);
  }
  // A removed root view is not visited.
  view->GetOrCreateGraphics()->m_usBehaviour = 0x2000;
  Walk walk;
  walk.Add("V");
  walk.container->SetRoot(QmCstPtr<QmPRCAllBase>(view.Get()));
  EXPECT_EQ(model->Accept(*walk.container), 0u);
  EXPECT_EQ(std::count(walk.log->begin(), walk.log->end(), "EnterView V"), 0);
  // A feature-based entity's own visit.
  QmCstPtr<QmFeatureBasedEntity> features(new QmFeatureBasedEntity());
  Walk alone;
  alone.Add("V");
  EXPECT_EQ(features->Accept(*alone.container), 0u);
  EXPECT_EQ(*alone.log, (Log{"EnterFeatureBasedEntity", "LeaveFeatureBasedEntity"}));
}

}  // namespace

namespace {

// A refers to its son B through a reference R that removes B; A has a
// second son D; B has a part P and a son C.
struct RemovedReferenceModel {
  RemovedReferenceModel() {
    model = new QmModelFile();
    a = Occurrence(u"A");
    b = Occurrence(u"B");
    c = Occurrence(u"C");
    d = Occurrence(u"D");
    part = new QmPartDefinition();
    part->SetNameW(u"P");
    b->SetPartDefinition(part.Get());
    b->AddChild(c.Get());
    a->AddChild(b.Get());
    a->AddChild(d.Get());
    removal = new QmStepEntityReference(b.Get());
    removal->SetNameW(u"R");
    removal->GetOrCreateGraphics()->m_usBehaviour = 0x2000;
    a->AddEntityReference(removal);
    model->AddRootOccurrence(a.Get(), true);
  }
  QmCstPtr<QmModelFile> model;
  QmCstPtr<QmProductOccurrence> a, b, c, d;
  QmCstPtr<QmPartDefinition> part;
  QmCstPtr<QmStepEntityReference> removal;
};

TEST(ZRVQVisitorContainer, AContainerReusedAfterAStoppedWalkSeesTheModelAsAFreshOne) {
  // Where the first walk stops, and where the second one starts.
  struct Case {
    const char* stopAt;
    bool fromModelFile;
  } cases[] = {
      {"EnterProductOccurrence B", true},  {"EnterPartDefinition P", true}, {"EnterProductOccurrence D", true},
      {"EnterProductOccurrence B", false}, {"EnterPartDefinition P", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stopAt) + (c.fromModelFile ? " / model file" : " / occurrence"));
    RemovedReferenceModel m;
    auto start = [&](ZRVQVisitorContainer& container) {
      return c.fromModelFile ? m.model->Accept(container) : m.a->Accept(container);
    };
    Walk fresh;
    fresh.Add("V");
    EXPECT_EQ(start(*fresh.container), 0u);

    Walk reused;
    Recorder* r = reused.Add("V");
    r->m_sStopAt = c.stopAt;
    r->m_uiCode = kQmVisitStop;
    EXPECT_EQ(start(*reused.container), kQmVisitStop);
    // Nothing of the stopped walk stays in scope once it has ended.
    {
      QmCstPtr<QmStepEntityReference> active;
      EXPECT_FALSE(reused.container->GetActiveEntityReference(active));
      EXPECT_EQ(reused.container->GetEntityReferenceStack().GetCount(), 0u);
      EXPECT_EQ(reused.container->GetCurrentOccurrence(), nullptr);
      EXPECT_FALSE(reused.container->IsRemoved(m.b.Get()));
    }
    r->m_sStopAt.clear();
    reused.log->clear();
    EXPECT_EQ(start(*reused.container), 0u);
    EXPECT_EQ(*reused.log, *fresh.log);
    QmCstPtr<QmStepEntityReference> active;
    EXPECT_FALSE(reused.container->GetActiveEntityReference(active));
    EXPECT_EQ(reused.container->GetEntityReferenceStack().GetCount(), 0u);
    EXPECT_EQ(reused.container->GetCurrentOccurrence(), nullptr);
  }
}

TEST(ZRVQVisitorContainer, AVisitorIsHeldOnceWhateverItIsAddedAs) {
  auto log = std::make_shared<Log>();
  ZRVQVisitorContainer container;
  auto* v = new Recorder("V", &container, log);
  container.AddVisitor(v);
  container.AddVisitor(v);       // the destructor would delete it twice
  container.AddVisitor(&container);  // the container would delete itself
  container.AddVisitor(nullptr);
  EXPECT_EQ(container.GetVisitorCount(), 1u);
  SmallModel m;
  EXPECT_EQ(m.model->Accept(container), 0u);
  EXPECT_EQ(*log, kFullWalk);  // each call reaches the visitor once
}

// A chain of occurrences, each the only son of the one before. The sons
// are appended to the arrays directly (AddChild's cycle check walks the
// chain each time, which would make the fixture quadratic), and the chain
// is taken apart link by link (releasing the top would free it
// recursively).
class OccurrenceChain {
 public:
  explicit OccurrenceChain(uint32_t depth) {
    m_aLinks.reserve(depth);
    for (uint32_t i = 0; i < depth; ++i) {
      QmCstPtr<QmProductOccurrence> o(new QmProductOccurrence());
      if (!m_aLinks.empty()) o->m_aChildren.Append(m_aLinks.back().Get());
      m_aLinks.push_back(o);
    }
  }
  ~OccurrenceChain() {
    for (auto& link : m_aLinks) link->RemoveAllChildren();
  }
  QmProductOccurrence& Top() { return *m_aLinks.back(); }
  QmProductOccurrence& Bottom() { return *m_aLinks.front(); }

 private:
  std::vector<QmCstPtr<QmProductOccurrence>> m_aLinks;
};

// Counts the occurrences entered.
class OccurrenceCounter : public ZRVQVisitor {
 public:
  explicit OccurrenceCounter(ZRVQVisitorContainer* parent) : ZRVQVisitor("Counter", parent) {}
  uint32_t EnterProductOccurrence(QmCstPtr<QmProductOccurrence>) override {
    ++m_uiEntered;
    return 0;
  }
  uint32_t m_uiEntered = 0;
};

TEST(ZRVQVisitorContainer, ADeepProductTreeIsWalkedWithoutCrashOrHang) {
  // The walk goes down to the depth limit and ends with an error past it;
  // a chain far deeper than any stack would hold ends just as quickly.
  EXPECT_TRUE(IsVisitStopCode(kQmVisitTooDeep));
  struct Case {
    uint32_t depth;
    uint32_t status;
    uint32_t entered;
  } cases[] = {
      {kQmMaxOccurrenceDepth, 0, kQmMaxOccurrenceDepth},
      {kQmMaxOccurrenceDepth + 1, kQmVisitTooDeep, kQmMaxOccurrenceDepth},
      {200000, kQmVisitTooDeep, kQmMaxOccurrenceDepth},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.depth);
    OccurrenceChain chain(c.depth);
    QmCstPtr<QmModelFile> model(new QmModelFile());
    model->AddRootOccurrence(&chain.Top(), true);
    ZRVQVisitorContainer container;
    auto* counter = new OccurrenceCounter(&container);
    container.AddVisitor(counter);
    EXPECT_EQ(model->Accept(container), c.status);
    EXPECT_EQ(counter->m_uiEntered, c.entered);
    // The container is sound for the next walk, a plain visitor too.
    counter->m_uiEntered = 0;
    EXPECT_EQ(model->Accept(container), c.status);
    EXPECT_EQ(counter->m_uiEntered, c.entered);
    OccurrenceCounter plain(nullptr);
    EXPECT_EQ(chain.Top().Accept(plain), c.status);
    EXPECT_EQ(plain.m_uiEntered, c.entered);
    EXPECT_EQ(chain.Bottom().GetTraversalParent(), nullptr);
    model->RemoveRootOccurrence(QmCstPtr<QmProductOccurrence>(&chain.Top()));
  }
}

TEST(ZRVQVisitorContainer, AnOccurrenceThatLeadsBackDeepInTheWalkIsNotEnteredAgain) {
  // Top -> ... -> Bottom, and Bottom's prototype is Top: Bottom's sons are
  // Top's, among them the link below Top, which is being walked.
  OccurrenceChain chain(50);
  chain.Bottom().SetPrototype(&chain.Top());
  std::vector<QmCstPtr<QmProductOccurrence>> fan;
  for (int i = 0; i < 2000; ++i) {
    fan.emplace_back(new QmProductOccurrence());
    EXPECT_EQ(chain.Top().AddChild(fan.back().Get()), 0u);
  }
  ZRVQVisitorContainer container;
  auto* counter = new OccurrenceCounter(&container);
  container.AddVisitor(counter);
  EXPECT_EQ(chain.Top().Accept(container), 0u);
  // The chain once, the fan under Top and again under Bottom; the link
  // below Top is not entered a second time.
  EXPECT_EQ(counter->m_uiEntered, 50u + 2u * 2000u);
  chain.Bottom().SetPrototype(nullptr);
  for (auto& o : fan) chain.Top().RemoveChild(o.Get());
}

TEST(ZRVQVisitorContainer, ATreeWithMorePathsThanTheBudgetEndsTheWalkWithAStatus) {
  // Levels of two sons sharing the next level: 2^(levels+1) - 1 paths.
  // Within the budget every path is walked; past it the walk ends with
  // kQmVisitTooMany after exactly the budget, with or without a container,
  // and a container's own budget holds.
  struct Case {
    uint32_t levels;
    uint64_t budget;  // 0: the default
    uint32_t status;
    uint64_t entered;
  } cases[] = {
      {10, 0, 0, 2047},
      {10, 2047, 0, 2047},
      {10, 2046, kQmVisitTooMany, 2046},
      {40, 0, kQmVisitTooMany, kQmMaxOccurrenceVisits},
      {40, 1000, kQmVisitTooMany, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.levels << " levels, budget " << c.budget);
    auto levels = utiltest::BuildSharedLevels(c.levels, [](QmProductOccurrence&) {});
    QmCstPtr<QmModelFile> model(new QmModelFile());
    model->AddRootOccurrence(levels[0].Get(), true);
    ZRVQVisitorContainer container;
    container.SetMaxOccurrenceVisits(c.budget);
    auto* counter = new OccurrenceCounter(&container);
    container.AddVisitor(counter);
    EXPECT_EQ(model->Accept(container), c.status);
    EXPECT_EQ(counter->m_uiEntered, c.entered);
    // A plain visitor has the default budget (checked within it: a walk to
    // the default's end takes long under the sanitizers).
    if (c.budget == 0 && c.status == 0) {
      OccurrenceCounter plain(nullptr);
      EXPECT_EQ(levels[0]->Accept(plain), c.status);
      EXPECT_EQ(plain.m_uiEntered, c.entered);
    }
    for (auto& level : levels) EXPECT_EQ(level->GetTraversalParent(), nullptr);
    model->RemoveRootOccurrence(QmCstPtr<QmProductOccurrence>(levels[0].Get()));
  }
}

}  // namespace
