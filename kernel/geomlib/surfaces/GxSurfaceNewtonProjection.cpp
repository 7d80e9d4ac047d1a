// The Newton projection of a point onto a surface near a start pair: a
// second-order Newton iteration on the distance function (at most 30
// steps, cut at the domain and at the knot lines where the surface loses
// continuity), and, when it does not settle, first-order steps in the
// tangent plane (at most 50, bounded by the thread's time budget). The
// fast projection answers a plane in closed form and hands a B-spline
// surface to it.
#include <algorithm>
#include <cmath>

#include "geomlib/base/GxLineGeometry.h"
#include "geomlib/base/GxTA.h"
#include "geomlib/base/GxTimeBudget.h"
#include "geomlib/surfaces/GxBSplineSurface.h"
#include "geomlib/surfaces/GxPlane.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/surfaces/GxSurfaceGrid.h"
#include "geomlib/surfaces/GxSurfaceNewtonSteps.h"

namespace {

// Moves a (u, v) pair over a surface until the offset from the surface to the given point is
// normal to it within a tolerance. ProjectPointFast solves planes itself and passes B-splines to
// ProjectPointNewton, which checks the input, fills one NewtonRun and hands it to NewtonPhase,
// then to TangentPlanePhase if the first ends without error and without a hit. With extension both
// phases cut steps through GxClipStepToDomain; NewtonPhase also passes them through
// GxLimitStepAtKnotLines, which locates spans with GxFindDistinctKnotSpan. A success status alone
// does not mean that a foot was found, so callers must read the found flag as well.
constexpr int kNewtonIterations = 30;
constexpr int kTangentPlaneIterations = 50;
// Compared with squared lengths, so it treats a vector shorter than 1e-12 as zero.
constexpr double kTiny = 1e-24;

bool Finite(const GxVector3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Orders (ou, ov) at (u, v) on the surface or, with extend, its
// continuation past the domain.
GxStatus EvaluateAt(const GxSurface& s, double u, double v, uint32_t order, uint32_t sideU, uint32_t sideV,
                    bool extend, GxVector3d* out) {
  return extend ? s.EvaluateWithExtension(u, v, order, order, sideU, sideV, 1, true, out)
                : s.Evaluate(u, v, order, order, sideU, sideV, 1, out);
}

GxStatus NormalAt(const GxSurface& s, double u, double v, bool extend, GxVector3d* normal) {
  return extend ? s.ComputeUnitNormalWithExtension(u, v, 1, 1, true, normal)
                : s.ComputeUnitNormal(u, v, 1, 1, normal);
}

// Divides by the length, so the vector must not be zero; NewtonPhase rejects near-zero normals
// just before the call. A vector whose squared length is within 1e-12 of 1 is left as it is.
void NormalizeNearUnit(GxVector3d& n) {
  const double l2 = n.SquaredLength();
  if (std::fabs(l2 - 1.0) > 1e-12) n = (1.0 / std::sqrt(l2)) * n;
}

// The closure of the two directions over the domain, point sets only.
void ClosureOf(const GxSurface& s, const GxExtent2d& d, bool closed[2]) {
  for (uint32_t k = 0; k < 2; ++k) closed[k] = s.IsPositionClosedInDirection(d, k, nullptr) == 1;
}

}  // namespace

// Side decides which span owns a value lying on a knot: 1 takes the span that starts there, 0 the
// one that ends there. With knots 0, 1, 2 the value 1 gives index 1 for side 1 and index 0 for
// side 0. Values outside the knots are clamped to the first or last span.
GxStatus GxFindDistinctKnotSpan(double value, const double* knots, uint32_t count, uint32_t side, uint32_t* index) {
  if (side > 1) return kGxBadArgument;
  if (count < 2) {
    *index = 0;
    return kGxSuccess;
  }
  const double* end = knots + count;
  if (side == 1) {
    // The last knot starts no span, so it gets the index count - 1, one past the last span. This
    // lets a knot walk that ends on it reach the end knot.
    if (value == knots[count - 1]) {
      *index = count - 1;
      return kGxSuccess;
    }
    // K[m] <= x < K[m + 1]
    const std::ptrdiff_t m = std::upper_bound(knots, end, value) - knots - 1;
    *index = static_cast<uint32_t>(std::clamp<std::ptrdiff_t>(m, 0, count - 2));
    return kGxSuccess;
  }
  if (value == knots[0]) {
    *index = 0;
    return kGxSuccess;
  }
  // K[m] < x <= K[m + 1]
  const std::ptrdiff_t m = std::lower_bound(knots, end, value) - knots - 1;
  *index = static_cast<uint32_t>(std::clamp<std::ptrdiff_t>(m, 0, count - 2));
  return kGxSuccess;
}

// Shortens each step component separately, so a cut can change the direction of the step. The flag
// negative is written only when something is cut; otherwise the caller's value stays.
GxStatus GxClipStepToDomain(const GxExtent2d& d, double u, double v, double* du, double* dv, bool* clipped,
                            bool* negative) {
  *clipped = false;
  const auto clip = [&](double x, double lo, double hi, double* dx) {
    bool cut = false;
    // A cut needs a bound strictly between start and target. On [0, 1], x = 0.75 with dx = 0.5 is
    // cut to 0.25, while a step starting at x = 1 may leave the domain freely. From below the
    // domain, the step stops at the lower bound first.
    if (*dx > 0.0 && ((x < hi && hi < x + *dx) || (x < lo && lo < x + *dx))) {
      *dx = (x < lo ? lo : hi) - x;
      cut = true;
    } else if (*dx < 0.0 && ((x + *dx < hi && hi < x) || (x + *dx < lo && lo < x))) {
      *dx = (x > hi ? hi : lo) - x;
      cut = true;
    }
    if (cut) {
      *clipped = true;
      *negative = *dx < 0.0;
    }
  };
  // The order matters when both components are cut: v comes last, so negative then tells the
  // direction of the v step.
  clip(u, d.UMin(), d.UMax(), du);
  clip(v, d.VMin(), d.VMax(), dv);
  return kGxSuccess;
}

// Changes du, dv and the sides in place, and reports in continuityU and continuityV the lowest
// continuity met, starting from 2. That value also stands when nothing was examined, as for other
// surface types or when either end of the step is outside the domain.
GxStatus GxLimitStepAtKnotLines(const GxSurface& surface, const GxExtent2d& d, double u, double v, bool extend,
                                uint32_t* sideU, uint32_t* sideV, double* du, double* dv, int32_t* continuityU,
                                int32_t* continuityV) {
  *continuityU = *continuityV = 2;
  if (surface.GetTypeId() != kGxClassBSplineSurface) return kGxSuccess;
  const auto inside = [&](double a, double b) {
    return a >= d.UMin() && a <= d.UMax() && b >= d.VMin() && b <= d.VMax();
  };
  if (!inside(u, v) || !inside(u + *du, v + *dv)) return kGxSuccess;
  const double at[2] = {u, v};
  double* step[2] = {du, dv};
  uint32_t* side[2] = {sideU, sideV};
  int32_t* continuity[2] = {continuityU, continuityV};
  for (uint32_t dir = 0; dir < 2; ++dir) {
    GxTA<double> knots;
    GxTA<unsigned long> mult;
    GxStatus status = surface.GetKnots(dir, knots, &mult);
    if (status != kGxSuccess) return status;
    const uint32_t n = knots.GetCount();
    if (n < 2 || mult.GetCount() != n) continue;
    uint32_t i0 = 0, i1 = 0;
    status = GxFindDistinctKnotSpan(at[dir], &knots[0], n, *side[dir], &i0);
    if (status == kGxSuccess) status = GxFindDistinctKnotSpan(at[dir] + *step[dir], &knots[0], n, *side[dir], &i1);
    if (status != kGxSuccess) return status;
    const int32_t p = surface.GetDegree(dir);
    if (i0 == i1 || p == 1 || n <= 2) continue;
    // An end knot counts one less, so a clamped end of multiplicity p + 1 comes out as p and has
    // continuity 0, like a full break inside.
    const auto multiplicity = [&](uint32_t k) {
      const long m = static_cast<long>(mult[k]);
      return k == 0 || k == n - 1 ? m - 1 : m;
    };
    const int dirStep = i1 > i0 ? 1 : -1;
    // Going up, the first knot met is the end of the start span, i0 + 1; going down, it is the
    // start of that span, i0 itself.
    for (int64_t k = i1 > i0 ? int64_t{i0} + 1 : int64_t{i0}; k >= 0 && k < n; k += dirStep) {
      const bool endKnot = k == 0 || k == n - 1;
      // With extension the surface continues past its ends, so an end knot neither lowers the
      // continuity nor stops the step.
      if (!(extend && endKnot)) {
        // Degree minus multiplicity: a cubic has continuity 2 at a simple knot, 1 at a double one
        // and 0 at a triple one.
        const long c = p - multiplicity(static_cast<uint32_t>(k));
        if (c < *continuity[dir]) *continuity[dir] = static_cast<int32_t>(c);
        // Derivatives may jump here, so the step ends 1e-12 beyond the knot and the side is set to
        // the one being entered. From u = 0.2 with du = 0.5 and such a knot at 0.5, du becomes 0.3
        // + 1e-12 and sideU becomes 1. The small overshoot lets the next iteration start in the
        // new span instead of stopping at the same knot again.
        if (c == 0) {
          const bool up = *step[dir] > 0.0;
          *side[dir] = up ? 1 : 0;
          *step[dir] = (knots[static_cast<uint32_t>(k)] - at[dir]) + (up ? 1e-12 : -1e-12);
          break;
        }
      }
      if (k == i1) break;
    }
  }
  return kGxSuccess;
}

namespace {

// State shared by both phases. It is filled by position in ProjectPointNewton, so the field order
// must match that list; extend and wrap are both bool, and swapping them would still compile. The
// surface is held by reference and must outlive the run.
struct NewtonRun {
  const GxSurface& s;
  GxVector3d P;
  double tol;
  bool extend, wrap;
  GxExtent2d D;
  bool closed[2];
};

// Phase 1: the Newton iteration; 1000 with found set on acceptance, 1000
// with found clear after its iterations, any other status ends the
// projection.
GxStatus NewtonPhase(NewtonRun& r, double u, double v, bool firstOrderOnly, bool acceptBoundaryMinimum,
                     uint32_t* found, double* outU, double* outV, GxVector3d* foot) {
  const GxExtent2d& D = r.D;
  uint32_t sideU = 1, sideV = 1;
  bool secondOrder = !firstOrderOnly;
  int hu = 0, hv = 0;
  GxVector3d Nprev;
  const double period[2] = {D.UMax() - D.UMin(), D.VMax() - D.VMin()};
  for (int k = 1; k <= kNewtonIterations; ++k) {
    bool normalUsable = true;
    const bool onU = r.extend && (u == D.UMin() || u == D.UMax());
    const bool onV = r.extend && (v == D.VMin() || v == D.VMax());
    GxVector3d S, Su, Sv, Suu, Suv, Svv;
    GxVector3d e[9];
    bool have = false;
    if (secondOrder && EvaluateAt(r.s, u, v, 2, sideU, sideV, r.extend, e) == kGxSuccess) {
      // Derivatives are stored with the v order running fastest, in rows of order + 1: three per
      // row here, so Su is e[3], but two per row for first order, where Su is e[2].
      S = e[0], Sv = e[1], Svv = e[2], Su = e[3], Suv = e[4], Suu = e[6];
      have = true;
    }
    // Reached when second order is switched off or its evaluation failed. Zero second derivatives
    // turn the step below into a first-order one; a failure alone does not switch second order off
    // for later steps.
    if (!have) {
      const GxStatus status = EvaluateAt(r.s, u, v, 1, sideU, sideV, r.extend, e);
      if (status != kGxSuccess) return status;
      S = e[0], Sv = e[1], Su = e[2];
      Suu = Suv = Svv = GxVector3d{};
    }
    if (!Finite(S) || !Finite(Su) || !Finite(Sv) || !Finite(Suu) || !Finite(Suv) || !Finite(Svv))
      return kGxBadArgument;
    const GxVector3d d = r.P - S;
    GxVector3d N = Cross(Su, Sv);
    if (N.SquaredLength() < kTiny) {
      // A tiny cross product can come from short derivatives or from parallel ones. Scaling both
      // to unit length first tells these apart, and the surface is asked for its normal only if a
      // derivative vanishes or the two are really parallel.
      bool fallback = Su.SquaredLength() < kTiny || Sv.SquaredLength() < kTiny;
      if (!fallback) {
        N = Cross((1.0 / Su.Length()) * Su, (1.0 / Sv.Length()) * Sv);
        fallback = N.SquaredLength() < kTiny;
        if (!fallback) N = (1.0 / N.Length()) * N;
      }
      if (fallback) {
        const GxStatus status = NormalAt(r.s, u, v, r.extend, &N);
        if (status != kGxSuccess && status != kGxUVTraceStuck) normalUsable = false;
      }
    }
    // A normal turning by more than a right angle between two steps means that the iteration
    // jumped across a fold or to another part of the surface. The error status ends the whole
    // projection, so the tangent plane phase is not tried.
    if (k > 1 && Dot(N, Nprev) < 0.0) return kGxBadArgument;
    const auto accept = [&] {
      *found = 1;
      *outU = u, *outV = v;
      *foot = S;
      return kGxSuccess;
    };
    // Held on a bound for a few steps: a minimum along that bound when the
    // offset is normal to the bound's own tangent (Sv along u = const).
    if (acceptBoundaryMinimum && !r.extend) {
      // The counters exceed 2 only after three successive steps that started on the bound and
      // pushed outward. The surface normal cannot serve as the test here, since the offset may
      // still lean out across the bound.
      if ((hu > 2 && std::fabs(Dot(d, Sv) / Sv.Length()) < r.tol) ||
          (hv > 2 && std::fabs(Dot(d, Su) / Su.Length()) < r.tol))
        return accept();
    }
    double du = 0.0, dv = 0.0;
    bool useFallback = !normalUsable;
    if (normalUsable) {
      if (N.SquaredLength() < kTiny) return kGxDegenerate;
      NormalizeNearUnit(N);
      // Tests only the tangential part of the offset. The distance itself plays no role, so a
      // point far from the surface is accepted as readily as a near one, and the start pair
      // decides which foot is reached.
      if ((d - Dot(d, N) * N).Length() < r.tol) return accept();
      // Without second derivatives the first step goes to the foot of the point in the tangent
      // plane, so curvature at a poor start pair cannot mislead it. On a bound with extension, the
      // terms across that bound are dropped too.
      if (k == 1 || onU) Suu = Suv = GxVector3d{};
      if (k == 1 || onV) Svv = Suv = GxVector3d{};
      // These are the second derivatives of half the squared distance, and the 2 by 2 system is
      // solved by Cramer's rule. For S = (2u, 3v, 0) and d = (4, 3, 0), a = 4, b = 0 and c = 9, so
      // du = 72 / 36 = 2 and dv = 36 / 36 = 1, which is exact on a plane.
      const double a = Su.SquaredLength() - Dot(d, Suu), b = Dot(Su, Sv) - Dot(d, Suv),
                   c = Sv.SquaredLength() - Dot(d, Svv);
      const double det = a * c - b * b;
      if (det != 0.0) {
        du = (c * Dot(d, Su) - b * Dot(d, Sv)) / det;
        dv = (a * Dot(d, Sv) - b * Dot(d, Su)) / det;
      } else {
        useFallback = true;
      }
    }
    // With no usable normal or a zero determinant, a step is possible only if exactly one
    // derivative is zero, as at a pole; it then follows the other direction alone.
    if (useFallback) {
      const double uu = Su.SquaredLength(), vv = Sv.SquaredLength();
      if (uu == 0.0 && vv == 0.0) return kGxBadArgument;
      if (vv == 0.0) {
        du = Dot(d, Su) / uu, dv = 0.0;
      } else if (uu == 0.0) {
        du = 0.0, dv = Dot(d, Sv) / vv;
      } else {
        return kGxBadArgument;
      }
    }
    if (!std::isfinite(du) || !std::isfinite(dv)) return kGxBadArgument;
    if (r.extend) {
      bool clipped = false, negative = false;
      GxClipStepToDomain(D, u, v, &du, &dv, &clipped, &negative);
    }
    int32_t cu = 2, cv = 2;
    const GxStatus status = GxLimitStepAtKnotLines(r.s, D, u, v, r.extend, &sideU, &sideV, &du, &dv, &cu, &cv);
    if (status != kGxSuccess) return status;
    // Second derivatives jump across such a knot, so the rest of this phase stays first order;
    // nothing sets the flag back.
    if (cu == 1 || cv == 1) secondOrder = false;
    // The ends of the domain: wrapped across a closed direction, held at a
    // bound without extension.
    bool hit[2] = {false, false};
    double* x[2] = {&u, &v};
    double* dx[2] = {&du, &dv};
    const double lo[2] = {D.UMin(), D.VMin()}, hi[2] = {D.UMax(), D.VMax()};
    for (int i = 0; i < 2; ++i) {
      const double P = period[i], dropAbove = i == 0 ? P : 2.0 * P;
      if (*x[i] + *dx[i] > hi[i]) {
        // Wrapping shifts the start by one period and keeps the step: on [0, 1], 0.9 + 0.3 becomes
        // -0.1 + 0.3 = 0.2. A step overshooting by a full period or more is dropped, as is one
        // longer than one period in u or two in v.
        if (r.closed[i] && r.wrap) {
          if (std::fabs(*dx[i]) > dropAbove) {
            *dx[i] = 0.0;
          } else {
            const double n = std::trunc((*x[i] + *dx[i] - hi[i]) / P) + 1.0;
            if (n > 1.0) *dx[i] = 0.0;
            else *x[i] -= n * P;
          }
        } else if (!r.extend) {
          // Must be read before x is overwritten: the step that first arrives at the bound does
          // not count as held, only those that start on it.
          hit[i] = *x[i] == hi[i];
          *x[i] = hi[i];
          *dx[i] = 0.0;
        }
      }
      if (*x[i] + *dx[i] < lo[i]) {
        if (r.closed[i] && r.wrap) {
          if (std::fabs(*dx[i]) > dropAbove) {
            *dx[i] = 0.0;
          } else {
            const double n = std::trunc((lo[i] - (*x[i] + *dx[i])) / P) + 1.0;
            if (n > 1.0) *dx[i] = 0.0;
            else *x[i] += n * P;
          }
        } else if (!r.extend) {
          hit[i] = *x[i] == lo[i];
          *x[i] = lo[i];
          *dx[i] = 0.0;
        }
      }
    }
    if (r.extend) hit[0] = onU, hit[1] = onV;
    hu = hit[0] ? hu + 1 : 0;
    hv = hit[1] ? hv + 1 : 0;
    u += du, v += dv;
    Nprev = N;
  }
  return kGxSuccess;
}

// Phase 2: first-order steps in the tangent plane from the start pair.
GxStatus TangentPlanePhase(NewtonRun& r, double u, double v, uint32_t* found, double* outU, double* outV,
                           GxVector3d* foot) {
  const GxExtent2d& D = r.D;
  if (!r.extend) u = std::clamp(u, D.UMin(), D.UMax()), v = std::clamp(v, D.VMin(), D.VMax());
  double prevLength = -1.0, prevRatio = -1.0;
  // The same closure test as in ProjectPointNewton, on the same domain.
  ClosureOf(r.s, D, r.closed);
  uint32_t sideU = 0, sideV = 1;
  const bool goesOn = r.extend && r.s.IsKindOf(kGxClassBSplineSurface);
  GxVector3d S;
  for (int k = 0; k < kTangentPlaneIterations; ++k) {
    GxVector3d e[4];
    GxStatus status = EvaluateAt(r.s, u, v, 1, sideU, sideV, r.extend, e);
    if (status != kGxSuccess) return status;
    // Running out of time is reported as a bad argument, so callers cannot tell it from invalid
    // input by the status.
    if (GxIsTimeLimitExceeded()) return kGxBadArgument;
    S = e[0];
    const GxVector3d Sv = e[1], Su = e[2];
    if (!Finite(S) || !Finite(Su) || !Finite(Sv)) return kGxBadArgument;
    const GxVector3d d = r.P - S;
    GxVector3d N = Cross(Su, Sv);
    if (N.SquaredLength() < kTiny) {
      status = NormalAt(r.s, u, v, r.extend, &N);
      if (status != kGxSuccess) return status;
      if (N.SquaredLength() < kTiny) return kGxDegenerate;
    }
    N = (1.0 / N.Length()) * N;
    const GxVector3d w = d - Dot(d, N) * N;
    if (w.Length() < r.tol) {
      *found = 1;
      *outU = u, *outV = v;
      *foot = S;
      return kGxSuccess;
    }
    double du = 0.0, s = 0.0;
    // Splits w into surface directions by meeting the line t * Su with the line w + s * Sv. At the
    // crossing w = t * Su - s * Sv, hence dv = -s. With Su = (1, 0, 0), Sv = (0, 2, 0) and w = (3,
    // 4, 0), du = 3 and s = -2, so dv = 2.
    status = GxClosestPointsLineLine(GxVector3d{}, Su, w, Sv, &du, &s);
    if (status != kGxSuccess) return kGxBadArgument;
    double dv = -s;
    if (!std::isfinite(du) || !std::isfinite(dv)) return kGxBadArgument;
    bool clipped = false;
    if (r.extend) {
      bool negative = sideU == 1;
      GxClipStepToDomain(D, u, v, &du, &dv, &clipped, &negative);
      if (clipped) sideU = negative ? 1 : 0;
    }
    const double L = std::sqrt(du * du + dv * dv);
    double ratio = prevLength > 0.0 ? L / prevLength : 1.0;
    if (!clipped) {
      // Gives up, with found still clear, when steps stop shrinking. The first step counts as
      // ratio 1, so lengths 1.0 and 0.95 already end the loop at the second step, while 1.0, 0.5,
      // 0.25 go on. An extended B-spline skips this test and may use all its iterations.
      if (ratio >= 0.0 && ratio > 0.9 && prevRatio > 0.9 && !goesOn) {
        *outU = u, *outV = v;
        return kGxSuccess;
      }
      prevLength = L;
      prevRatio = ratio;
    } else {
      // A cut step says nothing about convergence, so the comparison starts afresh with the next
      // uncut one.
      prevLength = prevRatio = -1.0;
    }
    double* x[2] = {&u, &v};
    double* dx[2] = {&du, &dv};
    const double lo[2] = {D.UMin(), D.VMin()}, hi[2] = {D.UMax(), D.VMax()};
    for (int i = 0; i < 2; ++i) {
      if (*x[i] + *dx[i] > hi[i]) {
        if (r.closed[i] && r.wrap) *x[i] -= hi[i] - lo[i];
        else if (!r.extend) *dx[i] = 0.0, *x[i] = hi[i];
      } else if (*x[i] + *dx[i] < lo[i]) {
        if (r.closed[i] && r.wrap) *x[i] += hi[i] - lo[i];
        else if (!r.extend) *dx[i] = 0.0, *x[i] = lo[i];
      }
    }
    u += du, v += dv;
    *outU = u, *outV = v;
  }
  *foot = S;
  return kGxSuccess;
}

}  // namespace

GxStatus GxSurface::ProjectPointNewton(const GxSurface& surface, const GxVector3d& point, double u0, double v0,
                                       double tolerance, uint32_t* found, double* u, double* v, GxVector3d* foot,
                                       bool extend, bool wrap, bool firstOrderOnly, bool acceptBoundaryMinimum) {
  if (found == nullptr || u == nullptr || v == nullptr || foot == nullptr) return kGxBadArgument;
  *found = 0;
  // Written as a negated comparison so that a NaN tolerance is refused along with zero and
  // negative ones.
  if (!Finite(point) || !std::isfinite(u0) || !std::isfinite(v0) || !(tolerance > 0.0) || !std::isfinite(tolerance))
    return kGxBadArgument;
  NewtonRun run{surface, point, tolerance, extend, wrap, surface.GetNaturalUVDomain(), {false, false}};
  if (!GxIsUsableExtent(run.D)) return kGxBadArgument;
  ClosureOf(surface, run.D, run.closed);
  const GxStatus status = NewtonPhase(run, u0, v0, firstOrderOnly, acceptBoundaryMinimum, found, u, v, foot);
  if (status != kGxSuccess || *found == 1) return status;
  // Starts again from the original pair, so wherever the Newton steps wandered has no influence.
  return TangentPlanePhase(run, u0, v0, found, u, v, foot);
}

// The extent argument is ignored; B-splines are solved over their natural domain. Types other than
// planes and B-splines are refused.
GxStatus GxSurface::ProjectPointFast(const GxExtent2d&, uint32_t mode, const GxVector3d& point, double u0, double v0,
                                     double tolerance, bool extend, bool* found, GxPointSolveResult* result,
                                     bool wrap) const {
  if (found == nullptr || result == nullptr) return kGxBadArgument;
  *found = false;
  if (!Finite(point)) return kGxBadArgument;
  if (GetTypeId() == kGxClassPlane) {
    const GxPlane& plane = static_cast<const GxPlane&>(*this);
    double u = 0.0, v = 0.0;
    plane.ProjectPointToUV(point, &u, &v);
    GxVector3d foot;
    const GxStatus status = plane.EvaluatePoint(u, v, &foot);
    if (status != kGxSuccess) return status;
    if (!std::isfinite(u) || !std::isfinite(v) || !Finite(foot)) return kGxBadArgument;
    // For a plane the result is filled even when found stays false: mode 0 requires the distance
    // to be within the tolerance, and other modes accept any distance.
    result->u = u, result->v = v;
    result->point = foot;
    result->distance = (point - foot).Length();
    result->kind = kGxSolvedOnSurface;
    *found = mode != 0 || result->distance <= tolerance;
    return kGxSuccess;
  }
  if (!IsKindOf(kGxClassBSplineSurface)) return kGxBadArgument;
  if (std::isnan(tolerance)) return kGxBadArgument;
  uint32_t hit = 0;
  double u = 0.0, v = 0.0;
  GxVector3d foot;
  // The floor lets callers pass zero or a negative tolerance, which ProjectPointNewton would
  // refuse: 0 becomes 5e-12, and 1e-3 becomes 5e-4.
  const double tol = std::max(tolerance, 1e-11) * 0.5;
  const GxStatus status =
      ProjectPointNewton(*this, point, u0, v0, tol, &hit, &u, &v, &foot, extend, wrap, false, mode == 3);
  if (status != kGxSuccess) return status;
  // Here found means that the iteration settled; unlike a plane in mode 0, the distance is not
  // compared with the tolerance. Without a hit the result is left untouched and the status is
  // still success.
  if (hit == 1) {
    *found = true;
    result->u = u, result->v = v;
    result->point = foot;
    result->distance = (foot - point).Length();
    result->kind = kGxSolvedOnSurface;
  }
  return kGxSuccess;
}
