#pragma once
// Curve end points and loop joints of a face's curves: where an oriented
// curve starts or ends, which ends of two curves (or of a curve and a
// point) meet, and which way the parameter-space curves of a loop being
// assembled run. Parameter-space points are the first two coordinates of
// a curve's points; distances are taken over all three coordinates.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgVector3d.h"

class QmgCurve;
class QmgSurface;
class QmgInterval;

// The tolerance of every curve evaluation here.
inline constexpr double kQmFaceUtilEvaluationTolerance = 5e-9;

// The point at the start of the interval (the curve's own when none is
// given), or at its end when reversed is exactly 1 (2, an orientation not
// set yet, counts as forward). Returns 0; a failed evaluation leaves the
// point unchanged.
QM_KERNEL_API uint32_t ComputeCurveStartPoint(const QmgCurve& curve, uint8_t reversed, QmgVector3d& point,
                                              const QmgInterval* interval = nullptr);
// The twin: the end, or the start when reversed is exactly 1.
QM_KERNEL_API uint32_t ComputeCurveEndPoint(const QmgCurve& curve, uint8_t reversed, QmgVector3d& point,
                                            const QmgInterval* interval = nullptr);

// aIsNearer: a is at least as near to p as b. 0 when the nearer one lies
// strictly within tolerance of p, else -1 (aIsNearer is written anyway).
QM_KERNEL_API int32_t FindNearerPoint(const QmgVector3d& p, const QmgVector3d& a, const QmgVector3d& b,
                                      double tolerance, bool& aIsNearer);

// The nearest of the pairs (p1, a), (p1, b), (p2, a), (p2, b), the earlier
// on ties: withP2 tells whether it holds p2, withA whether it holds a. 0
// when its points lie strictly within tolerance, else -1.
QM_KERNEL_API int32_t FindNearestEndPair(const QmgVector3d& p1, const QmgVector3d& p2, const QmgVector3d& a,
                                         const QmgVector3d& b, double tolerance, bool& withP2, bool& withA);

// The loop under construction ends at point: true when the curve starts
// there (it is used forward), false when it ends there. point becomes the
// curve's other end. Ends farther than precision apart in parameter space
// are compared on the surface; when even there the gap exceeds minimum the
// open face is reported as a warning ("STEP:200"), with item (the name of
// the face or item, when the caller has one) as its context, and the
// nearer end is taken all the same.
QM_KERNEL_API bool OrientNextUVCurve(const QmgCurve& uvCurve, const QmgSurface& surface, double precision,
                                     double minimum, QmgVector3d& point, const char16_t* item = nullptr);

// The joint of two parameter-space curves that follow each other in a loop
// (free end 2, curve 2, joint, curve 1, free end 1): jointFlag1 is 1 when
// the joint is curve 2's end, jointFlag2 is 1 when it is curve 1's start;
// the free ends are the ends away from the joint, and ratio is the joint's
// gap over the next smallest gap (near 1: ambiguous; 1 when that gap is
// 0). An open face is reported as OrientNextUVCurve does. Returns 0.
QM_KERNEL_API int32_t OrientUVCurvePair(const QmgCurve& curve1, const QmgCurve& curve2, const QmgSurface& surface,
                                        uint8_t& jointFlag1, uint8_t& jointFlag2, double precision, double minimum,
                                        QmgVector3d& freeEnd2, QmgVector3d& freeEnd1, double& ratio,
                                        const char16_t* item = nullptr);
