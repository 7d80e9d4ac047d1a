// The insertion of a polygon face's cutting segments into its loops: segment
// ends put into the pool and the loops (positions renumbered, covering
// segments split), free ends splitting the segments they lie on,
// duplicates merged, and whole cuts inserted with their labels' counter.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "core/QmCstPtr.h"
#include "tessellation/Qm3DTessData.h"
#include "tools/boolean/FacePolygon.h"
#include "tools/boolean/TessellatedSolid.h"

namespace {

using namespace QmKernelTools::Boolean::Tessellated;  // NOLINT: the face polygon records

// The square (0,0)-(4,4) in z = 0 as a polygon face of a solid whose pool
// holds its corners: loop 0 = (0,0) (4,0) (4,4) (0,4) (0,0), segment 3
// running down the side x = 0.
class FacePolygonInsertion : public ::testing::Test {
 protected:
  void SetUp() override {
    m_pTess = QmCstPtr<Qm3DTessData>(new Qm3DTessData);
    for (const double v : {0, 0, 0, 4, 0, 0, 4, 4, 0, 0, 4, 0}) m_pTess->GetCoordinatesForWrite().Append(float(v));
    m_pSolid = QmCstPtr<Solid>(new Solid(m_pTess.Get(), nullptr, true));
    LoopPolygonContainer loops;
    loops.m_aLoops.emplace_back(std::vector<uint64_t>{0, 3, 6, 9, 0});
    loops.m_aLoops[0].m_eInnerStatus = eLoopOuter;
    m_pFace = new FacePolygon(m_pSolid.Get(), kFaceContact, QmgVector3d(0, 0, 0), QmgVector3d(0, 0, 1), loops);
    m_pFace->m_aCuttingLines.reserve(8);  // the tests hold references to their lines
  }
  void TearDown() override { delete m_pFace; }

  // A line of the other face (index other, normal n) through origin along
  // direction, crossing this face.
  CuttingLine& AddLine(uint64_t other, const QmgVector3d& origin, const QmgVector3d& direction,
                       const QmgVector3d& n) {
    CuttingLine& line = m_pFace->m_aCuttingLines.emplace_back();
    line.m_uiOtherFace = other;
    line.m_sLineFrame = LineFrame{origin, direction, QmgVector3d(0, 0, 1), n};
    return line;
  }
  // A segment of the line between two points at their line parameters,
  // each with its loop positions (none: free).
  static CuttingSegment& AddSegment(CuttingLine& line, double t1, const QmgVector3d& p1,
                                    std::vector<PointOnSegment> at1, double t2, const QmgVector3d& p2,
                                    std::vector<PointOnSegment> at2) {
    CuttingSegment& s = line.m_aSegments.emplace_back();
    s.m_sStart = LineInterval(t1, p1, at1, eToInsert);
    s.m_sEnd = LineInterval(t2, p2, at2, eOut);
    return s;
  }
  QmgVector3d Point(uint64_t reference) const {
    QmgVector3d p;
    EXPECT_TRUE(ReadPoolPoint(*m_pSolid->m_pPool, reference, p));
    return p;
  }
  double TotalArea() const {
    double area = 0.0;
    for (const PolygonLoop& loop : m_pFace->m_sLoops.m_aLoops) area += std::fabs(m_pFace->GetLoopArea(loop));
    return area;
  }

