// The conversions of legacy items that the readers of old streams call,
// through the library's registered entries: faceted models become poly
// B-rep models with their part's tessellations, geometric sets become sets
// of their members; other items are not theirs to convert (20).
#include <gtest/gtest.h>

#include "core/QmCstPtr.h"
#include "representation/QmGeometricSet.h"
#include "representation/QmOldFacetedModels.h"
#include "representation/QmOldPolyBrep.h"
#include "representation/QmPoint.h"
#include "representation/QmPolyBrepModel.h"
#include "representation/QmRepresentationItemServices.h"
#include "representation/QmSet.h"
#include "tessellation/Qm3DTessData.h"

namespace {

TEST(LegacyItemConversions, FacetedModelsAndGeometricSetsAreConverted) {
  const QmRepresentationItemServices& s = RepresentationItemServices();
  ASSERT_NE(s.convertOldItemToPolyBrepModel, nullptr);
  ASSERT_NE(s.convertGeometricSet, nullptr);

  // A faceted solid whose part carries a computed tessellation.
  QmCstPtr<QmOldFacetedSolidBrep> solid(new QmOldFacetedSolidBrep);
  QmCstPtr<QmOldPolyBrep> part(new QmOldPolyBrep);
  QmCstPtr<Qm3DTessData> cube;
  Qm3DTessData::MakeSampleCube(cube, false, 0x2, 0xFFFF, true);
  part->m_pTessellation = cube;
  solid->m_pPolyBrep = part;
  QmPolyBrepModel* poly = nullptr;
  ASSERT_EQ(s.convertOldItemToPolyBrepModel(*solid, poly), 0u);
  ASSERT_NE(poly, nullptr);
  QmCstPtr<QmPolyBrepModel> held(poly);  // handed out uncounted
  EXPECT_EQ(held->GetReferenceCount(), 1u);
  EXPECT_EQ(held->GetTessellation(), cube.Get());
  EXPECT_TRUE(held->IsSolid());

  QmCstPtr<QmPoint> point(new QmPoint);
  QmPolyBrepModel* none = reinterpret_cast<QmPolyBrepModel*>(point.Get());
  EXPECT_EQ(s.convertOldItemToPolyBrepModel(*point, none), 20u);
  EXPECT_EQ(none, nullptr);

  // A geometric set of two points becomes a set of both.
  QmCstPtr<QmGeometricSet> geometric(new QmGeometricSet);
  QmCstPtr<QmPoint> a(new QmPoint), b(new QmPoint);
  geometric->AddRepresentationItem(a.Get(), false);
  geometric->AddRepresentationItem(b.Get(), false);
  QmSet* set = nullptr;
  ASSERT_EQ(s.convertGeometricSet(*geometric, true, set), 0u);
  ASSERT_NE(set, nullptr);
  QmCstPtr<QmSet> heldSet(set);
  EXPECT_EQ(heldSet->GetReferenceCount(), 1u);
  ASSERT_EQ(heldSet->m_aItems.GetCount(), 2u);
  EXPECT_EQ(heldSet->m_aItems.GetAt(0), a.Get());
  EXPECT_EQ(heldSet->m_aItems.GetAt(1), b.Get());
}

}  // namespace
