// PRC records of the curve kinds: bit-exact round trips, the fixed layouts,
// and bad input (hostile records, invalid definitions) giving a status.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "QmgCurveTestHelpers.h"
#include "QmgTestHelpers.h"
#include "qmkgeom/QmKGeomTrace.h"

using namespace qmgcurvetest;
using qmgtest::BitsOf;
using qmgtest::BytesOf;

namespace {

// A failed write is reported without stopping, so a caller may get an incomplete record back.
std::vector<uint8_t> Write(const QmgCurve& c) {
  return BytesOf([&](QmgSerialization& w) { EXPECT_TRUE(c.SerializePRC(w)); });
}

// Checks the reader's answer against expectOk and that a refusal leaves no curve. Success may
// still come with a null pointer, since type code 0 stands for an absent curve, so callers that
// need a curve test for it.
QmgCountedPtr<QmgCurve> Read(const std::vector<uint8_t>& bytes, bool expectOk = true) {
  QmgMemoryInputStream in(bytes.data(), bytes.size());
  QmgDeserialization r(&in, 0, false);
  QmgCountedPtr<QmgCurve> c;
  bool ok = QmKGeomDeserializePRCCurve(r, &c);
  EXPECT_EQ(ok, expectOk);
  if (!ok) {
    EXPECT_FALSE(c);
  }
  return c;
}

}  // namespace

// Writes each kind, reads it and writes it again. Equal bytes show that nothing stored was lost or
// recomputed, and equal points show that the values were put to the right use.
TEST(QmgCurvePRC, EveryKindRoundTripsBitExactly) {
  for (const NamedCurve& nc : AllKinds()) {
    std::vector<uint8_t> first = Write(*nc.curve);
    QmgCountedPtr<QmgCurve> back = Read(first);
    // Stops the test here, since Read only records its failures and the lines below dereference
    // the pointer.
    ASSERT_TRUE(back) << nc.name;
    // A derived intersection curve comes back as the intersection curve
    // restricted to its piece.
    uint32_t expectedType = nc.curve->GetType() == kQmgTypeDerivedIntersectionCurve ? kQmgTypeIntersectionCurve
                                                                                     : nc.curve->GetType();
    // Parabolas and hyperbolas are written as B-splines (see
    // ParabolasAndHyperbolasAreWrittenAsBSplinesOnTheCurve).
    const bool asBSpline = expectedType == kQmgTypeParabola || expectedType == kQmgTypeHyperbola;
    if (asBSpline) expectedType = kQmgTypeBSplineCurve;
    EXPECT_EQ(back->GetType(), expectedType) << nc.name;
    EXPECT_EQ(back->GetDimension(), nc.curve->GetDimension()) << nc.name;
    EXPECT_EQ(Write(*back), first) << nc.name;
    // Their points are compared by distance in the next test, because a B-spline need not pass the
    // same point at the same parameter.
    if (asBSpline) continue;
    QmgInterval iv = nc.curve->GetInterval();
    for (double f : {0.0, 0.35, 1.0}) {
      QmgVector3d a, b;
      double t = iv.m_dMin + f * iv.Length();
      ASSERT_EQ(nc.curve->EvaluatePoint(t, &a), 0u);
      ASSERT_EQ(back->EvaluatePoint(t, &b), 0u);
      // Exact equality is meant: the same stored doubles through the same formula must give the
      // same result.
      EXPECT_EQ(a, b) << nc.name << " at " << f;
    }
  }
}

TEST(QmgCurvePRC, ParabolasAndHyperbolasAreWrittenAsBSplinesOnTheCurve) {
  for (const NamedCurve& nc : AllKinds()) {
    const uint32_t type = nc.curve->GetType();
    if (type != kQmgTypeParabola && type != kQmgTypeHyperbola) continue;
    std::vector<uint8_t> bytes = Write(*nc.curve);
    // Type code 13 (NURBS) leads the record.
    QmgMemoryInputStream in(bytes.data(), bytes.size());
    QmgDeserialization r(&in, 0, false);
    uint32_t code = 0;
    // Reads the code straight from the stream, before any curve reader can interpret it.
    ASSERT_TRUE(r.ReadUnsignedInteger(&code));
    EXPECT_EQ(code, 13u) << nc.name;
    QmgCountedPtr<QmgCurve> back = Read(bytes);
    ASSERT_TRUE(back) << nc.name;
    EXPECT_EQ(back->GetType(), kQmgTypeBSplineCurve) << nc.name;
    // Same interval, same ends, every point on the source curve.
    const QmgInterval iv = nc.curve->GetInterval();
    EXPECT_EQ(back->GetInterval().m_dMin, iv.m_dMin) << nc.name;
    EXPECT_EQ(back->GetInterval().m_dMax, iv.m_dMax) << nc.name;
    for (int i = 0; i <= 32; ++i) {
      const double t = iv.m_dMin + iv.Length() * i / 32.0;
      QmgVector3d p, q;
      ASSERT_EQ(back->EvaluatePoint(t, &p), 0u);
      // Only the ends have to agree at the same parameter. In between, the B-spline may run at
      // another speed, so its points are checked by their distance to the source.
      if (i == 0 || i == 32) {
        ASSERT_EQ(nc.curve->EvaluatePoint(t, &q), 0u);
        EXPECT_LE(Dist(p, q), 1e-12) << nc.name << " end " << i;
      }
      QmgArray<QmgCurvePointResult> foot;
      ASSERT_EQ(nc.curve->ProjectPoint(nullptr, p, true, nullptr, nullptr, 1, &foot), 0u);
      // Has to stop the test when nothing was found, since foot[0] is read next.
      ASSERT_GE(foot.Count(), 1u);
      EXPECT_LE(foot[0].m_dValue, 1e-12) << nc.name << " at " << t;
    }
  }
}

