// Surfaces from curves (PRC 91): records are read, kept and written back
// bit-exactly; evaluation answers "not available"; bad records and
// arguments fail cleanly.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "QmgSurfaceTestHelpers.h"
#include "QmgTestHelpers.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgSurfaceFromCurves.h"

using qmgsurftest::TiltedPlacement;
using qmgtest::BytesOf;

using qmgsurftest::Write;

using qmgsurftest::Read;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Four points that do not lie in one plane, moved by dy and dz: Polyline(1, 2) is Polyline(0, 0)
// shifted by (0, 1, 2). Dimension 2 gives the flat curve that the surface must refuse.
QmgCountedPtr<QmgCurve> Polyline(double dy, double dz, uint32_t dimension = 3) {
  QmgVector3d p[] = {{0, dy, dz}, {1, dy, dz}, {2, 1 + dy, dz}, {3, 1 + dy, 1 + dz}};
  QmgCountedPtr<QmgCurve> c;
  EXPECT_EQ(QmKGeomCreatePolylineCurve(p, 4, dimension, &c), 0u);
  return c;
}

}  // namespace

TEST(QmgSurfaceFromCurves, RecordsRoundTripAndEvaluationIsNotAvailable) {
  QmgCountedPtr<QmgCurve> first = Polyline(0, 0), second = Polyline(1, 2);
  QmgCountedPtr<QmgSurface> plain;
  ASSERT_EQ(QmgSurfaceFromCurves::Create(QmgVector3d(0.5, -1, 2), first.Get(), second.Get(), &plain), 0u);
  EXPECT_EQ(plain->GetType(), kQmgTypeSurfaceFromCurves);
  EXPECT_EQ(plain->GetPRCType(), 91u);
  QmgDomain d = plain->GetDomain();
  // The u range comes from the first curve and the v range from the second.
  EXPECT_EQ(d.m_min.m_dX, first->GetInterval().m_dMin);
  EXPECT_EQ(d.m_max.m_dY, second->GetInterval().m_dMax);
  // With a placement, swapped and rescaled parameters.
  QmgCountedPtr<QmgSurface> changed;
  // Changes are made to a clone so that the loop below still has the untouched surface to compare.
  // The range is set after the swap and so refers to the exchanged parameters.
  ASSERT_EQ(plain->Clone(&changed), 0u);
  ASSERT_EQ(changed->SetPlacement(TiltedPlacement(2.0)), 0u);
  changed->SwapParameters();
  ASSERT_EQ(changed->SetParameterRange(QmgDomain(0, 0, 2, 3)), 0u);
  for (QmgSurface* s : {plain.Get(), changed.Get()}) {
    std::vector<uint8_t> bytes = Write(*s);
    QmgCountedPtr<QmgSurface> back = Read(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetType(), kQmgTypeSurfaceFromCurves);
    // With no evaluation to compare shapes by, equal bytes stand in for equal surfaces: state lost
    // or altered in reading would change what is written again.
    EXPECT_EQ(Write(*back), bytes);
    QmgCountedPtr<QmgSurface> copy;
    ASSERT_EQ(back->Clone(&copy), 0u);
    EXPECT_EQ(Write(*copy), bytes);
    EXPECT_EQ(back->HasReversedOrientation(), s->HasReversedOrientation());
    const QmgSurfaceFromCurves& b = *static_cast<QmgSurfaceFromCurves*>(back.Get());
    // Holds for the placed copy as well: the placement is kept beside the origin, not multiplied
    // into it.
    EXPECT_EQ(b.GetOrigin().m_dZ, 2.0);
    ASSERT_TRUE(b.GetFirstCurve() && b.GetSecondCurve());
    QmgVector3d p;
    EXPECT_EQ(back->Evaluate(QmgVector2d(0.5, 0.5), &p), kQmgSurfaceNotAvailable);
    QmgBox box;
    // Which status comes back is left open here; the box just has to fail.
    EXPECT_NE(back->ComputeBox(nullptr, &box), 0u);
    QmgCountedPtr<QmgBSplineSurface> n;
    EXPECT_EQ(back->ConvertToNurbs(nullptr, nullptr, &n), kQmgSurfaceNotAvailable);
    EXPECT_FALSE(n);
  }
}

