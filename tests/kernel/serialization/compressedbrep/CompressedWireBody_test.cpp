// Single wire bodies in the compressed form: a line, a circle arc and a
// free-form curve come back within the coder's tolerance, below version
// 6300 nothing is written, and damaged records fail with a status.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/QmCstPtr.h"
#include "representation/QmCurve.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgBSplineCurve.h"
#include "qmkgeom/QmgCompositeCurve.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgMemoryInputStream.h"
#include "qmkgeom/QmgMemoryOutputStream.h"
#include "qmkgeom/QmgSerialization.h"
#include "qmkgeom/QmgTypeIds.h"
#include "serialization/compressedbrep/QmVJBaseContent.h"
#include "serialization/compressedbrep/QmVJCoderPrimitives.h"
#include "serialization/compressedbrep/QmVJCoderTolerances.h"
#include "serialization/compressedbrep/QmVJCompressedCurveItem.h"
#include "serialization/compressedbrep/QmVJCompressedWireBody.h"
#include "serialization/compressedbrep/QmVJCurve.h"
#include "serialization/compressedbrep/QmVJCurveBuilder.h"
#include "serialization/compressedbrep/QmVJSerialization.h"
#include "topology/QmSingleWireBody.h"
#include "topology/QmTopoContext.h"
#include "topology/QmWireEdge.h"

