// The adapter curve over the sibling library's curves: evaluation as the
// sibling library evaluates, its parameter maps, restriction and change
// events, point solving, sub-trim curves, the adapter cache and the
// plane's images of adapter curves.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>

#include "geomlib/adapters/GxParameterBox.h"
#include "geomlib/adapters/GxQmCurve.h"
#include "geomlib/adapters/GxQmPeriodicParam1d.h"
#include "geomlib/adapters/GxQmSubTrimCurve.h"
#include "geomlib/adapters/GxQmgCurve.h"
#include "geomlib/base/GxContext.h"
#include "geomlib/cache/GxGlobalCache.h"
#include "geomlib/cache/GxQmCurveCache.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/surfaces/GxPlane.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgBSplineCurve.h"

namespace {

// Each test declares its context before its adapters, so reverse destruction order releases the
// adapters while the context still exists.
struct ContextDeleter {
  void operator()(GxContext* context) const { delete context; }
};
using ContextPtr = std::unique_ptr<GxContext, ContextDeleter>;
ContextPtr MakeContext() { return ContextPtr(new GxContext(0, 0, 0, 0)); }

// The end points differ by (1.2, 0.5), so the line is 1.3 long. The tests below rely on that
// length, on its interval having the same length, and on it lying in z = 0.
QmgCountedPtr<QmgCurve> KernelLine() {
  QmgCountedPtr<QmgCurve> c;
  EXPECT_EQ(QmKGeomCreateLineCurve(QmgVector3d(0.1, 0.2, 0.0), QmgVector3d(1.3, 0.7, 0.0), 3, &c), 0u);
  return c;
}

// The arc limits are given in degrees, yet the resulting curve is parametrized in radians, as the
// tests with multiples of pi rely on. The centre is (0.5, 0.4) and the radius 0.3, so the full
// circle starts and ends at (0.8, 0.4).
QmgCountedPtr<QmgCurve> KernelCircle(double startDegrees = 0.0, double endDegrees = 360.0) {
  QmgAxis2Placement placement;
  placement.m_origin = QmgVector3d(0.5, 0.4, 0.0);
  QmgCountedPtr<QmgCurve> c;
  EXPECT_EQ(QmKGeomCreateCircleCurve(placement, 0.3, &c, startDegrees, endDegrees), 0u);
  return c;
}

QmgCountedPtr<QmgCurve> KernelEllipse() {
  QmgAxis2Placement placement;
  placement.m_origin = QmgVector3d(0.6, 0.5, 0.0);
  QmgCountedPtr<QmgCurve> c;
  EXPECT_EQ(QmKGeomCreateEllipseCurve(placement, 0.4, 0.2, 3, &c), 0u);
  return c;
}

// A cubic with five points needs 5 + 3 + 1 = 9 knots, which the multiplicities 4 + 1 + 4 supply.
// The z values are not zero, so this is the one helper curve outside the plane z = 0.
QmgCountedPtr<QmgCurve> KernelSpline() {
  const QmgVector3d points[5] = {{0.1, 0.1, 0.3}, {0.5, 0.9, 0.1}, {1.0, 0.2, 0.6}, {1.4, 0.8, 0.2}, {1.8, 0.3, 0.4}};
  const double knots[3] = {0.0, 0.4, 1.0};
  const uint32_t multiplicities[3] = {4, 1, 4};
  // Create fills a pointer to the concrete class, so the result is wrapped again as the base type
  // the tests share.
  QmgCountedPtr<QmgBSplineCurve> c;
  EXPECT_EQ(QmgBSplineCurve::Create(points, 5, nullptr, knots, multiplicities, 3, 3, 3, 0, &c), 0u);
  return QmgCountedPtr<QmgCurve>(c.Get());
}

struct AdapterDeleter {
  void operator()(GxCurve* curve) const { delete curve; }
};
using AdapterPtr = std::unique_ptr<GxQmgCurve, AdapterDeleter>;

// EXPECT is used because ASSERT cannot return from a function with a value. After a failed Create
// the caller may thus receive null. A null context is allowed and gives a curve that the cache
// tests use as the uncached counterpart.
AdapterPtr Adapt(GxContext* context, const QmgCountedPtr<QmgCurve>& kernel) {
  GxQmgCurve* curve = nullptr;
  EXPECT_EQ(GxQmgCurve::Create(context, kernel, &curve), kGxSuccess);
  return AdapterPtr(curve);
}

// An adapter without a map (a subclass that never set one).
struct Unmapped : GxQmCurve {
  Unmapped() : GxQmCurve(3) {}
};

}  // namespace

// Values are compared with EXPECT_EQ on doubles on purpose: with no map change and no placement
// the adapter must add no arithmetic that could round differently.
TEST(GxQmCurve, EvaluatesAsTheSiblingLibraryToTheLastBit) {
  ContextPtr context = MakeContext();
  const QmgCountedPtr<QmgCurve> kernels[] = {KernelLine(), KernelCircle(), KernelCircle(30.0, 200.0), KernelEllipse(),
                                             KernelSpline()};
  for (const auto& kernel : kernels) {
    ASSERT_TRUE(kernel);
    AdapterPtr curve = Adapt(context.get(), kernel);
    ASSERT_NE(curve, nullptr);
    EXPECT_FALSE(curve->NeedsReparametrization());
    const QmgInterval range = kernel->GetInterval();
    GxExtent1d natural;
    curve->GetNaturalInterval(&natural);
    EXPECT_EQ(natural.m_dMin, range.m_dMin);
    EXPECT_EQ(natural.m_dMax, range.m_dMax);
    EXPECT_EQ(curve->GetParamMap()->IsPeriodic(), kernel->IsPeriodic());
    // Nine parameters cover both ends and seven interior points, each evaluated from both sides
    // since one-sided derivatives may differ at a knot.
    for (int i = 0; i <= 8; ++i) {
      const double t = range.m_dMin + (range.m_dMax - range.m_dMin) * i / 8;
      for (bool side : {true, false}) {
        QmgVector3d expected[4];
        ASSERT_EQ(kernel->EvaluateDerivativesAt(t, 3, kQmgCurveEvaluationTolerance, false, expected, side), 0u);
        GxVector3d got[4];
        ASSERT_EQ(curve->Evaluate(t, 3, side, got), kGxSuccess);
        for (int k = 0; k < 4; ++k) {
          EXPECT_EQ(got[k].x, expected[k].m_dX) << kernel->GetType() << " t " << t << " k " << k;
          EXPECT_EQ(got[k].y, expected[k].m_dY);
          EXPECT_EQ(got[k].z, expected[k].m_dZ);
        }
      }
      GxVector3d p;
      // The point-only call is checked separately from Evaluate, against the kernel's own
      // point-only call.
      ASSERT_EQ(curve->EvaluatePoint(t, &p), kGxSuccess);
      QmgVector3d q;
      ASSERT_EQ(kernel->EvaluatePoint(t, &q), 0u);
      EXPECT_EQ(p.x, q.m_dX);
      EXPECT_EQ(p.y, q.m_dY);
      EXPECT_EQ(p.z, q.m_dZ);
    }
  }
}

