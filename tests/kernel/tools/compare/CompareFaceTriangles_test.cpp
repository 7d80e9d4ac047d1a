/*
 * Checks the step that matches one face's triangles against the other model, along with the rules
 * around it: evening out triangle states within a region, reporting progress and turning match
 * types into flags. The fixture prepares an old and a new face, each in its own tree, and the
 * verdict is read from the face's matching type. The rule tests need no kernel start and work on a
 * strip of equal triangles, on bare records or on the shared run state.
 */
#include "tools/compare/CompareFaceTriangles.h"

#include <gtest/gtest.h>

#include "CompareTestSupport.h"

#include <vector>

#include "QmSampleBodies.h"
#include "product/QmKernelStart.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCoordinateSystem.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmPoolOfPoints.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tools/compare/PrepareCompareFace.h"
#include "tools/compare/QmCompareFaceNode.h"
#include "tools/compare/QmCompareFaceTessellation.h"
#include "tools/compare/QmCompareRunState.h"
#include "transformation/QmCartesianTransformation3d.h"

using namespace QmKernelTools::Compare;

namespace {

using Testing::BodyMaker;

// The old and the new face prepared.
class CompareFaceTrianglesTest : public Testing::TwoSidedCompareTest {
 protected:
  // Preparing comes after the base class has built both trees, since Compare reads each record's
  // tessellation and UV array. The shift moves the new model along z only, which for the flat face
  // is straight off its plane.
  void Build(BodyMaker make, double newScale, double newShift) {
    TwoSidedCompareTest::Build(make, newScale, QmgVector3d(0, 0, newShift));
    for (QmCompareFaceData* record : faces) {
      ASSERT_EQ(PrepareCompareFace(*record), 0);
      ASSERT_EQ(record->m_uiPreparationLevel, 1u);
    }
  }
  // Searches face k in the tree of the other side, 1 - k. The last two roots stay in the order
  // old, new whichever way the search goes. The verdict is left in faces[k]->m_eMatchingType, and
  // the other face's verdict is not what this call is about.
  int32_t Compare(int k, double tolerance) {
    QmTArray<uint64_t> regions;
    return CompareFaceTriangles(*faces[k], *roots[1 - k], tolerance, *faces[k]->m_pTessellation, &faces[k]->m_aUV,
                                roots[0].get(), roots[1].get(), regions, false);
  }
};

}  // namespace

TEST_F(CompareFaceTrianglesTest, EveryTrianglePointIsFoundOnACopyAndNoneOnAChangedFace) {
  struct Case {
    const char* name;
    BodyMaker make;
    double scale, shift;
    EMatchingType want;
  } cases[] = {
      {"a copy of a plane face", CreateSampleFaceWithHole, 1.0, 0.0, kMatchingInside},
      {"a copy of a sphere", CreateSampleSphere, 1.0, 0.0, kMatchingInside},
      {"a plane face moved by 0.01", CreateSampleFaceWithHole, 1.0, 0.01, kMatchingDifferent},
      {"a sphere of radius 1.01", CreateSampleSphere, 1.01, 0.0, kMatchingDifferent},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Build(c.make, c.scale, c.shift);
    // Both directions are run because each call judges only the face it is given.
    for (int k = 0; k < 2; ++k) {
      ASSERT_EQ(Compare(k, 1e-3), 0);
      EXPECT_EQ(faces[k]->m_eMatchingType, c.want);
    }
    // Restarts the fixture so that a case does not inherit models, trees or a placement from the
    // one before.
    TearDown();
    SetUp();
  }
}

TEST_F(CompareFaceTrianglesTest, IdenticalFacesWithSettledBoundariesSkipTheSearch) {
  // The new face is moved, but both boundaries are settled on the other's
  // and the surfaces are one definition: the first triangle's search
  // answers for all.
  Build(CreateSampleSphere, 1.0, 1e-4);
  for (QmCompareFaceData* f : faces) {
    f->m_uiPendingLoops = 0;
    f->m_bBoundary = 1;
  }
  ASSERT_EQ(Compare(0, 1e-6), 0);
  EXPECT_EQ(faces[0]->m_eMatchingType, kMatchingInside);
  // Without the settled boundaries the move is seen.
  faces[1]->m_bBoundary = 0;
  ASSERT_EQ(Compare(0, 1e-6), 0);
  EXPECT_EQ(faces[0]->m_eMatchingType, kMatchingDifferent);
}

