#pragma once
// The small non-linear systems of the surfaces' local solves, as function
// objects of GxLocalSolveNd: a curve meeting a surface, the common normal
// of a curve and a surface, the foot of a perpendicular, and two surfaces
// meeting on a plane, their common normal and the closest points of their
// sections by a plane. Each object borrows its operands and lives for one
// solve; values and the Jacobian (row i the partials of value i) are
// filled at every call. A first partial of squared length below 1e-24 or
// a missing direction answers kGxBadArgument, a failed evaluation its
// status.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxVector3d.h"
#include "geomlib/cache/GxLocalSolveNd.h"

class GxCurve;
class GxSurface;

// The solve mode that moves one operand along a direction until it
// touches the other (one more unknown, the shift s).
inline constexpr uint32_t kGxDirectionalTouch = 9;
// The solve mode that disowns a solve ended on the domain boundary.
inline constexpr uint32_t kGxRejectBoundaryStop = 5;

// (t, u, v): C(t) = S(u, v). Once ten evaluations have passed, a squared
// distance that grows turns the object, for good, to the closest approach
// of the curve and the surface (the curve runs past the surface).
class QM_GEOMLIB_API GxCSIntersectENFO : public GxEvalNFunctionsObject {
 public:
  GxCSIntersectENFO(const GxCurve& curve, const GxSurface& surface) : m_rCurve(curve), m_rSurface(surface) {}
  GxStatus Evaluate(const GxTA<double>& x, GxTA<double>& f, GxTA<double>& jacobian, bool& done) override;
  bool IsInDistanceMode() const { return m_bDistanceMode; }

 private:
  const GxCurve& m_rCurve;
  const GxSurface& m_rSurface;
  uint32_t m_uiCount = 0;
  double m_dLastSquared = 0.0;
  bool m_bDistanceMode = false;
};

// (t, u, v): the segment C(t) - S(u, v) normal to both; in the directional
// mode (t, u, v, s): C(t) + s w = S(u, v) with C' tangent to the surface.
class QM_GEOMLIB_API GxCSNormalizeENFO : public GxEvalNFunctionsObject {
 public:
  GxCSNormalizeENFO(const GxCurve& curve, const GxSurface& surface, uint32_t mode, const GxVector3d* direction)
      : m_rCurve(curve), m_rSurface(surface), m_uiMode(mode), m_pDirection(direction) {}
  GxStatus Evaluate(const GxTA<double>& x, GxTA<double>& f, GxTA<double>& jacobian, bool& done) override;

 private:
  const GxCurve& m_rCurve;
  const GxSurface& m_rSurface;
  uint32_t m_uiMode;
  const GxVector3d* m_pDirection;
};

// (u, v): the foot of the perpendicular from the point; done once the
// point lies on the surface or the residual is perpendicular to both
// tangents within the tolerance (on squared cosines).
class QM_GEOMLIB_API GxFindPSNormalENFO : public GxEvalNFunctionsObject {
 public:
  GxFindPSNormalENFO(const GxVector3d& point, const GxSurface& surface, double tolerance = 1e-24)
      : m_rPoint(point), m_rSurface(surface), m_dTolerance(tolerance) {}
  GxStatus Evaluate(const GxTA<double>& x, GxTA<double>& f, GxTA<double>& jacobian, bool& done) override;

 private:
  const GxVector3d& m_rPoint;
  const GxSurface& m_rSurface;
  double m_dTolerance;
};

// (ua, va, ub, vb): A = B on the plane n.X + d = 0 given, or, with the
// moving plane, on the plane through the midpoint normal to the local
// intersection direction (the nearest point of the intersection curve).
class QM_GEOMLIB_API GxSSPIntersectENFO : public GxEvalNFunctionsObject {
 public:
  // The fixed plane through origin with the normal (made unit; a null
  // normal answers kGxBadArgument at evaluation).
  GxSSPIntersectENFO(const GxSurface& a, const GxSurface& b, const GxVector3d& origin, const GxVector3d& normal);
  // The moving plane.
  GxSSPIntersectENFO(const GxSurface& a, const GxSurface& b) : m_rA(a), m_rB(b), m_bMoving(true) {}
  GxStatus Evaluate(const GxTA<double>& x, GxTA<double>& f, GxTA<double>& jacobian, bool& done) override;

 private:
  const GxSurface& m_rA;
  const GxSurface& m_rB;
  bool m_bMoving = false;
  GxVector3d m_oOrigin;
  GxVector3d m_oNormal;
};

// (ua, va, ub, vb): the closest points of the sections of A and B by the
// plane n.X + d = 0 (n unit); Jacobian by forward differences.
class QM_GEOMLIB_API GxSSINormalizeENFO : public GxEvalNFunctionsObject {
 public:
  GxSSINormalizeENFO(const GxSurface& a, const GxSurface& b, const GxVector3d& normal, double offset)
      : m_rA(a), m_rB(b), m_oNormal(normal), m_dOffset(offset) {}
  GxStatus Evaluate(const GxTA<double>& x, GxTA<double>& f, GxTA<double>& jacobian, bool& done) override;

 private:
  const GxSurface& m_rA;
  const GxSurface& m_rB;
  GxVector3d m_oNormal;
  double m_dOffset;
  bool m_bInner = false;
};

// (ua, va, ub, vb): the segment B - A normal to both; in the directional
// mode (ua, va, ub, vb, s): B moved by s w touches A.
class QM_GEOMLIB_API GxSSNormalizeENFO : public GxEvalNFunctionsObject {
 public:
  GxSSNormalizeENFO(const GxSurface& a, const GxSurface& b, uint32_t mode, const GxVector3d* direction)
      : m_rA(a), m_rB(b), m_uiMode(mode), m_pDirection(direction) {}
  GxStatus Evaluate(const GxTA<double>& x, GxTA<double>& f, GxTA<double>& jacobian, bool& done) override;

 private:
  const GxSurface& m_rA;
  const GxSurface& m_rB;
  uint32_t m_uiMode;
  const GxVector3d* m_pDirection;
};
