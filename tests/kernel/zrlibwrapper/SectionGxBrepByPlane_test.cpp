// The exported plane section: the kernel's id map and curve array, the
// tolerance factor and the 0 / -1 answers.
#include "zrlibwrapper/SectionGxBrepByPlane.h"

#include <gtest/gtest.h>

#include "../geomlib/section/GxSectionTestBodies.h"
#include "base/QmMapPtrToPtr.h"
#include "qmkgeom/QmgCountedObject.h"
#include "qmkgeom/QmgCurve.h"

namespace {

// Gives back the one reference the test holds on each curve. The array stores bare pointers, so it
// is emptied only after the loop, leaving no stale pointers behind.
void Release(QmTArray<QmgCurve*>& curves) {
  for (uint32_t k = 0; k < curves.GetCount(); ++k) QmgCountedObject::Release(curves[k]);
  curves.SetCapacity(0);
}

TEST(SectionGxBrepByPlane, SectionsWithTheCallersIdsAndAppendsKernelCurves) {
  gxtest::ContextPtr context = gxtest::MakeContext();
  GxBrep* brep = gxsection::BuildNumberedBlock(context.get(), 1, 2, 3);
  ASSERT_NE(brep, nullptr);
  // The block measures 1 x 2 x 3 from z = 0, so the first plane lies in its bottom face and yields
  // that face's four edges, while the second cuts halfway up.
  const double bottom[3] = {0, 0, 0}, across[3] = {0, 0, 1.5}, up[3] = {0, 0, 1};
  QmMapPtrToPtr ids;
  QmTArray<QmgCurve*> curves;
  ASSERT_EQ(SectionGxBrepByPlane(brep, bottom, up, 1.0, kQmSectionAngle, &ids, &curves), 0);
  EXPECT_EQ(curves.GetCount(), 4u);
  EXPECT_EQ(ids.GetCount(), 4u);
  // The same edges again: already output, so nothing is appended.
  ASSERT_EQ(SectionGxBrepByPlane(brep, bottom, up, 1.0, kQmSectionAngle, &ids, &curves), 0);
  EXPECT_EQ(curves.GetCount(), 4u);
  // A crossing plane appends its four lines after them.
  ASSERT_EQ(SectionGxBrepByPlane(brep, across, up, 10.0, kQmSectionAngle, &ids, &curves), 0);
  // This must stop the test on a mismatch, because the loop below indexes entries 4 to 7; entries
  // 0 to 3 are still the bottom edges.
  ASSERT_EQ(curves.GetCount(), 8u);
  double length = 0.0;
  for (uint32_t k = 4; k < 8; ++k) {
    double l = 0.0;
    ASSERT_EQ(curves[k]->ComputeLength(nullptr, 1e-10, &l), 0u);
    QmgVector3d p;
    ASSERT_EQ(curves[k]->EvaluatePoint(curves[k]->GetInterval().m_dMin, &p), 0u);
    EXPECT_NEAR(p.m_dZ, 1.5, 1e-9);
    length += l;
  }
  // The cut is a 1 x 2 rectangle, so its four sides sum to 2 * (1 + 2) = 6.
  EXPECT_NEAR(length, 6.0, 1e-9);
  Release(curves);
  delete brep;
}

TEST(SectionGxBrepByPlane, MissingArgumentsAnswerMinusOne) {
  gxtest::ContextPtr context = gxtest::MakeContext();
  GxBrep* brep = gxsection::BuildNumberedBlock(context.get(), 1, 1, 1);
  // The plane passes through the middle of the unit block, so the -1 answers come from the null
  // argument and not from a plane that misses.
  const double point[3] = {0, 0, 0.5}, normal[3] = {0, 0, 1};
  QmMapPtrToPtr ids;
  QmTArray<QmgCurve*> curves;
  EXPECT_EQ(SectionGxBrepByPlane(nullptr, point, normal, 1.0, kQmSectionAngle, &ids, &curves), -1);
  EXPECT_EQ(SectionGxBrepByPlane(brep, nullptr, normal, 1.0, kQmSectionAngle, &ids, &curves), -1);
  EXPECT_EQ(SectionGxBrepByPlane(brep, point, normal, 1.0, kQmSectionAngle, nullptr, &curves), -1);
  EXPECT_EQ(SectionGxBrepByPlane(brep, point, normal, 1.0, kQmSectionAngle, &ids, nullptr), -1);
  // No refused call appended a curve, so there is nothing to release here.
  EXPECT_EQ(curves.GetCount(), 0u);
  delete brep;
}

}  // namespace
