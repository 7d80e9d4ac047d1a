// Many children linked at once: the same answer as one AddChild after the
// other (a link that would close a cycle with the others or with the links
// already there is refused, then with nothing linked), in about linear time
// for a long chain linked sons first; AddChild itself in about linear time
// for a chain linked one by one in either order.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "base/QmStrongAssertFailed.h"
#include "core/QmCstPtr.h"
#include "product/QmProductOccurrence.h"

namespace {

using Occurrence = QmCstPtr<QmProductOccurrence>;
using Pair = std::pair<int, int>;

// Four occurrences A to D (0 to 3) with the links already there.
struct Links {
  std::vector<Pair> children;
  std::vector<Pair> prototypes;
  std::vector<Pair> externals;
};

std::vector<Occurrence> Make(const Links& setup) {
  std::vector<Occurrence> o;
  for (int i = 0; i < 4; ++i) o.emplace_back(new QmProductOccurrence);
  for (auto [f, c] : setup.children) EXPECT_EQ(o[f]->AddChild(o[c].Get()), 0u);
  for (auto [f, p] : setup.prototypes) o[f]->SetPrototype(o[p].Get());
  for (auto [f, e] : setup.externals) o[f]->SetExternalData(o[e].Get());
  return o;
}

int IndexOf(const std::vector<Occurrence>& set, const QmProductOccurrence* o) {
  for (std::size_t i = 0; i < set.size(); ++i)
    if (set[i].Get() == o) return static_cast<int>(i);
  return -1;
}

// The children of o as indexes into its set.
std::vector<int> Shape(const std::vector<Occurrence>& set, const QmProductOccurrence& o) {
  std::vector<int> out;
  for (uint32_t k = 0; k < o.GetChildren().GetCount(); ++k) out.push_back(IndexOf(set, o.GetChildren().GetAt(k)));
  return out;
}

uint32_t ChildCount(const std::vector<Occurrence>& o) {
  uint32_t n = 0;
  for (const Occurrence& x : o) n += x->GetChildren().GetCount();
  return n;
}

TEST(QmProductOccurrenceAddChildren, AnswersAsAddChildOneAfterTheOther) {
  const struct {
    const char* what;
    Links setup;
    std::vector<Pair> links;
    bool refused;
  } cases[] = {
      {"a chain, fathers first", {}, {{0, 1}, {1, 2}, {2, 3}}, false},
      {"a chain, sons first", {}, {{2, 3}, {1, 2}, {0, 1}}, false},
      {"a son under two fathers", {}, {{0, 2}, {1, 2}}, false},
      {"a son twice", {}, {{0, 1}, {0, 1}}, false},
      {"below a child there already", {{{0, 1}}, {}, {}}, {{1, 2}, {2, 3}}, false},
      {"a circle of prototypes elsewhere", {{}, {{2, 3}, {3, 2}}, {}}, {{0, 1}, {1, 2}}, false},
      {"itself", {}, {{0, 0}}, true},
      {"two that hold each other", {}, {{0, 1}, {1, 0}}, true},
      {"a circle of three", {}, {{0, 1}, {1, 2}, {2, 0}}, true},
      {"its father's father", {{{0, 1}}, {}, {}}, {{1, 2}, {2, 0}}, true},
      {"through a prototype", {{}, {{1, 0}}, {}}, {{0, 1}}, true},
      {"through external data", {{}, {}, {{1, 0}}}, {{0, 1}}, true},
      {"through a prototype of a son's son", {{{2, 3}}, {{3, 0}}, {}}, {{0, 1}, {1, 2}}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // One AddChild after the other.
    std::vector<Occurrence> one = Make(c.setup);
    bool refusedOne = false;
    for (auto [f, s] : c.links) refusedOne = one[f]->AddChild(one[s].Get()) != 0 || refusedOne;
    EXPECT_EQ(refusedOne, c.refused);
    // All at once.
    std::vector<Occurrence> all = Make(c.setup);
    const uint32_t before = ChildCount(all);
    std::vector<std::pair<QmProductOccurrence*, QmProductOccurrence*>> links;
    for (auto [f, s] : c.links) links.emplace_back(all[f].Get(), all[s].Get());
    const uint32_t status = QmProductOccurrence::AddChildren(links);
    if (c.refused) {
      EXPECT_EQ(status, 200u);
      EXPECT_EQ(ChildCount(all), before) << "nothing linked";
    } else {
      EXPECT_EQ(status, 0u);
      // The same children in the same order, and the same parents.
      for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(Shape(all, *all[i]), Shape(one, *one[i])) << i;
        EXPECT_EQ(IndexOf(all, all[i]->GetParent()), IndexOf(one, one[i]->GetParent())) << i;
      }
    }
    // Break what the setup linked, so that the occurrences go.
    for (std::vector<Occurrence>* set : {&one, &all})
      for (Occurrence& o : *set) {
        o->RemoveAllChildren();
        o->SetPrototype(nullptr);
        o->SetExternalData(nullptr);
      }
  }
  EXPECT_THROW(QmProductOccurrence::AddChildren({{nullptr, nullptr}}), QmStrongAssertFailed);
}

// 100 000 occurrences, each the only son of the one before, linked sons
// first: one AddChild after the other walks the whole chain below for
// every link. The last link back to the first one is refused.
TEST(QmProductOccurrenceAddChildren, ALongChainLinkedSonsFirst) {
  constexpr int kLength = 100000;
  std::vector<Occurrence> chain;
  for (int i = 0; i < kLength; ++i) chain.emplace_back(new QmProductOccurrence);
  std::vector<std::pair<QmProductOccurrence*, QmProductOccurrence*>> links;
  for (int i = kLength - 1; i > 0; --i) links.emplace_back(chain[i - 1].Get(), chain[i].Get());
  ASSERT_EQ(QmProductOccurrence::AddChildren(links), 0u);
  for (int i = 1; i < kLength; ++i) ASSERT_EQ(chain[i]->GetParent(), chain[i - 1].Get()) << i;
  EXPECT_EQ(QmProductOccurrence::AddChildren({{chain.back().Get(), chain.front().Get()}}), 200u);
  EXPECT_EQ(chain.back()->GetChildren().GetCount(), 0u);
}

// 200 000 occurrences linked one by one with AddChild from the top of the
// chain: each link costs a step, not a walk up the chain above it. A link
// back to the top is refused, and letting go of the top frees the whole
// chain without nesting its destructors.
TEST(QmProductOccurrenceAddChildren, ALongChainLinkedOneByOneFromItsTop) {
  constexpr int kLength = 200000;
  Occurrence top(new QmProductOccurrence);
  QmProductOccurrence* last = top.Get();
  for (int i = 1; i < kLength; ++i) {
    Occurrence son(new QmProductOccurrence);
    ASSERT_EQ(last->AddChild(son.Get()), 0u) << i;
    last = son.Get();
  }
  EXPECT_EQ(last->AddChild(top.Get()), 200u);
  EXPECT_EQ(last->AddChild(last), 200u);
  EXPECT_EQ(last->GetChildren().GetCount(), 0u);
  top = nullptr;
}

// The same chain linked one by one from its bottom: each new father has no
// holder yet, so the check does not walk the chain below the son again. A
// link from the bottom back to the top is refused, found by walking the
// fathers up.
TEST(QmProductOccurrenceAddChildren, ALongChainLinkedOneByOneFromItsBottom) {
  constexpr int kLength = 200000;
  Occurrence bottom(new QmProductOccurrence);
  Occurrence top = bottom;
  for (int i = 1; i < kLength; ++i) {
    Occurrence father(new QmProductOccurrence);
    ASSERT_EQ(father->AddChild(top.Get()), 0u) << i;
    top = father;
  }
  EXPECT_EQ(bottom->AddChild(top.Get()), 200u);
  EXPECT_EQ(bottom->GetChildren().GetCount(), 0u);
  // A new top over the chain and a second father of its top are accepted.
  Occurrence above(new QmProductOccurrence);
  EXPECT_EQ(above->AddChild(top.Get()), 0u);
  Occurrence beside(new QmProductOccurrence);
  EXPECT_EQ(beside->AddChild(top.Get()), 0u);
  EXPECT_EQ(bottom->AddChild(above.Get()), 200u);
  EXPECT_EQ(bottom->AddChild(beside.Get()), 200u);
}

// Every way one occurrence comes to hold another counts as a holder of it:
// F held under T's sub-tree (T, three plain sons, then H holding F the
// given way) refuses T as its child, though F itself has no parent
// pointing at H for some of the ways, and F's own sub-tree is empty.
TEST(QmProductOccurrenceAddChildren, EveryWayOfHoldingIsSeenByTheCycleCheck) {
  const struct {
    const char* how;
    void (*hold)(QmProductOccurrence& holder, QmProductOccurrence& held);
  } kWays[] = {
      {"AddChild", [](QmProductOccurrence& h, QmProductOccurrence& f) { EXPECT_EQ(h.AddChild(&f), 0u); }},
      {"InsertChild", [](QmProductOccurrence& h, QmProductOccurrence& f) { EXPECT_EQ(h.InsertChild(0, &f), 0u); }},
      {"ReplaceChild",
       [](QmProductOccurrence& h, QmProductOccurrence& f) {
         Occurrence old(new QmProductOccurrence);
         EXPECT_EQ(h.AddChild(old.Get()), 0u);
         EXPECT_EQ(h.ReplaceChild(old.Get(), &f), 0u);
       }},
      {"AddChildren",
       [](QmProductOccurrence& h, QmProductOccurrence& f) {
         EXPECT_EQ(QmProductOccurrence::AddChildren({{&h, &f}}), 0u);
       }},
      {"SetPrototype", [](QmProductOccurrence& h, QmProductOccurrence& f) { h.SetPrototype(&f); }},
      {"SetPrototype with sons", [](QmProductOccurrence& h, QmProductOccurrence& f) { h.SetPrototype(&f, true, true); }},
      {"ReplacePrototype", [](QmProductOccurrence& h, QmProductOccurrence& f) { h.ReplacePrototype(&f); }},
      {"SetExternalData", [](QmProductOccurrence& h, QmProductOccurrence& f) { h.SetExternalData(&f); }},
      {"second father",
       [](QmProductOccurrence& h, QmProductOccurrence& f) {
         EXPECT_EQ(h.AddChild(&f), 0u);
         Occurrence other(new QmProductOccurrence);
         EXPECT_EQ(other->AddChild(&f), 0u);
       }},
  };
  for (const auto& way : kWays) {
    SCOPED_TRACE(way.how);
    std::vector<Occurrence> path;
    for (int i = 0; i < 5; ++i) path.emplace_back(new QmProductOccurrence);
    for (int i = 0; i + 2 < 5; ++i) ASSERT_EQ(path[i]->AddChild(path[i + 1].Get()), 0u);
    Occurrence held(new QmProductOccurrence);
    way.hold(*path[3], *held);
    EXPECT_EQ(held->AddChild(path[0].Get()), 200u);
    EXPECT_EQ(held->InsertChild(0, path[0].Get()), 200u);
    EXPECT_EQ(held->GetChildren().GetCount(), 0u);
    // An occurrence beside the path is accepted.
    Occurrence free(new QmProductOccurrence);
    EXPECT_EQ(held->AddChild(free.Get()), 0u);
    for (Occurrence& o : path) {
      o->RemoveAllChildren();
      o->SetPrototype(nullptr);
      o->SetExternalData(nullptr);
    }
  }
}

}  // namespace
