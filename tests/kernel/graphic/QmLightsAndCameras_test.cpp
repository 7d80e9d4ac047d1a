// Lights, cameras and scene display parameters: kinds and copies, the
// camera's placement and its fit to a box, and what the scene parameters
// own.
#include <gtest/gtest.h>

#include <cmath>

#include "base/QmStrongAssertFailed.h"
#include "core/QmCstPtr.h"
#include "graphic/QmCamera.h"
#include "graphic/QmDirectionalLight.h"
#include "graphic/QmLight.h"
#include "graphic/QmPointLight.h"
#include "graphic/QmSceneDisplayParameters.h"
#include "graphic/QmSpotLight.h"
#include "qmkgeom/QmgCountedObject.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgTransformation.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

TEST(QmLight, KindsAnswerTheirTypeAndCloneWithTheirFields) {
  const QmLight ambient;
  EXPECT_EQ(ambient.GetLightType(), 0u);
  EXPECT_EQ(ambient.GetAmbientColorIndex(), 0xFFFFFFFFu);
  EXPECT_EQ(ambient.GetDiffuseColorIndex(), 0xFFFFFFFFu);
  EXPECT_EQ(ambient.GetSpecularColorIndex(), 0xFFFFFFFFu);

  const double direction[3] = {0, 0, -1};
  QmSpotLight spot(0, 3, 6, direction, 0.5, 2.0);
  spot.SetNameW(u"spot");
  // A spot light answers to the numbers of the point light and of the base light too. Code that
  // needs the exact kind has to compare GetType, which gives 1001634 here.
  EXPECT_TRUE(spot.IsKindOf(1001632));   // a point light
  EXPECT_TRUE(spot.IsKindOf(1001631));
  EXPECT_FALSE(spot.IsKindOf(1001633));  // not a directional light
  // This constructor takes no attenuation, so the field inherited from the point light stays at
  // zero.
  EXPECT_EQ(spot.m_dConstantAttenuation, 0.0);

  const double location[3] = {1, 2, 3};
  const QmPointLight point(0, 0, 0, location, 1.0, 0.5, 0.25);
  const QmDirectionalLight directional(3, 3, 3, direction, 0.75);
  EXPECT_EQ(QmDirectionalLight().m_dIntensity, 1.0);

  // The lights are held through base pointers, so Clone has to pick the real class by itself. A
  // sliced copy would answer 0 and 1001631 in every row.
  const struct {
    const QmLight* light;
    uint32_t type, typeId;
  } cases[] = {{&ambient, 0, 1001631}, {&point, 1, 1001632}, {&directional, 2, 1001633}, {&spot, 3, 1001634}};
  for (const auto& c : cases) {
    QmCstPtr<QmLight> clone(c.light->Clone());
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->GetLightType(), c.type);
    EXPECT_EQ(clone->GetType(), c.typeId);
    EXPECT_EQ(clone->GetDiffuseColorIndex(), c.light->GetDiffuseColorIndex());
  }
  QmCstPtr<QmLight> clone(spot.Clone());
  // The cast is sound because the loop has just shown that a spot light's clone reports the spot
  // light's own type.
  const auto* spotClone = static_cast<const QmSpotLight*>(clone.Get());
  EXPECT_EQ(spotClone->m_dFallOffAngle, 0.5);
  EXPECT_EQ(spotClone->m_adDirection[2], -1.0);
  EXPECT_EQ(std::u16string(spotClone->GetName()), u"spot");
  QmPointLight assigned;
  assigned = point;
  EXPECT_EQ(assigned.m_adLocation[1], 2.0);
  EXPECT_EQ(assigned.m_dQuadraticAttenuation, 0.25);
}

