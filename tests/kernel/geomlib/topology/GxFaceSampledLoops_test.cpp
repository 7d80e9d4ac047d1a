// The quick parameter-point test by a face's sampled loops on the holed
// sheet [0, 4]^2 with the hole [1, 3]^2 (its (u, v) are the sheet's
// (x, y)) and on a disk, both given their parameter curves: its answers
// where it gives one against the face's own classification, the points it
// leaves undecided (all of them without parameter curves), and its memo.
#include "geomlib/topology/GxFaceSampledLoops.h"

#include <gtest/gtest.h>

#include "../section/GxSectionTestBodies.h"
#include "GxTestBreps.h"
#include "geomlib/base/GxAObject.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxClassRecord.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxOwningTopology.h"

namespace {

class GxFaceSampledLoopsTest : public gxtest::HoledSheetTest {
 protected:
  void SetUp() override {
    gxtest::HoledSheetTest::SetUp();
    EXPECT_EQ(GxClassifyBySampledLoops(*face_, 0.5, 0.5), GxSampledSide::kUndecided) << "no parameter curves yet";
    uint32_t failed = 0;
    ASSERT_EQ(sheet_.brep->ComputeFaceCurvesOnSurface(&failed), kGxSuccess);
    ASSERT_EQ(failed, 0u);
  }
};

TEST_F(GxFaceSampledLoopsTest, PointsOfTheHoledSheetAreInsideOutsideOrLeftToTheFace) {
  struct Case {
    const char* name;
    double u, v;
    GxSampledSide side;
  } cases[] = {
      {"inside, near a corner", 0.5, 0.5, GxSampledSide::kInside},
      {"inside, above the hole", 2, 3.5, GxSampledSide::kInside},
      {"in the hole", 2, 2, GxSampledSide::kOutside},
      {"in the hole near its corner", 1.01, 1.01, GxSampledSide::kOutside},
      {"beside the sheet", 5, 2, GxSampledSide::kOutside},
      {"level with a hole corner", 0.5, 1, GxSampledSide::kInside},
      {"on the hole's side", 1, 2, GxSampledSide::kUndecided},
      {"a hair inside the outer side", 4 - 1e-9, 2, GxSampledSide::kUndecided},
      {"a hair into the hole", 1 + 1e-9, 2, GxSampledSide::kUndecided},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GxClassifyBySampledLoops(*face_, c.u, c.v), c.side) << c.name;
  }
}

TEST_F(GxFaceSampledLoopsTest, WhereItAnswersItAgreesWithTheFace) {
  int decided = 0;
  for (int i = -2; i <= 42; ++i) {
    for (int j = -2; j <= 42; ++j) {
      const double u = 0.1 * i + 0.013, v = 0.1 * j + 0.007;
      const GxSampledSide side = GxClassifyBySampledLoops(*face_, u, v);
      if (side == GxSampledSide::kUndecided) continue;
      ++decided;
      GxClassRecord record;
      const double tolerance = 1e-9;
      ASSERT_EQ(face_->ClassifyParameterPoint(u, v, 1, 1, &record, &tolerance, nullptr), kGxSuccess) << u << " " << v;
      EXPECT_EQ(side == GxSampledSide::kInside, record.m_uiKind != kGxClassUnclassified) << u << " " << v;
    }
  }
  EXPECT_GT(decided, 1900);
}

TEST_F(GxFaceSampledLoopsTest, TheMemoGoesWhenTheFaceChanges) {
  EXPECT_EQ(face_->GetSampledLoops(), nullptr);
  EXPECT_EQ(GxClassifyBySampledLoops(*face_, 2, 2), GxSampledSide::kOutside);
  ASSERT_NE(face_->GetSampledLoops(), nullptr);
  face_->Notify(kGxEventAboutToChange, face_, nullptr);
  EXPECT_EQ(face_->GetSampledLoops(), nullptr);
  EXPECT_EQ(GxClassifyBySampledLoops(*face_, 2, 2), GxSampledSide::kOutside);
  face_->SetParameterBox(face_->GetParameterBox());
  EXPECT_EQ(face_->GetSampledLoops(), nullptr);
}

TEST(GxFaceSampledLoops, ADiskHoldsOnlyThePointsOfItsCircle) {
  auto context = gxtest::MakeContext();
  GxBrep* cylinder = gxsection::BuildCylinder(context.get());
  ASSERT_NE(cylinder, nullptr);
  uint32_t failed = 0;
  ASSERT_EQ(cylinder->ComputeFaceCurvesOnSurface(&failed), kGxSuccess);
  ASSERT_EQ(failed, 0u);
  GxTA<GxFace*> faces;
  ASSERT_EQ(cylinder->GetFaceList()->GetChildrenAs(faces), kGxSuccess);
  int disks = 0;
  for (uint32_t i = 0; i < faces.GetCount(); ++i) {
    GxFace* face = faces[i];
    const GxExtent2d& box = face->GetParameterBox();
    const double cu = 0.5 * (box.UMin() + box.UMax()), cv = 0.5 * (box.VMin() + box.VMax());
    const double ru = 0.5 * (box.UMax() - box.UMin()), rv = 0.5 * (box.VMax() - box.VMin());
    // A cap's box is the square about its circle: its middle is in the
    // disk, the box's corners are not; the side's box is all face.
    const GxSampledSide corner = GxClassifyBySampledLoops(*face, cu + 0.95 * ru, cv + 0.95 * rv);
    if (corner == GxSampledSide::kInside) continue;
    ++disks;
    EXPECT_EQ(corner, GxSampledSide::kOutside);
    EXPECT_EQ(GxClassifyBySampledLoops(*face, cu, cv), GxSampledSide::kInside);
    EXPECT_EQ(GxClassifyBySampledLoops(*face, cu + 0.6 * ru, cv + 0.6 * rv), GxSampledSide::kInside);
    EXPECT_EQ(GxClassifyBySampledLoops(*face, cu + 0.75 * ru, cv + 0.75 * rv), GxSampledSide::kOutside);
  }
  EXPECT_EQ(disks, 2);
  delete cylinder;
}

}  // namespace
