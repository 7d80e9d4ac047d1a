// The compressed bodies of the PRC corpus read into topology: counts, face
// kinds, control nets against the plain twin and the source, bounding
// boxes, and the consistency checks of the B-rep topology.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "CompressedBrepTestFiles.h"
#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgTypeIds.h"
#include "topology/QmBrepData.h"
#include "topology/QmConnex.h"
#include "topology/QmFace.h"
#include "topology/QmShell.h"
#include "topology/QmTopoContext.h"

namespace {

const std::string kCorpus = std::string(QM_TEST_DATA_DIR) + "/prc/";

// One GetDefinition call fills all of it. Knots are stored once each with their multiplicities
// beside them, and weights stay empty for a surface that is not rational.
struct Net {
  QmgArray<QmgVector3d> points;
  QmgArray<double> weights, uKnots, vKnots;
  QmgArray<uint32_t> uMult, vMult;
  uint32_t uDegree = 0, vDegree = 0;
};

// The type is checked before the cast, so a face without a surface or with another kind of surface
// answers false and leaves net untouched.
bool NetOf(const QmFace& face, Net& net) {
  const QmgSurface* surface = face.GetSurface();
  if (surface == nullptr || surface->GetType() != kQmgTypeBSplineSurface) return false;
  return static_cast<const QmgBSplineSurface*>(surface)->GetDefinition(&net.points, &net.weights, &net.uKnots,
                                                                        &net.vKnots, &net.uMult, &net.vMult,
                                                                        &net.uDegree, &net.vDegree) == 0;
}

// Null unless the body has exactly one face. The pointer is bare, so the body has to stay alive
// while it is used.
QmFace* OnlyFace(QmBrepData& body) {
  QmTArray<QmFace*> faces;
  body.GetFaces(faces, nullptr);
  return faces.m_uiCount == 1 ? faces[0] : nullptr;
}

cbreptest::ReadBodies ReadCorpusFile(const char* name) {
  const std::vector<uint8_t> file = cbreptest::ReadFileBytes(kCorpus + name);
  uint32_t version = 0;
  const std::vector<uint8_t> section = cbreptest::GeometrySectionBytes(file, &version);
  // These are EXPECT checks because gtest's ASSERT macros need a function that returns void. After
  // a failure the read still runs, and the caller sees its result through ok.
  EXPECT_FALSE(section.empty()) << name;
  EXPECT_EQ(version, 8137u);
  return cbreptest::ReadCompressedBodies(section, version);
}

TEST(CompressedBrepCorpus, ClosedSolidReadsSixBilinearFacesOfTheCube) {
  cbreptest::ReadBodies read = ReadCorpusFile("closed_solid_compressed.prc");
  ASSERT_TRUE(read.ok) << "stream error " << read.error;
  ASSERT_EQ(read.bodies.size(), 6u);
  // The box starts inside out, so the first point replaces both corners: after (0, 0, 0) alone, lo
  // and hi are both (0, 0, 0).
  QmgVector3d lo(1e30, 1e30, 1e30), hi(-1e30, -1e30, -1e30);
  for (const QmCstPtr<QmBrepData>& body : read.bodies) {
    ASSERT_EQ(body->GetConnexArray().m_uiCount, 1u);
    EXPECT_EQ(body->GetConnexArray().m_pData[0]->GetNumberOfShells(), 1u);
    QmFace* face = OnlyFace(*body);
    ASSERT_NE(face, nullptr);
    // Without loops a face covers its whole surface. A patch of degree 1 by 1 lies within its four
    // corner points, so the control points collected below give the exact box of the solid.
    EXPECT_EQ(face->GetNumberOfLoops(), 0u) << "untrimmed faces";
    Net net;
    ASSERT_TRUE(NetOf(*face, net));
    EXPECT_EQ(net.uDegree, 1u);
    EXPECT_EQ(net.vDegree, 1u);
    EXPECT_EQ(net.points.m_uiCount, 4u);
    EXPECT_TRUE(net.weights.m_uiCount == 0);
    for (uint32_t i = 0; i < net.points.m_uiCount; ++i) {
      const QmgVector3d& p = net.points[i];
      lo = QmgVector3d(std::fmin(lo.m_dX, p.m_dX), std::fmin(lo.m_dY, p.m_dY), std::fmin(lo.m_dZ, p.m_dZ));
      hi = QmgVector3d(std::fmax(hi.m_dX, p.m_dX), std::fmax(hi.m_dY, p.m_dY), std::fmax(hi.m_dZ, p.m_dZ));
    }
    EXPECT_EQ(body->CheckConsistency(0, nullptr), 0u);
    ASSERT_NE(body->GetTopoContext(), nullptr);
    EXPECT_TRUE(body->GetTopoContext()->IsCompressed());
    EXPECT_GT(body->GetTolerance(), 0.0);
  }
  // The manifest's box: (0, 0, -0.0001) to (10.0001, 10.0001, 10.0001).
  const QmgVector3d boxLo(0.0, 0.0, -0.0001), boxHi(10.0001, 10.0001, 10.0001);
  // The margin of 1e-3 is wider than the 0.0001 by which the box passes 0 and 10, so these checks
  // settle the size and place of the cube but not that small offset.
  EXPECT_NEAR(lo.m_dX, boxLo.m_dX, 1e-3);
  EXPECT_NEAR(lo.m_dY, boxLo.m_dY, 1e-3);
  EXPECT_NEAR(lo.m_dZ, boxLo.m_dZ, 1e-3);
  EXPECT_NEAR(hi.m_dX, boxHi.m_dX, 1e-3);
  EXPECT_NEAR(hi.m_dY, boxHi.m_dY, 1e-3);
  EXPECT_NEAR(hi.m_dZ, boxHi.m_dZ, 1e-3);
}

TEST(CompressedBrepCorpus, BezierPatchAgreesWithItsPlainTwin) {
  cbreptest::ReadBodies read = ReadCorpusFile("patch_bezier_compressed.prc");
  ASSERT_TRUE(read.ok) << "stream error " << read.error;
  ASSERT_EQ(read.bodies.size(), 1u);
  QmFace* face = OnlyFace(*read.bodies[0]);
  ASSERT_NE(face, nullptr);
  Net net;
  ASSERT_TRUE(NetOf(*face, net));
  EXPECT_EQ(net.uDegree, 3u);
  EXPECT_EQ(net.vDegree, 3u);
  ASSERT_EQ(net.points.m_uiCount, 16u);
  // Two distinct knots of multiplicity 4 make 8 knots, which is 4 points plus degree 3 plus 1: a
  // single Bezier span. With 4 points in each direction the net has 16.
  ASSERT_EQ(net.uMult.m_uiCount, 2u);
  EXPECT_EQ(net.uMult[0], 4u);
  EXPECT_EQ(net.uMult[1], 4u);
  // The control points of the plain twin (patch_bezier_plain.prc, the P
  // array of the source, u index outer), within the file's tolerance.
  const double twin[16][3] = {{0, 0, 0},   {10, 0, 5},   {20, 0, -5},   {30, 0, 0},   {0, 10, 5},   {10, 10, 10},
                              {20, 10, 0}, {30, 10, 5},  {0, 20, -5},   {10, 20, 0},  {20, 20, 10}, {30, 20, -5},
                              {0, 30, 0},  {10, 30, 5},  {20, 30, -5},  {30, 30, 0}};
  const double tolerance = read.bodies[0]->GetTolerance();
  EXPECT_GT(tolerance, 0.0);
  double largest = 0.0;
  for (uint32_t k = 0; k < 16; ++k) {
    // Both nets are compared index by index, so the order matters as well as the positions: k = 5
    // is the second point of the second row, (10, 10, 10).
    const QmgVector3d d = net.points[k] - QmgVector3d(twin[k][0], twin[k][1], twin[k][2]);
    largest = std::fmax(largest, std::sqrt(d.SquaredLength()));
  }
  // The bound is a fixed distance, while the body's own tolerance is only checked to be positive.
  // Taking the maximum first lets a failure report the worst point.
  EXPECT_LE(largest, 0.003) << "largest control-point deviation " << largest;
  EXPECT_EQ(read.bodies[0]->CheckConsistency(0, nullptr), 0u);
}

}  // namespace