TEST(QmgCurvePRC, LayoutOfALineAndACircle) {
  // A line along x without placement over [0, 2]: type 22, no base
  // information, extend info 0, is-3D, no transformation, interval, a, b.
  QmgCountedPtr<QmgCurve> line;
  // The fields are spelled out one by one, because a round trip alone would also pass if writer
  // and reader shared the same wrong layout.
  ASSERT_EQ(QmKGeomCreateParametricLine(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), QmgInterval(0, 2), 3, &line), 0u);
  std::string bits = BitsOf([&](QmgSerialization& w) { ASSERT_TRUE(line->SerializePRC(w)); });
  std::string expected = BitsOf([](QmgSerialization& w) {
    w.WriteUnsignedInteger(22);
    w.WriteBit(false);
    w.WriteUnsignedInteger(0);
    w.WriteBit(true);
    w.WriteBit(false);
    w.WriteDouble(0.0);
    w.WriteDouble(2.0);
    w.WriteDouble(1.0);
    w.WriteDouble(0.0);
  });
  EXPECT_EQ(bits, expected);
  // A translated circle: behaviour 0x01 and the origin.
  QmgAxis2Placement p;
  // With the axes left at their defaults the behaviour byte is followed by the origin alone, three
  // doubles and no axes or scale.
  p.m_origin = QmgVector3d(-4, -5, 6);
  QmgCountedPtr<QmgCurve> circle;
  ASSERT_EQ(QmKGeomCreateArcCurve(p, 3.0, 0.0, 2 * kPi, 3, &circle), 0u);
  bits = BitsOf([&](QmgSerialization& w) { ASSERT_TRUE(circle->SerializePRC(w)); });
  expected = BitsOf([](QmgSerialization& w) {
    w.WriteUnsignedInteger(14);
    w.WriteBit(false);
    w.WriteUnsignedInteger(0);
    w.WriteBit(true);
    w.WriteBit(true);
    w.WriteCharacter(0x01);
    w.WriteDouble(-4);
    w.WriteDouble(-5);
    w.WriteDouble(6);
    w.WriteDouble(0.0);
    w.WriteDouble(2 * kPi);
    w.WriteDouble(1.0);
    w.WriteDouble(0.0);
    // The radius comes last, after the interval and the pair 1, 0 that the line record has too.
    w.WriteDouble(3.0);
  });
  EXPECT_EQ(bits, expected);
}

TEST(QmgCurvePRC, BehaviourBytesOfReadTransformationsAreKept) {
  // A 2D polyline with translate + rotate + uniform scale (0x0B) as files
  // carry it: rewritten with the same byte and values.
  std::vector<uint8_t> bytes = BytesOf([](QmgSerialization& w) {
    // In 2D each vector takes two doubles, so the transformation is 2 for the move, 4 for the two
    // axes and 1 for the scale. The interval [0, 2], the pair 1, 0 and three points follow.
    w.WriteUnsignedInteger(25);
    w.WriteBit(false);
    w.WriteUnsignedInteger(0);
    w.WriteBit(false);  // 2D
    w.WriteBit(true);
    w.WriteCharacter(0x0B);
    w.WriteDouble(7);
    w.WriteDouble(8);
    w.WriteDouble(0.6);
    w.WriteDouble(0.8);
    w.WriteDouble(-0.8);
    w.WriteDouble(0.6);
    w.WriteDouble(3.0);
    w.WriteDouble(0);
    w.WriteDouble(2);
    w.WriteDouble(1);
    w.WriteDouble(0);
    w.WriteUnsignedInteger(3);
    for (double v : {0.0, 0.0, 1.0, 0.0, 1.0, 1.0}) w.WriteDouble(v);
  });
  QmgCountedPtr<QmgCurve> c = Read(bytes);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->GetDimension(), 2u);
  QmgVector3d p;
  // On a polyline the parameter counts points, so 1.0 is the second one, (1, 0) before the
  // transformation.
  ASSERT_EQ(c->EvaluatePoint(1.0, &p), 0u);
  // (1, 0) scaled by 3 along (0.6, 0.8), moved by (7, 8).
  EXPECT_LE(Dist(p, QmgVector3d(7 + 1.8, 8 + 2.4, 0)), 1e-12);
  // Byte equality requires the axes and the scale to be kept as read. Working them out again from
  // a combined matrix could change last digits.
  EXPECT_EQ(Write(*c), bytes);
}