TEST(QmCamera, PlacementLooksAlongTheViewDirection) {
  const QmCamera camera;
  QmgTransformation placement;
  ASSERT_EQ(camera.GetPlacement(placement), 0);
  EXPECT_EQ(placement.m_placement.m_origin.m_dX, 12345.0);
  // First direction: d x up with d towards the origin.
  const double s = 1.0 / std::sqrt(2.0);
  // With d = (-k, -k, -k) and up = (0, 0, 1), d x up is (-k, k, 0). Scaled to length 1 that is
  // (-0.7071, 0.7071, 0).
  EXPECT_NEAR(placement.m_placement.m_xAxis.m_dX, -s, 1e-12);
  EXPECT_NEAR(placement.m_placement.m_xAxis.m_dY, s, 1e-12);
  EXPECT_NEAR(placement.m_placement.m_xAxis.m_dZ, 0.0, 1e-12);

  const double same[3] = {1, 1, 1}, up[3] = {0, 0, 1}, along[3] = {0, 0, 5}, origin[3] = {0, 0, 0};
  // Position and look-at point coincide, so there is no view direction and no placement can be
  // built.
  const QmCamera blind(same, same, up, 1, 1, 1, 0, 1, 1, false, false);
  EXPECT_EQ(blind.GetPlacement(placement), -1);
  // The view runs from (0, 0, 5) to the origin, parallel to up. Their cross product is zero, which
  // leaves no side axis, so this fails like the case before it.
  const QmCamera upAlongView(along, origin, up, 1, 1, 1, 0, 1, 1, false, false);
  EXPECT_EQ(upAlongView.GetPlacement(placement), -1);
}

// The box is a segment of length 2 along x, centred on (1, 0, 0), which is also the look-at point.
// Only the distance along the view line should change, so the camera stays on the negative y side.
TEST(QmCamera, FitToABoxKeepsTheDirection) {
  const double box[6] = {0, 0, 0, 2, 0, 0};
  const double position[3] = {1, -10, 0}, lookAt[3] = {1, 0, 0}, up[3] = {0, 0, 1};
  QmCstPtr<QmCamera> perspective(new QmCamera(position, lookAt, up, kPi / 6, kPi / 6, 1, 0, 100, 1, false, false));
  FitCameraToBox(perspective, box, true);
  EXPECT_EQ(perspective->m_adLookAt[0], 1.0);
  EXPECT_NEAR(perspective->m_adPosition[1], -1.2 * 2 / std::tan(kPi / 6), 1e-12);
  // The literal checks the formula above on its own: 2.4 / tan(30 degrees) = 2.4 / 0.57735 =
  // 4.157. The start distance of 10 plays no part in it.
  EXPECT_NEAR(-perspective->m_adPosition[1], 4.157, 1e-3);
  EXPECT_EQ(perspective->m_dZoomFactor, 1.0);

  QmCstPtr<QmCamera> orthographic(new QmCamera(position, lookAt, up, kPi / 6, kPi / 6, 1, 0, 100, 1, true, false));
  FitCameraToBox(orthographic, box, true);
  // The orthographic camera stands at the plain length of 2, without the factor 1.2 and the
  // tangent. What it shows is set by the fields and the zoom instead.
  EXPECT_NEAR(orthographic->m_adPosition[1], -2.0, 1e-12);
  // The side axis is up x v = (0, 0, 1) x (0, -1, 0) = (1, 0, 0): corners
  // project at most 1 on it.
  EXPECT_NEAR(orthographic->m_dXFieldOfView, 1.0, 1e-12);
  // The box has no extent along the up axis, yet the Y field is 1 like the X field and does not
  // fall to zero.
  EXPECT_NEAR(orthographic->m_dYFieldOfView, 1.0, 1e-12);
  EXPECT_NEAR(orthographic->m_dZoomFactor, 2.0, 1e-12);

  // A point box falls back on the field of view; with none the zoom stays
  // finite.
  const double point[6] = {3, 3, 3, 3, 3, 3};
  // Neither the box nor the fields of view give a size here, so a zoom taken as a quotient would
  // divide by zero. It must end up as 1.
  QmCstPtr<QmCamera> flat(new QmCamera(position, lookAt, up, 0.0, 0.0, 1, 0, 100, 1, true, false));
  FitCameraToBox(flat, point, false);
  EXPECT_EQ(flat->m_dZoomFactor, 1.0);
  EXPECT_TRUE(std::isfinite(flat->m_dZoomFactor));
  EXPECT_THROW(FitCameraToBox(QmCstPtr<QmCamera>(), box, true), QmStrongAssertFailed);
}