  QmCstPtr<Qm3DTessData> m_pTess;
  QmCstPtr<Solid> m_pSolid;
  FacePolygon* m_pFace = nullptr;
};

TEST_F(FacePolygonInsertion, APointInsideALoopSegmentRenumbersThePositionsOnIt) {
  // Ends at t = 0.25, 0.5 and 0.1 of segment 3; the one at 0.25 goes in.
  CuttingLine& line = AddLine(0, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  AddSegment(line, 0, {0, 3, 0}, {PointOnSegment{0, 3, 0.25}}, 2, {2, 3, 0}, {});
  AddSegment(line, 0, {0, 2, 0}, {PointOnSegment{0, 3, 0.5}}, 2, {2, 2, 0}, {});
  AddSegment(line, 0, {0, 3.6, 0}, {PointOnSegment{0, 3, 0.1}}, 2, {2, 3.6, 0}, {});
  // Along the side from 3.6 down to 2: it covers the new point and splits.
  CuttingLine& along = AddLine(1, {0, 4, 0}, {0, -1, 0}, {-1, 0, 0});
  AddSegment(along, 0.4, {0, 3.6, 0}, {PointOnSegment{0, 3, 0.1}}, 2, {0, 2, 0}, {PointOnSegment{0, 3, 0.5}});
  for (CuttingLine& l : m_pFace->m_aCuttingLines)
    for (CuttingSegment& s : l.m_aSegments)
      for (LineInterval* e : {&s.m_sStart, &s.m_sEnd}) e->m_uiIndexInPool = m_pSolid->FindOrAddPoint(e->m_sPoint, 1e-6);

  ASSERT_EQ(m_pFace->InsertPoint(line.m_aSegments[0].m_sStart, 1e-6), 0);
  const PolygonLoop& loop = m_pFace->m_sLoops.At(0);
  ASSERT_EQ(loop.m_aVertices.size(), 6u);
  EXPECT_EQ(Point(loop.m_aVertices[4].uiPool), QmgVector3d(0, 3, 0));
  EXPECT_EQ(line.m_aSegments[0].m_sStart.m_aPositions.at(0), (PointOnSegment{0, 4, 0.0}));
  const PointOnSegment below = line.m_aSegments[1].m_sStart.m_aPositions.at(0);
  EXPECT_EQ(below.uiSeg, 4u);
  EXPECT_NEAR(below.dSegParam, (0.5 - 0.25) / 0.75, 1e-12);
  const PointOnSegment above = line.m_aSegments[2].m_sStart.m_aPositions.at(0);
  EXPECT_EQ(above.uiSeg, 3u);
  EXPECT_NEAR(above.dSegParam, 0.4, 1e-12);
  // The segment along the side now ends at the new point, its second half
  // starting there.
  ASSERT_EQ(along.m_aSegments.size(), 2u);
  EXPECT_EQ(along.m_aSegments[0].m_sEnd.m_uiIndexInPool, loop.m_aVertices[4].uiPool);
  EXPECT_EQ(along.m_aSegments[1].m_sStart.m_uiIndexInPool, loop.m_aVertices[4].uiPool);
  EXPECT_EQ(along.m_aSegments[1].m_sStart.m_aPositions.at(0), (PointOnSegment{0, 4, 0.0}));
  EXPECT_EQ(along.m_aSegments[1].m_sStart.m_eStatus, eToInsert);
  EXPECT_EQ(along.m_aSegments[1].m_sEnd.m_aPositions.at(0).uiSeg, 4u);
}

TEST_F(FacePolygonInsertion, PointsGoToThePoolDegenerateSegmentsGoAndFreeEndsFindTheirPlace) {
  CuttingLine& line = AddLine(0, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  // Both ends on one pool point: removed.
  AddSegment(line, 1, {1, 1, 0}, {}, 1 + 1e-9, {1 + 1e-9, 1, 0}, {});
  // A free end at the point another end has on side 0.
  AddSegment(line, 0, {2, 0, 0}, {PointOnSegment{0, 0, 0.5}}, 2, {2, 2, 0}, {});
  CuttingLine& other = AddLine(1, {0, 0, 0}, {0, 1, 0}, {1, 0, 0});
  AddSegment(other, 0, {2, 0, 0}, {}, 1, {2, 1, 0}, {});
  ASSERT_EQ(m_pFace->InsertPoints(1e-6), 0);
  ASSERT_EQ(line.m_aSegments.size(), 1u);
  const LineInterval& placed = other.m_aSegments[0].m_sStart;
  EXPECT_EQ(placed.m_uiIndexInPool, line.m_aSegments[0].m_sStart.m_uiIndexInPool);
  EXPECT_EQ(Point(placed.m_uiIndexInPool), QmgVector3d(2, 0, 0));
  // The point went into side 0 once; both ends now sit at its vertex.
  const PolygonLoop& loop = m_pFace->m_sLoops.At(0);
  ASSERT_EQ(loop.m_aVertices.size(), 6u);
  EXPECT_EQ(loop.m_aVertices[1].uiPool, placed.m_uiIndexInPool);
  EXPECT_EQ(placed.m_aPositions.at(0), (PointOnSegment{0, 1, 0.0}));
  EXPECT_EQ(line.m_aSegments[0].m_sStart.m_aPositions.at(0), (PointOnSegment{0, 1, 0.0}));
}

TEST_F(FacePolygonInsertion, FreeEndsSplitTheSegmentsTheyLieOnAndDuplicatesMerge) {
  // The end (2, 2) of a segment on y = 2 lies inside the segment on x = 2;
  // the end (2, 3.5) of another lies on that segment's line beyond it.
  CuttingLine& cross = AddLine(0, {2, 0, 0}, {0, 1, 0}, {1, 0, 0});
  AddSegment(cross, 0.5, {2, 0.5, 0}, {}, 3, {2, 3, 0}, {});
  CuttingLine& stem = AddLine(1, {0, 2, 0}, {1, 0, 0}, {0, 1, 0});
  AddSegment(stem, 1, {1, 2, 0}, {}, 2, {2, 2, 0}, {});
  CuttingLine& beyond = AddLine(2, {0, 3.5, 0}, {1, 0, 0}, {0, 1, 0});
  AddSegment(beyond, 1, {1, 3.5, 0}, {}, 2, {2, 3.5, 0}, {});
  ASSERT_EQ(m_pFace->InsertPoints(1e-6), 0);
  ASSERT_EQ(m_pFace->SplitInsertSegment(1e-6), 0);
  ASSERT_EQ(cross.m_aSegments.size(), 2u);
  EXPECT_EQ(cross.m_aSegments[0].m_sEnd.m_uiIndexInPool, stem.m_aSegments[0].m_sEnd.m_uiIndexInPool);
  EXPECT_EQ(cross.m_aSegments[0].m_sEnd.m_eStatus, eOut);
  EXPECT_EQ(cross.m_aSegments[1].m_sStart.m_eStatus, eToInsert);
  EXPECT_NEAR(cross.m_aSegments[0].m_sEnd.m_dParam, 2.0, 1e-9);
  EXPECT_EQ(beyond.m_aSegments.size(), 1u);

  // The same segment drawn by two faces of the other solid: one stays,
  // with both faces.
  CuttingLine& twice = AddLine(3, {2, 0, 0}, {0, -1, 0}, {0, 1, 0});
  CuttingSegment& copy = AddSegment(twice, 0, {2, 2, 0}, {}, 0, {2, 0.5, 0}, {});
  copy.m_sStart.m_uiIndexInPool = cross.m_aSegments[0].m_sEnd.m_uiIndexInPool;
  copy.m_sEnd.m_uiIndexInPool = cross.m_aSegments[0].m_sStart.m_uiIndexInPool;
  m_pFace->MergeCuttingSegment();
  EXPECT_TRUE(twice.m_aSegments.empty());
  EXPECT_EQ(cross.m_aSegments[0].m_setOtherFaces, (std::set<uint32_t>{0, 3}));
  EXPECT_EQ(cross.m_aSegments[1].m_setOtherFaces, (std::set<uint32_t>{0}));
  EXPECT_TRUE(cross.m_aSegments[0].m_setCoplanarFaces.empty());
}

TEST_F(FacePolygonInsertion, ACutAcrossAndAStemToItMakeThreeRegions) {
  // x = 2 from side 0 to side 2, then y = 2 from side 3 to the cut.
  CuttingLine& cross = AddLine(0, {2, 0, 0}, {0, 1, 0}, {1, 0, 0});
  AddSegment(cross, 0, {2, 0, 0}, {PointOnSegment{0, 0, 0.5}}, 4, {2, 4, 0}, {PointOnSegment{0, 2, 0.5}});
  CuttingLine& stem = AddLine(1, {0, 2, 0}, {1, 0, 0}, {0, 1, 0});
  AddSegment(stem, 0, {0, 2, 0}, {PointOnSegment{0, 3, 0.5}}, 2, {2, 2, 0}, {});
  const uint64_t before = FacePolygon::GetInsertionCount();
  ASSERT_EQ(m_pFace->Split(*m_pSolid, 1e-6), 0);
  // Three insertions: the two halves of the cut and the stem; the counter
  // runs on across calls.
  EXPECT_EQ(FacePolygon::GetInsertionCount(), before + 3);
  ASSERT_EQ(m_pFace->m_sLoops.Size(), 3u);
  for (const PolygonLoop& loop : m_pFace->m_sLoops.m_aLoops) {
    EXPECT_EQ(loop.m_aVertices.front().uiPool, loop.m_aVertices.back().uiPool);
    EXPECT_GE(loop.m_aVertices.size(), 5u);
  }
  EXPECT_NEAR(TotalArea(), 16.0, 1e-9);
  for (const CuttingLine& line : m_pFace->m_aCuttingLines)
    for (const CuttingSegment& s : line.m_aSegments) EXPECT_TRUE(s.m_bTreated);
}

TEST_F(FacePolygonInsertion, FailuresAreStatuses) {
  FacePolygon orphan(nullptr, 0, QmgVector3d(), QmgVector3d(0, 0, 1), LoopPolygonContainer());
  EXPECT_EQ(orphan.Split(*m_pSolid, 1e-6), 200);
  EXPECT_EQ(orphan.SplitInsertSegment(1e-6), 200);
  // A segment end that is not where its position says.
  CuttingLine& line = AddLine(0, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  AddSegment(line, 0, {3, 1, 0}, {PointOnSegment{0, 0, 0.5}}, 1, {2, 2, 0}, {});
  EXPECT_EQ(m_pFace->Split(*m_pSolid, 1e-6), -1);
  // An insertion that cannot be made: a first end that is not to insert.
  m_pFace->m_aCuttingLines.clear();
  CuttingLine& lone = AddLine(0, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  AddSegment(lone, 1, {1, 1, 0}, {}, 2, {2, 1, 0}, {}).m_sStart.m_eStatus = eOut;
  EXPECT_EQ(m_pFace->Split(*m_pSolid, 1e-6), -1);
}

}  // namespace
