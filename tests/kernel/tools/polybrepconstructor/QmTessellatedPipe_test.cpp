/*
 * Checks the tessellated pipe built around a curve, from the status and model it returns down to
 * the stored strips, fans and normals. Two tests build a pipe around a straight segment and a half
 * circle, pass curve and model to a shared helper that projects the ring points back onto the
 * curve, then check counts of their own. The last test feeds bad radii and a bad chord value and
 * expects a nonzero status with the model left null. Each test starts the kernel before it creates
 * a curve.
 */
#include "tools/polybrepconstructor/QmTessellatedPipe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "product/QmKernelStart.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgCurve.h"
#include "representation/QmPolyBrepModel.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"

using QmKernelTools::CreateTessellatedPipe;

namespace {

const QmStoredArrayOfSolidFaceTessData* StoredOf(const QmPolyBrepModel& model) {
  // Null when the model stores another kind of tessellation.
  return dynamic_cast<const QmStoredArrayOfSolidFaceTessData*>(model.GetStoredTessellation());
}

// The distance from the point to the curve (its nearest foot).
double DistanceToCurve(const QmgCurve& curve, const QmgVector3d& p) {
  QmgArray<QmgCurvePointResult> feet;
  const QmgInterval own = curve.GetInterval();
  // A failed projection gives -1, which no positive radius matches within the tolerance, so the
  // caller's check fails instead of passing by chance.
  if (curve.ProjectPoint(&own, p, true, nullptr, nullptr, 0, &feet) != 0 || feet.Count() == 0) return -1;
  return feet[0].m_dValue;
}

// Every ring point lies at the radius from the curve (single-precision
// points), and the caps face away from the tube.
void ExpectATubeAround(const QmgCurve& curve, const QmPolyBrepModel& model, double radius) {
  const QmStoredArrayOfSolidFaceTessData* t = StoredOf(model);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->GetNumberOfFaces(), 3u);
  // The accessor is non-const, hence the cast; the array is only read here.
  const QmTArray<float>& c = const_cast<QmStoredArrayOfSolidFaceTessData*>(t)->GetCoordinatesForWrite();
  const uint32_t points = c.GetCount() / 3;
  ASSERT_GT(points, 2u);
  for (uint32_t i = 0; i + 2 < points; ++i) {  // the last two are the cap centres
    const QmgVector3d p(c[3 * i], c[3 * i + 1], c[3 * i + 2]);
    EXPECT_NEAR(DistanceToCurve(curve, p), radius, 1e-5 * (1 + radius)) << i;
  }
  EXPECT_EQ(t->m_aFaces[0].m_usUsedEntities, 0x80);
  EXPECT_EQ(t->m_aFaces[1].m_usUsedEntities, 0x40);
  EXPECT_EQ(t->m_aFaces[2].m_usUsedEntities, 0x40);
}

}  // namespace

TEST(QmTessellatedPipe, AStraightSegmentGivesTwoRingsOneStripAndTwoFans) {
  // Declared first, so it is destroyed last, after the curve and the model.
  QmKernelStarter kernel;
  QmgCountedPtr<QmgCurve> line;
  ASSERT_EQ(QmKGeomCreateSegmentCurve(QmgVector3d(0, 0, 0), QmgVector3d(0, 0, 10), 3, &line), 0u);
  const double radius = 1.0, chord = 0.01, angle = 10.0;
  QmCstPtr<QmPolyBrepModel> model;
  ASSERT_EQ(CreateTessellatedPipe(*line, &radius, &chord, &angle, 0, model), 0u);
  ASSERT_TRUE(model);
  EXPECT_TRUE(model->IsSolid());
  ExpectATubeAround(*line, *model, radius);
  const QmStoredArrayOfSolidFaceTessData* t = StoredOf(*model);
  // One strip of 2M vertices between the two rings, fans of M + 1.
  const QmStoredFaceTessData& side = t->m_aFaces[0];
  ASSERT_EQ(side.m_aTriangulatedSizes.GetCount(), 2u);
  EXPECT_EQ(side.m_aTriangulatedSizes[0], 1u);
  // The strip takes its vertices from both rings, so half its size is M. With M = 9: a strip of
  // 18, 20 points with the two cap centres (60 floats), and fans of 10.
  const uint32_t ring = side.m_aTriangulatedSizes[1] / 2;
  EXPECT_EQ(const_cast<QmStoredArrayOfSolidFaceTessData*>(t)->GetCoordinatesForWrite().GetCount(), 3 * (2 * ring + 2));
  for (int cap = 1; cap <= 2; ++cap) {
    ASSERT_EQ(t->m_aFaces[cap].m_aTriangulatedSizes.GetCount(), 2u);
    EXPECT_EQ(t->m_aFaces[cap].m_aTriangulatedSizes[1], (ring + 1) | 0x40000000u);
  }
  // The start cap's normal runs back along the axis, the end cap's forward.
  QmStoredArrayOfSolidFaceTessData* w = const_cast<QmStoredArrayOfSolidFaceTessData*>(t);
  const QmTArray<float>& normals = w->GetNormalsForWrite();
  const QmTArray<uint32_t>& indexes = w->GetTriangulatedIndicesForWrite();
  // An index entry is already an offset into the float array, so + 2 reaches z without a factor of
  // 3; z is the axis of this segment.
  EXPECT_LT(normals[indexes[t->m_aFaces[1].m_uiTriangulatedStart] + 2], 0.0f);
  EXPECT_GT(normals[indexes[t->m_aFaces[2].m_uiTriangulatedStart] + 2], 0.0f);
}

TEST(QmTessellatedPipe, ATightArcIsRefinedAndTheRingsStayOnTheTube) {
  QmKernelStarter kernel;
  QmgAxis2Placement placement;
  QmgCountedPtr<QmgCurve> arc;
  ASSERT_EQ(QmKGeomCreateCircleCurve(placement, 5.0, &arc, 0.0, 180.0, 3), 0u);
  const double radius = 0.5, chord = 0.001, angle = 40.0;
  QmCstPtr<QmPolyBrepModel> model;
  ASSERT_EQ(CreateTessellatedPipe(*arc, &radius, &chord, &angle, 0, model), 0u);
  ASSERT_TRUE(model);
  ExpectATubeAround(*arc, *model, radius);
  // The straight segment has one strip; four or more over 180 degrees means 45 degrees or less per
  // strip on average.
  EXPECT_GE(StoredOf(*model)->m_aFaces[0].m_aTriangulatedSizes[0], 4u);
}

TEST(QmTessellatedPipe, BadArgumentsGetAStatusAndNoModel) {
  QmKernelStarter kernel;
  QmgCountedPtr<QmgCurve> line;
  ASSERT_EQ(QmKGeomCreateSegmentCurve(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), 3, &line), 0u);
  const double good = 0.1, zero = 0.0, negative = -1.0, nan = std::numeric_limits<double>::quiet_NaN(), angle = 10;
  // NaN fails every ordered comparison, so a plain "radius <= 0" test would let it through. The
  // cast gives the null entry the same type as the others, which the braced list needs.
  for (const double* radius : {&zero, &negative, &nan, static_cast<const double*>(nullptr)}) {
    QmCstPtr<QmPolyBrepModel> model;
    EXPECT_NE(CreateTessellatedPipe(*line, radius, &good, &angle, 0, model), 0u);
    EXPECT_FALSE(model);
  }
  QmCstPtr<QmPolyBrepModel> model;
  EXPECT_NE(CreateTessellatedPipe(*line, &good, &nan, &angle, 0, model), 0u);
  EXPECT_FALSE(model);
}
