// Loop gaps in space, loops stored the wrong way round, and one body's
// connexes moved into another.
#include <gtest/gtest.h>

#include <cmath>

#include "BrepRepairTestSupport.h"
#include "QmSampleBodies.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgPlane.h"
#include "topology/QmConnex.h"
#include "topology/QmShell.h"
#include "topology/tools/QmLoopGapOrientationAndMerge.h"

namespace {

using repairtest::CheckBody;
using repairtest::FacesOf;

// A loop of straight edges through the points, the second edge starting
// `offset` along x from where the first ends, on a plane face.
struct LineLoop {
  explicit LineLoop(double offset) {
    EXPECT_EQ(0u, QmgPlane::Create(QmgAxis2Placement(), &plane));
    face = new QmFace(plane.Get(), 1, 0, QmgDomain(), 0.0);
    loop = new QmLoop(1);
    const QmgVector3d p[3][2] = {{{0, 0, 0}, {1, 0, 0}}, {{1 + offset, 0, 0}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 0}}};
    for (const auto& ends : p) {
      QmgCountedPtr<QmgCurve> line;
      EXPECT_EQ(0u, QmKGeomCreateLineCurve(ends[0], ends[1], 3, &line));
      QmCstPtr<QmEdge> edge(new QmEdge(nullptr, nullptr, line.Get(), QmgInterval(), 0.0));
      QmCstPtr<QmCoEdge> coEdge(new QmCoEdge(1, nullptr, nullptr, 2, edge.Get()));
      loop->AddCoEdge(coEdge.Get());
      keep.push_back(coEdge);
    }
    face->AddLoop(loop);
  }
  QmgCountedPtr<QmgSurface> plane;
  QmCstPtr<QmFace> face;
  QmCstPtr<QmLoop> loop;
  std::vector<QmCstPtr<QmCoEdge>> keep;
};

TEST(ComputeLoopMaxGap, LargestJunctionGapAndWhereItIs) {
  for (double offset : {0.0, 0.1}) {
    LineLoop l(offset);
    double gap = -1.0;
    QmgVector3d point(7, 7, 7);
    ASSERT_EQ(0u, QmBrepDataTools::ComputeLoopMaxGap(*l.loop, gap, point));
    EXPECT_NEAR(offset, gap, 1e-15);
    // Where the gap is: the end of the first co-edge; untouched without gap.
    EXPECT_EQ(offset == 0.0 ? QmgVector3d(7, 7, 7) : QmgVector3d(1, 0, 0), point);
  }
  // Every loop of a sample closes.
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  for (QmFace* face : FacesOf(*cube)) {
    double gap = -1.0;
    QmgVector3d point;
    ASSERT_EQ(0u, QmBrepDataTools::ComputeLoopMaxGap(*face->GetLoop(0), gap, point));
    EXPECT_NEAR(0.0, gap, 1e-12);
  }
}

// A loop of a closed body stored the wrong way round fails the checks and
// is turned back; one of unknown orientation, or on free edges, is left.
TEST(FixLoopOrientations, WrongLoopIsTurnedBackAndTheChecksPass) {
  struct Case {
    const char* name;
    QmBrepData* (*create)();
    uint32_t face;
    uint8_t stored, expected;
  };
  const Case cases[] = {
      {"CubeReversedLoop", &CreateSampleUnitCube, 2, 0, 1},
      {"CubeUnknownLoop", &CreateSampleUnitCube, 2, 2, 2},
      // The side faces of the open box have free top edges.
      {"OpenBoxFreeEdges", &CreateSampleOpenShell, 1, 0, 0},
  };
  for (const Case& c : cases) {
    QmCstPtr<QmBrepData> body(c.create());
    ASSERT_TRUE(body);
    ASSERT_EQ(0u, CheckBody(*body)) << c.name;
    QmLoop* loop = FacesOf(*body).at(c.face)->GetLoop(0);
    const uint8_t original = loop->GetOrientation();
    loop->SetOrientation(c.stored);
    if (c.stored != original) {
      EXPECT_NE(0u, CheckBody(*body)) << c.name;
    }
    ASSERT_EQ(0u, QmBrepDataTools::FixLoopOrientations(*body));
    EXPECT_EQ(c.expected, loop->GetOrientation()) << c.name;
    if (c.expected == original) {
      EXPECT_EQ(0u, CheckBody(*body)) << c.name;
    }
  }
}

TEST(MergeBrepData, ConnexesMoveWithTheirContextAndBox) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  QmCstPtr<QmBrepData> cylinder(CreateSampleCylinder());
  ASSERT_TRUE(cube && cylinder);
  double box[6];
  uint32_t level = 0;
  ASSERT_EQ(0u, cube->ComputeBoundingBox(box, false, &level));
  ASSERT_EQ(0u, cylinder->ComputeBoundingBox(box, false, &level));
  const uint32_t faces = static_cast<uint32_t>(FacesOf(*cube).size() + FacesOf(*cylinder).size());
  ASSERT_EQ(0u, QmBrepDataTools::MergeBrepData(*cube, *cylinder));
  EXPECT_EQ(2u, cube->GetNumberOfConnexes());
  EXPECT_EQ(0u, cylinder->GetNumberOfConnexes());
  EXPECT_EQ(faces, FacesOf(*cube).size());
  EXPECT_EQ(cube->GetTopoContext(), cylinder->GetTopoContext());
  ASSERT_EQ(0u, cube->ComputeBoundingBox(box, false, &level));
  // The cube [0, 1]^3 and the cylinder of radius 1 from z = 0 to 2.
  EXPECT_NEAR(-1.0, box[0], 1e-6);
  EXPECT_NEAR(2.0, box[5], 1e-6);
  EXPECT_EQ(0u, CheckBody(*cube));
}

TEST(MergeBrepData, ContextsOfOtherScalesMoveNothing) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  QmCstPtr<QmBrepData> cylinder(CreateSampleCylinder());
  QmTopoContext& context = *cylinder->GetTopoContext();
  const double values[4] = {context.GetGranularity(), context.GetTolerance(), context.GetSmallestFaceThickness(),
                            2.0 * context.GetScale()};
  context.SetTolerances(values);
  EXPECT_EQ(0xFFFFFFFFu, QmBrepDataTools::MergeBrepData(*cube, *cylinder));
  EXPECT_EQ(1u, cube->GetNumberOfConnexes());
  EXPECT_EQ(1u, cylinder->GetNumberOfConnexes());
  EXPECT_NE(cube->GetTopoContext(), cylinder->GetTopoContext());
}

}  // namespace
