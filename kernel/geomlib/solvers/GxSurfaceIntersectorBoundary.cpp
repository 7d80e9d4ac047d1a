// Start points on the domain boundaries: each boundary iso-curve of one
// surface met with the other surface. A crossing becomes a seed of the
// tracing; a boundary piece lying on the other surface is an intersection
// curve by itself and goes to the output with its uv curves.
#include <algorithm>
#include <cmath>

#include "geomlib/cache/GxPruningPause.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/solvers/GxSurfaceIntersector.h"
#include "geomlib/surfaces/GxSurface.h"

namespace {

// Whether the boundary line of the domain (index 0 u = umin, 1 v = vmin,
// 2 u = umax, 3 v = vmax) collapses to one point of the surface.
GxStatus IsCollapsedBoundary(const GxSurface& s, const GxExtent2d& d, uint32_t index, bool* collapsed) {
  // Five evenly spaced samples, both ends included, stand for the whole line. The inner ones
  // matter: a full circle starts and ends at one point without being collapsed.
  constexpr int kSamples = 5;
  const bool fixedU = index % 2 == 0;
  const double value = index == 0 ? d.UMin() : index == 1 ? d.VMin() : index == 2 ? d.UMax() : d.VMax();
  const double lo = fixedU ? d.VMin() : d.UMin(), hi = fixedU ? d.VMax() : d.UMax();
  GxVector3d first;
  double spread = 0.0, size = 0.0;
  for (int i = 0; i < kSamples; ++i) {
    const double t = lo + (hi - lo) * i / (kSamples - 1);
    GxVector3d p;
    const GxStatus status = fixedU ? s.EvaluatePoint(value, t, &p) : s.EvaluatePoint(t, value, &p);
    if (status != kGxSuccess) return status;
    if (i == 0) first = p;
    spread = std::max(spread, (p - first).Length());
    // The largest coordinate scales the limit on the spread: coordinates up to 99 allow 1e-10, and
    // the added 1 keeps the limit above zero at the origin. A parameter range shorter than 1e-12
    // counts as collapsed whatever the spread.
    size = std::max({size, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
  }
  *collapsed = spread <= (size + 1.0) * 1e-12 || hi - lo < 1e-12;
  return kGxSuccess;
}

// The line of the boundary in its own parameter plane over [a, b] of the
// running parameter.
GxStatus BoundaryLine(GxContext* context, bool fixedU, double value, double a, double b, GxBSplineCurve** line) {
  const GxVector3d start = fixedU ? GxVector3d{value, a, 0.0} : GxVector3d{a, value, 0.0};
  const GxVector3d end = fixedU ? GxVector3d{value, b, 0.0} : GxVector3d{b, value, 0.0};
  GxTA<GxVector3d> points;
  points.Add(start);
  points.Add(end);
  GxTA<unsigned long> multiplicities;
  // Two points of degree 1 need each end knot twice. With the knots at a and b the line's
  // parameter is the running parameter itself: for u fixed at 3 over [0, 2], t = 0.5 gives (3,
  // 0.5), in step with the boundary curve.
  multiplicities.Add(2);
  multiplicities.Add(2);
  GxTA<double> knots;
  knots.Add(a);
  knots.Add(b);
  GxBSplineCurve* made = nullptr;
  const GxStatus status = GxBSplineCurve::CreateWithMultiplicities(context, 2, 1, points, kGxCurveFormGeneral,
                                                                   multiplicities, knots, 1, nullptr, nullptr, made);
  if (status != kGxSuccess) return status;
  // Success without a curve is reported as lack of memory, so a caller that gets kGxSuccess holds
  // a curve it must delete or pass on.
  if (made == nullptr) return kGxOutOfMemory;
  *line = made;
  return kGxSuccess;
}

}  // namespace

GxStatus GxClassifyIntersectionCurve(const GxSurface& s1, const GxSurface& s2, const GxCurve& c1, const GxCurve& c2,
                                     GxTsectCurveType* kind) {
  *kind = kGxTsectCurveTransversal;
  GxExtent1d i1, i2;
  c1.GetNaturalInterval(&i1);
  c2.GetNaturalInterval(&i2);
  GxVector3d w1, w2;
  // The x and y of a uv curve's point are u and v on its surface. Each middle is taken in the
  // curve's own interval, so the comparison below needs both middles to stand for the same point
  // in space.
  GxStatus status = c1.EvaluatePoint(0.5 * (i1.m_dMin + i1.m_dMax), &w1);
  if (status == kGxSuccess) status = c2.EvaluatePoint(0.5 * (i2.m_dMin + i2.m_dMax), &w2);
  if (status != kGxSuccess) return status;
  GxVector3d n1, n2;
  if ((status = s1.ComputeUnitNormal(w1.x, w1.y, 1, 1, &n1)) != kGxSuccess) return status;
  if ((status = s2.ComputeUnitNormal(w2.x, w2.y, 1, 1, &n2)) != kGxSuccess) return status;
  const double dot = Dot(n1, n2);
  // Normals more than about 0.08 degrees from parallel (cosine 0.999999) leave the kind
  // transversal; the curvatures are compared only for touching surfaces.
  if (std::fabs(dot) <= 0.999999) return kGxSuccess;
  // Turning a normal round changes the sign of the normal curvatures. Two copies of a sphere of
  // radius 2 with opposite normals have 0.5 and -0.5, and sigma = -1 makes them agree.
  const double sigma = dot < 0.0 ? -1.0 : 1.0;
  double k1 = 0, k2 = 0, m1 = 0, m2 = 0;
  GxVector3d d1, d2, e1, e2;
  if ((status = s1.EvaluateCurvature(w1.x, w1.y, 1, 1, nullptr, nullptr, &k1, &k2, nullptr, nullptr, &d1, &d2)) !=
      kGxSuccess)
    return status;
  if ((status = s2.EvaluateCurvature(w2.x, w2.y, 1, 1, nullptr, nullptr, &m1, &m2, nullptr, nullptr, &e1, &e2)) !=
      kGxSuccess)
    return status;
  const double eps1 = (std::fabs(k1) + 1.0) * 1e-6, eps2 = (std::fabs(k2) + 1.0) * 1e-6;
  const GxTsectCurveType tangential = kGxTsectCurveTangential, coincident = kGxTsectCurveCoincident;
  // With equal principal curvatures, as on a plane or sphere, the principal directions are
  // arbitrary, so only curvatures are compared. Two planes (all 0) are coincident; a plane
  // touching a sphere of radius 2 (0 against 0.5) is tangential.
  if (std::fabs(k1 - k2) < eps1) {
    *kind = std::fabs(m1 - m2) > eps1 || std::fabs(k1 - sigma * m1) > eps1 ? tangential : coincident;
    return kGxSuccess;
  }
  // The first surface bends differently in its two directions and the second does not, so they
  // cannot coincide here.
  if (std::fabs(m1 - m2) < eps1) {
    *kind = tangential;
    return kGxSuccess;
  }
  GxTsectCurveType r = tangential;
  // The first direction of surface 1 may match either direction of surface 2, since a turned
  // normal can swap their order. A cylinder with curvatures (0.5, 0) against its turned copy with
  // (0, -0.5) matches crosswise and is coincident. If neither pairing is parallel, the kind stays
  // tangential.
  if (std::fabs(Dot(d1, e1)) > 0.999999) {
    if (std::fabs(k1 - sigma * m1) > eps1 || std::fabs(k2 - sigma * m2) > eps2) {
      *kind = tangential;
      return kGxSuccess;
    }
    r = coincident;
  }
  if (std::fabs(Dot(d1, e2)) > 0.999999) {
    if (std::fabs(k1 - sigma * m2) > eps1 || std::fabs(k2 - sigma * m1) > eps2) {
      *kind = r;
      return kGxSuccess;
    }
    r = coincident;
  }
  *kind = r;
  return kGxSuccess;
}

GxStatus GxSurfaceIntersector::FindBoundaryStartPoints(const GxExtent3d& commonBox, GxIntersectionCurves& out) {
  // The boundaries are met over the whole of both surfaces.
  GxPruningPause whole1(m_pSurface1, 1), whole2(m_pSurface2, 1);
  GxStatus status = kGxSuccess;
  for (uint32_t k = 0; k < 2; ++k) {
    if (m_aBoundaryPass[k] == 0) continue;
    const GxSurface& own = *GetSurface(k);
    const GxExtent2d& domain = GetDomain(k);
    for (uint32_t index = 0; index < 4; ++index) {
      // The index gives side and direction together: 0 is the lower u, 1 the lower v, 2 the upper
      // u and 3 the upper v, in the numbering IsCollapsedBoundary expects.
      const uint32_t i = index / 2;  // 0 the lower bounds, 1 the upper ones
      const bool fixedU = index % 2 == 0;
      const double flo = fixedU ? domain.VMin() : domain.UMin(), fhi = fixedU ? domain.VMax() : domain.UMax();
      // Lower bound plus width can round to just past the upper bound, and the clamp brings the
      // value back into the domain.
      const double value = std::clamp(fixedU ? domain.UMin() + i * (domain.UMax() - domain.UMin())
                                             : domain.VMin() + i * (domain.VMax() - domain.VMin()),
                                      fixedU ? domain.UMin() : domain.VMin(), fixedU ? domain.UMax() : domain.VMax());
      bool collapsed = false;
      if ((status = IsCollapsedBoundary(own, domain, index, &collapsed)) != kGxSuccess) return status;
      if (collapsed) continue;
      GxBSplineCurve* boundary = nullptr;
      if ((status = own.CreateIsoCurveApproximation(m_pContext, fixedU ? 0 : 1, value, m_dTolerance / 3.0,
                                                    &boundary, &domain)) != kGxSuccess)
        return status;
      if (boundary == nullptr) return kGxOutOfMemory;
      status = SeedsOnBoundary(k, *boundary, fixedU, i, value, GxExtent1d{flo, fhi}, commonBox, out);
      // The boundary is released before the status test, so a failure does not leak it. Overlaps
      // in the output hold their own copy of it.
      delete boundary;
      if (status != kGxSuccess) return status;
    }
  }
  return kGxSuccess;
}

GxStatus GxSurfaceIntersector::SeedAt(uint32_t k, const double own[2], const double other[2], bool degeneracyTest,
                                      const GxTA<GxCurve*>& curves) {
  double uv[4];
  // The order in uv is always surface 1, then surface 2. For k = 1 the own pair goes to uv[2] and
  // uv[3] and the other pair to uv[0] and uv[1].
  uv[2 * k] = own[0], uv[2 * k + 1] = own[1];
  uv[2 * (1 - k)] = other[0], uv[2 * (1 - k) + 1] = other[1];
  if (degeneracyTest) {
    uint32_t direction = 0;
    if (m_pSurface1->IsDegenerateAt(uv[0], uv[1], &direction, nullptr, false) == 1 ||
        m_pSurface2->IsDegenerateAt(uv[2], uv[3], &direction, nullptr, false) == 1)
      return kGxSuccess;
  }
  GxTsectPnt* record = NewPoint();
  if (record == nullptr) return kGxOutOfMemory;
  // A point the evaluation cannot take (a tangency it does not handle) is
  // no seed.
  if (ComputeMarchingDirection(uv, record, nullptr, nullptr) != kGxSuccess) return kGxSuccess;
  // The test needs record->point, which the evaluation above fills in. A failure status is not 0
  // either, so it also drops the seed.
  if (IsPointOnCurves(record->point, curves) != 0) return kGxSuccess;
  // A crossing at a domain corner can be found on both boundaries that meet there; AddSeedPoint
  // keeps one of them.
  return AddSeedPoint(record);
}

GxStatus GxSurfaceIntersector::SeedsOnBoundary(uint32_t k, const GxCurve& boundary, bool fixedU, uint32_t pairIndex,
                                               double value, const GxExtent1d& range, const GxExtent3d& commonBox,
                                               GxIntersectionCurves& out) {
  const GxSurface& other = *GetSurface(1 - k);
  const GxExtent2d& otherDomain = GetDomain(1 - k);
  GxExtent1d natural;
  boundary.GetNaturalInterval(&natural);
  GxExtent3d box;
  GxStatus status = boundary.ComputeBoundingVolume(natural, &box, nullptr);
  if (status != kGxSuccess) return status;
  // Without the margin, a boundary that comes within the tolerance of the common box but does not
  // reach it would be skipped.
  box.Enlarge(m_dTolerance);
  if (box.IsSeparatedFrom(commonBox)) return kGxSuccess;
  GxSolutionArray solutions;
  if ((status = other.IntersectCurve(otherDomain, boundary, range, m_dTolerance, solutions)) != kGxSuccess)
    return status;
  const auto ownAt = [&](double t, double uv[2]) {
    uv[0] = fixedU ? value : t;
    uv[1] = fixedU ? t : value;
  };
  for (uint32_t n = 0; n < solutions.GetCount(); ++n) {
    const GxSolution& sol = solutions[n];
    // For a solution, t1 is the parameter on the boundary curve, while t2 and extra[0] are u and v
    // on the other surface. With u fixed at 0, t1 = 0.3 is the own point (0, 0.3).
    double own[2], at[2] = {sol.a.t2, sol.a.extra[0]};
    ownAt(sol.a.t1, own);
    if (sol.kind != kGxSolutionRange) {
      if ((status = SeedAt(k, own, at, true, out.curves)) != kGxSuccess) return status;
      continue;
    }
    const double a = sol.a.t1, b = sol.b.t1;
    double ownEnd[2], atEnd[2] = {sol.b.t2, sol.b.extra[0]};
    ownAt(b, ownEnd);
    // An overlap of up to a hundredth of the boundary's range, 0.02 on a range of length 2, gives
    // seeds for tracing and no output curve.
    if (std::fabs(b - a) <= (range.m_dMax - range.m_dMin) / 100.0) {
      // A short overlap: crossings at its ends.
      uint32_t direction = 0;
      if (GetSurface(k)->IsDegenerateAt(own[0], own[1], &direction, nullptr, false) == 1 ||
          other.IsDegenerateAt(at[0], at[1], &direction, nullptr, false) == 1)
        continue;
      const double va = sol.a.value, vb = sol.b.value;
      if (fixedU) {
        if (vb > va) status = SeedAt(k, own, at, false, out.curves);
        else if (va > vb) status = SeedAt(k, ownEnd, atEnd, false, out.curves);
      } else {
        status = SeedAt(k, own, at, false, out.curves);
        if (status == kGxSuccess) status = SeedAt(k, ownEnd, atEnd, false, out.curves);
      }
      if (status != kGxSuccess) return status;
      continue;
    }
    // A long overlap: the boundary piece is an intersection curve.
    const double va = std::max(sol.a.value, 1e-12), vb = std::max(sol.b.value, 1e-12);
    // The floor of 1e-12 avoids a division by zero and lets two zero values pass with ratio 1.
    // Values more than a factor of 100 apart, such as 1e-9 and 1e-6, drop the overlap.
    if (va / vb < 0.01 || va / vb > 100.0) continue;
    GxVector3d middle;
    if ((status = boundary.EvaluatePoint(0.5 * (a + b), &middle)) != kGxSuccess) return status;
    // A line that bounds both surfaces is found once in each pass; the second time its middle lies
    // on the curve already in the output.
    if (IsPointOnCurves(middle, out.curves) != 0) continue;
    // The solution may run backwards along the boundary, so its ends are sorted:
    // AddBoundaryOverlap ignores a piece that does not increase.
    if ((status = AddBoundaryOverlap(k, boundary, fixedU, pairIndex, value, GxExtent1d{std::min(a, b), std::max(a, b)},
                                     out)) != kGxSuccess)
      return status;
  }
  return kGxSuccess;
}

GxStatus GxSurfaceIntersector::AddBoundaryOverlap(uint32_t k, const GxCurve& boundary, bool fixedU,
                                                  uint32_t pairIndex, double value, const GxExtent1d& piece,
                                                  GxIntersectionCurves& out) {
  // In this negated form the test also turns away a piece whose length is NaN.
  if (!(piece.m_dMax - piece.m_dMin > 1e-12)) return kGxSuccess;
  const GxSurface& other = *GetSurface(1 - k);
  GxCurve* copy = nullptr;
  GxStatus status = boundary.Copy(m_pContext, &copy);
  if (status != kGxSuccess) return status;
  if (copy == nullptr) return kGxOutOfMemory;
  // The copy is trimmed because the boundary belongs to the caller, which uses it for further
  // solutions. From here on, each early return must delete what has been made.
  if ((status = copy->Trim(piece)) != kGxSuccess) {
    delete copy;
    return status;
  }
  GxBSplineCurve* line = nullptr;
  if ((status = BoundaryLine(m_pContext, fixedU, value, piece.m_dMin, piece.m_dMax, &line)) != kGxSuccess) {
    delete copy;
    return status;
  }
  // The piece dropped onto the other surface.
  GxTA<GxCurve*> dropped;
  double deviation = 0.0, closure = 0.0;
  status = other.CreateUVCurvesFromCurve(m_pContext, GetDomain(1 - k), *copy, piece, m_dTolerance, &deviation,
                                         &closure, dropped);
  GxCurve* onOther = nullptr;
  if (status == kGxSuccess && (dropped.GetCount() == 1 || dropped.GetCount() == 2)) {
    // Of two results, pairIndex picks the first for a lower bound and the second for an upper one.
    // The chosen slot is set to null so that the loop below deletes only the rest. With no result
    // or more than two, nothing is chosen and the piece is left out.
    const uint32_t take = dropped.GetCount() == 1 ? 0 : std::min<uint32_t>(pairIndex, 1);
    onOther = dropped[take];
    dropped[take] = nullptr;
  }
  for (uint32_t j = 0; j < dropped.GetCount(); ++j) delete dropped[j];
  // A piece that does not drop within the tolerance is left out.
  if (onOther == nullptr || !(deviation <= m_dTolerance)) {
    // Reached also when the deviation is NaN. The three uv statuses mean only that this piece
    // gives no curve, so the run goes on; another failure is passed up.
    delete onOther;
    delete line;
    delete copy;
    return status == kGxSuccess || status == kGxUVOffDomain || status == kGxUVOffSurface ||
                   status == kGxUVTraceStuck
               ? kGxSuccess
               : status;
  }
  // The output wants the uv curve on surface 1 first. For k = 1 the straight line lies on surface
  // 2, so the dropped curve takes first place.
  GxCurve* c1 = k == 0 ? static_cast<GxCurve*>(line) : onOther;
  GxCurve* c2 = k == 0 ? onOther : static_cast<GxCurve*>(line);
  GxTsectCurveType kind = kGxTsectCurveTransversal;
  if ((status = GxClassifyIntersectionCurve(*m_pSurface1, *m_pSurface2, *c1, *c2, &kind)) != kGxSuccess) {
    delete c1;
    delete c2;
    delete copy;
    return status;
  }
  // The three curves are handed to the output here and no longer deleted in this method, unlike on
  // the failure paths above.
  return out.Add(copy, c1, c2, kind, deviation);
}