TEST(GxQmCurve, AMapAndAPlacementScaleDerivativesAndPoints) {
  ContextPtr context = MakeContext();
  const QmgCountedPtr<QmgCurve> kernel = KernelSpline();
  AdapterPtr curve = Adapt(context.get(), kernel);
  // The library interval twice as long: scale 1/2 from library to kernel.
  ASSERT_EQ(curve->Reparametrize(GxExtent1d{0.0, 2.0}), kGxSuccess);
  EXPECT_TRUE(curve->NeedsReparametrization());
  GxScaledPlacement placement;
  placement.m_oFrame.m_oOrigin = {1, 2, 3};
  placement.m_adScales[0] = placement.m_adScales[1] = placement.m_adScales[2] = 2.0;
  ASSERT_EQ(curve->SetTransformation(placement), kGxSuccess);
  QmgVector3d k[3];
  // Library parameter 0.6 on [0, 2] corresponds to kernel parameter 0.3 on [0, 1], which is why
  // the two evaluations use different numbers.
  ASSERT_EQ(kernel->EvaluateDerivativesAt(0.3, 2, kQmgCurveEvaluationTolerance, false, k, true), 0u);
  GxVector3d g[3];
  ASSERT_EQ(curve->Evaluate(0.6, 2, true, g), kGxSuccess);
  // The placement applies to a point as origin plus scale, so x is 1 + 2 * k.x and z is 3 + 2 *
  // k.z.
  EXPECT_NEAR(g[0].x, 1 + 2 * k[0].m_dX, 1e-14);
  EXPECT_NEAR(g[0].z, 3 + 2 * k[0].m_dZ, 1e-14);
  // Derivatives take no origin, only the scale 2 and one factor 1/2 per order from the chain rule:
  // 2 * 0.5 for the first and 2 * 0.25 for the second.
  EXPECT_NEAR(g[1].y, 2 * 0.5 * k[1].m_dY, 1e-13);
  EXPECT_NEAR(g[2].x, 2 * 0.25 * k[2].m_dX, 1e-12);
  // A parameter outside is clamped unless the caller skips the clamp.
  GxVector3d end, beyond;
  ASSERT_EQ(curve->EvaluatePoint(2.0, &end), kGxSuccess);
  ASSERT_EQ(curve->EvaluatePoint(2.5, &beyond), kGxSuccess);
  EXPECT_EQ(end.x, beyond.x);
  // Reverse runs the other way over the same interval.
  GxExtent1d reversed;
  // A default-constructed extent asks for the whole curve, here and in the solver calls below.
  ASSERT_EQ(curve->Reverse(GxExtent1d{}, &reversed), kGxSuccess);
  EXPECT_TRUE(curve->IsReversed());
  GxVector3d start;
  ASSERT_EQ(curve->EvaluatePoint(0.0, &start), kGxSuccess);
  EXPECT_NEAR((start - end).Length(), 0.0, 1e-14);
}

TEST(GxQmParam1d, LinearAndPeriodicMapsGiveTheirImages) {
  // Scale -1 and offset 0 send [0, 1] to [0, -1]. Reversing must keep the kernel range but swap
  // its ends, so 0 goes to -1 and 1 to 0: scale 1, offset -1.
  GxQmParam1d linear(GxExtent1d{0, 1}, -1.0, 0.0);
  EXPECT_EQ(linear.ToKernel(0.25), -0.25);
  ASSERT_EQ(linear.Reverse(), kGxSuccess);
  EXPECT_EQ(linear.GetScale(), 1.0);
  EXPECT_EQ(linear.GetOffset(), -1.0);
  ASSERT_EQ(linear.Reparametrize(GxExtent1d{0, 2}), kGxSuccess);
  // Stretching [0, 1] to [0, 2] halves the scale and keeps the end images: 0 still goes to -1 and
  // 2 now goes to 0.
  EXPECT_EQ(linear.GetScale(), 0.5);
  EXPECT_EQ(linear.ToKernel(0), -1.0);
  EXPECT_EQ(linear.ToKernel(2), 0.0);
  // The refusals differ by kind: an empty target, a restriction past the current end 2 and
  // infinite bounds are bad arguments, while reversed bounds in SetInterval are degenerate.
  EXPECT_EQ(linear.Reparametrize(GxExtent1d{3, 3}), kGxBadArgument);
  EXPECT_EQ(linear.RestrictInterval(GxExtent1d{0.5, 2.5}), kGxBadArgument);
  EXPECT_EQ(linear.SetInterval(GxExtent1d{1, 0}), kGxDegenerate);
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(linear.SetInterval(GxExtent1d{0, inf}), kGxBadArgument);
  EXPECT_EQ(linear.RestrictInterval(GxExtent1d{-inf, 1}), kGxBadArgument);
  EXPECT_EQ(linear.Reparametrize(GxExtent1d{0, inf}), kGxBadArgument);
  // None of the refused calls above may have altered the map.
  EXPECT_EQ(linear.GetInterval().m_dMax, 2.0);

  GxQmPeriodicParam1d periodic(GxExtent1d{0, 1}, 0.0, 1.0);
  struct Row {
    GxExtent1d interval;
    GxStatus status;
    std::vector<GxExtent1d> images;
  };
  // With period 1 an interval across the seam splits in two, so [0.8, 1.2] becomes [0.8, 1.0] and
  // [0.0, 0.2]. A whole period and a zero-length interval stay in one piece, and anything longer
  // than a period, such as [0, 1.5], is refused.
  const Row rows[] = {
      {{0.8, 1.2}, kGxSuccess, {{0.8, 1.0}, {0.0, 0.2}}},
      {{0.0, 1.0}, kGxSuccess, {{0.0, 1.0}}},
      {{0.3, 0.3}, kGxSuccess, {{0.3, 0.3}}},
      {{0.2, 0.6}, kGxSuccess, {{0.2, 0.6}}},
      {{0.0, 1.5}, kGxDegenerate, {}},
  };
  for (const Row& row : rows) {
    GxTA<GxExtent1d> images;
    ASSERT_EQ(periodic.IntervalToKernel(row.interval, images), row.status) << row.interval.m_dMin;
    // After a refusal there are no images to compare.
    if (row.status != kGxSuccess) continue;
    ASSERT_EQ(images.GetCount(), row.images.size()) << row.interval.m_dMin;
    for (uint32_t i = 0; i < images.GetCount(); ++i) {
      EXPECT_NEAR(images[i].m_dMin, row.images[i].m_dMin, 1e-15);
      EXPECT_NEAR(images[i].m_dMax, row.images[i].m_dMax, 1e-15);
    }
  }
  EXPECT_NEAR(periodic.FromKernel(1.2, nullptr, nullptr), 0.2, 1e-15);
  // Kernel value 1.0 is both ends of the period. Without a hint it stays 1.0.
  EXPECT_EQ(periodic.FromKernel(1.0, nullptr, nullptr), 1.0);
  // A hint picks the closer end: from 0.1 the start is 0.1 away and the end 0.9, so 0.0 is chosen.
  // From 0.5 both are equally far and the start wins.
  const double nearStart = 0.1, nearEnd = 0.9, tie = 0.5;
  EXPECT_EQ(periodic.FromKernel(1.0, &nearStart, nullptr), 0.0);
  EXPECT_EQ(periodic.FromKernel(1.0, &nearEnd, nullptr), 1.0);
  EXPECT_EQ(periodic.FromKernel(1.0, &tie, nullptr), 0.0);
  // Many periods away still lands in one period.
  EXPECT_NEAR(periodic.ToKernel(7.25), 0.25, 1e-12);
  EXPECT_NEAR(periodic.ToKernel(-6.75), 0.25, 1e-12);
  // This call does not reduce a value many periods away but hands it back as it is, unlike
  // ToKernel above. A value within 1e-13 of the period's end is moved to the start.
  EXPECT_EQ(periodic.WrapKernelParameter(20000.0, true), 20000.0);
  EXPECT_EQ(periodic.WrapKernelParameter(1.0 - 1e-13, true), 0.0);
  GxTA<GxExtent1d> back;
  // The way back splits at the seam too, giving [0.8, 1.0] and then [0.0, 0.2]; the order of the
  // two pieces is part of what is checked.
  ASSERT_EQ(periodic.IntervalFromKernel(GxExtent1d{0.8, 1.2}, back), kGxSuccess);
  ASSERT_EQ(back.GetCount(), 2u);
  EXPECT_NEAR(back[0].m_dMin, 0.8, 1e-15);
  EXPECT_NEAR(back[1].m_dMax, 0.2, 1e-15);
  // The length may exceed the period by rounding noise only: 1e-13 is accepted and 1e-11 refused.
  EXPECT_EQ(periodic.SetInterval(GxExtent1d{0, 1.0 + 1e-13}), kGxSuccess);
  EXPECT_EQ(periodic.SetInterval(GxExtent1d{0, 1.0 + 1e-11}), kGxBadArgument);
  // Over half the period a wrapped value away from the ends stays outside.
  ASSERT_EQ(periodic.SetInterval(GxExtent1d{0, 0.5}), kGxSuccess);
  // 1.75 wraps to 0.75, which is outside [0, 0.5] but is returned without being pulled to an end.
  // 1.0004 wraps to within 0.0004 of the start and is snapped to exactly 0.0.
  EXPECT_NEAR(periodic.ClampParameter(1.75, true), 0.75, 1e-15);
  EXPECT_EQ(periodic.ClampParameter(1.0004, true), 0.0);
}

