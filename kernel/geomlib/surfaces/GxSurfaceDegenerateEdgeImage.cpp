// The uv image of a curve that has shrunk to a point lying on a collapsed
// edge of the surface: the whole edge, as a straight uv line across the
// extent carried by the curve's interval.
#include <cmath>

#include "geomlib/base/GxContext.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/surfaces/GxSurfaceGrid.h"

namespace {

constexpr double kCollapsedLength = 5e-9;
constexpr int kIsoSamples = 64;

// The length of the iso-line (direction 0 fixes u) over the extent, from
// the iso-curve where it can be built, else from the chords of samples
// (the iso-curve is refused for an iso-line that collapses to a point).
GxStatus IsoLineLength(const GxSurface& s, const GxExtent2d& extent, uint32_t direction, double value,
                       double tolerance, double* length) {
  GxBSplineCurve* iso = nullptr;
  if (s.CreateIsoCurveApproximation(s.GetContext(), direction, value, tolerance, &iso, &extent) == kGxSuccess &&
      iso != nullptr) {
    GxExtent1d range;
    iso->GetNaturalInterval(&range);
    const GxStatus status = iso->ComputeLength(range, tolerance * 0.5, length);
    delete iso;
    return status;
  }
  delete iso;
  const double lo = direction == 0 ? extent.VMin() : extent.UMin(), hi = direction == 0 ? extent.VMax() : extent.UMax();
  double sum = 0.0;
  GxVector3d previous;
  for (int i = 0; i <= kIsoSamples; ++i) {
    const double t = i == kIsoSamples ? hi : lo + (hi - lo) * i / kIsoSamples;
    GxVector3d p;
    const GxStatus status = direction == 0 ? s.EvaluatePoint(value, t, &p) : s.EvaluatePoint(t, value, &p);
    if (status != kGxSuccess) return status;
    if (i > 0) sum += (p - previous).Length();
    previous = p;
  }
  *length = sum;
  return std::isfinite(sum) ? kGxSuccess : kGxBadArgument;
}

}  // namespace

GxStatus GxSurface::MapPointCurveToDegenerateEdge(const GxExtent2d& extent, const GxCurve& curve,
                                                  const GxExtent1d& interval, double u0, double v0, double tolerance,
                                                  uint32_t* mapped, double* distance, GxBSplineCurve** uvCurve) const {
  if (mapped == nullptr || distance == nullptr || uvCurve == nullptr) return kGxBadArgument;
  *mapped = 0;
  if (!GxIsUsableExtent(extent) || interval.IsEmpty() || !std::isfinite(interval.m_dMin) ||
      !std::isfinite(interval.m_dMax) || !(tolerance > 0.0) || !std::isfinite(tolerance))
    return kGxBadArgument;
  // Only a curve that has shrunk to a point maps onto an edge.
  double length = 0.0;
  if (curve.ComputeLength(interval, tolerance * 0.5, &length) != kGxSuccess || !(length <= kCollapsedLength))
    return kGxSuccess;
  GxVector3d q;
  GxStatus status = curve.EvaluatePoint(0.5 * (interval.m_dMin + interval.m_dMax), &q);
  if (status != kGxSuccess) return status;
  bool found = false;
  GxPointSolveResult foot;
  if (ProjectPointFast(extent, 3, q, u0, v0, tolerance * 0.5, false, &found, &foot, false) != kGxSuccess || !found)
    return kGxSuccess;
  uint32_t direction = 0;
  double degeneracyTolerance = tolerance;
  const uint32_t degenerate = IsDegenerateAt(foot.u, foot.v, &direction, &degeneracyTolerance, false);
  if (degenerate != 1) return degenerate == 0 ? kGxSuccess : degenerate;
  // Su vanishing (0) means the edge is the line v = const.
  const bool alongU = direction == 0;
  double edgeLength = 0.0;
  if (IsoLineLength(*this, extent, alongU ? 1 : 0, alongU ? foot.v : foot.u, tolerance, &edgeLength) != kGxSuccess ||
      !(edgeLength <= kCollapsedLength))
    return kGxSuccess;
  const GxVector3d start = alongU ? GxVector3d{extent.UMin(), foot.v, 0.0} : GxVector3d{foot.u, extent.VMin(), 0.0};
  const GxVector3d end = alongU ? GxVector3d{extent.UMax(), foot.v, 0.0} : GxVector3d{foot.u, extent.VMax(), 0.0};
  GxBSplineCurve* line = nullptr;
  status = GxBSplineCurve::CreateLine(GetContext(), 2, start, end, line);
  if (status != kGxSuccess || line == nullptr) {
    delete line;
    return status != kGxSuccess ? status : kGxOutOfMemory;
  }
  status = line->Reparametrize(interval);
  if (status != kGxSuccess) {
    delete line;
    return status;
  }
  *mapped = 1;
  *distance = foot.distance;
  *uvCurve = line;
  return kGxSuccess;
}
