/*
 * Solves f(t) = 0 in one variable by Newton steps from a start value, within an interval if one is
 * set. Solve records the best point of either sign as it goes, and once the steps stop gaining
 * near a zero, Bisect can close in between those two points. In the two watch modes an iterate
 * that beats both its predecessors from between them goes to RefineExtremum instead. All
 * evaluations pass through Eval, and Solve and Bisect accept a point that the function itself
 * declares done. A return of kGxSuccess does not mean a solution; found tells that.
 */
#include "geomlib/cache/GxLocalSolve1d.h"

#include <algorithm>
#include <cmath>

GxEvalFunctionObject::~GxEvalFunctionObject() = default;

GxStatus GxLocalSolve1d::Eval(double t, double& value, double& derivative, bool& done) {
  done = false;
  if (m_pFunction == nullptr) return kGxBadArgument;
  return m_pFunction->Evaluate(t, value, derivative, done);
}

GxStatus GxLocalSolve1d::Solve(double start, double secondTolerance, bool* found, double* result) {
  bool localFound = false;
  double localResult = 0.0;
  if (found == nullptr) found = &localFound;
  if (result == nullptr) result = &localResult;
  *found = false;
  m_dBestNegative = -1e20;
  m_dBestPositive = 1e20;
  m_bNegativeSeen = m_bPositiveSeen = false;
  m_uiIterations = m_uiLowClamps = m_uiHighClamps = 0;
  m_uiClampLimit = 2;
  m_iResult = kNotConverged;
  m_dSecondTolerance = secondTolerance;
  const bool bounded = m_iBounded != 0;
  const double a = m_dMin;
  const double b = m_dMax;
  if (!std::isfinite(start) || (bounded && !(a <= start && start <= b))) return kGxDegenerate;

  double t = start;
  double f = 0.0;
  double df = 0.0;
  bool done = false;
  if (Eval(t, f, df, done) != kGxSuccess) {
    if (!bounded) return kGxBadArgument;
    const double delta = (b - a) / 1000.0;
    // When the function cannot be evaluated at the start, one retry moves a thousandth of the
    // interval, staying inside it: in [0, 10] from 4 to 4.01, but from 10 to 9.99.
    t = t + delta <= b ? t + delta : t - delta;
    if (Eval(t, f, df, done) != kGxSuccess) return kGxBadArgument;
  }
  if (done) {
    *found = true;
    *result = t;
    m_iResult = kSolved;
    return kGxSuccess;
  }
  m_aHistory[0] = Iterate{t, f, df};
  m_aHistory[1] = m_aHistory[2] = m_aHistory[0];
  uint32_t steps = 0;  // iterates made, for the extremum watch
  uint32_t stall = 0;
  double smallest = std::fabs(f);
  double damping = 1.0;
  const double halfWidth = (b - a) / 2.0 + 1e-12;

  while (m_uiIterations < m_uiMaxIterations) {
    if (f < 0.0) {
      m_bNegativeSeen = true;
      if (f > m_dBestNegative) {
        m_dBestNegative = f;
        m_dBestNegativeAt = t;
      }
    } else if (f > 0.0) {
      m_bPositiveSeen = true;
      if (f < m_dBestPositive) {
        m_dBestPositive = f;
        m_dBestPositiveAt = t;
      }
    }
    if (std::fabs(f) < m_dTolerance) {
      *found = true;
      *result = t;
      m_iResult = kSolved;
      m_dFinalValue = f;
      return kGxSuccess;
    }
    // A slope near zero would throw the step far off, so 1 or -1 stands in for it and the step
    // gets the size of f.
    const double slope = std::fabs(df) <= 1e-12 ? (df < 0.0 ? -1.0 : 1.0) : df;
    double s = -f / slope;
    if (!std::isfinite(s)) break;
    if (bounded) {
      uint32_t divisions = 0;
      // No step may exceed half the interval: a width of 10 caps it at 5, and a step of 30 shrinks
      // through 15.1 and 7.6 to 3.8.
      while (std::fabs(s) > halfWidth) {
        s /= 1.98765432;
        if (++divisions > 100) return kGxBadArgument;
      }
    }
    // On the last allowed round, damp the steps and grant 20 more rounds,
    // until the damping reaches its floor.
    if (m_uiIterations > 20 && m_uiIterations + 1 == m_uiMaxIterations && damping > 0.0001) {
      // Halving runs from 1 down to 2^-14, so there are at most 14 grants, or 280 extra rounds.
      damping /= 2.0;
      s *= damping;
      m_uiIterations -= 20;
    }
    double tn = t + s;
    if (bounded && (tn < a || tn > b)) {
      if (m_iPeriodic != 0 && b > a) {
        const double period = b - a;
        // fmod keeps the sign of its first argument, hence the added period: in [0, 10] a tn of -3
        // stays -3 here and then becomes 7.
        tn = a + std::fmod(tn - a, period);
        if (tn < a) tn += period;
        if (tn > b) tn = b;
      } else if (tn < a) {
        tn = a;
        // Clamps are counted over the whole run, not in a row; the third one at this end gives up
        // there with found false.
        if (++m_uiLowClamps > m_uiClampLimit) {
          *result = a;
          *found = false;
          m_iResult = kAtDomainEnd;
          m_dFinalValue = f;
          return kGxSuccess;
        }
      } else {
        tn = b;
        if (++m_uiHighClamps > m_uiClampLimit) {
          *result = b;
          *found = false;
          m_iResult = kAtDomainEnd;
          m_dFinalValue = f;
          return kGxSuccess;
        }
      }
    }
    m_aHistory[2] = m_aHistory[1];
    m_aHistory[1] = m_aHistory[0];
    const double fPrev = f;
    const double tPrev = t;
    if (Eval(tn, f, df, done) != kGxSuccess) {
      *found = false;
      return kGxBadArgument;
    }
    t = tn;
    m_aHistory[0] = Iterate{t, f, df};
    ++steps;
    bool stalled = false;
    if (std::fabs(f) < smallest) {
      smallest = std::fabs(f);
      stall = 0;
    } else if (++stall >= 4 && std::fabs(f) < secondTolerance) {
      stalled = true;
    }
    if (done) {
      *found = true;
      *result = t;
      m_iResult = kSolved;
      m_dFinalValue = f;
      return kGxSuccess;
    }
    if (stalled) break;
    if ((m_iMode == kWatchMaximum || m_iMode == kWatchMinimum) && steps >= 2) {
      const Iterate& p1 = m_aHistory[1];
      const Iterate& p2 = m_aHistory[2];
      const bool maximum = m_iMode == kWatchMaximum;
      const bool beyond = maximum ? (f > p1.f && f > p2.f) : (f < p1.f && f < p2.f);
      const double lo = std::min(p1.t, p2.t);
      const double hi = std::max(p1.t, p2.t);
      // The newest point lies between the two before it and beats both, so they bracket an
      // extremum: values 1 at t = 0, 2 at t = 4 and now 3 at t = 2 put a maximum in [0, 4].
      if (beyond && lo < t && t < hi) {
        *found = true;
        const GxStatus status = RefineExtremum(lo, hi, t, m_dTolerance, maximum, result, &m_dFinalValue);
        return status;
      }
    }
    // The step neither reduced |f| nor changed its sign. If both signs have been seen and the
    // point still moves, the loop ends and the checks after it decide; otherwise it goes on until
    // the step is negligible.
    if (std::fabs(fPrev) <= std::fabs(f) && std::signbit(f) == std::signbit(fPrev)) {
      const bool bothSigns = m_bNegativeSeen && m_bPositiveSeen;
      if (f == fPrev || t == tPrev || !bothSigns) {
        if (std::fabs(s) < 1e-12) {
          *result = t;
          *found = std::fabs(f) < secondTolerance;
          m_iResult = kSolved;
          m_dFinalValue = f;
          return kGxSuccess;
        }
      } else {
        break;
      }
    }
    ++m_uiIterations;
  }

  // The last value must be under the second tolerance, except in kAcceptAtLoopEnd mode, which
  // takes it whatever its size.
  if (std::fabs(f) < secondTolerance || m_iMode == kAcceptAtLoopEnd) {
    if (m_bNegativeSeen && m_bPositiveSeen) {
      const GxStatus status =
          Bisect(20, m_dBestNegativeAt, m_dBestPositiveAt, m_dBestNegative, m_dBestPositive, &t, &f);
      if (status != kGxSuccess) return status;
    }
    *found = true;
    *result = t;
    m_iResult = kConvergedAfterLoop;
  } else {
    *result = t;
    *found = false;
  }
  m_dFinalValue = f;
  return kGxSuccess;
}

