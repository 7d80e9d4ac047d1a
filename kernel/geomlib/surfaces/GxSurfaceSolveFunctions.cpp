/*
 * Supplies the residuals f and Jacobians j that a local solver drives to zero for curve-surface,
 * point-surface and surface-surface problems. Each Evaluate clears done, sizes the arrays,
 * evaluates the geometry at x and fills f; j is stored by rows, with one column per unknown. A
 * curve parameter comes first in x, then the surface's u and v; with two surfaces, A's pair
 * precedes B's. Some of the objects keep state between calls, so an object belongs to one solve at
 * a time.
 */
#include "geomlib/surfaces/GxSurfaceSolveFunctions.h"

#include <algorithm>
#include <cmath>

#include "geomlib/curves/GxCurve.h"
#include "geomlib/surfaces/GxSurface.h"

namespace {

// Compared with squared lengths, so it stands for a length of 1e-12.
constexpr double kTiny = 1e-24;

// Component i (0: x, 1: y, 2: z).
double At(const GxVector3d& p, int i) { return i == 0 ? p.x : i == 1 ? p.y : p.z; }

double MaxAbs(const GxVector3d& p) { return std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)}); }

// Points closer than this are taken as one: the offset of the normal
// systems keeps their equations defined at a meeting point.
bool Coincide(const GxVector3d& d, const GxVector3d& p) {
  // The left side is a squared distance, while the limit grows linearly with the coordinates. Near
  // the origin the limit is about 1e-9, a distance of 3.2e-5; with a largest coordinate of 999 it
  // is 1e-6, a distance of 1e-3.
  return d.SquaredLength() < (1.0 + MaxAbs(p)) * 1000.0 * 1e-12;
}

bool Sized(GxTA<double>& f, GxTA<double>& jacobian, uint32_t n) {
  f.SetSize(n);
  jacobian.SetSize(n * n);
  // The counts are read back so that an array that did not reach its size ends the evaluation
  // before anything is written past its end.
  return f.GetCount() == n && jacobian.GetCount() == n * n;
}

struct SurfacePoint {
  GxVector3d p, su, sv, suv, suu, svv;
};

GxStatus EvaluateFirst(const GxSurface& s, double u, double v, SurfacePoint* at) {
  const GxStatus status = s.EvaluatePointAndTangents(u, v, 1, 1, &at->p, &at->su, &at->sv);
  if (status != kGxSuccess) return status;
  return at->su.SquaredLength() < kTiny || at->sv.SquaredLength() < kTiny ? kGxBadArgument : kGxSuccess;
}

GxStatus EvaluateSecond(const GxSurface& s, double u, double v, SurfacePoint* at) {
  const GxStatus status = s.EvaluateSecondDerivatives(u, v, 1, 1, &at->p, &at->su, &at->sv, &at->suv, &at->suu, &at->svv);
  if (status != kGxSuccess) return status;
  // A vanished tangent would satisfy its perpendicularity equation for any offset, so such a point
  // is refused instead of passing as a root.
  return at->su.SquaredLength() < kTiny || at->sv.SquaredLength() < kTiny ? kGxBadArgument : kGxSuccess;
}

// C, C' and, with two derivatives, C''.
GxStatus EvaluateCurve(const GxCurve& c, double t, uint32_t derivatives, GxVector3d* out) {
  const GxStatus status = c.Evaluate(t, derivatives, true, out);
  if (status != kGxSuccess) return status;
  return out[1].SquaredLength() < kTiny ? kGxBadArgument : kGxSuccess;
}

// The unit normal of the surface at (u, v); kGxDegenerate where none exists.
GxStatus UnitNormal(const GxSurface& s, double u, double v, GxVector3d* n) {
  const GxStatus status = s.ComputeUnitNormal(u, v, 1, 1, n);
  if (status != kGxSuccess) return status;
  return n->SquaredLength() < kTiny ? kGxDegenerate : kGxSuccess;
}

