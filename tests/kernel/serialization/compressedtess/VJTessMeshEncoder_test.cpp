// The traversal encoder codes the first point of a piece from the origin
// as the stream carries it (single precision), so the point it moves to is
// the one the reader rebuilds from the stream.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "CompressedTessMeshes.h"
#include "serialization/compressedtess/VJTessMesh.h"
#include "serialization/compressedtess/VJTessMeshEncoder.h"
#include "tessellation/QmFaceTessData.h"

using namespace vjtesstest;

namespace {

class VJTessMeshEncoderTest : public CoderState {};

// One triangle near (125, 125, 0), one normal along +z, one face.
QmCstPtr<Qm3DTessData> Triangle() {
  QmCstPtr<Qm3DTessData> tess(new Qm3DTessData);
  QmTArray<float>& c = tess->GetCoordinatesForWrite();
  for (float v : {125.5f, 124.5f, 0.0f, 126.5f, 124.5f, 0.0f, 125.5f, 125.75f, 0.25f}) c.Append(v);
  for (float v : {0.0f, 0.0f, 1.0f}) tess->GetNormalsForWrite().Append(v);
  for (uint32_t p : {0u, 3u, 6u}) {
    tess->m_aTriangulatedIndexes.Append(0);
    tess->m_aTriangulatedIndexes.Append(p);
  }
  QmFaceTessData* face = tess->SetNumberOfFaces(1);
  face->m_usUsedEntitiesFlag = kQmTessTriangle;
  face->m_aSizesTriangulated.Append(1);
  tess->m_usFlags |= 1;
  return tess;
}

}  // namespace

TEST_F(VJTessMeshEncoderTest, TheFirstPointIsCodedFromTheSinglePrecisionOrigin) {
  struct Case {
    const char* what;
    std::array<double, 3> origin;  // as given to the encoder
    std::array<double, 3> stored;  // its single-precision value, which the stream carries
  };
  const Case cases[] = {
      // The centre of a box from 0 to 249 computed a few units low.
      {"just below a single-precision value", {0x1.f1ffffffffffcp+6, 0x1.f1ffffffffffep+6, 0x1.4p-17},
       {124.5, 124.5, 0x1.4p-17}},
      {"thirds and a tenth", {1.0 / 3.0, -2.0 / 3.0, 0.1}, {0x1.555556p-2, -0x1.555556p-1, 0x1.99999ap-4}},
      {"single precision already", {8.0, 0.0, -0.5}, {8.0, 0.0, -0.5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QmCstPtr<Qm3DTessData> tess = Triangle();
    VJTessMesh mesh;
    ASSERT_EQ(mesh.Build(*tess, nullptr), 0);
    ASSERT_EQ(mesh.GetTriangleCount(), 1u);
    const uint32_t first = mesh.m_aTriangles[0];
    const PrcPt source = mesh.m_aVertices[first];
    VJTessEncoding out;
    const double tolerance = 0.01;
    ASSERT_EQ(EncodeTessMesh(mesh, false, tolerance, PrcPt(c.origin[0], c.origin[1], c.origin[2]), out), 0);
    ASSERT_EQ(out.points.size(), 3u);
    ASSERT_FALSE(out.referenceFlags.empty());
    EXPECT_EQ(out.referenceFlags[0], 0);
    // The reader places the point at the stored origin plus the residual;
    // the encoder moves it to the same place, bit for bit.
    const PrcPt& rebuilt = mesh.m_aVertices[first];
    EXPECT_EQ(rebuilt.x, c.stored[0] + out.points[0].x);
    EXPECT_EQ(rebuilt.y, c.stored[1] + out.points[0].y);
    EXPECT_EQ(rebuilt.z, c.stored[2] + out.points[0].z);
    EXPECT_LE(std::fabs(rebuilt.x - source.x), tolerance / 2);
    EXPECT_LE(std::fabs(rebuilt.y - source.y), tolerance / 2);
    EXPECT_LE(std::fabs(rebuilt.z - source.z), tolerance / 2);
  }
}
