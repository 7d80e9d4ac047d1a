// Malformed compressed tessellations: truncated or damaged streams, counts
// that disagree, vertex references past the decoded points. The reader
// answers -1 and never reads outside its data.
#include <gtest/gtest.h>

#include <vector>

#include "CompressedTessMeshes.h"
#include "qmkgeom/QmgMemoryInputStream.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/compressedtess/VJQm3DTessDataReader.h"
#include "tessellation/QmFaceTessData.h"

using namespace vjtesstest;

class CompressedTessBadInput : public CoderState {};

namespace {

int32_t Decode(const std::vector<uint8_t>& bytes, bool typeCode = true) {
  QmgMemoryInputStream in(bytes.data(), bytes.size());
  QmDeserialization r(&in, 0, false);
  r.SetVersion(kStreamVersion);
  uint32_t type = 173;
  if (typeCode && (!r.ReadUnsignedInteger(&type) || type != 173)) return -2;
  QmCstPtr<Qm3DTessData> t(new Qm3DTessData);
  return ReadCompressed3DTessData(r, *t);
}

std::vector<uint8_t> Encoded(bool singleFace, uint16_t kind, bool colours) {
  QmCstPtr<Qm3DTessData> cube, decoded;
  Qm3DTessData::MakeSampleCube(cube, singleFace, kind, 0xFFFF, colours);
  QmCompressedTessParameters parameters;
  int32_t read = 0;
  std::vector<uint8_t> bytes;
  EXPECT_EQ(RoundTrip(*cube, parameters, decoded, &read, &bytes), 1);
  return bytes;
}

// A hand-made stream of one triangle in face `face`; behaviours > 0 adds
// that many behaviour bytes.
std::vector<uint8_t> OneTriangle(const std::vector<int>& flags, const std::vector<int32_t>& references,
                                 uint32_t version = kStreamVersion, uint16_t style = 0, int32_t face = 0,
                                 uint32_t behaviours = 0) {
  HandMadeStream stream;
  stream.flags = flags;
  stream.references = references;
  stream.version = version;
  stream.style = style;
  stream.face = face;
  stream.behaviours = behaviours;
  return stream.Bytes();
}

}  // namespace

TEST_F(CompressedTessBadInput, HandMadeTriangleDecodesAndBadReferencesFail) {
  EXPECT_EQ(Decode(OneTriangle({0, 0, 0}, {}), false), 0);
  struct Case {
    std::vector<int> flags;
    std::vector<int32_t> references;
  };
  const Case bad[] = {
      {{0, 0, 1}, {5}},     // past the decoded points
      {{0, 0, 1}, {2}},     // the vertex about to be placed
      {{0, 0, 1}, {1}},     // a triangle with two equal corners
      {{0, 0, 1}, {-1}},    // negative
      {{1, 0, 0}, {0}},     // before any vertex
      {{0, 0, 1, 1}, {0}},  // fewer references than set flags
  };
  for (const Case& c : bad) {
    SCOPED_TRACE(c.references.empty() ? 0 : c.references[0]);
    EXPECT_EQ(Decode(OneTriangle(c.flags, c.references), false), -1);
  }
}

// The face count (largest face index + 1) sizes the face records: beyond
// the triangles it must be carried by a per-face section of the stream.
TEST_F(CompressedTessBadInput, FaceCountsBeyondTheTrianglesNeedAnEntryPerFace) {
  struct Case {
    int32_t face;
    uint32_t behaviours;
    int32_t result;
  };
  const Case cases[] = {
      {65536, 0, 0},             // within the records a stream may name freely
      {65537, 0, -1},            // one more, and nothing lists them
      {0x3FFFFFFF, 0, -1},       // a claim of a billion records
      {99999, 100000, 0},        // one behaviour byte per record
      {99999, 99999, -1},        // the section one short
      {0x3FFFFFFF, 100000, -1},  // a section far shorter than the claim
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.face << " " << c.behaviours);
    EXPECT_EQ(Decode(OneTriangle({0, 0, 0}, {}, kStreamVersion, 0, c.face, c.behaviours), false), c.result);
  }
}

TEST_F(CompressedTessBadInput, TruncatedStreamsFail) {
  for (const auto& bytes : {Encoded(true, kQmTessTriangle, true), Encoded(false, kQmTessTriangleTextured, false)}) {
    ASSERT_EQ(Decode(bytes), 0);
    for (size_t keep = 0; keep + 1 < bytes.size(); ++keep) {
      const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(keep));
      EXPECT_NE(Decode(cut), 0) << keep;
    }
  }
}

TEST_F(CompressedTessBadInput, DamagedStreamsNeverReadOutsideTheirData) {
  const std::vector<uint8_t> good = Encoded(true, kQmTessTriangleTextured, false);
  uint32_t failed = 0;
  for (size_t bit = 0; bit < good.size() * 8; ++bit) {
    std::vector<uint8_t> damaged = good;
    damaged[bit / 8] = static_cast<uint8_t>(damaged[bit / 8] ^ (0x80u >> (bit % 8)));
    if (Decode(damaged) != 0) ++failed;
  }
  EXPECT_GT(failed, 0u);
}

TEST_F(CompressedTessBadInput, OlderStreamsPlaceTheFirstPointWithoutOriginAndStylesAreMapped) {
  // Tolerance 0.5; the residuals 1, 2, 3 / 4, 5, 6 / 7, 8, 9 (x 0.5).
  for (uint32_t version : {7000u, kStreamVersion}) {
    SCOPED_TRACE(version);
    const std::vector<uint8_t> bytes = OneTriangle({0, 0, 0}, {}, version, 3);
    QmgMemoryInputStream in(bytes.data(), bytes.size());
    QmDeserialization r(&in, 0, false);
    r.SetVersion(version);
    QmCstPtr<Qm3DTessData> t(new Qm3DTessData);
    VJQm3DTessDataReader reader(r, *t);
    reader.SetStyleMap([](uint32_t v) { return static_cast<uint16_t>(v + 100); });
    ASSERT_EQ(reader.ReadContent(), 0);
    ASSERT_EQ(reader.DecodeMesh(), 0);
    const double x0 = version >= 7031 ? 8.0 : 0.0;
    QmTArray<float>& c = t->GetCoordinatesForWrite();
    ASSERT_EQ(c.GetCount(), 9u);
    EXPECT_EQ(c[0], x0 + 0.5);
    EXPECT_EQ(c[1], 1.0f);
    EXPECT_EQ(c[3], x0 + 0.5 + 2.0);  // second from the first
    EXPECT_EQ(c[6], x0 + 0.5 + 1.0 + 3.5);  // third from the midpoint of the first two
    ASSERT_EQ(t->GetNumberOfFaces(), 1u);
    ASSERT_EQ(t->GetFaceTessData(0)->m_aStyles.GetCount(), 1u);
    EXPECT_EQ(t->GetFaceTessData(0)->m_aStyles[0], 103u);
  }
}
