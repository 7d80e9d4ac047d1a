// The output curves of a traced branch: one cubic Bezier segment per step
// in space and in each parameter plane, from the points and their tangents
// scaled by the step's arc length.
#include <algorithm>
#include <cmath>

#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/solvers/GxSurfaceIntersector.h"

namespace {

// Compared with the largest angle between the two surfaces' normals found at the segment ends of a
// branch, in radians.
constexpr double kNearlyTangentAngle = 0.08726646259971647;  // 5 degrees

// Lifts a parameter pair to a vector with z = 0, so the code that builds space curves also builds
// the two parameter curves, with dimension 2.
GxVector3d UV3(const double uv[2]) { return {uv[0], uv[1], 0.0}; }

}  // namespace

// The points are one start followed by three per segment, neighbours sharing the joint, so n knots
// need 3(n - 1) + 1 points: 3 knots need 7. An empty knot array succeeds and adds nothing, so a
// caller has to count what arrived in out.
GxStatus GxCreatePiecewiseBezierCurve(GxContext* context, uint32_t dimension, const GxTA<GxVector3d>& points,
                                      const GxTA<double>& knots, GxTA<GxCurve*>& out) {
  const uint32_t n = knots.GetCount();
  if (n == 0) return kGxSuccess;
  if (points.GetCount() != 3 * (n - 1) + 1) return kGxBadArgument;
  GxTA<unsigned long> multiplicities;
  // Multiplicity 4 clamps the ends and 3 inside keeps the segments separate cubic Beziers. With 3
  // knots the sum is 4 + 3 + 4 = 11, the 7 points plus 4.
  for (uint32_t i = 0; i < n; ++i) multiplicities.Add(i == 0 || i + 1 == n ? 4 : 3);
  if (multiplicities.GetCount() != n) return kGxOutOfMemory;
  GxBSplineCurve* curve = nullptr;
  const GxStatus status = GxBSplineCurve::CreateWithMultiplicities(context, dimension, 3, points, kGxCurveFormGeneral, multiplicities,
                                                                   knots, 1, nullptr, nullptr, curve);
  if (status != kGxSuccess) return status;
  if (curve == nullptr) return kGxOutOfMemory;
  // The new curve belongs to out only once the count has grown; until then it has to be deleted
  // here.
  const uint32_t count = out.GetCount();
  out.Add(curve);
  if (out.GetCount() != count + 1) {
    delete curve;
    return kGxOutOfMemory;
  }
  return kGxSuccess;
}

