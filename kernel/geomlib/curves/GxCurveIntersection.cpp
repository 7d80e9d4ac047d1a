// The intersection of two curves over the pieces of their evaluation
// caches: for curves without caches yet, the crossings their Bezier spans
// decide at once; else the boxes first, an existence test that gathers the
// region where the pieces meet, the overlaps whose ends are ends of the
// curves, the general solve on what the overlaps leave, then duplicates
// merged, overlaps joined and short false overlaps turned back into points.
#include <algorithm>
#include <cmath>

#include "geomlib/base/GxInterrupt.h"
#include "geomlib/cache/GxCache.h"
#include "geomlib/cache/GxCurveCache.h"
#include "geomlib/cache/GxGlobalCache.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/curves/GxCurveSolverSupport.h"
#include "geomlib/curves/GxSpanCrossings.h"
#include "geomlib/solvers/GxCurveGlobalSolvers.h"

namespace {

double Tol12(double x) { return (std::fabs(x) + 1.0) * 1e-12; }

struct Contact {
  double s;
  double t;
  double distance;
};

uint32_t Samples(const GxCurve& c, const GxCurve& d) { return static_cast<uint32_t>(std::max(c.GetDegree(), d.GetDegree()) + 3); }

GxSolution Range(const GxCurve& c, const GxCurve& d, const Contact& first, const Contact& last) {
  GxSolution r = GxCurveCurvePoint(&c, &d, first.distance, first.s, first.t);
  r.kind = kGxSolutionRange;
  r.paramCount = 2;
  r.b = r.a;
  r.b.value = last.distance;
  r.b.t1 = last.s;
  r.b.t2 = last.t;
  return r;
}

// One overlap from the first to the last contact, or two about a closer
// approach found between them.
GxStatus RecordOverlap(const GxCurve& c, const GxExtent1d& I, const GxCurve& d, const GxExtent1d& J,
                       const GxExtent1d& rc, const GxExtent1d& rd, double tol, const Contact& first,
                       const Contact& last, GxSolutionArray& S) {
  uint32_t found = 0;
  GxSolution s{};
  const GxStatus status = c.SolveCurveCurveLocally(rc, d, rd, 3, tol, nullptr, nullptr, I.m_dMin + 0.5 * (I.m_dMax - I.m_dMin),
                                                   J.m_dMin + 0.5 * (J.m_dMax - J.m_dMin), &found, &s);
  if (status != kGxSuccess) return status;
  const double smaller = std::min(first.distance, last.distance);
  if (found != 0 && s.a.value < 0.5 * smaller && smaller > 1e-10) {
    const Contact middle{s.a.t1, s.a.t2, s.a.value};
    S.Add(Range(c, d, first, middle));
    S.Add(Range(c, d, middle, last));
  } else {
    S.Add(Range(c, d, first, last));
  }
  return kGxSuccess;
}

// Closed curves are halved once each (this one, then the other): a half
// that still counts as closed (a curve shorter than the tolerance) is not
// halved again, or the halving would never end.
constexpr int kMostHalvings = 2;
thread_local int t_halvings = 0;

}  // namespace