namespace {

// The coder tolerances are shared state reached through free functions, and writing or reading a
// body can change them. Each test therefore starts by saving the base value and ends by putting
// the tolerances back, so the order of the tests does not matter.
class CompressedWireBody : public ::testing::Test {
 protected:
  // The getter returns a pointer to the live value. It is dereferenced here so that m_base keeps a
  // copy that later changes cannot move.
  void SetUp() override { m_base = *GetVJBaseTolerance(); }
  void TearDown() override {
    // The epsilon goes back to a fixed 1e-9, not to a saved value. The other tolerances are
    // recomputed from m_base: a base of 0.01 gives a tenth of 0.001 and hundredths of 0.0001.
    SetVJEpsilon(1e-9);
    SetVJHundredthTolerance(m_base / 100.0);
    SetVJBaseTolerance(m_base);
    SetVJTenthTolerance(m_base / 10.0);
    SetVJSharedHundredthTolerance(m_base / 100.0);
  }
  double m_base = 0.0;
};

// Wraps one curve in a body with a single wire edge. The helper returns a value, so it checks with
// EXPECT; ASSERT needs a function that returns void.
QmCstPtr<QmSingleWireBody> WireOf(const QmgCountedPtr<QmgCurve>& curve) {
  QmSingleWireBody* raw = nullptr;
  EXPECT_EQ(QmSingleWireBody::Create(nullptr, 0, raw), 0u);
  QmCstPtr<QmSingleWireBody> body(raw);
  body->SetWireEdge(QmCstPtr<QmWireEdge>(new QmWireEdge(curve.Get(), QmgInterval())));
  return body;
}

// Codes the body at a tolerance of 0.01 and hands back the bytes. The coder's own return value
// goes to *result: 1 for a written record, 0 when it declined. The type number 155 that Read
// expects first is part of what the coder writes.
std::vector<uint8_t> Write(QmSingleWireBody& body, uint32_t version, int32_t* result) {
  std::vector<uint8_t> bytes;
  QmgMemoryOutputStream memory(bytes);
  {
    // The inner scope ends the writer, after its flush, before the vector is returned, so the
    // caller gets the complete data.
    QmgSerialization writer(&memory);
    writer.SetVersion(version);
    *result = WriteCompressedWireBodyToStream(writer, version, body, 0.01);
    writer.Flush();
  }
  return bytes;
}

// Reads what Write produced. A result of -1 means the record reader was never reached, because the
// body could not be created or the type number was missing or wrong; *error is then left
// untouched. Otherwise the result is the reader's own, 1 or 0 in these tests, and *error holds the
// stream's status.
int32_t Read(const std::vector<uint8_t>& bytes, QmCstPtr<QmSingleWireBody>& out, uint32_t* error) {
  QmgMemoryInputStream memory(bytes.data(), bytes.size());
  QmgDeserialization reader(&memory, 0, false);
  reader.SetVersion(8137);
  uint32_t type = 0;
  QmSingleWireBody* raw = nullptr;
  if (QmSingleWireBody::Create(nullptr, 0, raw) != 0) return -1;
  out = raw;
  // The type number is consumed here because the record reader starts right behind it.
  if (!reader.ReadUnsignedInteger(&type) || type != 155) return -1;
  const int32_t r = ReadCompressedWireBodyFromStream(reader, 8137, *out);
  *error = reader.GetError();
  return r;
}

TEST_F(CompressedWireBody, CurvesComeBackWithinTheTolerance) {
  QmgCountedPtr<QmgCurve> line, arc, free;
  // The x value 0.1234 is 12.34 steps of 0.01, so this line cannot come through on exact grid
  // points and does use the tolerance.
  ASSERT_EQ(QmKGeomCreateLineCurve(QmgVector3d(0.1234, 2, 3), QmgVector3d(4, -5.5, 6.25), 3, &line), 0u);
  QmgAxis2Placement frame;
  frame.m_origin = QmgVector3d(1, 2, 3);
  ASSERT_EQ(QmKGeomCreateCircleCurve(frame, 2.5, &arc, 10.0, 250.0, 3), 0u);
  QmgCountedPtr<QmgBSplineCurve> bspline;
  const QmgInterval whole = arc->GetInterval();
  ASSERT_EQ(arc->ConvertToBSpline(&whole, nullptr, &bspline), 0u);
  // Same object as bspline, held through the base type so that the loop can treat the three curves
  // alike.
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
    // A body without a context is accepted; if there is one, it must be marked as compressed.
    EXPECT_TRUE(back->GetTopoContext() == nullptr || back->GetTopoContext()->IsCompressed());
    const QmgInterval range = (*curve)->GetInterval();
    // The range comes from the wire edge, not from the decoded curve, because the edge says which
    // part of the curve the body uses.
    const QmgInterval decodedRange = back->GetWireEdge()->GetInterval();
    double largest = 0.0;
    for (int k = 0; k <= 100; ++k) {
      QmgVector3d p;
      // 101 points, both ends included, are taken from the source and projected onto the decoded
      // curve. Comparing distances instead of equal parameters lets the decoded curve have a
      // different parametrisation.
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
  // Starts at 1 so that the 0 expected below must come from the coder. 6299 is the last version
  // under the limit.
  int32_t written = 1;
  EXPECT_TRUE(Write(*body, 6299, &written).empty());
  EXPECT_EQ(written, 0);
  QmSingleWireBody* raw = nullptr;
  ASSERT_EQ(QmSingleWireBody::Create(nullptr, 0, raw), 0u);
  QmCstPtr<QmSingleWireBody> empty(raw);
  // A body without a wire edge leaves no bytes at all, not even the type number.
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
  // The cuts start at 2 bytes because the type number has to survive: without it Read gives -1,
  // not the 0 expected here. The longest cut still lacks two bytes, so a record of 40 bytes is
  // tried with 2 to 38.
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
  // A reference in place of the body's own curve gives status 2. As a piece of a composite, in the
  // damaged records further down, it gives status 1.
  EXPECT_EQ(error, 2u);
}

// A line, an arc used against its own direction and a line, joined.
QmgCountedPtr<QmgCurve> ThreePieceComposite() {
  QmgCountedPtr<QmgCurve> first, arc, last;
  QmKGeomCreateLineCurve(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), 3, &first);
  QmgAxis2Placement frame;
  frame.m_origin = QmgVector3d(1, 1, 0);
  frame.m_xAxis = QmgVector3d(1, 0, 0);
  frame.m_yAxis = QmgVector3d(0, -1, 0);
  // With y turned to -y, z has to be -z as well, since x cross y is (0, 0, -1); the frame stays
  // right-handed.
  frame.m_zAxis = QmgVector3d(0, 0, -1);
  // Needed after the axes were set by hand; the frames in these tests that change only the origin
  // do without it.
  frame.Update();
  // Runs from (2, 1, 0) to (1, 0, 0): the composite takes it reversed.
  QmKGeomCreateCircleCurve(frame, 1.0, &arc, 0.0, 90.0, 3);
  QmKGeomCreateLineCurve(QmgVector3d(2, 1, 0), QmgVector3d(2, 3, 0), 3, &last);
  // A failed step yields an empty pointer, which the calling test checks before using the
  // composite.
  if (!first || !arc || !last) return {};
  QmgCurve* parts[3] = {first.Get(), arc.Get(), last.Get()};
  // Taken against its sense, the arc runs from (1, 0, 0), where the first line ends, to (2, 1, 0),
  // where the last one starts, so the three pieces join without a gap.
  const bool senses[3] = {true, false, true};
  QmgCountedPtr<QmgCompositeCurve> composite;
  if (QmgCompositeCurve::Create(parts, senses, 3, &composite) != 0) return {};
  return QmgCountedPtr<QmgCurve>(composite.Get());
}

// A composite curve travels piece by piece: the decoded curve is again a
// composite of a line, a circle and a line, in the travel direction.
TEST_F(CompressedWireBody, ACompositeCurveComesBackPieceByPiece) {
  QmgCountedPtr<QmgCurve> composite = ThreePieceComposite();
  ASSERT_TRUE(composite);
  QmCstPtr<QmSingleWireBody> body = WireOf(composite);
  int32_t written = 0;
  const std::vector<uint8_t> bytes = Write(*body, 8137, &written);
  ASSERT_EQ(written, 1);
  QmCstPtr<QmSingleWireBody> back;
  uint32_t error = 0;
  ASSERT_EQ(Read(bytes, back, &error), 1) << error;
  const QmgCurve* decoded = back->GetWireEdge()->GetCurve();
  ASSERT_NE(decoded, nullptr);
  // The type has to be settled before the static_cast below, which checks nothing itself.
  ASSERT_EQ(decoded->GetType(), kQmgTypeCompositeCurve);
  const auto* pieces = static_cast<const QmgCompositeCurve*>(decoded);
  ASSERT_EQ(pieces->GetCount(), 3u);
  EXPECT_EQ(pieces->GetCurve(0)->GetType(), kQmgTypeLine);
  EXPECT_EQ(pieces->GetCurve(1)->GetType(), kQmgTypeCircle);
  EXPECT_EQ(pieces->GetCurve(2)->GetType(), kQmgTypeLine);
  const QmgInterval range = composite->GetInterval();
  const QmgInterval decodedRange = decoded->GetInterval();
  QmgVector3d start, end;
  ASSERT_EQ(decoded->EvaluatePoint(decodedRange.m_dMin, &start), 0u);
  ASSERT_EQ(decoded->EvaluatePoint(decodedRange.m_dMax, &end), 0u);
  // The start should be the origin, so its length is already the error. Together with the end at
  // (2, 3, 0) this pins the travel direction, which the projected distances below would not
  // notice.
  EXPECT_LE(std::sqrt(start.SquaredLength()), 0.01);
  EXPECT_LE(std::sqrt((end - QmgVector3d(2, 3, 0)).SquaredLength()), 0.01);
  double largest = 0.0;
  for (int k = 0; k <= 300; ++k) {
    QmgVector3d p;
    ASSERT_EQ(composite->EvaluatePoint(range.m_dMin + (range.m_dMax - range.m_dMin) * k / 300.0, &p), 0u);
    QmgArray<QmgCurvePointResult> results;
    ASSERT_EQ(decoded->ProjectPoint(&decodedRange, p, true, nullptr, nullptr, 0, &results), 0u);
    ASSERT_GT(results.m_uiCount, 0u);
    largest = std::fmax(largest, results[0].m_dValue);
  }
  EXPECT_LE(largest, 0.01);
  // Every truncation fails with a status.
  for (size_t n = 2; n + 1 < bytes.size(); ++n) {
    QmCstPtr<QmSingleWireBody> cut;
    EXPECT_EQ(Read(std::vector<uint8_t>(bytes.begin(), bytes.begin() + n), cut, &error), 0) << n;
    EXPECT_NE(error, 0u) << n;
  }
}

// Hand-made composite records: the dimension must be 2 or 3, a piece is
// never a reference, composites nest only so deep, and a composite of no
// pieces becomes the straight line between its ends.
TEST_F(CompressedWireBody, DamagedCompositeRecordsFailWithAStatus) {
  // dimension and count go into the innermost composite only; the ones around it are well formed.
  // result and error are what Read must give back: 1 with status 0, or 0 with status 1.
  struct Case {
    const char* name;
    uint32_t dimension;
    uint32_t count;
    bool piecePresent;
    uint32_t nesting;  // composites inside the outer one
    int32_t result;
    uint32_t error;
  };
  const Case cases[] = {
      {"dimension 4", 4, 1, true, 0, 0, 1},
      {"dimension 0", 0, 1, true, 0, 0, 1},
      {"piece written as a reference", 3, 1, false, 0, 0, 1},
      {"count past the data", 3, 0xFFFFFFu, true, 0, 0, 1},
      {"no pieces", 3, 0, true, 0, 1, 0},
      {"one line piece", 2, 1, true, 0, 1, 0},
      {"nested a few times", 3, 1, true, 4, 1, 0},
      {"nested without end", 3, 1, true, 200, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set anew for each case, before any point is written: WriteVJPoint takes no tolerance of its
    // own, and the points must fit the T of 0.01 that the header announces.
    SetVJCoderTolerances(0.01);
    std::vector<uint8_t> bytes;
    QmgMemoryOutputStream memory(bytes);
    {
      QmgSerialization writer(&memory);
      writer.WriteUnsignedInteger(155);
      writer.WriteBit(false);
      writer.WriteCharacter(0);
      writer.WriteDouble(0.01);
      const QmgVector3d a(0, 0, 0), b(1, 2, 0);
      // Writes nesting + 1 composite headers, each being the single piece of the one before. With
      // nesting 4, levels 0 to 3 get dimension 3 and count 1, and level 4 gets the values of the
      // case.
      for (uint32_t level = 0; level <= c.nesting; ++level) {
        // On level 0 this is the presence bit of the body's curve, on deeper levels that of the
        // enclosing composite's piece.
        writer.WriteBit(true);
        WriteVJKindCode(writer, kQmVJCompositeCurve);
        WriteVJPoint(writer, a);
        WriteVJPoint(writer, b);
        writer.WriteUnsignedInteger(level == c.nesting ? c.dimension : 3);
        writer.WriteBit(false);
        writer.WriteUnsignedInteger(level == c.nesting ? c.count : 1);
      }
      // Only a count of 1 is backed by a piece. For 0 none is due, and for 0xFFFFFF the data must
      // run out while the reader looks for the first pieces.
      if (c.count == 1) {
        writer.WriteBit(c.piecePresent);
        if (c.piecePresent) {
          WriteVJKindCode(writer, kQmVJLine);
          WriteVJPoint(writer, a);
          WriteVJPoint(writer, b);
        } else {
          writer.WriteUnsignedInteger(0);
        }
      }
      writer.WriteUnsignedInteger(0);
      writer.Flush();
    }
    QmCstPtr<QmSingleWireBody> back;
    uint32_t error = 0;
    EXPECT_EQ(Read(bytes, back, &error), c.result);
    EXPECT_EQ(error, c.error);
    // Each level was written with the same ends, so one end point fits the accepted cases alike:
    // the single piece, the nested one and the line that replaces an empty composite.
    if (c.result == 1) {
      ASSERT_NE(back->GetWireEdge(), nullptr);
      const QmgCurve* curve = back->GetWireEdge()->GetCurve();
      ASSERT_NE(curve, nullptr);
      QmgVector3d end;
      const QmgInterval range = back->GetWireEdge()->GetInterval();
      ASSERT_EQ(curve->EvaluatePoint(range.m_dMax, &end), 0u);
      EXPECT_LE(std::sqrt((end - QmgVector3d(1, 2, 0)).SquaredLength()), 0.01);
    }
  }
}

}  // namespace

namespace {

// An arc of 240 degrees whose centre lies off any round grid.
void MakeOffGridArc(QmgCountedPtr<QmgCurve>& arc) {
  // The result goes out through a reference because ASSERT needs a function that returns void. The
  // x value of the centre is 123.456 steps of 0.01, so it falls between grid points.
  QmgAxis2Placement frame;
  frame.m_origin = QmgVector3d(1.23456, -2.5, 3.0);
  ASSERT_EQ(QmKGeomCreateCircleCurve(frame, 2.5, &arc, 10.0, 250.0, 3), 0u);
}

// Data of authoring versions below 6300 hold the tolerance as a multiple
// of the model file's unit: q = 5 on a unit of 0.002 gives T = 0.01, the
// grid the curve's points were written on. Without a usable unit, or with
// q = 0, such data fail.
TEST_F(CompressedWireBody, BelowVersion6300TheToleranceIsAMultipleOfTheUnit) {
  QmgCountedPtr<QmgCurve> arc;
  // A failed ASSERT leaves only the helper; this wrapper makes the test stop as well.
  ASSERT_NO_FATAL_FAILURE(MakeOffGridArc(arc));
  QmCstPtr<QmSingleWireBody> body = WireOf(arc);
  // Builds a version 6000 record by hand, since the body coder writes nothing below 6300. There is
  // no type number in front, so the reader is called on the bytes directly.
  auto oldData = [&](uint32_t multiple, double tolerance) {
    std::vector<uint8_t> bytes;
    QmgMemoryOutputStream memory(bytes);
    {
      QmgSerialization writer(&memory);
      writer.SetVersion(6000);
      WriteVJBodyBaseContent(writer, *body);
      // The whole-number multiple stands where newer records hold T as a double.
      writer.WriteUnsignedInteger(multiple);
      // Has to precede the building and writing of the curve record, which must use the same grid
      // the reader will derive from multiple and unit.
      SetVJCoderTolerances(tolerance);
      const QmgInterval range = arc->GetInterval();
      QmgVector3d s, e;
      arc->EvaluatePoint(range.m_dMin, &s);
      arc->EvaluatePoint(range.m_dMax, &e);
      QmCstPtr<QmVJCurve> record(BuildVJCurveOf(arc.Get(), range, s, e, false));
      EXPECT_TRUE(record);
      QmVJSerialization state(&writer);
      // Guarded because the EXPECT above does not stop the lambda when no record was built.
      if (record) { EXPECT_EQ(record->Write(state, nullptr), 1); }
      writer.Flush();
    }
    return bytes;
  };
  const struct {
    const char* name;
    uint32_t multiple;
    double unit;
    bool ok;
  } cases[] = {
      {"q = 5, unit 0.002", 5, 0.002, true},
      {"no unit", 5, 0.0, false},
      {"a unit that is not finite", 5, std::nan(""), false},
      {"q = 0", 0, 0.002, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The points are written at 0.01 in each case; only the multiple and the unit given to the
    // reader decide between success and failure.
    const std::vector<uint8_t> bytes = oldData(c.multiple, 0.01);
    QmgMemoryInputStream memory(bytes.data(), bytes.size());
    QmgDeserialization reader(&memory, 0, false);
    reader.SetVersion(6000);
    QmSingleWireBody* raw = nullptr;
    ASSERT_EQ(QmSingleWireBody::Create(nullptr, 0, raw), 0u);
    QmCstPtr<QmSingleWireBody> back(raw);
    const int32_t r = ReadCompressedWireBodyFromStream(reader, 6000, *back, c.unit);
    EXPECT_EQ(r, c.ok ? 1 : 0);
    if (!c.ok) {
      EXPECT_NE(reader.GetError(), 0u);
      continue;
    }
    // The reader must have 5 x 0.002 in force as the base tolerance when it returns.
    EXPECT_DOUBLE_EQ(*GetVJBaseTolerance(), 0.01);
    ASSERT_NE(back->GetWireEdge(), nullptr);
    const QmgCurve* decoded = back->GetWireEdge()->GetCurve();
    ASSERT_NE(decoded, nullptr);
    const QmgInterval range = arc->GetInterval();
    const QmgInterval decodedRange = back->GetWireEdge()->GetInterval();
    double largest = 0.0;
    for (int k = 0; k <= 100; ++k) {
      QmgVector3d p;
      ASSERT_EQ(arc->EvaluatePoint(range.m_dMin + (range.m_dMax - range.m_dMin) * k / 100.0, &p), 0u);
      QmgArray<QmgCurvePointResult> results;
      ASSERT_EQ(decoded->ProjectPoint(&decodedRange, p, true, nullptr, nullptr, 0, &results), 0u);
      ASSERT_GT(results.m_uiCount, 0u);
      largest = std::fmax(largest, results[0].m_dValue);
    }
    EXPECT_LE(largest, 0.01);
  }
}

}  // namespace

namespace {

// A curve item below version 6300: the compressed flag, the factor of the
// model file's unit (floored, between 1 and 100) and the record, read back
// onto the item within T = factor x unit.
TEST_F(CompressedWireBody, CurveItemsBelow6300TravelOnAMultipleOfTheUnit) {
  QmgCountedPtr<QmgCurve> arc;
  ASSERT_NO_FATAL_FAILURE(MakeOffGridArc(arc));
  // factor is requested / unit, floored and then limited to 1 to 100. 0.5 / 0.001 = 500 becomes
  // 100, 0.0305 / 0.01 = 3.05 becomes 3, and 0.0005 / 0.001 = 0.5 floors to 0 and is raised to 1.
  const struct {
    double requested, unit;
    uint32_t factor;
  } cases[] = {
      {0.5, 0.001, 100},  // capped
      {0.0305, 0.01, 3},  // floored
      {0.0005, 0.001, 1}, // at least 1
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.requested);
    QmCstPtr<QmCurve> item(new QmCurve());
    item->SetCurve(arc.Get());
    std::vector<uint8_t> bytes;
    {
      QmgMemoryOutputStream memory(bytes);
      QmgSerialization writer(&memory);
      writer.SetVersion(6000);
      ASSERT_EQ(WriteCompressedCurveItemToStream(writer, 6000, *item, c.requested, c.unit), 1);
      writer.Flush();
    }
    QmgMemoryInputStream memory(bytes.data(), bytes.size());
    QmgDeserialization reader(&memory, 0, false);
    reader.SetVersion(6000);
    bool compressed = false;
    // The flag is consumed by the caller; the item reader starts at the factor.
    ASSERT_TRUE(reader.ReadBoolean(&compressed));
    EXPECT_TRUE(compressed);
    // The factor, read by peeking through a second reader.
    {
      // A reader of its own over the same bytes, so that the first one stays right behind the flag
      // for the real read.
      QmgMemoryInputStream again(bytes.data(), bytes.size());
      QmgDeserialization peek(&again, 0, false);
      peek.SetVersion(6000);
      bool flag = false;
      uint32_t factor = 0;
      ASSERT_TRUE(peek.ReadBoolean(&flag) && peek.ReadUnsignedInteger(&factor));
      EXPECT_EQ(factor, c.factor);
    }
    QmCstPtr<QmCurve> back(new QmCurve());
    ASSERT_EQ(ReadCompressedCurveItemFromStream(reader, 6000, *back, c.unit), 1) << reader.GetError();
    const QmgCurve* decoded = back->GetCurve();
    ASSERT_NE(decoded, nullptr);
    // The limit follows from the stored factor, not from the request: 3 x 0.01 = 0.03 for 0.0305,
    // and 0.001 where 0.0005 was asked for.
    const double tolerance = c.factor * c.unit;
    const QmgInterval range = arc->GetInterval();
    const QmgInterval decodedRange = decoded->GetInterval();
    double largest = 0.0;
    for (int k = 0; k <= 100; ++k) {
      QmgVector3d p;
      ASSERT_EQ(arc->EvaluatePoint(range.m_dMin + (range.m_dMax - range.m_dMin) * k / 100.0, &p), 0u);
      QmgArray<QmgCurvePointResult> results;
      ASSERT_EQ(decoded->ProjectPoint(&decodedRange, p, true, nullptr, nullptr, 0, &results), 0u);
      ASSERT_GT(results.m_uiCount, 0u);
      largest = std::fmax(largest, results[0].m_dValue);
    }
    EXPECT_LE(largest, tolerance);
    // Read without a usable unit: refused.
    QmgMemoryInputStream third(bytes.data(), bytes.size());
    QmgDeserialization noUnit(&third, 0, false);
    noUnit.SetVersion(6000);
    ASSERT_TRUE(noUnit.ReadBoolean(&compressed));
    QmCstPtr<QmCurve> none(new QmCurve());
    EXPECT_EQ(ReadCompressedCurveItemFromStream(noUnit, 6000, *none, 0.0), 0);
    EXPECT_NE(noUnit.GetError(), 0u);
  }
  // From 6300 on, or without a unit, nothing is written.
  QmCstPtr<QmCurve> item(new QmCurve());
  item->SetCurve(arc.Get());
  std::vector<uint8_t> bytes;
  {
    QmgMemoryOutputStream memory(bytes);
    QmgSerialization writer(&memory);
    // The first call is declined for its version, the second for its unit. Both use one stream, so
    // the single check at the end covers them, and even the compressed flag must be absent.
    EXPECT_EQ(WriteCompressedCurveItemToStream(writer, 8137, *item, 0.1, 0.001), 0);
    EXPECT_EQ(WriteCompressedCurveItemToStream(writer, 6000, *item, 0.1, 0.0), 0);
    // Flushed before the check so that output still held by the writer would show up in the
    // vector.
    writer.Flush();
  }
  EXPECT_TRUE(bytes.empty());
}

}  // namespace
