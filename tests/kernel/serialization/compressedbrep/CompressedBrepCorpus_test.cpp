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

// Reads compressed B-rep bodies out of corpus files and checks the topology and B-spline surfaces
// they decode to. ReadCorpusFile cuts the geometry section out of a file and decodes it into two
// lists, compressed bodies and plain ones. The tests then take the single face of a body with
// OnlyFace and its surface definition with NetOf, and compare degrees, control points and
// positions. Both helpers can fail without a test failure of their own, so each test asserts their
// result before using it.
const std::string kCorpus = std::string(QM_TEST_DATA_DIR) + "/prc/";

// Receives one surface definition from GetDefinition. Knots are held as distinct values with a
// multiplicity each, and an empty weight array means a surface without weights.
struct Net {
  QmgArray<QmgVector3d> points;
  QmgArray<double> weights, uKnots, vKnots;
  QmgArray<uint32_t> uMult, vMult;
  uint32_t uDegree = 0, vDegree = 0;
};

bool NetOf(const QmFace& face, Net& net) {
  const QmgSurface* surface = face.GetSurface();
  // The type must be checked before the cast below, which is unchecked. GetDefinition returns 0 on
  // success, which the comparison turns into true.
  if (surface == nullptr || surface->GetType() != kQmgTypeBSplineSurface) return false;
  return static_cast<const QmgBSplineSurface*>(surface)->GetDefinition(&net.points, &net.weights, &net.uKnots,
                                                                        &net.vKnots, &net.uMult, &net.vMult,
                                                                        &net.uDegree, &net.vDegree) == 0;
}

QmFace* OnlyFace(QmBrepData& body) {
  QmTArray<QmFace*> faces;
  body.GetFaces(faces, nullptr);
  // No face and several faces both give nullptr, so callers assert the pointer first.
  return faces.m_uiCount == 1 ? faces[0] : nullptr;
}

cbreptest::ReadBodies ReadCorpusFile(const char* name) {
  const std::vector<uint8_t> file = cbreptest::ReadFileBytes(kCorpus + name);
  uint32_t version = 0;
  const std::vector<uint8_t> section = cbreptest::GeometrySectionBytes(file, &version);
  // These checks are EXPECT because ASSERT cannot be used in a function that returns a value.
  // Reading goes on after a failure, and the caller's assertion on `ok` is what ends the test.
  EXPECT_FALSE(section.empty()) << name;
  EXPECT_EQ(version, 8137u);
  return cbreptest::ReadCompressedBodies(section, version);
}

