// Converting legacy exact items into B-rep models on real bodies: the
// legacy solids, shells and surfaces share their part's body, the legacy
// CSG solid hands its tree over, other kinds and null are refused.
#include <gtest/gtest.h>

#include "QmSampleBodies.h"
#include "core/QmGraphics.h"
#include "core/QmPHasAttribute.h"
#include "qmkgeom/QmgAdditionalData.h"
#include "representation/ConvertOldItemToBrepModel.h"
#include "representation/QmBlock.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCoordinateSystem.h"
#include "representation/QmOldBrep.h"
#include "representation/QmOldCsgSolid.h"
#include "representation/QmOldFacetedModels.h"
#include "representation/QmOldFeatureBasedSolid.h"
#include "representation/QmOldShellBasedSurfaceModel.h"
#include "representation/QmOldSurface.h"
#include "representation/QmPoint.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"

namespace {

// A legacy B-rep part on the body, with a computed and a stored
// tessellation and a graphics block of its own (layer 3).
QmCstPtr<QmOldBrep> Part(QmBrepData* body) {
  QmCstPtr<QmOldBrep> part(new QmOldBrep(body));
  EXPECT_EQ(part->SetTessellation(new Qm3DTessData), 0u);
  part->ShareStoredTessellation(QmCstPtr<QmAnyTessData>(new QmStoredSRawTessData()));
  part->GetOrCreateGraphics()->m_usLayer = 3;
  return part;
}

struct Converted {
  uint32_t status = 0;
  QmCstPtr<QmBrepModel> model;
  QmGraphics* graphics = nullptr;
};

Converted Convert(QmRepresentationItem* item) {
  Converted result;
  QmBrepModel* out = reinterpret_cast<QmBrepModel*>(&result);  // must be reset
  result.graphics = reinterpret_cast<QmGraphics*>(&result);
  result.status = ConvertOldItemToBrepModel(item, out, result.graphics);
  if (out != nullptr) {
    EXPECT_EQ(out->GetReferenceCount(), 0u);
  }
  result.model = out;
  return result;
}

}  // namespace