// Both behaviours store the same numbers, so only the flag can tell the two results apart.
TEST(QmgCurvePRC, MirrorWithoutRotationReversesTheDefaultZAxis) {
  // A 3D polyline through (0, 0, 0) and (0, 0, 2) with translate (0x01)
  // or translate + mirror (0x05): the mirror sends z to -z.
  for (uint8_t behaviour : {uint8_t{0x01}, uint8_t{0x05}}) {
    std::vector<uint8_t> bytes = BytesOf([&](QmgSerialization& w) {
      w.WriteUnsignedInteger(25);
      w.WriteBit(false);
      w.WriteUnsignedInteger(0);
      w.WriteBit(true);  // 3D
      w.WriteBit(true);
      w.WriteCharacter(static_cast<char>(behaviour));
      for (double v : {1.0, 1.0, 1.0}) w.WriteDouble(v);
      for (double v : {0.0, 1.0, 1.0, 0.0}) w.WriteDouble(v);
      w.WriteUnsignedInteger(2);
      for (double v : {0.0, 0.0, 0.0, 0.0, 0.0, 2.0}) w.WriteDouble(v);
    });
    QmgCountedPtr<QmgCurve> c = Read(bytes);
    ASSERT_TRUE(c);
    QmgVector3d p;
    ASSERT_EQ(c->EvaluatePoint(1.0, &p), 0u);
    // The end (0, 0, 2) is moved by (1, 1, 1): z is 1 + 2 = 3, or 1 - 2 = -1 when mirrored.
    EXPECT_LE(Dist(p, QmgVector3d(1, 1, behaviour == 0x05 ? -1 : 3)), 1e-12) << int{behaviour};
    EXPECT_EQ(Write(*c), bytes);
  }
}