TEST(GxQmCurve, TrimmingRestrictsAndDropsTheCacheAndNeedsAMap) {
  ContextPtr context = MakeContext();
  AdapterPtr curve = Adapt(context.get(), KernelSpline());
  // The entry has to exist first, otherwise the Find after the trim would return null without
  // proving that trimming dropped it.
  ASSERT_NE(GxGlobalCache::GetOrCreate(kGxCacheKindCurve, curve.get()), nullptr);
  ASSERT_EQ(curve->TrimToInterval(GxExtent1d{0.2, 0.7}), kGxSuccess);
  EXPECT_EQ(GxGlobalCache::Find(kGxCacheKindCurve, curve.get()), nullptr);
  GxExtent1d natural;
  curve->GetNaturalInterval(&natural);
  EXPECT_EQ(natural.m_dMin, 0.2);
  EXPECT_EQ(natural.m_dMax, 0.7);
  // Outside the current interval: refused, the curve and its cache kept.
  ASSERT_NE(GxGlobalCache::GetOrCreate(kGxCacheKindCurve, curve.get()), nullptr);
  // 0.1 lies inside the kernel curve but before the already trimmed start 0.2, so trimming cannot
  // widen the interval again.
  EXPECT_EQ(curve->TrimToInterval(GxExtent1d{0.1, 0.7}), kGxBadArgument);
  curve->GetNaturalInterval(&natural);
  EXPECT_EQ(natural.m_dMin, 0.2);

  // Without a map there is nothing to restrict, reverse or evaluate through, and each of these
  // calls reports that as a status instead of failing hard.
  Unmapped bare;
  EXPECT_EQ(bare.TrimToInterval(GxExtent1d{0, 1}), kGxOutOfMemory);
  EXPECT_EQ(bare.Reverse(GxExtent1d{}, nullptr), kGxOutOfMemory);
  GxVector3d p;
  EXPECT_EQ(bare.EvaluatePoint(0.0, &p), kGxOutOfMemory);
  EXPECT_EQ(curve->EvaluatePoint(std::nan(""), &p), kGxBadArgument);
  // Order 10 would produce 11 vectors, so 12 slots keep the buffer large enough even if the order
  // were not refused.
  GxVector3d many[12];
  EXPECT_EQ(curve->Evaluate(0.3, 10, true, many), kGxBadArgument);
  GxQmgCurve* none = nullptr;
  // A null kernel is refused and the output pointer stays null, so there is nothing to delete.
  EXPECT_EQ(GxQmgCurve::Create(context.get(), QmgCountedPtr<QmgCurve>(), &none), kGxBadArgument);
  EXPECT_EQ(none, nullptr);
}

