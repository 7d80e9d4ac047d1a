// One marching step of the drop curve: the step length along the curve
// (never across a break of the curve or the piece's end), the predicted uv
// corrected onto the normal projection of the curve point, the angle,
// direction and chord tests, and the trace point of a uv: the surface
// point with the derivative of the foot along the curve as its tangent
// and the derivative of uv along the curve as its uv tangent.
#include <algorithm>
#include <cmath>

#include "geomlib/base/GxPlaneGeometry.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/curves/GxHermiteCurve.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/solvers/GxSurfaceDropCurve.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/surfaces/GxUVMarching.h"

namespace {

GxVector3d UV3(const double uv[2]) { return {uv[0], uv[1], 0.0}; }

bool NearSide(const GxExtent2d& D, const double uv[2], double eps) {
  return std::fabs(uv[0] - D.UMin()) < eps || std::fabs(uv[1] - D.VMin()) < eps ||
         std::fabs(uv[0] - D.UMax()) < eps || std::fabs(uv[1] - D.VMax()) < eps;
}

}  // namespace

GxStatus GxSurfaceDropCurve::ComputeStep(const GxTracePnt& last, double h, double* out) {
  const double t = last.m_dParam, b = m_dB;
  if (std::fabs(t - b) < 1e-6) {
    *out = 0.0;
    return kGxSuccess;
  }
  if (h == kGxTraceFinalStep) {
    *out = b - t;
    return kGxSuccess;
  }
  const uint32_t n = m_aBreaks.GetCount();
  if (n < 2) {
    *out = h > 1e-12 ? std::min(h, b - t) : b - t;
    return kGxSuccess;
  }
  uint32_t lo = 0, hi = n - 1;
  while (hi > lo + 1) {
    const uint32_t mid = (lo + hi) / 2;
    if (t >= m_aBreaks[mid]) lo = mid;
    else hi = mid;
  }
  const double e = std::min(b, m_aBreaks[hi]), d = e - t;
  if (std::fabs(d) >= 1e-6) {
    *out = t + h > e ? d : (h > 1e-12 ? h : d);
  } else {
    // On the break that limits the step: the next break interval.
    *out = hi < n - 1 ? std::min(m_aBreaks[hi + 1], b) - e : 0.0;
  }
  return kGxSuccess;
}

GxStatus GxSurfaceDropCurve::Step(GxTracePnt* cur, double h, GxTracePnt* next, uint32_t* accepted,
                                  double* deviation, double* angle, uint32_t* reachedEnd, uint32_t* stop) {
  *accepted = 0;
  *reachedEnd = 0;
  *stop = 0;
  if (StopsAtEndPoint(*cur, reachedEnd, stop)) return kGxSuccess;
  next->m_uiKind = kGxTraceOrdinary;
  const GxExtent2d& D = m_oDomain;
  const double t = cur->m_dParam, b = m_dB;
  double h1 = h;
  if (std::fabs(t + h - b) < ((m_dT1 - m_dT0) + 1.0) * 1e-12) {
    *reachedEnd = 1;
  } else {
    h1 = GxClipTraceStepToExtent2d(D, cur->m_aUV, cur->m_aUVTangent, h);
    const double eps = std::max(1e-6, h1 / 100.0);
    if (h1 < h && NearSide(D, cur->m_aUV, eps)) {
      // Along a side: the component across it is dropped.
      const double du = cur->m_aUVTangent[0], dv = cur->m_aUVTangent[1];
      bool changed = false;
      if (std::fabs(dv) > 100.0 * std::fabs(du)) cur->m_aUVTangent[0] = 0.0, changed = true;
      else if (std::fabs(du) > 100.0 * std::fabs(dv)) cur->m_aUVTangent[1] = 0.0, changed = true;
      if (changed) h1 = GxClipTraceStepToExtent2d(D, cur->m_aUV, cur->m_aUVTangent, h);
    }
    if (!(std::fabs(h1) >= 1e-12)) {
      *stop = 1;
      return kGxSuccess;
    }
    if (h1 < h - h * 1e-12) {
      if (NearSide(D, cur->m_aUV, 1e-12)) h1 = h;
      else *reachedEnd = 1;
    }
  }
  double pred[2] = {cur->m_aUV[0] + h1 * cur->m_aUVTangent[0], cur->m_aUV[1] + h1 * cur->m_aUVTangent[1]};
  GxClampToExtent2d(D, pred);
  const double hT = h > 1.2 * h1 ? h1 : h;
  next->m_dParam = t + hT;
  uint32_t found = 0;
  double uv[2] = {pred[0], pred[1]};
  GxStatus status = CorrectPoint(*cur, pred, next, &found, uv);
  if (status != kGxSuccess || found == 0) return status;
  if ((status = EvaluateTracePoint(uv, next, cur)) != kGxSuccess) return status;
  if (std::hypot(next->m_aUV[0] - cur->m_aUV[0], next->m_aUV[1] - cur->m_aUV[1]) < 1e-12) {
    *stop = 1;
    return kGxSuccess;
  }
  if (cur->m_oTangent.Length() < 1e-12 || next->m_oTangent.Length() < 1e-12) return kGxDegenerate;
  if ((status = cur->m_oTangent.AngleBetween(next->m_oTangent, angle)) != kGxSuccess) return status;
  if (*angle > m_dAngleTolerance && h1 > 1e-10) return kGxSuccess;
  // The step must not go back against the uv tangent; a curve standing
  // still in uv (its tangent components pinned to 0) has no direction to
  // test.
  if (UV3(cur->m_aUVTangent).SquaredLength() >= 1e-24) {
    double s = 0.0;
    if ((status = GxProjectPointOnLine(UV3(cur->m_aUV), UV3(cur->m_aUVTangent), UV3(next->m_aUV), &s)) !=
        kGxSuccess)
      return status;
    if (s < 0.0) return kGxSuccess;
  }
  if ((status = CheckChord(*cur, *next, hT, deviation, accepted)) != kGxSuccess) return status;
  if (next->m_uiKind == kGxTraceEndPoint) *reachedEnd = 1;
  return kGxSuccess;
}

