#include "tools/physicalproperties/QmFaceIntegrableAsItStands.h"

#include <cmath>
#include <vector>

#include "qmkgeom/QmgBox.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"
#include "topology/QmCoEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"

namespace QmKernelTools::PhysicalProperties {

namespace {

// Points of each parameter curve in the polygon whose signed area gives a
// loop's sense, and points of a closing segment tested against one point.
constexpr int kCurveSamples = 8;
constexpr int kSegmentSamples = 8;
// The gap between consecutive curves that the integration leaves open, as
// a part of the domain's extent (the face integration's own threshold).
constexpr double kGapOfDomain = 1e-9;

bool stFinite(const QmgVector2d& p) { return std::isfinite(p.m_dX) && std::isfinite(p.m_dY); }

// Whether the surface is the same formula beyond its domain in the face's
// direction u (or v): an angle (the surface repeats every period) or a
// direction its own range leaves unbounded (the domain's bounds are the
// marker of no bound). A loop may lie beyond the domain there, shifted by
// periods or along the axis of a cylinder: its integrals are those of the
// same region of the surface.
bool stIsOpenBeyondDomain(const QmgSurface& surface, bool u) {
  if (surface.IsPeriodic(u)) return true;
  const QmgInterval own = surface.GetOwnRange(u != surface.IsUVSwapped() ? 0 : 1);
  return own.m_dMin <= -kQmgUnboundedParameter && own.m_dMax >= kQmgUnboundedParameter;
}

// The widest span of the loops along the face's direction u (or v): a
// period along an angle (the domain's extent when the period is not known),
// no bound along an unbounded direction, the domain's extent otherwise.
double stWidest(const QmgSurface& surface, bool u, double extent) {
  if (surface.IsPeriodic(u)) {
    const double period = surface.GetPeriod(u);
    return period > 0.0 && std::isfinite(period) ? period : extent;
  }
  return stIsOpenBeyondDomain(surface, u) ? HUGE_VAL : extent;
}

// Whether the surface takes the segment from a to b to one point.
bool stIsPoint(const QmgSurface& surface, const QmgVector2d& a, const QmgVector2d& b, double tolerance) {
  QmgVector3d first;
  if (surface.Evaluate(a, &first) != 0) return false;
  for (int k = 1; k <= kSegmentSamples; ++k) {
    const double t = static_cast<double>(k) / kSegmentSamples;
    QmgVector3d p;
    if (surface.Evaluate(QmgVector2d(a.m_dX + t * (b.m_dX - a.m_dX), a.m_dY + t * (b.m_dY - a.m_dY)), &p) != 0)
      return false;
    if (!((p - first).SquaredLength() <= tolerance * tolerance)) return false;
  }
  return true;
}

}  // namespace

bool IsFaceIntegrableAsItStands(const QmFace& face, double tolerance) {
  const QmgSurface* surface = face.GetSurface();
  if (surface == nullptr) return false;
  const QmgDomain domain = surface->GetDomain();
  const double uExtent = domain.m_max.m_dX - domain.m_min.m_dX, vExtent = domain.m_max.m_dY - domain.m_min.m_dY;
  if (!(uExtent > 0.0 && vExtent > 0.0) || !std::isfinite(uExtent) || !std::isfinite(vExtent)) return false;
  const double uGap = uExtent * kGapOfDomain, vGap = vExtent * kGapOfDomain;
  const bool uOpen = stIsOpenBeyondDomain(*surface, true), vOpen = stIsOpenBeyondDomain(*surface, false);
  // Along an angle the loops together span one period at most: wider, the
  // region they bound in the parameter plane covers a part of the surface
  // more than once.
  const double uWidest = stWidest(*surface, true, uExtent) + uGap;
  const double vWidest = stWidest(*surface, false, vExtent) + vGap;
  QmgBox loops;

  std::vector<double> areas;
  std::vector<QmgVector2d> polygon;
  for (uint32_t l = 0; l < face.GetNumberOfLoops(); ++l) {
    const QmLoop* loop = face.GetLoop(l);
    if (loop == nullptr) return false;
    if (loop->IsVertexLoop()) continue;
    if (loop->GetOrientation() > 1) return false;
    const uint32_t n = loop->GetCoEdges().GetCount();
    if (n == 0) return false;
    polygon.clear();
    for (uint32_t i = 0; i < n; ++i) {
      const QmCoEdge* coEdge = loop->GetCoEdge(i);
      const QmCoEdge* previous = loop->GetCoEdge((i + n - 1) % n);
      if (coEdge == nullptr || previous == nullptr || coEdge->GetUVOrientation() > 1) return false;
      const QmgCurve* uv = coEdge->GetUVCurve();
      if (uv == nullptr) return false;
      QmgVector2d end(0.0, 0.0), start(0.0, 0.0);
      if (previous->GetUVEndPoint(end) != 0 || coEdge->GetUVStartPoint(start) != 0 || !stFinite(end) ||
          !stFinite(start))
        return false;
      if ((std::fabs(start.m_dX - end.m_dX) > uGap || std::fabs(start.m_dY - end.m_dY) > vGap) &&
          !stIsPoint(*surface, end, start, tolerance))
        return false;
      const QmgInterval interval = uv->GetInterval();
      if (!std::isfinite(interval.m_dMin) || !std::isfinite(interval.m_dMax)) return false;
      QmgBox box;
      if (uv->ComputeBox(&interval, &box) != 0 || !box.IsValid()) return false;
      if ((!uOpen && (box.m_min.m_dX < domain.m_min.m_dX - uGap || box.m_max.m_dX > domain.m_max.m_dX + uGap)) ||
          (!vOpen && (box.m_min.m_dY < domain.m_min.m_dY - vGap || box.m_max.m_dY > domain.m_max.m_dY + vGap)))
        return false;
      loops.Extend(box);
      const bool forward = coEdge->GetUVOrientation() != 0;
      for (int k = 0; k <= kCurveSamples; ++k) {
        const double f = static_cast<double>(k) / kCurveSamples;
        const double t = forward ? interval.m_dMin + f * (interval.m_dMax - interval.m_dMin)
                                 : interval.m_dMax - f * (interval.m_dMax - interval.m_dMin);
        QmgVector3d p;
        if (uv->Evaluate(t, 0.0, 0, &p) != 0) return false;
        polygon.emplace_back(p.m_dX, p.m_dY);
      }
    }
    // The shoelace sum of the polygon through the curves' points, the
    // gaps closed by its sides from each curve's end to the next start.
    double twice = 0.0;
    for (size_t k = 0; k < polygon.size(); ++k) {
      const QmgVector2d& a = polygon[k];
      const QmgVector2d& b = polygon[(k + 1) % polygon.size()];
      twice += a.m_dX * b.m_dY - b.m_dX * a.m_dY;
    }
    if (!std::isfinite(twice)) return false;
    areas.push_back(loop->GetOrientation() == 0 ? -twice : twice);
  }
  if (areas.empty()) return false;
  if (loops.m_max.m_dX - loops.m_min.m_dX > uWidest || loops.m_max.m_dY - loops.m_min.m_dY > vWidest) return false;
  size_t largest = 0;
  for (size_t k = 1; k < areas.size(); ++k)
    if (std::fabs(areas[k]) > std::fabs(areas[largest])) largest = k;
  for (size_t k = 0; k < areas.size(); ++k)
    if (k == largest ? !(areas[k] > 0.0) : !(areas[k] < 0.0)) return false;
  return true;
}

}  // namespace QmKernelTools::PhysicalProperties
