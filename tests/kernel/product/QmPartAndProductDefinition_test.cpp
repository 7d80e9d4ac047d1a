// Part definitions (items placed in a part, boxes, removal, unloading,
// deep copies) and product definitions with their relationships (using
// products, depth, placed boxes, sorted relationship items, unloading).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "base/QmStrongAssertFailed.h"
#include "core/QmCloneRegistry.h"
#include "core/QmGraphics.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductDefinition.h"
#include "product/QmProductInformationGeneric.h"
#include "product/QmProductOccurrence.h"
#include "product/QmProductRelationship.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "representation/QmBrepModel.h"
#include "representation/QmPoint.h"
#include "representation/QmSet.h"
#include "tessellation/QmProductTessellation.h"
#include "transformation/QmCartesianTransformation3d.h"
#include "view/QmDrawing.h"
#include "view/QmView.h"

namespace {

using Part = QmCstPtr<QmPartDefinition>;
using Product = QmCstPtr<QmProductDefinition>;

// Sets the origin alone, so the placement is a plain shift. The object comes back uncounted, which
// lets its receiver keep it instead of copying it; the last test checks this for SetPlacement.
QmCartesianTransformation3d* Translation(double x, double y, double z) {
  QmgAxis2Placement placement;
  placement.m_origin = QmgVector3d(x, y, z);
  return new QmCartesianTransformation3d(placement, false, 1.0);
}

// The counted return value keeps the relationship alive until the end of the calling expression.
// In a call such as AddRelationship(Use(x).Get()) the parent takes its own reference before the
// temporary goes.
QmCstPtr<QmProductRelationship> Use(QmProductDefinition* child, double x = 0, double y = 0, double z = 0) {
  return QmCstPtr<QmProductRelationship>(new QmProductRelationship(child, Translation(x, y, z), nullptr));
}

TEST(QmPartDefinitionOps, ItemsPlacedInAPart) {
  Part part(new QmPartDefinition);
  QmCstPtr<QmBrepModel> model(new QmBrepModel);
  // Null is reported as success but adds nothing; the count of three further down includes no
  // entry for it.
  EXPECT_EQ(part->AddRepresentationItem(nullptr, true), 0u);
  // Without the flag the behaviour is left as it is (a default block given).
  ASSERT_EQ(part->AddRepresentationItem(model.Get(), false), 0u);
  ASSERT_NE(model->GetGraphics(), nullptr);
  EXPECT_EQ(model->GetGraphics()->m_usBehaviour & kQmPlacedInPartDefinition, 0);
  // With it: the first time the item itself is marked, then a clone goes in.
  ASSERT_EQ(part->AddRepresentationItem(model.Get(), true), 0u);
  EXPECT_NE(model->GetGraphics()->m_usBehaviour & kQmPlacedInPartDefinition, 0);
  ASSERT_EQ(part->AddRepresentationItem(model.Get(), true), 0u);
  // One entry comes from the call without the flag, one from the first marked call and one from
  // the second. As the item was already marked by then, the second marked call had to store a
  // clone.
  ASSERT_EQ(part->m_aRepresentationItems.GetCount(), 3u);
  EXPECT_EQ(part->m_aRepresentationItems.GetAt(1), model.Get());
  QmRepresentationItem* clone = part->m_aRepresentationItems.GetAt(2);
  EXPECT_NE(clone, model.Get());
  EXPECT_NE(clone->GetGraphics()->m_usBehaviour & kQmPlacedInPartDefinition, 0);
  EXPECT_EQ(part->GetNumberOfItems(), 3u);

  // Removal by index.
  EXPECT_EQ(part->RemoveRepresentationItem(3), 0xFFFFFFFFu);
  // Index 3 above equals the count and is just past the end, so it is refused. Index 0 is valid,
  // and the remaining entries move up while the capacity shrinks with them.
  EXPECT_EQ(part->RemoveRepresentationItem(0), 0u);
  EXPECT_EQ(part->m_aRepresentationItems.GetCount(), 2u);
  EXPECT_EQ(part->m_aRepresentationItems.GetCapacity(), 2u);
  // One reference is the local pointer, the other the slot that is left. The removed slot gave its
  // reference back, and the clone holds none on the original.
  EXPECT_EQ(model->GetReferenceCount(), 2u);
}

// The bounding box of a part is a cached value that grows point by point. It is not worked out
// from items that have no box of their own.
TEST(QmPartDefinitionOps, BoxesDrawingsAndContent) {
  Part part(new QmPartDefinition);
  EXPECT_TRUE(part->IsEmpty());
  part->AddRepresentationItem(QmCstPtr<QmBrepModel>(new QmBrepModel).Get());
  // Items without a box: empty, every time.
  EXPECT_FALSE(part->ComputeBoundingBox().IsValid());
  EXPECT_FALSE(part->HasValidBoundingBox());
  // The first point added to an invalid box becomes both its minimum and its maximum.
  part->ExtendBoundingBox(1, 2, 3);
  EXPECT_EQ(part->ComputeBoundingBox(), QmgBox(1, 2, 3, 1, 2, 3));
  // Each axis is widened separately: x reaches down to -1, y down to 0, and z goes from 3 up to 5
  // while its minimum stays 3.
  part->ExtendBoundingBox(-1, 0, 5);
  EXPECT_EQ(part->ComputeBoundingBox(), QmgBox(-1, 0, 3, 1, 2, 5));
  part->ResetBoundingBox();
  EXPECT_FALSE(part->HasValidBoundingBox());

  // Cleared first, so that the total of 1 below counts just the entry caused by the refused null
  // drawing.
  QmKGeomClearTrace();
  EXPECT_EQ(part->AddDrawing(nullptr), 200u);
  EXPECT_EQ(QmKGeomTraceTotal(), 1u);
  EXPECT_EQ(part->AddDrawing(QmCstPtr<QmDrawing>(new QmDrawing).Get()), 0u);
  QmCstPtr<QmView> view(new QmView);
  part->AddView(view.Get());
  // Adding the same view again leaves the list unchanged.
  part->AddView(view.Get());
  EXPECT_EQ(part->m_aViews.GetCount(), 1u);
  EXPECT_FALSE(part->IsEmpty());

  // Sets are flattened, duplicates left out.
  QmCstPtr<QmSet> set(new QmSet);
  QmCstPtr<QmPoint> point(new QmPoint);
  set->m_aItems.Append(point.Get());
  part->AddRepresentationItem(set.Get());
  part->AddRepresentationItem(point.Get());
  QmTArray<QmRepresentationItem*> items;
  // The part holds a model, a set and a point. The set is replaced by its content, and that is the
  // same point, so the model and the point remain.
  EXPECT_EQ(part->CollectRepresentationItems(items), 2u);
}

TEST(QmPartDefinitionOps, UnloadAndDeepClone) {
  // Of these levels -2 and 5 unload. Levels 3 and 4 must leave the items, the views and the cached
  // box untouched.
  for (int32_t level : {-2, 3, 4, 5}) {
    SCOPED_TRACE(level);
    Part part(new QmPartDefinition);
    part->AddRepresentationItem(QmCstPtr<QmBrepModel>(new QmBrepModel).Get());
    part->AddView(QmCstPtr<QmView>(new QmView).Get());
    part->ExtendBoundingBox(0, 0, 0);
    part->Unload(level);
    const bool unloaded = level == -2 || level == 5;
    EXPECT_EQ(part->m_aRepresentationItems.GetCount(), unloaded ? 0u : 1u);
    EXPECT_EQ(part->m_aViews.GetCount(), unloaded ? 0u : 1u);
    EXPECT_EQ(part->HasValidBoundingBox(), !unloaded);
  }

  Part part(new QmPartDefinition);
  part->SetNameW(u"Part");
  QmCstPtr<QmBrepModel> model(new QmBrepModel);
  part->AddRepresentationItem(model.Get());
  part->AddRepresentationItem(model.Get());
  part->AddDrawing(QmCstPtr<QmDrawing>(new QmDrawing).Get());
  part->ExtendBoundingBox(1, 1, 1);
  // The registry remembers which copy belongs to which original. It must be the same object for a
  // whole copy run, or a shared item would be copied once per use.
  QmCloneRegistry registry;
  Part clone(part->DeepClone(registry));
  ASSERT_TRUE(clone);
  // The single reference is the local pointer, so the registry does not count the copies it knows.
  EXPECT_EQ(clone->GetReferenceCount(), 1u);
  ASSERT_EQ(clone->m_aRepresentationItems.GetCount(), 2u);
  EXPECT_NE(clone->m_aRepresentationItems.GetAt(0), model.Get());
  // The same item twice is copied once.
  EXPECT_EQ(clone->m_aRepresentationItems.GetAt(0), clone->m_aRepresentationItems.GetAt(1));
  // Drawings are not taken into the copy, unlike the items and the cached box.
  EXPECT_EQ(clone->m_aDrawings.GetCount(), 0u);
  EXPECT_EQ(clone->GetGraphics(), nullptr);
  EXPECT_EQ(clone->ComputeBoundingBox(), QmgBox(1, 1, 1, 1, 1, 1));
  // A second request with the same registry returns the existing copy and makes no new one.
  EXPECT_EQ(part->DeepClone(registry), clone.Get());
  EXPECT_EQ(QmPartDefinition::DeepCopy(nullptr, &registry), nullptr);
  // Models without geometry are left as they are by the conversion.
  EXPECT_EQ(part->ConvertBreps(), 0u);
  EXPECT_EQ(part->m_aRepresentationItems.GetAt(0), model.Get());
}

TEST(QmProductDefinitionTree, UsingProductsAreListedOnce) {
  Product root(new QmProductDefinition), assembly(new QmProductDefinition), part(new QmProductDefinition);
  QmCstPtr<QmProductRelationship> first = Use(part.Get()), second = Use(part.Get(), 5);
  assembly->AddRelationship(first.Get());
  assembly->AddRelationship(second.Get());
  EXPECT_EQ(assembly->m_aRelationships.GetCount(), 2u);
  // The list of sub-products holds the products that use this one. Two relationships from the same
  // assembly give one entry.
  EXPECT_EQ(part->GetSubProducts().GetCount(), 1u);
  root->AddRelationship(Use(assembly.Get()).Get());
  // The depth is counted through the users: nobody uses root, so it has 0, and part lies two steps
  // below it.
  EXPECT_EQ(root->GetSubProductDepth(), 0u);
  EXPECT_EQ(assembly->GetSubProductDepth(), 1u);
  EXPECT_EQ(part->GetSubProductDepth(), 2u);

  // Only product definitions and imported solids can use a product.
  QmCstPtr<QmPoint> point(new QmPoint);
  // The return value 0 does not tell a refused entity from one found at index 0. The unchanged
  // count checked below shows that nothing was added.
  EXPECT_EQ(part->AddSubProduct(point.Get()), 0u);
  EXPECT_EQ(part->AddSubProduct(assembly.Get()), 0u);  // already there: its index
  EXPECT_EQ(part->GetSubProducts().GetCount(), 1u);
  EXPECT_EQ(part->RemoveSubProduct(point.Get()), 1u);  // absent: the count

  // Returns the index at which the relationship stood. The user entry exists once and is not
  // counted per relationship, so it goes with this removal although first still points to part.
  EXPECT_EQ(assembly->RemoveRelationship(second.Get()), 1u);
  EXPECT_EQ(part->GetSubProducts().GetCount(), 0u);
  EXPECT_EQ(assembly->RemoveRelationship(second.Get()), 0xFFFFFFFFu);
  // A null relationship throws, whereas a null representation item is quietly ignored.
  EXPECT_THROW(assembly->AddRelationship(nullptr), QmStrongAssertFailed);
  // Users and relationships hold each other: the cycle is broken here.
  assembly->ClearSubProducts();
}

TEST(QmProductDefinitionTree, BoundingBoxThroughPlacements) {
  Product root(new QmProductDefinition), part(new QmProductDefinition);
  part->AddRepresentationItem(QmCstPtr<QmPoint>(new QmPoint).Get());
  QmgBox box;
  part->ComputeBoundingBox(box);
  EXPECT_FALSE(box.IsValid());  // items, but no cached box
  part->ExtendBoundingBox(0, 0, 0);
  part->ExtendBoundingBox(1, 2, 3);
  root->AddRelationship(Use(part.Get(), 10, 0, 0).Get());
  root->AddRelationship(Use(part.Get(), 0, 20, 0).Get());
  // The part's box runs from (0,0,0) to (1,2,3). Shifted by 10 in x it ends at (11,2,3), and
  // shifted by 20 in y it ends at (1,22,3); the union of both reaches (11,22,3).
  root->ComputeBoundingBox(box);
  EXPECT_EQ(box, QmgBox(0, 0, 0, 11, 22, 3));
  EXPECT_FALSE(root->HasValidBoundingBox());  // not stored
  part->ResetBoundingBox();
  // The box is worked out again from the children on each call, so the reset in part shows at
  // once. The output still holds the earlier result here and must be overwritten even when there
  // is nothing to report.
  root->ComputeBoundingBox(box);
  EXPECT_FALSE(box.IsValid());
  // part lists root as its user while root holds part through its relationships. Without this call
  // neither would be released.
  part->ClearSubProducts();
}

TEST(QmProductDefinitionTree, SearchesFlagsAndUnload) {
  auto* information = new QmProductInformationGeneric;
  information->AssignFilePath(QmString(u"sub.asm"));
  Product root(new QmProductDefinition), sub(new QmProductDefinition(information)), leaf(new QmProductDefinition);
  sub->AddRelationship(Use(leaf.Get()).Get());
  root->AddRelationship(Use(sub.Get()).Get());
  // The match ignores upper and lower case and reaches below the starting product.
  EXPECT_EQ(root->FindByFilePath(QmString(u"SUB.ASM")).Get(), sub.Get());
  EXPECT_EQ(root->FindByFilePath(QmString(u"other.asm")).Get(), nullptr);

  root->m_sLoadState.m_uiFlags = 0x5;
  bool out = false;
  EXPECT_TRUE(root->IsContainer(&out));
  EXPECT_TRUE(out);
  EXPECT_FALSE(root->IsConfiguration());
  EXPECT_EQ(root->GetUnit(), 1.0);
  EXPECT_TRUE(root->IsLoadable());
  EXPECT_FALSE(root->HasNoGeometry());  // level -2
  // A product that is not loaded does not claim to have no geometry. Once the three products are
  // marked as loaded, their empty item lists are enough for that answer.
  for (auto* p : {root.Get(), sub.Get(), leaf.Get()}) p->MarkLoaded();
  EXPECT_TRUE(root->HasNoGeometry());

  // -2 keeps the relationships except those of internal children.
  leaf->m_sLoadState.m_uiFlags = 0x2;
  root->Unload(-2);
  EXPECT_EQ(root->m_aRelationships.GetCount(), 1u);
  // Unloading goes down the tree: sub is not internal, so root keeps it, but sub itself is
  // unloaded and drops its internal leaf.
  EXPECT_EQ(sub->m_aRelationships.GetCount(), 0u);
  EXPECT_EQ(sub->m_sLoadState.m_iLoadLevel, -2);
  // Level 5 also drops the relationships that -2 had kept.
  root->Unload(5);
  EXPECT_EQ(root->m_aRelationships.GetCount(), 0u);
  EXPECT_EQ(root->AddDrawing(nullptr), 200u);
}

TEST(QmProductDefinitionTree, TakeContentFrom) {
  Product target(new QmProductDefinition), source(new QmProductDefinition), child(new QmProductDefinition);
  source->SetNameW(u"Source");
  source->AddRepresentationItem(QmCstPtr<QmPoint>(new QmPoint).Get());
  source->AddRelationship(Use(child.Get()).Get());
  source->ExtendBoundingBox(1, 1, 1);
  source->GetProductInformation()->AssignFilePath(QmString(u"source.prt"));
  // Moves the content and does not copy it: items, relationships, cached box and product
  // information end up in target. source stays alive but has no product information afterwards, so
  // callers must not reach through that pointer.
  target->TakeContentFrom(*source);
  EXPECT_EQ(target->m_aRepresentationItems.GetCount(), 1u);
  EXPECT_EQ(source->m_aRepresentationItems.GetCount(), 0u);
  EXPECT_EQ(target->m_aRelationships.GetCount(), 1u);
  EXPECT_EQ(source->m_aRelationships.GetCount(), 0u);
  EXPECT_EQ(child->GetSubProducts().GetCount(), 2u);  // the child lists both users
  EXPECT_TRUE(target->HasValidBoundingBox());
  EXPECT_EQ(target->GetProductInformation()->GetFilePath().Compare(u"source.prt"), 0);
  EXPECT_EQ(source->GetProductInformation(), nullptr);
  // child still lists its users, and target holds child through the relationship it took over.
  // Clearing the list breaks that cycle.
  child->ClearSubProducts();
}

TEST(QmProductDefinitionTree, UnloadResetsTheSecondLevelOnlyForTheUnloadingLevels) {
  // Occurrences and product definitions keep the same load record.
  const struct {
    int32_t level;
    int32_t loadLevel;
    int32_t secondLevel;
  } cases[] = {{-2, -2, 3}, {3, 4, 7}, {4, 4, 7}, {5, 5, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    Product product(new QmProductDefinition);
    QmCstPtr<QmProductOccurrence> occurrence(new QmProductOccurrence);
    for (QmProductLoadState* state : {&product->m_sLoadState, &occurrence->m_sLoadState}) {
      // The starting values 4 and 7 differ from the results of an unloading level, so a missing
      // reset shows up. Level -2 turns them into -2 and 3, while levels 3 and 4 must leave 4 and
      // 7.
      state->m_iLoadLevel = 4;
      state->m_iSecondLevel = 7;
    }
    product->Unload(c.level);
    occurrence->Unload(c.level);
    for (const QmProductLoadState* state : {&product->m_sLoadState, &occurrence->m_sLoadState}) {
      EXPECT_EQ(state->m_iLoadLevel, c.loadLevel);
      EXPECT_EQ(state->m_iSecondLevel, c.secondLevel);
    }
  }
}

TEST(QmProductDefinitionTree, ProductTessellationsAreOwnedAloneAndTakenWithTheContent) {
  QmCstPtr<QmPoint> produced(new QmPoint);
  QmCstPtr<QmProductTessellation> shared(new QmProductTessellation);
  shared->m_oSettings.m_oParameters.m_dAngle = 33.0;
  shared->m_oSettings.m_usMode = 0x0100;  // first flag byte 0, second 1
  shared->m_oSettings.m_uiOptions = 2;
  shared->m_uiTessellationForm = 1;
  // Adds a reference to produced, which then has two: the local pointer and this entry. The counts
  // checked further down build on that.
  AddToCountedPtrArray(shared->m_aEntities, produced.Get());

  Part part(new QmPartDefinition);
  auto* former = new QmProductTessellation;
  former->m_oSettings.m_oParameters.m_dAngle = 40.0;
  EXPECT_EQ(part->SetProductTessellation(former), 0u);
  EXPECT_EQ(part->GetProductTessellation(), former);  // nobody counted it: kept itself
  // The exclusive count is a marker for a single owner and not a number of references.
  EXPECT_EQ(former->GetReferenceCount(), kQmgExclusiveCount);
  // A shared one: the part holds its own copy; the caller's stays as it was.
  EXPECT_EQ(part->SetProductTessellation(shared.Get()), 0u);
  const QmProductTessellation* held = part->GetProductTessellation();
  ASSERT_NE(held, nullptr);
  EXPECT_NE(held, shared.Get());
  EXPECT_EQ(shared->GetReferenceCount(), 1u);
  EXPECT_DOUBLE_EQ(held->m_oSettings.m_oParameters.m_dAngle, 33.0);
  EXPECT_EQ(held->m_oSettings.m_usMode, 0x0100);
  EXPECT_EQ(held->m_oSettings.m_uiOptions, 2u);
  EXPECT_EQ(held->m_oSettings.m_iLevel, 8);
  EXPECT_EQ(held->m_uiTessellationForm, 1u);
  ASSERT_EQ(held->m_aEntities.m_uiCount, 1u);
  EXPECT_EQ(held->m_aEntities.m_pData[0].Get(), produced.Get());
  EXPECT_EQ(produced->GetReferenceCount(), 3u);  // test, original, copy
  // The tessellation another part owns alone is copied too.
  Part other(new QmPartDefinition);
  // An exclusively owned tessellation cannot be shared by raising its count, so other receives a
  // copy and part keeps its own unchanged.
  other->SetProductTessellation(part->GetProductTessellation());
  EXPECT_NE(other->GetProductTessellation(), part->GetProductTessellation());
  EXPECT_EQ(part->GetProductTessellation()->GetReferenceCount(), kQmgExclusiveCount);
  EXPECT_EQ(part->SetProductTessellation(nullptr), 0u);
  EXPECT_EQ(part->GetProductTessellation(), nullptr);

  // A product definition hands its tessellation over with its content.
  Product target(new QmProductDefinition), source(new QmProductDefinition), bare(new QmProductDefinition);
  // Adopt takes over the new copy directly, with no local pointer that would count it.
  source->m_pProductTessellation.Adopt(new QmProductTessellation(*shared));
  target->TakeContentFrom(*source);
  ASSERT_NE(target->m_pProductTessellation.Get(), nullptr);
  EXPECT_EQ(source->m_pProductTessellation.Get(), nullptr);
  EXPECT_DOUBLE_EQ(target->m_pProductTessellation->m_oSettings.m_oParameters.m_dAngle, 33.0);
  EXPECT_EQ(target->m_pProductTessellation->m_aEntities.m_uiCount, 1u);
  // From a product without one, the own one stays.
  target->TakeContentFrom(*bare);
  EXPECT_NE(target->m_pProductTessellation.Get(), nullptr);
  target->m_pProductTessellation.Reset();
  other->SetProductTessellation(nullptr);
  // Each living copy held one reference to produced. The copies in part, target and other are gone
  // by now, which leaves the local pointer and the entry in shared.
  EXPECT_EQ(produced->GetReferenceCount(), 2u);
}

TEST(QmProductDefinitionTree, EmptyDrawingsAndEmptyProducts) {
  const struct {
    bool information;
    int32_t level;
    uint32_t sheets;
    uint32_t views;
    bool emptyDrawings;
  } cases[] = {
      {true, 4, 0, 0, true},  {true, 4, 1, 0, false}, {true, 4, 0, 2, false},
      {true, -2, 0, 0, false}, {false, 4, 0, 0, false},
  };
  // Each case adds one drawing, so empty means a drawing without content and not a missing
  // drawing. A sheet or another entity is enough to make it non-empty, and the answer is also
  // false without product information or at level -2.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.information << " " << c.level << " " << c.sheets << " " << c.views);
    Product product(new QmProductDefinition);
    // A new product comes with product information, so the last case has to take it away.
    if (!c.information) product->SetProductInformation(nullptr);
    product->m_sLoadState.m_iLoadLevel = c.level;
    QmCstPtr<QmDrawing> drawing(new QmDrawing);
    for (uint32_t i = 0; i < c.sheets; ++i) drawing->AddSheet(QmCstPtr<QmDrawingSheet>(new QmDrawingSheet).Get());
    for (uint32_t i = 0; i < c.views; ++i) drawing->m_apOtherEntities.Append(new QmDrawingView);
    EXPECT_EQ(product->AddDrawing(drawing.Get()), 0u);
    EXPECT_EQ(product->HasEmptyDrawings(), c.emptyDrawings);
    EXPECT_EQ(product->IsEmptyProduct(), c.emptyDrawings);  // no items: no geometry
    product->AddRepresentationItem(QmCstPtr<QmPoint>(new QmPoint).Get());
    // With an item present the result also depends on HasNoGeometry, so the expected value is
    // taken from that method and not fixed in the table.
    EXPECT_EQ(product->IsEmptyProduct(), c.emptyDrawings && product->HasNoGeometry());
  }
}

TEST(QmProductDefinitionTree, RelationshipItemsStaySorted) {
  std::vector<QmCstPtr<QmPoint>> items;
  for (int i = 0; i < 6; ++i) items.emplace_back(new QmPoint);
  QmProductRelationship relationship;
  // InsertItem1 sorts by address. The addresses are not known beforehand, so the test checks
  // neighbouring entries instead of a fixed sequence; the strict comparison also rules out
  // duplicates.
  for (int i : {3, 1, 4, 0, 5, 2}) relationship.InsertItem1(items[i].Get());
  relationship.InsertItem1(items[4].Get());  // present: unchanged
  ASSERT_EQ(relationship.m_aItems1.GetCount(), 6u);
  for (uint32_t i = 1; i < 6; ++i)
    EXPECT_LT(relationship.m_aItems1.GetAt(i - 1), relationship.m_aItems1.GetAt(i));
  for (const auto& item : items) EXPECT_NE(relationship.FindItem1(item.Get()), 0xFFFFFFFFu);
  EXPECT_EQ(relationship.RemoveItem1(items[2].Get()) != 0xFFFFFFFFu, true);
  EXPECT_EQ(relationship.FindItem1(items[2].Get()), 0xFFFFFFFFu);
  // Appended out of order, found after sorting.
  QmProductRelationship unsorted;
  for (int i : {5, 0, 3}) unsorted.AppendItem2(items[i].Get());
  // AppendItem2 puts an item at the end without regard to order. Sorting therefore has to follow
  // the last append and come before the first lookup.
  unsorted.SortItems();
  for (int i : {5, 0, 3}) EXPECT_NE(unsorted.FindItem2(items[i].Get()), 0xFFFFFFFFu);

  EXPECT_FALSE(relationship.GetFlag());
  EXPECT_EQ(relationship.SetFlag(true), 0u);
  EXPECT_TRUE(relationship.GetFlag());
  // A shared filter and placement are copied, an own one adopted.
  QmCstPtr<QmFilter> shared(new QmFilter);
  // The local pointer already counts this filter, so the relationship stores a copy and later
  // changes to one do not reach the other.
  relationship.SetFilter(shared.Get());
  EXPECT_NE(relationship.GetFilter(), shared.Get());
  auto* placement = Translation(1, 0, 0);
  // Nobody counts the new placement, so the relationship keeps this very object and becomes its
  // owner. The test must not delete it.
  relationship.SetPlacement(placement);
  EXPECT_EQ(relationship.GetPlacement(), placement);
  EXPECT_EQ(placement->GetReferenceCount(), 0xFFFFFFFFu);
}

}  // namespace