TEST(CompressedBrepCorpus, ClosedSolidReadsSixBilinearFacesOfTheCube) {
  cbreptest::ReadBodies read = ReadCorpusFile("closed_solid_compressed.prc");
  ASSERT_TRUE(read.ok) << "stream error " << read.error;
  // The solid is stored as six bodies of one face each, so its box has to be gathered over all of
  // them.
  ASSERT_EQ(read.bodies.size(), 6u);
  // The corners start inverted, so the first control point replaces both.
  QmgVector3d lo(1e30, 1e30, 1e30), hi(-1e30, -1e30, -1e30);
  for (const QmCstPtr<QmBrepData>& body : read.bodies) {
    ASSERT_EQ(body->GetConnexArray().m_uiCount, 1u);
    EXPECT_EQ(body->GetConnexArray().m_pData[0]->GetNumberOfShells(), 1u);
    QmFace* face = OnlyFace(*body);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->GetNumberOfLoops(), 0u) << "untrimmed faces";
    Net net;
    ASSERT_TRUE(NetOf(*face, net));
    EXPECT_EQ(net.uDegree, 1u);
    EXPECT_EQ(net.vDegree, 1u);
    // Degree 1 in both directions without interior knots gives 2 x 2 points, the corners of the
    // face.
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
  // The margin of 1e-3 is wider than the 0.0001 by which the manifest's box exceeds the cube, so a
  // decoded 0 or 10 passes as well.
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
  // Two distinct knots of multiplicity 4, degree plus one, leave no interior knot: a single Bezier
  // piece with 4 points in this direction.
  ASSERT_EQ(net.uMult.m_uiCount, 2u);
  EXPECT_EQ(net.uMult[0], 4u);
  EXPECT_EQ(net.uMult[1], 4u);
  // The plain twin holds the same patch as a plain body.
  cbreptest::ReadBodies twin = ReadCorpusFile("patch_bezier_plain.prc");
  ASSERT_TRUE(twin.ok) << "stream error " << twin.error;
  ASSERT_EQ(twin.plainBodies.size(), 1u);
  QmFace* twinFace = OnlyFace(*twin.plainBodies[0]);
  ASSERT_NE(twinFace, nullptr);
  Net plain;
  ASSERT_TRUE(NetOf(*twinFace, plain));
  ASSERT_EQ(plain.points.m_uiCount, 16u);
  // The source's P array, u index outer, as the manifest states for the twin.
  EXPECT_EQ(plain.points[5], QmgVector3d(10, 10, 10));
  const double tolerance = read.bodies[0]->GetTolerance();
  EXPECT_GT(tolerance, 0.0);
  double largest = 0.0;
  for (uint32_t k = 0; k < 16; ++k) {
    const QmgVector3d d = net.points[k] - plain.points[k];
    // Points are paired by index, so a net decoded with another ordering would show up as a large
    // deviation, not only an inexact one.
    largest = std::fmax(largest, std::sqrt(d.SquaredLength()));
  }
  // The surfaces agree too (their parameter ranges differ: the decoded
  // knots are normalised), on a grid over each surface's own domain.
  const QmgDomain a = face->GetSurface()->GetDomain();
  const QmgDomain b = twinFace->GetSurface()->GetDomain();
  double surfaceLargest = 0.0;
  // 11 x 11 samples, paired by their fraction of each domain: i = 5 is the middle in u of both
  // surfaces, whatever their knot values are.
  for (int i = 0; i <= 10; ++i) {
    for (int j = 0; j <= 10; ++j) {
      QmgVector3d p, q;
      face->GetSurface()->Evaluate(QmgVector2d(a.m_min.m_dX + (a.m_max.m_dX - a.m_min.m_dX) * i / 10.0,
                                               a.m_min.m_dY + (a.m_max.m_dY - a.m_min.m_dY) * j / 10.0),
                                   &p);
      twinFace->GetSurface()->Evaluate(QmgVector2d(b.m_min.m_dX + (b.m_max.m_dX - b.m_min.m_dX) * i / 10.0,
                                                   b.m_min.m_dY + (b.m_max.m_dY - b.m_min.m_dY) * j / 10.0),
                                       &q);
      surfaceLargest = std::fmax(surfaceLargest, std::sqrt((p - q).SquaredLength()));
    }
  }
  EXPECT_LE(surfaceLargest, 0.003);
  EXPECT_LE(largest, 0.003) << "largest control-point deviation " << largest;
  EXPECT_EQ(read.bodies[0]->CheckConsistency(0, nullptr), 0u);
}

TEST(CompressedBrepCorpus, GlyphsOfTheLabelsReadBesideThePlainBodies) {
  // 76 compressed glyph faces (degree 3 x 3 and 1 x 1) among 5 plain B-rep
  // bodies and 2 wire bodies of the same geometry section.
  cbreptest::ReadBodies read = ReadCorpusFile("labels_text.prc");
  ASSERT_TRUE(read.ok) << "stream error " << read.error;
  // The two wire bodies appear in neither list, so only 76 and 5 are expected.
  EXPECT_EQ(read.bodies.size(), 76u);
  EXPECT_EQ(read.plainBodies.size(), 5u);
  for (const QmCstPtr<QmBrepData>& body : read.bodies) {
    QmFace* face = OnlyFace(*body);
    ASSERT_NE(face, nullptr);
    Net net;
    ASSERT_TRUE(NetOf(*face, net));
    // The degrees must match as a pair; a 3 x 1 surface would fail.
    EXPECT_TRUE((net.uDegree == 3 && net.vDegree == 3) || (net.uDegree == 1 && net.vDegree == 1));
    EXPECT_EQ(body->CheckConsistency(0, nullptr), 0u);
  }
}

}  // namespace
