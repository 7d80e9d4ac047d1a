// The compressed-body answer of the model-file server: the block of the
// served body (its length, then the body stream), made once and handed
// out as copies, read back on the client side; damaged blocks fail with
// -1.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "CompressionTestFixture.h"

#include "QmSampleBodies.h"
#include "core/QmCstPtr.h"
#include "model/QmModelFile.h"
#include "model/QmModelFileServer.h"
#include "model/QmModelFileServerServices.h"
#include "qmkgeom/QmKGeomMemory.h"
#include "representation/QmCompressionPreparationServices.h"
#include "serialization/compressedbrep/QmVJCoderPrimitives.h"
#include "serialization/compressedbrep/QmVJCoderTolerances.h"
#include "serialization/compressedbrep/QmVJServedBody.h"
#include "topology/QmBrepData.h"
#include "topology/QmConnex.h"
#include "topology/QmFace.h"
#include "topology/QmVertex.h"

namespace {

class CompressedServedBody : public cbreptest::CompressionTest {};

struct Block {
  uint8_t* data = nullptr;
  uint32_t count = 0;
  ~Block() { QmKGeomFree(data); }
};

QmCstPtr<QmBrepData> EmptyBody() {
  QmBrepData* raw = nullptr;
  EXPECT_EQ(QmBrepData::Create(nullptr, 0, raw), 0u);
  return QmCstPtr<QmBrepData>(raw);
}

// The largest distance from a vertex of the original to the nearest
// vertex of the decoded body.
double VertexDeviation(QmBrepData& original, QmBrepData& decoded) {
  QmCountedPtrArray<QmVertex> a, b;
  original.GetConnexArray().m_pData[0]->GetVertices(a);
  decoded.GetConnexArray().m_pData[0]->GetVertices(b);
  double largest = 0.0;
  for (uint32_t i = 0; i < a.GetCount(); ++i) {
    QmgVector3d p, q;
    a.GetAt(i)->GetPoint(p);
    double nearest = 1e300;
    for (uint32_t j = 0; j < b.GetCount(); ++j) nearest = std::fmin(nearest, std::sqrt((b.GetAt(j)->GetPoint(q) - p).SquaredLength()));
    largest = std::fmax(largest, nearest);
  }
  return largest;
}

TEST_F(CompressedServedBody, TheServerHandsOutTheBlockOfItsBodyOnce) {
  ASSERT_NE(ModelFileServerServices().writeServedBodyCompressed, nullptr);
  QmCstPtr<QmModelFile> served(new QmModelFile());
  QmModelFileServer server(served.Get());
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  ASSERT_EQ(server.AddServedItem(cube.Get(), 0xFFFFFFFFu, 1.0, 1.0), 0u);
  Block first, second;
  first.count = server.SerializeItem(0, kQmServeCompressedBody, nullptr, 0.0, &first.data);
  ASSERT_NE(first.count, 0xFFFFFFFFu);
  ASSERT_NE(first.data, nullptr);
  ASSERT_GT(first.count, 4u);
  const uint32_t length = first.data[0] | first.data[1] << 8 | first.data[2] << 16 | uint32_t(first.data[3]) << 24;
  EXPECT_EQ(length, first.count - 4);
  second.count = server.SerializeItem(0, kQmServeCompressedBody, nullptr, 3.0, &second.data);
  ASSERT_EQ(second.count, first.count);
  EXPECT_NE(second.data, first.data);
  EXPECT_EQ(std::memcmp(first.data, second.data, first.count), 0);

  QmCstPtr<QmBrepData> decoded = EmptyBody();
  ASSERT_EQ(ReadServedBodyCompressed(first.data, first.count, *decoded), 1);
  QmTArray<QmFace*> a, b;
  cube->GetFaces(a, nullptr);
  decoded->GetFaces(b, nullptr);
  EXPECT_EQ(a.m_uiCount, b.m_uiCount);
  EXPECT_LE(VertexDeviation(*cube, *decoded), decoded->GetTolerance());
  EXPECT_EQ(decoded->CheckConsistency(0, nullptr), 0u);

  // An item without body cannot be served.
  ASSERT_EQ(server.AddServedItem(nullptr, 0xFFFFFFFFu, 1.0, 1.0), 1u);
  uint8_t* none = nullptr;
  EXPECT_EQ(server.SerializeItem(1, kQmServeCompressedBody, nullptr, 0.0, &none), 0xFFFFFFFFu);
  EXPECT_EQ(none, nullptr);
}

TEST_F(CompressedServedBody, DamagedBlocksFailWithMinusOne) {
  QmCstPtr<QmModelFile> served(new QmModelFile());
  QmModelFileServer server(served.Get());
  QmCstPtr<QmBrepData> cylinder(CreateSampleCylinder());
  server.AddServedItem(cylinder.Get(), 0xFFFFFFFFu, 1.0, 1.0);
  QmTArray<uint8_t> good;
  const uint32_t count = WriteServedBodyCompressed(server, 0, nullptr, 0.0, 0.0, 1.0, 1.0, good);
  ASSERT_EQ(count, good.GetCount());
  const std::vector<uint8_t> block(good.GetData(), good.GetData() + count);
  auto read = [](const std::vector<uint8_t>& bytes) {
    QmCstPtr<QmBrepData> body = EmptyBody();
    return ReadServedBodyCompressed(bytes.data(), static_cast<uint32_t>(bytes.size()), *body);
  };
  ASSERT_EQ(read(block), 1);
  QmCstPtr<QmBrepData> body = EmptyBody();
  EXPECT_EQ(ReadServedBodyCompressed(nullptr, 10, *body), -1);
  // The length must be the rest of the block.
  for (const int delta : {-1, 1}) {
    std::vector<uint8_t> bytes = block;
    bytes[0] = static_cast<uint8_t>(bytes[0] + delta);
    EXPECT_EQ(read(bytes), -1) << delta;
  }
  // Every truncation, with the length fitted to it.
  for (size_t size = 0; size < block.size(); ++size) {
    std::vector<uint8_t> bytes(block.begin(), block.begin() + size);
    if (size >= 4) {
      const uint32_t length = static_cast<uint32_t>(size - 4);
      for (int k = 0; k < 4; ++k) bytes[k] = static_cast<uint8_t>(length >> (8 * k));
    }
    EXPECT_EQ(read(bytes), -1) << size;
  }
  // Flipped bits in the body stream: a clean answer either way.
  for (size_t bit = 32; bit < block.size() * 8; bit += 3) {
    std::vector<uint8_t> bytes = block;
    bytes[bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
    const int32_t r = read(bytes);
    EXPECT_TRUE(r == 1 || r == -1);
  }
  // Another type code in front of the body.
  std::vector<uint8_t> other = block;
  other[4] ^= 0x80;
  EXPECT_EQ(read(other), -1);
}

}  // namespace
