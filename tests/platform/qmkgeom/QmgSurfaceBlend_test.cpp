// Rolling-ball blends (PRC blend 01) and blends between two surfaces
// (blend 02): records are read, kept and written
// back bit-exactly, with and without their tangent curve; evaluation
// answers "not available"; bad records and arguments fail cleanly.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "QmgSurfaceTestHelpers.h"
#include "QmgTestHelpers.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgBlendProeNeu.h"
#include "qmkgeom/QmgBlendXt.h"
#include "qmkgeom/QmgGenericFilletCatia.h"
#include "qmkgeom/QmgPlane.h"

using qmgtest::BytesOf;

using qmgsurftest::Write;

namespace {

// The four points turn once in y and once in z, so the curve is not planar, and dy and dz only
// shift it. Curves made with different offsets therefore have the same shape but different
// coordinates, and two of them swapped in a record would change its bytes. EXPECT is used because
// ASSERT cannot stand in a function that returns a value.
QmgCountedPtr<QmgCurve> Polyline(double dy, double dz) {
  QmgVector3d p[] = {{0, dy, dz}, {1, dy, dz}, {2, 1 + dy, dz}, {3, 1 + dy, 1 + dz}};
  QmgCountedPtr<QmgCurve> c;
  EXPECT_EQ(QmKGeomCreatePolylineCurve(p, 4, 3, &c), 0u);
  return c;
}

// The stream sees only the first size bytes, so passing less than bytes.size() plays a record that
// was cut short. The result of the reader is handed on untouched, which lets callers expect
// failure as well as success.
bool Read(const std::vector<uint8_t>& bytes, size_t size, QmgCountedPtr<QmgSurface>* out) {
  QmgMemoryInputStream in(bytes.data(), size);
  QmgDeserialization r(&in, 0, false);
  return QmKGeomDeserializePRCSurface(r, out);
}

}  // namespace

TEST(QmgSurfaceBlend, RecordsRoundTripAndEvaluationIsNotAvailable) {
  QmgCountedPtr<QmgCurve> centre = Polyline(0, 0), origin = Polyline(1, 0), tangent = Polyline(0, 1);
  // The first pass has no tangent curve, the second has one. The cast is needed because the
  // elements of a braced list must all have one type, and nullptr alone has its own.
  for (QmgCurve* t : {static_cast<QmgCurve*>(nullptr), tangent.Get()}) {
    QmgCountedPtr<QmgSurface> s;
    ASSERT_EQ(QmgBlendXt::Create(centre.Get(), origin.Get(), t, &s), 0u);
    EXPECT_EQ(s->GetType(), kQmgTypeBlendXt);
    EXPECT_EQ(s->GetPRCType(), 77u);
    // Comparing pointers, not shapes: the blend must hold the very curve it was given.
    EXPECT_EQ(static_cast<QmgBlendXt*>(s.Get())->GetSpineCurve(), centre.Get());
    std::vector<uint8_t> first = Write(*s);
    QmgCountedPtr<QmgSurface> back;
    ASSERT_TRUE(Read(first, first.size(), &back));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetType(), kQmgTypeBlendXt);
    // The record must carry whether the tangent curve is there, so a missing curve comes back as
    // null and not as an empty curve.
    EXPECT_EQ(static_cast<QmgBlendXt*>(back.Get())->GetTangentCurve() != nullptr, t != nullptr);
    EXPECT_EQ(Write(*back), first);
    QmgCountedPtr<QmgSurface> copy;
    // The clone is taken from the surface that was read, so its bytes check the reader and the
    // copy together.
    ASSERT_EQ(back->Clone(&copy), 0u);
    EXPECT_EQ(Write(*copy), first);
    QmgVector3d p;
    EXPECT_EQ(back->Evaluate(QmgVector2d(0.5, 0.5), &p), kQmgSurfaceNotAvailable);
    QmgBox box;
    EXPECT_NE(back->ComputeBox(nullptr, &box), 0u);
    // The lengths run from 0 to size - 2; for a record of 10 bytes that is 0 to 8. Writing n + 1
    // on the left keeps the test right for an empty vector, where size() - 1 would wrap round.
    for (size_t n = 0; n + 1 < first.size(); ++n) {
      QmgCountedPtr<QmgSurface> none;
      EXPECT_FALSE(Read(first, n, &none));
      EXPECT_FALSE(none);
    }
  }
  QmgCountedPtr<QmgSurface> s;
  // Centre and origin curves are required, while a null tangent is accepted, as the first pass of
  // the loop shows. Both calls share s, which must still be empty after them.
  EXPECT_EQ(QmgBlendXt::Create(nullptr, origin.Get(), nullptr, &s), kQmgSurfaceBadArgument);
  EXPECT_EQ(QmgBlendXt::Create(centre.Get(), nullptr, nullptr, &s), kQmgSurfaceBadArgument);
  EXPECT_FALSE(s);
}

