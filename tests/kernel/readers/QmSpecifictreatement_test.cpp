// The product-tree treatment on trees built as readers deliver them: the
// order of the steps and the read-parameter gate, prototype expansion,
// matching, attaching and linking, load requests, and the guards against
// trees that loop or nest too deep.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TreatmentTrees.h"
#include "base/QmStrongAssertFailed.h"
#include "readers/QmReadParameters.h"
#include "model/QmFileStructure.h"
#include "readers/QmSpecifictreatement.h"
#include "readers/QmV5Specifictreatement.h"

using namespace treatment_trees;

namespace {

// Records the hooks Run calls; UpdateTree and TreatOccurrence answer what
// the test asks.
class Recorder : public QmSpecifictreatement {
 public:
  // Hook calls in the order they came. The overrides do not call the base class, so the log shows
  // the sequence of steps without their effects.
  std::vector<std::string> m_aCalls;
  int32_t m_iUpdateResult = 0;
  int32_t m_iTreatResult = 0;
  int32_t PrepareTree() override { return Note("prepare"); }
  int32_t UpdateTree() override { return Note("update", m_iUpdateResult); }
  int32_t TreatOccurrence(QmProductOccurrence* root) override {
    return Note("treat " + NameOf(root), m_iTreatResult);
  }
  int32_t PostTreatOccurrences() override { return Note("post"); }
  int32_t FinishTreatment() override { return Note("finish"); }
  // Called for each occurrence that expansion creates. In these tests both names come out the
  // same, so the number and order of the entries carry the information.
  void OnOccurrenceExpanded(QmProductOccurrence* created, QmProductOccurrence* source) override {
    m_aCalls.push_back("expanded " + NameOf(created) + " from " + NameOf(source));
  }

