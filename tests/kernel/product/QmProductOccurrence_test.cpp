// The list members of a product occurrence: children with their parent
// pointers, display filters, entity references and their prototype lookup.
#include <gtest/gtest.h>

#include <cstdint>

#include "base/QmStrongAssertFailed.h"
#include "core/QmCstPtr.h"
#include "product/QmFilter.h"
#include "product/QmProductOccurrence.h"
#include "product/QmStepEntityReference.h"
#include "markup/QmMarkup.h"
#include "markup/QmMarkupLinkedItem.h"
#include "representation/QmBrepModel.h"
#include "view/QmAnnotationItem.h"

namespace {

using Occurrence = QmCstPtr<QmProductOccurrence>;

std::vector<QmProductOccurrence*> Children(const QmProductOccurrence& o) {
  std::vector<QmProductOccurrence*> out;
  for (uint32_t i = 0; i < o.GetChildren().GetCount(); ++i) out.push_back(o.GetChildren().GetAt(i));
  return out;
}

TEST(QmProductOccurrence, Identity) {
  Occurrence o(new QmProductOccurrence);
  EXPECT_EQ(o->GetType(), 1000901u);
  EXPECT_STREQ(o->GetClassName(), "QmProductOccurrence");
  EXPECT_TRUE(o->IsKindOf(1000041));
  EXPECT_EQ(o->GetPRCType(), 310u);
  // Nothing loaded yet: flags 0, load level -2, second level 3.
  EXPECT_EQ(o->m_sLoadState, (QmProductLoadState{0, -2, 3}));
  QmCstPtr<QmStepEntityReference> r(new QmStepEntityReference);
  EXPECT_EQ(r->GetType(), 1000903u);
  EXPECT_EQ(r->GetPRCType(), 203u);
  EXPECT_EQ(r->m_uiValue, 0u);
  EXPECT_EQ(r->GetTarget(), nullptr);
}

TEST(QmProductOccurrence, ChildrenKeepTheirParent) {
  Occurrence root(new QmProductOccurrence), other(new QmProductOccurrence);
  Occurrence a(new QmProductOccurrence), b(new QmProductOccurrence), c(new QmProductOccurrence);
  root->AddChild(a.Get());
  root->AddChild(c.Get());
  root->InsertChild(1, b.Get());
  EXPECT_EQ(Children(*root), (std::vector<QmProductOccurrence*>{a.Get(), b.Get(), c.Get()}));
  for (auto* child : Children(*root)) {
    EXPECT_EQ(child->GetParent(), root.Get());
    EXPECT_EQ(child->GetReferenceCount(), 2u);
  }
  // An index past the end appends.
  Occurrence d(new QmProductOccurrence);
  root->InsertChild(99, d.Get());
  EXPECT_EQ(root->GetChildren().GetCount(), 4u);
  EXPECT_EQ(root->GetChildren().GetAt(3), d.Get());

  // Removing a child whose parent is another occurrence leaves its parent.
  other->AddChild(b.Get());
  EXPECT_EQ(b->GetParent(), other.Get());
  EXPECT_EQ(root->RemoveChild(b.Get()), 1u);
  EXPECT_EQ(b->GetParent(), other.Get());
  EXPECT_EQ(root->RemoveChild(a.Get()), 0u);
  EXPECT_EQ(a->GetParent(), nullptr);
  EXPECT_EQ(root->RemoveChild(a.Get()), 0xFFFFFFFFu);
  EXPECT_EQ(a->GetReferenceCount(), 1u);

  EXPECT_THROW(root->AddChild(nullptr), QmStrongAssertFailed);
  EXPECT_THROW(root->InsertChild(0, nullptr), QmStrongAssertFailed);
  EXPECT_THROW(root->RemoveChild(nullptr), QmStrongAssertFailed);
}

TEST(QmProductOccurrence, ReplaceChildKeepsThePlaceOrAppends) {
  Occurrence root(new QmProductOccurrence);
  Occurrence a(new QmProductOccurrence), b(new QmProductOccurrence), n(new QmProductOccurrence),
      stranger(new QmProductOccurrence), m(new QmProductOccurrence);
  root->AddChild(a.Get());
  root->AddChild(b.Get());
  root->ReplaceChild(a.Get(), n.Get());
  EXPECT_EQ(Children(*root), (std::vector<QmProductOccurrence*>{n.Get(), b.Get()}));
  EXPECT_EQ(a->GetParent(), nullptr);
  EXPECT_EQ(n->GetParent(), root.Get());
  EXPECT_EQ(a->GetReferenceCount(), 1u);
  // Not a child: the new one goes to the end.
  root->ReplaceChild(stranger.Get(), m.Get());
  EXPECT_EQ(Children(*root), (std::vector<QmProductOccurrence*>{n.Get(), b.Get(), m.Get()}));
  // A new child held only through the old one survives the replacement.
  QmProductOccurrence* only = new QmProductOccurrence;
  root->AddChild(only);
  root->ReplaceChild(only, only);
  EXPECT_EQ(root->GetChildren().GetAt(3), only);
  EXPECT_EQ(only->GetReferenceCount(), 1u);
}

TEST(QmProductOccurrence, ParentPointersDoNotOutliveTheParent) {
  Occurrence child(new QmProductOccurrence);
  {
    Occurrence parent(new QmProductOccurrence);
    parent->AddChild(child.Get());
  }
  EXPECT_EQ(child->GetParent(), nullptr);
  EXPECT_EQ(child->GetReferenceCount(), 1u);
}

// A chain of 100 000 occurrences held only through its first one goes when
// that one goes, one occurrence after the other (not one nested destructor
// per link, which exhausted the stack).
TEST(QmProductOccurrence, ALongChainIsFreedWhenItsFirstOccurrenceGoes) {
  constexpr int kLength = 100000;
  const struct {
    const char* what;
    void (*link)(QmProductOccurrence&, QmProductOccurrence*);
  } cases[] = {
      {"sons",
       [](QmProductOccurrence& o, QmProductOccurrence* next) {
         EXPECT_EQ(QmProductOccurrence::AddChildren({{&o, next}}), 0u);
       }},
      {"prototypes", [](QmProductOccurrence& o, QmProductOccurrence* next) { o.SetPrototype(next); }},
      {"external data", [](QmProductOccurrence& o, QmProductOccurrence* next) { o.SetExternalData(next); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Occurrence first(new QmProductOccurrence);
    QmProductOccurrence* last = first.Get();
    for (int i = 1; i < kLength; ++i) {
      auto* next = new QmProductOccurrence;
      c.link(*last, next);
      last = next;
    }
    // The last one, held here too, outlives the chain without its father.
    Occurrence end(last);
    first = nullptr;
    EXPECT_EQ(end->GetReferenceCount(), 1u);
    EXPECT_EQ(end->GetParent(), nullptr);
  }
}

TEST(QmProductOccurrence, DisplayFiltersAreUnique) {
  Occurrence o(new QmProductOccurrence);
  QmCstPtr<QmFilter> f(new QmFilter), g(new QmFilter);
  o->AddDisplayFilter(f);
  EXPECT_EQ(f->GetReferenceCount(), 2u);
  o->AddDisplayFilter(f);  // already there: unchanged
  EXPECT_EQ(f->GetReferenceCount(), 2u);
  EXPECT_EQ(o->GetDisplayFilters()->m_uiCount, 1u);
  o->AddDisplayFilter(g);
  EXPECT_EQ(o->GetDisplayFilters()->m_uiCount, 2u);
}

TEST(QmProductOccurrence, EntityReferencesAndThePrototypeChain) {
  Occurrence o(new QmProductOccurrence), proto(new QmProductOccurrence), top(new QmProductOccurrence);
  QmCstPtr<QmStepEntityReference> r1(new QmStepEntityReference), r2(new QmStepEntityReference);
  o->SetPrototype(proto.Get());
  proto->SetPrototype(top.Get());
  // None anywhere: the own, empty, array.
  EXPECT_EQ(&o->GetEntityReferences(), o->GetOwnEntityReferences());
  top->AddEntityReference(r1);
  top->AddEntityReference(r2);
  top->AddEntityReference(r1);  // duplicates allowed
  EXPECT_EQ(o->GetEntityReferences().m_uiCount, 3u);
  EXPECT_EQ(&o->GetEntityReferences(), top->GetOwnEntityReferences());
  o->AddEntityReference(r2);
  EXPECT_EQ(&o->GetEntityReferences(), o->GetOwnEntityReferences());
  top->RemoveEntityReference(r1.Get());
  EXPECT_EQ(top->GetOwnEntityReferences()->m_uiCount, 2u);
  EXPECT_EQ(top->GetOwnEntityReferences()->m_pData[0].Get(), r2.Get());
  top->RemoveEntityReference(nullptr);  // not listed: nothing
  EXPECT_EQ(r1->GetReferenceCount(), 2u);

  // A looping prototype chain ends.
  Occurrence x(new QmProductOccurrence), y(new QmProductOccurrence);
  x->SetPrototype(y.Get());
  y->SetPrototype(x.Get());
  EXPECT_EQ(&x->GetEntityReferences(), x->GetOwnEntityReferences());
  EXPECT_EQ(x->FindReferencedOccurrence(), y.Get());
  y->SetPrototype(nullptr);  // break the loop so that both can go
}

TEST(QmProductOccurrence, FindReferencedOccurrenceFollowsPrototypesThenExternalData) {
  Occurrence a(new QmProductOccurrence), b(new QmProductOccurrence), c(new QmProductOccurrence),
      d(new QmProductOccurrence);
  EXPECT_EQ(a->FindReferencedOccurrence(), a.Get());
  a->SetPrototype(b.Get());
  b->SetExternalData(c.Get());
  c->SetPrototype(d.Get());
  c->SetExternalData(a.Get());  // not followed: c has a prototype
  EXPECT_EQ(a->FindReferencedOccurrence(), d.Get());
  c->SetExternalData(nullptr);
}

// A markup of an occurrence's annotations that links an entity nothing else
// holds: the entity keeps the markup among its fathers, so the two would
// keep each other once the occurrence goes, unless the occurrence's end
// takes the markup off its targets' fathers.
TEST(QmProductOccurrence, AMarkupAndTheEntityItLinksGoWithTheOccurrence) {
  QmCstPtr<QmBrepModel> target(new QmBrepModel);
  {
    Occurrence occurrence(new QmProductOccurrence);
    QmCstPtr<QmAnnotationItem> note(new QmAnnotationItem);
    note->m_pMarkup = new QmMarkup;
    occurrence->AddMarkup(note.Get());
    QmCstPtr<QmMarkupLinkedItem> link(new QmMarkupLinkedItem);
    link->SetEntity(target.Get());
    note->m_pMarkup->AddLinkedItem(link.Get());
    EXPECT_GT(target->GetReferenceCount(), 1u);
  }
  EXPECT_EQ(target->GetReferenceCount(), 1u) << "the link and its markup are gone";
}

}  // namespace