GxStatus GxCurve::FindEndOverlaps(const GxExtent1d& interval, const GxCurve& other, const GxExtent1d& otherInterval,
                                  double tol, uint32_t* generalNeeded, GxSolutionArray& S) const {
  S.Empty();
  *generalNeeded = 0;
  if (IsDegenerate()) return kGxSuccess;
  const GxExtent1d I = ResolveInterval(interval), J = other.ResolveInterval(otherInterval);
  const double a = I.m_dMin, b = I.m_dMax, c = J.m_dMin, d = J.m_dMax;
  GxStatus status;

  // A closed curve is searched in two halves, merged by parameters.
  const bool mayHalve = t_halvings < kMostHalvings;
  const bool closedC = mayHalve && IsClosed(I, tol);
  if (closedC || (mayHalve && other.IsClosed(J, tol))) {
    ++t_halvings;
    struct Depth {
      ~Depth() { --t_halvings; }
    } depth;
    GxSolutionArray halves[2];
    uint32_t flags[2] = {0, 0};
    for (int h = 0; h < 2; ++h) {
      const GxExtent1d hi = closedC ? GxExtent1d{h == 0 ? a : 0.5 * (a + b), h == 0 ? 0.5 * (a + b) : b} : I;
      const GxExtent1d hj = closedC ? J : GxExtent1d{h == 0 ? c : 0.5 * (c + d), h == 0 ? 0.5 * (c + d) : d};
      if ((status = FindEndOverlaps(hi, other, hj, tol, &flags[h], halves[h])) != kGxSuccess) return status;
    }
    GxGlobalSolver merger;
    if ((status = merger.Prepare(0, 1, tol, kGxNoBound, nullptr, &S)) != kGxSuccess) return status;
    for (const GxSolutionArray& half : halves)
      for (uint32_t k = 0; k < half.GetCount(); ++k) merger.AddSolution(half[k], kGxOrderByParams);
    const uint32_t flag0 = halves[0].GetCount() > 0 ? flags[0] : 0, flag1 = halves[1].GetCount() > 0 ? flags[1] : 0;
    *generalNeeded = (halves[0].GetCount() == 0 && halves[1].GetCount() == 0) ? 1 : (flag0 | flag1);
    return kGxSuccess;
  }

  // The end tangents, each pointing into its curve.
  GxVector3d ec[2][2], ed[2][2];
  if ((status = Evaluate(a, 1, true, ec[0])) != kGxSuccess || (status = Evaluate(b, 1, true, ec[1])) != kGxSuccess ||
      (status = other.Evaluate(c, 1, true, ed[0])) != kGxSuccess ||
      (status = other.Evaluate(d, 1, true, ed[1])) != kGxSuccess)
    return status;
  ec[1][1] = -1.0 * ec[1][1];
  ed[1][1] = -1.0 * ed[1][1];

  // The contacts of the four ends, in order along this curve.
  Contact contacts[4];
  uint32_t count = 0;
  auto contact = [&](const GxCurve& on, const GxExtent1d& range, const GxVector3d& point, const GxVector3d& direction,
                     bool onOther, double known) -> GxStatus {
    uint32_t found = 0;
    double t = 0.0, distance = 0.0;
    const GxStatus st = on.IsPointOnCurveInDirection(range, point, &direction, tol, nullptr, &found, &t, &distance);
    if (st != kGxSuccess || found == 0 || !(distance < tol)) return st;
    const Contact k = onOther ? Contact{known, t, distance} : Contact{t, known, distance};
    uint32_t at = count++;
    while (at > 0 && contacts[at - 1].s > k.s) {
      contacts[at] = contacts[at - 1];
      --at;
    }
    contacts[at] = k;
    return kGxSuccess;
  };
  if ((status = contact(other, J, ec[0][0], ec[0][1], true, a)) != kGxSuccess ||
      (status = contact(*this, I, ed[0][0], ed[0][1], false, c)) != kGxSuccess ||
      (status = contact(*this, I, ed[1][0], ed[1][1], false, d)) != kGxSuccess ||
      (status = contact(other, J, ec[1][0], ec[1][1], true, b)) != kGxSuccess)
    return status;
  if (count == 0) {
    *generalNeeded = 1;
    return kGxSuccess;
  }
  const Contact& first = contacts[0];
  const Contact& last = contacts[count - 1];
  if (count == 1 || std::fabs(first.s - last.s) <= 1e-12 || std::fabs(first.t - last.t) <= 1e-12) {
    *generalNeeded = 1;
    return kGxSuccess;
  }

  // The contacts' parameters on the other curve in one direction only?
  int sense = 0;
  bool reversed = false;
  for (uint32_t k = 1; k < count; ++k) {
    const double step = contacts[k].t - contacts[k - 1].t;
    if (std::fabs(step) < 1e-12) continue;
    const int here = step > 0.0 ? 1 : -1;
    if (sense != 0 && here != sense) reversed = true;
    sense = here;
  }
  const uint32_t samples = Samples(*this, other);
  if (!reversed) {
    if (!(std::fabs(last.s - first.s) > 1e-6 && std::fabs(last.t - first.t) > 1e-6)) {
      *generalNeeded = 1;
      return kGxSuccess;
    }
    double deviation = 0.0;
    const GxExtent1d rc{first.s, last.s};
    if ((status = ComputeMaximumDeviation(rc, other, first.t, last.t, samples, &tol, &deviation)) != kGxSuccess)
      return status;
    if (deviation > tol) {
      *generalNeeded = 1;
      return kGxSuccess;
    }
    if ((status = RecordOverlap(*this, I, other, J, I, J, tol, first, last, S)) != kGxSuccess) return status;
    *generalNeeded = 1;
    if (std::fabs((last.s - first.s) - (b - a)) <= 1e-12 || std::fabs(std::fabs(last.t - first.t) - (d - c)) <= 1e-12)
      *generalNeeded = 0;
    return kGxSuccess;
  }

  // Reversed contacts: each consecutive pair on its own.
  double sumC = 0.0, sumD = 0.0;
  for (uint32_t k = 0; k + 1 < count; ++k) {
    const Contact& x = contacts[k];
    const Contact& y = contacts[k + 1];
    if (!(std::fabs(y.s - x.s) >= 1e-6 && std::fabs(y.t - x.t) >= 1e-6)) continue;
    double deviation = 0.0;
    if ((status = ComputeMaximumDeviation({x.s, y.s}, other, x.t, y.t, samples, &tol, &deviation)) != kGxSuccess)
      return status;
    if (deviation > tol) {
      *generalNeeded = 1;
      continue;
    }
    const GxExtent1d rd{std::min(x.t, y.t), std::max(x.t, y.t)};
    if ((status = RecordOverlap(*this, I, other, J, {x.s, y.s}, rd, tol, x, y, S)) != kGxSuccess) return status;
    sumC += std::fabs(y.s - x.s);
    sumD += std::fabs(y.t - x.t);
  }
  if (*generalNeeded == 0 && (std::fabs(sumC - (b - a)) >= Tol12(sumC) || std::fabs(sumD - (d - c)) >= Tol12(sumD)))
    *generalNeeded = 1;
  return kGxSuccess;
}

