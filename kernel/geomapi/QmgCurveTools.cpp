/*
 * Runs curve intersection, closest-point, projection and evaluation queries on kernel curves. Most
 * queries convert the curves to the geometry library's form, solve there and copy the solutions
 * into kernel records; point projection can instead use the kernel curve's own method.
 * SolveCurveCurve handles an interval of almost no length as a point projection. Results come back
 * as status codes, 0 for success, and the converted curves are held by unique pointers so that
 * early returns free them.
 */
#include "geomapi/QmgCurveTools.h"

#include <memory>

#include "geomapi/QmgToolsSupport.h"
#include "geomlib/adapters/GxQmgCurveConversion.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgCurve.h"

namespace {

// The same source name is kept in two character types because the library failure helper takes
// both.
constexpr const char16_t* kSource = u"geomapi/qmgcurvetools";
constexpr const wchar_t* kLibrarySource = L"geomapi/qmgcurvetools";
// The library's problem kinds of a curve/curve solve (closest points, or
// its second kind) and of a point projection (the nearest feet).
constexpr uint32_t kClosestPoints = kGxProblemNearest;
// Chosen by SolveCurveCurve when secondKind is set.
constexpr uint32_t kSecondProblem = kGxProblemFarthest;
constexpr uint32_t kPointProjection = kGxProblemNearest;

uint32_t Traced(uint32_t status, int line) { return QmgToolsTraced(status, kSource, line); }
uint32_t LibraryFailure(GxStatus status, int line) {
  return QmgToolsLibraryFailure(status, kSource, kLibrarySource, line);
}

// On failure out is left as it was; on success it owns the converted curve. A null curve is
// reported here, so callers that go straight to Convert need no check of their own.
uint32_t Convert(const QmgCountedPtr<QmgCurve>& curve, std::unique_ptr<GxCurve>& out) {
  if (!curve) return Traced(kGxConvMissingArgument, __LINE__);
  GxCurve* converted = nullptr;
  if (const uint32_t status = ConvertKernelCurveToGx(curve, true, &converted); status != 0)
    return Traced(status, __LINE__);
  out.reset(converted);
  return 0;
}

// Adds to out without clearing it; the callers reset the count first.
void AppendSolutions(const GxSolutionArray& solutions, QmTArray<QmgCurveCurveResult>& out) {
  for (uint32_t i = 0; i < solutions.GetCount(); ++i) {
    const GxSolution& s = solutions[i];
    QmgCurveCurveResult record;
    record.m_dValue = s.a.value;
    record.m_first.m_dParameterA = s.a.t1;
    record.m_first.m_dParameterB = s.a.t2;
    // A range solution has two ends and becomes one record with two points. With ends (0.2, 0.7)
    // and (0.4, 0.9), the first point gets 0.2 and 0.7, the second 0.4 and 0.9, and the value is
    // that of the first end.
    if (s.kind == kGxSolutionRange) {
      record.m_uiPointCount = 2;
      record.m_second.m_dParameterA = s.b.t1;
      record.m_second.m_dParameterB = s.b.t2;
    }
    out.Append(record);
  }
}

// An inverted interval counts as length 0, so [3, 1] is treated like a single point.
double Length(const QmgInterval& interval) {
  return interval.m_dMax > interval.m_dMin ? interval.m_dMax - interval.m_dMin : 0.0;
}

// The point of a curve reduced to its interval's start, projected on the
// other curve: two records per projection, at the start and at the end.
uint32_t SolveFromPoint(const QmgCountedPtr<QmgCurve>& pointCurve, const QmgInterval& pointInterval,
                        const QmgCountedPtr<QmgCurve>& other, const QmgInterval& otherInterval, double tolerance,
                        bool pointIsA, QmTArray<QmgCurveCurveResult>& out) {
  QmgVector3d point;
  // The point is evaluated at half the tolerance, leaving the other half of that budget for the
  // projection.
  if (const uint32_t status = pointCurve->EvaluatePoint(pointInterval.m_dMin, &point, tolerance / 2.0); status != 0)
    return Traced(status, __LINE__);
  QmTArray<QmgCurvePointResult> projections;
  if (const uint32_t status = QmgCurveTools::ProjectPoint(other, otherInterval, point, tolerance, false, projections);
      status != 0)
    return Traced(status, __LINE__);
  // Two records follow for each projection, so the space is reserved once.
  out.SetCapacity(2 * projections.GetCount());
  for (uint32_t i = 0; i < projections.GetCount(); ++i) {
    // Both ends of the tiny interval are reported with the same distance. For the interval [2, 2]
    // and a foot at 0.5, with the point on curve A, both records hold A = 2 and B = 0.5.
    for (const double end : {pointInterval.m_dMin, pointInterval.m_dMax}) {
      QmgCurveCurveResult record;
      record.m_dValue = projections[i].m_dValue;
      // The caller may have swapped the curves; pointIsA puts the parameters back in the caller's
      // A and B order.
      record.m_first.m_dParameterA = pointIsA ? end : projections[i].m_dParameter;
      record.m_first.m_dParameterB = pointIsA ? projections[i].m_dParameter : end;
      out.Append(record);
    }
  }
  return 0;
}

}  // namespace

