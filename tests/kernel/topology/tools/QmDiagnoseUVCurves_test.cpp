// The read-only UV-curve diagnosis: one finding per broken body, nothing
// changed.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "UVToolsTestSupport.h"
#include "topology/tools/QmDiagnoseUVCurves.h"
#include "topology/tools/QmToolStatus.h"

using namespace uvtest;
using namespace QmBrepDataTools;

namespace {

struct DiagnosisCase {
  const char* name;
  QmBrepData* (*make)();
  std::function<void(QmBrepData&)> breakBody;
  UVCheckSettings settings;
  // The expected entries, in face order: {flags, face index}.
  std::vector<UVFaceDiagnosis> expected;
};

uint32_t IndexOf(QmBrepData& body, const QmFace* face) {
  QmTArray<QmFace*> faces;
  body.GetFaces(faces, nullptr);
  for (uint32_t i = 0; i < faces.GetCount(); ++i)
    if (faces[i] == face) return i;
  return 0xFFFFFFFFu;
}

// Gaps below a micrometre are rounding, not gaps.
const UVCheckSettings kGap{1e-6, false, 0.0, false};

void ShiftTopCircle(QmBrepData& body) {
  QmFace* face = FaceOfKind(body, kQmgTypeCylinder);
  ShiftUV(*face, 0, 2, PeriodU(*face), 0);
}

TEST(DiagnoseUVCurves, FlagsEachFault) {
  Body cylinder(CreateSampleCylinder());
  const uint32_t lateral = IndexOf(*cylinder, FaceOfKind(*cylinder, kQmgTypeCylinder));
  const DiagnosisCase cases[] = {
      {"sound_cube", CreateSampleUnitCube, [](QmBrepData&) {}, kGap, {}},
      {"sound_cylinder", CreateSampleCylinder, [](QmBrepData&) {}, kGap, {}},
      {"sound_torus", CreateSampleTorus, [](QmBrepData&) {}, kGap, {}},
      {"face_without_loops", CreateSampleUnitCube,
       [](QmBrepData& b) { FaceOfKind(b, kQmgTypePlane)->SetLoopCount(0); }, kGap, {{kUVNoLoop, 0}}},
      {"coedge_without_uv_curve", CreateSampleCylinder,
       [](QmBrepData& b) { FaceOfKind(b, kQmgTypeCylinder)->GetLoop(0)->GetCoEdge(1)->SetUVCurve(nullptr); }, kGap,
       {{kUVMissingCurve, lateral}}},
      // The top circle a period above the domain: a chain that could move
      // by a period, beyond the domain, and a gap to the rest of the loop.
      {"chain_one_period_above", CreateSampleCylinder, ShiftTopCircle, kGap,
       {{kUVChainOutsideDomain | kUVChainMovableByPeriods | kUVGapBetweenChains, lateral}}},
      // A relative margin of twice the larger domain size takes the chain
      // in: only the gap is left.
      {"relative_margin_scales", CreateSampleCylinder, ShiftTopCircle, {1e-6, false, 2.0, true},
       {{kUVGapBetweenChains, lateral}}},
      // A gap tolerance of two periods hides the gap.
      {"gap_tolerance_absolute", CreateSampleCylinder, ShiftTopCircle, {720.0, false, 2.0, true}, {}},
      // The sphere's seam loop: the partners a period apart; the pole
      // loops are point loops; the gap across the poles is not a gap.
      {"sphere_seam_and_poles", CreateSampleSphere, [](QmBrepData&) {}, kGap,
       {{kUVSeamPartnersClose | kUVPointLoop, 0}}},
  };
  for (const DiagnosisCase& c : cases) {
    SCOPED_TRACE(c.name);
    Body body(c.make());
    c.breakBody(*body);
    const Samples before = Sample(*body);
    QmTArray<UVFaceDiagnosis> result;
    EXPECT_EQ(DiagnoseUVCurves(body.Get(), result, c.settings), 0u);
    ASSERT_EQ(result.GetCount(), c.expected.size());
    for (uint32_t i = 0; i < result.GetCount(); ++i) {
      EXPECT_EQ(result[i].flags, c.expected[i].flags) << "entry " << i;
      EXPECT_EQ(result[i].faceIndex, c.expected[i].faceIndex) << "entry " << i;
    }
    ExpectSameUV(before, Sample(*body));
  }
}

TEST(DiagnoseUVCurves, BadInputGivesAStatusOrAFlag) {
  QmTArray<UVFaceDiagnosis> result;
  EXPECT_EQ(DiagnoseUVCurves(nullptr, result, {}), kQmToolBadArgument);
  uint32_t flags = 0;
  EXPECT_EQ(DiagnoseFaceUVCurves(nullptr, flags, {}, 1e-6), kQmToolBadArgument);
  // NaN UV points: the evaluation flag, no chain built on them.
  Body torus(CreateSampleTorus());
  PoisonUV(*FaceOfKind(*torus, kQmgTypeTorus)->GetLoop(0)->GetCoEdge(2));
  EXPECT_EQ(DiagnoseUVCurves(torus.Get(), result, {}), 0u);
  ASSERT_EQ(result.GetCount(), 1u);
  EXPECT_NE(result[0].flags & kUVEvaluationFailed, 0u);
  // A face with loops but no surface: a status; earlier entries stay.
  Body cube(CreateSampleUnitCube());
  QmTArray<QmFace*> faces;
  cube->GetFaces(faces, nullptr);
  faces[0]->SetLoopCount(0);
  faces[1]->SetSurface(nullptr);
  QmTArray<UVFaceDiagnosis> found;
  EXPECT_EQ(DiagnoseUVCurves(cube.Get(), found, {}), kQmToolMissing);
  ASSERT_EQ(found.GetCount(), 1u);
  EXPECT_EQ(found[0].flags, kUVNoLoop);
  // An unknown UV orientation: the status of the point query.
  Body cylinder(CreateSampleCylinder());
  FaceOfKind(*cylinder, kQmgTypeCylinder)->GetLoop(0)->GetCoEdge(1)->SetUVOrientation(2);
  QmTArray<UVFaceDiagnosis> none;
  EXPECT_EQ(DiagnoseUVCurves(cylinder.Get(), none, {}), kQmToolRefused);
}

}  // namespace