// Halves the span between a point of negative and one of positive value; which of them has the
// larger t does not matter. When the depth runs out the negative end is the answer, and after 20
// halvings the span is about a millionth of the first.
GxStatus GxLocalSolve1d::Bisect(uint32_t depth, double tNegative, double tPositive, double fNegative,
                                double fPositive, double* t, double* value) {
  for (;; --depth) {
    const double m = (tNegative + tPositive) / 2.0;
    const double close = std::fabs(m) * 1e-24;
    if (depth == 0 || std::fabs(m - tNegative) <= close || std::fabs(m - tPositive) <= close) {
      *t = tNegative;
      *value = fNegative;
      return kGxSuccess;
    }
    double fm = 0.0;
    double dfm = 0.0;
    bool done = false;
    if (Eval(m, fm, dfm, done) != kGxSuccess) return kGxBadArgument;
    if (done || fm == 0.0) {
      *t = m;
      *value = fm;
      return kGxSuccess;
    }
    // On a continuous monotone stretch the middle value lies between the end values. One outside
    // them hints at a jump or a pole, so the search stops with the better end.
    const bool worse = (std::fabs(fm) > std::fabs(fNegative) && std::fabs(fm) > std::fabs(fPositive)) ||
                       (fm > 0.0 && std::fabs(fm) > std::fabs(fPositive)) ||
                       (fm < 0.0 && std::fabs(fm) > std::fabs(fNegative));
    if (worse) {
      const bool negativeBetter = std::fabs(fNegative) < std::fabs(fPositive);
      *t = negativeBetter ? tNegative : tPositive;
      *value = negativeBetter ? fNegative : fPositive;
      return kGxSuccess;
    }
    if (fm <= 0.0) {
      tNegative = m;
      fNegative = fm;
    } else {
      tPositive = m;
      fPositive = fm;
    }
  }
}