TEST(QmgSurfaceFromCurves, BadInputGivesAStatus) {
  QmgCountedPtr<QmgCurve> first = Polyline(0, 0), second = Polyline(1, 2), flat = Polyline(0, 0, 2);
  QmgCountedPtr<QmgSurface> s;
  struct Case {
    QmgVector3d origin;
    QmgCurve* first;
    QmgCurve* second;
  } cases[] = {{QmgVector3d(), nullptr, second.Get()},
               {QmgVector3d(), first.Get(), nullptr},
               {QmgVector3d(), flat.Get(), second.Get()},
               {QmgVector3d(kNaN, 0, 0), first.Get(), second.Get()},
               {QmgVector3d(0, 0, std::numeric_limits<double>::infinity()), first.Get(), second.Get()}};
  for (const Case& c : cases) {
    EXPECT_EQ(QmgSurfaceFromCurves::Create(c.origin, c.first, c.second, &s), kQmgSurfaceBadArgument);
    EXPECT_FALSE(s);
  }
  EXPECT_EQ(QmgSurfaceFromCurves::Create(QmgVector3d(), first.Get(), second.Get(), nullptr), kQmgSurfaceBadArgument);
  ASSERT_EQ(QmgSurfaceFromCurves::Create(QmgVector3d(1, 2, 3), first.Get(), second.Get(), &s), 0u);

  // Records: every truncation, a NaN origin, a missing curve, a 2D curve,
  // a stored reference.
  std::vector<uint8_t> good = Write(*s);
  // Prefixes run from empty up to two bytes short, for instance 0 to 98 bytes of 100. The last
  // byte of a bit-packed record may hold nothing but padding, so losing it alone need not be an
  // error. Writing n + 1 < size avoids wrapping below zero.
  for (size_t n = 0; n + 1 < good.size(); ++n) Read(std::vector<uint8_t>(good.begin(), good.begin() + long(n)), false);
  // Writes to the member directly, because Create refuses a NaN origin and could not produce such
  // a record.
  QmgSurfaceFromCurves* raw = static_cast<QmgSurfaceFromCurves*>(s.Get());
  raw->m_origin.m_dY = kNaN;
  Read(Write(*s), false);
  // The origin must be valid again: the lambda below writes it into each record, and a NaN left
  // there would make them fail for the wrong reason.
  raw->m_origin.m_dY = 2.0;
  // Writes the fields by hand in the order the reader takes them, leaving the two curves to the
  // caller. Apart from the curves, the records are thus alike.
  auto record = [&](const std::function<void(QmgSerialization&)>& curves) {
    return BytesOf([&](QmgSerialization& w) {
      w.WriteUnsignedInteger(91);
      w.WriteBit(false);  // base information
      w.WriteUnsignedInteger(0);
      w.WriteBit(false);  // no transformation
      s->WritePRCParameterization(w, true);
      raw->m_origin.Serialize(w);
      curves(w);
    });
  };
  // A false bit announces a curve written out in full; a true bit announces an index instead.
  auto full = [](QmgSerialization& w, const QmgCurve& c) {
    w.WriteBit(false);
    EXPECT_TRUE(c.SerializePRC(w));
  };
  // The control case: with two good curves the handmade record must be accepted, so the refusals
  // below are due to their curves.
  Read(record([&](QmgSerialization& w) {
         full(w, *first);
         full(w, *second);
       }),
       true);
  Read(record([&](QmgSerialization& w) {
         full(w, *first);
         w.WriteBit(false);
         w.WriteUnsignedInteger(0);  // no second curve
       }),
       false);
  Read(record([&](QmgSerialization& w) {
         full(w, *flat);
         full(w, *second);
       }),
       false);
  // The index stands where the first curve should be, and nothing earlier in the record supplies a
  // curve for it.
  Read(record([&](QmgSerialization& w) {
         w.WriteBit(true);  // a stored curve
         w.WriteUnsignedInteger(1);
         full(w, *second);
       }),
       false);
}