// The rows of the common normal of a curve and a surface: f = (C'.D,
// Su.D, Sv.D) with D = P - C.
void CurveSurfaceNormalRows(const GxVector3d* c, const SurfacePoint& s, const GxVector3d& d, GxTA<double>& f,
                            GxTA<double>& j) {
  f[0] = Dot(c[1], d);
  f[1] = Dot(s.su, d);
  f[2] = Dot(s.sv, d);
  // The derivatives follow from D = P - C: moving t changes D by -C', moving u or v changes it by
  // Su or Sv. Hence the curve's squared speed enters j[0] with a minus, the surface's enter j[4]
  // and j[8] with a plus, and column 0 repeats row 0 with the sign reversed.
  const double cu = Dot(c[1], s.su), cv = Dot(c[1], s.sv), uv = Dot(s.su, s.sv) + Dot(s.suv, d);
  j[0] = Dot(c[2], d) - c[1].SquaredLength(), j[1] = cu, j[2] = cv;
  j[3] = -cu, j[4] = s.su.SquaredLength() + Dot(s.suu, d), j[5] = uv;
  j[6] = -cv, j[7] = uv, j[8] = s.sv.SquaredLength() + Dot(s.svv, d);
}

}  // namespace

// Starts with S - C = 0 and may change over to the common-normal system, after which it stays
// there. The count, the last squared distance and the mode carry over between calls and are not
// reset here, so a new solve needs them in their starting state.
GxStatus GxCSIntersectENFO::Evaluate(const GxTA<double>& x, GxTA<double>& f, GxTA<double>& j, bool& done) {
  done = false;
  if (x.GetCount() < 3 || !Sized(f, j, 3)) return kGxBadArgument;
  ++m_uiCount;
  GxVector3d c[3];
  SurfacePoint s;
  GxStatus status = EvaluateCurve(m_rCurve, x[0], 1, c);
  if (status == kGxSuccess) status = EvaluateFirst(m_rSurface, x[1], x[2], &s);
  if (status != kGxSuccess) return status;
  const GxVector3d d = s.p - c[0];
  if (!m_bDistanceMode) {
    f[0] = d.x, f[1] = d.y, f[2] = d.z;
    const GxVector3d minus = -1.0 * c[1];
    const GxVector3d* columns[3] = {&minus, &s.su, &s.sv};
    for (int i = 0; i < 3; ++i)
      for (int k = 0; k < 3; ++k) j[i * 3 + k] = At(*columns[k], i);
    const double squared = d.SquaredLength();
    // The first nine evaluations may move apart freely, and the tenth records the squared distance
    // as a baseline. From the eleventh on, growth beyond (1 + max |P|) 1e-12 over the last value
    // ends the plain intersection; with max |P| = 9 the allowance is 1e-11.
    if (m_uiCount < 10) return kGxSuccess;
    if (m_uiCount == 10 || squared <= m_dLastSquared + (1.0 + MaxAbs(s.p)) * 1e-12) {
      m_dLastSquared = squared;
      return kGxSuccess;
    }
    m_bDistanceMode = true;
  }
  // The curve runs past the surface: its closest approach instead.
  status = EvaluateCurve(m_rCurve, x[0], 2, c);
  // The normal rows need second derivatives, which the evaluation above did not ask for. They
  // overwrite the f and j already written in this call.
  if (status == kGxSuccess) status = EvaluateSecond(m_rSurface, x[1], x[2], &s);
  if (status != kGxSuccess) return status;
  const GxVector3d dd = s.p - c[0];
  CurveSurfaceNormalRows(c, s, dd, f, j);
  if (m_uiCount >= 10) m_dLastSquared = dd.SquaredLength();
  return kGxSuccess;
}

