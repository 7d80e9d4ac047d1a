#include "geomlib/surfaces/GxCurveSurfaceLineOverlaps.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geomlib/base/GxLineBoxClip.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/surfaces/GxPlane.h"
#include "geomlib/surfaces/GxSurface.h"

namespace {

constexpr uint32_t kSamples = 33;
constexpr uint32_t kBisections = 60;

struct Foot {
  double t = 0.0, u = 0.0, v = 0.0, distance = 0.0;
  bool on = false;
};

struct Line {
  const GxSurface& surface;
  const GxExtent2d& extent;
  GxVector3d point, direction;
  double tolerance;
  // The surface when it is a plane with a sound frame (its nearest points
  // are had without a solve), else null.
  const GxPlane* plane = nullptr;

  // Whether the line's point at t lies on the surface within the limit
  // (at most the tolerance): the local projection from a foot nearby, else
  // the solve over the extent bounded by the tolerance.
  GxStatus At(double t, const Foot* near, Foot* foot, double limit) const {
    *foot = Foot{};
    foot->t = t;
    const GxVector3d x = point + t * direction;
    if (plane != nullptr) {
      // The nearest point of a plane's rectangle: the foot of the
      // perpendicular, moved onto the rectangle along each (orthogonal)
      // axis.
      double u = 0.0, v = 0.0;
      plane->ProjectPointToUV(x, &u, &v);
      u = std::clamp(u, extent.UMin(), extent.UMax());
      v = std::clamp(v, extent.VMin(), extent.VMax());
      GxVector3d on;
      const GxStatus status = plane->EvaluatePoint(u, v, &on);
      if (status != kGxSuccess) return status;
      const double distance = (x - on).Length();
      if (distance <= limit) foot->u = u, foot->v = v, foot->distance = distance, foot->on = true;
      return kGxSuccess;
    }
    if (near != nullptr) {
      bool found = false;
      GxPointSolveResult r;
      const GxStatus status = surface.ProjectPointLocally(extent, x, near->u, near->v, &found, &r);
      if (status != kGxSuccess) return status;
      if (found && r.distance <= limit) {
        foot->u = r.u, foot->v = r.v, foot->distance = r.distance, foot->on = true;
        return kGxSuccess;
      }
    }
    GxSolutionArray found;
    const double bound = tolerance;
    const GxStatus status = surface.SolvePointDistance(extent, 3, x, tolerance, &bound, false, found);
    if (status != kGxSuccess) return status;
    if (found.GetCount() > 0 && found[0].a.value <= limit) {
      foot->u = found[0].a.t1, foot->v = found[0].a.t2, foot->distance = found[0].a.value, foot->on = true;
    }
    return kGxSuccess;
  }

  // The last point on the surface within the limit from the foot on it
  // toward the parameter off it.
  GxStatus End(Foot on, double off, double limit, Foot* end) const {
    for (uint32_t step = 0; step < kBisections && std::fabs(off - on.t) > 1e-13 * (1.0 + std::fabs(on.t)); ++step) {
      Foot middle;
      const GxStatus status = At(0.5 * (on.t + off), &on, &middle, limit);
      if (status != kGxSuccess) return status;
      if (middle.on) on = middle;
      else off = middle.t;
    }
    *end = on;
    return kGxSuccess;
  }
};

GxSolutionEnd EndOf(const Foot& f) {
  GxSolutionEnd e{};
  e.value = f.distance;
  e.t1 = f.t;
  e.t2 = f.u;
  e.extra[0] = f.v;
  return e;
}

}  // namespace