namespace {

// The rounding of a point of C: a gap below it is a meeting on both curves.
GxStatus RoundingAt(const GxCurve& C, double s, double* e) {
  GxVector3d P;
  const GxStatus status = C.EvaluatePoint(s, &P);
  *e = (std::max({std::fabs(P.x), std::fabs(P.y), std::fabs(P.z)}) + 1.0) * 1e-12;
  return status;
}

// The lengths of both curves over their intervals, measured once.
struct Lengths {
  double c = 0.0;
  double d = 0.0;
  bool measured = false;
  double Shorter(const GxCurve& C, const GxExtent1d& I, const GxCurve& D, const GxExtent1d& J) {
    if (!measured) {
      c = C.ApproximateLength(I, 5);
      d = D.ApproximateLength(J, 5);
      measured = true;
    }
    return std::min(c, d);
  }
};

// The distance from C half-way between s0 and s1 to D near the middle of
// t0 and t1 (within J); -1 when no foot is found.
GxStatus GapHalfWay(const GxCurve& C, const GxCurve& D, const GxExtent1d& J, double s0, double s1, double t0,
                    double t1, double* gap) {
  *gap = -1.0;
  GxVector3d P;
  GxStatus status = C.EvaluatePoint(s0 + 0.5 * (s1 - s0), &P);
  if (status != kGxSuccess) return status;
  uint32_t found = 0;
  GxSolution foot{};
  if ((status = D.SolvePointCurveLocally(J, kGxProblemNearest, P, nullptr, nullptr, nullptr, t0 + 0.5 * (t1 - t0),
                                         &found, &foot)) != kGxSuccess)
    return status;
  if (found != 0) *gap = foot.a.value;
  return kGxSuccess;
}

// Whether two point records, each on both curves, are two meetings: the
// curves part between them by more than the rounding over a stretch short
// enough that a range of it would be turned back into one point (a
// touching point met twice lies within the rounding all along).
GxStatus TwoMeetings(const GxCurve& C, const GxExtent1d& I, const GxCurve& D, const GxExtent1d& J,
                     const GxSolution& prev, const GxSolution& cur, Lengths& lengths, bool* two) {
  *two = false;
  if (prev.kind != kGxSolutionPoint || cur.kind != kGxSolutionPoint) return kGxSuccess;
  double e = 0.0, f = 0.0;
  GxStatus status;
  if ((status = RoundingAt(C, prev.a.t1, &e)) != kGxSuccess || (status = RoundingAt(C, cur.a.t1, &f)) != kGxSuccess)
    return status;
  if (!(prev.a.value < e) || !(cur.a.value < f)) return kGxSuccess;
  const GxExtent1d gapC{prev.a.t1, cur.a.t1};
  if (C.ApproximateLength(gapC, 5) > 0.1 * lengths.Shorter(C, I, D, J)) return kGxSuccess;
  double gap = 0.0;
  if ((status = GapHalfWay(C, D, J, prev.a.t1, cur.a.t1, prev.a.t2, cur.a.t2, &gap)) != kGxSuccess) return status;
  *two = gap > 100.0 * std::max(e, f);
  return kGxSuccess;
}

// Whether cur continues prev (the merge pass's rules).
GxStatus SameSolution(const GxCurve& C, const GxExtent1d& I, const GxCurve& D, const GxExtent1d& J, double tol,
                      bool self, const GxSolution& prev, const GxSolution& cur, Lengths& lengths, bool* same) {
  *same = false;
  const GxSolutionEnd& far = prev.kind == kGxSolutionRange ? prev.b : prev.a;
  const double p1 = far.t1, p2 = far.t2, c1 = cur.a.t1, c2 = cur.a.t2;
  const double d1 = p1 - c1, LI = I.m_dMax - I.m_dMin, LJ = J.m_dMax - J.m_dMin;
  if ((std::fabs(d1) < 1e-6 && std::fabs(p2 - c2) * 10.0 > LJ) ||
      (std::fabs(d1) * 10.0 > LI && std::fabs(p2 - c2) < 1e-6))
    return kGxSuccess;
  if (std::fabs(d1) < Tol12(p1) || std::fabs(p2 - c2) < Tol12(p2)) {
    *same = true;
  } else if (c1 <= p1) {
    const double lo = std::min(prev.a.t2, prev.b.t2), hi = std::max(prev.a.t2, prev.b.t2);
    *same = prev.kind == kGxSolutionRange && c2 > lo && c2 < hi;
  } else {
    // A gap on both curves: do they coincide across it?
    const GxExtent1d gapC{p1, c1}, gapD{std::min(p2, c2), std::max(p2, c2)};
    GxVector3d P;
    GxStatus status = C.EvaluatePoint(p1 + 0.45 * (c1 - p1), &P);
    if (status != kGxSuccess) return status;
    uint32_t found = 0;
    double t = 0.0, distance = 0.0;
    double start = gapD.m_dMin + 0.5 * (gapD.m_dMax - gapD.m_dMin);
    if ((status = D.IsPointOnCurveInDirection(gapD, P, nullptr, tol, &start, &found, &t, &distance)) != kGxSuccess)
      return status;
    if (found == 0) return kGxSuccess;
    if (self) {
      GxVector3d e[2], g[2];
      if ((status = C.Evaluate(p1 + 0.45 * (c1 - p1), 1, true, e)) != kGxSuccess ||
          (status = D.Evaluate(t, 1, true, g)) != kGxSuccess)
        return status;
      if (Dot(e[1], g[1]) > 0.0) return kGxSuccess;
    }
    GxVector3d Q;
    if ((status = D.EvaluatePoint(p2 + 0.38 * (c2 - p2), &Q)) != kGxSuccess) return status;
    start = gapC.m_dMin + 0.5 * (gapC.m_dMax - gapC.m_dMin);
    if ((status = C.IsPointOnCurveInDirection(gapC, Q, nullptr, tol, &start, &found, &t, &distance)) != kGxSuccess)
      return status;
    if (found == 0) return kGxSuccess;
    bool two = false;
    if ((status = TwoMeetings(C, I, D, J, prev, cur, lengths, &two)) != kGxSuccess) return status;
    if (two) return kGxSuccess;
    if (c1 - p1 < LI / 1000.0 && gapD.m_dMax - gapD.m_dMin < LJ / 1000.0) {
      *same = true;
    } else {
      double deviation = 0.0;
      if ((status = C.ComputeMaximumDeviation(gapC, D, p2, c2, Samples(C, D), &tol, &deviation)) != kGxSuccess)
        return status;
      *same = deviation < tol;
    }
  }
  if (*same && prev.kind == kGxSolutionRange && cur.kind == kGxSolutionRange) {
    const double wPrev = std::max(prev.b.t1 - prev.a.t1, 1e-12), wCur = std::max(cur.b.t1 - cur.a.t1, 1e-12);
    if (prev.a.value > 1e-12 && prev.a.value > 100000.0 * prev.b.value) *same = false;
    if (cur.b.value > 1e-12 && cur.b.value > 100000.0 * cur.a.value) *same = false;
    if (cur.a.value > 100.0 * cur.b.value && prev.a.value > 100.0 * prev.b.value) *same = true;
    if (wPrev > 1000.0 * wCur) *same = true;
    if (wCur > 1000.0 * wPrev) *same = true;
  }
  return kGxSuccess;
}

// Duplicates merged and overlaps joined, in order along C.
GxStatus MergePass(const GxCurve& C, const GxExtent1d& I, const GxCurve& D, const GxExtent1d& J, double tol,
                   bool self, GxSolutionArray& S) {
  if (S.GetCount() == 0) return kGxSuccess;
  uint32_t k = 0;
  Lengths lengths;
  for (uint32_t i = 1; i < S.GetCount(); ++i) {
    const GxSolution cur = S[i];
    if (self && (cur.a.t1 > cur.a.t2 || std::fabs(cur.a.t1 - cur.a.t2) < 1e-12)) continue;
    GxSolution& prev = S[k];
    bool same = false;
    const GxStatus status = SameSolution(C, I, D, J, tol, self, prev, cur, lengths, &same);
    if (status != kGxSuccess) return status;
    if (same) {
      const GxSolutionEnd& end = cur.kind == kGxSolutionRange ? cur.b : cur.a;
      if (prev.kind != kGxSolutionRange || cur.kind != kGxSolutionRange || end.t1 > prev.b.t1) {
        if (prev.kind != kGxSolutionRange || end.t1 > prev.b.t1) prev.b = end;
        prev.kind = kGxSolutionRange;
      }
    } else {
      S[++k] = cur;
    }
  }
  S.SetSize(k + 1);
  return kGxSuccess;
}

// Whether the curves bend apart in the middle of a range that lies on both
// at its ends: curvature vectors that differ mark a touching point met
// twice and joined, where an overlap would have the curvature of both.
GxStatus BendApart(const GxCurve& C, const GxExtent1d& R1, const GxCurve& D, const GxExtent1d& R2, bool* apart) {
  *apart = false;
  GxVector3d c[3], d[3];
  GxStatus status = C.Evaluate(R1.m_dMin + 0.5 * (R1.m_dMax - R1.m_dMin), 2, true, c);
  if (status != kGxSuccess) return status;
  if ((status = D.Evaluate(R2.m_dMin + 0.5 * (R2.m_dMax - R2.m_dMin), 2, true, d)) != kGxSuccess) return status;
  const auto curvature = [](const GxVector3d* e, GxVector3d* k) {
    const double speed2 = e[1].SquaredLength();
    if (!(speed2 > 1e-24)) return false;
    *k = (1.0 / speed2) * (e[2] - (Dot(e[2], e[1]) / speed2) * e[1]);
    return true;
  };
  GxVector3d kc, kd;
  if (!curvature(c, &kc) || !curvature(d, &kd)) return kGxSuccess;
  *apart = (kc - kd).Length() > 1e-6 * (kc.Length() + kd.Length()) + 1e-10;
  return kGxSuccess;
}

// Whether a range from x, a meeting on both curves, to its far end is
// only the stretch within the tolerance of a crossing at x: the curves
// cross there at a measurable angle and part from x as straight pieces at
// that angle would, every sample between x and the far end at least three
// quarters of that gap (a second meeting inside the range brings them
// closer). *beyond is set when the far end stands for a meeting of its
// own just beyond it, *other then that meeting.
GxStatus CrossingOnly(const GxCurve& C, const GxExtent1d& I, const GxCurve& D, const GxExtent1d& J,
                      double tol, const GxSolutionEnd& x, const GxSolutionEnd& far, bool* only, bool* beyond,
                      GxSolutionEnd* other) {
  *only = false;
  *beyond = false;
  GxVector3d c[2], d[2];
  GxStatus status = C.Evaluate(x.t1, 1, true, c);
  if (status != kGxSuccess) return status;
  if ((status = D.Evaluate(x.t2, 1, true, d)) != kGxSuccess) return status;
  const double lc = c[1].Length(), ld = d[1].Length();
  if (!(lc > 1e-12) || !(ld > 1e-12)) return kGxSuccess;
  const double sine = Cross(c[1], d[1]).Length() / (lc * ld);
  if (!(sine > 1e-6)) return kGxSuccess;
  for (const double f : {0.25, 0.5, 0.75, 1.0}) {
    GxVector3d P;
    if ((status = C.EvaluatePoint(x.t1 + f * (far.t1 - x.t1), &P)) != kGxSuccess) return status;
    uint32_t found = 0;
    GxSolution foot{};
    if ((status = D.SolvePointCurveLocally(J, kGxProblemNearest, P, nullptr, nullptr, nullptr,
                                           x.t2 + f * (far.t2 - x.t2), &found, &foot)) != kGxSuccess)
      return status;
    if (found == 0 || !(foot.a.value >= 0.75 * sine * (P - c[0]).Length())) return kGxSuccess;
  }
  *only = true;
  // The far end may stand for a meeting of its own just beyond it (an end
  // of a piece found within the tolerance of a crossing that the piece
  // then was not searched for): a meeting on both curves found from there.
  uint32_t met = 0;
  double s = 0.0, t = 0.0, distance = 0.0, e = 0.0;
  if ((status = C.IntersectCurveLocally(I, D, J, tol, far.t1, far.t2, &met, &s, &t, &distance)) != kGxSuccess)
    return status;
  if (met == 0 || (status = RoundingAt(C, s, &e)) != kGxSuccess || !(distance < e)) return status;
  if (std::fabs(s - x.t1) > 1e-9 * (std::fabs(x.t1) + 1.0) || std::fabs(t - x.t2) > 1e-9 * (std::fabs(x.t2) + 1.0)) {
    *beyond = true;
    *other = GxSolutionEnd{};
    other->value = distance;
    other->t1 = s;
    other->t2 = t;
  }
  return kGxSuccess;
}

// Overlaps that are short or do not lie on both curves at their ends turn
// back into points.
GxStatus ShortOverlapPass(const GxCurve& C, const GxExtent1d& I, const GxCurve& D, const GxExtent1d& J, double tol,
                          GxSolutionArray& S) {
  double lengthC = 0.0, lengthD = 0.0;
  bool measured = false;
  for (uint32_t i = 0; i < S.GetCount(); ++i) {
    if (GxIsInterruptRequested()) return kGxInterrupted;
    GxSolution& r = S[i];
    if (r.kind != kGxSolutionRange) continue;
    GxVector3d P;
    GxStatus status = C.EvaluatePoint(r.a.t1, &P);
    if (status != kGxSuccess) return status;
    const double e = (std::max({std::fabs(P.x), std::fabs(P.y), std::fabs(P.z)}) + 1.0) * 1e-12;
    const double M = std::max(r.a.value, r.b.value), m = std::min(r.a.value, r.b.value);
    const GxExtent1d R1{std::min(r.a.t1, r.b.t1), std::max(r.a.t1, r.b.t1)};
    const GxExtent1d R2{std::min(r.a.t2, r.b.t2), std::max(r.a.t2, r.b.t2)};
    if (!measured) {
      lengthC = C.ApproximateLength(I, 5);
      lengthD = D.ApproximateLength(J, 5);
      measured = true;
    }
    if (C.ApproximateLength(R1, 5) > 0.1 * std::min(lengthC, lengthD)) continue;
    uint32_t found = 0;
    GxSolution s{};
    if (!(M >= e)) {
      // On both curves at both ends: an overlap, unless it is a tangency,
      // which is one point, the closest approach in the range.
      bool apart = false;
      if ((status = BendApart(C, R1, D, R2, &apart)) != kGxSuccess) return status;
      if (!apart) continue;
      // Curves that part between the ends by more than the rounding meet
      // at both (and maybe between): the range stays.
      double gap = 0.0;
      if ((status = GapHalfWay(C, D, J, r.a.t1, r.b.t1, r.a.t2, r.b.t2, &gap)) != kGxSuccess) return status;
      if (gap > 100.0 * e) continue;
      if ((status = C.SolveCurveCurveLocally(R1, D, R2, 3, tol, nullptr, nullptr,
                                             R1.m_dMin + 0.5 * (R1.m_dMax - R1.m_dMin),
                                             R2.m_dMin + 0.5 * (R2.m_dMax - R2.m_dMin), &found, &s)) != kGxSuccess)
        return status;
      if (found != 0 && s.a.value <= m) {
        r.a = s.a;
      } else if (r.b.value < r.a.value) {
        r.a = r.b;
      }
      r.kind = kGxSolutionPoint;
      r.b = GxSolutionEnd{};
      continue;
    }
    if (R1.m_dMax - R1.m_dMin < (I.m_dMax + 1.0 - I.m_dMin) * 1e-10 ||
        R2.m_dMax - R2.m_dMin < (J.m_dMax + 1.0 - J.m_dMin) * 1e-10) {
      if (r.b.value < r.a.value) r.a = r.b;
      r.kind = kGxSolutionPoint;
      r.b = GxSolutionEnd{};
      continue;
    }
    if (!(m > e)) {
      // One end on both curves: a crossing there, seen again from a point
      // within the tolerance of it, is that crossing.
      const GxSolutionEnd& x = r.a.value <= r.b.value ? r.a : r.b;
      const GxSolutionEnd& far = r.a.value <= r.b.value ? r.b : r.a;
      bool only = false, beyond = false;
      GxSolutionEnd other{};
      if ((status = CrossingOnly(C, I, D, J, tol, x, far, &only, &beyond, &other)) != kGxSuccess) return status;
      if (only) {
        r.kind = kGxSolutionPoint;
        r.a = x;
        r.b = GxSolutionEnd{};
        if (beyond) {
          GxSolution next = r;
          next.a = other;
          const uint32_t before = S.GetCount();
          S.InsertAt(other.t1 < r.a.t1 ? i : i + 1, next);
          if (S.GetCount() != before + 1) return kGxOutOfMemory;
          ++i;
        }
        continue;
      }
    } else {
      if ((status = C.SolveCurveCurveLocally(R1, D, R2, 3, tol, nullptr, nullptr, R1.m_dMin + 0.5 * (R1.m_dMax - R1.m_dMin),
                                             R2.m_dMin + 0.5 * (R2.m_dMax - R2.m_dMin), &found, &s)) != kGxSuccess)
        return status;
      if (found != 0 && s.a.value < 0.5 * m) {
        r.kind = kGxSolutionPoint;
        r.a = s.a;
        r.b = GxSolutionEnd{};
        continue;
      }
    }
    const GxSolutionEnd& from = r.a.value >= r.b.value ? r.a : r.b;
    double t1 = 0.0, t2 = 0.0, distance = 0.0;
    if ((status = C.IntersectCurveLocally(R1, D, R2, tol, from.t1, from.t2, &found, &t1, &t2, &distance)) !=
        kGxSuccess)
      return status;
    const double margin = 0.01 * (R1.m_dMax - R1.m_dMin);
    if (found != 0 && distance < 0.5 * m && t1 > R1.m_dMin + margin && t1 < R1.m_dMax - margin) {
      r.kind = kGxSolutionPoint;
      r.a.value = distance;
      r.a.t1 = t1;
      r.a.t2 = t2;
      r.b = GxSolutionEnd{};
    }
  }
  return kGxSuccess;
}

// Points made twice of one meeting (the two halves of a range split at a
// crossing, each turned back into that crossing) are kept once.
void DropRepeatedPoints(GxSolutionArray& S) {
  if (S.GetCount() == 0) return;
  uint32_t k = 0;
  for (uint32_t i = 1; i < S.GetCount(); ++i) {
    const GxSolution& prev = S[k];
    const GxSolution& cur = S[i];
    if (prev.kind == kGxSolutionPoint && cur.kind == kGxSolutionPoint &&
        std::fabs(prev.a.t1 - cur.a.t1) <= Tol12(prev.a.t1) && std::fabs(prev.a.t2 - cur.a.t2) <= Tol12(prev.a.t2)) {
      if (cur.a.value < prev.a.value) S[k] = cur;
      continue;
    }
    S[++k] = cur;
  }
  S.SetSize(k + 1);
}

}  // namespace