// In touch mode x[3] is the travel s along the direction, which makes four equations in four
// unknowns. Otherwise the three common-normal equations are solved.
GxStatus GxCSNormalizeENFO::Evaluate(const GxTA<double>& x, GxTA<double>& f, GxTA<double>& j, bool& done) {
  done = false;
  const bool touch = m_uiMode == kGxDirectionalTouch;
  const uint32_t n = touch ? 4 : 3;
  if (x.GetCount() < n || !Sized(f, j, n)) return kGxBadArgument;
  if (touch && m_pDirection == nullptr) return kGxBadArgument;
  GxVector3d c[3];
  SurfacePoint s;
  GxStatus status = EvaluateCurve(m_rCurve, x[0], 2, c);
  if (status == kGxSuccess) status = EvaluateSecond(m_rSurface, x[1], x[2], &s);
  if (status != kGxSuccess) return status;
  GxVector3d d = s.p - c[0];
  if (touch) {
    // C' in the tangent plane, and C + s w on the surface.
    const GxVector3d& w = *m_pDirection;
    // The normal is left at its natural length, so its derivatives nu and nv are plain
    // product-rule sums.
    const GxVector3d nn = Cross(s.su, s.sv);
    const GxVector3d nu = Cross(s.suu, s.sv) + Cross(s.su, s.suv), nv = Cross(s.suv, s.sv) + Cross(s.su, s.svv);
    f[0] = Dot(c[1], nn);
    for (int i = 0; i < 3; ++i) f[1 + i] = At(d, i) - x[3] * At(w, i);
    j[0] = Dot(c[2], nn), j[1] = Dot(c[1], nu), j[2] = Dot(c[1], nv), j[3] = 0.0;
    for (int i = 0; i < 3; ++i) {
      double* row = &j[(1 + i) * 4];
      row[0] = -At(c[1], i), row[1] = At(s.su, i), row[2] = At(s.sv, i), row[3] = -At(w, i);
    }
    return kGxSuccess;
  }
  // With D near zero the three equations would hold at any crossing. Adding the unit normal on the
  // side D already points to avoids cancellation: a component of 1e-6 becomes 1.000001, and -1e-6
  // becomes -1.000001. Su and Sv are perpendicular to that normal, so C' against the normal
  // decides, and it vanishes where the curve touches the surface tangentially.
  if (Coincide(d, s.p)) {
    GxVector3d normal;
    status = UnitNormal(m_rSurface, x[1], x[2], &normal);
    if (status != kGxSuccess) return status;
    d = (Dot(normal, d) >= 0.0 ? s.p + normal : s.p - normal) - c[0];
  }
  CurveSurfaceNormalRows(c, s, d, f, j);
  return kGxSuccess;
}

GxStatus GxFindPSNormalENFO::Evaluate(const GxTA<double>& x, GxTA<double>& f, GxTA<double>& j, bool& done) {
  done = false;
  if (x.GetCount() < 2 || !Sized(f, j, 2)) return kGxBadArgument;
  SurfacePoint s;
  const GxStatus status = EvaluateSecond(m_rSurface, x[0], x[1], &s);
  if (status != kGxSuccess) return status;
  const GxVector3d d = s.p - m_rPoint;
  const double scale = MaxAbs(m_rPoint) + 1.0 + MaxAbs(s.p);
  const double squared = d.SquaredLength();
  // The limit is relative to the size of both points: a scale of 10 with the 1e-24 passed by
  // ProjectByNewton gives a distance of 1e-11. This path does not fill j, so done must be heeded
  // before j is used. For a positive tolerance it also keeps the divisions by squared below away
  // from zero.
  if (squared < m_dTolerance * scale * scale) {
    f[0] = f[1] = 0.0;
    done = true;
    return kGxSuccess;
  }
  f[0] = Dot(d, s.su);
  f[1] = Dot(d, s.sv);
  j[0] = s.su.SquaredLength() + Dot(d, s.suu);
  j[1] = j[2] = Dot(s.su, s.sv) + Dot(d, s.suv);
  j[3] = s.sv.SquaredLength() + Dot(d, s.svv);
  // Dividing by the squared distance leaves each tangent's component along the unit offset, so the
  // test does not depend on how far away the point lies.
  done = f[0] * f[0] / squared < m_dTolerance && f[1] * f[1] / squared < m_dTolerance;
  return kGxSuccess;
}

GxSSPIntersectENFO::GxSSPIntersectENFO(const GxSurface& a, const GxSurface& b, const GxVector3d& origin,
                                       const GxVector3d& normal)
    : m_rA(a), m_rB(b), m_oOrigin(origin), m_oNormal(normal) {
  // A constructor has no status to return, so a failure is left to Evaluate, which normalizes its
  // copy again and reports it.
  if (m_oNormal.Normalize() != kGxSuccess) m_oNormal = {};
}