TEST(QmgCurvePRC, HostileAndInvalidRecordsGiveAStatus) {
  // Empties the trace, so that the total checked at the end comes from this test alone.
  QmKGeomClearTrace();
  // Builds a rational B-spline record. The counts are stored as last indices, so a valid record
  // has lastKnot = lastPoint + degree + 1, as in 3 = 1 + 1 + 1.
  auto nurbs = [](uint32_t degree, uint32_t lastPoint, uint32_t lastKnot, double weight, double knot) {
    return BytesOf([=](QmgSerialization& w) {
      w.WriteUnsignedInteger(13);
      w.WriteBit(false);
      w.WriteUnsignedInteger(0);
      w.WriteBit(true);
      w.WriteBit(true);  // rational
      w.WriteUnsignedInteger(degree);
      w.WriteUnsignedInteger(lastPoint);
      w.WriteUnsignedInteger(lastKnot);
      // The loops are capped, so a huge count is claimed in the record without writing that much
      // data.
      for (uint32_t i = 0; i <= lastPoint && i < 8; ++i) {
        w.WriteDouble(i);
        w.WriteDouble(0);
        w.WriteDouble(0);
        w.WriteDouble(weight);
      }
      // The first degree + 1 knots take the given value and the rest are 1.0: a value of 0 gives
      // 0, 0, 1, 1 and a value of 2 gives the decreasing 2, 2, 1, 1.
      for (uint32_t i = 0; i <= lastKnot && i < 16; ++i) w.WriteDouble(i <= degree ? knot : 1.0);
      w.WriteUnsignedInteger(1);
      w.WriteUnsignedInteger(0);
    });
  };
  EXPECT_TRUE(Read(nurbs(1, 1, 3, 1.0, 0.0)));                   // a valid one
  Read(nurbs(1, 1, 4, 1.0, 0.0), false);                         // knots do not match
  // The counts agree with each other, 30 + 26 + 1 = 57, so the rule on matching knots is not what
  // refuses this one.
  Read(nurbs(26, 30, 57, 1.0, 0.0), false);                      // degree above the maximum
  Read(nurbs(1, 1, 3, -1.0, 0.0), false);                        // negative weight
  Read(nurbs(1, 1, 3, 1.0, std::nan("")), false);                // NaN knot
  Read(nurbs(1, 1, 3, 1.0, 2.0), false);                         // decreasing knots
  // The counts agree here too, but only a few points follow. The reader must not reserve memory
  // for four billion points on the record's word.
  Read(nurbs(2, 4000000000u, 4000000003u, 1.0, 0.0), false);     // hostile count, no data
  auto circle = [](double radius) {
    return BytesOf([=](QmgSerialization& w) {
      w.WriteUnsignedInteger(14);
      w.WriteBit(false);
      w.WriteUnsignedInteger(0);
      w.WriteBit(true);
      w.WriteBit(false);
      w.WriteDouble(0);
      w.WriteDouble(1);
      w.WriteDouble(1);
      w.WriteDouble(0);
      w.WriteDouble(radius);
    });
  };
  EXPECT_TRUE(Read(circle(2.0)));
  Read(circle(-2.0), false);
  Read(circle(std::nan("")), false);
  // Truncated records of every kind.
  for (const NamedCurve& nc : AllKinds()) {
    std::vector<uint8_t> full = Write(*nc.curve);
    for (size_t n : {size_t(1), full.size() / 2, full.size() - 1}) {
      if (n >= full.size()) continue;
      std::vector<uint8_t> cut(full.begin(), full.begin() + static_cast<long>(n));
      QmgMemoryInputStream in(cut.data(), cut.size());
      QmgDeserialization r(&in, 0, false);
      QmgCountedPtr<QmgCurve> c;
      // Calls the reader directly and accepts either answer, because a record that lost its last
      // byte may still be readable. What must hold is that a refusal leaves no curve.
      bool ok = QmKGeomDeserializePRCCurve(r, &c);
      if (!ok) {
        EXPECT_FALSE(c) << nc.name;
      }
    }
  }
  // Unknown and absent curves.
  std::vector<uint8_t> helix = BytesOf([](QmgSerialization& w) { w.WriteUnsignedInteger(19); });
  Read(helix, false);
  for (uint32_t code : {11u, 27u, 80u, 201u}) {
    std::vector<uint8_t> unknown = BytesOf([=](QmgSerialization& w) {
      w.WriteUnsignedInteger(code);
      // Data follows the code, so the refusal is due to the unknown type and not to a stream that
      // ends early.
      for (int i = 0; i < 8; ++i) w.WriteDouble(1.0);
    });
    Read(unknown, false);
  }
  // Code 0 is a valid way to say that there is no curve: the read succeeds and the pointer stays
  // null.
  std::vector<uint8_t> none = BytesOf([](QmgSerialization& w) { w.WriteUnsignedInteger(0); });
  EXPECT_FALSE(Read(none, true));
  // The refusals above must also have left entries in the trace.
  EXPECT_GT(QmKGeomTraceTotal(), 0u);
}

