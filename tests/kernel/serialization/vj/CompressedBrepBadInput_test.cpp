// Damaged compressed bodies: every answer is a clear status (the stream's
// error code), never a crash, a hang or an allocation the data merely
// claims.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "QmSampleBodies.h"
#include "base/QmString.h"
#include "core/QmCstPtr.h"
#include "core/QmModellerAttribute.h"
#include "core/QmModellerAttributeFunctions.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgMemoryInputStream.h"
#include "qmkgeom/QmgMemoryOutputStream.h"
#include "qmkgeom/QmgSerialization.h"
#include "representation/QmCompressionPreparationServices.h"
#include "serialization/vj/QmVJCoderPrimitives.h"
#include "serialization/vj/QmVJCoderTolerances.h"
#include "serialization/vj/QmVJCompressedBrep.h"
#include "topology/QmBrepData.h"
#include "topology/QmFace.h"

namespace {

constexpr uint32_t kVersion = 8137;

// Reads a body from the bytes; the stream's error code through *error.
int32_t ReadBytes(const std::vector<uint8_t>& bytes, uint32_t* error) {
  QmgMemoryInputStream memory(bytes.data(), bytes.size());
  QmgDeserialization reader(&memory, 0, false);
  reader.SetVersion(kVersion);
  QmBrepData* raw = nullptr;
  if (QmBrepData::Create(nullptr, 0, raw) != 0) return -1;
  QmCstPtr<QmBrepData> body(raw);
  const int32_t r = ReadCompressedBrepDataFromStream(reader, kVersion, kVersion, *body);
  *error = reader.GetError();
  return r;
}

// A body's content from its base content on, built field by field.
class Content {
 public:
  Content() : m_memory(m_bytes), m_writer(&m_memory) { m_writer.SetVersion(kVersion); }
  QmgSerialization& W() { return m_writer; }
  // Base content without base information, behaviour 0, the tolerance,
  // index width w and the counts A and B.
  Content& Header(double tolerance, uint32_t width = 1) {
    m_writer.WriteBit(false);
    m_writer.WriteCharacter(0);
    m_writer.WriteDouble(tolerance);
    WriteVJLengthedValue(m_writer, width);
    WriteVJUnsignedBits(m_writer, 0, width);
    WriteVJUnsignedBits(m_writer, 0, width);
    return *this;
  }
  std::vector<uint8_t> Bytes() {
    m_writer.Flush();
    return m_bytes;
  }