GxStatus GxSSPIntersectENFO::Evaluate(const GxTA<double>& x, GxTA<double>& f, GxTA<double>& j, bool& done) {
  done = false;
  if (x.GetCount() < 4 || !Sized(f, j, 4)) return kGxBadArgument;
  SurfacePoint a, b;
  GxStatus status = m_rA.EvaluatePointAndTangents(x[0], x[1], 1, 1, &a.p, &a.su, &a.sv);
  if (status == kGxSuccess) status = m_rB.EvaluatePointAndTangents(x[2], x[3], 1, 1, &b.p, &b.su, &b.sv);
  if (status != kGxSuccess) return status;
  GxVector3d origin = m_oOrigin, n = m_oNormal;
  if (m_bMoving) {
    // The plane through the midpoint across the local intersection line.
    origin = 0.5 * (a.p + b.p);
    GxVector3d na = Cross(a.su, a.sv), nb = Cross(b.su, b.sv);
    // A cross product shorter than 1e-6 is replaced by the surface's own unit normal before the
    // two are combined.
    if (na.SquaredLength() < 1e-12 && (status = UnitNormal(m_rA, x[0], x[1], &na)) != kGxSuccess) return status;
    if (nb.SquaredLength() < 1e-12 && (status = UnitNormal(m_rB, x[2], x[3], &nb)) != kGxSuccess) return status;
    n = Cross(na, nb);
    // Parallel normals define no intersection direction, so no moving plane can be set up.
    if (n.SquaredLength() < kTiny) return kGxBadArgument;
  }
  if (n.Normalize() != kGxSuccess) return kGxBadArgument;
  if (a.su.SquaredLength() < kTiny || a.sv.SquaredLength() < kTiny || b.su.SquaredLength() < kTiny ||
      b.sv.SquaredLength() < kTiny)
    return kGxBadArgument;
  const double offset = -Dot(n, origin);
  const GxVector3d d = a.p - b.p;
  f[0] = d.x, f[1] = d.y, f[2] = d.z;
  // This is the sum of both signed distances from the plane. Distances of 0.3 and -0.3 also give
  // 0, so it places the points only together with A = B. The moving plane passes through the
  // midpoint, which makes the sum zero apart from rounding; its row in j then keeps a step from
  // sliding along the intersection line.
  f[3] = Dot(n, a.p) + offset + Dot(n, b.p) + offset;
  if (d.SquaredLength() < kTiny && std::fabs(f[3]) < 1e-12) {
    done = true;
    return kGxSuccess;
  }
  for (int i = 0; i < 3; ++i) {
    double* row = &j[i * 4];
    row[0] = At(a.su, i), row[1] = At(a.sv, i), row[2] = -At(b.su, i), row[3] = -At(b.sv, i);
  }
  j[12] = Dot(n, a.su), j[13] = Dot(n, a.sv), j[14] = Dot(n, b.su), j[15] = Dot(n, b.sv);
  return kGxSuccess;
}

GxStatus GxSSINormalizeENFO::Evaluate(const GxTA<double>& x, GxTA<double>& f, GxTA<double>& j, bool& done) {
  done = false;
  if (x.GetCount() < 4 || !Sized(f, j, 4)) return kGxBadArgument;
  SurfacePoint a, b;
  GxStatus status = EvaluateFirst(m_rA, x[0], x[1], &a);
  if (status == kGxSuccess) status = EvaluateFirst(m_rB, x[2], x[3], &b);
  if (status != kGxSuccess) return status;
  GxVector3d na, nb;
  if ((status = UnitNormal(m_rA, x[0], x[1], &na)) != kGxSuccess) return status;
  if ((status = UnitNormal(m_rB, x[2], x[3], &nb)) != kGxSuccess) return status;
  GxVector3d d = b.p - a.p;
  GxVector3d p1 = a.p;
  if (Coincide(d, a.p)) {
    // Moved off the meeting point within the plane, along the mean normal.
    const GxVector3d m = Dot(na, nb) < 0.0 ? 0.5 * (na - nb) : 0.5 * (na + nb);
    // For a unit plane normal N this is m - (m.N) N, so the shift stays in the plane and leaves
    // f[2] unchanged. Reversing nb for opposed normals keeps m from cancelling: (0, 0, 1) and (0,
    // 0, -1) give (0, 0, 1), not zero.
    const GxVector3d o = Cross(Cross(m_oNormal, m), m_oNormal);
    p1 = Dot(na, d) <= 0.0 ? p1 + o : p1 - o;
    d = b.p - p1;
  }
  // Each cross product runs along the section curve of one surface with the plane. The offset must
  // be perpendicular to both curves, while the last two equations hold both points on the plane.
  f[0] = Dot(d, Cross(na, m_oNormal));
  f[1] = Dot(d, Cross(nb, m_oNormal));
  f[2] = Dot(m_oNormal, p1) + m_dOffset;
  f[3] = Dot(m_oNormal, b.p) + m_dOffset;
  // The differences evaluate this same object again, and the flag makes those inner calls stop
  // after f; without it they would recurse endlessly. It is cleared before the status is returned,
  // so a failure does not leave it set.
  if (m_bInner) return kGxSuccess;
  m_bInner = true;
  status = GxComputeJacobianByDifferences(*this, x, f, j);
  m_bInner = false;
  return status;
}