TEST(CompareFaceTrianglesRules, RegionsBetween40And60PercentKeepTheirTriangleStates) {
  // 20 triangles of equal area in 4 regions of 5.
  const QmCstPtr<QmArrayOfTessData> set = Testing::StripTessellation(10);
  const uint8_t in = kMatchingInside, out = kMatchingDifferent;
  const uint8_t given[20] = {in, in, out, out, out,  // 40 %: kept
                             in, in, in, out, out,   // 60 %: kept
                             in, out, out, out, out, // 20 %: all changed
                             in, in, in, in, out};   // 80 %: all matched
  const uint8_t want[20] = {in, in, out, out, out, in, in, in, out, out,
                            out, out, out, out, out, in, in, in, in, in};
  QmTArray<uint64_t> regions;
  QmTArray<uint8_t> states;
  for (uint32_t i = 0; i < 20; ++i) {
    // Region numbers start at 1: triangles 0 to 4 are in region 1, and 15 to 19 in region 4.
    regions.Append(i / 5 + 1);
    states.Append(given[i]);
  }
  QmCompareFaceData face;
  ASSERT_EQ(ClassifyTriangleGroups(face, *set, regions, states), 0);
  for (uint32_t i = 0; i < 20; ++i) EXPECT_EQ(states[i], want[i]) << "triangle " << i;

  // Counts that differ, and region numbers outside 1 .. triangles.
  QmTArray<uint64_t> bad = regions;
  bad[3] = 0;
  EXPECT_EQ(ClassifyTriangleGroups(face, *set, bad, states), -1);
  bad[3] = 1000;
  EXPECT_EQ(ClassifyTriangleGroups(face, *set, bad, states), -1);
  QmTArray<uint64_t> few;
  few.Append(1);
  EXPECT_EQ(ClassifyTriangleGroups(face, *set, few, states), -1);
  // A face that cannot be compared is passed over before the lists are checked: the short list
  // refused just above now returns 0.
  face.m_eMatchingType = kMatchingNotComparable;
  EXPECT_EQ(ClassifyTriangleGroups(face, *set, few, states), 0);
}

namespace {
std::vector<double> g_progress;
void Record(double fraction) { g_progress.push_back(fraction); }
}  // namespace

TEST(CompareFaceTrianglesRules, ProgressRunsFromZeroToOneAndFlagsTellUnchangedFaces) {
  // The fraction is the counter over the total less one: four faces report 0, 1/3, 2/3 and 1. A
  // single face would make that 0/0, so it must report 1 directly.
  for (uint32_t n : {1u, 4u}) {
    g_progress.clear();
    QmCompareRunState& run = CompareRunState();
    run = QmCompareRunState();
    run.m_pProgress = Record;
    run.m_uiProgressTotal = n;
    for (uint32_t i = 0; i < n; ++i) {
      run.m_uiProgressCounter = i;
      ReportCompareProgress(0);
    }
    ASSERT_EQ(g_progress.size(), n);
    EXPECT_EQ(g_progress.back(), 1.0);
    if (n == 4) {
      EXPECT_EQ(g_progress[0], 0.0);
      EXPECT_DOUBLE_EQ(g_progress[1], 1.0 / 3.0);
    }
  }
  CompareRunState() = QmCompareRunState();

  QmCompareFaceData records[3];
  records[0].m_eMatchingType = kMatchingInside;
  records[1].m_eMatchingType = kMatchingDifferent;
  records[2].m_eMatchingType = kMatchingNotComparable;
  QmTArray<QmCompareFaceData*> list;
  for (QmCompareFaceData& r : records) list.Append(&r);
  QmTArray<uint8_t> flags;
  // A leftover entry, to show that the flags are replaced and not appended to: the count must be
  // 3, not 4.
  flags.Append(7);
  ASSERT_EQ(FillMatchFlags(list, flags), 0);
  ASSERT_EQ(flags.GetCount(), 3u);
  EXPECT_EQ(flags[0], 1);
  EXPECT_EQ(flags[1], 0);
  EXPECT_EQ(flags[2], 0);
  // The list comes back empty, but the records are locals of this test, so the call may only drop
  // the pointers and not delete what they point to.
  EXPECT_EQ(list.GetCount(), 0u);
}
