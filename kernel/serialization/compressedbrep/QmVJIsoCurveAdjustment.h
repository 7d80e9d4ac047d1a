#pragma once
// The far sides of an iso face on a cone, a torus or a sphere: the reader
// rebuilds each far side from a copy of the opposite, known side's curve,
// fitted to the far side's corners. A circle is moved along its axis and
// resized, re-centred on the surface axis, or rotated about that axis; a
// curve that is not a circle becomes the straight segment between the
// corners. The curve holder is replaced or changed in place.
#include "base/QmKernelExport.h"
#include "qmkgeom/QmgCountedPtr.h"
#include "qmkgeom/QmgVector3d.h"

class QmgCurve;
class QmgSurface;

// Circle: moved along its own axis to the foot of p and given the
// distance from p to that foot as radius. false for any other curve.
QM_KERNEL_API bool FitVJCircleToPoint(const QmgVector3d& p, QmgCurve& circle);
// The line from p1 towards p2 over [0, |p2 - p1|] ((1, 0, 0) for
// coincident points).
QM_KERNEL_API bool ReplaceVJCurveBySegment(const QmgVector3d& p1, const QmgVector3d& p2,
                                           QmgCountedPtr<QmgCurve>* curve);
// Circle: centred on the axis (origin, direction) half-way between the
// feet of a and b, its radius the mean distance of a and b from there.
QM_KERNEL_API bool MoveVJCircleToAxisPoints(const QmgVector3d& origin, const QmgVector3d& axis, const QmgVector3d& a,
                                            const QmgVector3d& b, QmgCurve& circle);
// Curve rotated about the axis (origin, direction) by the angle that
// carries the half-plane of a onto that of b; unchanged when a or b lies
// on the axis.
QM_KERNEL_API bool RotateVJCurveAboutAxis(const QmgVector3d& origin, const QmgVector3d& axis, const QmgVector3d& a,
                                          const QmgVector3d& b, QmgCurve& curve);

// Far side on a cone, from p1 to p2: a circle fitted to p2, anything else
// the segment p1 -> p2.
QM_KERNEL_API bool AdjustVJConeIsoCurve(const QmgVector3d& p1, const QmgVector3d& p2, QmgCountedPtr<QmgCurve>* curve);
// Far side from p1 to p2 on a surface of revolution about the axis
// (origin, direction): a parallel (a circle whose axis lies within 45
// degrees of the surface axis) is re-centred between the feet of p2 and
// p1; a meridian circle is rotated from the half-plane of p3 (the corner
// of the copied side) onto that of p1. false for a curve that is not a
// circle or a degenerate axis.
QM_KERNEL_API bool AdjustVJRevolvedIsoCurve(const QmgVector3d& origin, const QmgVector3d& axis, const QmgVector3d& p3,
                                            const QmgVector3d& p2, const QmgVector3d& p1, QmgCurve& curve);
// The same about the axis of the torus.
QM_KERNEL_API bool AdjustVJTorusIsoCurve(const QmgSurface& torus, const QmgVector3d& p3, const QmgVector3d& p2,
                                         const QmgVector3d& p1, QmgCurve& curve);
