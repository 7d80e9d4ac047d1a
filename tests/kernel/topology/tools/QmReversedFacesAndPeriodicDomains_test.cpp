// Reversed faces given swapped surfaces of their own, and face domains on
// surfaces of revolution moved into reference periods: the shape sampled
// before and after, the domains, loop and shell orientations, the checks.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "BrepRepairTestSupport.h"
#include "QmSampleBodies.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgTorus.h"
#include "topology/QmConnex.h"
#include "topology/QmShell.h"
#include "topology/tools/QmCreateFaceFromSurface.h"
#include "topology/tools/QmReversedFacesAndPeriodicDomains.h"
#include "topology/tools/QmToolStatus.h"

namespace {

using repairtest::CheckBody;
using repairtest::FacesOf;

// Takes the first connex and its first shell unchecked, so the body must have both; later shells
// are never looked at.
QmShell& FirstShell(QmBrepData& body) { return *body.GetConnexArray().m_pData[0]->GetShell(0); }

// The face covers the domain the surface has at this moment, so callers call SetDomain first.
// EXPECT is used because ASSERT needs a function returning void.
QmCstPtr<QmBrepData> BodyOn(QmgSurface& surface) {
  QmBrepData* made = nullptr;
  EXPECT_EQ(0u, QmBrepDataTools::CreateBrepDataFromSurface(surface, 1e-6, &made, 1));
  return QmCstPtr<QmBrepData>(made);
}

// The outward normal of the face at the images of its parameter curves:
// the surface normal, turned round for a face used reversed.
std::vector<QmgVector3d> OutwardNormals(QmBrepData& body) {
  std::vector<QmgVector3d> normals;
  QmShell& shell = FirstShell(body);
  for (uint32_t f = 0; f < shell.GetNumberOfFaces(); ++f) {
    QmFace* face = shell.GetFace(f);
    // Orientation 0 means the shell uses the face reversed, so its outward normal is the negated
    // surface normal.
    const double sense = shell.GetFaceOrientation(f) == 0 ? -1.0 : 1.0;
    QmgDomain d;
    face->GetUVDomain(d);
    QmgVector3d n;
    // One point per face, 70 % along u and 40 % along v. Being off-centre and different in both
    // directions, it does not coincide with its own mirror image when u and v are exchanged.
    EXPECT_EQ(0u, face->GetSurface()->EvaluateNormal(
                      QmgVector2d(0.3 * d.m_min.m_dX + 0.7 * d.m_max.m_dX, 0.6 * d.m_min.m_dY + 0.4 * d.m_max.m_dY),
                      &n));
    normals.push_back(n * sense);
  }
  return normals;
}

TEST(SwapUVOfReversedFaces, ReversedPlaneFaceAgreesWithItsShellAfterwards) {
  QmgCountedPtr<QmgSurface> plane;
  ASSERT_EQ(0u, QmgPlane::Create(QmgAxis2Placement(), &plane));
  ASSERT_EQ(0u, plane->SetDomain(QmgDomain(0, 0, 2, 1)));
  QmCstPtr<QmBrepData> body = BodyOn(*plane);
  QmShell& shell = FirstShell(*body);
  QmFace* face = shell.GetFace(0);
  // Puts the same face back with orientation 0, which makes it a reversed face without touching
  // its surface or loop.
  ASSERT_EQ(0u, shell.SetFace(0, QmCstPtr<QmFace>(face), 0));
  const uint8_t loopOrientation = face->GetLoop(0)->GetOrientation();
  const std::vector<QmgVector3d> images = repairtest::UVCurveImages(*body);
  // The outward normal as the point sees it, before the swap: the point at
  // the swapped parameters afterwards.
  QmgVector3d before;
  // This is the plane's own normal, without the shell's sense. The face is reversed here, so its
  // outward normal is the opposite of this one.
  ASSERT_EQ(0u, plane->EvaluateNormal(QmgVector2d(1.4, 0.4), &before));

  ASSERT_EQ(0u, QmBrepDataTools::SwapUVOfReversedFaces(*body));
  EXPECT_EQ(1u, shell.GetFaceOrientation(0));
  EXPECT_NE(plane.Get(), face->GetSurface());
  QmgDomain domain;
  face->GetUVDomain(domain);
  // Exchanging u and v turns the 2 by 1 domain into 1 by 2.
  EXPECT_EQ(QmgDomain(0, 0, 1, 2), domain);
  // The exchange mirrors the parameter plane, so a loop that ran counter-clockwise now runs
  // clockwise and its flag has to follow.
  EXPECT_NE(loopOrientation, face->GetLoop(0)->GetOrientation());
  repairtest::ExpectSamePoints(images, repairtest::UVCurveImages(*body), 1e-12, "swapped plane");
  QmgVector3d after;
  // The point (1.4, 0.4) now has the parameters (0.4, 1.4). With the face used forwards, the
  // surface normal is itself the outward one, hence minus the normal taken before.
  ASSERT_EQ(0u, face->GetSurface()->EvaluateNormal(QmgVector2d(0.4, 1.4), &after));
  EXPECT_NEAR(0.0, repairtest::Distance(before * -1.0, after), 1e-12);
  EXPECT_EQ(0u, CheckBody(*body));
}

TEST(SwapUVOfReversedFaces, BodyWhoseFacesAgreeIsLeftAlone) {
  QmCstPtr<QmBrepData> body(CreateSampleUnitCube());
  ASSERT_TRUE(body);
  std::vector<const QmgSurface*> surfaces;
  for (QmFace* face : FacesOf(*body)) surfaces.push_back(face->GetSurface());
  // Compared below with tolerance 0.0: an untouched body must give exactly the same numbers, not
  // merely close ones.
  const std::vector<QmgVector3d> normals = OutwardNormals(*body);
  ASSERT_EQ(0u, QmBrepDataTools::SwapUVOfReversedFaces(*body));
  const std::vector<QmFace*> faces = FacesOf(*body);
  for (size_t i = 0; i < faces.size(); ++i) EXPECT_EQ(surfaces[i], faces[i]->GetSurface());
  repairtest::ExpectSamePoints(normals, OutwardNormals(*body), 0.0, "cube normals");
}

// The domain is given to the surface before the body is built, and expected is the surface's
// domain after the shift. An empty optional reaches the tool as a null pointer, meaning no
// reference for that direction.
struct ShiftCase {
  const char* name;
  bool torus;
  QmgDomain domain;
  std::optional<double> first, torusReference;
  uint8_t clamp;
  QmgDomain expected;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ShiftCase; otherwise failures print the raw bytes of the case.
void PrintTo(const ShiftCase& c, std::ostream* os) { *os << c.name; }

// Angles are in degrees with a period of 360. Reference 0 takes 727 down two periods to 7 and -353
// up one to 7; reference 100 takes 7 up to 367. For 720 - 1e-10 a plain floor would remove one
// period and leave almost 360, while the expected start is -1e-10. Clamping widens 10..20 to the
// full 0..360. The torus case moves v only, from 400..450 to 40..90.
const ShiftCase kShifts[] = {
    {"OnePeriodUp", false, {367, 0, 369, 1}, 0.0, {}, 0, {7, 0, 9, 1}},
    {"TwoPeriodsUp", false, {727, 0, 729, 1}, 0.0, {}, 0, {7, 0, 9, 1}},
    {"BelowTheReference", false, {-353, 0, -351, 1}, 0.0, {}, 0, {7, 0, 9, 1}},
    {"ReferenceNotZero", false, {7, 0, 9, 1}, 100.0, {}, 0, {367, 0, 369, 1}},
    // Starting a hair below two periods: moved down to the reference, not
    // left a period above it.
    {"JustBelowAPeriodEnd", false, {720 - 1e-10, 0, 725, 1}, 0.0, {}, 0, {-1e-10, 0, 5, 1}},
    {"ClampedOnRequest", false, {10, 0, 20, 1}, 0.0, {}, 1, {0, 0, 360, 1}},
    {"NoReference", false, {367, 0, 369, 1}, {}, {}, 0, {367, 0, 369, 1}},
    {"TorusTube", true, {0, 400, 360, 450}, {}, 0.0, 0, {0, 40, 360, 90}},
};

class ShiftPeriodicDomains : public testing::TestWithParam<ShiftCase> {};

TEST_P(ShiftPeriodicDomains, MovesDomainAndCurvesTogether) {
  const ShiftCase& c = GetParam();
  QmgCountedPtr<QmgSurface> surface;
  if (c.torus) {
    ASSERT_EQ(0u, QmgTorus::Create(QmgAxis2Placement(), 3.0, 1.0, &surface));
  } else {
    ASSERT_EQ(0u, QmgCylinder::Create(QmgAxis2Placement(), 1.0, &surface));
  }
  ASSERT_EQ(0u, surface->SetDomain(c.domain));
  QmCstPtr<QmBrepData> body = BodyOn(*surface);
  QmFace* face = FacesOf(*body).at(0);
  const std::vector<QmgVector3d> images = repairtest::UVCurveImages(*body);
  // Shows the body passes before the shift, so a failure of the same check at the end comes from
  // the shift.
  ASSERT_EQ(0u, CheckBody(*body));
  const double* first = c.first ? &*c.first : nullptr;
  const double* torus = c.torusReference ? &*c.torusReference : nullptr;
  ASSERT_EQ(0u, QmBrepDataTools::ShiftPeriodicDomains(*body, first, nullptr, nullptr, torus, c.clamp));
  // The surface is asked of the face again, so the test holds whether the tool changes it in place
  // or replaces it.
  const QmgDomain now = face->GetSurface()->GetDomain();
  EXPECT_NEAR(c.expected.m_min.m_dX, now.m_min.m_dX, 1e-9);
  EXPECT_NEAR(c.expected.m_max.m_dX, now.m_max.m_dX, 1e-9);
  EXPECT_NEAR(c.expected.m_min.m_dY, now.m_min.m_dY, 1e-9);
  EXPECT_NEAR(c.expected.m_max.m_dY, now.m_max.m_dY, 1e-9);
  // Moving by whole periods leaves every point where it was; a shift by any other angle would show
  // here.
  repairtest::ExpectSamePoints(images, repairtest::UVCurveImages(*body), 1e-9, c.name);
  EXPECT_EQ(0u, CheckBody(*body));
}

// The case names become part of the test names, so they must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ShiftPeriodicDomains, testing::ValuesIn(kShifts),
                         [](const testing::TestParamInfo<ShiftCase>& info) { return info.param.name; });

}  // namespace
