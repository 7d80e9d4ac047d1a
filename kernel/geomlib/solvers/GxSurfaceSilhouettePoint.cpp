// The silhouette's trace point: the surface derivatives, the unit normal,
// the silhouette tangent from the gradient of F = N . W, and the singular
// points where that tangent cannot be trusted: where the silhouette
// crosses a parabolic line (the Gaussian curvature changes sign) or, on a
// parabolic line, where the line of sight turns perpendicular to a
// principal direction. A singular point between the previous point and the
// new one is located by a one-dimensional root search along the uv segment
// and becomes an end point: the branch ends there and restarts from it
// with the tangent it arrived with.
#include <cmath>

#include "geomlib/cache/GxLocalSolve1d.h"
#include "geomlib/solvers/GxSurfaceSilhouette.h"
#include "geomlib/surfaces/GxSurface.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Curvatures {
  double K = 0.0, k1 = 0.0, k2 = 0.0;
  GxVector3d e1, e2;
};

GxStatus CurvaturesOf(const GxVector3d d[9], Curvatures* c) {
  return GxComputeCurvatureFromDerivatives(d, &c->K, nullptr, &c->k1, &c->k2, nullptr, nullptr, &c->e1, &c->e2);
}

GxStatus CurvaturesAt(const GxSurface& s, double u, double v, Curvatures* c) {
  return s.EvaluateCurvature(u, v, 1, 1, &c->K, nullptr, &c->k1, &c->k2, nullptr, nullptr, &c->e1, &c->e2);
}

// The angle between the line of sight and a principal direction, folded
// into [0, pi/2].
GxStatus FoldedAngle(const GxVector3d& w, const GxVector3d& e, double* a) {
  const GxStatus status = w.AngleBetween(e, a);
  if (status == kGxSuccess && *a > 0.5 * kPi) *a = kPi - *a;
  return status;
}

// Along the uv segment from a to b at the fraction t: the Gaussian
// curvature (mode 1), or the component of the line of sight along the
// principal direction it is nearer perpendicular to (mode 0).
class GxFindSilSingEFO : public GxEvalFunctionObject {
 public:
  GxFindSilSingEFO(const GxSurfaceSilhouette& tracer, const GxSurface& surface, const double a[2], const double b[2],
                   uint32_t mode)
      : m_rTracer(tracer), m_rSurface(surface), m_pA(a), m_pB(b), m_uiMode(mode) {}
  GxStatus Evaluate(double t, double& value, double& derivative, bool& done) override {
    done = false;
    double f = 0.0, f2 = 0.0;
    GxStatus status = At(t, &f);
    if (status == kGxSuccess) status = At(t + 1e-8, &f2);
    if (status != kGxSuccess) return status;
    value = f;
    derivative = (f2 - f) / 1e-8;
    done = std::fabs(f) < 1e-24;
    return kGxSuccess;
  }

 private:
  GxStatus At(double t, double* f) const {
    const double u = m_pA[0] + t * (m_pB[0] - m_pA[0]), v = m_pA[1] + t * (m_pB[1] - m_pA[1]);
    Curvatures c;
    GxStatus status = CurvaturesAt(m_rSurface, u, v, &c);
    if (status != kGxSuccess) return status;
    if (m_uiMode == 1) {
      *f = c.K;
      return kGxSuccess;
    }
    GxVector3d p;
    if (!m_rTracer.IsParallel() && (status = m_rSurface.EvaluatePoint(u, v, &p)) != kGxSuccess) return status;
    const GxVector3d w = m_rTracer.LineOfSight(p);
    if (w.SquaredLength() < 1e-12) return kGxBadArgument;
    const double a = Dot(c.e1, w), b = Dot(c.e2, w);
    *f = std::fabs(a) > std::fabs(b) ? b : a;
    return kGxSuccess;
  }

  const GxSurfaceSilhouette& m_rTracer;
  const GxSurface& m_rSurface;
  const double* m_pA;
  const double* m_pB;
  uint32_t m_uiMode;
};