GxStatus GxLocalSolve1d::RefineExtremum(double a, double b, double inner, double factor, bool maximize, double* t,
                                        double* value) {
  // Minimises g = f (or -f when maximising) with its derivative.
  const double sign = maximize ? -1.0 : 1.0;
  auto g = [&](double at, double& gv, double& dg) {
    double fv = 0.0;
    double dfv = 0.0;
    bool done = false;
    const GxStatus status = Eval(at, fv, dfv, done);
    gv = sign * fv;
    dg = sign * dfv;
    return status;
  };
  if (a > b) std::swap(a, b);
  double x = std::clamp(inner, a, b);
  double fx = 0.0;
  double dx = 0.0;
  if (g(x, fx, dx) != kGxSuccess) return kGxBadArgument;
  // x is the best point so far, w the second best and v an earlier candidate; their slopes feed
  // the secant steps below. As e starts at 0, the first round has to bisect.
  double w = x, v = x, fw = fx, fv = fx, dw = dx, dv = dx;
  double d = 0.0;
  double e = 0.0;
  for (uint32_t iteration = 0; iteration < m_uiMaxIterations; ++iteration) {
    const double xm = 0.5 * (a + b);
    const double tol1 = std::fabs(x) * factor + 1e-12;
    const double tol2 = 2.0 * tol1;
    if (std::fabs(x - xm) <= tol2 - 0.5 * (b - a)) break;
    bool bisect = true;
    if (std::fabs(e) > tol1) {
      double d1 = 2.0 * (b - a);
      double d2 = d1;
      if (dw != dx) d1 = (w - x) * dx / (dx - dw);
      if (dv != dx) d2 = (v - x) * dx / (dx - dv);
      const double u1 = x + d1;
      const double u2 = x + d2;
      const bool ok1 = (a - u1) * (u1 - b) > 0.0 && dx * d1 <= 0.0;
      const bool ok2 = (a - u2) * (u2 - b) > 0.0 && dx * d2 <= 0.0;
      const double olde = e;
      e = d;
      if (ok1 || ok2) {
        d = ok1 && ok2 ? (std::fabs(d1) < std::fabs(d2) ? d1 : d2) : ok1 ? d1 : d2;
        // A secant step may be at most half the step before last; otherwise the round bisects,
        // which keeps misleading slopes from stalling the search.
        if (std::fabs(d) <= std::fabs(0.5 * olde)) {
          const double u = x + d;
          if (u - a < tol2 || b - u < tol2) d = std::copysign(tol1, xm - x);
          bisect = false;
        }
      }
    }
    if (bisect) {
      // Goes to the downhill side: with a = 0, b = 4, x = 1 and a negative dx, e is 3 and d is
      // 1.5, so the next point is 2.5.
      e = dx >= 0.0 ? a - x : b - x;
      d = 0.5 * e;
    }
    double u = 0.0;
    double fu = 0.0;
    double du = 0.0;
    if (std::fabs(d) >= tol1) {
      u = x + d;
      if (g(u, fu, du) != kGxSuccess) return kGxBadArgument;
    } else {
      u = x + std::copysign(tol1, d);
      if (g(u, fu, du) != kGxSuccess) return kGxBadArgument;
      if (fu > fx) break;
    }
    if (fu <= fx) {
      // The worse of the two points becomes the end of the bracket on its side, so the best point
      // stays within it.
      if (u >= x) a = x; else b = x;
      v = w; fv = fw; dv = dw;
      w = x; fw = fx; dw = dx;
      x = u; fx = fu; dx = du;
    } else {
      if (u < x) a = u; else b = u;
      if (fu <= fw || w == x) {
        v = w; fv = fw; dv = dw;
        w = u; fw = fu; dw = du;
      } else if (fu < fv || v == x || v == w) {
        v = u; fv = fu; dv = du;
      }
    }
  }
  *t = x;
  *value = sign * fx;
  return kGxSuccess;
}
