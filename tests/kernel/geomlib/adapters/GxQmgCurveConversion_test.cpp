// Curves and values between the sibling library and this library: kernel
// curves copied as library B-splines or wrapped in adapters, and back
// (the same kernel curve where nothing changed, a transformed and
// reparametrised clone otherwise); every round trip sampled against the
// kernel curve; the value conversions' empty values; bad input answered
// with a status.
#include "geomlib/adapters/GxQmgCurveConversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "geomlib/adapters/GxQmPeriodicParam1d.h"
#include "geomlib/adapters/GxQmgCurve.h"
#include "geomlib/base/GxContext.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxCompositeCurve.h"
#include "geomlib/surfaces/GxScaledPlacement.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgApproximation.h"
#include "qmkgeom/QmgBSplineCurve.h"
#include "qmkgeom/QmgParam1d.h"

namespace {

// Lets a unique_ptr own the raw curves that the conversions hand out through their output
// arguments, so that a later failed ASSERT, which returns from the test, still frees them.
struct CurveDeleter {
  void operator()(GxCurve* curve) const { delete curve; }
};
using CurvePtr = std::unique_ptr<GxCurve, CurveDeleter>;

// Builds a quadratic spline over five fixed control points. The multiplicities have to add up to
// points + degree + 1, so 5 + 2 + 1 = 8, which 3 + 1 + 1 + 3 gives. Null weights make the curve
// non-rational.
QmgCountedPtr<QmgCurve> Spline(const double* knots, uint32_t knotCount, const uint32_t* multiplicities,
                               const double* weights = nullptr) {
  const QmgVector3d points[5] = {{0.1, 0.1, 0.3}, {0.5, 0.9, 0.1}, {1.0, 0.2, 0.6}, {1.4, 0.8, 0.2}, {1.8, 0.3, 0.4}};
  QmgCountedPtr<QmgBSplineCurve> c;
  EXPECT_EQ(QmgBSplineCurve::Create(points, 5, weights, knots, multiplicities, knotCount, 2, 3, 0, &c), 0u);
  // The base-class pointer is built before c is destroyed, so the curve is held throughout the
  // return.
  return QmgCountedPtr<QmgCurve>(c.Get());
}

// The end knots have multiplicity 3, degree + 1, so the curve starts at the first control point
// and ends at the last one. Its parameter runs over [0, 1] with simple knots inside.
QmgCountedPtr<QmgCurve> KernelSpline() {
  const double knots[4] = {0.0, 0.3, 0.7, 1.0};
  const uint32_t multiplicities[4] = {3, 1, 1, 3};
  return Spline(knots, 4, multiplicities);
}

// A full turn of radius 0.3 about (0.5, 0.4, 0.2). The tests below measure against this centre and
// radius, so the numbers must change together.
QmgCountedPtr<QmgCurve> KernelCircle() {
  QmgAxis2Placement placement;
  placement.m_origin = QmgVector3d(0.5, 0.4, 0.2);
  QmgCountedPtr<QmgCurve> c;
  EXPECT_EQ(QmKGeomCreateCircleCurve(placement, 0.3, &c, 0.0, 360.0), 0u);
  return c;
}

QmgCountedPtr<QmgCurve> KernelLine() {
  QmgCountedPtr<QmgCurve> c;
  EXPECT_EQ(QmKGeomCreateLineCurve(QmgVector3d(0.1, 0.2, 0.0), QmgVector3d(1.3, 0.7, -0.4), 3, &c), 0u);
  return c;
}

// EXPECT is used because ASSERT needs a function returning void. A failed evaluation is therefore
// recorded, and the test goes on with whatever p holds.
GxVector3d KernelPoint(const QmgCurve& curve, double s) {
  QmgVector3d p;
  EXPECT_EQ(curve.EvaluatePoint(s, &p), 0u);
  return GxVector3d{p.m_dX, p.m_dY, p.m_dZ};
}

// A NaN coordinate makes the result NaN, which fails the EXPECT_LE checks instead of slipping
// through them.
double Distance(const GxVector3d& a, const GxVector3d& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// The library curve at t against the kernel curve at the same parameter,
// over the kernel curve's interval.
void ExpectSameCurve(const GxCurve& gx, const QmgCurve& kernel, double tolerance) {
  const QmgInterval range = kernel.GetInterval();
  // Takes 17 samples with both ends included: over [0, 1], i = 5 gives 0.3125 and i = 16 gives
  // exactly 1.
  for (int i = 0; i <= 16; ++i) {
    const double s = range.m_dMin + (range.m_dMax - range.m_dMin) * i / 16.0;
    GxVector3d p{};
    // A failed ASSERT leaves only this helper. The calling test carries on, with the failure
    // recorded.
    ASSERT_EQ(gx.EvaluatePoint(s, &p), kGxSuccess) << s;
    EXPECT_LE(Distance(p, KernelPoint(kernel, s)), tolerance) << s;
  }
}

}  // namespace

TEST(GxQmgCurveConversion, KernelCurvesToTheLibraryAndBack) {
  // With copy true the result is a library B-spline of its own; with false it is an adapter around
  // the kernel curve. Both must answer alike, so they share the checks.
  for (const bool copy : {true, false}) {
    const QmgCountedPtr<QmgCurve> kernel = KernelSpline();
    GxCurve* raw = nullptr;
    ASSERT_EQ(ConvertKernelCurveToGx(kernel, copy, &raw), kGxConvOk);
    // Ownership is taken right after the status check, before anything else can leave the test.
    CurvePtr gx(raw);
    EXPECT_EQ(gx->IsKindOf(kGxClassQmgCurve), !copy) << copy;
    ExpectSameCurve(*gx, *kernel, 1e-12);
    QmgCountedPtr<QmgCurve> back;
    ASSERT_EQ(ConvertGxCurveToKernel(gx.get(), &back), kGxConvOk);
    ASSERT_TRUE(back);
    ASSERT_TRUE(back->IsKindOf(kQmgTypeBSplineCurve));
    // Identity is asked for only when wrapping. A copy holds its own data, so the kernel curve
    // made from it is compared by its points.
    if (!copy) {
      EXPECT_EQ(back.Get(), kernel.Get());  // the very kernel curve, shared
    }
    ExpectSameCurve(*gx, *back, 1e-12);
  }
  // A copied B-spline keeps its degree, knots and control points.
  const QmgCountedPtr<QmgCurve> kernel = KernelSpline();
  GxCurve* raw = nullptr;
  ASSERT_EQ(ConvertKernelCurveToGx(kernel, true, &raw), kGxConvOk);
  CurvePtr gx(raw);
  uint32_t dimension = 0, degree = 0, form = 0, knotType = 0;
  GxTA<GxVector3d> points;
  GxTA<unsigned long> multiplicities;
  GxTA<double> knots, weights;
  // The downcast relies on the copy flag: the same call with false would give an adapter, which is
  // no GxBSplineCurve.
  ASSERT_EQ(static_cast<const GxBSplineCurve&>(*gx).GetDefinition(&dimension, &degree, points, &form, multiplicities,
                                                                   knots, &knotType, weights),
            kGxSuccess);
  EXPECT_EQ(degree, 2u);
  ASSERT_EQ(points.GetCount(), 5u);
  EXPECT_EQ(points[2].y, 0.2);
  // Knots are listed once each with their multiplicities beside them, so there are 4 entries here
  // and not the 8 of a fully repeated knot vector.
  ASSERT_EQ(knots.GetCount(), 4u);
  EXPECT_EQ(knots[1], 0.3);
  EXPECT_EQ(multiplicities[0], 3u);
  // No weights at all, rather than five ones, is how a non-rational curve is reported.
  EXPECT_EQ(weights.GetCount(), 0u);
}

TEST(GxQmgCurveConversion, RationalAndAnalyticCurves) {
  // A rational B-spline is copied exactly and comes back rational.
  const double knots[4] = {0.0, 0.3, 0.7, 1.0};
  const uint32_t multiplicities[4] = {3, 1, 1, 3};
  // Uneven weights matter here: with equal ones, a conversion that dropped them would still give
  // the same points.
  const double weights[5] = {1.0, 0.7, 1.3, 0.9, 1.0};
  const QmgCountedPtr<QmgCurve> rational = Spline(knots, 4, multiplicities, weights);
  GxCurve* raw = nullptr;
  ASSERT_EQ(ConvertKernelCurveToGx(rational, true, &raw), kGxConvOk);
  CurvePtr gx(raw);
  ExpectSameCurve(*gx, *rational, 1e-12);
  QmgCountedPtr<QmgCurve> back;
  ASSERT_EQ(ConvertGxCurveToKernel(gx.get(), &back), kGxConvOk);
  ExpectSameCurve(*gx, *back, 1e-12);

  // A circle is wrapped whatever the flag, and its B-spline form follows
  // it within the tolerance asked for.
  const QmgCountedPtr<QmgCurve> circle = KernelCircle();
  // raw can be reused because gx already owns the curve it pointed to.
  ASSERT_EQ(ConvertKernelCurveToGx(circle, true, &raw), kGxConvOk);
  CurvePtr wrapped(raw);
  EXPECT_TRUE(wrapped->IsKindOf(kGxClassQmgCurve));
  ExpectSameCurve(*wrapped, *circle, 1e-12);
  QmgApproximation settings;
  settings.m_dTolerance = 1e-7;
  // A polynomial spline cannot follow a circle exactly, so ruling out rational results forces a
  // real approximation and gives the tolerance something to bound.
  settings.m_bNoRational = 1;
  // Starts at a value no error can have, so the EXPECT_GE below also proves that the conversion
  // wrote it.
  double error = -1.0;
  GxBSplineCurve* spline = nullptr;
  ASSERT_EQ(ConvertKernelCurveToGxBSpline(circle, nullptr, settings, &error, &spline), kGxConvOk);
  CurvePtr splinePtr(spline);
  EXPECT_GE(error, 0.0);
  EXPECT_LE(error, 1e-7);
  GxVector3d p{};
  GxExtent1d range;
  // The middle is taken from the spline's own interval, so the check does not depend on how the
  // circle is parametrised.
  spline->GetNaturalInterval(&range);
  ASSERT_EQ(spline->EvaluatePoint(0.5 * (range.m_dMin + range.m_dMax), &p), kGxSuccess);
  // Every point of the circle lies 0.3 from its centre. The bound of 1e-6 leaves room above the
  // 1e-7 asked of the approximation.
  EXPECT_NEAR(Distance(p, GxVector3d{0.5, 0.4, 0.2}), 0.3, 1e-6);

  // A B-spline converted over part of its interval is cut there exactly.
  const QmgCountedPtr<QmgCurve> kernel = KernelSpline();
  const QmgInterval part(0.2, 0.8);
  error = -1.0;
  // spline is overwritten here while splinePtr keeps the first result alive. The new curve gets
  // its own owner on the next line.
  ASSERT_EQ(ConvertKernelCurveToGxBSpline(kernel, &part, settings, &error, &spline), kGxConvOk);
  CurvePtr partPtr(spline);
  // Exactly zero, not merely small: the input is already a B-spline, so nothing is approximated.
  EXPECT_EQ(error, 0.0);
  spline->GetNaturalInterval(&range);
  EXPECT_EQ(range.m_dMin, 0.2);
  EXPECT_EQ(range.m_dMax, 0.8);
  // The cut piece keeps the parameter of the whole curve, so 0.55 names the same point on both and
  // needs no rescaling to the shorter interval.
  ASSERT_EQ(spline->EvaluatePoint(0.55, &p), kGxSuccess);
  EXPECT_LE(Distance(p, KernelPoint(*kernel, 0.55)), 1e-12);
}

// A kernel B-spline whose parameter t maps onto its knots s by
// s = scale t + offset, as the ones read from files may do.
struct MappedSpline : QmgBSplineCurve {
  // Copies the source's knots and points, then replaces only the parameter map. The interval is
  // given in t, not in knot values.
  MappedSpline(const QmgBSplineCurve& source, const QmgInterval& interval, double scale, double offset)
      : QmgBSplineCurve(source) {
    EXPECT_EQ(InitMap(interval, 0.0, scale, offset), 0u);
  }
};

TEST(GxQmgCurveConversion, CopiesTakeTheKernelCurvesParameter) {
  struct Case {
    const char* name;
    double start, end, scale, offset;
  };
  // Knots run over [0, 1].
  const Case cases[] = {{"scaled and shifted", 2.0, 6.0, 0.25, -0.5}, {"backwards", -1.0, 3.0, -0.25, 0.75}};
  for (const Case& c : cases) {
    const QmgCountedPtr<QmgCurve> plain = KernelSpline();
    const QmgCountedPtr<QmgCurve> kernel(new MappedSpline(static_cast<const QmgBSplineCurve&>(*plain),
                                                          QmgInterval(c.start, c.end), c.scale, c.offset));
    // Checks the test's own setup first: unless the mapped curve really answers at scale * t +
    // offset, the comparisons below would prove nothing about the conversion.
    ASSERT_LE(Distance(KernelPoint(*kernel, c.start), KernelPoint(*plain, c.scale * c.start + c.offset)), 1e-15);
    GxCurve* raw = nullptr;
    ASSERT_EQ(ConvertKernelCurveToGx(kernel, true, &raw), kGxConvOk) << c.name;
    CurvePtr gx(raw);
    // The map must end up in the copy's own knots. A wrapped curve would pass the sampling below
    // without testing that.
    ASSERT_FALSE(gx->IsKindOf(kGxClassQmgCurve));
    GxExtent1d range;
    gx->GetNaturalInterval(&range);
    // Compared with a small tolerance because moving a knot s to t = (s - offset) / scale may
    // round. For the first case s = 0 gives 0.5 / 0.25 = 2.
    EXPECT_NEAR(range.m_dMin, c.start, 1e-14) << c.name;
    EXPECT_NEAR(range.m_dMax, c.end, 1e-14) << c.name;
    ExpectSameCurve(*gx, *kernel, 1e-12);
  }
}

TEST(GxQmgCurveConversion, TinyEndSpansAreTrimmedOff) {
  struct Case {
    const char* name;
    double knots[4];
    double start, end;
  };
  // An end span of about 1e-14 or 1e-13 is dropped and the curve then starts or ends at the
  // neighbouring knot. The last case shows that an ordinary first span of 0.2 stays.
  const Case cases[] = {
      {"tiny first span", {0.0, 1e-14, 0.5, 1.0}, 1e-14, 1.0},
      {"tiny last span", {0.0, 0.5, 1.0 - 1e-13, 1.0}, 0.0, 1.0 - 1e-13},
      {"no tiny span", {0.0, 0.2, 0.5, 1.0}, 0.0, 1.0},
  };
  const uint32_t multiplicities[4] = {3, 1, 1, 3};
  for (const Case& c : cases) {
    const QmgCountedPtr<QmgCurve> kernel = Spline(c.knots, 4, multiplicities);
    GxBSplineCurve* gx = nullptr;
    ASSERT_EQ(ConvertKernelBSplineCurve(static_cast<const QmgBSplineCurve*>(kernel.Get()), &gx), kGxConvOk) << c.name;
    CurvePtr owned(gx);
    GxExtent1d range;
    gx->GetNaturalInterval(&range);
    // Exact equality holds because the new end is an existing knot taken over as it is, not a
    // computed value.
    EXPECT_EQ(range.m_dMin, c.start) << c.name;
    EXPECT_EQ(range.m_dMax, c.end) << c.name;
    GxVector3d p{};
    // 0.6 lies past the knot 0.5 and before the trimmed end in all three cases, so it is inside
    // what remains and must be unchanged by the trimming.
    ASSERT_EQ(gx->EvaluatePoint(0.6, &p), kGxSuccess);
    EXPECT_LE(Distance(p, KernelPoint(*kernel, 0.6)), 1e-12) << c.name;
  }
}

TEST(GxQmgCurveConversion, AdaptersWithMapsAndTransformationsComeBackAsClones) {
  // Scale -2 and offset 1 over kernel [1, 5]: the clone runs backwards
  // over [-2, 0], t -> kernel s = -2 t + 1.
  QmgCountedPtr<QmgCurve> line = KernelLine();
  // Done before wrapping, so that the kernel interval [1, 5] is the one the adapter's map has to
  // reach.
  ASSERT_EQ(line->Reparametrize(QmgInterval(1.0, 5.0)), 0u);
  GxCurve* raw = nullptr;
  ASSERT_EQ(WrapKernelCurve(line, &raw), kGxConvOk);
  CurvePtr adapter(raw);
  auto& qmg = static_cast<GxQmgCurve&>(*adapter);
  // The interval is the adapter's own, in t. Its ends map to -2 * -2 + 1 = 5 and -2 * 0 + 1 = 1,
  // so t rises while the kernel parameter falls.
  ASSERT_EQ(qmg.SetParamMap(GxQmParam1d(GxExtent1d{-2.0, 0.0}, -2.0, 1.0)), kGxSuccess);
  EXPECT_TRUE(qmg.NeedsReparametrization());
  QmgCountedPtr<QmgCurve> back;
  ASSERT_EQ(ConvertGxCurveToKernel(adapter.get(), &back), kGxConvOk);
  ASSERT_TRUE(back);
  // The kernel curve is shared, so the map has to go onto a clone. Changing the curve in place
  // would alter it for its other holders, including line here.
  EXPECT_NE(back.Get(), line.Get());
  const QmgInterval range = back->GetInterval();
  EXPECT_NEAR(range.m_dMin, -2.0, 1e-14);
  EXPECT_NEAR(range.m_dMax, 0.0, 1e-14);
  for (const double t : {-2.0, -1.3, -0.5, 0.0}) {
    // line is evaluated at its old parameters after the conversion, so this also fails if the
    // original was reparametrised. For example t = -1.3 must match kernel s = 3.6.
    EXPECT_LE(Distance(KernelPoint(*back, t), KernelPoint(*line, -2.0 * t + 1.0)), 1e-12) << t;
    GxVector3d p{};
    ASSERT_EQ(adapter->EvaluatePoint(t, &p), kGxSuccess);
    EXPECT_LE(Distance(KernelPoint(*back, t), p), 1e-12) << t;
  }

  // A transformation (a quarter turn about z, a shift, scales 2, 3, 0.5)
  // is applied to the clone's points.
  const QmgCountedPtr<QmgCurve> spline = KernelSpline();
  ASSERT_EQ(WrapKernelCurve(spline, &raw), kGxConvOk);
  CurvePtr moved(raw);
  GxScaledPlacement transformation;
  ASSERT_EQ(transformation.m_oFrame.SetOriginAndAxes(GxVector3d{1, 2, 3}, GxVector3d{0, 1, 0}, GxVector3d{-1, 0, 0}),
            kGxSuccess);
  // Three different scales expose a transformation that applies one factor to all axes or applies
  // them to the wrong ones.
  transformation.m_adScales[0] = 2.0;
  transformation.m_adScales[1] = 3.0;
  transformation.m_adScales[2] = 0.5;
  ASSERT_EQ(static_cast<GxQmgCurve&>(*moved).SetTransformation(transformation), kGxSuccess);
  ASSERT_EQ(ConvertGxCurveToKernel(moved.get(), &back), kGxConvOk);
  EXPECT_NE(back.Get(), spline.Get());
  ExpectSameCurve(*moved, *back, 1e-12);
  // Maps the original's points directly, independent of the adapter. The sampling above would miss
  // a mistake shared by the adapter and its clone.
  for (const double t : {0.0, 0.45, 1.0}) {
    const GxVector3d local = KernelPoint(*spline, t);
    GxVector3d expected{};
    transformation.MapPoint(local, &expected);
    EXPECT_LE(Distance(KernelPoint(*back, t), expected), 1e-12) << t;
  }
}

TEST(GxQmgCurveConversion, BadInputAnswersAStatus) {
  // Any non-null value will do, as it is never dereferenced. It shows that the failing call itself
  // cleared the output.
  GxCurve* raw = reinterpret_cast<GxCurve*>(&raw);
  EXPECT_EQ(ConvertKernelCurveToGx(QmgCountedPtr<QmgCurve>(), true, &raw), kGxConvMissingArgument);
  EXPECT_EQ(raw, nullptr);
  EXPECT_EQ(ConvertKernelCurveToGx(KernelLine(), true, nullptr), kGxConvMissingArgument);
  // Starts out holding a curve, so that the check for an empty result has something to detect.
  QmgCountedPtr<QmgCurve> out = KernelLine();
  EXPECT_EQ(ConvertGxCurveToKernel(nullptr, &out), kGxConvMissingArgument);
  EXPECT_FALSE(out);  // released first
  GxBSplineCurve* spline = nullptr;
  EXPECT_EQ(ConvertKernelCurveToGxBSpline(QmgCountedPtr<QmgCurve>(), nullptr, QmgApproximation(), nullptr, &spline),
            kGxConvMissingArgument);
  EXPECT_EQ(ConvertKernelBSplineCurve(nullptr, &spline), kGxConvMissingArgument);
  EXPECT_EQ(WrapKernelCurve(QmgCountedPtr<QmgCurve>(), &raw), kGxConvMissingArgument);
  EXPECT_EQ(ConvertGxBSplineCurve(nullptr, &out), kGxConvMissingArgument);
  EXPECT_EQ(UnwrapGxQmgCurve(nullptr, &out), kGxConvMissingArgument);

  // A composite curve is no B-spline: unsupported. A library line is one:
  // rebuilt as a kernel B-spline.
  GxContext context(0, 0, 0, 0);
  GxBSplineCurve* line = nullptr;
  ASSERT_EQ(GxBSplineCurve::CreateLine(&context, 3, GxVector3d{0, 0, 0}, GxVector3d{1, 2, 3}, line), kGxSuccess);
  CurvePtr lineOwner(line);
  GxBSplineCurve* member = nullptr;
  // This curve gets no CurvePtr, unlike the line above. The chain deletes it, and a second owner
  // would free it twice.
  ASSERT_EQ(GxBSplineCurve::CreateLine(&context, 3, GxVector3d{0, 0, 0}, GxVector3d{1, 0, 0}, member), kGxSuccess);
  GxTA<const GxCurve*> members;
  members.Add(member);  // the chain owns it
  std::unique_ptr<GxCompositeCurve> chain(new (&context) GxCompositeCurve(3, members, 0, nullptr, nullptr));
  EXPECT_EQ(ConvertGxCurveToKernel(chain.get(), &out), kGxConvUnsupportedKind);
  EXPECT_FALSE(out);
  ASSERT_EQ(ConvertGxCurveToKernel(line, &out), kGxConvOk);
  ASSERT_TRUE(out);
  EXPECT_TRUE(out->IsKindOf(kQmgTypeBSplineCurve));
  // The parameter range is read from the result, not assumed. Halfway from (0, 0, 0) to (1, 2, 3)
  // is (0.5, 1, 1.5).
  EXPECT_LE(Distance(KernelPoint(*out, 0.5 * (out->GetInterval().m_dMin + out->GetInterval().m_dMax)),
                     GxVector3d{0.5, 1.0, 1.5}),
            1e-12);

  // A library B-spline holding a NaN control point makes no kernel curve.
  GxTA<GxVector3d> points;
  points.Add(GxVector3d{0, 0, 0});
  points.Add(GxVector3d{std::numeric_limits<double>::quiet_NaN(), 1, 1});
  points.Add(GxVector3d{2, 0, 0});
  GxTA<unsigned long> multiplicities;
  // One quadratic span: 3 points + degree 2 + 1 = 6, which is 3 + 3. Apart from the NaN the
  // definition is well formed, so a refusal can only come from the point.
  multiplicities.Add(3);
  multiplicities.Add(3);
  GxTA<double> knots;
  knots.Add(0.0);
  knots.Add(1.0);
  GxBSplineCurve* broken = nullptr;
  // The library may refuse the NaN itself. Then there is no curve to convert, and the test passes
  // without the checks inside.
  if (GxBSplineCurve::CreateWithMultiplicities(&context, 3, 2, points, 0, multiplicities, knots, 1, nullptr, nullptr,
                                               broken) == kGxSuccess) {
    CurvePtr brokenOwner(broken);
    out = KernelLine();
    // Which failing status comes back is left open. Only a success or a leftover curve would be
    // wrong.
    EXPECT_NE(ConvertGxCurveToKernel(broken, &out), kGxConvOk);
    EXPECT_FALSE(out);
  }
}

TEST(GxQmgValueConversion, EmptyValuesBecomeTheOtherSidesEmptyValues) {
  // Bounds in the wrong order, here 3 to 2, mean an empty interval. Its numbers are not carried
  // over; each side has its own fixed empty value, 1e20 to -1e20 here and 1 to -1 in the kernel.
  const GxExtent1d empty = ConvertKernelInterval(QmgInterval(3.0, 2.0));
  EXPECT_EQ(empty.m_dMin, 1e20);
  EXPECT_EQ(empty.m_dMax, -1e20);
  const QmgInterval back = ConvertGxInterval(empty);
  EXPECT_EQ(back.m_dMin, 1.0);
  EXPECT_EQ(back.m_dMax, -1.0);
  const GxExtent1d kept = ConvertKernelInterval(QmgInterval(-0.5, 2.5));
  EXPECT_EQ(kept.m_dMin, -0.5);
  EXPECT_EQ(kept.m_dMax, 2.5);

  // The four numbers are u min, v min, u max, v max, so u runs over [0.1, 0.3] and v over [0.2,
  // 0.4].
  const GxExtent2d domain = ConvertKernelDomain(QmgDomain(0.1, 0.2, 0.3, 0.4));
  EXPECT_EQ(domain.UMin(), 0.1);
  EXPECT_EQ(domain.VMax(), 0.4);
  const QmgDomain kernelDomain = ConvertGxExtent2d(domain);
  EXPECT_TRUE(kernelDomain == QmgDomain(0.1, 0.2, 0.3, 0.4));
  // Only v is reversed, from 0.5 to 0.4, yet the whole domain becomes empty: u min is 1e20 and not
  // the 0.1 given.
  EXPECT_EQ(ConvertKernelDomain(QmgDomain(0.1, 0.5, 0.3, 0.4)).UMin(), 1e20);
  // The kernel's empty domain is marked in u alone, as 1 to -1, with v left at 0 to 0.
  const QmgDomain emptyDomain = ConvertGxExtent2d(GxExtent2d());
  EXPECT_EQ(emptyDomain.m_min.m_dX, 1.0);
  EXPECT_EQ(emptyDomain.m_min.m_dY, 0.0);
  EXPECT_EQ(emptyDomain.m_max.m_dX, -1.0);
  EXPECT_EQ(emptyDomain.m_max.m_dY, 0.0);

  EXPECT_TRUE(ConvertKernelBox(QmgBox()).IsEmpty());
  // The minimum corner comes first, then the maximum, so min z is the third number and max x the
  // fourth.
  const GxExtent3d box = ConvertKernelBox(QmgBox(0, 1, 2, 3, 4, 5));
  EXPECT_EQ(box.m_oMin.z, 2.0);
  EXPECT_EQ(box.m_oMax.x, 3.0);

  // The third interval is left at its default, which is empty. That is enough to empty the
  // converted volume, even with the other two filled.
  QmgOrientedBox slab;
  slab.m_intervals[0] = QmgInterval(0, 1);
  slab.m_intervals[1] = QmgInterval(2, 3);
  GxExtent1d e0, e1, e2;
  ConvertKernelParallelepiped(slab).GetIntervals(&e0, &e1, &e2);
  EXPECT_TRUE(e0.IsEmpty() && e1.IsEmpty() && e2.IsEmpty());  // one empty interval: the default volume
  slab.m_intervals[2] = QmgInterval(-1, 1);
  // The first two axes are turned by 45 degrees. The same r is used in the check below, so the
  // copied direction can be compared exactly.
  const double r = std::sqrt(0.5);
  slab.m_axes[0] = QmgVector3d(r, r, 0);
  slab.m_axes[1] = QmgVector3d(-r, r, 0);
  const GxParallelepiped volume = ConvertKernelParallelepiped(slab);
  volume.GetIntervals(&e0, &e1, &e2);
  EXPECT_EQ(e1.m_dMin, 2.0);
  EXPECT_EQ(e2.m_dMax, 1.0);
  GxVector3d d0, d1, d2;
  volume.GetDirections(&d0, &d1, &d2);
  EXPECT_EQ(d1.x, -r);
  EXPECT_TRUE(volume.IsOrthogonal());
}

TEST(GxQmgValueConversion, PlacementsAndParameterMaps) {
  QmgAxis2Placement kernel;
  kernel.m_origin = QmgVector3d(1, 2, 3);
  kernel.m_xAxis = QmgVector3d(0, 0, 1);
  kernel.m_yAxis = QmgVector3d(1, 0, 0);
  kernel.m_zAxis = QmgVector3d(7, 7, 7);  // not read: z follows x and y
  // z is worked out as x cross y: (0, 0, 1) x (1, 0, 0) = (0, 1, 0). Hence the 1 in z.y below,
  // where copying the kernel's z would give 7.
  const GxAxis2Placement frame = ConvertKernelPlacement(kernel);
  EXPECT_EQ(frame.m_oOrigin.y, 2.0);
  EXPECT_EQ(frame.m_oX.z, 1.0);
  EXPECT_EQ(frame.m_oZ.y, 1.0);
  const QmgAxis2Placement back = ConvertGxPlacement(frame);
  EXPECT_EQ(back.m_origin.m_dZ, 3.0);
  EXPECT_EQ(back.m_yAxis.m_dX, 1.0);
  EXPECT_EQ(back.m_zAxis.m_dY, 1.0);

  QmgParam1d linear(QmgInterval(0.5, 2.0), 1.0, 0.0);
  GxQmParam1d* map = nullptr;
  ASSERT_EQ(ConvertKernelParamMap(&linear, &map), kGxConvOk);
  std::unique_ptr<GxQmParam1d> owned(map);
  EXPECT_FALSE(map->IsPeriodic());
  EXPECT_EQ(map->GetScale(), 1.0);
  EXPECT_EQ(map->GetInterval().m_dMax, 2.0);

  QmgCountedPtr<QmgCurve> circle = KernelCircle();
  ASSERT_NE(circle->GetParameterization(), nullptr);
  ASSERT_EQ(ConvertKernelParamMap(circle->GetParameterization(), &map), kGxConvOk);
  // owned still holds the linear map although map was overwritten. The reset deletes that one and
  // takes over the periodic map.
  owned.reset(map);
  EXPECT_TRUE(map->IsPeriodic());
  double period = 0.0;
  ASSERT_EQ(map->GetPeriod(&period), kGxSuccess);
  EXPECT_DOUBLE_EQ(period, circle->GetPeriod());

  // The failing call clears only the local pointer. The periodic map it pointed to is still held
  // by owned and freed there.
  EXPECT_EQ(ConvertKernelParamMap(nullptr, &map), kGxConvMissingArgument);
  EXPECT_EQ(map, nullptr);
  EXPECT_EQ(ConvertKernelParamMap(&linear, nullptr), kGxConvMissingArgument);
}