TEST(QmgCurveCreation, BadInputGivesAStatus) {
  const double nan = std::nan("");
  QmgCountedPtr<QmgCurve> c;
  QmgAxis2Placement flat;
  flat.m_yAxis = QmgVector3d(1, 0, 0);  // zero-area frame
  QmgAxis2Placement zero;
  zero.m_zAxis = QmgVector3d(0, 0, 0);  // zero-length axis
  struct Case {
    const char* name;
    uint32_t status;
  };
  const QmgVector3d one[1] = {{0, 0, 0}};
  const QmgVector3d nanPts[2] = {{0, 0, 0}, {nan, 0, 0}};
  // All the calls run, in order, while the array is built, and they share c. The loop below sees
  // their statuses and c as it is after the last of them.
  const Case cases[] = {
      {"coincident line points", QmKGeomCreateLineCurve(QmgVector3d(1, 1, 1), QmgVector3d(1, 1, 1), 3, &c)},
      {"NaN line point", QmKGeomCreateLineCurve(QmgVector3d(nan, 0, 0), QmgVector3d(1, 1, 1), 3, &c)},
      {"bad dimension", QmKGeomCreateLineCurve(QmgVector3d(0, 0, 0), QmgVector3d(1, 1, 1), 4, &c)},
      {"zero axis direction", QmKGeomCreateAxisLine(QmgVector3d(0, 0, 0), QmgVector3d(0, 0, 0), &c)},
      {"negative radius", QmKGeomCreateCircleCurve(QmgAxis2Placement(), -1.0, &c, 0.0, 360.0, 3)},
      {"zero radius", QmKGeomCreateArcCurve(QmgAxis2Placement(), 0.0, 0.0, 1.0, 3, &c)},
      {"NaN radius", QmKGeomCreateArcCurve(QmgAxis2Placement(), nan, 0.0, 1.0, 3, &c)},
      {"empty arc", QmKGeomCreateArcCurve(QmgAxis2Placement(), 1.0, 1.0, 1.0, 3, &c)},
      {"arc over a turn", QmKGeomCreateCircleCurve(QmgAxis2Placement(), 1.0, &c, 0.0, 400.0, 3)},
      {"flat placement", QmKGeomCreateCircleCurve(flat, 1.0, &c, 0.0, 360.0, 3)},
      {"zero-length axis", QmKGeomCreateCircleCurve(zero, 1.0, &c, 0.0, 360.0, 3)},
      {"negative ellipse radius", QmKGeomCreateEllipseCurve(QmgAxis2Placement(), 1.0, -2.0, 3, &c)},
      {"zero focal length", QmgParabola::Create(QmgAxis2Placement(), 0.0, QmgInterval(0, 1), 3, &c)},
      {"NaN hyperbola", QmgHyperbola::Create(QmgAxis2Placement(), nan, 1.0, QmgInterval(0, 1), 3, &c)},
      {"one-point polyline", QmKGeomCreatePolylineCurve(one, 1, 3, &c)},
      {"NaN polyline", QmKGeomCreatePolylineCurve(nanPts, 2, 3, &c)},
      {"null polyline", QmKGeomCreatePolylineCurve(nullptr, 2, 3, &c)},
      {"null offset basis", QmgOffsetCurve::Create(nullptr, QmgVector3d(0, 0, 1), 1.0, &c)},
      {"null surface", QmKGeomCombineCountedGeometries(nullptr, nullptr, &c)},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(k.status, 200u) << k.name;
    EXPECT_FALSE(c) << k.name;
  }
  // B-spline definitions.
  const QmgVector3d pts[4] = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}};
  const double knots[2] = {0, 1};
  // Two knots of multiplicity 4 make 8, which is 4 points + degree 3 + 1. With badMults the sum is
  // 7 and no longer fits.
  const uint32_t mults[2] = {4, 4};
  const uint32_t badMults[2] = {3, 4};
  const double w[4] = {1, 0, 1, 1};
  const double decreasing[2] = {1, 0};
  QmgCountedPtr<QmgBSplineCurve> b;
  // The valid definition comes first, so each later refusal that reuses its arrays can be put down
  // to the argument that was changed.
  EXPECT_EQ(QmgBSplineCurve::Create(pts, 4, nullptr, knots, mults, 2, 3, 3, 0, &b), 0u);
  EXPECT_EQ(QmgBSplineCurve::Create(pts, 4, nullptr, knots, badMults, 2, 3, 3, 0, &b), 200u) << "knots vs points";
  EXPECT_EQ(QmgBSplineCurve::Create(pts, 4, nullptr, knots, mults, 2, 26, 3, 0, &b), 200u) << "degree";
  EXPECT_EQ(QmgBSplineCurve::Create(pts, 4, nullptr, knots, mults, 2, 0, 3, 0, &b), 200u) << "degree 0";
  EXPECT_EQ(QmgBSplineCurve::Create(pts, 4, w, knots, mults, 2, 3, 3, 0, &b), 200u) << "zero weight";
  EXPECT_EQ(QmgBSplineCurve::Create(pts, 4, nullptr, decreasing, mults, 2, 3, 3, 0, &b), 200u);
  EXPECT_EQ(QmgBSplineCurve::Create(nanPts, 2, nullptr, knots, mults, 2, 1, 3, 0, &b), 200u);
  // The first call did store a curve in b, so finding it null shows that a failing Create clears
  // its output.
  EXPECT_FALSE(b);
  // Operations with bad arguments.
  ASSERT_EQ(QmKGeomCreateLineCurve(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), 3, &c), 0u);
  // The line from here on is valid, so the refusals are due to the arguments: a NaN bound, bounds
  // in the wrong order and null outputs.
  EXPECT_EQ(c->SetInterval(QmgInterval(nan, 1.0)), 200u);
  EXPECT_EQ(c->SetInterval(QmgInterval(2.0, 1.0)), 200u);
  EXPECT_EQ(c->Clone(nullptr), 200u);
  EXPECT_EQ(c->ComputeBox(nullptr, nullptr), 200u);
  QmgCountedPtr<QmgCurve> spline = MakeBSpline(false);
  EXPECT_EQ(spline->SetInterval(QmgInterval(-1.0, 2.0)), 200u) << "beyond the knots";
  // Tilted() is accepted for circles throughout these tests. Here the refusal comes from the kind
  // of curve, not from the placement.
  EXPECT_EQ(spline->SetPlacement(Tilted()), 200u);
}

