#pragma once
// Uniform scaling of sibling-library geometry about the origin, and the
// approximation of a B-spline curve within a tolerance.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgCountedPtr.h"

class QmgCurve;
class QmgSurface;
class QmgInterval;

// Scales the geometry by f about the origin through its own transformation
// (identity placement, scale (f, f, f)). 0 without change for f exactly
// 1.0; 0xFFFFFFFF for null geometry; else the transformation's status.
QM_KERNEL_API uint32_t ScaleGeometryUniformly(QmgCurve* curve, double f);
QM_KERNEL_API uint32_t ScaleGeometryUniformly(QmgSurface* surface, double f);

// out := the approximation of a B-spline curve (sibling class 14033) over
// the interval (null: the curve's own) within the tolerance. 20 (traced as
// 200) for a tolerance not above 0; 0 and no curve for a curve of another
// class; the approximation's status (traced) when it fails. 200 (traced)
// for a null curve or out.
QM_KERNEL_API uint32_t ApproximateCurve(const QmgCurve* curve, double tolerance, const QmgInterval* interval,
                                        QmgCountedPtr<QmgCurve>* out);