 private:
  std::vector<uint8_t> m_bytes;
  QmgMemoryOutputStream m_memory;
  QmgSerialization m_writer;
};

std::vector<uint8_t> WrittenBody(QmBrepData* (*make)()) {
  QmCstPtr<QmBrepData> cube(make());
  std::vector<uint8_t> bytes;
  QmgMemoryOutputStream memory(bytes);
  {
    QmgSerialization writer(&memory);
    writer.SetVersion(kVersion);
    EXPECT_EQ(WriteCompressedBrepDataToStream(writer, kVersion, *cube, 0.1), 1);
    writer.Flush();
  }
  // Without the type code: the reader is entered after it.
  QmgMemoryInputStream in(bytes.data(), bytes.size());
  QmgDeserialization skip(&in, 0, false);
  uint32_t type = 0;
  EXPECT_TRUE(skip.ReadUnsignedInteger(&type));
  EXPECT_EQ(type, 156u);
  // 156 takes 10 bits: re-pack the rest from bit 10 on.
  std::vector<uint8_t> rest;
  const size_t bits = bytes.size() * 8;
  for (size_t bit = 10; bit < bits; bit += 8) {
    uint32_t byte = 0;
    for (size_t k = 0; k < 8; ++k) {
      const size_t at = bit + k;
      const uint32_t b = at < bits ? (bytes[at / 8] >> (7 - at % 8)) & 1u : 0u;
      byte = (byte << 1) | b;
    }
    rest.push_back(static_cast<uint8_t>(byte));
  }
  return rest;
}

TEST(CompressedBrepBadInput, EveryTruncationOfABodyFailsWithAStatus) {
  const std::vector<uint8_t> whole = WrittenBody(&CreateSampleUnitCube);
  uint32_t error = 0;
  ASSERT_EQ(ReadBytes(whole, &error), 1) << error;
  // The last byte holds padding only for some lengths: cut from the start
  // up to two bytes short of the end.
  for (size_t n = 0; n + 2 < whole.size(); ++n) {
    std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
    error = 0;
    EXPECT_EQ(ReadBytes(cut, &error), 0) << "cut at " << n;
    EXPECT_NE(error, 0u) << "cut at " << n;
  }
}

// The sphere's face of three loops needs the face tessellator (not built
// yet) to settle its outer loop: a stand-in takes the first loop.
class CompressedBrepFlips : public ::testing::Test {
 protected:
  void SetUp() override {
    m_saved = CompressionPreparationServices();
    if (CompressionPreparationServices().tessellateFace == nullptr)
      CompressionPreparationServices().tessellateFace = [](QmFace& face, uint32_t, QmShell&, QmBrepData&,
                                                           QmGraphicParameters&) -> uint32_t {
        face.SetOuterLoopIndex(0);
        return 0u;
      };
  }
  void TearDown() override { CompressionPreparationServices() = m_saved; }
  QmCompressionPreparationServices m_saved;
};

TEST_F(CompressedBrepFlips, FlippedBitsNeverCrashAndFailWithAStatus) {
  // Lines, the three circle forms and point loops.
  for (QmBrepData* (*make)() : {&CreateSampleUnitCube, &CreateSampleCylinder, &CreateSampleSphere}) {
   const std::vector<uint8_t> whole = WrittenBody(make);
   for (size_t bit = 0; bit < whole.size() * 8; ++bit) {
    std::vector<uint8_t> flipped = whole;
    flipped[bit / 8] ^= static_cast<uint8_t>(0x80u >> (bit % 8));
    uint32_t error = 0;
    const int32_t r = ReadBytes(flipped, &error);
    EXPECT_TRUE(r == 1 || (r == 0 && error != 0)) << "bit " << bit;
   }
  }
}

TEST(CompressedBrepBadInput, TolerancesThatGiveNoQuantisationStepAreRefused) {
  for (double tolerance : {0.0, -0.1, std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()}) {
    Content content;
    content.Header(tolerance);
    content.W().WriteBit(true);  // one connex, one shell
    content.W().WriteBit(true);  // one face
    uint32_t error = 0;
    EXPECT_EQ(ReadBytes(content.Bytes(), &error), 0) << tolerance;
    EXPECT_EQ(error, 1u) << tolerance;
  }
}

TEST(CompressedBrepBadInput, CountsAndIndexesPastTheDataAreRefused) {
  struct Case {
    const char* what;
    void (*fill)(QmgSerialization& w);
  };
  const Case cases[] = {
      {"a connex count of 2^30", [](QmgSerialization& w) {
         w.WriteBit(false);
         WriteVJLengthedValue(w, 1u << 30);
       }},
      {"a face count of 2^30", [](QmgSerialization& w) {
         w.WriteBit(true);
         w.WriteBit(false);
         WriteVJLengthedValue(w, 1u << 30);
       }},
      {"a face kind without record class", [](QmgSerialization& w) {
         w.WriteBit(true);
         w.WriteBit(true);
         w.WriteBit(false);
         WriteVJUnsignedBits(w, 0xF, 4);
       }},
      {"an end-of-loop marker as a face", [](QmgSerialization& w) {
         w.WriteBit(true);
         w.WriteBit(true);
         WriteVJKindCode(w, kQmVJEndOfLoop);
       }},
      {"an edge index past every table", [](QmgSerialization& w) {
         w.WriteBit(true);
         w.WriteBit(true);
         WriteVJKindCode(w, kQmVJAnaPlane);
         w.WriteDouble(0.0);
         w.WriteDouble(0.0);
         w.WriteBit(true);
         w.WriteBit(true);   // face orientation
         w.WriteBit(true);   // has loops
         w.WriteBit(true);   // loop orientation
         w.WriteBit(false);  // an edge reference
         WriteVJUnsignedBits(w, (1u << 30) + 5, 31);
       }},
      {"a B-spline record with 65535 x 65535 control points", [](QmgSerialization& w) {
         w.WriteBit(true);
         w.WriteBit(true);
         WriteVJKindCode(w, kQmVJAnaBSplineSurface);
         w.WriteBit(true);   // face orientation
         w.WriteBit(false);  // no loops
         WriteVJUnsignedBits(w, 1, 5);
         WriteVJUnsignedBits(w, 1, 5);
         for (int dir = 0; dir < 2; ++dir) {
           WriteVJUnsignedBits(w, 65535, 16);
           w.WriteBit(false);
           WriteVJUnsignedBits(w, 2, 2);
           for (int k = 1; k < 65535; ++k) w.WriteBit(true);
         }
       }},
  };
  for (const Case& c : cases) {
    Content content;
    // Index width 31 so that the reference above can name any index.
    content.Header(0.01, 31);
    c.fill(content.W());
    uint32_t error = 0;
    EXPECT_EQ(ReadBytes(content.Bytes(), &error), 0) << c.what;
    EXPECT_NE(error, 0u) << c.what;
  }
}

}  // namespace

namespace {

// The source's modelling-kernel attribute no longer describes a body read
// from compressed data: it goes after a successful read and stays after a
// failed one.
TEST(CompressedBrepBadInput, TheSourceKernelAttributeGoesOnlyWithASuccessfulRead) {
  const std::vector<uint8_t> whole = WrittenBody(&CreateSampleUnitCube);
  for (const bool damaged : {false, true}) {
    std::vector<uint8_t> bytes = whole;
    if (damaged) bytes.resize(bytes.size() / 2);
    QmBrepData* raw = nullptr;
    ASSERT_EQ(QmBrepData::Create(nullptr, 0, raw), 0u);
    QmCstPtr<QmBrepData> body(raw);
    QmModellerAttribute attribute;
    QmString title;
    Utf8ToQmString("SOURCE_MODELING_KERNEL", title);
    attribute.SetTitle(title);
    ASSERT_EQ(AddModellerAttribute(body.Get(), attribute), 0u);
    QmgMemoryInputStream memory(bytes.data(), bytes.size());
    QmgDeserialization reader(&memory, 0, false);
    reader.SetVersion(kVersion);
    EXPECT_EQ(ReadCompressedBrepDataFromStream(reader, kVersion, kVersion, *body), damaged ? 0 : 1);
    EXPECT_EQ(FindModellerAttribute(body.Get(), u"SOURCE_MODELING_KERNEL") != nullptr, damaged);
  }
}

}  // namespace