namespace QmgCurveTools {

uint32_t IntersectCurves(const QmgCountedPtr<QmgCurve>& curveA, const QmgInterval& intervalA,
                         const QmgCountedPtr<QmgCurve>& curveB, const QmgInterval& intervalB, double tolerance,
                         QmTArray<QmgCurveCurveResult>& out) {
  // The count is reset before anything can fail, so a failed call leaves no results of an earlier
  // one.
  out.m_uiCount = 0;
  std::unique_ptr<GxCurve> a, b;
  if (const uint32_t status = Convert(curveA, a); status != 0) return status;
  if (const uint32_t status = Convert(curveB, b); status != 0) return status;
  GxSolutionArray solutions;
  const GxStatus status = a->IntersectCurve(ConvertKernelInterval(intervalA), *b, ConvertKernelInterval(intervalB),
                                            tolerance, solutions);
  if (status != kGxSuccess) return LibraryFailure(status, __LINE__);
  AppendSolutions(solutions, out);
  return 0;
}

uint32_t SolveCurveCurve(const QmgCountedPtr<QmgCurve>& curveA, const QmgInterval& intervalA,
                         const QmgCountedPtr<QmgCurve>& curveB, const QmgInterval& intervalB, double tolerance,
                         bool secondKind, QmTArray<QmgCurveCurveResult>& out, double bound) {
  out.m_uiCount = 0;
  // The check is needed before the short-interval branches, which call the curve directly and do
  // not go through Convert.
  if (!curveA || !curveB) return Traced(kGxConvMissingArgument, __LINE__);
  // The limit is in parameter units and separate from the tolerance: a length of 1e-13 takes the
  // point route, 1e-9 the full solve. If both intervals are short, curve A is the point.
  if (Length(intervalA) <= 1e-12) return SolveFromPoint(curveA, intervalA, curveB, intervalB, tolerance, true, out);
  // The curves are passed in swapped order, hence the false for pointIsA.
  if (Length(intervalB) <= 1e-12) return SolveFromPoint(curveB, intervalB, curveA, intervalA, tolerance, false, out);
  std::unique_ptr<GxCurve> a, b;
  if (const uint32_t status = Convert(curveA, a); status != 0) return status;
  if (const uint32_t status = Convert(curveB, b); status != 0) return status;
  GxSolutionArray solutions;
  const GxStatus status =
      a->SolveCurveCurve(ConvertKernelInterval(intervalA), *b, ConvertKernelInterval(intervalB),
                         secondKind ? kSecondProblem : kClosestPoints, tolerance, &bound, nullptr, 1, solutions);
  if (status != kGxSuccess) return LibraryFailure(status, __LINE__);
  AppendSolutions(solutions, out);
  return 0;
}

uint32_t ProjectPoint(const QmgCountedPtr<QmgCurve>& curve, const QmgInterval& interval, const QmgVector3d& point,
                      double tolerance, bool useLibrary, QmTArray<QmgCurvePointResult>& out) {
  out.m_uiCount = 0;
  if (!curve) return Traced(kGxConvMissingArgument, __LINE__);
  // The kernel route needs no conversion; its results are copied from the kernel's array type into
  // out one by one.
  if (!useLibrary) {
    QmgArray<QmgCurvePointResult> results;
    if (const uint32_t status = curve->ProjectPoint(&interval, point, false, nullptr, &tolerance, 0, &results);
        status != 0)
      return Traced(status, __LINE__);
    for (uint32_t i = 0; i < results.Count(); ++i) out.Append(results[i]);
    return 0;
  }
  std::unique_ptr<GxCurve> converted;
  if (const uint32_t status = Convert(curve, converted); status != 0) return status;
  GxSolutionArray solutions;
  const GxStatus status = converted->SolvePointDistance(ConvertKernelInterval(interval), kPointProjection,
                                                        {point.m_dX, point.m_dY, point.m_dZ}, tolerance, nullptr,
                                                        nullptr, 1, solutions);
  if (status != kGxSuccess) return LibraryFailure(status, __LINE__);
  // Library solutions are flattened here: this record type has one parameter, so a range cannot
  // stay in one record as it does for two curves.
  for (uint32_t i = 0; i < solutions.GetCount(); ++i) {
    QmgCurvePointResult record;
    record.m_dValue = solutions[i].a.value;
    record.m_dParameter = solutions[i].a.t1;
    out.Append(record);
    // The same value is written again with the other end: value 3 over the range 1 to 2 gives the
    // records (3, 1) and (3, 2).
    if (solutions[i].kind == kGxSolutionRange) {
      record.m_dParameter = solutions[i].b.t1;
      out.Append(record);
    }
  }
  return 0;
}

uint32_t EvaluateOnBothSides(const QmgCountedPtr<QmgCurve>& curve, const std::vector<double>& parameters,
                             uint32_t order, std::vector<QmgCurveSideEvaluation>& out) {
  // The local arrays hold three vectors, the point and two derivatives, so an order above 2 would
  // overrun them.
  if (order > 2 || !curve) return kGxConvLibraryFailure;
  GxCurve* converted = nullptr;
  if (ConvertKernelCurveToGx(curve, true, &converted) != 0) return kGxConvLibraryFailure;
  const std::unique_ptr<GxCurve> held(converted);
  // Only B-spline curves are accepted; other converted types end with a failure status.
  if (converted->GetTypeId() != kGxClassBSplineCurve) return kGxConvLibraryFailure;
  // New records go after what out already holds; this function does not clear it.
  out.reserve(out.size() + parameters.size());
  for (const double t : parameters) {
    GxVector3d above[3] = {}, below[3] = {};
    // The side flag is true for the values stored as side 1 and false for those stored as side 0.
    // At a knot with a kink the two can differ, which is why both are evaluated.
    GxStatus status = converted->Evaluate(t, order, true, above);
    if (status == kGxSuccess) status = converted->Evaluate(t, order, false, below);
    // Records of earlier parameters stay in out when a later one fails, so callers must check the
    // status before using them.
    if (status != kGxSuccess) return LibraryFailure(status, __LINE__);
    QmgCurveSideEvaluation record;
    for (uint32_t k = 0; k <= order; ++k) {
      record.m_side0[k] = QmgVector3d(below[k].x, below[k].y, below[k].z);
      record.m_side1[k] = QmgVector3d(above[k].x, above[k].y, above[k].z);
    }
    record.m_dParameter = t;
    out.push_back(record);
  }
  return 0;
}

uint32_t FindContinuityBreaks(const QmgCountedPtr<QmgCurve>& curve, const double* knots,
                              const uint32_t* multiplicities, uint32_t count, uint32_t degree, uint32_t counts[3],
                              QmTArray<double>& breaks) {
  // Counts and breaks are zeroed before the first check, so they read as empty after a failure.
  counts[0] = counts[1] = counts[2] = 0;
  breaks.m_uiCount = 0;
  if (!curve) return kGxConvLibraryFailure;
  GxCurve* converted = nullptr;
  if (ConvertKernelCurveToGx(curve, true, &converted) != 0) return kGxConvLibraryFailure;
  const std::unique_ptr<GxCurve> held(converted);
  if (converted->GetTypeId() != kGxClassBSplineCurve) return kGxConvLibraryFailure;
  uint32_t level = 0;
  GxTA<GxContinuityType> codes;
  // The cast relies on the type check above. The library gives a continuity level for the curve
  // and a code list for its knots.
  if (static_cast<const GxBSplineCurve*>(converted)->ComputeKnotContinuity(&level, codes) != kGxSuccess)
    return kGxConvLibraryFailure;
  if (breaks.GetCapacity() < count) breaks.SetCapacity(count);
  // The level and codes come from the converted curve, while knots, multiplicities and degree are
  // the caller's, so the two must describe the same curve.
  QmgCollectContinuityBreaks(level, codes, knots, multiplicities, count, degree, counts, breaks);
  return 0;
}

}  // namespace QmgCurveTools
