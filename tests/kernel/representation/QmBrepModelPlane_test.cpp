/*
 * Exercises QmPlane as built empty, from a body and from a surface, then its surface lookups and
 * its two ways of being cloned. Tests on the PlaneTest fixture may swap entries of the shared
 * service tables, since the fixture puts them back, while the plain TESTs run on the library's own
 * registrations. Lookups are checked by pointer identity: a test puts surfaces on the body's faces
 * and the plane must answer with that very object, or with null.
 */
#include <string>

#include <gtest/gtest.h>

#include "QmBrepModelTestSupport.h"
#include "QmSampleBodies.h"
#include "base/QmStrongAssertFailed.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgPlane.h"
#include "representation/QmCoordinateSystem.h"
#include "representation/QmPlane.h"

namespace {

using breptest::NewBody;

// Puts the surface on every face of the item's body.
void SetFaceSurfaces(QmBrepModel& item, QmgSurface* surface) {
  // Each face gets the same surface object, not an equal copy, so the pointer comparisons in the
  // tests hold.
  QmTArray<QmFace*> faces;
  item.GetBrepData()->GetFaces(faces, nullptr);
  for (uint32_t i = 0; i < faces.GetCount(); ++i) faces[i]->SetSurface(surface);
}

class PlaneTest : public breptest::BrepModelTest {};

TEST_F(PlaneTest, ConstructionKeepsTheLegacyTypeIdOfAPlane) {
  QmPlane empty;
  EXPECT_EQ(empty.GetLegacyTypeId(), 1000055u);
  EXPECT_EQ(empty.GetBrepKind(), 0u);
  EXPECT_EQ(empty.GetBrepData(), nullptr);

  QmPlane onBody(NewBody(nullptr, 1));
  EXPECT_EQ(onBody.GetLegacyTypeId(), 1000055u);
  EXPECT_NE(onBody.GetBrepData(), nullptr);
  EXPECT_EQ(onBody.m_aPureFaces.m_uiCount, 0u);  // not rebuilt by this constructor
}

TEST_F(PlaneTest, ConstructionFromASurfaceNeedsTheBodyCreation) {
  QmgCountedPtr<QmgSurface> surface(new QmgPlane);
  // Without the topology's body creation a plane cannot be made.
  BrepDataServices().createFromSurface = nullptr;  // the fixture restores it
  // The inner braces let a declaration stand as the statement under test, so the throw comes from
  // the constructor itself.
  EXPECT_THROW({ QmPlane failed(*surface); }, QmStrongAssertFailed);
}

// On the library's own registrations: the topology makes the one-face body
// of the surface, whose face the plane then answers.
TEST(QmPlaneOnTheTopology, ConstructionFromASurface) {
  QmgAxis2Placement frame;
  frame.m_origin = QmgVector3d(1.0, 2.0, 3.0);
  QmgCountedPtr<QmgSurface> surface;
  ASSERT_EQ(QmgPlane::Create(frame, &surface), 0u);
  QmCstPtr<QmPlane> plane(new QmPlane(*surface));
  ASSERT_NE(plane->GetBrepData(), nullptr);
  EXPECT_EQ(plane->GetBrepData()->CountFaces(), 1u);
  EXPECT_EQ(plane->GetLegacyTypeId(), 1000055u);
  EXPECT_EQ(plane->GetBrepKind(), 0u);
  // Must stop the test on failure, because the check of the face's class reads element 0.
  ASSERT_EQ(plane->m_aPureFaces.m_uiCount, 1u);
  // The face of an unbounded plane is not bounded by its surface: a
  // trimmed planar face.
  EXPECT_NE(dynamic_cast<QmNewPureTrimmedPlanarFace*>(plane->m_aPureFaces.m_pData[0].Get()), nullptr);
  EXPECT_EQ(plane->GetPlaneSurface(), surface.Get());
  EXPECT_EQ(plane->GetPlaneSurfaceInMemory(), surface.Get());
  QmgAxis2Placement out;
  EXPECT_EQ(plane->GetPlanePlacement(out).m_origin, QmgVector3d(1.0, 2.0, 3.0));
}

TEST_F(PlaneTest, PlaneSurfaceAndPlacement) {
  QmgAxis2Placement frame;
  frame.m_origin = QmgVector3d(1.0, 2.0, 3.0);
  QmgCountedPtr<QmgSurface> plane;
  ASSERT_EQ(QmgPlane::Create(frame, &plane), 0u);
  QmgCountedPtr<QmgSurface> cylinder(new QmgCylinder);

  QmCstPtr<QmPlane> item(new QmPlane(NewBody(nullptr, 1)));
  SetFaceSurfaces(*item, plane.Get());
  QmgAxis2Placement out;
  // The placement is written into the argument and the same object is returned, which lets a
  // caller read m_origin straight from the call.
  EXPECT_EQ(&item->GetPlanePlacement(out), &out);
  EXPECT_EQ(out.m_origin, QmgVector3d(1.0, 2.0, 3.0));

  // Replacing the surface on the same item shows that the lookups follow the faces' present
  // surfaces: GetSingleSurface answers with a surface of another kind, GetPlaneSurface does not.
  SetFaceSurfaces(*item, cylinder.Get());
  EXPECT_EQ(item->GetSingleSurface(), cylinder.Get());
  EXPECT_EQ(item->GetPlaneSurface(), nullptr);
  QmgAxis2Placement untouched;
  item->GetPlanePlacement(untouched);
  EXPECT_EQ(untouched, QmgAxis2Placement());

  // Two faces on the one surface share it.
  QmCstPtr<QmPlane> two(new QmPlane(NewBody(nullptr, 2)));
  SetFaceSurfaces(*two, cylinder.Get());
  EXPECT_EQ(two->GetSingleSurface(), cylinder.Get());
  QmPlane empty;
  EXPECT_EQ(empty.GetPlaneSurface(), nullptr);
}

TEST_F(PlaneTest, CloneSharesTheBodyDeepCloneTakesNone) {
  QmBrepData* body = NewBody(nullptr, 1);
  QmCstPtr<QmPlane> plane(new QmPlane(body));
  QmCoordinateSystem placement;
  plane->SetCoordinateSystemPointer(&placement);
  plane->SetNameW(u"floor");

  QmCstPtr<QmRepresentationItem> clone(plane->Clone());
  ASSERT_NE(clone.Get(), nullptr);
  EXPECT_EQ(clone->GetType(), plane->GetType());
  auto* copy = static_cast<QmPlane*>(clone.Get());
  EXPECT_EQ(copy->GetBrepData(), body);
  EXPECT_EQ(copy->GetLegacyTypeId(), 1000055u);
  // Construction from a body leaves this count at 0, so the 1 here shows that Clone fills the list
  // for the copy.
  EXPECT_EQ(copy->m_aPureFaces.m_uiCount, 1u);

  QmCstPtr<QmRepresentationItem> deep(plane->DeepClone());
  ASSERT_NE(deep.Get(), nullptr);
  EXPECT_EQ(deep->GetType(), plane->GetType());
  auto* bare = static_cast<QmPlane*>(deep.Get());
  EXPECT_EQ(bare->GetBrepData(), nullptr);
  EXPECT_TRUE(bare->HasNoGeometry());
  EXPECT_EQ(bare->GetLegacyTypeId(), 1000055u);
  EXPECT_EQ(bare->GetCoordinateSystem(), &placement);
  // A null name must end the test here, since building a std::u16string from null is undefined.
  ASSERT_NE(bare->GetName(), nullptr);
  EXPECT_EQ(std::u16string(bare->GetName()), u"floor");
  EXPECT_EQ(plane->GetBrepData(), body);
  // Locals die in reverse order, so placement goes before plane and must be detached first; clone
  // and deep are declared later and are released while it still exists.
  plane->SetCoordinateSystemPointer(nullptr);
}

// On real bodies: several faces on one surface give it; faces on
// different surfaces give none.
TEST(QmPlane, SingleSurfaceOfSeveralFacesOnOneSurface) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  ASSERT_TRUE(cube);
  QmCstPtr<QmPlane> plane(new QmPlane(cube.Get()));
  EXPECT_EQ(plane->GetSingleSurface(), nullptr);  // six planes
  QmTArray<QmFace*> faces;
  cube->GetFaces(faces, nullptr);
  // Guards the fixed indexes used below, 0 to 5.
  ASSERT_EQ(faces.GetCount(), 6u);
  QmgSurface* shared = faces[0]->GetSurface();
  for (uint32_t i = 1; i < 6; ++i) faces[i]->SetSurface(shared);
  EXPECT_EQ(plane->GetSingleSurface(), shared);
  EXPECT_EQ(plane->GetSingleSurfaceInMemory(), shared);
  EXPECT_EQ(plane->GetPlaneSurface(), shared);
  QmgCountedPtr<QmgSurface> cylinder(new QmgCylinder);
  // One differing face of six is enough for null, even in the middle, where comparing just the
  // first and last faces would miss it.
  faces[3]->SetSurface(cylinder.Get());
  EXPECT_EQ(plane->GetSingleSurface(), nullptr);
}

}  // namespace