 private:
  // Logs before it returns the result, so a step that fails is still in the list.
  int32_t Note(const std::string& what, int32_t result = 0) {
    m_aCalls.push_back(what);
    return result;
  }
};

using Calls = std::vector<std::string>;

// Runs the whole treatment against a table of read parameters and step results, comparing the
// return value, the hooks called and the load level left on the tree.
TEST(SpecificTreatmentRun, StepsAndTheReadParameterGate) {
  struct Case {
    const char* name;
    bool withParameters;
    int32_t loadStatusMode;
    uint8_t nested;
    int32_t updateResult;
    int32_t treatResult;
    int32_t expected;
    Calls calls;
    // Expected load level of the root and of its leaf, which shows whether a status change reached
    // the whole tree.
    int32_t rootStatus;
  };
  // Roots are treated one by one in model order. The leaf does not appear, because Run hands over
  // only the roots.
  const Calls all{"prepare", "update", "treat root", "treat second", "post", "finish"};
  // Status-only mode and a nested read both stop after the first step with success, but only the
  // former sets the tree to -2. A failing update ends the run and its -1 is returned; a refused
  // root changes neither the later steps nor the result.
  const Case cases[] = {
      {"no parameters: every step", false, 0, 0, 0, 0, 0, all, 4},
      {"plain parameters: every step", true, 0, 0, 0, 0, 0, all, 4},
      {"status-only mode", true, -2, 0, 0, 0, 0, {"prepare"}, -2},
      {"nested read", true, 0, 1, 0, 0, 0, {"prepare"}, 4},
      {"update fails", true, 0, 0, -1, 0, -1, {"prepare", "update"}, 4},
      {"every root refused: the run goes on", true, 0, 0, 0, -1, 0, all, 4},
  };
  for (const Case& c : cases) {
    Occurrence root = Node("root"), second = Node("second"), leaf = Node("leaf");
    root->AddChild(leaf.Get());
    // Root and leaf start out loaded, at level 4, so a level of -2 afterwards can only come from
    // the run.
    QmSpecifictreatement::SetOccurrenceLoadStatus(root.Get(), true);
    QmSpecifictreatement::SetOccurrenceLoadStatus(leaf.Get(), true);
    auto model = Model(35, {root, second});
    QmReadParameters parameters;
    parameters.m_iLoadStatusMode = c.loadStatusMode;
    parameters.m_ucNestedRead = c.nested;
    Recorder treatment;
    treatment.m_pModelFile = model.Get();
    treatment.m_pReadParameters = c.withParameters ? &parameters : nullptr;
    treatment.m_iUpdateResult = c.updateResult;
    treatment.m_iTreatResult = c.treatResult;
    EXPECT_EQ(treatment.Run(), c.expected) << c.name;
    EXPECT_EQ(treatment.m_aCalls, c.calls) << c.name;
    EXPECT_EQ(root->m_sLoadState.m_iLoadLevel, c.rootStatus) << c.name;
    EXPECT_EQ(leaf->m_sLoadState.m_iLoadLevel, c.rootStatus) << c.name;
  }
}

// A treatment without a model file reports failure from every entry point tried here, whereas a
// model without occurrences is a valid input that succeeds.
TEST(SpecificTreatmentRun, UnboundOrEmptyModels) {
  Recorder unbound;
  EXPECT_EQ(unbound.Run(), -1);
  EXPECT_EQ(unbound.TreatOccurrences(), -1);
  EXPECT_EQ(unbound.ExpandAllPrototypes(), -1);
  EXPECT_EQ(unbound.ResolveFilePaths(), -1);
  EXPECT_FALSE(unbound.ApplyLoadRequest());
  // There are no read parameters to copy from, so the result is null.
  EXPECT_EQ(unbound.CreateReadParameters(nullptr), nullptr);

  auto model = Model(35);
  Recorder bound;
  bound.m_pModelFile = model.Get();
  EXPECT_EQ(bound.TreatOccurrences(), 0);
  EXPECT_EQ(bound.Run(), 0);
  // The log covers the TreatOccurrences call as well as Run. No treat entry appears, since there
  // is no root to hand over.
  EXPECT_EQ(bound.m_aCalls, (Calls{"prepare", "update", "post", "finish"}));
}

// The copy given to a nested read has to carry the load status mode, the nested flag and the load
// requests along.
TEST(SpecificTreatmentRun, ReadParametersCopyKeepsTheTreatmentOptions) {
  QmReadParameters parameters;
  parameters.m_iLoadStatusMode = -2;
  parameters.m_ucNestedRead = 1;
  Occurrence o = Node("o");
  parameters.m_aLoadRequests.push_back(QmLoadRequest{});
  parameters.m_aLoadRequests.back().m_aOccurrences.Append(o.Get());
  QmSpecifictreatement treatment;
  treatment.m_pReadParameters = &parameters;
  QmReadParameters* copy = treatment.CreateReadParameters(o.Get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->m_iLoadStatusMode, -2);
  EXPECT_EQ(copy->m_ucNestedRead, 1);
  ASSERT_EQ(copy->m_aLoadRequests.size(), 1u);
  // The request lists are copied, but they refer to the same occurrence and not to a clone of it.
  EXPECT_EQ(copy->m_aLoadRequests[0].m_aOccurrences.GetAt(0), o.Get());
  // The copy belongs to the caller.
  delete copy;
}

// ---- prototype expansion ------------------------------------------------------------

struct Expansion : ::testing::Test {
  Recorder treatment;
  QmCstPtr<QmModelFile> model;
  Occurrence root = Node("root");
  // Called once the test has built its tree. The fixture's own pointer holds the model file while
  // the treatment works on it.
  void Bind() {
    model = Model(35, {root});
    treatment.m_pModelFile = model.Get();
  }
};

// Expansion gives an empty user one new child per child of its prototype. Each new child points to
// its source and takes over product information, load level, flag and graphics.
TEST_F(Expansion, AnOccurrenceWithoutChildrenGetsOneChildPerPrototypeChild) {
  Occurrence prototype = Node("proto", "proto.asm");
  Occurrence a = Node("a", "a.prt"), b = Node("b"), c = Node("c", "c.prt");
  // b inherits its product information from its own prototype.
  Occurrence bSource = Node("bsource", "b.prt");
  // Without this link b would have no product information at all, and a prototype child like that
  // fails the pass.
  b->SetPrototype(bSource.Get());
  // Each source gets a different trait, so the loop below can tell whether load level, flag and
  // graphics are copied from the matching source.
  a->m_sLoadState.SetLoadLevel(4);
  b->SetFlagBit6(true);
  SetBehaviour(c.Get(), 0x0003);
  for (auto* k : {a.Get(), b.Get(), c.Get()}) prototype->AddChild(k);
  Occurrence user = Node("user");
  user->SetPrototype(prototype.Get());
  root->AddChild(user.Get());
  Bind();
  ASSERT_EQ(treatment.ExpandAllPrototypes(), 0);

  ASSERT_EQ(user->GetChildren().GetCount(), 3u);
  const QmProductOccurrence* sources[] = {a.Get(), b.Get(), c.Get()};
  const char* paths[] = {"a.prt", "b.prt", "c.prt"};
  for (uint32_t i = 0; i < 3; ++i) {
    QmProductOccurrence* made = Child(user.Get(), i);
    // The link goes to the source child itself and not further along its chain: the child made
    // from b points to b, although its file path comes from bsource.
    EXPECT_EQ(made->GetPrototype(), sources[i]);
    EXPECT_EQ(made->GetParent(), user.Get());
    ASSERT_NE(made->GetProductInformation(), nullptr);
    EXPECT_NE(made->GetProductInformation(), sources[i]->GetProductInformation());  // a clone
    EXPECT_EQ(Narrow(made->GetProductInformation()->GetFilePath()), paths[i]);
    EXPECT_EQ(made->m_sLoadState.m_iLoadLevel, sources[i]->m_sLoadState.m_iLoadLevel);
    EXPECT_EQ(made->GetFlagBit6(), sources[i]->GetFlagBit6());
    ASSERT_NE(made->GetGraphics(), nullptr);
  }
  EXPECT_EQ(Child(user.Get(), 0)->GetGraphics()->m_usBehaviour, kQmGraphicsShow);  // a default block
  EXPECT_EQ(Child(user.Get(), 2)->GetGraphics()->m_usBehaviour, 0x0003);           // the source's copy
  EXPECT_NE(Child(user.Get(), 2)->GetGraphics(), c->GetGraphics());
  EXPECT_EQ(treatment.m_aCalls, (Calls{"expanded a from a", "expanded b from b", "expanded c from c"}));
  // The visited set is emptied at the end of the pass, so a later pass starts afresh.
  EXPECT_TRUE(treatment.m_oVisited.empty());
}

// A user that already has children is not filled up. Its children are only linked to the
// prototype's children at the same index, so p2 finds no partner and is left out.
TEST_F(Expansion, ChildrenArePairedByIndexAndNothingIsAdded) {
  Occurrence prototype = Node("proto");
  Occurrence p0 = Node("p0"), p1 = Node("p1"), p2 = Node("p2");
  for (auto* k : {p0.Get(), p1.Get(), p2.Get()}) prototype->AddChild(k);
  Occurrence user = Node("user"), u0 = Node("u0"), u1 = Node("u1"), other = Node("other");
  u1->SetPrototype(other.Get());
  user->AddChild(u0.Get());
  user->AddChild(u1.Get());
  user->SetPrototype(prototype.Get());
  root->AddChild(user.Get());
  Bind();
  ASSERT_EQ(treatment.ExpandAllPrototypes(), 0);
  EXPECT_EQ(ChildNames(user.Get()), (std::vector<std::string>{"u0", "u1"}));
  // u0 had no prototype and takes the one at its own index.
  EXPECT_EQ(u0->GetPrototype(), p0.Get());
  EXPECT_EQ(u1->GetPrototype(), other.Get());  // an own prototype is kept
  EXPECT_TRUE(treatment.m_aCalls.empty());
}

// The shared prototype has no children of its own until it is expanded, so it has to be expanded
// before its users can be given theirs.
TEST_F(Expansion, ASharedPrototypeIsExpandedIntoEachUserAndNestedPrototypesFirst) {
  // part <- sub (a parentless prototype instantiating part) <- two users.
  Occurrence part = Node("part", "part.asm");
  Occurrence leaf = Node("leaf", "leaf.prt");
  part->AddChild(leaf.Get());
  Occurrence sub = Node("sub", "sub.asm");
  sub->SetPrototype(part.Get());
  Occurrence first = Node("first"), second = Node("second");
  first->SetPrototype(sub.Get());
  second->SetPrototype(sub.Get());
  root->AddChild(first.Get());
  root->AddChild(second.Get());
  Bind();
  ASSERT_EQ(treatment.ExpandAllPrototypes(), 0);
  EXPECT_EQ(ChildNames(sub.Get()), (std::vector<std::string>{"leaf"}));
  ASSERT_EQ(first->GetChildren().GetCount(), 1u);
  ASSERT_EQ(second->GetChildren().GetCount(), 1u);
  // The users' children point to the child made in sub and not to the original leaf, which shows
  // that sub was expanded first. Three occurrences are made in all: one in sub and one in each
  // user.
  EXPECT_EQ(Child(first.Get(), 0)->GetPrototype(), Child(sub.Get(), 0));
  EXPECT_EQ(Child(second.Get(), 0)->GetPrototype(), Child(sub.Get(), 0));
  // The sub-assembly is expanded once although two users reach it.
  EXPECT_EQ(treatment.m_aCalls, (Calls{"expanded leaf from leaf", "expanded leaf from leaf", "expanded leaf from leaf"}));
}

TEST_F(Expansion, LoopingAndTooDeepTreesGiveAStatus) {
  {
    // A prototype whose child instantiates the prototype again.
    Occurrence prototype = Node("proto", "p.asm");
    Occurrence inner = Node("inner", "i.asm");
    prototype->AddChild(inner.Get());
    // Expanding the prototype now needs the prototype expanded again, without end. The run has to
    // notice this and report -1.
    inner->SetPrototype(prototype.Get());
    Occurrence user = Node("user");
    user->SetPrototype(prototype.Get());
    Occurrence localRoot = Node("root");
    localRoot->AddChild(user.Get());
    auto m = Model(35, {localRoot});
    QmSpecifictreatement t;
    t.m_pModelFile = m.Get();
    EXPECT_EQ(t.Run(), -1);
    // Break the loop so that the occurrences can go.
    inner->SetPrototype(nullptr);
  }
  {
    // Prototypes that name each other.
    Occurrence a = Node("a", "a.asm"), b = Node("b", "b.asm"), leaf = Node("leaf", "l.prt");
    // Here only the prototype links form a ring; no child leads back into it. The pass succeeds
    // and the user still receives the leaf, unlike in the block above.
    a->AddChild(leaf.Get());
    a->SetPrototype(b.Get());
    b->SetPrototype(a.Get());
    Occurrence user = Node("user");
    user->SetPrototype(a.Get());
    Occurrence localRoot = Node("root");
    localRoot->AddChild(user.Get());
    auto m = Model(35, {localRoot});
    QmSpecifictreatement t;
    t.m_pModelFile = m.Get();
    EXPECT_EQ(t.ExpandAllPrototypes(), 0);
    EXPECT_EQ(ChildNames(user.Get()), (std::vector<std::string>{"leaf"}));
    // Counted pointers that name each other would never be released, so one link of the ring is
    // cut before the scope ends.
    a->SetPrototype(nullptr);
  }
  {
    // A chain of children deeper than the bound.
    Occurrence localRoot = Node("root");
    std::vector<Occurrence> chain{Node("n")};
    localRoot->AddChild(chain.back().Get());
    // With the node already in the chain this goes past the bound by several levels, so the check
    // does not depend on whether the root counts as a level.
    for (uint32_t i = 0; i < QmSpecifictreatement::kMaxTreeDepth + 5; ++i) {
      chain.push_back(Node("n"));
      chain[chain.size() - 2]->AddChild(chain.back().Get());
    }
    auto m = Model(35, {localRoot});
    QmSpecifictreatement t;
    t.m_pModelFile = m.Get();
    EXPECT_EQ(t.ExpandAllPrototypes(), -1);
    QmFileStructureSet removed;
    // Removing hidden occurrences walks the tree by itself and has to refuse the same chain, here
    // by returning false.
    EXPECT_FALSE(t.RemoveHiddenOccurrences(localRoot.Get(), nullptr, removed, true, false));
  }
}

// A prototype child needs product information, its own or inherited, to be cloned. If there is
// none the pass fails, and the user is left without a half-made child.
TEST_F(Expansion, APrototypeChildWithoutProductInformationFailsThePass) {
  Occurrence prototype = Node("proto", "p.asm"), bare = Node("bare");
  prototype->AddChild(bare.Get());
  Occurrence user = Node("user");
  user->SetPrototype(prototype.Get());
  root->AddChild(user.Get());
  Bind();
  EXPECT_EQ(treatment.ExpandAllPrototypes(), -1);
  EXPECT_EQ(user->GetChildren().GetCount(), 0u);
}

// Occurrences below the occurrence, itself excluded.
uint32_t CountBelow(const QmProductOccurrence* occurrence) {
  // Follows children only and never prototypes, so shared prototypes do not add to the count. Two
  // sons with two sons each give 2 + 4 = 6.
  uint32_t count = 0;
  for (uint32_t i = 0; i < occurrence->GetChildren().GetCount(); ++i)
    count += 1 + CountBelow(occurrence->GetChildren().GetAt(i));
  return count;
}

// Every level doubles the number of occurrences, so a small input can ask for a huge tree. The
// budget has to end the pass early in both the base and the V5 treatment.
TEST(SpecificTreatmentExpansion, PrototypesSharedDeepDownStayBoundedInTimeAndMemory) {
  // Prototypes each but the last with two sons that instance the next one:
  // a few dozen occurrences that expand to two to the power of the levels.
  struct Case {
    const char* name;
    int32_t modellerType;
    uint32_t levels;
    uint32_t budget;
    int32_t expected;
    // Eight levels give 2 + 4 + ... + 256 = 510 occurrences below the user. With 27 levels it
    // would be 268,435,454, far beyond the budget of 5000.
    uint32_t created;  // below the user, when the pass succeeds
  };
  const Case cases[] = {
      {"base, within the budget", 35, 8, QmSpecifictreatement::kMaxCreatedOccurrences, 0, 510},
      {"base, past the budget", 35, 27, 5000, -1, 0},
      {"V5, within the budget", 3, 8, QmSpecifictreatement::kMaxCreatedOccurrences, 0, 510},
      {"V5, past the budget", 3, 27, 5000, -1, 0},
  };
  for (const Case& c : cases) {
    std::vector<Occurrence> prototypes;
    // One prototype more than there are levels: the last has no sons and ends the doubling, and it
    // keeps the i + 1 below within range.
    for (uint32_t i = 0; i <= c.levels; ++i)
      prototypes.push_back(Node("p" + std::to_string(i), ("p" + std::to_string(i) + ".asm").c_str()));
    for (uint32_t i = 0; i < c.levels; ++i) {
      for (const char* side : {"a", "b"}) {
        Occurrence son = Node(std::string(side) + std::to_string(i), "s.asm");
        son->SetPrototype(prototypes[i + 1].Get());
        prototypes[i]->AddChild(son.Get());
      }
    }
    Occurrence localRoot = Node("root", "r.asm"), user = Node("user", "u.asm");
    user->SetPrototype(prototypes[0].Get());
    localRoot->AddChild(user.Get());
    auto model = Model(c.modellerType, {localRoot});
    // Modeller type 3 selects the V5 treatment, so the same trees go through both implementations.
    std::unique_ptr<QmSpecifictreatement> t = c.modellerType == 3 ? std::make_unique<QmV5Specifictreatement>()
                                                                 : std::make_unique<QmSpecifictreatement>();
    t->m_pModelFile = model.Get();
    // Set before the pass, as the limit applies to the occurrences it creates.
    t->m_uiOccurrenceBudget = c.budget;
    EXPECT_EQ(t->ExpandAllPrototypes(), c.expected) << c.name;
    // A pass that runs out of budget may leave part of the tree behind, so its count is only held
    // to the upper bound.
    if (c.expected == 0) EXPECT_EQ(CountBelow(user.Get()), c.created) << c.name;
    else EXPECT_LE(CountBelow(user.Get()), c.budget) << c.name;
  }
}

// ---- matching, attaching, linking ----------------------------------------------------

TEST(SpecificTreatmentLinks, MatchByOwnFilePathWithoutRegardToCase) {
  QmSpecifictreatement t;
  Occurrence a = Node("a", "Dir/Part.PRT"), b = Node("b", "dir/part.prt"), c = Node("c", "other.prt");
  Occurrence inheriting = Node("i");
  inheriting->SetPrototype(b.Get());
  EXPECT_EQ(t.MatchOccurrence(a.Get(), b.Get()), b.Get());
  EXPECT_EQ(t.MatchOccurrence(a.Get(), c.Get()), nullptr);
  // The path of b is reachable through the prototype link, but matching looks at an occurrence's
  // own path only.
  EXPECT_EQ(t.MatchOccurrence(a.Get(), inheriting.Get()), nullptr);
  EXPECT_EQ(t.MatchOccurrence(a.Get(), nullptr), nullptr);
}

TEST(SpecificTreatmentLinks, AttachReplacesTheLastLinkOfThePrototypeChain) {
  QmSpecifictreatement t;
  Occurrence o = Node("o"), a = Node("a"), b = Node("b"), fresh = Node("new");
  o->SetPrototype(a.Get());
  a->SetPrototype(b.Get());
  // The chain runs o, a, b. The link from a to b is the last one and is replaced, so b leaves the
  // chain, and the occurrence whose link changed is returned.
  EXPECT_EQ(t.AttachPrototype(o.Get(), fresh.Get()), a.Get());
  EXPECT_EQ(o->GetPrototype(), a.Get());
  EXPECT_EQ(a->GetPrototype(), fresh.Get());
  // Attaching also marks the new prototype with bit 2 of its load flags.
  EXPECT_NE(fresh->m_sLoadState.m_uiFlags & 2u, 0u);

  Occurrence lone = Node("lone"), other = Node("other");
  // Without a prototype the occurrence is itself the end of its chain, so it receives the link and
  // is returned.
  EXPECT_EQ(t.AttachPrototype(lone.Get(), other.Get()), lone.Get());
  EXPECT_EQ(lone->GetPrototype(), other.Get());
  EXPECT_THROW(t.AttachPrototype(lone.Get(), nullptr), QmStrongAssertFailed);
  // A prototype already on the chain would make it loop: refused.
  EXPECT_EQ(t.AttachPrototype(o.Get(), a.Get()), nullptr);
  // The refused call leaves the chain as the first attach made it.
  EXPECT_EQ(a->GetPrototype(), fresh.Get());
}

TEST(SpecificTreatmentLinks, LinkingToSeparatelyReadModelFiles) {
  QmSpecifictreatement t;
  // An occurrence whose prototype stands for a file not read yet.
  Occurrence top = Node("top"), user = Node("user"), stub = Node("stub", "sub.asm");
  top->AddChild(user.Get());
  user->SetPrototype(stub.Get());
  // The stub has a path but no content, so a link is needed; with no model files to search the
  // result is -1.
  EXPECT_EQ(t.LinkOccurrenceToModelFiles(user.Get(), {}), -1);
  Occurrence loaded = Node("loaded", "x.prt");
  // A part definition on the prototype counts as content, so the occurrence needs no link and gets
  // 0 instead of -1.
  loaded->SetPartDefinition(new QmPartDefinition);
  Occurrence withContent = Node("content");
  withContent->SetPrototype(loaded.Get());
  EXPECT_EQ(t.LinkOccurrenceToModelFiles(withContent.Get(), {}), 0);  // nothing to link

  Occurrence unrelated = Node("other", "other.asm"), read = Node("read", "SUB.ASM");
  auto m1 = Model(35, {unrelated});
  auto m2 = Model(35, {read});
  // The null entry is skipped, m1 has another path, and m2 matches SUB.ASM against sub.asm without
  // regard to case. The result 1 reports a link made.
  EXPECT_EQ(t.LinkOccurrenceToModelFiles(user.Get(), {nullptr, m1.Get(), m2.Get()}), 1);
  EXPECT_EQ(user->GetPrototype(), read.Get());  // the stub's link replaced
  // The same tree as its own match: no link closes a cycle.
  Occurrence selfTop = Node("selftop", "loop.asm"), selfUser = Node("u"), selfStub = Node("s", "loop.asm");
  selfTop->AddChild(selfUser.Get());
  selfUser->SetPrototype(selfStub.Get());
  auto m3 = Model(35, {selfTop});
  // The only candidate is the top of the tree the user sits in. Linking to it would make the tree
  // contain itself, so the result is the same -1 as for no match.
  EXPECT_EQ(t.LinkOccurrenceToModelFiles(selfUser.Get(), {m3.Get()}), -1);
  EXPECT_EQ(selfUser->GetPrototype(), selfStub.Get());
}

// ---- load state ----------------------------------------------------------------------

TEST(SpecificTreatmentLoad, SynchronizePairsChildrenOnlyWhenTheCountsAgree) {
  QmSpecifictreatement t;
  Occurrence o = Node("o", "o.asm"), o0 = Node("o0"), o1 = Node("o1");
  o->AddChild(o0.Get());
  o->AddChild(o1.Get());
  Occurrence f = Node("f", "f.asm");
  f->SetPartDefinition(new QmPartDefinition);
  for (int i = 0; i < 3; ++i) f->AddChild(Node("f" + std::to_string(i)).Get());
  t.SynchronizeOccurrence(o.Get(), f.Get(), true);
  EXPECT_EQ(o->m_sLoadState.m_iLoadLevel, 4);
  EXPECT_EQ(o->GetPartDefinition(), f->GetPartDefinition());
  EXPECT_EQ(Narrow(o->GetProductInformation()->GetFilePath()), "f.asm");
  EXPECT_NE(o->GetProductInformation(), f->GetProductInformation());
  EXPECT_EQ(o0->m_sLoadState.m_iLoadLevel, -2);  // not visited
  // Without reference the whole subtree takes the state.
  t.SynchronizeOccurrence(o.Get(), nullptr, true);
  EXPECT_EQ(o1->m_sLoadState.m_iLoadLevel, 4);
  EXPECT_EQ(o1->m_sLoadState.m_iSecondLevel, 3);
}

TEST(SpecificTreatmentLoad, LoadRequests) {
  Occurrence root = Node("root", "root.asm"), a = Node("a", "a.prt"), b = Node("b", "b.prt");
  root->AddChild(a.Get());
  root->AddChild(b.Get());
  QmCstPtr<QmPartDefinition> shared(new QmPartDefinition), own(new QmPartDefinition);
  a->SetPartDefinition(shared.Get());
  b->SetPartDefinition(own.Get());
  for (auto* o : {root.Get(), a.Get(), b.Get()}) QmSpecifictreatement::SetOccurrenceLoadStatus(o, true);
  auto model = Model(35, {root});
  QmReadParameters parameters;
  QmSpecifictreatement t;
  t.m_pModelFile = model.Get();
  t.m_pReadParameters = &parameters;
  EXPECT_FALSE(t.ApplyLoadRequest());  // no request
  parameters.m_aLoadRequests.resize(2);
  parameters.m_aLoadRequests[0].m_aOccurrences.Append(b.Get());
  EXPECT_FALSE(t.ApplyLoadRequest());  // two requests: nothing done
  EXPECT_EQ(b->m_sLoadState.m_iLoadLevel, 4);
  parameters.m_aLoadRequests.resize(1);
  // Unloading b drops its part definition, which no loaded occurrence uses.
  EXPECT_TRUE(t.ApplyLoadRequest());
  EXPECT_EQ(b->m_sLoadState.m_iLoadLevel, -2);
  EXPECT_EQ(b->GetPartDefinition(), nullptr);
  EXPECT_EQ(a->GetPartDefinition(), shared.Get());
  // Loading it again: its file cannot be read, so it becomes loaded
  // without content.
  EXPECT_TRUE(t.ApplyLoadRequest());
  EXPECT_EQ(b->m_sLoadState.m_iLoadLevel, 4);
  EXPECT_EQ(b->GetPartDefinition(), nullptr);
}

TEST(SpecificTreatmentLoad, ReadOccurrenceFileWithoutAFileGivesNothing) {
  QmReadParameters parameters;
  QmSpecifictreatement t;
  t.m_pReadParameters = &parameters;
  Occurrence noInformation = Node("n"), emptyPath = Node("e", ""), missing = Node("m", "/nonexistent/x.prc");
  EXPECT_EQ(t.ReadOccurrenceFile(noInformation.Get()), nullptr);
  EXPECT_EQ(t.ReadOccurrenceFile(emptyPath.Get()), nullptr);
  EXPECT_EQ(t.ReadOccurrenceFile(missing.Get()), nullptr);
  EXPECT_EQ(parameters.m_ucNestedRead, 0);  // the copy was marked, not the caller's block
}

}  // namespace
