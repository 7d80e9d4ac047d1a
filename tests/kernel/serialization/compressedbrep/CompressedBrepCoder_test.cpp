// The coder's bit fields (widths, saturation, rounding of quantised values,
// points on the grid, kind codes) and the writer's refusals: bodies it
// cannot compress are left to the plain form with the message, and below
// version 6300 a compressed flag says which form follows.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "CompressionTestFixture.h"

#include "QmSampleBodies.h"
#include "base/TPrintFunctions.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgMemoryInputStream.h"
#include "qmkgeom/QmgMemoryOutputStream.h"
#include "qmkgeom/QmgSerialization.h"
#include "serialization/compressedbrep/QmVJCoderPrimitives.h"
#include "serialization/compressedbrep/QmVJCoderTolerances.h"
#include "serialization/compressedbrep/QmVJCompressedBrep.h"
#include "serialization/compressedbrep/QmVJCurve.h"
#include "serialization/compressedbrep/QmVJSerialization.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"

namespace {

// The bits a writer produced, as '0' and '1'.
std::string Bits(const std::vector<uint8_t>& bytes, size_t count) {
  std::string s;
  // Bits are taken from the top of each byte down, so 0xF8 reads as "11111000". The loop also ends
  // where the buffer ends, which lets a test expect "" when nothing was written, even though it
  // asks for 4 bits.
  for (size_t i = 0; i < count && i / 8 < bytes.size(); ++i) s += ((bytes[i / 8] >> (7 - i % 8)) & 1) ? '1' : '0';
  return s;
}

// Runs the callable on a fresh writer over an empty buffer and returns the first `count` bits. The
// count matters because the buffer holds whole bytes: a field of 2 bits still fills one byte, and
// the rest of it must stay out of the comparison.
template <class F>
std::string WrittenBits(F write, size_t count) {
  std::vector<uint8_t> bytes;
  QmgMemoryOutputStream memory(bytes);
  {
    QmgSerialization writer(&memory);
    write(writer);
    // The fields tested here are mostly shorter than a byte, so the flush has to come before the
    // buffer is looked at.
    writer.Flush();
  }
  return Bits(bytes, count);
}

// Restores the coder tolerances the tests set.
class CoderBits : public ::testing::Test {
 protected:
  // The tolerances are state shared by the whole coder, so the base value is copied out here
  // through the pointer. TearDown sets it again, and a test such as the point test can change the
  // grid without affecting the next one.
  void SetUp() override { m_base = *GetVJBaseTolerance(); }
  void TearDown() override { SetVJCoderTolerances(m_base); }
  double m_base = 0.0;
};

TEST_F(CoderBits, UnsignedFieldsSaturateAndWidthsFollowTheValue) {
  // 5 is 101 in binary and does not fit 2 bits. The field holds its maximum 3, "11", where plain
  // truncation would have left "01".
  EXPECT_EQ(WrittenBits([](QmgSerialization& w) { WriteVJSaturatedBits(w, 5, 2); }, 2), "11");
  EXPECT_EQ(WrittenBits([](QmgSerialization& w) { WriteVJSaturatedBits(w, 2, 3); }, 3), "010");
  // From 1 to 5 the width is the base 2 logarithm rounded up, plus one: 4 gives 2 + 1 = 3, and 5
  // gives 3 + 1 = 4. So 3 takes 3 bits although two would hold it, and 0 still takes one bit.
  const uint32_t widths[] = {1, 1, 2, 3, 3, 4};
  for (uint32_t v = 0; v < 6; ++v) EXPECT_EQ(GetVJUnsignedWidth(v), static_cast<int32_t>(widths[v])) << v;
  // The six bits agree with a length of 1 in five bits, 00001, followed by the one-bit value 0.
  EXPECT_EQ(WrittenBits([](QmgSerialization& w) { WriteVJLengthedValue(w, 0); }, 6), "000010");
}

TEST_F(CoderBits, QuantisedValuesRoundHalvesDownAndKeepTheSign) {
  // With step 1 the magnitude ends at 7, so 9.0 is written as 0111. 2.5 goes down to 2 while a
  // value just above it goes to 3. Negative zero must give sign bit 0, so the sign cannot be taken
  // straight from the double.
  const struct {
    double x;
    const char* bits;  // sign, then 3 magnitude bits (step 1)
  } cases[] = {
      {2.5, "0010"}, {2.5000001, "0011"}, {3.4, "0011"}, {-0.0, "0000"}, {-3.0, "1011"}, {9.0, "0111"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WrittenBits([&](QmgSerialization& w) { EXPECT_TRUE(WriteVJSignedQuantized(w, c.x, 1.0, 4)); }, 4),
              c.bits)
        << c.x;
  }
  // No step, no value: nothing is written.
  EXPECT_EQ(WrittenBits([](QmgSerialization& w) { EXPECT_FALSE(WriteVJSignedQuantized(w, 1.0, 0.0, 4)); }, 4), "");
  EXPECT_EQ(WrittenBits([](QmgSerialization& w) { EXPECT_FALSE(WriteVJSignedQuantized(w, NAN, 1.0, 4)); }, 4), "");
}

TEST_F(CoderBits, PointsTakeTheWidthOfTheirLargestCoordinate) {
  SetVJCoderTolerances(0.1);  // grid 0.001
  struct Case {
    QmgVector3d p;
    uint32_t width;
  };
  // On the 0.001 grid 0.0004 is 0.4 steps and rounds to 0, width 1. 0.0037 is 3.7 steps and rounds
  // to 4, width 3; the Y of one step in the same point does not change that. 1.5e6 is 1.5e9 steps,
  // which lies between 2^30 and 2^31.
  const Case cases[] = {
      {QmgVector3d(0.0004, 0, 0), 1},
      {QmgVector3d(0.0037, -0.001, 0), 3},
      {QmgVector3d(1.5e6, 0, 0), 31},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes;
    QmgMemoryOutputStream memory(bytes);
    {
      QmgSerialization writer(&memory);
      ASSERT_TRUE(WriteVJPoint(writer, c.p));
      writer.Flush();
    }
    uint32_t width = 0;
    // The width is the first six bits of the point, highest bit first, so 000011 means 3. Taking
    // it from the raw byte checks the layout itself, which a round trip through ReadVJPoint alone
    // would not do.
    for (int i = 0; i < 6; ++i) width = (width << 1) | ((bytes[0] >> (7 - i)) & 1);
    EXPECT_EQ(width, c.width);
    QmgMemoryInputStream in(bytes.data(), bytes.size());
    QmgDeserialization reader(&in, 0, false);
    QmgVector3d back;
    ASSERT_TRUE(ReadVJPoint(reader, &back));
    // The width counts one bit more than the rounded magnitude needs only
    // when the magnitude is not a power of two; a coordinate rounding up
    // to 2^(w-1) saturates: within one grid step.
    for (double d : {back.m_dX - c.p.m_dX, back.m_dY - c.p.m_dY, back.m_dZ - c.p.m_dZ})
      EXPECT_LE(std::fabs(d), 0.001 + 1e-12);
  }
}

TEST_F(CoderBits, EveryKindCodeReadsBackAndTheUnservedOnesReadAsNoKind) {
  const uint32_t kinds[] = {kQmVJLine,      kQmVJCircle,      kQmVJHermiteCurve,   kQmVJCompositeCurve,
                            kQmVJEndOfLoop, kQmVJEndOfFace,   kQmVJIsoPlane,       kQmVJIsoBSplineSurface,
                            kQmVJAnaPlane,  kQmVJAnaTorus,    kQmVJAnaBSplineSurface, kQmVJAnaGenericFace};
  // Each kind gets its own stream, so a code of the wrong length cannot shift the ones after it
  // and hide which kind failed.
  for (uint32_t kind : kinds) {
    std::vector<uint8_t> bytes;
    QmgMemoryOutputStream memory(bytes);
    {
      QmgSerialization writer(&memory);
      ASSERT_TRUE(WriteVJKindCode(writer, kind));
      writer.Flush();
    }
    QmgMemoryInputStream in(bytes.data(), bytes.size());
    QmgDeserialization reader(&in, 0, false);
    uint32_t back = 0;
    ASSERT_TRUE(ReadVJKindCode(reader, &back));
    EXPECT_EQ(back, kind);
  }
  // A kind code is five bits: the first is 0 for a surface and 1 for a curve, the other four are
  // the code within that family. This line and the next share 1101 and differ only in the first
  // bit.
  EXPECT_EQ(WrittenBits([](QmgSerialization& w) { WriteVJKindCode(w, kQmVJAnaBSplineSurface); }, 5), "01101");
  EXPECT_EQ(WrittenBits([](QmgSerialization& w) { WriteVJKindCode(w, kQmVJCompositeCurve); }, 5), "11101");
  // A curve bit and 1111: no kind.
  const std::vector<uint8_t> noKind = {0xF8};
  QmgMemoryInputStream in(noKind.data(), noKind.size());
  QmgDeserialization reader(&in, 0, false);
  uint32_t back = 1;
  // An unserved code is not a read failure: the call still returns true, so a caller has to look
  // at the kind as well as the result.
  ASSERT_TRUE(ReadVJKindCode(reader, &back));
  EXPECT_EQ(back, kQmVJNoKind);
}

// The writer's refusals, with the message recorded.
class CompressedBrepRefusals : public ::testing::Test {
 protected:
  // Messages go through a table that is global to the kernel, so the whole table is saved before
  // the hook is replaced and put back in TearDown.
  void SetUp() override {
    m_saved = g_PrintFunctions;
    g_PrintFunctions.m_message = &Record;
    Count() = 0;
  }
  void TearDown() override { g_PrintFunctions = m_saved; }
  // The hook is a plain function pointer without an object, so the count has to be static. It
  // therefore outlives each test and is set to zero in SetUp and again before each version.
  static int& Count() {
    static int count = 0;
    return count;
  }
  static int Record(const char16_t*, ...) {
    ++Count();
    return 0;
  }
  TPrintFunctions m_saved = g_PrintFunctions;
};

TEST_F(CompressedBrepRefusals, ABodyWithoutACompressedFormIsLeftToThePlainForm) {
  QmCstPtr<QmBrepData> body(CreateSampleCubeWithCurvelessEdge());
  ASSERT_TRUE(body);
  // One version on each side of the 6300 boundary, since what precedes the body differs there.
  for (uint32_t version : {8137u, 6299u}) {
    SCOPED_TRACE(version);
    Count() = 0;
    std::vector<uint8_t> bytes;
    QmgMemoryOutputStream memory(bytes);
    size_t written = 0;
    {
      QmgSerialization writer(&memory);
      writer.SetVersion(version);
      EXPECT_EQ(WriteCompressedBrepDataToStream(writer, version, *body, 0.1), 0);
      // At 8137 the marker is the first bit, giving 1 and then padding, "10". At 6299 it comes
      // after the false flag, giving "01". Any further bit left by the refused body would move it.
      writer.WriteBit(true);  // a marker after whatever was written
      writer.Flush();
      written = bytes.size();
    }
    EXPECT_EQ(Count(), 1) << "the message is reported once";
    // From 6300 nothing precedes the plain form; below, the flag false.
    EXPECT_EQ(Bits(bytes, 2), version >= 6300 ? "10" : "01");
    EXPECT_EQ(written, 1u);
  }
}

// Three squares on one edge: the edge is split on a copy into edges of
// two co-edges at most, the copy is written and reads back with every
// face; the body written keeps its edge of three co-edges.
TEST_F(CompressedBrepRefusals, ANonManifoldEdgeIsSplitOnACopyAndCompressed) {
  QmCstPtr<QmBrepData> body(CreateSampleNonManifoldBody());
  ASSERT_TRUE(body);
  // GetCoEdgePairs serves as the probe for a non-manifold edge: false here with three co-edges on
  // one edge, and true below for the body read back.
  ASSERT_FALSE(body->GetCoEdgePairs(nullptr));
  for (uint32_t version : {8137u, 6299u}) {
    SCOPED_TRACE(version);
    Count() = 0;
    std::vector<uint8_t> bytes;
    QmgMemoryOutputStream memory(bytes);
    {
      QmgSerialization writer(&memory);
      writer.SetVersion(version);
      ASSERT_EQ(WriteCompressedBrepDataToStream(writer, version, *body, 0.1), 1);
      writer.Flush();
    }
    EXPECT_EQ(Count(), 0);
    EXPECT_FALSE(body->GetCoEdgePairs(nullptr)) << "the caller's body is left as it is";
    EXPECT_EQ(body->CountFaces(), 3u);
    QmgMemoryInputStream in(bytes.data(), bytes.size());
    QmgDeserialization reader(&in, 0, false);
    reader.SetVersion(version);
    // ReadCompressedBrepDataFromStream starts after the lead-in, so the test must consume it
    // first: a type number from 6300 on, a boolean below.
    if (version >= 6300) {
      uint32_t type = 0;
      ASSERT_TRUE(reader.ReadUnsignedInteger(&type));
      ASSERT_EQ(type, 156u);
    } else {
      bool compressed = false;
      ASSERT_TRUE(reader.ReadBoolean(&compressed));
      ASSERT_TRUE(compressed);
    }
    QmBrepData* raw = nullptr;
    // Create reports success as 0, whereas the compressed read and write report it as 1.
    ASSERT_EQ(QmBrepData::Create(nullptr, 0, raw), 0u);
    QmCstPtr<QmBrepData> read(raw);
    ASSERT_EQ(ReadCompressedBrepDataFromStream(reader, version, version, *read), 1);
    EXPECT_EQ(read->CountFaces(), 3u);
    EXPECT_TRUE(read->GetCoEdgePairs(nullptr));
  }
}

TEST_F(CompressedBrepRefusals, BelowVersion6300TheBodyFollowsTheCompressedFlag) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  std::vector<uint8_t> bytes;
  QmgMemoryOutputStream memory(bytes);
  {
    QmgSerialization writer(&memory);
    writer.SetVersion(6299);
    ASSERT_EQ(WriteCompressedBrepDataToStream(writer, 6299, *cube, 0.1), 1);
    writer.Flush();
  }
  EXPECT_EQ(Count(), 0);
  QmgMemoryInputStream in(bytes.data(), bytes.size());
  QmgDeserialization reader(&in, 0, false);
  reader.SetVersion(6299);
  bool compressed = false;
  // The flag has to be taken off the stream before the body is read, or the body would start one
  // bit too early.
  ASSERT_TRUE(reader.ReadBoolean(&compressed));
  EXPECT_TRUE(compressed);
  QmBrepData* raw = nullptr;
  ASSERT_EQ(QmBrepData::Create(nullptr, 0, raw), 0u);
  QmCstPtr<QmBrepData> back(raw);
  ASSERT_EQ(ReadCompressedBrepDataFromStream(reader, 6299, 6299, *back), 1) << reader.GetError();
  QmTArray<QmFace*> faces;
  back->GetFaces(faces, nullptr);
  EXPECT_EQ(faces.m_uiCount, 6u);
}

}  // namespace