GxStatus GxIntersectCurvesOnCaches(const GxCurve& C, const GxExtent1d& interval, const GxCurve& D,
                                   const GxExtent1d& otherInterval, double tol, GxSolutionArray& S, bool* solved) {
  *solved = false;
  S.Empty();
  // 1. Curves without caches yet: their Bezier spans may decide the
  // crossings at once, without the caches' pieces.
  auto* curve1 = const_cast<GxCurve*>(&C);
  auto* curve2 = const_cast<GxCurve*>(&D);
  if (GxGlobalCache::Of(curve1) != nullptr && GxGlobalCache::Of(curve2) != nullptr &&
      GxGlobalCache::Find(kGxCacheKindCurve, curve1) == nullptr &&
      GxGlobalCache::Find(kGxCacheKindCurve, curve2) == nullptr) {
    bool decided = false;
    const GxStatus found = GxFindSpanCrossings(C, interval, D, otherInterval, tol, S, &decided);
    if (found == kGxSuccess && decided) {
      *solved = true;
      return kGxSuccess;
    }
    S.Empty();
  }
  const GxCurveCachePair caches(C, D);
  if (!caches.Found()) return kGxSuccess;
  *solved = true;
  GxCurveCache* cache1 = caches.First();
  GxCurveCache* cache2 = caches.Second();
  GxExtent1d I = C.ResolveInterval(interval), J = D.ResolveInterval(otherInterval);
  const bool self = cache1 == cache2;

  // 2. Boxes apart.
  GxExtent3d boxC = cache1->GetTree()->GetRoot()->m_oBox;
  boxC.Enlarge(tol);
  if (boxC.IsSeparatedFrom(cache2->GetTree()->GetRoot()->m_oBox)) return kGxSuccess;

  // 3, 4. Whether anything meets, and where.
  GxStatus status;
  {
    GxCCIGlobalSolver existence(cache1->GetTree(), cache2->GetTree(), &I, &J, 0, cache1, cache2);
    if ((status = existence.Run(2, 1, tol, kGxNoBound, nullptr, &S)) != kGxSuccess) return status;
    if (S.GetCount() == 0) return kGxSuccess;
    if (GxSolutionParam(S[0].a, 6) < 1.00001) {
      GxNodeList pair;
      pair.nodes[0] = static_cast<GxTreeNode*>(const_cast<void*>(S[0].nodes[0]));
      pair.nodes[1] = static_cast<GxTreeNode*>(const_cast<void*>(S[0].nodes[1]));
      S.Empty();
      GxCCIGlobalSolver local(cache1->GetTree(), cache2->GetTree(), &I, &J, 0, cache1, cache2);
      if ((status = local.Prepare(0, 1, tol, kGxNoBound, nullptr, &S)) != kGxSuccess) return status;
      int further = 0;
      if ((status = local.LocalSolve(pair, &further)) != kGxSuccess) return status;
      if (self)
        while (S.GetCount() > 0 && (S[0].a.t1 > S[0].a.t2 || std::fabs(S[0].a.t1 - S[0].a.t2) < 1e-12)) S.RemoveAt(0);
      return kGxSuccess;
    }
  }

  // 5. The overlaps that end at curve ends.
  S.Empty();
  if (!self) {
    uint32_t general = 1;
    if ((status = C.FindEndOverlaps(I, D, J, tol, &general, S)) != kGxSuccess) return status;
    if (general == 0) return kGxSuccess;
  }

  // 6. The intervals narrowed by those overlaps.
  const GxSolutionArray& overlaps = S;
  double a = I.m_dMin, b = I.m_dMax, c = J.m_dMin, d = J.m_dMax;
  for (uint32_t i = 0; i < overlaps.GetCount(); ++i) {
    const GxSolution& r = overlaps[i];
    if (r.kind != kGxSolutionRange) continue;
    if (std::fabs(a - r.a.t1) < Tol12(a) && r.b.t1 < b) {
      a = r.b.t1;
      if (std::fabs(b - a) < 1e-12) return kGxSuccess;
    }
    if (std::fabs(b - r.b.t1) < Tol12(b) && r.a.t1 > a) {
      b = r.a.t1;
      if (std::fabs(b - a) < 1e-12) return kGxSuccess;
    }
    const double lo = std::min(r.a.t2, r.b.t2), hi = std::max(r.a.t2, r.b.t2);
    if (std::fabs(c - lo) < Tol12(c)) {
      c = std::min(hi, d);
      d = std::max(hi, d);
      if (std::fabs(d - c) < 1e-12) return kGxSuccess;
    } else if (std::fabs(d - hi) < Tol12(d)) {
      const double nc = std::min(c, lo), nd = std::max(c, lo);
      c = nc;
      d = nd;
      if (std::fabs(d - c) < 1e-12) return kGxSuccess;
    }
  }

  // 7. The general solve on what is left, the overlaps kept with it.
  const GxExtent1d narrowI{a, b}, narrowJ{c, d};
  GxCCIGlobalSolver general(cache1->GetTree(), cache2->GetTree(), &narrowI, &narrowJ, 0, cache1, cache2);
  if ((status = general.Run(0, 1, tol, kGxNoBound, nullptr, &S)) != kGxSuccess) return status;

  // 8. Within one curve, each crossing once (t1 < t2).
  if (self)
    while (S.GetCount() > 0 && (S[0].a.t1 > S[0].a.t2 || std::fabs(S[0].a.t1 - S[0].a.t2) < 1e-12)) S.RemoveAt(0);

  // 9, 10.
  if ((status = MergePass(C, I, D, J, tol, self, S)) != kGxSuccess) return status;
  if ((status = ShortOverlapPass(C, I, D, J, tol, S)) != kGxSuccess) return status;
  DropRepeatedPoints(S);
  return kGxSuccess;
}