// The root of the function along the segment from 0.5; false when the
// search fails (the point is then taken as an ordinary one).
bool FindRoot(GxFindSilSingEFO& function, double* t, double* value) {
  GxLocalSolve1d solve;
  solve.m_iBounded = 1;
  solve.m_dMin = 0.0;
  solve.m_dMax = 1.0;
  solve.m_iMode = GxLocalSolve1d::kAcceptAtLoopEnd;
  solve.m_pFunction = &function;
  solve.m_dTolerance = 1e-12;
  solve.m_uiMaxIterations = 100;
  bool found = false;
  if (solve.Solve(0.5, 1e-8, &found, t) != kGxSuccess || !std::isfinite(*t)) return false;
  *value = solve.m_dFinalValue;
  return true;
}

}  // namespace

GxStatus GxSurfaceSilhouette::EvaluateTracePoint(const double uv[2], GxTracePnt* P, const GxTracePnt* prev) {
  GxVector3d* d = P->m_aDerivs;
  GxStatus status = m_pSurface->Evaluate(uv[0], uv[1], 2, 2, 1, 1, 0, d);
  if (status != kGxSuccess) return status;
  GxVector3d N = Cross(d[3], d[1]);
  if (N.SquaredLength() < 1e-24) {
    if ((status = m_pSurface->ComputeUnitNormal(uv[0], uv[1], 1, 1, &N)) != kGxSuccess) return status;
    if (N.SquaredLength() < 1e-24) return kGxBadArgument;
    if (d[3].SquaredLength() < 1e-24) d[3] = Cross(d[1], N);
    if (d[1].SquaredLength() < 1e-24) d[1] = Cross(N, d[3]);
  }
  N.Normalize();
  const GxVector3d &Su = d[3], &Sv = d[1], &Suu = d[6], &Suv = d[4], &Svv = d[2];
  // The tangent needs Svv and Suu as evaluated; d[8] (order 2 both ways)
  // holds the normal from here on.
  d[8] = N;
  P->m_oPoint = d[0];
  const GxVector3d W = LineOfSight(d[0]);
  if (W.SquaredLength() < 1e-12) return kGxBadArgument;

  // Singular points, only between two points of a branch whose line of
  // sight is near a principal direction. Without curvature data (at a
  // pole) the point is an ordinary one.
  Curvatures c;
  double a1 = 0.0, a2 = 0.0;
  if (prev != nullptr && CurvaturesOf(d, &c) == kGxSuccess && FoldedAngle(W, c.e1, &a1) == kGxSuccess &&
      FoldedAngle(W, c.e2, &a2) == kGxSuccess &&
      (a1 < 4.0 * m_dAngleTolerance || a2 < 4.0 * m_dAngleTolerance)) {
    Curvatures cp;
    if ((status = CurvaturesOf(prev->m_aDerivs, &cp)) != kGxSuccess) return status;
    if (std::fabs(c.K) > 1e-6 && std::fabs(cp.K) > 1e-6 && c.K * cp.K < 0.0 &&
        ((a2 > a1 && std::fabs(cp.k2) > std::fabs(cp.k1)) || (a1 > a2 && std::fabs(cp.k1) > std::fabs(cp.k2)))) {
      GxFindSilSingEFO function(*this, *m_pSurface, prev->m_aUV, uv, 1);
      double t = 0.0, value = 0.0;
      if (FindRoot(function, &t, &value)) {
        const double at[2] = {prev->m_aUV[0] + t * (uv[0] - prev->m_aUV[0]),
                              prev->m_aUV[1] + t * (uv[1] - prev->m_aUV[1])};
        Curvatures cs;
        if ((status = CurvaturesAt(*m_pSurface, at[0], at[1], &cs)) != kGxSuccess) return status;
        GxVector3d ps;
        if (!IsParallel() && (status = m_pSurface->EvaluatePoint(at[0], at[1], &ps)) != kGxSuccess) return status;
        const GxVector3d Ws = LineOfSight(ps);
        double b1 = 0.0, b2 = 0.0;
        if ((status = FoldedAngle(Ws, cs.e1, &b1)) != kGxSuccess || (status = FoldedAngle(Ws, cs.e2, &b2)) != kGxSuccess)
          return status;
        if (b1 < m_dAngleTolerance / 100.0 || b2 < m_dAngleTolerance / 100.0) {
          P->m_oTangent = prev->m_oTangent;
          P->m_uiKind = kGxTraceEndPoint;
          return EvaluateTracePoint(at, P, nullptr);
        }
      }
    } else if (std::fabs(c.K) < 1e-6 &&
               (std::fabs(0.5 * kPi - a1) < 4.0 * m_dAngleTolerance ||
                std::fabs(0.5 * kPi - a2) < 4.0 * m_dAngleTolerance)) {
      const GxVector3d& g = std::fabs(Dot(c.e1, prev->m_oTangent)) <= std::fabs(Dot(c.e2, prev->m_oTangent)) ? c.e1 : c.e2;
      const GxVector3d& gp =
          std::fabs(Dot(cp.e1, prev->m_oTangent)) <= std::fabs(Dot(cp.e2, prev->m_oTangent)) ? cp.e1 : cp.e2;
      const double h = Dot(g, W), hp = Dot(gp, LineOfSight(prev->m_oPoint));
      if (std::fabs(h) < 1e-12) {
        P->m_uiKind = kGxTraceEndPoint;
        P->m_oTangent = prev->m_oTangent;
        return EvaluateTracePoint(uv, P, nullptr);
      }
      if (h * hp < 0.0 && std::fabs(hp) > 1e-12 &&
          (Dot(prev->m_aDerivs[3], Su) < 0.0 || Dot(prev->m_aDerivs[1], Sv) < 0.0)) {
        GxFindSilSingEFO function(*this, *m_pSurface, prev->m_aUV, uv, 0);
        double t = 0.0, value = 0.0;
        if (FindRoot(function, &t, &value)) {
          P->m_uiKind = kGxTraceEndPoint;
          P->m_oTangent = prev->m_oTangent;
          if (std::fabs(value) <= 1e-6) {
            const double at[2] = {prev->m_aUV[0] + t * (uv[0] - prev->m_aUV[0]),
                                  prev->m_aUV[1] + t * (uv[1] - prev->m_aUV[1])};
            return EvaluateTracePoint(at, P, nullptr);
          }
          if ((status = EvaluateTracePoint(uv, P, nullptr)) != kGxSuccess) return status;
          P->m_uiKind = kGxTraceOrdinary;
          return kGxSuccess;
        }
      }
    }
  }

  // The tangent: the gradient of F turned a right angle in the tangent
  // plane, kept pointing the way the branch goes.
  const double Fu = Dot(Cross(Suu, Sv) + Cross(Su, Suv), W), Fv = Dot(Cross(Suv, Sv) + Cross(Su, Svv), W);
  GxVector3d T = m_dDirectionSign * (Fv * Su - Fu * Sv);
  if (prev != nullptr && Dot(T, prev->m_oTangent) < 0.0) T = -1.0 * T;
  if (P->m_uiKind != kGxTraceEndPoint) {
    if (T.SquaredLength() <= 1e-24) {
      if (prev == nullptr) return kGxBadArgument;
      P->m_oTangent = prev->m_oTangent;
    } else {
      T.Normalize();
      P->m_oTangent = T;
    }
  }
  P->m_aUV[0] = uv[0];
  P->m_aUV[1] = uv[1];
  double duv[1][2];
  if ((status = GxDecomposeInTangentBasis(Su, Sv, 1, &P->m_oTangent, duv)) != kGxSuccess) return status;
  P->m_aUVTangent[0] = duv[0][0];
  P->m_aUVTangent[1] = duv[0][1];
  return kGxSuccess;
}