GxStatus GxAddLineSurfaceOverlaps(const GxSurface& surface, const GxExtent2d& extent, const GxCurve& line,
                                  const GxExtent3d& box, const GxVector3d& point, const GxVector3d& direction,
                                  const GxExtent1d& interval, double tolerance, GxSolutionArray& solutions) {
  if (box.IsEmpty()) return kGxSuccess;
  // Grown by a part of its size, so that the part of a line crossing a flat
  // surface is not all within the tolerance of it.
  const double size = (box.m_oMax - box.m_oMin).Length();
  const double grow = std::max(2.0 * tolerance, 1e-3 * size);
  GxExtent3d around = box;
  around.m_oMin = around.m_oMin - GxVector3d{grow, grow, grow};
  around.m_oMax = around.m_oMax + GxVector3d{grow, grow, grow};
  double lo = interval.m_dMin, hi = interval.m_dMax;
  if (!GxClipLineToBox(around, point, direction, &lo, &hi) || !(hi > lo)) return kGxSuccess;
  const GxPlane* plane = surface.GetTypeId() == kGxClassPlane ? static_cast<const GxPlane*>(&surface) : nullptr;
  if (plane != nullptr && (plane->GetFrameStatus() != kGxSuccess || !(extent.UMin() <= extent.UMax()) ||
                           !(extent.VMin() <= extent.VMax())))
    plane = nullptr;
  const Line l{surface, extent, point, direction, tolerance, plane};
  std::vector<Foot> feet(kSamples);
  GxStatus status = kGxSuccess;
  for (uint32_t k = 0; k < kSamples; ++k) {
    const double t = k + 1 == kSamples ? hi : lo + (hi - lo) * k / (kSamples - 1);
    if ((status = l.At(t, k > 0 && feet[k - 1].on ? &feet[k - 1] : nullptr, &feet[k], tolerance)) != kGxSuccess)
      return status;
  }
  std::vector<GxSolution> stretches;
  for (uint32_t i = 0; i < kSamples;) {
    // A run of samples on the surface, the midpoints between them too.
    uint32_t j = i;
    while (feet[i].on && j + 1 < kSamples && feet[j + 1].on) {
      Foot middle;
      if ((status = l.At(0.5 * (feet[j].t + feet[j + 1].t), &feet[j], &middle, tolerance)) != kGxSuccess)
        return status;
      if (!middle.on) break;
      ++j;
    }
    if (j == i) {
      ++i;
      continue;
    }
    // The stretch ends where the line leaves the surface: where its
    // distance passes twice what it is along the stretch, not where it
    // passes the tolerance beyond.
    double along = 0.0;
    for (uint32_t k = i; k <= j; ++k) along = std::max(along, feet[k].distance);
    const double limit = std::min(tolerance, std::max(2.0 * along, 1e-12 * (1.0 + size)));
    Foot first = feet[i], last = feet[j];
    if (i > 0 && (status = l.End(feet[i], feet[i - 1].t, limit, &first)) != kGxSuccess) return status;
    if (j + 1 < kSamples && (status = l.End(feet[j], feet[j + 1].t, limit, &last)) != kGxSuccess) return status;
    GxSolution s{};
    s.kind = kGxSolutionRange;
    s.a = EndOf(first);
    s.b = EndOf(last);
    stretches.push_back(s);
    i = j + 1;
  }
  if (stretches.empty()) return kGxSuccess;
  // The records inside a stretch give way to it; a range that meets one
  // joins it.
  std::vector<GxSolution> kept;
  for (uint32_t k = 0; k < solutions.GetCount(); ++k) {
    const GxSolution& s = solutions[k];
    const double a = s.a.t1, b = s.kind == kGxSolutionRange ? s.b.t1 : s.a.t1;
    bool absorbed = false;
    for (GxSolution& r : stretches) {
      const double e = 1e-9 * (1.0 + std::fabs(r.a.t1) + std::fabs(r.b.t1));
      if (b < r.a.t1 - e || a > r.b.t1 + e) continue;
      absorbed = true;
      if (s.kind == kGxSolutionRange && a < r.a.t1) r.a = s.a;
      if (s.kind == kGxSolutionRange && b > r.b.t1) r.b = s.b;
    }
    if (!absorbed) kept.push_back(s);
  }
  for (GxSolution& r : stretches) {
    r.curve1 = &line;
    r.curve2 = &surface;
    kept.push_back(r);
  }
  std::stable_sort(kept.begin(), kept.end(), [](const GxSolution& x, const GxSolution& y) { return x.a.t1 < y.a.t1; });
  solutions.Empty();
  for (const GxSolution& s : kept) solutions.Add(s);
  return kGxSuccess;
}