TEST(GxQmCurve, PointSolvesAreTheKernelsInLibrarySpace) {
  ContextPtr context = MakeContext();
  AdapterPtr circle = Adapt(context.get(), KernelCircle());
  // A periodic map wraps a parameter beyond the period.
  GxVector3d inside, wrapped;
  ASSERT_EQ(circle->EvaluatePoint(0.5, &inside), kGxSuccess);
  // The parameter is in radians: 4 pi is two full turns forward, and the next case goes one turn
  // back. Both must land on the point at 0.5.
  ASSERT_EQ(circle->EvaluatePoint(0.5 + 4 * std::numbers::pi, &wrapped), kGxSuccess);
  EXPECT_LT((inside - wrapped).Length(), 1e-14);
  ASSERT_EQ(circle->EvaluatePoint(0.5 - 2 * std::numbers::pi, &wrapped), kGxSuccess);
  EXPECT_LT((inside - wrapped).Length(), 1e-14);
  GxSolutionArray solutions;
  // Nearest point of a full circle from outside: one, on the ray.
  ASSERT_EQ(circle->SolvePointDistance(GxExtent1d{}, kGxProblemNearest, {1.5, 0.4, 0.0}, 1e-9, nullptr, nullptr, 0,
                                       solutions),
            kGxSuccess);
  ASSERT_EQ(solutions.GetCount(), 1u);
  // The point is 1.0 from the centre (0.5, 0.4), so its distance to the circle of radius 0.3 is
  // 0.7.
  EXPECT_NEAR(solutions[0].a.value, 0.7, 1e-12);
  // On the seam, all feet over the whole period: both ends.
  ASSERT_EQ(circle->SolvePointDistanceEx(GxExtent1d{}, kGxProblemNearest, {0.8, 0.4, 0.0}, 1e-9, nullptr, 1, false,
                                         solutions),
            kGxSuccess);
  ASSERT_EQ(solutions.GetCount(), 2u);
  GxExtent1d natural;
  circle->GetNaturalInterval(&natural);
  // (0.8, 0.4) is the circle's point at angle 0 and at 2 pi alike, and the two records come in the
  // order start, end.
  EXPECT_NEAR(solutions[0].a.t1, natural.m_dMin, 1e-12);
  EXPECT_NEAR(solutions[1].a.t1, natural.m_dMax, 1e-12);
  // Within the tolerance only (type 0): none for a point off the curve.
  ASSERT_EQ(circle->SolvePointDistance(GxExtent1d{}, kGxProblemNearest0, {0.5, 0.4, 0.0}, 1e-6, nullptr, nullptr, 0,
                                       solutions),
            kGxSuccess);
  // The centre is 0.3 from every point of the circle, far beyond the tolerance 1e-6. An empty
  // result is still a success.
  EXPECT_EQ(solutions.GetCount(), 0u);
  // With the placement scaled by 2 the distance is in library units.
  GxScaledPlacement placement;
  // Scaling about the origin moves the centre to (1.0, 0.8) and makes the radius 0.6. From (3.0,
  // 0.8) the distance is then 2.0 - 0.6 = 1.4, twice the unscaled 0.7.
  placement.m_adScales[0] = placement.m_adScales[1] = placement.m_adScales[2] = 2.0;
  ASSERT_EQ(circle->SetTransformation(placement), kGxSuccess);
  uint32_t found = 0;
  double t = 0.0, distance = 0.0;
  ASSERT_EQ(circle->FindNearestPoint(GxExtent1d{}, {3.0, 0.8, 0.0}, 1e-9, &found, &t, &distance), kGxSuccess);
  EXPECT_EQ(found, 1u);
  EXPECT_NEAR(distance, 2.0 * 0.7, 1e-12);
  EXPECT_EQ(circle->SolvePointDistance(GxExtent1d{}, kGxProblemNearest, {std::nan(""), 0, 0}, 1e-9, nullptr, nullptr,
                                       0, solutions),
            kGxBadArgument);
}

TEST(GxQmSubTrimCurve, EvaluatesAsItsBaseOverANarrowerIntervalAndSplits) {
  ContextPtr context = MakeContext();
  AdapterPtr base = Adapt(context.get(), KernelSpline());
  const GxQmSubTrimCurve part(*base, GxExtent1d{0.2, 0.8});
  GxExtent1d natural;
  part.GetNaturalInterval(&natural);
  EXPECT_EQ(natural.m_dMin, 0.2);
  EXPECT_EQ(natural.m_dMax, 0.8);
  GxVector3d a[2], b[2];
  // The sub-trim keeps the base's parameter values, so both are asked at 0.5 and must agree
  // exactly.
  ASSERT_EQ(part.Evaluate(0.5, 1, true, a), kGxSuccess);
  ASSERT_EQ(base->Evaluate(0.5, 1, true, b), kGxSuccess);
  EXPECT_EQ(a[0].x, b[0].x);
  EXPECT_EQ(a[1].y, b[1].y);
  GxQmSubTrimCurve* left = nullptr;
  GxQmSubTrimCurve* right = nullptr;
  // Splitting at the very start is allowed: the left part is [0.2, 0.2] with length zero and the
  // right part is the whole [0.2, 0.8].
  ASSERT_EQ(part.Split(0.2, &left, &right), kGxSuccess);
  left->GetNaturalInterval(&natural);
  EXPECT_EQ(natural.Length(), 0.0);
  right->GetNaturalInterval(&natural);
  EXPECT_EQ(natural.m_dMin, 0.2);
  EXPECT_EQ(natural.m_dMax, 0.8);
  delete left;
  delete right;
  // 0.1 and 0.9 are valid on the base but outside the part, so the part's own interval decides.
  // NaN is refused as well.
  for (double t : {0.1, 0.9, std::nan("")}) EXPECT_EQ(part.Split(t, &left, &right), kGxBadArgument) << t;
}

TEST(GxClampToParamBox, ClampsAndWrapsEachCoordinate) {
  GxParameterBox box;
  // Coordinate i gets the interval [0, 1 + i], so the widths all differ and a result taken from
  // the wrong coordinate would show.
  for (int i = 0; i < 12; ++i) box.m_aIntervals.Add(GxExtent1d{0.0, 1.0 + i});
  GxTA<double> point, out;
  GxTA<uint32_t> periodic, counters;
  for (int i = 0; i < 12; ++i) {
    // Even coordinates lie 1.25 above their upper bound and odd ones 0.5 below zero. Only the
    // first two are marked periodic, so each side is tried once with wrapping and then with
    // clamping.
    point.Add(i % 2 == 0 ? 2.25 + i : -0.5);
    periodic.Add(i < 2 ? 1 : 0);
  }
  ASSERT_EQ(GxClampToParamBox(box, point, &periodic, out, &counters), kGxSuccess);
  // Wrapping takes 2.25 to 0.25 with width 1 and -0.5 to 1.5 with width 2. Clamping takes
  // coordinate 2 from 4.25 to its bound 3.0 and coordinate 3 from -0.5 to 0.0.
  EXPECT_NEAR(out[0], 0.25, 1e-15);
  EXPECT_NEAR(out[1], 1.5, 1e-15);
  EXPECT_EQ(out[2], 3.0);
  EXPECT_EQ(out[3], 0.0);
  EXPECT_EQ(out[11], 0.0);
  // The counter goes up for a clamped coordinate but not for a wrapped one.
  EXPECT_EQ(counters[0], 0u);
  EXPECT_EQ(counters[2], 1u);
  EXPECT_EQ(counters[10], 1u);
  // A far periodic value costs one step, not one per width.
  point[0] = 1e15 + 0.5;
  ASSERT_EQ(GxClampToParamBox(box, point, &periodic, out, nullptr), kGxSuccess);
  // Near 1e15 neighbouring doubles are 0.125 apart, so only the range of the result is required
  // here, not its exact value.
  EXPECT_GE(out[0], 0.0);
  EXPECT_LE(out[0], 1.0);
  // A periodic interval of zero width has no period to wrap by, so the call is refused.
  box.m_aIntervals[0] = GxExtent1d{0.5, 0.5};
  EXPECT_EQ(GxClampToParamBox(box, point, &periodic, out, nullptr), kGxBadArgument);
}