GxStatus GxSSNormalizeENFO::Evaluate(const GxTA<double>& x, GxTA<double>& f, GxTA<double>& j, bool& done) {
  done = false;
  const bool touch = m_uiMode == kGxDirectionalTouch;
  const uint32_t n = touch ? 5 : 4;
  if (x.GetCount() < n || !Sized(f, j, n)) return kGxBadArgument;
  if (touch && m_pDirection == nullptr) return kGxBadArgument;
  SurfacePoint a, b;
  GxStatus status = EvaluateSecond(m_rA, x[0], x[1], &a);
  if (status == kGxSuccess) status = EvaluateSecond(m_rB, x[2], x[3], &b);
  if (status != kGxSuccess) return status;
  if (touch) {
    // A's tangents normal to B's normal, and B + s w = A.
    const GxVector3d& w = *m_pDirection;
    // B's normal is not normalized, so nbu and nbv come straight from the product rule. The fifth
    // unknown x[4] is the travel s, which enters only the three position rows.
    const GxVector3d nb = Cross(b.su, b.sv);
    const GxVector3d nbu = Cross(b.suu, b.sv) + Cross(b.su, b.suv), nbv = Cross(b.suv, b.sv) + Cross(b.su, b.svv);
    f[0] = Dot(nb, a.su);
    f[1] = Dot(nb, a.sv);
    j[0] = Dot(nb, a.suu), j[1] = Dot(nb, a.suv), j[2] = Dot(a.su, nbu), j[3] = Dot(a.su, nbv), j[4] = 0.0;
    j[5] = Dot(nb, a.suv), j[6] = Dot(nb, a.svv), j[7] = Dot(a.sv, nbu), j[8] = Dot(a.sv, nbv), j[9] = 0.0;
    for (int i = 0; i < 3; ++i) {
      f[2 + i] = At(a.p, i) - At(b.p, i) - x[4] * At(w, i);
      double* row = &j[(2 + i) * 5];
      row[0] = At(a.su, i), row[1] = At(a.sv, i), row[2] = -At(b.su, i), row[3] = -At(b.sv, i), row[4] = -At(w, i);
    }
    return kGxSuccess;
  }
  GxVector3d d = b.p - a.p;
  if (Coincide(d, a.p)) {
    GxVector3d normal;
    if ((status = UnitNormal(m_rA, x[0], x[1], &normal)) != kGxSuccess) return status;
    // Moving A's point away from B's lengthens the offset: a component of -1e-6 along the normal
    // becomes -1.000001. Without this, any meeting point would solve all four equations, even
    // where the surfaces cross.
    d = b.p - (Dot(normal, d) <= 0.0 ? a.p + normal : a.p - normal);
  }
  f[0] = Dot(a.su, d), f[1] = Dot(a.sv, d), f[2] = Dot(b.su, d), f[3] = Dot(b.sv, d);
  const double auv = Dot(a.su, a.sv), buv = Dot(b.su, b.sv);
  const double ab[2][2] = {{Dot(a.su, b.su), Dot(a.su, b.sv)}, {Dot(a.sv, b.su), Dot(a.sv, b.sv)}};
  // Since D = B - A, A's parameters change it by minus A's tangents and B's by plus B's tangents.
  // That gives the minus signs in the first two columns; ab is indexed by A's tangent, then B's.
  const double rows[4][4] = {
      {Dot(a.suu, d) - a.su.SquaredLength(), Dot(a.suv, d) - auv, ab[0][0], ab[0][1]},
      {Dot(a.suv, d) - auv, Dot(a.svv, d) - a.sv.SquaredLength(), ab[1][0], ab[1][1]},
      {-ab[0][0], -ab[1][0], Dot(b.suu, d) + b.su.SquaredLength(), Dot(b.suv, d) + buv},
      {-ab[0][1], -ab[1][1], Dot(b.suv, d) + buv, Dot(b.svv, d) + b.sv.SquaredLength()}};
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 4; ++k) j[i * 4 + k] = rows[i][k];
  return kGxSuccess;
}