// Trims, rescales and reverses a curve, then expects the record to hold the plain basis kind with
// all three changes folded into it.
TEST(QmgCurvePRC, TrimmedCurvesAreWrittenAsTheirBasisKind) {
  std::vector<QmgCountedPtr<QmgCurve>> bases;
  QmgCountedPtr<QmgCurve> c;
  ASSERT_EQ(QmKGeomCreateCircleCurve(Tilted(), 2.0, &c, 0.0, 360.0, 3), 0u);
  bases.push_back(c);
  bases.push_back(MakeBSpline(true));
  ASSERT_EQ(QmKGeomCreateLineCurve(QmgVector3d(0, 0, 0), QmgVector3d(3, 4, 0), 3, &c), 0u);
  bases.push_back(c);
  for (const QmgCountedPtr<QmgCurve>& basis : bases) {
    QmgInterval iv = basis->GetInterval();
    QmgCountedPtr<QmgCurve> trimmed;
    // Keeps the middle half of the basis, from 25% to 75% of its interval.
    ASSERT_EQ(QmgTrimmedCurve::Create(basis.Get(), QmgInterval(iv.m_dMin + 0.25 * iv.Length(), iv.m_dMin + 0.75 * iv.Length()),
                                      &trimmed),
              0u);
    ASSERT_EQ(static_cast<QmgTrimmedCurve&>(*trimmed).GetBasisCurve()->GetType(), basis->GetType());
    // The order matters for the check below: the half is first mapped to [0, 1] and then run
    // backwards.
    ASSERT_EQ(trimmed->SetParameterRange(QmgInterval(0.0, 1.0)), 0u);
    ASSERT_EQ(trimmed->Reverse(), 0u);
    QmgCountedPtr<QmgCurve> back = Read(Write(*trimmed));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetType(), basis->GetType());
    for (double t : {0.0, 0.3, 1.0}) {
      QmgVector3d a, b, s;
      ASSERT_EQ(trimmed->EvaluatePoint(t, &a), 0u);
      ASSERT_EQ(back->EvaluatePoint(t, &b), 0u);
      // Undoes the three steps by hand: t = 0 lies at 75% of the basis, t = 0.3 at 60% and t = 1
      // at 25%.
      ASSERT_EQ(basis->EvaluatePoint(iv.m_dMin + (0.75 - 0.5 * t) * iv.Length(), &s), 0u);
      EXPECT_LE(Dist(a, b), 1e-12) << basis->GetClassName();
      EXPECT_LE(Dist(a, s), 1e-12) << basis->GetClassName();
    }
  }
  QmgCountedPtr<QmgCurve> bad;
  // The temporary spline lives until the end of the full expression, so the raw pointer is valid
  // during the call.
  EXPECT_EQ(QmgTrimmedCurve::Create(MakeBSpline(false).Get(), QmgInterval(-1, 2), &bad), 200u);
  EXPECT_EQ(QmgTrimmedCurve::Create(nullptr, QmgInterval(0, 1), &bad), 200u);
}

TEST(QmgCurvePRC, DeeplyNestedCompositesAreRefused) {
  // Composites of one composite of one composite ... 100000 deep: the
  // reader gives up with a status instead of running out of stack.
  std::vector<uint8_t> bytes = BytesOf([](QmgSerialization& w) {
    // Each pass writes the head of a composite with one part, and the next pass supplies that
    // part. The nesting is therefore built by a flat loop and only the reader could recurse.
    for (int i = 0; i < 100000; ++i) {
      w.WriteUnsignedInteger(15);
      w.WriteBit(false);
      w.WriteUnsignedInteger(0);
      w.WriteBit(true);
      w.WriteBit(false);
      w.WriteDouble(0);
      w.WriteDouble(1);
      w.WriteDouble(1);
      w.WriteDouble(0);
      w.WriteUnsignedInteger(1);
      w.WriteBit(false);
    }
  });
  Read(bytes, false);
}

namespace {

// A writer and a reader of the kernel's kind: the base information of a
// geometry goes through their callbacks.
class InfoWriter : public QmgSerialization {
 public:
  using QmgSerialization::QmgSerialization;
  // Writes a true bit and then the information, where a record without any has a lone false bit.
  bool SerializeGeometryBaseInformation(const QmgCountedObjectWithType* object) override {
    seen = object;
    WriteBit(true);
    WriteUnsignedInteger(0);  // no attributes
    WriteBit(true);           // the current name
    WriteUnsignedInteger(77);
    return true;
  }
  // Not owned and kept only to compare addresses, so it must not be used once the curve is gone.
  const QmgCountedObjectWithType* seen = nullptr;
};

class InfoReader : public QmgDeserialization {
 public:
  InfoReader(QmgInputStream* in) : QmgDeserialization(in, 0, false) {}
  bool DeserializeGeometryBaseInformation(QmgCountedObjectWithType* object) override {
    seen = object;
    bool has, same;
    uint32_t attributes;
    // The reads follow the writer's order, and && stops at the first one that fails. The name bit
    // has to be read to stay in step with the stream, though its value is not used.
    return ReadBit(&has) && has && ReadUnsignedInteger(&attributes) && ReadBit(&same) && ReadUnsignedInteger(&id);
  }
  QmgCountedObjectWithType* seen = nullptr;
  uint32_t id = 0;
};

}  // namespace