TEST(GxQmCurveCache, AnswersAsWithoutItAndGoesWhenTheCurveChanges) {
  ContextPtr context = MakeContext();
  struct Case {
    QmgCountedPtr<QmgCurve> kernel;
    uint32_t pieces;  // 0: more than one
  };
  const Case cases[] = {{KernelLine(), 1}, {KernelCircle(), 0}, {KernelSpline(), 0}};
  for (const Case& c : cases) {
    AdapterPtr cached = Adapt(context.get(), c.kernel);
    // The same kernel curve without a context serves as the reference the cached answers are
    // compared with.
    AdapterPtr plain = Adapt(nullptr, c.kernel);
    GxObject* entry = GxGlobalCache::GetOrCreate(kGxCacheKindCurve, cached.get());
    ASSERT_NE(entry, nullptr);
    // The cache returns a general object; its kind is asserted first because the static_cast below
    // checks nothing.
    ASSERT_TRUE(entry->IsKindOf(kGxClassQmCurveCache));
    auto* cache = static_cast<GxQmCurveCache*>(entry);
    if (c.pieces != 0)
      EXPECT_EQ(cache->GetPieceCount(), c.pieces);
    else
      EXPECT_GT(cache->GetPieceCount(), 1u);
    // The pieces cover the curve in order, end to end.
    GxExtent1d natural;
    cached->GetNaturalInterval(&natural);
    EXPECT_EQ(cache->GetPieceInterval(0).m_dMin, natural.m_dMin);
    EXPECT_EQ(cache->GetPieceInterval(cache->GetPieceCount() - 1).m_dMax, natural.m_dMax);
    // Neighbouring pieces must share their bound exactly, so no parameter falls into a gap between
    // them.
    for (uint32_t i = 1; i < cache->GetPieceCount(); ++i)
      EXPECT_EQ(cache->GetPieceInterval(i).m_dMin, cache->GetPieceInterval(i - 1).m_dMax);
    GxTA<GxVector3d> polygon;
    // Pieces of an adapter cache have no control polygon to hand out, so asking for one is
    // refused.
    EXPECT_EQ(cache->GetControlPolygon(0, 0, polygon), kGxBadArgument);
    // The farthest points go through the generic solver, with the cache
    // and without it.
    for (const GxVector3d& p : {GxVector3d{0.3, 0.2, 0.1}, GxVector3d{2.0, -1.0, 0.5}}) {
      GxSolutionArray a, b;
      ASSERT_EQ(cached->SolvePointDistance(GxExtent1d{}, kGxProblemFarthest, p, 1e-9, nullptr, nullptr, 0, a),
                kGxSuccess);
      ASSERT_EQ(plain->SolvePointDistance(GxExtent1d{}, kGxProblemFarthest, p, 1e-9, nullptr, nullptr, 0, b),
                kGxSuccess);
      // Equal counts are asserted before the loop since b is indexed with a's range.
      ASSERT_EQ(a.GetCount(), b.GetCount());
      for (uint32_t i = 0; i < a.GetCount(); ++i) EXPECT_NEAR(a[i].a.value, b[i].a.value, 1e-9);
    }
    // The restricted copy is made once and kept: asking twice must return the same pointer.
    ASSERT_EQ(cache->GetRestrictedCurve(), cache->GetRestrictedCurve());
    EXPECT_NE(cache->GetRestrictedCurve(), nullptr);
    // Reversing removes the entry from the global cache, so the cache pointer taken above must not
    // be used past this point.
    ASSERT_EQ(cached->Reverse(GxExtent1d{}, nullptr), kGxSuccess);
    EXPECT_EQ(GxGlobalCache::Find(kGxCacheKindCurve, cached.get()), nullptr);
  }
  // Nothing of the curve inside the cache interval.
  AdapterPtr line = Adapt(context.get(), KernelLine());
  // The line's interval is only 1.3 long, so nothing of it reaches [50, 60] and the build has no
  // curve to divide.
  GxQmCurveCache outside(line.get(), GxExtent1d{50.0, 60.0}, 1, 0.01, 15.0, 0.0, 0, 1, 0.0, 0.0001);
  EXPECT_EQ(outside.Build(), kGxBadArgument);
  // Here the fourth and fifth arguments are zero, unlike in the two caches around it, and Build
  // answers kGxDegenerate even though the interval overlaps the line.
  GxQmCurveCache unbounded(line.get(), GxExtent1d{0.0, 1.0}, 1, 0.0, 0.0, 0.0, 0, 1, 0.0, 0.0001);
  EXPECT_EQ(unbounded.Build(), kGxDegenerate);
  // A restricted copy that cannot be made now is tried again later.
  AdapterPtr spline = Adapt(context.get(), KernelSpline());
  GxQmCurveCache part(spline.get(), GxExtent1d{0.2, 0.5}, 1, 0.01, 15.0, 0.0, 0, 1, 0.0, 0.0001);
  ASSERT_EQ(part.Build(), kGxSuccess);
  // [0.6, 0.9] does not contain the cache's [0.2, 0.5], so no restricted copy can be cut and null
  // is returned.
  ASSERT_EQ(spline->SetParamInterval(GxExtent1d{0.6, 0.9}), kGxSuccess);
  EXPECT_EQ(part.GetRestrictedCurve(), nullptr);
  // SetParamInterval can widen the curve again, which TrimToInterval refuses. The earlier null
  // must not have been remembered, so this request has to succeed.
  ASSERT_EQ(spline->SetParamInterval(GxExtent1d{0.0, 1.0}), kGxSuccess);
  GxCurve* restricted = part.GetRestrictedCurve();
  ASSERT_NE(restricted, nullptr);
  GxExtent1d range;
  restricted->GetNaturalInterval(&range);
  EXPECT_EQ(range.m_dMin, 0.2);
  EXPECT_EQ(range.m_dMax, 0.5);
}

