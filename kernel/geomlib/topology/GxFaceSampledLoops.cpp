#include "geomlib/topology/GxFaceSampledLoops.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>
#include <vector>

#include "geomlib/base/GxVector2d.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/curves/GxLine.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/topology/GxEdgeuse.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxLoopuse.h"

namespace {

// Chords per curved parameter curve.
constexpr uint32_t kChords = 12;

double Distance(const GxVector2d& a, const GxVector2d& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
}

// The distance of p from the segment ab.
double SegmentDistance(const GxVector2d& p, const GxVector2d& a, const GxVector2d& b) {
  const double dx = b.x - a.x, dy = b.y - a.y, ll = dx * dx + dy * dy;
  double s = ll > 0.0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / ll : 0.0;
  s = std::clamp(s, 0.0, 1.0);
  return Distance(p, {a.x + s * dx, a.y + s * dy});
}

GxVector2d At(const GxCurve& curve, double t, bool* ok) {
  GxVector3d p{0, 0, 0};
  if (curve.EvaluatePoint(t, &p) != kGxSuccess || !std::isfinite(p.x) || !std::isfinite(p.y)) *ok = false;
  return {p.x, p.y};
}

// The points of a use's parameter curve from one end to the other, and the
// largest sag of a chord measured at its middle. False when a point
// cannot be had.
bool SampleCurve(const GxCurve& curve, std::vector<GxVector2d>& points, double* sag) {
  GxExtent1d interval;
  curve.GetNaturalInterval(&interval);
  const double t0 = interval.m_dMin, t1 = interval.m_dMax;
  if (!std::isfinite(t0) || !std::isfinite(t1) || !(t0 <= t1)) return false;
  points.clear();
  // A polynomial B-spline of degree 1 is its control polygon.
  if (curve.IsKindOf(kGxClassBSplineCurve) && !curve.IsKindOf(kGxClassLine) && curve.GetDegree() == 1 &&
      !curve.IsRational()) {
    GxTA<GxVector3d> control;
    GxTA<double> weights;
    if (static_cast<const GxBSplineCurve&>(curve).GetControlPointsAndWeights(control, weights) != kGxSuccess ||
        control.GetCount() < 2)
      return false;
    for (uint32_t i = 0; i < control.GetCount(); ++i) points.push_back({control[i].x, control[i].y});
    return true;
  }
  const uint32_t chords = curve.IsKindOf(kGxClassLine) ? 1 : kChords;
  bool ok = true;
  points.push_back(At(curve, t0, &ok));
  for (uint32_t i = 1; i <= chords && ok; ++i) {
    const double step = (t1 - t0) / chords;
    const GxVector2d end = At(curve, i == chords ? t1 : t0 + i * step, &ok);
    if (chords > 1) *sag = std::max(*sag, SegmentDistance(At(curve, t0 + (i - 0.5) * step, &ok), points.back(), end));
    points.push_back(end);
  }
  return ok;
}

// Whether the surface takes the straight side from a to b to one point
// (within the reach): its ends and its middle.
bool Degenerate(const GxSurface& surface, const GxVector2d& a, const GxVector2d& b, double reach) {
  GxVector3d pa, pm, pb;
  if (surface.EvaluatePoint(a.x, a.y, &pa) != kGxSuccess ||
      surface.EvaluatePoint(0.5 * (a.x + b.x), 0.5 * (a.y + b.y), &pm) != kGxSuccess ||
      surface.EvaluatePoint(b.x, b.y, &pb) != kGxSuccess)
    return false;
  return (pa - pm).Length() <= reach && (pb - pm).Length() <= reach;
}

// The face's loops as polygons.
GxSampledLoops Sample(const GxFace& face) {
  GxSampledLoops loops;
  GxTA<GxLoopuse*> loopuses;
  face.GetLoopuses(loopuses);
  const GxSurface* surface = face.GetSurface();
  const GxExtent2d& box = face.GetParameterBox();
  const double size = std::hypot(box.UMax() - box.UMin(), box.VMax() - box.VMin());
  if (loopuses.GetCount() == 0 || surface == nullptr || !std::isfinite(size)) return loops;
  const double reach = 10.0 * std::max(face.GetTolerance(), 1e-9);
  double sag = 0.0;
  std::vector<std::vector<GxVector2d>> pieces;
  GxTA<GxEdgeuse*> uses;
  for (uint32_t l = 0; l < loopuses.GetCount(); ++l) {
    if (loopuses[l] == nullptr) return loops;
    if (loopuses[l]->IsVertexLoop()) continue;
    loopuses[l]->GetEdgeuses(uses);
    if (uses.GetCount() == 0) return loops;
    pieces.resize(uses.GetCount());
    for (uint32_t e = 0; e < uses.GetCount(); ++e) {
      const GxCurve* curve = uses[e] != nullptr ? uses[e]->GetPairCurve() : nullptr;
      if (curve == nullptr || !SampleCurve(*curve, pieces[e], &sag)) return loops;
    }
    // The pieces run each its curve's way: each is turned to start at the
    // end of the one before it (the first to end where the second starts).
    if (pieces.size() > 1) {
      const std::vector<GxVector2d>& second = pieces[1];
      const double atEnd =
          std::min(Distance(pieces[0].back(), second.front()), Distance(pieces[0].back(), second.back()));
      const double atStart =
          std::min(Distance(pieces[0].front(), second.front()), Distance(pieces[0].front(), second.back()));
      if (atStart < atEnd) std::reverse(pieces[0].begin(), pieces[0].end());
    }
    for (size_t e = 1; e < pieces.size(); ++e)
      if (Distance(pieces[e - 1].back(), pieces[e].back()) < Distance(pieces[e - 1].back(), pieces[e].front()))
        std::reverse(pieces[e].begin(), pieces[e].end());
    // Each piece is joined to the next by a straight side: a short one
    // over a corner's gap, or one along a side of the box the surface
    // shrinks to a point (a pole); any other gap is a loop winding round a
    // closed direction, which no polygon of the plane bounds.
    const GxVector2d* previous = &pieces.back().back();
    for (const std::vector<GxVector2d>& piece : pieces) {
      if (Distance(*previous, piece.front()) > 1e-3 * size && !Degenerate(*surface, *previous, piece.front(), reach))
        return loops;
      loops.corners.insert(loops.corners.end(), piece.begin(), piece.end());
      previous = &piece.back();
    }
    loops.ends.push_back(static_cast<uint32_t>(loops.corners.size()));
  }
  loops.band = 2.0 * sag + 1e-6 * size;
  loops.usable = !loops.ends.empty();
  return loops;
}

}  // namespace

