#pragma once
// Geometric queries on kernel curves that the NURBS library answers: the
// curves are converted (B-splines copied exactly, anything else wrapped in
// an adapter), one library solve runs, and its solutions come back as
// kernel records.
//
// Answers: 0, the conversion's or the kernel operation's code, 300 when
// the library was interrupted, 0xFFFFFFFF (-1) for any other library
// failure. Every failure is traced; the result arrays are emptied first
// and keep what was appended before a failure.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "qmkgeom/QmgCountedPtr.h"
#include "qmkgeom/QmgCurvePointResult.h"
#include "qmkgeom/QmgInterval.h"
#include "qmkgeom/QmgVector3d.h"

class QmgCurve;

// One end of a curve/curve solution: the parameters on both curves.
struct QmgCurveCurvePoint {
  uint32_t m_uiKind = 0;
  uint32_t m_uiReserved = 0;
  double m_dParameterA = 0.0;
  double m_dParameterB = 0.0;
  QmgVector3d m_vectors[8];
};

// One solution of a curve/curve query: an isolated point (count 1) or a
// stretch given by its two ends (count 2).
struct QmgCurveCurveResult {
  double m_dValue = 0.0;  // the distance
  uint32_t m_uiPointCount = 1;
  QmgCurveCurvePoint m_first;
  QmgCurveCurvePoint m_second;
};

// The point and derivatives at a parameter, from below (side 0) and from
// above (side 1).
struct QmgCurveSideEvaluation {
  QmgVector3d m_side0[3];
  QmgVector3d m_side1[3];
  double m_dParameter = 0.0;
};

namespace QmgCurveTools {

// The crossings and overlaps of the two curves over their intervals.
QM_KERNEL_API uint32_t IntersectCurves(const QmgCountedPtr<QmgCurve>& curveA, const QmgInterval& intervalA,
                                       const QmgCountedPtr<QmgCurve>& curveB, const QmgInterval& intervalB,
                                       double tolerance, QmTArray<QmgCurveCurveResult>& out);
// The closest points of the two curves (second kind clear) or the
// library's second curve/curve problem (set), within the distance bound.
// An interval shorter than 1e-12 stands for the point of its curve at its
// start, projected on the other curve: two records per projection, at the
// interval's start and its end.
QM_KERNEL_API uint32_t SolveCurveCurve(const QmgCountedPtr<QmgCurve>& curveA, const QmgInterval& intervalA,
                                       const QmgCountedPtr<QmgCurve>& curveB, const QmgInterval& intervalB,
                                       double tolerance, bool secondKind, QmTArray<QmgCurveCurveResult>& out,
                                       double bound);
// The projections of the point on the curve over the interval: the
// kernel's own projection, or with useLibrary the library's.
QM_KERNEL_API uint32_t ProjectPoint(const QmgCountedPtr<QmgCurve>& curve, const QmgInterval& interval,
                                    const QmgVector3d& point, double tolerance, bool useLibrary,
                                    QmTArray<QmgCurvePointResult>& out);
// The point and its derivatives up to the order (0 to 2) from both sides
// at each parameter, appended to out; -1 when the curve does not become a
// library B-spline curve or the order is above 2.
QM_KERNEL_API uint32_t EvaluateOnBothSides(const QmgCountedPtr<QmgCurve>& curve, const std::vector<double>& parameters,
                                           uint32_t order, std::vector<QmgCurveSideEvaluation>& out);
// The knot values at which the curve's continuity drops, as
// QmgSurfaceTools::FindContinuityBreaks ranks them; the counts and the
// list are cleared first, -1 when the curve does not become a library
// B-spline curve or its continuity cannot be read.
QM_KERNEL_API uint32_t FindContinuityBreaks(const QmgCountedPtr<QmgCurve>& curve, const double* knots,
                                            const uint32_t* multiplicities, uint32_t count, uint32_t degree,
                                            uint32_t counts[3], QmTArray<double>& breaks);

}  // namespace QmgCurveTools