TEST(ConvertOldItemToBrepModel, LegacyExactItemsShareTheirPartsBody) {
  QmCoordinateSystem placement;
  QmCstPtr<QmOldManifoldSolidBrep> solid(new QmOldManifoldSolidBrep);
  solid->m_pBrep = Part(CreateSampleUnitCube());
  QmCstPtr<QmOldShellBasedSurfaceModel> shell(new QmOldShellBasedSurfaceModel);
  shell->m_pShell = Part(CreateSampleOpenShell());
  QmCstPtr<QmOldTrimmedSurface> trimmed(new QmOldTrimmedSurface);
  trimmed->SetBrepData(CreateSampleFaceWithHole());
  QmCstPtr<QmOldUntrimmedSurface> untrimmed(new QmOldUntrimmedSurface);
  untrimmed->SetBrepData(CreateSampleSphere());

  struct Case {
    const char* name;
    QmRepresentationItem* item;
    QmOldPureBrep* part;
    uint32_t legacy;
    uint32_t kind;
    uint32_t faces;
  };
  const Case cases[] = {
      {"manifold solid", solid.Get(), solid->m_pBrep.Get(), 1000026u, kQmBrepKindSolid, 6},
      {"shell-based surface model", shell.Get(), shell->m_pShell.Get(), 1000028u, kQmBrepKindShell, 5},
      {"trimmed surface", trimmed.Get(), trimmed.Get(), 1000058u, kQmBrepKindTrimmedFace, 1},
      {"untrimmed surface", untrimmed.Get(), untrimmed.Get(), 1000057u, kQmBrepKindUntrimmedSurface, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.item->GetOrCreateGraphics()->m_usLayer = 9;
    c.item->SetCoordinateSystemPointer(&placement);
    c.item->AddAdditionalData(new QmgAdditionalData(4711));
    const Converted r = Convert(c.item);
    ASSERT_EQ(r.status, 0u);
    ASSERT_TRUE(r.model);
    EXPECT_EQ(r.model->GetBrepData(), c.part->GetBrepData());  // shared, not copied
    EXPECT_EQ(r.model->GetLegacyTypeId(), c.legacy);
    EXPECT_EQ(r.model->GetBrepKind(), c.kind);
    EXPECT_EQ(r.model->GetNumberOfGeometricEntities(), c.faces);
    EXPECT_EQ(r.graphics, c.part->GetGraphics());
    // The item's own graphics, copied; its placement and additional data.
    ASSERT_NE(r.model->GetGraphics(), nullptr);
    EXPECT_NE(r.model->GetGraphics(), c.item->GetGraphics());
    EXPECT_EQ(r.model->GetGraphics()->m_usLayer, 9u);
    EXPECT_EQ(r.model->GetCoordinateSystem(), &placement);
    EXPECT_TRUE(r.model->FindAdditionalData(4711));
    EXPECT_EQ(r.model->GetTessellation(), c.part->GetTessellation());
    EXPECT_EQ(r.model->GetStoredTessellation(), c.part->GetStoredTessellation());
    c.item->SetCoordinateSystemPointer(nullptr);
  }
}

TEST(ConvertOldItemToBrepModel, ACsgSolidHandsItsTreeOver) {
  struct Case {
    const char* name;
    QmBrepData* body;  // null: the solid has no part
    uint32_t legacy;
  };
  const Case cases[] = {
      {"closed part", CreateSampleUnitCube(), 1000026u},
      {"open part", CreateSampleOpenShell(), 1000028u},
      {"no part", nullptr, 1000026u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmOldCsgSolid> solid(new QmOldCsgSolid);
    QmCstPtr<QmOldBrep> part = c.body != nullptr ? Part(c.body) : QmCstPtr<QmOldBrep>();
    if (part) solid->SetBrepData(QmCstPtr<QmRepresentationItem>(part.Get()));
    // The solid alone holds its tree, as a reader leaves it; its additional
    // data come along and must not push the tree out.
    QmBooleanOperand* tree = new QmBlock;
    solid->SetCsgRoot(tree);
    solid->AddAdditionalData(new QmgAdditionalData(4711));
    const Converted r = Convert(solid.Get());
    ASSERT_EQ(r.status, 0u);
    ASSERT_TRUE(r.model);
    EXPECT_EQ(solid->GetCsgRoot(), nullptr);
    EXPECT_EQ(r.model->GetLegacyTypeId(), c.legacy);
    EXPECT_EQ(r.model->GetBrepData(), part ? part->GetBrepData() : nullptr);
    EXPECT_EQ(r.graphics, part ? part->GetGraphics() : nullptr);
    QmgCountedPtr<QmgAdditionalData> link = r.model->FindAdditionalData(kQmKindConstructionLink);
    ASSERT_TRUE(link);
    EXPECT_EQ(static_cast<QmPHasAttribute*>(link.Get())->GetObject(), tree);
    EXPECT_EQ(r.model->GetConstructionCsgSelect(), tree);
    EXPECT_TRUE(r.model->FindAdditionalData(4711));
  }
  // A tree shared with another holder stays with it (the link keeps a copy
  // of it when its class can be copied).
  QmCstPtr<QmOldCsgSolid> solid(new QmOldCsgSolid);
  QmCstPtr<QmBooleanOperand> shared(new QmBlock);
  solid->SetCsgRoot(shared.Get());
  const Converted r = Convert(solid.Get());
  ASSERT_EQ(r.status, 0u);
  EXPECT_EQ(shared->GetReferenceCount(), 1u);
  EXPECT_EQ(solid->GetCsgRoot(), nullptr);
  QmgCountedPtr<QmgAdditionalData> link = r.model->FindAdditionalData(kQmKindConstructionLink);
  ASSERT_TRUE(link);
  EXPECT_NE(static_cast<QmPHasAttribute*>(link.Get())->GetObject(), shared.Get());
}

TEST(ConvertOldItemToBrepModel, FeatureBasedSolidsAndRefusedItems) {
  // A feature-based solid without base part gives an empty model that
  // stands for a solid.
  QmCstPtr<QmOldFeatureBasedSolid> features(new QmOldFeatureBasedSolid);
  Converted r = Convert(features.Get());
  ASSERT_EQ(r.status, 0u);
  ASSERT_TRUE(r.model);
  EXPECT_EQ(r.model->GetBrepData(), nullptr);
  EXPECT_EQ(r.model->GetLegacyTypeId(), 1000026u);
  EXPECT_EQ(r.model->m_aConstructionEntities.m_uiCount, 0u);
  EXPECT_EQ(r.graphics, nullptr);

  // A legacy surface without body gives a model without body.
  QmCstPtr<QmOldPlane> plane(new QmOldPlane);
  r = Convert(plane.Get());
  EXPECT_EQ(r.status, 0u);
  EXPECT_EQ(r.model->GetBrepData(), nullptr);

  QmCstPtr<QmPoint> point(new QmPoint);
  QmCstPtr<QmOldFacetedSolidBrep> faceted(new QmOldFacetedSolidBrep);
  struct Refused {
    const char* name;
    QmRepresentationItem* item;
    uint32_t status;
  };
  const Refused refused[] = {
      {"null", nullptr, 200u},
      {"point", point.Get(), 20u},
      {"faceted solid", faceted.Get(), 20u},
  };
  for (const Refused& c : refused) {
    SCOPED_TRACE(c.name);
    r = Convert(c.item);
    EXPECT_EQ(r.status, c.status);
    EXPECT_FALSE(r.model);
    EXPECT_EQ(r.graphics, nullptr);
  }
}
