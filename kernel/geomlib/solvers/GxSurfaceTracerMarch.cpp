// The march of the surface tracer from one start point: a predictor-
// corrector walk through the parameter plane whose step is predicted along
// the uv tangent, pulled back onto the curve by the derived tracer's
// corrector, accepted by an angle, a direction and a chord test against a
// cubic Hermite segment, halved on rejection and doubled while easily
// accepted. Steps are lengths along the traced curve: the uv tangent is
// the pre-image of a unit 3D tangent. Every march ends after at most
// kGxTraceMaxIterations ordinary iterations and one final one, whose step
// is tested like the others.
#include <algorithm>
#include <cmath>

#include "geomlib/base/GxExtent3d.h"
#include "geomlib/base/GxPlaneGeometry.h"
#include "geomlib/curves/GxHermiteCurve.h"
#include "geomlib/solvers/GxSurfaceTracer.h"
#include "geomlib/surfaces/GxSurface.h"

namespace {

GxVector3d UV3(const double uv[2]) { return {uv[0], uv[1], 0.0}; }

// The angle between two directions folded into [0, pi].
double AngleOf(const GxVector3d& a, const GxVector3d& b) {
  const double c = Dot(a, b) / (a.Length() * b.Length());
  if (c > 0.999999999999) return 0.0;
  if (c < -0.999999999999) return 3.14159265358979323846;
  return std::acos(c);
}

// The nearest point of the Hermite cubic over [0, 1] to the point: the
// best of 16 samples refined by Newton steps on the squared distance.
double NearestOnHermite(const GxHermiteCurve& h, const GxVector3d& p) {
  double best = 0.0, bestD = 1e300;
  for (int i = 0; i <= 16; ++i) {
    GxVector3d q;
    if (h.EvaluatePoint(i / 16.0, &q) != kGxSuccess) continue;
    const double d = (q - p).SquaredLength();
    if (d < bestD) bestD = d, best = i / 16.0;
  }
  double t = best;
  for (int it = 0; it < 20; ++it) {
    GxVector3d d[3];
    if (h.Evaluate(t, 2, true, d) != kGxSuccess) break;
    const GxVector3d r = d[0] - p;
    const double g = Dot(r, d[1]), H = Dot(d[1], d[1]) + Dot(r, d[2]);
    if (!(std::fabs(H) > 1e-300)) break;
    const double next = std::clamp(t - g / H, 0.0, 1.0);
    if (std::fabs(next - t) < 1e-14) break;
    t = next;
  }
  GxVector3d q;
  if (h.EvaluatePoint(t, &q) != kGxSuccess) return std::sqrt(bestD);
  return std::min(std::sqrt(bestD), (q - p).Length());
}

}  // namespace