// Ownership differs by part: lights, clipping planes and the rotation centre are the scene's own
// copies, while the camera is a counted object that several scenes may share.
TEST(QmSceneDisplayParameters, OwnsItsLightsAndPlanesAndSharesItsCamera) {
  QmSceneDisplayParameters scene;
  // A light held elsewhere stays with its holder; a copy goes in.
  QmCstPtr<QmLight> held(new QmPointLight());
  scene.AddLight(held.Get());
  // The count stays at 1 because the scene keeps a copy and takes no reference to the light passed
  // in.
  EXPECT_EQ(held->GetReferenceCount(), 1u);
  ASSERT_EQ(scene.GetLightCount(), 1u);
  EXPECT_NE(scene.GetLight(0), held.Get());
  // The stored light carries the exclusive count, which marks it as owned by the scene and not by
  // counted pointers.
  EXPECT_EQ(scene.GetLight(0)->GetReferenceCount(), kQmgExclusiveCount);
  EXPECT_EQ(scene.GetLight(0)->GetLightType(), 1u);
  // A light nobody holds is handed over (the leak checker sees the rest).
  scene.AddLight(new QmDirectionalLight());
  // A null light is ignored, so the count stays at 2 and index 2 is the first one past the end,
  // where GetLight returns null.
  scene.AddLight(nullptr);
  EXPECT_EQ(scene.GetLightCount(), 2u);
  EXPECT_EQ(scene.GetLight(2), nullptr);

  scene.m_pCamera = new QmCamera();
  const double centre[3] = {1, 2, 3};
  scene.SetRotationCentre(centre);
  QmgPlane plane;
  EXPECT_EQ(scene.AddClippingPlane(plane), 0u);
  // The plane passed in is a local object, so the scene has to keep a copy of it.
  EXPECT_NE(scene.GetClippingPlane(0), &plane);

  // The copy gets its own lights, centre and planes, and each light keeps its kind. The camera
  // pointer is the same in both scenes, which raises its count to 2.
  QmSceneDisplayParameters copy(scene);
  EXPECT_EQ(copy.GetLightCount(), 2u);
  EXPECT_NE(copy.GetLight(0), scene.GetLight(0));
  EXPECT_EQ(copy.GetLight(1)->GetLightType(), 2u);
  EXPECT_EQ(copy.m_pCamera.Get(), scene.m_pCamera.Get());
  EXPECT_EQ(scene.m_pCamera->GetReferenceCount(), 2u);
  ASSERT_NE(copy.GetRotationCentre(), nullptr);
  EXPECT_NE(copy.GetRotationCentre(), scene.GetRotationCentre());
  EXPECT_EQ(copy.GetRotationCentre()[2], 3.0);
  EXPECT_NE(copy.GetClippingPlane(0), scene.GetClippingPlane(0));

  QmSceneDisplayParameters assigned;
  // The target starts with a light of its own. The count of 2 after the assignment, and not 3,
  // shows that the old lights are replaced and not added to.
  assigned.AddLight(new QmLight());
  assigned = scene;
  EXPECT_EQ(assigned.GetLightCount(), 2u);
  EXPECT_EQ(assigned.GetClippingPlaneCount(), 1u);
  // A null pointer removes the centre, so GetRotationCentre can return null and callers have to
  // check for it.
  assigned.SetRotationCentre(nullptr);
  EXPECT_EQ(assigned.GetRotationCentre(), nullptr);
}

// Unlike GetLight, which gives null past the end, GetClippingPlane gives a default plane through
// the origin with normal z.
TEST(QmSceneDisplayParameters, PlanesPastTheEndReadTheDefaultXYPlane) {
  const QmSceneDisplayParameters empty;
  const QmgPlane* first = empty.GetClippingPlane(0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(empty.GetClippingPlane(7), first);
  // The pointer comes from another scene, so equal addresses show that the default plane belongs
  // to no single scene.
  EXPECT_EQ(QmSceneDisplayParameters().GetClippingPlane(0), first);  // one plane for every caller
  QmgVector3d origin, normal;
  ASSERT_EQ(first->GetDefinition(&origin, &normal), 0u);
  EXPECT_EQ(normal.m_dZ, 1.0);
  EXPECT_EQ(origin.m_dX, 0.0);
}

}  // namespace