// Writes with one callback and reads with the other, then reads the same bytes with the plain
// reader to show that the extra fields do not disturb it.
TEST(QmgCurvePRC, BaseInformationGoesThroughTheCallbacks) {
  QmgCountedPtr<QmgCurve> c;
  ASSERT_EQ(QmKGeomCreateCircleCurve(Tilted(), 2.0, &c, 0.0, 360.0, 3), 0u);
  std::vector<uint8_t> bytes;
  {
    QmgMemoryOutputStream out(bytes);
    InfoWriter w(&out);
    ASSERT_TRUE(c->SerializePRC(w));
    EXPECT_EQ(w.seen, c.Get());
    // The flush pushes out the bits of an unfinished byte, so it must come before bytes is read
    // below.
    ASSERT_TRUE(w.Flush());
  }
  {
    QmgMemoryInputStream in(bytes.data(), bytes.size());
    InfoReader r(&in);
    QmgCountedPtr<QmgCurve> back;
    ASSERT_TRUE(QmKGeomDeserializePRCCurve(r, &back));
    ASSERT_TRUE(back);
    // The callback must be given the very object that is returned, so that what it attaches ends
    // up on the final curve.
    EXPECT_EQ(r.seen, back.Get());
    EXPECT_EQ(r.id, 77u);
  }
  // The library's own reader skips the information it cannot keep.
  QmgCountedPtr<QmgCurve> plain = Read(bytes);
  ASSERT_TRUE(plain);
  // Only a reader that skips exactly the extra bits stays aligned and finds a circle behind them.
  EXPECT_EQ(plain->GetType(), kQmgTypeCircle);
}

TEST(QmgCurvePRC, RandomDataNeverCrashes) {
  // Each curve type code followed by pseudo-random bits, and each valid
  // record with bits flipped: the reader answers, whatever it answers.
  uint64_t state = 0x9E3779B97F4A7C15ull;
  auto next = [&state]() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  for (uint32_t type = 12; type <= 26; ++type) {
    for (int trial = 0; trial < 150; ++trial) {
      std::vector<uint8_t> bytes = BytesOf([&](QmgSerialization& w) {
        w.WriteUnsignedInteger(type);
        // Between 0 and 95 words of 32 bits, so some records end at once and others run on for up
        // to 380 bytes.
        int n = static_cast<int>(next() % 96);
        for (int i = 0; i < n; ++i) w.WriteBitField(static_cast<uint32_t>(next()), 32);
      });
      QmgMemoryInputStream in(bytes.data(), bytes.size());
      QmgDeserialization r(&in, 0, false);
      QmgCountedPtr<QmgCurve> c;
      if (QmKGeomDeserializePRCCurve(r, &c)) {
        if (c) {
          QmgVector3d p;
          // The status is ignored on purpose: a curve made from random numbers may refuse to
          // evaluate, but it must not crash.
          c->EvaluatePoint(c->GetInterval().m_dMin, &p);
        }
      } else {
        // A failed read leaves no curve and says why in the stream.
        EXPECT_FALSE(c) << "type " << type << " trial " << trial;
        EXPECT_NE(r.GetError(), 0u) << "type " << type << " trial " << trial;
      }
    }
  }
  for (const NamedCurve& nc : AllKinds()) {
    std::vector<uint8_t> good = Write(*nc.curve);
    for (int trial = 0; trial < 60; ++trial) {
      // A fresh copy for each trial, so one bit at a time differs from the valid record.
      std::vector<uint8_t> bad = good;
      size_t bit = next() % (bad.size() * 8);
      // Bits are numbered from the top of each byte: bit 10 is in byte 1 under the mask 0x80 >> 2
      // = 0x20.
      bad[bit / 8] ^= static_cast<uint8_t>(0x80 >> (bit % 8));
      QmgMemoryInputStream in(bad.data(), bad.size());
      QmgDeserialization r(&in, 0, false);
      QmgCountedPtr<QmgCurve> c;
      if (QmKGeomDeserializePRCCurve(r, &c)) {
        if (c) {
          // Room for the point and the two derivatives asked for below.
          QmgVector3d d[3];
          QmgInterval iv = c->GetInterval();
          c->EvaluateDerivativesAt(iv.m_dMin + 0.5 * iv.Length(), 2, 0.0, false, d);
          QmgBox box;
          c->ComputeBox(nullptr, &box);
        }
      } else {
        EXPECT_FALSE(c) << nc.name << " trial " << trial;
        EXPECT_NE(r.GetError(), 0u) << nc.name << " trial " << trial;
      }
    }
  }
}