GxStatus GxSurfaceDropCurve::CorrectPoint(const GxTracePnt&, const double uvGuess[2], GxTracePnt* next,
                                          uint32_t* found, double uvOut[2]) {
  *found = 0;
  m_bGuessPoint = false;
  GxVector3d Q;
  GxStatus status = m_pCurve->EvaluatePoint(next->m_dParam, &Q);
  if (status != kGxSuccess) return status;
  const GxExtent2d& W = m_oWork;
  double uv[2] = {uvGuess[0], uvGuess[1]};
  bool ok = false;
  GxPointSolveResult local;
  if ((status = m_pSurface->ProjectPointLocally(W, Q, uvGuess[0], uvGuess[1], &ok, &local)) != kGxSuccess)
    return status;
  // The local solve ends on the foot's point and unit normal and starts on
  // the guess's point; a B-spline's point does not depend on the orders
  // evaluated with it, so these are the points the normal test and the
  // chord test would evaluate again.
  bool atFoot = false;
  m_bGuessPoint = m_bExactFeet;
  if (m_bGuessPoint) {
    m_aGuessUV[0] = std::clamp(uvGuess[0], W.UMin(), W.UMax());
    m_aGuessUV[1] = std::clamp(uvGuess[1], W.VMin(), W.VMax());
    m_oGuessPoint = local.start;
  }
  if (ok) {
    uv[0] = local.u, uv[1] = local.v;
    atFoot = m_bExactFeet && local.normal.SquaredLength() > 0.0;
  } else {
    // The global feet, the one nearest the guess in uv.
    GxSolutionArray solutions;
    if ((status = ProjectPoint(W, Q, 1e-12, solutions)) != kGxSuccess) return status;
    if (solutions.GetCount() == 0) return kGxSuccess;
    double best = 1e300;
    for (uint32_t i = 0; i < solutions.GetCount(); ++i) {
      const double e = std::fabs(solutions[i].a.t1 - uvGuess[0]) + std::fabs(solutions[i].a.t2 - uvGuess[1]);
      if (e < best) best = e, uv[0] = solutions[i].a.t1, uv[1] = solutions[i].a.t2;
    }
  }
  next->m_aUV[0] = uv[0];
  next->m_aUV[1] = uv[1];
  // A foot across the seam of a closed direction is another branch.
  if (std::fabs(uv[0] - uvGuess[0]) > (W.UMax() - W.UMin()) / 4.0 &&
      m_pSurface->IsPositionClosedInDirection(W, 0, nullptr) != 0)
    return kGxSuccess;
  if (std::fabs(uv[1] - uvGuess[1]) > (W.VMax() - W.VMin()) / 4.0 &&
      m_pSurface->IsPositionClosedInDirection(W, 1, nullptr) != 0)
    return kGxSuccess;
  bool onNormal = false;
  double squared = 0.0;
  if (atFoot) {
    onNormal = GxIsOnNormalLine(local.point, local.normal, Q, m_dLengthTolerance, &squared);
    next->m_oPoint = local.point;
  } else {
    GxStatus reason = kGxSuccess;
    if ((status = GxTestCurvePointOverUV(*m_pSurface, W, uv[0], uv[1], Q, m_dLengthTolerance, GxUVMarchMode{},
                                         &onNormal, &reason, &squared)) != kGxSuccess)
      return status;
    if (onNormal && (status = m_pSurface->EvaluatePoint(uv[0], uv[1], &next->m_oPoint)) != kGxSuccess) return status;
  }
  next->m_dValue = squared;
  if (onNormal) {
    *found = 1;
    uvOut[0] = uv[0];
    uvOut[1] = uv[1];
  }
  return kGxSuccess;
}