TEST(GxQmCurve, ThePlaneImagesAKernelLineOrEllipseThroughItsBSplineForm) {
  ContextPtr context = MakeContext();
  auto* plane = new (context.get()) GxPlane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2.0, 1.0, GxExtent2d(0, 0, 1, 1));
  ASSERT_EQ(plane->BuildBSplineData(), kGxSuccess);
  for (const auto& kernel : {KernelLine(), KernelEllipse(), KernelCircle(30.0, 200.0), KernelSpline()}) {
    AdapterPtr curve = Adapt(context.get(), kernel);
    GxExtent1d natural;
    curve->GetNaturalInterval(&natural);
    GxTA<GxCurve*> uv;
    double deviation = -1.0, value = 0.0;
    // The spline is the only curve here that leaves z = 0, so its images are not compared with it;
    // the call only has to succeed with at least one curve.
    const bool inPlane = kernel->GetType() != kQmgTypeBSplineCurve;
    ASSERT_EQ(plane->CreateUVCurvesFromCurve(context.get(), plane->GetNaturalUVDomain(), *curve, natural, 1e-6,
                                             &deviation, &value, uv, false, nullptr, false, nullptr),
              kGxSuccess)
        << kernel->GetType();
    ASSERT_GE(uv.GetCount(), 1u);
    if (inPlane) {
      // Lines and ellipses take the closed form (their B-spline nets lie
      // in the plane), other kinds the march within the tolerance.
      const bool closedForm = kernel->IsKindOf(kQmgTypeLine) || kernel->IsKindOf(kQmgTypeEllipse);
      EXPECT_LT(deviation, closedForm ? 1e-12 : 1e-6) << kernel->GetType();
      // Each image maps back onto the curve at the same parameter.
      for (int i = 0; i <= 10; ++i) {
        // The image shares the curve's parameter: at each t the uv point is sent through the plane
        // and must meet the curve's own point at that t.
        const double t = natural.m_dMin + natural.Length() * i / 10;
        GxVector3d uvPoint, onPlane, onCurve;
        ASSERT_EQ(uv[0]->EvaluatePoint(t, &uvPoint), kGxSuccess);
        ASSERT_EQ(plane->EvaluatePoint(uvPoint.x, uvPoint.y, &onPlane), kGxSuccess);
        ASSERT_EQ(curve->EvaluatePoint(t, &onCurve), kGxSuccess);
        EXPECT_LT((onPlane - onCurve).Length(), 1e-6) << kernel->GetType() << " t " << t;
      }
    }
    // The image curves belong to the caller, so they are deleted for each kernel curve.
    for (uint32_t i = 0; i < uv.GetCount(); ++i) delete uv[i];
  }
  // An adapter segment rising through the plane meets it once.
  QmgCountedPtr<QmgCurve> rising;
  // The segment runs from z = -1 to z = 1 with length 2, so it meets the plane halfway, at
  // parameter 1.0.
  ASSERT_EQ(QmKGeomCreateLineCurve(QmgVector3d(0.5, 0.5, -1.0), QmgVector3d(0.5, 0.5, 1.0), 3, &rising), 0u);
  AdapterPtr line = Adapt(context.get(), rising);
  GxSolutionArray meetings;
  ASSERT_EQ(line->IntersectSurface(GxExtent1d{}, *plane, 1e-9, meetings), kGxSuccess);
  ASSERT_EQ(meetings.GetCount(), 1u);
  EXPECT_NEAR(meetings[0].a.t1, 1.0, 1e-9);
  // The plane was allocated in the context and goes while the context is still alive.
  delete plane;
}

TEST(GxQmCurve, BSplineFormsAndBoundingVolumesFollowTheLibraryParameter) {
  ContextPtr context = MakeContext();
  struct Case {
    QmgCountedPtr<QmgCurve> kernel;
    bool reverse;
    // A library interval moved to start elsewhere in the period (0: kept).
    double shift;
    // The default lets the rows without a placement leave this field out.
    bool placed = false;
  };
  const double pi = std::numbers::pi;
  const Case cases[] = {{KernelLine(), false, 0.0},        {KernelSpline(), false, 0.0},
                        {KernelSpline(), true, 0.0},       {KernelCircle(), false, 0.0},
                        {KernelCircle(), false, pi},       {KernelCircle(), true, 0.5 * pi},
                        {KernelEllipse(), false, 0.0},     {KernelSpline(), false, 0.0, true},
                        {KernelCircle(), true, 0.3, true}};
  int row = 0;
  for (const Case& c : cases) {
    ++row;
    AdapterPtr curve = Adapt(context.get(), c.kernel);
    GxExtent1d natural;
    curve->GetNaturalInterval(&natural);
    if (c.shift != 0.0) {
      // A shift keeps the length but starts elsewhere in the period, for example [pi, 3 pi] for
      // the full circle. Only circle rows shift, as this relies on a periodic map.
      ASSERT_EQ(curve->SetParamInterval(GxExtent1d{natural.m_dMin + c.shift, natural.m_dMax + c.shift}), kGxSuccess);
      // Everything below compares with the interval in force, so it is read again after the shift.
      // Reversing keeps the interval and needs no second read.
      curve->GetNaturalInterval(&natural);
    }
    if (c.reverse) {
      ASSERT_EQ(curve->Reverse(GxExtent1d{}, nullptr), kGxSuccess);
    }
    if (c.placed) {
      GxScaledPlacement placement;
      // The frame turns x into y and y into -x, then scales by 2.5 and moves the origin, so an
      // omitted or misordered step would displace the points.
      placement.m_oFrame.m_oOrigin = {1.0, -2.0, 0.5};
      placement.m_oFrame.m_oX = {0.0, 1.0, 0.0};
      placement.m_oFrame.m_oY = {-1.0, 0.0, 0.0};
      placement.m_adScales[0] = placement.m_adScales[1] = placement.m_adScales[2] = 2.5;
      ASSERT_EQ(curve->SetTransformation(placement), kGxSuccess);
    }
    GxBSplineCurve* form = nullptr;
    double error = -1.0;
    ASSERT_EQ(curve->ConvertToBSpline(context.get(), nullptr, 1e-7, true, &error, &form), kGxSuccess) << row;
    ASSERT_NE(form, nullptr);
    // The conversion tolerance applies before the placement, so a scale of 2.5 lets the reported
    // error grow to 2.5e-7.
    EXPECT_LE(error, 1e-7 * (c.placed ? 2.5 : 1.0)) << row;
    GxExtent1d formInterval;
    form->GetNaturalInterval(&formInterval);
    EXPECT_NEAR(formInterval.m_dMin, natural.m_dMin, 1e-12) << row;
    EXPECT_NEAR(formInterval.m_dMax, natural.m_dMax, 1e-12) << row;
    GxExtent3d box;
    GxParallelepiped volume;
    ASSERT_EQ(curve->ComputeBoundingVolume(GxExtent1d{}, &box, &volume), kGxSuccess) << row;
    for (int i = 0; i <= 40; ++i) {
      const double t = natural.m_dMin + natural.Length() * i / 40;
      GxVector3d p, q;
      ASSERT_EQ(curve->EvaluatePoint(t, &p), kGxSuccess);
      ASSERT_EQ(form->EvaluatePoint(t, &q), kGxSuccess);
      // Both curves are evaluated at the same t, so this checks the parametrization as well as the
      // shape. The bound is twice the conversion tolerance, scaled like the error above.
      EXPECT_LT((p - q).Length(), 2e-7 * (c.placed ? 2.5 : 1.0)) << row << " t " << t;
      // The parallelepiped must contain each sampled point outright, with distance exactly zero,
      // whereas the axis box is allowed 1e-12 of rounding.
      EXPECT_EQ(volume.DistanceToPoint(p), 0.0) << row << " t " << t;
      EXPECT_TRUE(p.x >= box.m_oMin.x - 1e-12 && p.x <= box.m_oMax.x + 1e-12) << row;
      EXPECT_TRUE(p.y >= box.m_oMin.y - 1e-12 && p.y <= box.m_oMax.y + 1e-12) << row;
    }
    delete form;
  }
}