// Turns the points in m_oBranch into one entry of out and leaves the branch empty on every path. A
// branch too short to carry a curve is a success without an entry.
GxStatus GxSurfaceIntersector::AddBranchCurves(GxIntersectionCurves& out) {
  const uint32_t n = m_oBranch.GetCount();
  GxTA<GxTsectPnt*> p;
  p.SetSize(n);
  if (p.GetCount() != n) {
    m_oBranch.Reset();
    return kGxOutOfMemory;
  }
  GxTsectPnt* r = m_oBranch.Head();
  // The links are read before the list is reset. The records themselves are still read through p
  // afterwards, so this relies on Reset leaving them alive.
  for (uint32_t i = 0; i < n; ++i, r = r->next) p[i] = r;
  m_oBranch.Reset();

  if (n == 1 && p[0]->kind == kGxTsectIsolated) {
    GxBSplineCurve *c = nullptr, *c1 = nullptr, *c2 = nullptr;
    GxStatus status = GxBSplineCurve::CreatePointCurve(m_pContext, 3, p[0]->point, c);
    if (status == kGxSuccess) status = GxBSplineCurve::CreatePointCurve(m_pContext, 2, UV3(p[0]->uv1), c1);
    if (status == kGxSuccess) status = GxBSplineCurve::CreatePointCurve(m_pContext, 2, UV3(p[0]->uv2), c2);
    // Whichever of the three curves were made are freed together; deleting a null pointer does
    // nothing.
    if (status != kGxSuccess || c == nullptr || c1 == nullptr || c2 == nullptr) {
      delete c;
      delete c1;
      delete c2;
      return status != kGxSuccess ? status : kGxOutOfMemory;
    }
    // An isolated contact has no step deviation, so the distance between the two surface points
    // serves as its tolerance.
    const double gap = (p[0]->eval1[kGxTsectS] - p[0]->eval2[kGxTsectS]).Length();
    return out.Add(c, c1, c2, kGxTsectCurvePoint, gap);
  }
  if (n < 2) return kGxSuccess;
  double length = 0.0;
  // The sum stops as soon as it passes the tolerance, since only that fact is needed.
  for (uint32_t i = 1; i < n && length <= m_dTolerance; ++i) length += (p[i]->point - p[i - 1]->point).Length();
  if (length <= m_dTolerance) return kGxSuccess;

  GxTA<GxVector3d> pts, pts1, pts2;
  GxTA<double> knots;
  double tolerance = 0.0, largestAngle = 0.0;
  uint32_t firstEnd = 0;
  for (uint32_t i = 1; i < n; ++i) {
    const GxTsectPnt* a = p[i - 1];
    const GxTsectPnt* b = p[i];
    bool last = false;
    // A last step under a tenth of the one before is merged into it. With s = 0, 1, 2, 2.05 the
    // ratio is 0.05, so the segment starting at s = 1 runs straight to 2.05 and the point at 2 is
    // left out.
    if (n >= 3 && i == n - 2 && p[n - 2]->s - p[n - 3]->s > 0.0 &&
        (p[n - 1]->s - p[n - 2]->s) / (p[n - 2]->s - p[n - 3]->s) < 0.1) {
      b = p[n - 1];
      last = true;
    }
    if (i == 1) firstEnd = last ? n - 1 : 1;
    // The difference in s is the step's arc length. The tangents are unit vectors and duv is the
    // parameter change per unit length, so h / 3 times either gives the inner Bezier points: h =
    // 0.3 puts them 0.1 from the ends in space.
    const double h = b->s - a->s;
    // Only the first segment adds its start; later ones begin at the end point already stored.
    if (i == 1) {
      knots.Add(a->s);
      pts.Add(a->point);
      pts1.Add(UV3(a->uv1));
      pts2.Add(UV3(a->uv2));
      tolerance = std::max(tolerance, a->deviation);
    }
    knots.Add(b->s);
    pts.Add(a->point + (h / 3.0) * a->tangent);
    pts.Add(b->point - (h / 3.0) * b->tangent);
    pts.Add(b->point);
    pts1.Add(UV3(a->uv1) + (h / 3.0) * UV3(a->duv1));
    pts1.Add(UV3(b->uv1) - (h / 3.0) * UV3(b->duv1));
    pts1.Add(UV3(b->uv1));
    pts2.Add(UV3(a->uv2) + (h / 3.0) * UV3(a->duv2));
    pts2.Add(UV3(b->uv2) - (h / 3.0) * UV3(b->duv2));
    pts2.Add(UV3(b->uv2));
    tolerance = std::max(tolerance, b->deviation);
    largestAngle = std::max(largestAngle, b->normalAngle);
    if (last) break;
  }
  const uint32_t segments = knots.GetCount() - 1;
  // This is where a failed Add on one of the arrays shows: the three point arrays must still match
  // the number of knots.
  if (pts.GetCount() != 3 * segments + 1 || pts1.GetCount() != pts.GetCount() || pts2.GetCount() != pts.GetCount())
    return kGxOutOfMemory;
  GxTsectCurveType kind = kGxTsectCurveTransversal;
  if (firstEnd == 1 && p[1]->kind == kGxTsectOneDirection) kind = kGxTsectCurveTangential;
  // One segment gives 4 points and two give 7, so more than 4 means at least two segments.
  if (largestAngle < kNearlyTangentAngle && kind == kGxTsectCurveTransversal && pts.GetCount() > 4)
    kind = kGxTsectCurveNearlyTangent;

  GxTA<GxCurve*> made;
  // The order space, first plane, second plane is what the indices into made rely on below.
  GxStatus status = GxCreatePiecewiseBezierCurve(m_pContext, 3, pts, knots, made);
  if (status == kGxSuccess) status = GxCreatePiecewiseBezierCurve(m_pContext, 2, pts1, knots, made);
  if (status == kGxSuccess) status = GxCreatePiecewiseBezierCurve(m_pContext, 2, pts2, knots, made);
  if (status != kGxSuccess || made.GetCount() != 3) {
    for (uint32_t i = 0; i < made.GetCount(); ++i) delete made[i];
    return status != kGxSuccess ? status : kGxOutOfMemory;
  }
  return out.Add(made[0], made[1], made[2], kind, tolerance);
}

