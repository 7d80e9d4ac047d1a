// Writing tessellations in the compressed form and reading them back: the
// triangles (unoriented, through the nearest decoded point), every point
// within the coder's tolerance, normals within their coded angle, texture
// coordinates and colours as written.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "CompressedTessMeshes.h"
#include "serialization/vjtess/VJNormalCoding.h"
#include "tessellation/QmFaceTessData.h"

using namespace vjtesstest;

namespace {

// The largest deviation of a coded normal: the angle step on both angles,
// a reuse within the match angle, and the 2-degree flat-face rule.
constexpr double kFlatAngle = 0.03490658503988659;

struct CubeCase {
  bool singleFace;
  uint16_t kind;
  bool colours;
};

}  // namespace

TEST(CompressedTessRoundTrip, SampleCubesOfEveryLayoutComeBackWithTheirTrianglesNormalsAndAttributes) {
  const CubeCase cases[] = {
      {true, kQmTessTriangle, false},           {false, kQmTessTriangle, false},
      {true, kQmTessTriangle, true},            {false, kQmTessTriangle, true},
      {true, kQmTessTriangleFan, false},        {false, kQmTessTriangleStripe, false},
      {false, kQmTessTriangleOneNormal, false}, {true, kQmTessTriangleTextured, false},
      {false, kQmTessTriangleTextured, true},   {false, kQmTessTriangleFanTextured, false},
      {true, kQmTessTriangleStripeOneNormalTextured, false},
  };
  for (const CubeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "single " << c.singleFace << " kind " << c.kind << " colours " << c.colours);
    QmCstPtr<Qm3DTessData> cube, decoded;
    Qm3DTessData::MakeSampleCube(cube, c.singleFace, c.kind, 0xFFFF, c.colours);
    QmCompressedTessParameters parameters;
    int32_t read = 0;
    ASSERT_EQ(RoundTrip(*cube, parameters, decoded, &read), 1);
    ASSERT_EQ(read, 0);
    EXPECT_EQ(decoded->GetNumberOfFaces(), cube->GetNumberOfFaces());
    EXPECT_EQ(decoded->m_usFlags & 3u, cube->m_usFlags & 3u);
    // Side 100, diagonal 173: the tolerance is the default 0.01.
    const Comparison r = Compare(*cube, *decoded, 0.01, true);
    EXPECT_EQ(r.decodedTriangles, 12u);
    EXPECT_EQ(r.sourceTriangles, 12u);
    EXPECT_TRUE(r.sameTriangles);
    EXPECT_LE(r.worstDistance, 0.01);
    EXPECT_EQ(r.matchedPoints, 8u);
    EXPECT_LE(r.worstNormalAngle, 2 * GetNormalMatchAngle());
    EXPECT_EQ(r.worstTexture, 0.0);
    EXPECT_TRUE(r.sameColours);
    for (uint32_t f = 0; f < cube->GetNumberOfFaces(); ++f)
      EXPECT_EQ(decoded->GetFaceTessData(f)->GetTriangleCount(), cube->GetFaceTessData(f)->GetTriangleCount());
  }
}

TEST(CompressedTessRoundTrip, SphereOfAHundredThousandTrianglesKeepsItsTopologyAndPoints) {
  QmCstPtr<Qm3DTessData> sphere, decoded;
  MakeSphere(sphere, 50.0, 224, 224);  // 2 x 224 x 223 = 99,904 triangles
  const uint32_t triangles = sphere->GetNumberOfTriangles();
  ASSERT_GT(triangles, 99000u);
  QmCompressedTessParameters parameters;
  int32_t read = 0;
  std::vector<uint8_t> bytes;
  ASSERT_EQ(RoundTrip(*sphere, parameters, decoded, &read, &bytes), 1);
  ASSERT_EQ(read, 0);
  const Comparison r = Compare(*sphere, *decoded, 0.01, true);
  EXPECT_EQ(r.decodedTriangles, triangles);
  EXPECT_TRUE(r.sameTriangles);
  EXPECT_EQ(r.matchedPoints, sphere->GetNumberOfCoordinates() / 3);
  EXPECT_LE(r.worstDistance, 0.01);
  EXPECT_LE(r.worstNormalAngle, 2 * GetNormalMatchAngle());
  // Far below the plain form's 6 UnsignedIntegers and 3 doubles per point.
  EXPECT_LT(bytes.size(), std::size_t{triangles} * 8);
}

TEST(CompressedTessRoundTrip, RecalculatedNormalsTravelAsOrientationBitsAndTheCreaseAngle) {
  QmCstPtr<Qm3DTessData> sphere, decoded;
  MakeSphere(sphere, 10.0, 12, 16);
  sphere->m_ucMustRecalculateNormals = 1;
  sphere->m_fCreaseAngle = 0.5f;
  double crease = 0.5;
  QmCompressedTessParameters parameters;
  parameters.m_ucRecalculateNormals = 1;
  parameters.m_pdCreaseAngle = &crease;
  int32_t read = 0;
  ASSERT_EQ(RoundTrip(*sphere, parameters, decoded, &read), 1);
  ASSERT_EQ(read, 0);
  EXPECT_EQ(decoded->m_ucMustRecalculateNormals, 1);
  EXPECT_FLOAT_EQ(decoded->m_fCreaseAngle, 0.5f);
  const Comparison r = Compare(*sphere, *decoded, 0.01, false);
  EXPECT_TRUE(r.sameTriangles);
  EXPECT_LE(r.worstDistance, 0.01);
}