TEST(QmgSurfaceBlend, BlendsBetweenTwoSurfacesRoundTrip) {
  QmgCountedPtr<QmgCurve> centre = Polyline(0, 0), rail0 = Polyline(1, 0), rail1 = Polyline(0, 1);
  QmgCountedPtr<QmgSurface> floor, wall;
  ASSERT_EQ(QmgPlane::Create(QmgAxis2Placement(), &floor), 0u);
  QmgAxis2Placement side;
  // The wall stands at y = 1 and faces back along -y. With an x axis of (1, 0, 0), x cross y is
  // (1, 0, 0) x (0, 0, 1) = (0, -1, 0), which is the z axis set here, so the frame stays
  // right-handed.
  side.m_origin = QmgVector3d(0, 1, 0);
  side.m_yAxis = QmgVector3d(0, 0, 1);
  side.m_zAxis = QmgVector3d(0, -1, 0);
  ASSERT_EQ(QmgPlane::Create(side, &wall), 0u);
  QmgCountedPtr<QmgSurface> s;
  // The two radii differ so that exchanging them on the way through the record would be noticed.
  ASSERT_EQ(QmgBlendProeNeu::Create(floor.Get(), rail0.Get(), wall.Get(), rail1.Get(), centre.Get(), 1.0, 1.5, &s), 0u);
  QmgBlendProeNeu* b = static_cast<QmgBlendProeNeu*>(s.Get());
  // Create takes none of these three settings, so they are set on the object before it is written.
  // Only index 1 of the sense and cliff pairs is touched, which shows that each slot is kept on
  // its own.
  b->m_bBoundSense[1] = false;
  b->m_uiParameterizationType = 2;
  b->m_cliff[1] = floor;
  EXPECT_EQ(s->GetType(), kQmgTypeBlendProeNeu);
  EXPECT_EQ(s->GetPRCType(), 78u);
  std::vector<uint8_t> first = Write(*s);
  QmgCountedPtr<QmgSurface> back;
  ASSERT_TRUE(Read(first, first.size(), &back));
  ASSERT_TRUE(back);
  QmgBlendProeNeu* c = static_cast<QmgBlendProeNeu*>(back.Get());
  EXPECT_EQ(c->m_dRadius[1], 1.5);
  EXPECT_FALSE(c->m_bBoundSense[1]);
  EXPECT_FALSE(c->m_cliff[0]);
  EXPECT_TRUE(c->m_cliff[1]);
  EXPECT_EQ(c->m_uiParameterizationType, 2u);
  EXPECT_EQ(Write(*back), first);
  QmgCountedPtr<QmgSurface> copy;
  ASSERT_EQ(back->Clone(&copy), 0u);
  EXPECT_EQ(Write(*copy), first);
  QmgVector3d p;
  EXPECT_EQ(back->Evaluate(QmgVector2d(0.5, 0.5), &p), kQmgSurfaceNotAvailable);
  // Every third length is tried: 0, 3, 6 and so on, up to size - 2 at most.
  for (size_t n = 0; n + 1 < first.size(); n += 3) {
    QmgCountedPtr<QmgSurface> none;
    EXPECT_FALSE(Read(first, n, &none));
    EXPECT_FALSE(none);
  }
  // Setting the field directly goes round the argument checks of Create. The writer still produces
  // a record, and it is the reader that must refuse it. This comes after the other uses of s
  // because the surface stays spoiled.
  b->m_dRadius[0] = std::numeric_limits<double>::quiet_NaN();
  std::vector<uint8_t> bad = Write(*s);
  QmgCountedPtr<QmgSurface> none;
  EXPECT_FALSE(Read(bad, bad.size(), &none));
  EXPECT_EQ(QmgBlendProeNeu::Create(nullptr, nullptr, nullptr, nullptr, nullptr, 1.0, 1.0, &none), kQmgSurfaceBadArgument);
  EXPECT_EQ(QmgBlendProeNeu::Create(nullptr, nullptr, nullptr, nullptr, centre.Get(), 1.0,
                                    std::numeric_limits<double>::infinity(), &none),
            kQmgSurfaceBadArgument);
}

