#pragma once
// Exact B-spline forms used by the conversions of the surface kinds:
// rational circular arcs, revolutions of rational profiles and tensor
// nets, finished into the source's parameters.
#include <cstdint>

#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgCountedPtr.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgVector3d.h"

namespace qmg_surface {

// A rational B-spline curve in Cartesian points with weights.
struct RationalCurve {
  uint32_t degree = 1;
  QmgArray<double> knots;  // full vector
  QmgArray<QmgVector3d> points;
  QmgArray<double> weights;
};

// Gives two curves over the same parameter range one structure (the
// higher degree, the union of their breakpoints) without changing their
// shapes: each is raised to the common degree and receives the other's
// knots (QmgBSplineBasis). Curves whose weights were
// all 1 keep weights of exactly 1. False for curves that are not clamped
// over the same range.
bool MakeCompatible(RationalCurve* first, RationalCurve* second);

// Quadratic rational arc of the unit circle in the xy plane from angle a0
// to a1 (a1 > a0), knots at the angles of the segment ends (so the knot
// range is [a0, a1]). The arc may turn more than once (a face that winds
// round its surface of revolution more than once, a helical band, needs
// the whole of its range), up to kMostArcTurns turns.
inline constexpr double kMostArcTurns = 64.0;
bool UnitArc(double a0, double a1, RationalCurve* out);
// The segment p0 -> p1 of degree 1 over [t0, t1].
bool Segment(const QmgVector3d& p0, const QmgVector3d& p1, double t0, double t1, RationalCurve* out);

// The surface (s, t) -> rotation by s about the local z axis of the
// profile point at t; s over [s0, s1]. Outer direction s.
uint32_t Revolve(double s0, double s1, const RationalCurve& profile, QmgCountedPtr<QmgBSplineSurface>* own);
// The surface (s, t) -> c(s) + t v with t over [t0, t1]. Outer direction s.
uint32_t Extrude(const RationalCurve& curve, const QmgVector3d& v, double t0, double t1,
                 QmgCountedPtr<QmgBSplineSurface>* own);
// The ruled surface between two curves of the same degree and knots
// (outer direction s along the curves, t from the first to the second
// over [t0, t1]).
uint32_t Rule(const RationalCurve& first, const RationalCurve& second, double t0, double t1,
              QmgCountedPtr<QmgBSplineSurface>* own);

// Gives the own-parameter net the source's placement (when place is set),
// maps, exchange and the domain, then its canonical form.
uint32_t Finish(const QmgSurface& source, const QmgDomain& domain, bool place, QmgCountedPtr<QmgBSplineSurface> own,
                QmgCountedPtr<QmgBSplineSurface>* out);

// Own ranges of the domain of the source (sorted).
void OwnRanges(const QmgSurface& source, const QmgDomain& domain, double* s0, double* s1, double* t0, double* t1);

}  // namespace qmg_surface