TEST(GxQmCurve, ACandidateOutsideAShorterIntervalSnapsToTheNearerEnd) {
  ContextPtr context = MakeContext();
  AdapterPtr circle = Adapt(context.get(), KernelCircle());
  const double pi = std::numbers::pi;
  // This keeps the left half of the circle, which excludes the seam at angle 0.
  ASSERT_EQ(circle->TrimToInterval(GxExtent1d{0.5 * pi, 1.5 * pi}), kGxSuccess);
  GxSolutionArray solutions;
  // The kernel's nearest point (angle 0.1) lies outside: the nearer end
  // across the seam is the start.
  const GxVector3d point{0.5 + 0.6 * std::cos(0.1), 0.4 + 0.6 * std::sin(0.1), 0.0};
  // Angle 0.1 is about 1.47 from the start at pi / 2. To the end at 3 pi / 2 it is about 1.67,
  // going backwards across the seam. The start is therefore the nearer end.
  ASSERT_EQ(circle->SolvePointDistance(GxExtent1d{}, kGxProblemNearest, point, 1e-9, nullptr, nullptr, 0, solutions),
            kGxSuccess);
  ASSERT_EQ(solutions.GetCount(), 1u);
  EXPECT_NEAR(solutions[0].a.t1, 0.5 * pi, 1e-12);
  // Every foot (type 5) drops what lies outside instead.
  ASSERT_EQ(circle->SolvePointDistance(GxExtent1d{}, kGxProblemAllFeet, point, 1e-9, nullptr, nullptr, 1, solutions),
            kGxSuccess);
  // The foot at 0.1 is outside and must not be snapped here, while the opposite one at 0.1 + pi,
  // about 3.24, lies inside.
  for (uint32_t i = 0; i < solutions.GetCount(); ++i) {
    EXPECT_GE(solutions[i].a.t1, 0.5 * pi - 1e-12);
    EXPECT_LE(solutions[i].a.t1, 1.5 * pi + 1e-12);
  }
}

TEST(GxQmCurve, EditsTheKernelCurveCannotTakeAreRefused) {
  ContextPtr context = MakeContext();
  AdapterPtr curve = Adapt(context.get(), KernelLine());
  GxExtent1d natural;
  curve->GetNaturalInterval(&natural);
  // Inside the natural interval nothing needs extending; beyond it the
  // kernel curve would have to grow.
  EXPECT_EQ(curve->ExtendToInterval(GxExtent1d{natural.m_dMin, natural.m_dMax}, nullptr), kGxSuccess);
  EXPECT_EQ(curve->ExtendToInterval(GxExtent1d{natural.m_dMin, natural.m_dMax + 1.0}, nullptr), kGxBadArgument);
  curve->GetNaturalInterval(&natural);
  // The refused extension left the interval alone: it still has the line's own length, 1.3.
  EXPECT_NEAR(natural.Length(), std::hypot(1.2, 0.5), 1e-12);
  // An unscaled copy of an unscaled curve is a plain copy; a scaled one
  // would need the kernel curve scaled.
  GxQmCurve* copy = nullptr;
  // Starting from true shows that the call really writes the flag.
  bool folded = true;
  double factor = 0.0;
  ASSERT_EQ(curve->CreateUnscaledCopy(&copy, &folded, &factor), kGxSuccess);
  ASSERT_NE(copy, nullptr);
  EXPECT_FALSE(folded);
  delete copy;
  GxScaledPlacement placement;
  placement.m_adScales[0] = placement.m_adScales[1] = placement.m_adScales[2] = 3.0;
  ASSERT_EQ(curve->SetTransformation(placement), kGxSuccess);
  EXPECT_EQ(curve->CreateUnscaledCopy(&copy, &folded, &factor), kGxBadArgument);
  delete copy;
  // The line lies in z = 0 (three times as far from z = 1 once scaled).
  uint32_t onPlane = 0;
  double deviation = -1.0;
  // Scaling about the origin keeps z = 0 at zero, so the deviation is exactly 0. The plane through
  // z = 1 below is therefore missed.
  ASSERT_EQ(curve->IsOnPlane({0, 0, 0}, {0, 0, 1}, 1e-9, &onPlane, &deviation), kGxSuccess);
  EXPECT_EQ(onPlane, 1u);
  EXPECT_EQ(deviation, 0.0);
  ASSERT_EQ(curve->IsOnPlane({0, 0, 1}, {0, 0, 1}, 1e-9, &onPlane, &deviation), kGxSuccess);
  EXPECT_EQ(onPlane, 0u);
  // A transformation drops the cache like any change.
  ASSERT_NE(GxGlobalCache::GetOrCreate(kGxCacheKindCurve, curve.get()), nullptr);
  // The frame only lifts the curve by 1 in z, so after Transform it lies in the plane z = 1 that
  // it missed before.
  GxAxis2Placement frame;
  frame.m_oOrigin = {0, 0, 1};
  ASSERT_EQ(curve->Transform(frame, nullptr), kGxSuccess);
  EXPECT_EQ(GxGlobalCache::Find(kGxCacheKindCurve, curve.get()), nullptr);
  ASSERT_EQ(curve->IsOnPlane({0, 0, 1}, {0, 0, 1}, 1e-9, &onPlane, &deviation), kGxSuccess);
  EXPECT_EQ(onPlane, 1u);
}