GxStatus GxSurfaceTracer::TraceFromPoint(GxTracePnt* start, const GxTA<GxCurve*>& curves3d) {
  m_uiClosed = 0;
  uint32_t n = 0;
  GxStatus status;
  if (m_aBranch.GetCount() == 0) {
    const double uv[2] = {start->m_aUV[0], start->m_aUV[1]};
    // A start whose evaluation fails is dropped without an error.
    if (EvaluateTracePoint(uv, start, nullptr) != kGxSuccess) return kGxSuccess;
    if (start->m_uiKind == kGxTraceIsolated) {
      if (IsOnTracedCurves(start->m_oPoint, curves3d) != 0) return kGxSuccess;
      start->m_dParam = 0.0;
      start->m_dValue = 0.0;
      return AppendToBranch(start);
    }
    start->m_dParam = 0.0;
    start->m_dValue = 0.0;
    if ((status = AppendToBranch(start)) != kGxSuccess) return status;
    const double u1 = start->m_aUV[0] + 1e-6 * start->m_aUVTangent[0];
    const double v1 = start->m_aUV[1] + 1e-6 * start->m_aUVTangent[1];
    if (u1 + 1e-11 < m_oDomain.UMin() || v1 + 1e-11 < m_oDomain.VMin() || u1 - 1e-11 > m_oDomain.UMax() ||
        v1 - 1e-11 > m_oDomain.VMax()) {
      m_dDirectionSign = -1.0;
      if ((status = ReverseBranch()) != kGxSuccess) return status;
    }
  }
  bool finalMode = false;
  double requested = 0.0;
  bool onOld = false;
  for (;;) {
    ++n;
    GxTracePnt* last = m_aBranch[m_aBranch.GetCount() - 1];
    double h = 0.0;
    if ((status = ComputeStep(*last, finalMode ? kGxTraceFinalStep : requested, &h)) != kGxSuccess) return status;
    // A step that is no number ends the march (halving it would not).
    if (!std::isfinite(h)) break;
    GxTracePnt* next = NewPoint();
    if (next == nullptr) return kGxOutOfMemory;
    uint32_t accepted = 0, hitBoundary = 0, stop = 0;
    double chordError = 0.0, angleError = 0.0;
    if ((status = Step(last, h, next, &accepted, &chordError, &angleError, &hitBoundary, &stop)) != kGxSuccess)
      return status;
    if (finalMode) {
      // The rest of the way stands only when it passes the tests of every
      // other step: a march that cannot finish within its bound says so
      // rather than end on a point that may lie off the curve. A final
      // step that is no step forward ends the march without a point.
      if (accepted == 0 && stop == 0 && h >= 1e-6) return kGxNotAvailable;
    }
    if (finalMode && accepted != 0) {
      const double a = last->m_oTangent.Length(), b = next->m_oTangent.Length();
      const double c = std::hypot(last->m_aUVTangent[0], last->m_aUVTangent[1]);
      const double d = std::hypot(next->m_aUVTangent[0], next->m_aUVTangent[1]);
      if (b != 0.0 && d != 0.0 && (b / a < 0.1 || b / a > 10.0 || d / c < 0.1 || d / c > 10.0)) {
        next->m_oTangent = (a / b) * next->m_oTangent;
        next->m_aUVTangent[0] *= c / d;
        next->m_aUVTangent[1] *= c / d;
      }
    }
    if (n == 1) onOld = IsOnTracedCurves(next->m_oPoint, curves3d) != 0;
    if (stop != 0) break;
    bool halved = false;
    while (accepted == 0) {
      h *= 0.5;
      halved = true;
      if (!(h >= 1e-6)) break;
      if ((status = Step(last, h, next, &accepted, &chordError, &angleError, &hitBoundary, &stop)) != kGxSuccess)
        return status;
      if (stop != 0) break;
    }
    if (accepted == 0) break;
    if (!halved && hitBoundary == 0 && chordError < 0.125 * m_dLengthTolerance &&
        angleError < 0.5 * m_dAngleTolerance) {
      double p = next->m_dParam;
      GxTracePnt kept = *next;
      // Each doubling at least doubles h; the domain and the step rule
      // clip it long before this bound.
      for (int doublings = 0; accepted != 0 && hitBoundary == 0 && doublings < 64; ++doublings) {
        kept = *next;
        double h2 = 0.0;
        if ((status = ComputeStep(*last, 2.0 * h, &h2)) != kGxSuccess) return status;
        // No finite longer step: the last accepted one stands.
        if (!std::isfinite(h2)) break;
        h = h2;
        uint32_t stop2 = 0;
        if ((status = Step(last, h, next, &accepted, &chordError, &angleError, &hitBoundary, &stop2)) !=
            kGxSuccess)
          return status;
        if (stop2 != 0) accepted = 0;
        if (accepted != 0 && !(next->m_dParam > p + 1e-12)) accepted = 0;
        if (accepted != 0) p = next->m_dParam;
      }
      if (accepted == 0) {
        h *= 0.5;
        *next = kept;
        hitBoundary = 0;
      }
    }
    if (n == 1 && onOld && IsOnTracedCurves(next->m_oPoint, curves3d) != 0) break;
    if (!(h >= 1e-6)) break;
    uint32_t done = 0;
    if ((status = CheckStop(next, &done)) != kGxSuccess) return status;
    if ((status = AppendToBranch(next)) != kGxSuccess) return status;
    if (n >= kGxTraceMaxIterations) {
      if (finalMode) break;
      finalMode = true;
    } else if (finalMode || done != 0) {
      break;
    }
    requested = h;
  }
  GxTracePnt* end = m_aBranch[m_aBranch.GetCount() - 1];
  if (end->m_uiKind == kGxTraceEndPoint && n >= 2) {
    GxTracePnt* copy = NewPoint();
    if (copy == nullptr) return kGxOutOfMemory;
    *copy = *end;
    return AddStartPoint(copy);
  }
  return kGxSuccess;
}

GxStatus GxSurfaceTracer::ComputeStep(const GxTracePnt&, double requested, double* step) {
  *step = std::fabs(requested) >= 1e-12
              ? requested
              : 0.01 * std::min(m_oDomain.UMax() - m_oDomain.UMin(), m_oDomain.VMax() - m_oDomain.VMin());
  return kGxSuccess;
}

