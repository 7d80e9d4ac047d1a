// Surfaces made private to a set of slots: one copy per distinct surface,
// every listed slot redirected, other holders untouched, the sources kept
// readable for the caller.
#include <gtest/gtest.h>

#include "QmgSurfaceTestHelpers.h"
#include "qmkgeom/QmKGeomUnshareSurfaces.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgPlane.h"

using qmgsurftest::TiltedPlacement;

TEST(QmKGeomUnshareSurfaces, OneCopyPerSurfaceInOrderOfFirstSlot) {
  QmgCountedPtr<QmgSurface> plane, cylinder;
  ASSERT_EQ(QmgPlane::Create(TiltedPlacement(), &plane), 0u);
  ASSERT_EQ(QmgCylinder::Create(TiltedPlacement(), 2.0, &cylinder), 0u);
  // Slots: cylinder, plane, cylinder, an empty slot; the test's own
  // holders stand for owners outside the list.
  QmgCountedPtr<QmgSurface> a(cylinder.Get()), b(plane.Get()), c(cylinder.Get()), empty;
  QmgCountedPtr<QmgSurface>* slots[] = {&a, &b, nullptr, &c, &empty};
  QmgArray<QmgSurface*> copies, sources;
  ASSERT_EQ(QmKGeomUnshareSurfaces(slots, 5, &copies, &sources), 0u);

  ASSERT_EQ(copies.Count(), 2u);
  ASSERT_EQ(sources.Count(), 2u);
  EXPECT_EQ(sources[0], cylinder.Get());
  EXPECT_EQ(sources[1], plane.Get());
  EXPECT_EQ(a.Get(), copies[0]);
  EXPECT_EQ(c.Get(), copies[0]);  // what the slots shared stays shared
  EXPECT_EQ(b.Get(), copies[1]);
  EXPECT_EQ(empty.Get(), nullptr);
  EXPECT_NE(copies[0], cylinder.Get());
  EXPECT_EQ(copies[0]->GetType(), cylinder->GetType());
  EXPECT_EQ(copies[0]->GetReferenceCount(), 2u);

  // The copy changes alone.
  ASSERT_EQ(copies[0]->SetDomain(QmgDomain(0.0, 0.0, 90.0, 1.0)), 0u);
  EXPECT_NE(cylinder->GetDomain(), copies[0]->GetDomain());

  // The sources hold one reference for the caller: the test's holders and
  // that one.
  EXPECT_EQ(cylinder->GetReferenceCount(), 2u);
  for (uint32_t i = 0; i < sources.Count(); ++i) QmgCountedObject::Release(sources[i]);
  EXPECT_EQ(cylinder->GetReferenceCount(), 1u);
}

TEST(QmKGeomUnshareSurfaces, SourcesOutliveTheirLastSlot) {
  // A surface held by the listed slot alone: the slot lets it go, the
  // caller's reference keeps it readable.
  QmgCountedPtr<QmgSurface> only;
  ASSERT_EQ(QmgPlane::Create(TiltedPlacement(), &only), 0u);
  QmgCountedPtr<QmgSurface>* slots[] = {&only};
  QmgArray<QmgSurface*> sources;
  ASSERT_EQ(QmKGeomUnshareSurfaces(slots, 1, nullptr, &sources), 0u);
  ASSERT_EQ(sources.Count(), 1u);
  EXPECT_NE(sources[0], only.Get());
  EXPECT_EQ(sources[0]->GetReferenceCount(), 1u);
  EXPECT_EQ(sources[0]->GetType(), only->GetType());
  // A second call empties the arrays it is given first, letting the
  // sources' references go.
  ASSERT_EQ(QmKGeomUnshareSurfaces(slots, 0, nullptr, &sources), 0u);
  EXPECT_EQ(sources.Count(), 0u);
}

TEST(QmKGeomUnshareSurfaces, NullSlotArrayIsRefused) {
  QmgArray<QmgSurface*> copies;
  EXPECT_EQ(QmKGeomUnshareSurfaces(nullptr, 3, &copies, nullptr), 200u);
  EXPECT_EQ(QmKGeomUnshareSurfaces(nullptr, 0, &copies, nullptr), 0u);
  EXPECT_EQ(copies.Count(), 0u);
}
