// Single wire bodies in the compressed form: a line, a circle arc and a
// free-form curve come back within the coder's tolerance, below version
// 6300 nothing is written, and damaged records fail with a status.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/QmCstPtr.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgBSplineCurve.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgMemoryInputStream.h"
#include "qmkgeom/QmgMemoryOutputStream.h"
#include "qmkgeom/QmgSerialization.h"
#include "serialization/vj/QmVJCoderTolerances.h"
#include "serialization/vj/QmVJCompressedWireBody.h"
#include "topology/QmSingleWireBody.h"
#include "topology/QmTopoContext.h"
#include "topology/QmWireEdge.h"

namespace {

// The coder's tolerances are process-wide settings, so the base value is noted before each test
// and the settings are put back afterwards.
class CompressedWireBody : public ::testing::Test {
 protected:
  void SetUp() override { m_base = *GetVJBaseTolerance(); }
  void TearDown() override {
    SetVJEpsilon(1e-9);
    // The other tolerances are derived from the saved base: a base of 0.01 gives 0.0001 for the
    // hundredths and 0.001 for the tenth.
    SetVJHundredthTolerance(m_base / 100.0);
    SetVJBaseTolerance(m_base);
    SetVJTenthTolerance(m_base / 10.0);
    SetVJSharedHundredthTolerance(m_base / 100.0);
  }
  double m_base = 0.0;
};

// Uses EXPECT because the ASSERT macros return without a value and cannot stand in a function that
// returns a body.
QmCstPtr<QmSingleWireBody> WireOf(const QmgCountedPtr<QmgCurve>& curve) {
  QmSingleWireBody* raw = nullptr;
  EXPECT_EQ(QmSingleWireBody::Create(nullptr, 0, raw), 0u);
  QmCstPtr<QmSingleWireBody> body(raw);
  body->SetWireEdge(QmCstPtr<QmWireEdge>(new QmWireEdge(curve.Get(), QmgInterval())));
  return body;
}

// The requested tolerance is fixed at 0.01, the same bound the round-trip test applies to the
// decoded curves. The vector stays empty when the coder writes nothing.
std::vector<uint8_t> Write(QmSingleWireBody& body, uint32_t version, int32_t* result) {
  std::vector<uint8_t> bytes;
  QmgMemoryOutputStream memory(bytes);
  {
    QmgSerialization writer(&memory);
    writer.SetVersion(version);
    *result = WriteCompressedWireBodyToStream(writer, version, body, 0.01);
    writer.Flush();
  }
  return bytes;
}

// Returns -1 when creation or the type number 155 fails, before the coder is reached, and
// otherwise the coder's own result. The error is set only in the latter case.
int32_t Read(const std::vector<uint8_t>& bytes, QmCstPtr<QmSingleWireBody>& out, uint32_t* error) {
  QmgMemoryInputStream memory(bytes.data(), bytes.size());
  QmgDeserialization reader(&memory, 0, false);
  reader.SetVersion(8137);
  uint32_t type = 0;
  QmSingleWireBody* raw = nullptr;
  if (QmSingleWireBody::Create(nullptr, 0, raw) != 0) return -1;
  // The caller's pointer is set before reading, so it is not null even after a failed read; only
  // the return value tells whether the body is usable.
  out = raw;
  if (!reader.ReadUnsignedInteger(&type) || type != 155) return -1;
  const int32_t r = ReadCompressedWireBodyFromStream(reader, 8137, *out);
  *error = reader.GetError();
  return r;
}

TEST_F(CompressedWireBody, CurvesComeBackWithinTheTolerance) {
  QmgCountedPtr<QmgCurve> line, arc, free;
  ASSERT_EQ(QmKGeomCreateLineCurve(QmgVector3d(0.1234, 2, 3), QmgVector3d(4, -5.5, 6.25), 3, &line), 0u);
  QmgAxis2Placement frame;
  frame.m_origin = QmgVector3d(1, 2, 3);
  ASSERT_EQ(QmKGeomCreateCircleCurve(frame, 2.5, &arc, 10.0, 250.0, 3), 0u);
  QmgCountedPtr<QmgBSplineCurve> bspline;
  // The free-form case is the same arc converted to a B-spline, so the coder meets a known shape
  // under another curve type.
  const QmgInterval whole = arc->GetInterval();
  ASSERT_EQ(arc->ConvertToBSpline(&whole, nullptr, &bspline), 0u);
  free = QmgCountedPtr<QmgCurve>(bspline.Get());
  for (const QmgCountedPtr<QmgCurve>* curve : {&line, &arc, &free}) {
    QmCstPtr<QmSingleWireBody> body = WireOf(*curve);
    int32_t written = 0;
    const std::vector<uint8_t> bytes = Write(*body, 8137, &written);
    ASSERT_EQ(written, 1);
    QmCstPtr<QmSingleWireBody> back;
    uint32_t error = 0;
    ASSERT_EQ(Read(bytes, back, &error), 1) << error;
    ASSERT_NE(back->GetWireEdge(), nullptr);
    const QmgCurve* decoded = back->GetWireEdge()->GetCurve();
    ASSERT_NE(decoded, nullptr);
    // A wire body may come back without a context; if it has one, it must be marked compressed.
    EXPECT_TRUE(back->GetTopoContext() == nullptr || back->GetTopoContext()->IsCompressed());
    const QmgInterval range = (*curve)->GetInterval();
    const QmgInterval decodedRange = back->GetWireEdge()->GetInterval();
    double largest = 0.0;
    // The 101 samples include both ends of the original's interval. Each is projected onto the
    // decoded curve within the decoded edge's interval, so a curve that came back too short shows
    // up as a distance at its ends.
    for (int k = 0; k <= 100; ++k) {
      QmgVector3d p;
      ASSERT_EQ((*curve)->EvaluatePoint(range.m_dMin + (range.m_dMax - range.m_dMin) * k / 100.0, &p), 0u);
      QmgArray<QmgCurvePointResult> results;
      ASSERT_EQ(decoded->ProjectPoint(&decodedRange, p, true, nullptr, nullptr, 0, &results), 0u);
      ASSERT_GT(results.m_uiCount, 0u);
      largest = std::fmax(largest, results[0].m_dValue);
    }
    EXPECT_LE(largest, 0.01) << (*curve)->GetClassName();
  }
}

TEST_F(CompressedWireBody, BelowVersion6300OrWithoutCurveNothingIsWritten) {
  QmgCountedPtr<QmgCurve> line;
  ASSERT_EQ(QmKGeomCreateLineCurve(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), 3, &line), 0u);
  QmCstPtr<QmSingleWireBody> body = WireOf(line);
  // Starts at 1 so that the 0 checked below must have come from the call.
  int32_t written = 1;
  EXPECT_TRUE(Write(*body, 6299, &written).empty());
  EXPECT_EQ(written, 0);
  QmSingleWireBody* raw = nullptr;
  // This body never gets a wire edge, so it has no curve to write.
  ASSERT_EQ(QmSingleWireBody::Create(nullptr, 0, raw), 0u);
  QmCstPtr<QmSingleWireBody> empty(raw);
  EXPECT_TRUE(Write(*empty, 8137, &written).empty());
  EXPECT_EQ(written, 0);
}

