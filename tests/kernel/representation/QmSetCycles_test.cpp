// Sets and geometric sets that would hold themselves, directly or through
// each other: adding refuses the cycle, and a cycle made past the add
// operations (a reader filling the member arrays) does not make any walk
// recurse without end.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "accessor/ZRVQVisitor.h"
#include "core/QmCountedPtrLists.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "representation/QmGeometricSet.h"
#include "representation/QmSet.h"
#include "representation/QmTessellationRequest.h"
#include "tessellation/QmProductTessellation.h"

namespace {

// A member with a box.
class BoxItem : public QmRepresentationItem {
 public:
  uint32_t ComputeBoundingBox(QmgBox& box, int32_t) override {
    box = QmgBox(0, 0, 0, 1, 2, 3);
    return 0;
  }
};

class Visitor : public ZRVQVisitor {};

QmCstPtr<QmRepresentationItem> Item(QmRepresentationItem* item) { return QmCstPtr<QmRepresentationItem>(item); }

uint32_t MemberCount(const QmGeometricSet& g) {
  return g.m_aPoints.GetCount() + g.m_aCurves.GetCount() + g.m_aSurfaces.GetCount() + g.m_aOtherItems.GetCount();
}

}  // namespace

TEST(QmSetCycles, AddingACycleIsRefused) {
  QmCstPtr<QmSet> a(new QmSet), b(new QmSet), c(new QmSet);
  QmCstPtr<QmGeometricSet> g(new QmGeometricSet), h(new QmGeometricSet);
  // a holds b, b holds g, g holds c; h holds nothing.
  ASSERT_EQ(a->AddItem(Item(b.Get())), 0u);
  ASSERT_EQ(b->AddItem(Item(g.Get())), 0u);
  ASSERT_EQ(g->AddOtherItem(c.Get(), false), 0u);
  struct Case {
    const char* name;
    std::function<uint32_t()> add;
  };
  const Case cases[] = {
      {"a set holding itself", [&] { return a->AddItem(Item(a.Get())); }},
      {"b holding a, which holds b", [&] { return b->AddItem(Item(a.Get())); }},
      {"c holding a through a geometric set", [&] { return c->AddItem(Item(a.Get())); }},
      {"a geometric set holding itself", [&] { return h->AddOtherItem(h.Get(), false); }},
      {"a geometric set holding itself, marked", [&] { return h->AddOtherItem(h.Get(), true); }},
      {"a geometric set holding itself as a point", [&] { return h->AddPoint(h.Get(), false); }},
      {"g holding a, which reaches g", [&] { return g->AddRepresentationItem(a.Get(), false); }},
      {"g holding b, marked", [&] { return g->AddRepresentationItem(b.Get(), true); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    QmKGeomClearTrace();
    EXPECT_EQ(k.add(), 20u);
    QmKGeomTraceEntry last;
    ASSERT_TRUE(QmKGeomLastTrace(&last));
    EXPECT_EQ(last.status, 20u);
  }
  EXPECT_EQ(a->m_aItems.GetCount(), 1u);
  EXPECT_EQ(b->m_aItems.GetCount(), 1u);
  EXPECT_EQ(c->m_aItems.GetCount(), 0u);
  EXPECT_EQ(MemberCount(*g), 1u);
  EXPECT_EQ(MemberCount(*h), 0u);
  // Sharing without a cycle stays allowed: h may hold a, and a new set d
  // both h and a; then neither a nor c may hold d or h.
  QmCstPtr<QmSet> d(new QmSet);
  EXPECT_EQ(h->AddOtherItem(a.Get(), false), 0u);
  EXPECT_EQ(d->AddItem(Item(h.Get())), 0u);
  EXPECT_EQ(d->AddItem(Item(a.Get())), 0u);
  EXPECT_EQ(a->AddItem(Item(d.Get())), 20u);
  EXPECT_EQ(c->AddItem(Item(h.Get())), 20u);  // h reaches a, which reaches c
}

TEST(QmSetCycles, WalksStopAtACycleOfMembers) {
  QmCstPtr<QmSet> a(new QmSet), b(new QmSet);
  QmCstPtr<QmGeometricSet> g(new QmGeometricSet);
  QmCstPtr<QmRepresentationItem> leaf(new BoxItem);
  // a -> b -> a and a -> g -> g, g -> a, filled past the add operations.
  a->m_aItems.Append(b.Get());
  a->m_aItems.Append(g.Get());
  b->m_aItems.Append(a.Get());
  b->m_aItems.Append(leaf.Get());
  g->m_aOtherItems.Append(g.Get());
  g->m_aOtherItems.Append(a.Get());

  QmgBox box;
  EXPECT_EQ(a->ComputeBoundingBox(box, 0), 0u);
  EXPECT_EQ(box, QmgBox(0, 0, 0, 1, 2, 3));
  EXPECT_EQ(g->ComputeBoundingBox(box, 0), 0u);
  QmArrayBase<QmCstPtr<QmRepresentationItem>> leaves;
  EXPECT_EQ(a->CollectLeafItems(leaves), 0u);
  ASSERT_EQ(leaves.m_uiCount, 2u);  // the leaf and the geometric set
  ClearCountedPtrArray(leaves);
  QmArrayBase<QmCstPtr<QmRepresentationItem>> points, curves, surfaces, others;
  EXPECT_EQ(a->SplitItemsByKind(points, curves, surfaces, others), 0u);
  ClearCountedPtrArray(others);
  EXPECT_EQ(g->GetAllElements(others), 0u);
  EXPECT_EQ(others.m_uiCount, 1u);  // a
  ClearCountedPtrArray(others);
  QmTArray<QmRepresentationItem*> items;
  EXPECT_EQ(a->CollectItems(items), 0u);
  EXPECT_EQ(g->CollectItems(items), 0u);
  QmTArray<QmBody*> bodies;
  EXPECT_EQ(a->CollectGeometry(bodies), 0u);
  QmTArray<QmBrepModel*> models;
  EXPECT_EQ(a->GetBrepModels(models), 0u);
  EXPECT_EQ(g->GetBrepModels(models), 0u);
  QmTArray<QmPolyBrepModel*> polyModels;
  EXPECT_EQ(a->GetPolyBrepModels(polyModels), 0u);
  EXPECT_EQ(g->GetPolyBrepModels(polyModels), 0u);
  EXPECT_GT(g->GetNumberOfItems(), 0u);
  EXPECT_GT(g->GetNumberOfGeometricEntities(), 0u);
  QmCstPtr<QmRepresentationItem> found;
  EXPECT_EQ(a->FindByCADIdentifier(found, 12345).Get(), nullptr);
  Visitor visitor;
  EXPECT_EQ(a->Accept(visitor), 0u);
  EXPECT_EQ(g->Accept(visitor), 0u);
  QmProductTessellation job;
  EXPECT_EQ(a->Tessellate(0, job), 0u);
  EXPECT_EQ(g->Tessellate(0, job), 0u);
  QmTessellationRequest request;
  EXPECT_EQ(a->ConvertTessellation(request), 0u);
  EXPECT_EQ(g->ConvertTessellation(request), 0u);
  a->UnlinkReferencingItems();
  // A finished walk can run again.
  a->m_uiBoxValid = 0;
  EXPECT_EQ(a->ComputeBoundingBox(box, 0), 0u);

  // The counted cycle is broken so that the sets can go.
  b->m_aItems.Clear();
  g->m_aOtherItems.Clear();
}