GxStatus GxSurfaceDropCurve::EvaluateTracePoint(const double uv[2], GxTracePnt* pt, const GxTracePnt* prev) {
  const double t = pt->m_dParam;
  const bool lowHalf = t <= 0.5 * (m_dA + m_dB);
  GxVector3d c[2];
  GxStatus status = m_pCurve->Evaluate(t, 1, lowHalf, c);
  if (status != kGxSuccess) return status;
  if (c[1].SquaredLength() < 1e-24 &&
      (status = m_pCurve->Evaluate(lowHalf ? t + 1e-6 : t - 1e-6, 1, lowHalf, c)) != kGxSuccess)
    return status;
  const GxExtent2d& W = m_oWork;
  const uint32_t sideU = uv[0] <= 0.5 * (W.UMin() + W.UMax()) ? 1 : 0;
  const uint32_t sideV = uv[1] <= 0.5 * (W.VMin() + W.VMax()) ? 1 : 0;
  // Rows of three per order in u: S, Sv, Svv, Su, Suv, -, Suu.
  GxVector3d d[9];
  if ((status = m_pSurface->Evaluate(uv[0], uv[1], 2, 2, sideU, sideV, 0, d)) != kGxSuccess) return status;
  const GxVector3d &S0 = d[0], &Sv = d[1], &Svv = d[2], &Su = d[3], &Suv = d[4], &Suu = d[6];
  pt->m_aDerivs[0] = S0;
  pt->m_aDerivs[1] = Sv;
  pt->m_aDerivs[3] = Su;
  GxVector3d N = Cross(Su, Sv);
  if (N.SquaredLength() < 1e-24) {
    if ((status = m_pSurface->ComputeUnitNormal(uv[0], uv[1], 1, 1, &N)) != kGxSuccess) return status;
    if (N.SquaredLength() < 1e-24) return kGxBadArgument;
  }
  N.Normalize();
  pt->m_aDerivs[8] = N;
  pt->m_oPoint = S0;
  pt->m_aUV[0] = uv[0];
  pt->m_aUV[1] = uv[1];
  // The foot moves with the curve point: differentiating (C - S).Su = 0
  // and (C - S).Sv = 0 along the curve gives the uv derivative, with the
  // offset r = C - S bending it where the surface curves. On the surface
  // (r = 0) it is the decomposition of C' projected into the tangent
  // plane; the projection is the fallback where the system is singular
  // (a focal point) or a partial vanishes.
  const GxVector3d r = c[0] - S0;
  const double a11 = Dot(Su, Su) - Dot(r, Suu), a12 = Dot(Su, Sv) - Dot(r, Suv), a22 = Dot(Sv, Sv) - Dot(r, Svv);
  const double det = a11 * a22 - a12 * a12;
  if (Su.SquaredLength() >= 1e-24 && Sv.SquaredLength() >= 1e-24 &&
      std::fabs(det) > 1e-9 * Su.SquaredLength() * Sv.SquaredLength()) {
    const double b1 = Dot(c[1], Su), b2 = Dot(c[1], Sv);
    pt->m_aUVTangent[0] = (a22 * b1 - a12 * b2) / det;
    pt->m_aUVTangent[1] = (a11 * b2 - a12 * b1) / det;
    GxVector3d T = pt->m_aUVTangent[0] * Su + pt->m_aUVTangent[1] * Sv;
    if (T.SquaredLength() < 1e-24) {
      if (prev == nullptr) return kGxBadArgument;
      T = prev->m_oTangent;
    }
    pt->m_oTangent = T;
  } else {
    GxVector3d T = c[1] - Dot(c[1], N) * N;
    if (T.SquaredLength() < 1e-24) {
      if (prev == nullptr) return kGxBadArgument;
      T = prev->m_oTangent;
    }
    pt->m_oTangent = T;
    double duv[1][2];
    GxVector3d su = Su, sv = Sv;
    // At a pole a vanished partial is rebuilt from the normal so that the
    // tangent still decomposes.
    if (su.SquaredLength() < 1e-24) su = Cross(sv, N);
    if (sv.SquaredLength() < 1e-24) sv = Cross(N, su);
    if ((status = GxDecomposeInTangentBasis(su, sv, 1, &T, duv)) != kGxSuccess) return status;
    pt->m_aUVTangent[0] = duv[0][0];
    pt->m_aUVTangent[1] = duv[0][1];
  }
  if (prev != nullptr) {
    for (int k = 0; k < 2; ++k)
      if (std::fabs(prev->m_aUVTangent[k]) < 1e-6 && std::fabs(pt->m_aUVTangent[k]) < 1e-6)
        pt->m_aUVTangent[k] = 0.0;
  }
  return kGxSuccess;
}

GxStatus GxSurfaceDropCurve::CheckChord(const GxTracePnt& cur, const GxTracePnt& next, double hT, double* deviation,
                                        uint32_t* accepted) {
  // The surface point of the uv chord against the foot of the curve point
  // at the same fraction of the step. The corrector left the foot's
  // surface point in the corrected sample, and the sample's own where its
  // local solve started there.
  return MeasureChord(
      cur, next, hT,
      [&](double, const double* uv, const double*, const GxTracePnt& foot, double* e) {
        GxVector3d X = m_oGuessPoint;
        GxStatus status = kGxSuccess;
        if (!m_bGuessPoint || uv[0] != m_aGuessUV[0] || uv[1] != m_aGuessUV[1])
          status = m_pSurface->EvaluatePoint(uv[0], uv[1], &X);
        *e = (X - foot.m_oPoint).SquaredLength();
        return status;
      },
      deviation, accepted);
}
