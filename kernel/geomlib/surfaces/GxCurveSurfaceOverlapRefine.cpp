#include "geomlib/surfaces/GxCurveSurfaceOverlapRefine.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geomlib/base/GxTA.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/surfaces/GxSurface.h"

namespace {

// Within 2 degrees of the tangent plane: |cos| of the angle to the normal
// below sin(2 degrees).
constexpr double kTangentialSine = 0.03489949670250097;
constexpr double kLongRange = 0.02;

struct DroppedCurves {
  GxTA<GxCurve*> curves;
  ~DroppedCurves() {
    for (uint32_t i = 0; i < curves.GetCount(); ++i) delete curves[i];
  }
};

GxStatus IsTangential(const GxSurface& surface, const GxCurve& curve, const GxSolution& s, bool* tangential) {
  *tangential = false;
  GxVector3d d[2], n;
  GxStatus status = curve.Evaluate(s.a.t1, 1, true, d);
  if (status != kGxSuccess) return status;
  if ((status = surface.ComputeUnitNormal(s.a.t2, s.a.extra[0], 1, 1, &n)) != kGxSuccess) return status;
  const double length = d[1].Length();
  if (!(length > 1e-12) || !(n.Length() > 1e-12)) return kGxSuccess;
  *tangential = std::fabs(Dot(d[1], n)) / (length * n.Length()) < kTangentialSine;
  return kGxSuccess;
}

GxStatus EndOf(const GxSurface& surface, const GxCurve& curve, const GxCurve& uvCurve, double t, GxSolutionEnd* end) {
  GxVector3d uv, p, q;
  GxStatus status = uvCurve.EvaluatePoint(t, &uv);
  if (status == kGxSuccess) status = surface.EvaluatePoint(uv.x, uv.y, &p);
  if (status == kGxSuccess) status = curve.EvaluatePoint(t, &q);
  if (status != kGxSuccess) return status;
  *end = GxSolutionEnd{};
  end->value = (p - q).Length();
  end->t1 = t;
  end->t2 = uv.x;
  end->extra[0] = uv.y;
  return kGxSuccess;
}

}  // namespace

GxStatus GxRefineCurveSurfaceOverlaps(const GxSurface& surface, const GxExtent2d& extent, const GxCurve& curve,
                                      const GxExtent1d& interval, double tolerance, GxSolutionArray& solutions) {
  bool longRange = false;
  for (uint32_t i = 0; i < solutions.GetCount() && !longRange; ++i)
    longRange = solutions[i].kind == kGxSolutionRange &&
                solutions[i].b.t1 - solutions[i].a.t1 > kLongRange * interval.Length();
  if (!longRange) return kGxSuccess;
  DroppedCurves dropped;
  double deviation = 0.0;
  GxStatus status =
      surface.DropCurve(surface.GetContext(), extent, curve, interval, tolerance, &deviation, nullptr, dropped.curves);
  if (status == kGxInterrupted || status == kGxOutOfMemory) return status;
  if (status != kGxSuccess || !(deviation <= tolerance) || dropped.curves.GetCount() == 0) return kGxSuccess;
  std::vector<GxSolution> refined;
  for (uint32_t i = 0; i < dropped.curves.GetCount(); ++i) {
    GxExtent1d range;
    dropped.curves[i]->GetNaturalInterval(&range);
    GxSolution s{};
    s.kind = kGxSolutionRange;
    s.curve1 = &curve;
    s.curve2 = &surface;
    if ((status = EndOf(surface, curve, *dropped.curves[i], range.m_dMin, &s.a)) != kGxSuccess ||
        (status = EndOf(surface, curve, *dropped.curves[i], range.m_dMax, &s.b)) != kGxSuccess)
      return status;
    refined.push_back(s);
  }
  const std::size_t ranges = refined.size();
  for (uint32_t i = 0; i < solutions.GetCount(); ++i) {
    const GxSolution& s = solutions[i];
    if (s.kind != kGxSolutionPoint) continue;
    const double tt = (std::fabs(s.a.t1) + 1.0) * 1e-9;
    bool inside = false;
    for (std::size_t k = 0; k < ranges && !inside; ++k)
      inside = s.a.t1 >= refined[k].a.t1 - tt && s.a.t1 <= refined[k].b.t1 + tt;
    bool tangential = false;
    if ((status = IsTangential(surface, curve, s, &tangential)) != kGxSuccess) return status;
    if (!inside && !tangential) refined.push_back(s);
  }
  std::stable_sort(refined.begin(), refined.end(),
                   [](const GxSolution& a, const GxSolution& b) { return a.a.t1 < b.a.t1; });
  solutions.Empty();
  for (const GxSolution& s : refined) solutions.Add(s);
  return kGxSuccess;
}
