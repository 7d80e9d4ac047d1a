// Default construction of the point-pool family (owning, shared, pending
// update pools), the poly B-rep map and the conversion parameters of the
// tessellation-to-B-rep conversions.
#include <gtest/gtest.h>

#include "base/QmTArray.h"
#include "tessellation/QmPolyBrepDataConversionParameter.h"
#include "tessellation/QmPolyBrepMap.h"
#include "tessellation/QmPoolOf.h"
#include "tessellation/QmPoolOfSharedVector.h"
#include "tessellation/QmPoolOfSharedVector3d.h"
#include "tessellation/QmPoolOfSharedVectorUpdate.h"
#include "tessellation/QmTessData.h"
#include "tessellation/QmTessDataConversionParameter.h"
#include "support/QmClassCatalogueCheck.h"

namespace {

using qm::test::MakeClassCase;

TEST(PointPoolAndMapClasses, EveryClassDefaultConstructsWithItsCatalogueIdentity) {
  // The template instances spell out their names because the commas in their argument lists would
  // split a macro call into extra arguments; the plain classes go through the macro.
  const qm::test::QmClassCase cases[] = {
      MakeClassCase<QmPoolOf<3, QmgVector3d>>("QmPoolOf_3_QmgVector3d"),
      MakeClassCase<QmPoolOf<2, QmgVector2d>>("QmPoolOf_2_QmgVector2d"),
      MakeClassCase<QmPoolOfSharedVector<3, QmgVector3d>>("QmPoolOfSharedVector_3_QmgVector3d"),
      MakeClassCase<QmPoolOfSharedVector<2, QmgVector2d>>("QmPoolOfSharedVector_2_QmgVector2d"),
      MakeClassCase<QmPoolOfSharedVectorUpdate<3, QmgVector3d>>("QmPoolOfSharedVectorUpdate_3_QmgVector3d"),
      MakeClassCase<QmPoolOfSharedVectorUpdate<2, QmgVector2d>>("QmPoolOfSharedVectorUpdate_2_QmgVector2d"),
      QM_CLASS_CASE(QmPoolOfSharedVector3d),
      QM_CLASS_CASE(QmPoolOfSharedVector2dUpdate),
      QM_CLASS_CASE(QmPoolOfSharedVector3dUpdate),
      QM_CLASS_CASE(QmPolyBrepMap),
      QM_CLASS_CASE(QmTessDataConversionParameter),
      QM_CLASS_CASE(QmPolyBrepDataConversionParameter),
  };
  for (const auto& c : cases) qm::test::CheckDefaultConstruction(c);
}

// The update pool looks at the caller's array and keeps pending points in
// a pool of its own; a copy looks at the same array and owns a copy of
// the pending points.
TEST(PointPoolAndMapClasses, UpdatePoolsShareTheArrayAndOwnThePendingPoints) {
  // Declared before the pools that keep its address, so it is destroyed after them.
  QmTArray<float> normals;
  QmPoolOfSharedVector3dUpdate pool(&normals);
  EXPECT_EQ(pool.GetCoordinates(), &normals);
  EXPECT_EQ(pool.GetNumberOfPoints(), 0u);
  // The pending pool refers to an array inside itself, so its address changes with each pool
  // object.
  EXPECT_EQ(pool.m_oPending.GetCoordinates(), &pool.m_oPending.GetOwnCoordinates());
  EXPECT_EQ(pool.m_oPending.m_iCurrentIndex, -1);

  // One float is less than a whole point, but enough to tell a copied array from an empty one.
  pool.m_oPending.GetOwnCoordinates().Append(1.0f);
  QmPoolOfSharedVector3dUpdate copy(pool);
  EXPECT_EQ(copy.GetCoordinates(), &normals);
  // Copying the pointer member by member would leave the copy looking at the first pool's pending
  // array; it has to be aimed at the copy's own.
  EXPECT_EQ(copy.m_oPending.GetCoordinates(), &copy.m_oPending.GetOwnCoordinates());
  EXPECT_EQ(copy.m_oPending.GetOwnCoordinates().GetCount(), 1u);

  // Without an array given, the pool has none to look at and answers null.
  QmPoolOfSharedVector2dUpdate textures;
  EXPECT_EQ(textures.GetCoordinates(), nullptr);
  EXPECT_EQ(QmPoolOfSharedVector2dUpdate::kDimension, 2u);

  QmTArray<float> points;
  QmPoolOfSharedVector3d shared(&points);
  EXPECT_EQ(shared.GetCoordinates(), &points);
}

TEST(PointPoolAndMapClasses, PolyBrepMapStartsWithItsToleranceAndReleasesItsEntries) {
  QmCstPtr<QmTessData> entry(new QmTessData);
  {
    QmPolyBrepMap map;
    // Exact comparison: the tolerance must be held as the double nearest 0.001, and one rounded
    // through float would fail.
    EXPECT_EQ(map.m_dTolerance, 0.001);
    EXPECT_EQ(map.m_ullWord, 0u);
    EXPECT_EQ(map.m_apEntries.GetCount(), 0u);
    map.m_apEntries.Append(entry.Get());
    QmPolyBrepMap copy(map);
    EXPECT_EQ(copy.m_dTolerance, 0.001);
    // One reference from the local pointer, one from the map and one from its copy: 1 + 1 + 1 = 3.
    EXPECT_EQ(entry->GetReferenceCount(), 3u);
  }
  // Both maps ended with the block and each gave back its reference, 3 - 2 = 1, leaving the local
  // pointer as sole owner.
  EXPECT_EQ(entry->GetReferenceCount(), 1u);
}

}  // namespace