TEST(QmgCurvePRC, CircleOfBillionsOfTurnsIsNotConvertedWrongly) {
  // A circle record whose parameterization sweeps 2^32 + 3 quarter turns:
  // its conversion must not come out as a few arcs off the circle.
  const std::vector<uint8_t> bytes = {0x87, 0x2b, 0xc0, 0xa4, 0xb0, 0x54, 0x2b, 0x80, 0x04, 0x01, 0x00};
  QmgMemoryInputStream in(bytes.data(), bytes.size());
  QmgDeserialization r(&in, 0, false);
  QmgCountedPtr<QmgCurve> c;
  ASSERT_TRUE(QmKGeomDeserializePRCCurve(r, &c));
  ASSERT_TRUE(c);
  EXPECT_EQ(c->GetType(), kQmgTypeCircle);
  QmgCountedPtr<QmgBSplineCurve> b;
  const uint32_t status = c->ConvertToBSpline(nullptr, nullptr, &b);
  // A count of 2^32 + 3 quarter turns would wrap to 3 in 32 bits and give three plausible arcs, so
  // the conversion has to refuse and leave no curve.
  EXPECT_EQ(status, 200u);
  EXPECT_FALSE(b);
  QmgBox box;
  const uint32_t boxStatus = c->ComputeBox(nullptr, &box);
  // Refusing is allowed for the box. Only when it reports success must the result hold the curve.
  if (boxStatus == 0) {
    // Whatever box it gives holds the points of the curve.
    const QmgInterval iv = c->GetInterval();
    for (int i = 0; i <= 64; ++i) {
      QmgVector3d p;
      ASSERT_EQ(c->EvaluatePoint(iv.m_dMin + iv.Length() * i / 64.0, &p), 0u);
      // The small slack covers rounding in the evaluated points; x and y are compared, z is not.
      EXPECT_TRUE(p.m_dX >= box.m_min.m_dX - 1e-9 && p.m_dX <= box.m_max.m_dX + 1e-9 &&
                  p.m_dY >= box.m_min.m_dY - 1e-9 && p.m_dY <= box.m_max.m_dY + 1e-9)
          << i;
    }
  }
}

TEST(QmgCurvePRC, BlendBoundaryCurvesAreKeptFieldByField) {
  std::vector<uint8_t> bytes = BytesOf([](QmgSerialization& w) {
    w.WriteUnsignedInteger(12);
    w.WriteBit(false);
    w.WriteUnsignedInteger(0);
    w.WriteBit(true);
    w.WriteBit(false);
    for (double v : {0.0, 2.0, 1.0, 0.0}) w.WriteDouble(v);
    w.WriteBit(false);
    w.WriteUnsignedInteger(0);  // no blend surface
    // A negative value shows that the sign survives the round trip.
    w.WriteInteger(-3);
    // Three points: (0, 0, 0), (1, 0, 0) and (1, 2, 0).
    w.WriteUnsignedInteger(3);
    for (double v : {0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 1.0, 2.0, 0.0}) w.WriteDouble(v);
    w.WriteDouble(0.01);
    w.WriteDouble(0.1);
    w.WriteBit(false);
    w.WriteUnsignedInteger(0);  // no bound surface
    // The three flags alternate, so a neighbouring pair read or written in the wrong order would
    // change the bytes.
    w.WriteBit(true);
    w.WriteBit(false);
    w.WriteBit(true);
    w.WriteDouble(0.5);
    w.WriteDouble(2.0);
    for (double v : {0.0, 0.0, 0.0}) w.WriteDouble(v);
    w.WriteUnsignedInteger(1);
    for (double v : {1.0, 2.0, 0.0}) w.WriteDouble(v);
    w.WriteUnsignedInteger(3);
  });
  QmgCountedPtr<QmgCurve> c = Read(bytes);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->GetType(), kQmgTypeBlendBoundaryCurve);
  QmgVector3d p;
  // Parameter 1.5 is halfway between the second and third points, which gives (1, 1, 0).
  ASSERT_EQ(c->EvaluatePoint(1.5, &p), 0u);
  EXPECT_EQ(p, QmgVector3d(1, 1, 0));
  EXPECT_EQ(Write(*c), bytes);
}
