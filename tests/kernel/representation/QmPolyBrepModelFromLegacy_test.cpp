// Poly B-rep models made from the legacy faceted items: their faceted
// part gives the tessellations, the item its type, graphics, placement and
// additional data; a faceted CSG solid hands its tree over.
#include <gtest/gtest.h>

#include "core/QmGraphics.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgAdditionalData.h"
#include "representation/QmCoordinateSystem.h"
#include "core/QmPHasAttribute.h"
#include "representation/QmBlock.h"
#include "representation/QmOldFacetedCsgSolid.h"
#include "representation/QmOldFacetedModels.h"
#include "representation/QmOldPolyBrep.h"
#include "representation/QmPoint.h"
#include "representation/QmPolyBrepModel.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"

namespace {

// A faceted part with both tessellation forms.
QmCstPtr<QmOldPolyBrep> Part(QmCstPtr<Qm3DTessData>& computed, QmCstPtr<QmAnyTessData>& stored) {
  stored = QmCstPtr<QmAnyTessData>(new QmStoredSRawTessData());
  QmCstPtr<QmOldPolyBrep> part(new QmOldPolyBrep(stored.Get(), nullptr));
  computed = QmCstPtr<Qm3DTessData>(new Qm3DTessData);
  EXPECT_EQ(part->SetTessellation(computed.Get()), 0u);
  return part;
}

}  // namespace

TEST(QmPolyBrepModelFromLegacy, FacetedSolidsAndSurfaces) {
  QmCstPtr<Qm3DTessData> computed;
  QmCstPtr<QmAnyTessData> stored;
  QmCstPtr<QmOldPolyBrep> part = Part(computed, stored);
  QmCoordinateSystem placement;
  QmCstPtr<QmOldFacetedSolidBrep> solid(new QmOldFacetedSolidBrep);
  solid->m_pPolyBrep = part;
  solid->GetOrCreateGraphics()->m_usLayer = 7;
  solid->SetCoordinateSystemPointer(&placement);
  QmCstPtr<QmOldFacetedSurface> surface(new QmOldFacetedSurface);
  surface->m_pPolyBrep = part;

  QmCstPtr<QmPolyBrepModel> model;
  ASSERT_EQ(QmPolyBrepModel::CreateFromLegacy(solid.Get(), model), 0u);
  ASSERT_TRUE(model);
  EXPECT_EQ(model->m_uiLegacyType, 1000029u);
  EXPECT_TRUE(model->IsSolid());
  EXPECT_EQ(model->GetTessellation(), computed.Get());
  EXPECT_EQ(model->GetStoredTessellation(), stored.Get());
  ASSERT_NE(model->GetGraphics(), nullptr);
  EXPECT_NE(model->GetGraphics(), solid->GetGraphics());
  EXPECT_EQ(model->GetGraphics()->m_usLayer, 7u);
  EXPECT_EQ(model->GetCoordinateSystem(), &placement);

  ASSERT_EQ(QmPolyBrepModel::CreateFromLegacy(surface.Get(), model), 0u);
  EXPECT_EQ(model->m_uiLegacyType, 1000030u);
  EXPECT_TRUE(model->IsShell());
  EXPECT_EQ(model->GetGraphics(), nullptr);
}

TEST(QmPolyBrepModelFromLegacy, AFacetedCsgSolidHandsItsTreeOver) {
  QmCstPtr<Qm3DTessData> computed;
  QmCstPtr<QmAnyTessData> stored;
  QmCstPtr<QmOldFacetedCsgSolid> solid(new QmOldFacetedCsgSolid);
  solid->SetBrepData(QmCstPtr<QmRepresentationItem>(Part(computed, stored).Get()));
  // The solid alone holds its tree, as a reader leaves it.
  QmBooleanOperand* tree = new QmBlock;
  solid->SetCsgRoot(tree);
  ASSERT_EQ(tree->GetReferenceCount(), 1u);
  // Additional data of the solid come along, and the tree is not lost to
  // them.
  solid->AddAdditionalData(new QmgAdditionalData(4711));

  QmCstPtr<QmPolyBrepModel> model;
  ASSERT_EQ(QmPolyBrepModel::CreateFromLegacy(solid.Get(), model), 0u);
  EXPECT_EQ(model->m_uiLegacyType, 1000139u);
  EXPECT_EQ(solid->GetCsgRoot(), nullptr);
  QmgCountedPtr<QmgAdditionalData> link = model->FindAdditionalData(kQmKindConstructionLink);
  ASSERT_TRUE(link);
  // The link owns the very tree (marked exclusive), which goes with the
  // model (the leak checker would see it otherwise).
  EXPECT_EQ(static_cast<QmPHasAttribute*>(link.Get())->GetObject(), tree);
  EXPECT_EQ(model->GetConstructionCsgSelect(), tree);
  EXPECT_EQ(tree->GetReferenceCount(), kQmgExclusiveCount);
  EXPECT_TRUE(model->FindAdditionalData(4711));
}

TEST(QmPolyBrepModelFromLegacy, RefusedInputs) {
  QmCstPtr<QmPolyBrepModel> model(new QmPolyBrepModel);
  const uint64_t traces = QmKGeomTraceTotal();
  EXPECT_EQ(QmPolyBrepModel::CreateFromLegacy(nullptr, model), 200u);
  EXPECT_FALSE(model);
  EXPECT_EQ(QmKGeomTraceTotal(), traces + 1);
  QmCstPtr<QmPoint> point(new QmPoint);
  EXPECT_EQ(QmPolyBrepModel::CreateFromLegacy(point.Get(), model), 20u);
  EXPECT_EQ(QmKGeomTraceTotal(), traces + 1);
  // A faceted item without its part; a CSG solid without part keeps its
  // tree.
  QmCstPtr<QmOldFacetedSolidBrep> empty(new QmOldFacetedSolidBrep);
  EXPECT_EQ(QmPolyBrepModel::CreateFromLegacy(empty.Get(), model), 200u);
  EXPECT_FALSE(model);
  QmCstPtr<QmOldFacetedCsgSolid> bare(new QmOldFacetedCsgSolid);
  QmCstPtr<QmBooleanOperand> tree(new QmBlock);
  bare->SetCsgRoot(tree.Get());
  EXPECT_EQ(QmPolyBrepModel::CreateFromLegacy(bare.Get(), model), 200u);
  EXPECT_EQ(bare->GetCsgRoot(), tree.Get());
}
