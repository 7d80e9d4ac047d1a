#pragma once
// Recognising analytic geometry in free-form geometry within a tolerance:
// a curve that is a straight line or a circular arc, a surface that is a
// plane, a cylinder, a cone, a sphere or a torus. The test fits the
// candidate from a few samples of the curve or surface and accepts it only
// when every check point lies within the tolerance of it: an even grid
// over the whole range and, besides, several points in every span between
// two knots (break parameters of a curve, knots of a B-spline surface), so
// that no span goes unchecked. Geometry that would need more than 2^18
// check points is not recognised.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgCountedPtr.h"
#include "qmkgeom/QmgInterval.h"

class QmgCurve;
class QmgSurface;

// 0 with the analytic curve (a segment or an arc over the same ends and
// sense) in out; 22 when the curve is neither within the tolerance; 20 for
// a tolerance that is not positive or not finite; 200 for a curve that
// cannot be evaluated or gives non-finite points.
QM_KERNEL_API uint32_t RecogniseAnalyticCurve(const QmgCurve& curve, const QmgInterval& interval, double tolerance,
                                              QmgCountedPtr<QmgCurve>* out);

// 0 with the analytic surface in out (its placement and radii; the
// parameter domain is the analytic kind's own); 22 when no kind fits; 20
// and 200 as for curves (200 also for an unbounded or empty domain).
QM_KERNEL_API uint32_t RecogniseAnalyticSurface(const QmgSurface& surface, double tolerance,
                                                QmgCountedPtr<QmgSurface>* out);