TEST_F(CompressedWireBody, TruncatedAndReferenceFormRecordsFailWithAStatus) {
  QmgCountedPtr<QmgCurve> line;
  ASSERT_EQ(QmKGeomCreateLineCurve(QmgVector3d(0, 0, 0), QmgVector3d(1, 2, 0), 3, &line), 0u);
  QmCstPtr<QmSingleWireBody> body = WireOf(line);
  int32_t written = 0;
  const std::vector<uint8_t> bytes = Write(*body, 8137, &written);
  ASSERT_EQ(written, 1);
  // Cuts start at two bytes because the expected 0 is the coder's result, which needs the type
  // number read whole; otherwise Read would give -1. For a record of 20 bytes, n runs from 2 to
  // 18.
  for (size_t n = 2; n + 1 < bytes.size(); ++n) {
    QmCstPtr<QmSingleWireBody> back;
    uint32_t error = 0;
    EXPECT_EQ(Read(std::vector<uint8_t>(bytes.begin(), bytes.begin() + n), back, &error), 0) << n;
    EXPECT_NE(error, 0u) << n;
  }
  // 155, no base information, behaviour 0, T, then the presence bit 0.
  std::vector<uint8_t> reference;
  QmgMemoryOutputStream memory(reference);
  {
    QmgSerialization writer(&memory);
    // The type number must come first, since Read consumes it before handing the rest to the
    // coder.
    writer.WriteUnsignedInteger(155);
    writer.WriteBit(false);
    writer.WriteCharacter(0);
    writer.WriteDouble(0.01);
    writer.WriteBit(false);
    writer.WriteUnsignedInteger(0);
    writer.Flush();
  }
  QmCstPtr<QmSingleWireBody> back;
  uint32_t error = 0;
  EXPECT_EQ(Read(reference, back, &error), 0);
  // Here the exact status is fixed, whereas the truncated records above may fail with any status
  // but 0.
  EXPECT_EQ(error, 2u);
}

}  // namespace