GxStatus GxSurfaceTracer::Step(GxTracePnt* last, double h, GxTracePnt* next, uint32_t* accepted,
                               double* chordError, double* angleError, uint32_t* hitBoundary, uint32_t* stop) {
  *accepted = 0;
  *stop = 0;
  *hitBoundary = 0;
  if (StopsAtEndPoint(*last, hitBoundary, stop)) return kGxSuccess;
  next->m_uiKind = kGxTraceOrdinary;
  const double h1 = GxClipTraceStepToExtent2d(m_oDomain, last->m_aUV, last->m_aUVTangent, h);
  *hitBoundary = h - h * 1e-12 > h1 ? 1 : 0;
  if (!(std::fabs(h1) >= 1e-12)) {
    *stop = 1;
    return kGxSuccess;
  }
  double q[2] = {last->m_aUV[0] + h1 * last->m_aUVTangent[0], last->m_aUV[1] + h1 * last->m_aUVTangent[1]};
  GxClampToExtent2d(m_oDomain, q);
  next->m_dParam = last->m_dParam + h1;
  uint32_t converged = 0;
  double c[2] = {q[0], q[1]};
  GxStatus status = CorrectPoint(*last, q, next, &converged, c);
  if (status != kGxSuccess) return status;
  if (converged == 0) return kGxSuccess;
  if ((status = EvaluateTracePoint(c, next, last)) != kGxSuccess) return status;
  const double d1 = std::hypot(next->m_aUV[0] - last->m_aUV[0], next->m_aUV[1] - last->m_aUV[1]);
  const double d2 = std::hypot(last->m_aUV[0] - q[0], last->m_aUV[1] - q[1]);
  if (d1 < 1e-12 || d2 < 1e-12) {
    *stop = 1;
    return kGxSuccess;
  }
  const double h2 = h1 * d1 / d2;
  next->m_dParam = last->m_dParam + h2;
  if (last->m_oTangent.Length() < 1e-12 || next->m_oTangent.Length() < 1e-12) return kGxDegenerate;
  *angleError = AngleOf(last->m_oTangent, next->m_oTangent);
  if (*angleError > m_dAngleTolerance && h2 > 1e-10) return kGxSuccess;
  double t = 0.0;
  if ((status = GxProjectPointOnLine(UV3(last->m_aUV), UV3(last->m_aUVTangent), UV3(next->m_aUV), &t)) !=
      kGxSuccess)
    return status;
  if (t < 0.0) return kGxSuccess;
  if ((status = CheckChord(*last, *next, h2, chordError, accepted)) != kGxSuccess) return status;
  if (next->m_uiKind == kGxTraceEndPoint) *hitBoundary = 1;
  return kGxSuccess;
}

GxStatus GxSurfaceTracer::CheckChord(const GxTracePnt& last, const GxTracePnt& next, double h, double* chordError,
                                     uint32_t* accepted) {
  // The surface point of each corrected sample against the 3D Hermite
  // cubic of the step.
  const GxHermiteCurve H3(last.m_oPoint, h * last.m_oTangent, next.m_oPoint, h * next.m_oTangent, 3);
  return MeasureChord(
      last, next, h,
      [&](double s, const double*, const double* c, const GxTracePnt&, double* e) {
        GxVector3d C, Q;
        GxStatus status = m_pSurface->EvaluatePoint(c[0], c[1], &Q);
        if (status == kGxSuccess) status = H3.EvaluatePoint(s, &C);
        *e = (C - Q).SquaredLength();
        return status;
      },
      chordError, accepted);
}

GxStatus GxSurfaceTracer::CheckStop(GxTracePnt* next, uint32_t* done) {
  *done = 0;
  if (next->m_uiKind == kGxTraceEndPoint || next->m_uiKind == kGxTraceIsolated) {
    *done = 1;
    return kGxSuccess;
  }
  const uint32_t n = m_aBranch.GetCount();
  const double tol = m_dLengthTolerance;
  if (m_pSeed != nullptr && n >= 2 && m_aBranch[n - 1] != m_pSeed && m_aBranch[n - 2] != m_pSeed) {
    const GxTracePnt* last = m_aBranch[n - 1];
    const double h = next->m_dParam - last->m_dParam;
    const GxHermiteCurve H(last->m_oPoint, h * last->m_oTangent, next->m_oPoint, h * next->m_oTangent, 3);
    GxExtent3d box, seedBox;
    GxExtent1d unit{0.0, 1.0};
    GxStatus status = H.ComputeBoundingVolume(unit, &box, nullptr);
    if (status != kGxSuccess) return status;
    seedBox.Add(m_pSeed->m_oPoint);
    seedBox.Enlarge(2.0 * tol);
    if (GxBoxOverlaps(box, seedBox) && NearestOnHermite(H, m_pSeed->m_oPoint) < 3.0 * tol) {
      const double uv[2] = {m_pSeed->m_aUV[0], m_pSeed->m_aUV[1]};
      if ((status = EvaluateTracePoint(uv, next, nullptr)) != kGxSuccess) return status;
      m_uiClosed = 1;
      *done = 1;
      return kGxSuccess;
    }
  }
  auto b = [](double x) { return (std::fabs(x) + 1.0) * 1e-12; };
  const GxExtent2d& D = m_oDomain;
  const double u = next->m_aUV[0], v = next->m_aUV[1];
  if (!(std::fabs(u - D.UMin()) < b(D.UMin()) || std::fabs(u - D.UMax()) < b(D.UMax()) ||
        std::fabs(v - D.VMin()) < b(D.VMin()) || std::fabs(v - D.VMax()) < b(D.VMax())))
    return kGxSuccess;
  *done = 1;
  for (uint32_t i = m_aStarts.GetCount(); i-- > 0;) {
    const double du = m_aStarts[i]->m_aUV[0] - u, dv = m_aStarts[i]->m_aUV[1] - v;
    if (du * du + dv * dv < 1e-12) m_aStarts.RemoveAt(i);
  }
  return kGxSuccess;
}