TEST(GxQmCurveCache, CurveCurveSolvesOnAdapterCachesAnswerAsWithout) {
  ContextPtr context = MakeContext();
  QmgCountedPtr<QmgCurve> chord;
  // The chord passes 0.05 above the circle's centre, well inside the radius 0.3, so it cuts the
  // circle twice, near x = 0.20 and x = 0.80.
  ASSERT_EQ(QmKGeomCreateLineCurve(QmgVector3d(0.0, 0.45, 0.0), QmgVector3d(1.0, 0.45, 0.0), 3, &chord), 0u);
  // The same solves run with a context and without one, and both rounds must pass the same checks.
  for (GxContext* where : {context.get(), static_cast<GxContext*>(nullptr)}) {
    AdapterPtr circle = Adapt(where, KernelCircle());
    AdapterPtr line = Adapt(where, chord);
    AdapterPtr spline = Adapt(where, KernelSpline());
    GxSolutionArray crossings;
    ASSERT_EQ(circle->IntersectCurve(GxExtent1d{}, *line, GxExtent1d{}, 1e-9, crossings), kGxSuccess);
    ASSERT_EQ(crossings.GetCount(), 2u) << (where != nullptr);
    for (uint32_t i = 0; i < crossings.GetCount(); ++i) {
      // t1 belongs to the curve the call is made on and t2 to the one passed in, so each is
      // evaluated on its own curve.
      GxVector3d p, q;
      ASSERT_EQ(circle->EvaluatePoint(crossings[i].a.t1, &p), kGxSuccess);
      ASSERT_EQ(line->EvaluatePoint(crossings[i].a.t2, &q), kGxSuccess);
      EXPECT_LT((p - q).Length(), 1e-8);
      EXPECT_NEAR(p.y, 0.45, 1e-8);
    }
    GxSolutionArray nearest;
    ASSERT_EQ(spline->SolveCurveCurve(GxExtent1d{}, *circle, GxExtent1d{}, kGxProblemNearest, 1e-9, nullptr, nullptr,
                                      0, nearest),
              kGxSuccess);
    ASSERT_EQ(nearest.GetCount(), 1u);
    // Dense sampling finds nothing nearer.
    double best = 1e20;
    // All 401 x 401 parameter pairs are tried. A sampled minimum can only be at or above the true
    // one, so the solver's answer may be smaller but not larger.
    for (int i = 0; i <= 400; ++i)
      for (int j = 0; j <= 400; ++j) {
        GxVector3d p, q;
        GxExtent1d a, b;
        spline->GetNaturalInterval(&a);
        circle->GetNaturalInterval(&b);
        spline->EvaluatePoint(a.m_dMin + a.Length() * i / 400, &p);
        circle->EvaluatePoint(b.m_dMin + b.Length() * j / 400, &q);
        best = std::min(best, (p - q).Length());
      }
    EXPECT_LE(nearest[0].a.value, best + 1e-9) << (where != nullptr);
    // In a context both solves ran on the adapter caches.
    if (where != nullptr) {
      // The entries are looked up with Find, which does not create them, so their presence shows
      // that the solve made them.
      for (GxCurve* c : {static_cast<GxCurve*>(circle.get()), static_cast<GxCurve*>(spline.get())}) {
        GxObject* entry = GxGlobalCache::Find(kGxCacheKindCurve, c);
        ASSERT_NE(entry, nullptr);
        EXPECT_TRUE(entry->IsKindOf(kGxClassQmCurveCache));
      }
    }
  }
}

// The crossings of a plane by an adapter curve, whose cache pieces carry no
// control polygon: every sign change of the plane value along the curve is
// found (counted against dense sampling), each on the plane.
TEST(GxQmCurveCache, PlaneCrossingsOfAnAdapterCurveAreFound) {
  ContextPtr context = MakeContext();
  // The plane is the set of points P with normal . P + d = 0.
  struct Case {
    QmgCountedPtr<QmgCurve> kernel;
    double normal[3];
    double d;
  };
  // The plane x = 0.5 passes through the circle's centre and cuts it twice. The plane y = 0.45
  // meets the full circle near 9.6 and 170.4 degrees, of which the arc from 30 to 300 keeps one.
  // The last plane, y = -5, misses the line, so no crossing is expected.
  const Case cases[] = {{KernelCircle(), {1.0, 0.0, 0.0}, -0.5},
                        {KernelCircle(30.0, 300.0), {0.0, 1.0, 0.0}, -0.45},
                        {KernelSpline(), {0.0, 1.0, 0.0}, -0.5},
                        {KernelLine(), {0.0, 1.0, 0.0}, -0.45},
                        {KernelLine(), {0.0, 1.0, 0.0}, 5.0}};
  for (const Case& c : cases) {
    AdapterPtr curve = Adapt(context.get(), c.kernel);
    GxExtent1d range;
    curve->GetNaturalInterval(&range);
    const GxVector3d n{c.normal[0], c.normal[1], c.normal[2]};
    uint32_t expected = 0;
    double previous = 0.0;
    for (int i = 0; i <= 4000; ++i) {
      GxVector3d P;
      ASSERT_EQ(curve->EvaluatePoint(range.m_dMin + (range.m_dMax - range.m_dMin) * i / 4000.0, &P), kGxSuccess);
      const double f = Dot(n, P) + c.d;
      // The first sample has no predecessor to compare with. A change of sign between neighbours
      // counts as one crossing, which assumes that two crossings never fall within one of the 4000
      // steps.
      if (i > 0 && (f < 0.0) != (previous < 0.0)) ++expected;
      previous = f;
    }
    GxSolutionArray crossings;
    ASSERT_EQ(curve->SolveCurvePropertyExtrema(GxExtent1d{}, 16, &c.d, c.normal, 1e-9, crossings), kGxSuccess);
    EXPECT_EQ(crossings.GetCount(), expected);
    for (uint32_t i = 0; i < crossings.GetCount(); ++i) {
      GxVector3d P;
      ASSERT_EQ(curve->EvaluatePoint(crossings[i].a.t1, &P), kGxSuccess);
      // The count alone would accept wrong parameters, so each crossing is also put back into the
      // plane equation.
      EXPECT_NEAR(Dot(n, P) + c.d, 0.0, 1e-8);
    }
  }
}

// Adapter curves are measured over the sub-trim pieces of an adapter cache
// of their own: closed forms, and the spline against the sibling library's
// own length.
TEST(GxQmCurve, LengthsOverTheAdapterPiecesMeetTheirTolerance) {
  ContextPtr context = MakeContext();
  const double pi = std::numbers::pi;
  const QmgCountedPtr<QmgCurve> spline = KernelSpline();
  ASSERT_TRUE(spline);
  double splineLength = 0.0;
  // The reference length is computed to 1e-13, well below the tightest tolerance tried, 1e-10, so
  // its own error does not matter.
  ASSERT_EQ(spline->ComputeLength(nullptr, 1e-13, &splineLength), 0u);
  struct Case {
    const char* what;
    QmgCountedPtr<QmgCurve> kernel;
    double expected;
  };
  // The line is hypot(1.2, 0.5) = 1.3 long. The arc spans 200 - 30 = 170 degrees, so its length is
  // 0.3 * 170 * pi / 180, about 0.89.
  const Case cases[] = {
      {"line", KernelLine(), 1.3},
      {"circle", KernelCircle(), 2 * pi * 0.3},
      {"arc", KernelCircle(30.0, 200.0), 0.3 * 170.0 * pi / 180.0},
      {"spline", spline, splineLength},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(c.kernel) << c.what;
    AdapterPtr curve = Adapt(context.get(), c.kernel);
    ASSERT_NE(curve, nullptr) << c.what;
    for (double tolerance : {1e-6, 1e-10}) {
      double length = -1.0;
      ASSERT_EQ(curve->ComputeLength({}, tolerance, &length), kGxSuccess) << c.what;
      EXPECT_NEAR(length, c.expected, tolerance) << c.what;
    }
    // A constant speed sums exactly; any other cannot meet 1e-300.
    if (c.kernel.Get() == cases[0].kernel.Get()) continue;
    // The start value -1.0 cannot be a length, so finding it again after the refusal shows that a
    // failed call leaves the output untouched.
    double length = -1.0;
    EXPECT_EQ(curve->ComputeLength({}, 1e-300, &length), kGxNotAvailable) << c.what;
    EXPECT_EQ(length, -1.0) << c.what;
  }
}
