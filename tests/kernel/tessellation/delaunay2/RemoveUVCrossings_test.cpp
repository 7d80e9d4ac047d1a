// Boundary segments that pass on the wrong side of interior points in 3D
// are split at their midpoint on the surface; others are left alone.
#include "tessellation/delaunay2/RemoveUVCrossings.h"

#include <gtest/gtest.h>

#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgPlane.h"
#include "tessellation/QmPoolOfPoints.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmStripe.h"

namespace {

struct Pt {
  double u, v, x, y;
};

QmCstPtr<QmStripe> Stripe(QmPoolOfPoints& pool, const std::vector<Pt>& pts) {
  QmCstPtr<QmStripe> s(new QmStripe);
  for (const Pt& p : pts) {
    s->m_aIndexes.Append(int(pool.AddPoint(float(p.x), float(p.y), 0.f)));
    s->m_aParameters.Append(p.u);
    s->m_aParameters.Append(p.v);
  }
  return s;
}

struct Fixture {
  QmgCountedPtr<QmgSurface> plane;
  QmCstPtr<QmPoolOfPoints> pool{new QmPoolOfPoints};
  QmCstPtr<QmSolidFaceTessData> face;
  QmCstPtr<QmArrayOfStripes> loop{new QmArrayOfStripes};
  // A triangle loop whose hypotenuse runs from (4, 0) to (0, 4); the
  // interior point lies inside in the plane of parameters and beyond the
  // hypotenuse in 3D when folded is set.
  Fixture(bool folded, bool withInterior) {
    QmgAxis2Placement frame;
    EXPECT_EQ(QmgPlane::Create(frame, &plane), 0u);
    face = QmCstPtr<QmSolidFaceTessData>(new QmSolidFaceTessData(pool.Get(), 1, 0, 0));
    loop->Add(Stripe(*pool, {{0, 0, 0, 0}, {4, 0, 4, 0}}).Get());
    loop->Add(Stripe(*pool, {{4, 0, 4, 0}, {0, 4, 0, 4}}).Get());
    loop->Add(Stripe(*pool, {{0, 4, 0, 4}, {0, 0, 0, 0}}).Get());
    face->AddLoop(loop.Get());
    if (withInterior) {
      QmCstPtr<QmArrayOfStripes> inner(new QmArrayOfStripes);
      inner->Add(Stripe(*pool, {{1.9, 1.9, folded ? 2.5 : 1.9, folded ? 2.5 : 1.9}}).Get());
      AddToCountedPtrArray(face->m_aInteriorStripeSets, inner.Get());
    }
  }
};

TEST(RemoveUVCrossings, FoldedSegmentIsSplitAtItsMidpointOnTheSurface) {
  Fixture f(true, true);
  ASSERT_EQ(RemoveUVCrossings(*f.face, *f.plane, 1.0, 0.1), 0);
  const QmStripe& hyp = f.loop->GetStripe(1);
  ASSERT_EQ(hyp.m_aIndexes.GetCount(), 3u);
  EXPECT_NEAR(hyp.m_aParameters[2], 2.0, 1e-9);
  EXPECT_NEAR(hyp.m_aParameters[3], 2.0, 1e-9);
  const float* m = f.pool->GetPointData(uint32_t(hyp.m_aIndexes[1]));
  EXPECT_FLOAT_EQ(m[0], 2.0f);
  EXPECT_FLOAT_EQ(m[1], 2.0f);
  // The sides parallel to the axes are never examined.
  EXPECT_EQ(f.loop->GetStripe(0).m_aIndexes.GetCount(), 2u);
  EXPECT_EQ(f.loop->GetStripe(2).m_aIndexes.GetCount(), 2u);
}

TEST(RemoveUVCrossings, ConsistentOrMissingInteriorChangesNothing) {
  for (bool withInterior : {false, true}) {
    Fixture f(false, withInterior);
    ASSERT_EQ(RemoveUVCrossings(*f.face, *f.plane, 1.0, 0.1), 0);
    EXPECT_EQ(f.loop->GetStripe(1).m_aIndexes.GetCount(), 2u);
  }
}

TEST(RemoveUVCrossings, PairsAreInsertedBeforeAPositionOrAtTheEnd) {
  QmTArray<double> pairs;
  const double a[2] = {1, 2}, b[2] = {3, 4}, c[2] = {5, 6};
  InsertVector2dAt(pairs, 0, a);
  InsertVector2dAt(pairs, 0, b);  // before a
  InsertVector2dAt(pairs, 3, c);  // beyond the end: the array grows
  ASSERT_EQ(pairs.GetCount(), 8u);
  const double expected[8] = {3, 4, 1, 2, 0, 0, 5, 6};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(pairs[i], expected[i]) << i;
}

}  // namespace