TEST(QmgSurfaceBlend, ThreeRailFilletsRoundTrip) {
  // A record written field by field: two elements.
  auto record = [](uint32_t n, uint32_t announced, double firstValue) {
    // The count announced in the record is separate from n, the number of elements really written,
    // so a record can claim more than it holds. firstValue replaces the first parameter value
    // only.
    return BytesOf([&](QmgSerialization& w) {
      w.WriteUnsignedInteger(79);
      w.WriteBit(false);
      w.WriteUnsignedInteger(0);
      w.WriteBit(false);
      w.WriteBit(false);  // no exchange
      QmgDomain(0, 0, 1, 1).Serialize(w);
      for (double x : {1.0, 1.0, 0.0, 0.0}) w.WriteDouble(x);
      w.WriteUnsignedInteger(announced);
      for (uint32_t i = 0; i < n; ++i) w.WriteDouble(i == 0 ? firstValue : double(i));
      // The first and last elements get 4 and those between get 1: n = 3 gives 4, 1, 4, and the n
      // = 2 used below gives 4, 4.
      for (uint32_t i = 0; i < n; ++i) w.WriteInteger(i == 0 || i + 1 == n ? 4 : 1);
      // Each block holds 3 * n points followed by n single values, so n = 2 gives 6 points and 2
      // values. In block 1 the point with i = 2 is (2, -2, 0.25).
      for (int block = 0; block < 3; ++block) {
        for (uint32_t i = 0; i < 3 * n; ++i) {
          w.WriteDouble(block + 0.5 * i);
          w.WriteDouble(-1.0 * i);
          w.WriteDouble(0.25);
        }
        for (uint32_t i = 0; i < n; ++i) w.WriteDouble(0.1 * (block + i));
      }
      for (double x : {0.5, 0.0, 1.0}) w.WriteDouble(x);
      // The values run from -2 to 3, so negative numbers, zero and positive numbers all pass
      // through the integer coding.
      for (int i = 0; i < 6; ++i) w.WriteInteger(i - 2);
      for (char c : {'a', 'b', 'c'}) w.WriteCharacter(c);
      // This is the count of the two doubles after it, which come back as m_supplementary.
      w.WriteUnsignedInteger(2);
      w.WriteDouble(3.5);
      w.WriteDouble(-1.0);
    });
  };
  std::vector<uint8_t> good = record(2, 2, 0.0);
  QmgCountedPtr<QmgSurface> s;
  ASSERT_TRUE(Read(good, good.size(), &s));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->GetType(), kQmgTypeGenericFilletCatia);
  EXPECT_EQ(s->GetPRCType(), 79u);
  auto* f = static_cast<QmgGenericFilletCatia*>(s.Get());
  EXPECT_EQ(f->m_parameters.Count(), 2u);
  EXPECT_EQ(f->m_points.Count(), 6u);
  EXPECT_EQ(f->m_supplementary.Count(), 2u);
  EXPECT_EQ(f->m_cReserved[2], 'c');
  // The input was laid out by hand and not by the class, so equal bytes show that reader and
  // writer agree with this field order, not merely with each other.
  EXPECT_EQ(Write(*s), good);
  QmgCountedPtr<QmgSurface> copy;
  ASSERT_EQ(s->Clone(&copy), 0u);
  EXPECT_EQ(Write(*copy), good);
  QmgVector3d p;
  EXPECT_EQ(s->Evaluate(QmgVector2d(0.5, 0.5), &p), kQmgSurfaceNotAvailable);
  // Truncations, a huge announced count, a NaN value.
  for (size_t n = 0; n + 1 < good.size(); n += 5) {
    QmgCountedPtr<QmgSurface> none;
    EXPECT_FALSE(Read(good, n, &none));
  }
  // The first record announces 4294967280 elements but holds data for two; the second has a
  // correct count and a NaN as its first parameter value.
  std::vector<uint8_t> huge = record(2, 0xFFFFFFF0u, 0.0), nan = record(2, 2, std::nan(""));
  QmgCountedPtr<QmgSurface> none;
  EXPECT_FALSE(Read(huge, huge.size(), &none));
  EXPECT_FALSE(Read(nan, nan.size(), &none));
  EXPECT_FALSE(none);
  // Inconsistent arrays are not written.
  f->m_angles.Append(1.0);
  // f points into s, so the extra angle leaves one array of s longer than its count allows. The
  // writer must report this by returning false, and the check sits inside the callback because the
  // stream exists only there.
  std::vector<uint8_t> bytes = BytesOf([&](QmgSerialization& w) { EXPECT_FALSE(s->SerializePRC(w)); });
  // A surface never set up is not written either.
  QmgGenericFilletCatia bare;
  bytes = BytesOf([&](QmgSerialization& w) { EXPECT_FALSE(bare.SerializePRC(w)); });
}