GxSampledSide GxClassifyBySampledLoops(GxFace& face, double u, double v) {
  const GxSampledLoops* loops = face.GetSampledLoops();
  if (loops == nullptr) {
    // Loops that make no polygons are not kept: their uses may get
    // parameter curves later, which the face is not told of.
    GxSampledLoops made = Sample(face);
    if (!made.usable) return GxSampledSide::kUndecided;
    GxSampledLoops* kept = new (std::nothrow) GxSampledLoops(std::move(made));
    if (kept == nullptr) return GxSampledSide::kUndecided;
    face.SetSampledLoops(kept);
    loops = kept;
  }
  const double band2 = loops->band * loops->band;
  bool inside = false;
  uint32_t begin = 0;
  for (const uint32_t end : loops->ends) {
    const GxVector2d* a = &loops->corners[end - 1];
    for (uint32_t i = begin; i < end; ++i) {
      const GxVector2d& b = loops->corners[i];
      // The side ab: its crossing of the ray from p along +u, and its
      // distance from p.
      const double dx = b.x - a->x, dy = b.y - a->y, ll = dx * dx + dy * dy;
      const double s = ll > 0.0 ? std::clamp(((u - a->x) * dx + (v - a->y) * dy) / ll, 0.0, 1.0) : 0.0;
      const double ex = u - (a->x + s * dx), ey = v - (a->y + s * dy);
      if (!(ex * ex + ey * ey > band2)) return GxSampledSide::kUndecided;
      if ((a->y > v) != (b.y > v) && a->x + (v - a->y) * dx / dy > u) inside = !inside;
      a = &b;
    }
    begin = end;
  }
  return inside ? GxSampledSide::kInside : GxSampledSide::kOutside;
}
