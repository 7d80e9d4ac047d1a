// The clone registry and the prototype chains of the deep cloner: clones
// recorded once, pending links resolved into the copied graph, chains in
// order, loops that end.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "core/QmCloneRegistry.h"
#include "core/QmCstPtr.h"
#include "core/QmDeepCloner.h"
#include "product/QmProductOccurrence.h"
#include "product/QmStepEntityReference.h"

namespace {

using Occurrence = QmCstPtr<QmProductOccurrence>;
using Reference = QmCstPtr<QmStepEntityReference>;

Occurrence NewOccurrence() { return Occurrence(new QmProductOccurrence); }

Reference NewReferenceTo(QmPRCAllBase* target) {
  Reference r(new QmStepEntityReference);
  r->SetTarget(target);
  return r;
}

TEST(QmCloneRegistry, RecordsOneClonePerSource) {
  QmCloneRegistry registry;
  Occurrence source = NewOccurrence(), first = NewOccurrence(), second = NewOccurrence();
  EXPECT_EQ(registry.GetClone(source.Get()), nullptr);  // an empty entry: no clone
  EXPECT_EQ(QmDeepCloner::SetClone(&registry, source.Get(), first.Get()), 0u);
  EXPECT_EQ(QmDeepCloner::SetClone(&registry, source.Get(), second.Get()), 0xFFFFFFFFu);
  EXPECT_EQ(registry.GetClone(source.Get()), first.Get());
  EXPECT_EQ(first->GetReferenceCount(), 1u);  // the registry does not count clones
  EXPECT_EQ(QmDeepCloner::SetClone(nullptr, source.Get(), first.Get()), 20u);
  EXPECT_EQ(QmDeepCloner::SetClone(&registry, nullptr, first.Get()), 20u);

  QmCstPtr<QmPRCAllBase> out(first.Get());
  EXPECT_EQ(registry.CloneReferenceOnTopoItem(nullptr, out), 0u);
  EXPECT_EQ(out.Get(), nullptr);
  EXPECT_EQ(registry.CloneReferenceOnTopoItem(source.Get(), out), 0u);
  EXPECT_EQ(out.Get(), first.Get());
  EXPECT_EQ(registry.CloneReferenceOnTopoItem(second.Get(), out), 0xFFFFFFFFu);
  EXPECT_EQ(out.Get(), nullptr);
}

TEST(QmCloneRegistry, PendingLinksPointIntoTheCloneAfterResolution) {
  QmCloneRegistry registry;
  // The original graph: an occurrence A and a target T; the copies A', T'.
  Occurrence target = NewOccurrence(), targetClone = NewOccurrence();
  Occurrence outside = NewOccurrence();
  Occurrence owner = NewOccurrence();
  Occurrence otherOwnerTarget = NewOccurrence();
  QmDeepCloner::SetClone(&registry, target.Get(), targetClone.Get());

  // Copied references held by the cloned occurrence: one to a copied
  // target, one to an entity outside the copy, one without target.
  Reference toCopied = NewReferenceTo(target.Get());
  Reference toOutside = NewReferenceTo(outside.Get());
  Reference toNothing = NewReferenceTo(nullptr);
  for (const Reference& r : {toCopied, toOutside, toNothing}) {
    owner->AddEntityReference(r);
    EXPECT_EQ(QmDeepCloner::AddClone(&registry, owner.Get(), r.Get()), 0u);
  }
  // The same kind of link held by an owner that is not an occurrence.
  QmCstPtr<QmStepEntityReference> plainOwner(new QmStepEntityReference);
  Reference keptOutside = NewReferenceTo(outside.Get());
  QmDeepCloner::AddClone(&registry, plainOwner.Get(), keptOutside.Get());

  EXPECT_EQ(QmDeepCloner::AddClone(&registry, owner.Get(), nullptr), 0xFFFFFFFFu);
  EXPECT_EQ(registry.m_mapPendingLinks[owner.Get()].size(), 3u);

  registry.ResolveLinks();
  EXPECT_EQ(toCopied->GetTarget(), targetClone.Get());
  EXPECT_EQ(targetClone->GetReferenceCount(), 2u);
  EXPECT_EQ(target->GetReferenceCount(), 1u);  // the original is no longer referenced
  // Unresolved links leave an occurrence's references...
  const auto* refs = owner->GetOwnEntityReferences();
  ASSERT_EQ(refs->m_uiCount, 1u);
  EXPECT_EQ(refs->m_pData[0].Get(), toCopied.Get());
  // ...and stay unchanged elsewhere.
  EXPECT_EQ(keptOutside->GetTarget(), outside.Get());
  EXPECT_TRUE(registry.m_mapPendingLinks.empty());
  // Pending links are released with the lists: no extra reference remains.
  EXPECT_EQ(toOutside->GetReferenceCount(), 1u);
}

TEST(QmDeepCloner, FindChainRoot) {
  Occurrence plain = NewOccurrence();
  EXPECT_EQ(QmDeepCloner::FindChainRoot(plain.Get()), plain.Get());
  EXPECT_EQ(QmDeepCloner::FindChainRoot(nullptr), nullptr);

  // O -> P (no further link): P.
  Occurrence o = NewOccurrence(), p = NewOccurrence();
  o->SetPrototype(p.Get());
  EXPECT_EQ(QmDeepCloner::FindChainRoot(o.Get()), p.Get());
  // O -> P -> Q -> R: the end of Q's chain.
  Occurrence q = NewOccurrence(), r = NewOccurrence();
  p->SetPrototype(q.Get());
  q->SetPrototype(r.Get());
  EXPECT_EQ(QmDeepCloner::FindChainRoot(o.Get()), r.Get());
  // External data where there is no prototype.
  Occurrence e = NewOccurrence(), x = NewOccurrence(), y = NewOccurrence();
  e->SetExternalData(x.Get());
  x->SetExternalData(y.Get());
  EXPECT_EQ(QmDeepCloner::FindChainRoot(e.Get()), y.Get());
}

TEST(QmDeepCloner, ChainsRunFromTheTopPrototypeDownToTheOccurrence) {
  // instance -> mid -> top, where top belongs to the copied tree.
  Occurrence instance = NewOccurrence(), mid = NewOccurrence(), top = NewOccurrence();
  instance->SetPrototype(mid.Get());
  mid->SetPrototype(top.Get());
  Occurrence child = NewOccurrence(), childProto = NewOccurrence(), grand = NewOccurrence();
  instance->AddChild(child.Get());
  child->SetPrototype(childProto.Get());
  child->AddChild(grand.Get());

  QmCloneRegistry registry;
  QmDeepCloner cloner(&registry);
  EXPECT_EQ(cloner.GetRegistry(), &registry);
  const std::set<QmProductOccurrence*> copied{top.Get()};
  cloner.RecordPrototypeChains(instance.Get(), copied);

  const auto* r = cloner.FindChainRecord(instance.Get());
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->m_pEnd, top.Get());
  EXPECT_EQ(std::vector<QmProductOccurrence*>(r->m_aChain.begin(), r->m_aChain.end()),
            (std::vector<QmProductOccurrence*>{mid.Get(), instance.Get()}));
  // The children are recorded too; a walk without set member ends at null.
  const auto* c = cloner.FindChainRecord(child.Get());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->m_pEnd, nullptr);
  EXPECT_EQ(std::vector<QmProductOccurrence*>(c->m_aChain.begin(), c->m_aChain.end()),
            (std::vector<QmProductOccurrence*>{childProto.Get(), child.Get()}));
  const auto* g = cloner.FindChainRecord(grand.Get());
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->m_aChain.size(), 1u);
  EXPECT_EQ(cloner.FindChainRecord(top.Get()), nullptr);

  // Recording again changes nothing.
  cloner.RecordPrototypeChains(instance.Get(), {});
  EXPECT_EQ(cloner.FindChainRecord(instance.Get())->m_pEnd, top.Get());
  cloner.RecordPrototypeChains(nullptr, copied);
}

TEST(QmDeepCloner, LoopingChainsRecordNothingAndEnd) {
  Occurrence a = NewOccurrence(), b = NewOccurrence(), child = NewOccurrence();
  a->SetPrototype(b.Get());
  b->SetPrototype(a.Get());
  a->AddChild(child.Get());
  // A child that lists its own ancestor: the recursion ends too.
  Occurrence root = NewOccurrence(), inner = NewOccurrence();
  root->AddChild(inner.Get());
  inner->AddChild(root.Get());

  QmCloneRegistry registry;
  QmDeepCloner cloner(&registry);
  cloner.RecordPrototypeChains(a.Get(), {});
  EXPECT_EQ(cloner.FindChainRecord(a.Get()), nullptr);
  EXPECT_EQ(cloner.FindChainRecord(child.Get()), nullptr);  // children not visited
  cloner.RecordPrototypeChains(root.Get(), {});
  EXPECT_NE(cloner.FindChainRecord(root.Get()), nullptr);
  EXPECT_NE(cloner.FindChainRecord(inner.Get()), nullptr);

  // Break the loops so that everything is released.
  b->SetPrototype(nullptr);
  inner->RemoveChild(root.Get());
}

}  // namespace