namespace {

// A Hermite chain holds at most 16384 points (a count of 15 bits): that
// chain is written and reads back whole, one more point is refused.
class VJHermiteChain : public cbreptest::CompressionTest {};

TEST_F(VJHermiteChain, AtMost16384PointsAreWritten) {
  SetVJCoderTolerances(0.01);
  // The shortest chain tried, the limit itself and one past it. 16384 is 2^14, a number that needs
  // 15 bits itself.
  for (const uint32_t n : {2u, 16384u, 16385u}) {
    SCOPED_TRACE(n);
    QmVJBSplineHermiteCurve record;
    record.m_start = QmgVector3d(0, 0, 0);
    record.m_end = QmgVector3d(1, 0, 0);
    record.m_aPoints.assign(n, QmgVector3d());
    record.m_aTangents.assign(n, QmgVector3d());
    // The record is written directly, so the test sets both widths by hand. All points and
    // tangents are zero vectors, for which 2 bits are enough.
    record.m_uiPointWidth = 2;
    record.m_uiTangentWidth = 2;
    std::vector<uint8_t> bytes;
    int32_t written = 0;
    {
      QmgMemoryOutputStream memory(bytes);
      QmgSerialization writer(&memory);
      QmVJSerialization state(&writer);
      written = record.Write(state, nullptr);
      writer.Flush();
    }
    if (n > 16384) {
      EXPECT_EQ(written, 0);
      continue;
    }
    ASSERT_EQ(written, 1);
    QmgMemoryInputStream in(bytes.data(), bytes.size());
    QmgDeserialization reader(&in, 0, false);
    QmVJDeserialization state(&reader, 8137);
    bool curve = false;
    uint32_t kind = 0;
    QmgVector3d start, end;
    // QmVJBSplineHermiteCurve::Read takes only what follows the start and end points. The leading
    // bit, the kind code and the two points are therefore read here, in the order they were
    // written.
    ASSERT_TRUE(reader.ReadBit(&curve) && curve);
    ASSERT_TRUE(ReadVJKindCode(reader, &kind));
    EXPECT_EQ(kind, kQmVJHermiteCurve);
    ASSERT_TRUE(ReadVJPoint(reader, &start) && ReadVJPoint(reader, &end));
    QmVJBSplineHermiteCurve back;
    ASSERT_EQ(back.Read(state), 1);
    // The full count must come back: at 16384 a count field one bit narrower could not hold it.
    EXPECT_EQ(back.m_aTangents.size(), n);
  }
}

}  // namespace
