// Seam co-edges on the wrong side, loops jumping across a seam, and
// discontinuities at co-edge junctions on periodic surfaces.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "UVToolsTestSupport.h"
#include "topology/QmTopoContext.h"
#include "topology/tools/QmAlignUVLoopsAcrossSeams.h"
#include "topology/tools/QmCheckUVCurves.h"
#include "topology/tools/QmCorrectUVContinuity.h"
#include "topology/tools/QmFindFacesWithWrongSideSeams.h"
#include "topology/tools/QmToolStatus.h"

using namespace uvtest;
using namespace QmBrepDataTools;

namespace {

uint32_t LateralIndex(QmBrepData& body) {
  QmTArray<QmFace*> faces;
  body.GetFaces(faces, nullptr);
  for (uint32_t i = 0; i < faces.GetCount(); ++i)
    if (faces[i]->GetSurface()->GetType() == kQmgTypeCylinder) return i;
  return 0xFFFFFFFFu;
}

std::vector<uint32_t> WrongSideFaces(QmBrepData& body) {
  QmTArray<uint32_t> found;
  EXPECT_EQ(FindFacesWithWrongSideSeams(&body, found), 0u);
  return std::vector<uint32_t>(found.GetData(), found.GetData() + found.GetCount());
}

TEST(FindFacesWithWrongSideSeams, ListsTheFacesOncePerWrongSeam) {
  struct Case {
    const char* name;
    std::function<void(QmFace&)> breakFace;
    uint32_t times;
  };
  const Case cases[] = {
      {"sound", [](QmFace&) {}, 0},
      // The upward seam use moved onto u = umin, the downward one onto
      // u = umax: both leave the domain's centre on their right.
      {"upward_seam_on_umin", [](QmFace& f) { ShiftUV(f, 0, 1, -PeriodU(f), 0); }, 1},
      {"both_seam_uses_swapped",
       [](QmFace& f) {
         ShiftUV(f, 0, 1, -PeriodU(f), 0);
         ShiftUV(f, 0, 3, PeriodU(f), 0);
       },
       2},
      // An unknown loop orientation matches no co-edge orientation: each
      // seam use with the centre on its left counts.
      {"unknown_loop_orientation", [](QmFace& f) { f.GetLoop(0)->SetOrientation(2); }, 2},
      {"seam_without_uv_curve",
       [](QmFace& f) {
         ShiftUV(f, 0, 1, -PeriodU(f), 0);
         f.GetLoop(0)->GetCoEdge(1)->SetUVCurve(nullptr);
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Body body(CreateSampleCylinder());
    c.breakFace(*FaceOfKind(*body, kQmgTypeCylinder));
    const Samples before = Sample(*body);
    EXPECT_EQ(WrongSideFaces(*body), std::vector<uint32_t>(c.times, LateralIndex(*body)));
    ExpectSameUV(before, Sample(*body));
  }
  // Planar faces never appear; appending keeps what the array held.
  Body cube(CreateSampleUnitCube());
  QmTArray<uint32_t> found;
  found.Append(42);
  EXPECT_EQ(FindFacesWithWrongSideSeams(cube.Get(), found), 0u);
  ASSERT_EQ(found.GetCount(), 1u);
  EXPECT_EQ(found[0], 42u);
}

TEST(FindFacesWithWrongSideSeams, TheUVCheckRemediesWhatItFinds) {
  Body body(CreateSampleCylinder());
  QmFace* face = FaceOfKind(*body, kQmgTypeCylinder);
  const Samples original = Sample(*body);
  ShiftUV(*face, 0, 1, -PeriodU(*face), 0);
  ShiftUV(*face, 0, 3, PeriodU(*face), 0);
  ASSERT_EQ(WrongSideFaces(*body).size(), 2u);
  EXPECT_EQ(CheckUVCurves(body.Get()), kQmToolChanged);
  EXPECT_TRUE(WrongSideFaces(*body).empty());
  ExpectSameUV(original, Sample(*body));
}

TEST(FindFacesWithWrongSideSeams, RefusesAContextThatKeepsFacesWhole) {
  Body body(CreateSampleCylinder());
  ShiftUV(*FaceOfKind(*body, kQmgTypeCylinder), 0, 1, -360.0, 0);
  body->GetTopoContext()->SetNoSplit(true);
  QmTArray<uint32_t> found;
  EXPECT_EQ(FindFacesWithWrongSideSeams(body.Get(), found), kQmToolRefused);
  EXPECT_EQ(found.GetCount(), 0u);
  EXPECT_EQ(FindFacesWithWrongSideSeams(nullptr, found), kQmToolBadArgument);
}

// A fault on a sample's closed face and the tools that must mend it.
struct JunctionFault {
  const char* name;
  QmBrepData* (*make)();
  uint32_t kind;
  std::function<void(QmFace&)> breakFace;
  bool aligned;    // AlignUVLoopsAcrossSeams mends it
  bool continued;  // CorrectUVContinuity mends it
};

const JunctionFault kJunctionFaults[] = {
    {"cylinder_top_circle_one_period_off", CreateSampleCylinder, kQmgTypeCylinder,
     [](QmFace& f) { ShiftUV(f, 0, 2, PeriodU(f), 0); }, true, true},
    {"cylinder_seam_one_period_below", CreateSampleCylinder, kQmgTypeCylinder,
     [](QmFace& f) { ShiftUV(f, 0, 3, -PeriodU(f), 0); }, true, true},
    {"cylinder_loop_one_period_above", CreateSampleCylinder, kQmgTypeCylinder,
     [](QmFace& f) {
       for (uint32_t c = 0; c < 4; ++c) ShiftUV(f, 0, c, PeriodU(f), 0);
     },
     false, true},
    {"torus_minor_circle_off_in_v", CreateSampleTorus, kQmgTypeTorus,
     [](QmFace& f) { ShiftUV(f, 0, 1, 0, -PeriodV(f)); }, true, true},
    {"torus_coedge_off_in_u_and_v", CreateSampleTorus, kQmgTypeTorus,
     [](QmFace& f) { ShiftUV(f, 0, 2, PeriodU(f), PeriodV(f)); }, false, true},
};

class JunctionRepair : public ::testing::TestWithParam<JunctionFault> {};

void ExpectMended(const JunctionFault& fault, uint32_t (*repair)(QmBrepData*), bool mends) {
  Body body(fault.make());
  QmFace* face = FaceOfKind(*body, fault.kind);
  const Samples original = Sample(*body);
  const uint32_t consistency = Consistency(*body);
  fault.breakFace(*face);
  ASSERT_FALSE(FaceUVSound(*face));
  const Samples broken = Sample(*body);
  const uint32_t status = repair(body.Get());
  ExpectSameImages(original, Sample(*body));
  if (mends) {
    EXPECT_EQ(status, kQmToolChanged);
    EXPECT_TRUE(FaceUVSound(*face));
    ExpectSameUV(original, Sample(*body));
    EXPECT_EQ(Consistency(*body), consistency);
    EXPECT_EQ(repair(body.Get()), 0u);
  } else {
    // A jump in both directions at once, or a loop without any jump: left
    // as it is.
    EXPECT_EQ(status, 0u);
    ExpectSameUV(broken, Sample(*body));
  }
}

TEST_P(JunctionRepair, AlignUVLoopsAcrossSeams) {
  ExpectMended(GetParam(), AlignUVLoopsAcrossSeams, GetParam().aligned);
}
TEST_P(JunctionRepair, CorrectUVContinuity) { ExpectMended(GetParam(), CorrectUVContinuity, GetParam().continued); }

INSTANTIATE_TEST_SUITE_P(Faults, JunctionRepair, ::testing::ValuesIn(kJunctionFaults),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AlignUVLoopsAcrossSeams, MovesByTheMeasuredGap) {
  // The top circle starts a period and a bit past the end of the seam
  // before it: it moves by exactly that gap, meeting the seam's end.
  Body body(CreateSampleCylinder());
  QmFace* face = FaceOfKind(*body, kQmgTypeCylinder);
  ShiftUV(*face, 0, 2, PeriodU(*face) - 0.001, 0);
  EXPECT_EQ(AlignUVLoopsAcrossSeams(body.Get()), kQmToolChanged);
  QmgVector2d end, start;
  ASSERT_EQ(face->GetLoop(0)->GetCoEdge(1)->GetUVEndPoint(end), 0u);
  ASSERT_EQ(face->GetLoop(0)->GetCoEdge(2)->GetUVStartPoint(start), 0u);
  EXPECT_NEAR(start.m_dX, end.m_dX, 1e-9);
}

TEST(AlignUVLoopsAcrossSeams, ALoopThatCannotCloseIsLeftAsItWas) {
  // The last seam use ends 0.6 of a period away from the loop's start:
  // neither try closes the loop; -1 and nothing moved.
  Body body(CreateSampleCylinder());
  QmFace* face = FaceOfKind(*body, kQmgTypeCylinder);
  const QmgDomain d = SurfaceDomain(*face);
  face->GetLoop(0)->GetCoEdge(3)->SetUVCurve(
      LineUV(d.m_min.m_dX, 2, d.m_min.m_dX + 0.6 * PeriodU(*face), 0).Get());
  const Samples before = Sample(*body);
  EXPECT_EQ(AlignUVLoopsAcrossSeams(body.Get()), kQmToolRefused);
  ExpectSameUV(before, Sample(*body));
}

TEST(SeamTools, SoundBodiesAndBadInput) {
  for (auto make : {CreateSampleCylinder, CreateSampleTorus, CreateSampleSphere, CreateSampleUnitCube}) {
    Body body(make());
    const Samples before = Sample(*body);
    EXPECT_EQ(CorrectUVContinuity(body.Get()), 0u);
    ExpectSameUV(before, Sample(*body));
    if (make != CreateSampleSphere) {
      EXPECT_EQ(AlignUVLoopsAcrossSeams(body.Get()), 0u);
      ExpectSameUV(before, Sample(*body));
    }
  }
  EXPECT_EQ(AlignUVLoopsAcrossSeams(nullptr), kQmToolBadArgument);
  EXPECT_EQ(CorrectUVContinuity(nullptr), kQmToolBadArgument);
  // NaN UV curves and faces without surface: a status or nothing done,
  // never a crash.
  Body torus(CreateSampleTorus());
  PoisonUV(*FaceOfKind(*torus, kQmgTypeTorus)->GetLoop(0)->GetCoEdge(1));
  const uint32_t aligned = AlignUVLoopsAcrossSeams(torus.Get());
  EXPECT_TRUE(QmToolSucceeded(aligned) || aligned == kQmToolRefused) << aligned;
  const uint32_t continued = CorrectUVContinuity(torus.Get());
  EXPECT_NE(continued, kQmToolChanged);
  QmTArray<uint32_t> found;
  EXPECT_EQ(FindFacesWithWrongSideSeams(torus.Get(), found), 0u);
  Body cylinder(CreateSampleCylinder());
  FaceOfKind(*cylinder, kQmgTypeCylinder)->SetSurface(nullptr);
  EXPECT_EQ(AlignUVLoopsAcrossSeams(cylinder.Get()), 0u);
  EXPECT_EQ(CorrectUVContinuity(cylinder.Get()), 0u);
  EXPECT_EQ(FindFacesWithWrongSideSeams(cylinder.Get(), found), 0u);
}

}  // namespace
