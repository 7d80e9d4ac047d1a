// The authoring version of the last PRC header read, and the torus record
// whose seam follows the authoring version of the data it was read from.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "CompressedBrepTestFiles.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/compressedbrep/QmVJAuthoringVersion.h"
#include "serialization/compressedbrep/QmVJFace.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmVertex.h"

namespace {

class VJAuthoringVersion : public ::testing::Test {
 protected:
  void SetUp() override { m_saved = GetVJAuthoringVersion(); }
  void TearDown() override { SetVJAuthoringVersion(nullptr, m_saved); }
  uint32_t m_saved = 0;
};

TEST_F(VJAuthoringVersion, EachHeaderReadRecordsItsAuthoringVersion) {
  struct Case {
    const char* file;
    uint32_t version;
  } cases[] = {{"/prc/cylinder_disk.prc", 8137}, {"/prc-nanoprc/cube_triangles.prc", 8016},
               {"/prc/cylinder_disk.prc", 8137}};
  SetVJAuthoringVersion(nullptr, 1234);
  for (const Case& c : cases) {
    const std::vector<uint8_t> bytes = cbreptest::ReadFileBytes(std::string(QM_TEST_DATA_DIR) + c.file);
    ASSERT_FALSE(bytes.empty()) << c.file;
    QmDeserializationHelper data;
    QmDeserialization reader(bytes.data(), bytes.size(), false);
    ASSERT_EQ(reader.ReadHeader(&data, nullptr), 1) << c.file;
    ASSERT_EQ(reader.ReadModelFileHeader(), 1) << c.file;
    EXPECT_EQ(GetVJAuthoringVersion(), c.version) << c.file;
  }
  // A header that does not read leaves the record as it was.
  const std::vector<uint8_t> junk = {'P', 'R', 'X', 0, 0, 0, 0, 0, 0, 0, 0};
  QmDeserializationHelper data;
  QmDeserialization reader(junk.data(), junk.size(), false);
  reader.ReadHeader(&data, nullptr);
  EXPECT_NE(reader.ReadModelFileHeader(), 1);
  EXPECT_EQ(GetVJAuthoringVersion(), 8137u);
}

// A torus face of one co-edge on a quarter of the outer equator (from 90
// to 180 degrees), with or without its edge curve.
QmCstPtr<QmFace> QuarterFace(bool withCurve) {
  QmgCountedPtr<QmgCurve> arc;
  EXPECT_EQ(QmKGeomCreateCircleCurve(QmgAxis2Placement(), 12.0, &arc, 90.0, 180.0), 0u);
  QmCstPtr<QmVertex> start(new QmUniqueVertex(QmgVector3d(0, 12, 0), 0.0));
  QmCstPtr<QmVertex> end(new QmUniqueVertex(QmgVector3d(-12, 0, 0), 0.0));
  QmCstPtr<QmEdge> edge(
      new QmEdge(start.Get(), end.Get(), withCurve ? arc.Get() : nullptr, arc->GetInterval(), 0.001));
  QmCstPtr<QmFace> face(new QmFace());
  auto* loop = new QmLoop(1);
  face->AddLoop(QmCstPtr<QmLoop>(loop));
  loop->AddCoEdge(new QmCoEdge(1, nullptr, nullptr, 2, edge.Get()));
  return face;
}

TEST(VJAnaTorusSeam, OlderDataTurnTheSeamAwayFromTheBoundary) {
  const double h = std::sqrt(0.5);
  struct Case {
    uint32_t version;
    bool withCurve;
    bool rebuilt;
    QmgVector3d seam;
  } cases[] = {
      {0xFFFFFFFFu, true, true, QmgVector3d(1, 0, 0)},  // the library's own data
      {5298, true, true, QmgVector3d(1, 0, 0)},
      {5298, false, true, QmgVector3d(1, 0, 0)},
      // (1, 0, 0) minus the unit vectors to the start vertex and to the
      // arc's middle (135 degrees).
      {5297, true, true, QmgVector3d(h, -h, 0)},
      {3000, false, false, QmgVector3d()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.version << (c.withCurve ? " with curve" : " without curve"));
    QmVJAnaTorus torus;
    torus.m_center = QmgVector3d(0, 0, 0);
    torus.m_majorVector = QmgVector3d(10, 0, 0);
    torus.m_minorVector = QmgVector3d(0, 2, 0);
    torus.m_uiAuthoringVersion = c.version;
    QmCstPtr<QmFace> face = QuarterFace(c.withCurve);
    ASSERT_EQ(torus.RebuildSurface(*face), c.rebuilt);
    if (!c.rebuilt) continue;
    ASSERT_NE(face->GetSurface(), nullptr);
    const QmgAxis2Placement& placement = face->GetSurface()->GetPlacement();
    EXPECT_NEAR(placement.m_xAxis.m_dX, c.seam.m_dX, 1e-9);
    EXPECT_NEAR(placement.m_xAxis.m_dY, c.seam.m_dY, 1e-9);
    EXPECT_NEAR(placement.m_xAxis.m_dZ, c.seam.m_dZ, 1e-9);
    EXPECT_NEAR(placement.m_zAxis.m_dZ, 1.0, 1e-12);
  }
}

}  // namespace