// Each curve is tested against those still kept, so of two identical curves the earlier goes and
// the later stays. Point entries are neither tested, nor used as cover, nor removed.
GxStatus GxSurfaceIntersector::DropCoveredCurves(GxIntersectionCurves& out) {
  // Points spread over a curve, its ends included, that all lie on the
  // others make it a copy; the middle first, where a curve of its own
  // leaves the others. Only the curves whose boxes hold a point are asked.
  constexpr int kSamples = 9;
  constexpr int kOrder[kSamples] = {4, 2, 6, 0, 8, 1, 3, 5, 7};
  const uint32_t n = out.GetCount();
  GxTA<GxExtent3d> boxes;
  boxes.SetSize(n);
  if (boxes.GetCount() != n) return kGxOutOfMemory;
  GxTA<bool> kept;
  for (uint32_t i = 0; i < n; ++i) {
    const bool usable = out.kinds[i] != kGxTsectCurvePoint && out.curves[i] != nullptr;
    kept.Add(usable);
    if (!usable) continue;
    GxExtent1d interval;
    out.curves[i]->GetNaturalInterval(&interval);
    const GxStatus status = out.curves[i]->ComputeBoundingVolume(interval, &boxes[i], nullptr);
    if (status != kGxSuccess) return status;
    // The widest distance at which a point still lies on a curve.
    boxes[i].Enlarge(10.0 * m_dTolerance);
  }
  if (kept.GetCount() != n) return kGxOutOfMemory;
  const auto inBox = [](const GxExtent3d& b, const GxVector3d& x) {
    return x.x >= b.m_oMin.x && x.x <= b.m_oMax.x && x.y >= b.m_oMin.y && x.y <= b.m_oMax.y && x.z >= b.m_oMin.z &&
           x.z <= b.m_oMax.z;
  };
  // Removed entries are marked first and taken out in one pass after.
  bool removed = false;
  for (uint32_t i = 0; i < n; ++i) {
    if (!kept[i]) continue;
    GxExtent1d interval;
    out.curves[i]->GetNaturalInterval(&interval);
    bool covered = true;
    for (int k = 0; k < kSamples && covered; ++k) {
      GxVector3d x;
      // On the interval [2, 6] the order values 4, 0 and 8 give t = 4, 2 and 6: the middle and
      // both ends.
      const double t = interval.m_dMin + (interval.m_dMax - interval.m_dMin) * kOrder[k] / (kSamples - 1);
      const GxStatus status = out.curves[i]->EvaluatePoint(t, &x);
      if (status != kGxSuccess) return status;
      GxTA<GxCurve*> near;
      for (uint32_t j = 0; j < n; ++j)
        if (j != i && kept[j] && inBox(boxes[j], x)) near.Add(out.curves[j]);
      // A failed test on the others keeps the curve.
      covered = near.GetCount() > 0 && IsPointOnCurves(x, near) == 1;
    }
    if (covered) {
      // The mark must be set at once: a dropped curve may no longer cover a later one, or two
      // copies would remove each other.
      kept[i] = false;
      removed = true;
    }
  }
  if (!removed) return kGxSuccess;
  // Going down from the last entry keeps the smaller indices valid while entries are taken out.
  // The kind is tested again because point entries are also marked as not kept.
  for (uint32_t i = n; i-- > 0;)
    if (!kept[i] && out.kinds[i] != kGxTsectCurvePoint && out.curves[i] != nullptr) out.RemoveEntry(i);
  return kGxSuccess;
}
