/*
 * Checks how the UV boxes of a face are worked out, along with the small point and array helpers
 * beside that. A plain record gives one box around all its loops, while a record with closed loops
 * gives one box for each loop its index list names, in the order of that list. Each call replaces
 * what the output array held, so the tests reuse one array for several faces.
 */
#include "tessellation/tessinside/QmFaceParameterDomains.h"

#include <gtest/gtest.h>

#include "kernel/tessellation/tessinside/FaceRecordSupport.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgSphere.h"
#include "tessellation/QmSolidFaceTessDataLClosed.h"
#include "tessellation/tessellationi/QmOwnedEdgeTessPoints.h"

namespace {

QmgCountedPtr<QmgSurface> Sphere() {
  QmgCountedPtr<QmgSurface> s;
  // EXPECT and not ASSERT, because ASSERT returns without a value and so cannot stand in a
  // function that returns one.
  EXPECT_EQ(QmgSphere::Create(QmgAxis2Placement(), 1.0, &s), 0u);
  return s;
}

TEST(QmFaceParameterDomains, OneBoxAroundAllLoops) {
  QmgCountedPtr<QmgSurface> plane;
  ASSERT_EQ(QmgPlane::Create(QmgAxis2Placement(), &plane), 0u);
  auto face = facetest::Face({facetest::Rectangle(0, 0, 4, 2), facetest::Rectangle(1, 1, 5, 3)});
  QmDomainArray domains;
  // A leftover box that has to be gone after the call: the count below is 1, not 2.
  domains.Append(QmgDomain(7, 7, 8, 8));
  ASSERT_EQ(ComputeFaceParameterDomains(*face, *plane, domains, true), 0);
  ASSERT_EQ(domains.GetCount(), 1u);
  EXPECT_EQ(domains[0], QmgDomain(0, 0, 5, 3));
  // No loop at all: the empty box.
  auto none = facetest::Face({});
  ASSERT_EQ(ComputeFaceParameterDomains(*none, *plane, domains, false), 0);
  ASSERT_EQ(domains.GetCount(), 1u);
  // A plain record without loops still yields one entry, so a caller has to test the box and not
  // just the count.
  EXPECT_TRUE(domains[0].IsEmpty());
}

TEST(QmFaceParameterDomains, ClosedLoopsAreClampedToTheSurface) {
  auto sphere = Sphere();  // 0..360 x -90..90
  QmCstPtr<QmSolidFaceTessDataLClosed> face(new QmSolidFaceTessDataLClosed);
  // Loop 0 strays 2e-6 below u = 0 (clamped), loop 1 5e-7 (kept); only
  // listed loops get a box.
  AddToCountedPtrArray(face->m_aClosedLoops, facetest::Loop(facetest::Rectangle(-2e-6, 0, 10, 10)).Get());
  AddToCountedPtrArray(face->m_aClosedLoops, facetest::Loop(facetest::Rectangle(-5e-7, 0, 10, 10)).Get());
  AddToCountedPtrArray(face->m_aClosedLoops, facetest::Loop(facetest::Rectangle(0, 0, 1, 1)).Get());
  face->m_aSeamIndexes.Append(1);
  face->m_aSeamIndexes.Append(0);
  QmDomainArray domains;
  ASSERT_EQ(ComputeFaceParameterDomains(*face, *sphere, domains, true), 0);
  ASSERT_EQ(domains.GetCount(), 2u);
  // The list names loop 1 first, so the first box is that loop's.
  EXPECT_EQ(domains[0].m_min.m_dX, -5e-7);
  EXPECT_EQ(domains[1].m_min.m_dX, 0.0);
  // No listed loop: nothing to mesh.
  face->m_aSeamIndexes.m_uiCount = 0;
  ASSERT_EQ(ComputeFaceParameterDomains(*face, *sphere, domains, true), 0);
  EXPECT_EQ(domains.GetCount(), 0u);
}

TEST(QmFaceParameterDomains, PointHelpers) {
  EXPECT_TRUE(PrecedesOnIsoLine(QmgVector2d(1, 1), QmgVector2d(1, 1)));
  EXPECT_TRUE(PrecedesOnIsoLine(QmgVector2d(1, 1), QmgVector2d(1, 2)));
  EXPECT_FALSE(PrecedesOnIsoLine(QmgVector2d(1, 2), QmgVector2d(1, 1)));
  // The smaller u decides and v counts only between equal u; a point also precedes itself.
  EXPECT_TRUE(PrecedesOnIsoLine(QmgVector2d(0, 5), QmgVector2d(1, 0)));
  EXPECT_TRUE(HasSameU(QmgVector2d(1, 0), QmgVector2d(1 + 5e-13, 9)));
  QmgVector2d a(1, 2), b(3, 4);
  SwapPoint2d(a, b);
  EXPECT_EQ(a, QmgVector2d(3, 4));
  QmOwnedEdgeTessPoints scoped;
  QmEdgeTessPointArray& points = scoped;
  ResizeEdgeTessPointArray(points, 3);
  ASSERT_EQ(points.m_uiCount, 3u);
  EXPECT_EQ(points.m_pData[2].m_uiPoolIndex, kQmNoPoolIndex);
  EXPECT_EQ(points.m_pData[2].m_oUV, QmgVector2d(kQmNoUV, kQmNoUV));
  QmDomainArray domains;
  for (int i = 0; i < 4; ++i) domains.Append(QmgDomain(i, i, i + 1, i + 1));
  // Reserving less than the array holds cuts it: of four boxes two remain.
  ReserveDomainArray(domains, 2);
  EXPECT_EQ(domains.GetCount(), 2u);
  EXPECT_EQ(domains.GetCapacity(), 2u);
}

}  // namespace
