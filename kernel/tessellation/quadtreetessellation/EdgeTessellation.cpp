/*
 * Samples an edge in space and gives each of its co-edges a polyline in the parameters of its
 * surface, point for point with the samples. TessellateEdge makes the samples and says which
 * co-edge's curve they were taken on, if any; Build turns them into a record, evaluating that
 * co-edge directly and projecting the others. The record's points run along the edge, while each
 * UV polyline runs along its own UV curve, so indices are mirrored wherever RunsWithEdge is false.
 * SplitSegments refines a built record from the samples kept in it, and JoinCoEdges then closes
 * the gaps between neighbouring polylines. A status of 0 means success.
 */
#include "tessellation/quadtreetessellation/EdgeTessellation.h"

#include <algorithm>
#include <cmath>

#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgCurveOnSurface.h"
#include "qmkgeom/QmgSurface.h"
#include "topology/KernelTopologyInterfaces.h"
#include "topology/QmVertex.h"

namespace kernel::tessellation::quadtreetessellation {

using Kernel::Topology::ICoEdge;
using Kernel::Topology::IEdge;

namespace {
constexpr char16_t kTessellation[] = u"tessellation/quadtreetessellation/edge_tessellation";
constexpr char16_t kTessellator[] = u"tessellation/quadtreetessellation/edge_tessellator";

// Hands the status back so that a failure can be traced and returned in one statement.
int32_t Traced(const char16_t* source, int32_t status, int line) {
  QmKGeomTraceError(static_cast<uint32_t>(status), source, line, 0);
  return status;
}

// A UV curve is evaluated as a space curve whose x and y are the surface parameters; out is left
// as it was on failure.
int32_t UVAt(const QmgCurve& uv, double t, QmgVector2d& out) {
  QmgVector3d p;
  if (const uint32_t s = uv.EvaluatePoint(t, &p); s != 0) return static_cast<int32_t>(s);
  out = QmgVector2d(p.m_dX, p.m_dY);
  return 0;
}

// Puts the vertices' own positions at both ends, so that edges sharing a vertex end at exactly the
// same point instead of one curve evaluation apart. With reversed set the samples run from the end
// vertex to the start vertex. The parameters t stay as sampled, and an end without a vertex keeps
// its sampled position.
void SnapEnds(IEdge& edge, std::vector<curve::CurvePoint>& points, bool reversed) {
  if (points.empty()) return;
  QmVertex* start = edge.GetStartVertexRef().Get();
  QmVertex* end = edge.GetEndVertexRef().Get();
  QmVertex* first = reversed ? end : start;
  QmVertex* last = reversed ? start : end;
  QmgVector3d p;
  if (first != nullptr) {
    first->GetPoint(p);
    points.front().x = p.m_dX;
    points.front().y = p.m_dY;
    points.front().z = p.m_dZ;
  }
  if (last != nullptr) {
    last->GetPoint(p);
    points.back().x = p.m_dX;
    points.back().y = p.m_dY;
    points.back().z = p.m_dZ;
  }
}

}  // namespace

// Two reversals cancel: a co-edge against the edge whose UV curve runs against the co-edge has a
// UV curve that runs with the edge.
bool RunsWithEdge(const ICoEdge& coEdge) { return coEdge.GetOrientation() == coEdge.GetUVOrientation(); }

// The pointer leads into the record's map, so it must not be held across SplitSegments, which
// replaces that map.
const UVPolyline* EdgeTessellation::Find(const ICoEdge& coEdge) const {
  const auto it = uvPolylines.find(&coEdge);
  return it == uvPolylines.end() ? nullptr : &it->second;
}

// Prefers the edge's own curve, with used left null and the samples in the edge's order. Without
// one it samples the first co-edge's UV curve lifted onto its surface; used then names that
// co-edge, and the samples run along its UV curve, possibly against the edge. Build must be given
// the same used, or it would read the parameters t on the wrong curve.
int32_t EdgeTessellator::TessellateEdge(IEdge& edge, const CoEdgeList& coEdges,
                                        const curve::AdaptiveCurveTessellationParameters& parameters,
                                        std::vector<curve::CurvePoint>& out, ICoEdge*& used) {
  used = nullptr;
  out.clear();
  if (const QmgCurve* curve3d = edge.GetCurve(); curve3d != nullptr) {
    const QmgInterval interval = edge.GetInterval();
    const curve::AdaptiveCurveInput input{interval.m_dMin, interval.m_dMax, curve3d};
    if (const int32_t s = curve::TessellateCurveAdaptively(input, parameters, out); s != 0)
      return Traced(kTessellator, s, __LINE__);
    SnapEnds(edge, out, false);
    return 0;
  }
  if (coEdges.empty() || coEdges[0] == nullptr || coEdges[0]->GetUVCurve() == nullptr ||
      coEdges[0]->GetSurface() == nullptr)
    return 20;
  ICoEdge& first = *coEdges[0];
  QmgCountedPtr<QmgCurve> onSurface;
  if (const uint32_t s = QmKGeomCombineCountedGeometries(first.GetSurface(), first.GetUVCurve(), &onSurface);
      s != 0 || onSurface.Get() == nullptr)
    return Traced(kTessellator, s != 0 ? static_cast<int32_t>(s) : 200, __LINE__);
  const QmgInterval interval = onSurface->GetInterval();
  const curve::AdaptiveCurveInput input{interval.m_dMin, interval.m_dMax, onSurface.Get()};
  if (const int32_t s = curve::TessellateCurveAdaptively(input, parameters, out); s != 0)
    return Traced(kTessellator, s, __LINE__);
  SnapEnds(edge, out, !RunsWithEdge(first));
  used = &first;
  return 0;
}

// The co-edges are checked before the record is touched. The points must be filled before any
// projection, since ProjectCoEdge takes its targets and its count from them.
int32_t EdgeTessellation::Build(const std::vector<curve::CurvePoint>& curvePoints, const CoEdgeList& coEdges,
                                ICoEdge* used, EdgeTessellation& record, double tolerance) {
  for (const ICoEdge* c : coEdges)
    if (c == nullptr || c->GetUVCurve() == nullptr) return 22;
  if (used != nullptr) {
    if (const int32_t s = record.FromCoEdgeCurve(*used, curvePoints); s != 0) return Traced(kTessellation, s, __LINE__);
  } else {
    record.points.clear();
    record.points.reserve(curvePoints.size());
    for (const curve::CurvePoint& p : curvePoints) record.points.push_back(p.Point());
  }
  // Each point's place along the sampled curve's range, in the edge's
  // order (the used co-edge's curve may run against the edge).
  std::vector<double> fractions;
  const size_t n = curvePoints.size();
  // Fractions serve interior points only, and only when a co-edge besides the used one is left to
  // project; otherwise they stay empty and ProjectCoEdge goes by projection alone.
  if (n > 2 && coEdges.size() > (used != nullptr ? 1u : 0u)) {
    const double t0 = curvePoints.front().t, t1 = curvePoints.back().t;
    if (std::isfinite(t0) && std::isfinite(t1) && t1 > t0) {
      const bool reversed = used != nullptr && !RunsWithEdge(*used);
      fractions.resize(n);
      for (size_t k = 0; k < n; ++k) {
        // Reversed samples at t = 0, 1, 4 are read as 4, 1, 0 and give fractions 0, 0.75, 1, so
        // the fractions rise along the edge either way.
        const double f = (curvePoints[reversed ? n - 1 - k : k].t - t0) / (t1 - t0);
        fractions[k] = reversed ? 1.0 - f : f;
      }
    }
  }
  for (const ICoEdge* c : coEdges) {
    if (c == used) continue;
    if (const int32_t s = record.ProjectCoEdge(*c, fractions, tolerance); s != 0)
      return Traced(kTessellation, s, __LINE__);
  }
  // Kept for SplitSegments, which adds samples to this list and builds again with the same
  // co-edges and tolerance.
  record.m_aSamples = curvePoints;
  record.m_pSampledOn = used;
  record.m_aCoEdges = coEdges;
  record.m_dSameParameter = tolerance;
  return 0;
}

// Divides chosen segments, numbered in the edge's order, into equal steps of the curve parameter.
// The result is built aside and moved in only at the end, so a failing status leaves the record
// unchanged.
int32_t EdgeTessellation::SplitSegments(const IEdge& edge, const std::vector<SegmentSplit>& splits) {
  const size_t n = points.size();
  if (n < 2 || m_aSamples.size() != n || m_aCoEdges.empty()) return Traced(kTessellation, 20, __LINE__);
  // A polyline that JoinCoEdges has lengthened at a degenerate point no longer matches the points
  // one to one, so such a record is refused; splitting has to come before that.
  for (const auto& [coEdge, uv] : uvPolylines)
    if (uv.size() != n) return 20;
  // The pieces of each gap between samples (in the sampled curve's order).
  const bool reversed = m_pSampledOn != nullptr && !RunsWithEdge(*m_pSampledOn);
  std::vector<int> pieces(n - 1, 1);
  for (const SegmentSplit& split : splits) {
    if (split.first + 1 >= n || split.pieces < 2 || split.pieces > kMaxSegmentPieces)
      return Traced(kTessellation, 20, __LINE__);
    // With five points and reversed samples, the edge's segment 0 is the gap 3 between samples 3
    // and 4.
    const size_t gap = reversed ? n - 2 - split.first : split.first;
    // Several splits of one segment do not add up; the largest count wins.
    pieces[gap] = std::max(pieces[gap], split.pieces);
  }
  const QmgCurve* sampled = edge.GetCurve();
  QmgCountedPtr<QmgCurve> onSurface;
  if (m_pSampledOn != nullptr) {
    // The added samples must come from the curve the old ones were taken on, as their parameters t
    // mean nothing on another.
    if (const uint32_t s = QmKGeomCombineCountedGeometries(m_pSampledOn->GetSurface(), m_pSampledOn->GetUVCurve(),
                                                            &onSurface);
        s != 0 || onSurface.Get() == nullptr)
      return Traced(kTessellation, s != 0 ? static_cast<int32_t>(s) : 200, __LINE__);
    sampled = onSurface.Get();
  }
  if (sampled == nullptr) return Traced(kTessellation, 20, __LINE__);
  // The new samples, and for each the sample it was before (-1: new).
  std::vector<curve::CurvePoint> samples;
  std::vector<long> before;
  for (size_t k = 0; k < n; ++k) {
    samples.push_back(m_aSamples[k]);
    before.push_back(static_cast<long>(k));
    if (k + 1 == n) break;
    const double t0 = m_aSamples[k].t, t1 = m_aSamples[k + 1].t;
    for (int j = 1; j < pieces[k]; ++j) {
      curve::CurvePoint p;
      // Three pieces between t = 0 and t = 3 add samples at 1 and 2.
      p.t = t0 + (t1 - t0) * j / pieces[k];
      QmgVector3d at;
      if (const uint32_t s = sampled->EvaluatePoint(p.t, &at); s != 0)
        return Traced(kTessellation, static_cast<int32_t>(s), __LINE__);
      p.x = at.m_dX;
      p.y = at.m_dY;
      p.z = at.m_dZ;
      samples.push_back(p);
      before.push_back(-1);
    }
  }
  if (samples.size() == n) return 0;
  EdgeTessellation made;
  // Old and new samples are built together, so that each projection starts from a near neighbour;
  // of the result only the values at new samples are used below.
  if (const int32_t s = Build(samples, m_aCoEdges, m_pSampledOn, made, m_dSameParameter); s != 0)
    return Traced(kTessellation, s, __LINE__);
  const size_t m = samples.size();
  if (made.points.size() != m) return Traced(kTessellation, 20, __LINE__);
  for (const auto& [coEdge, uv] : made.uvPolylines)
    if (uv.size() != m || uvPolylines.count(coEdge) == 0) return Traced(kTessellation, 20, __LINE__);
  // Sample k is edge point k, or n - 1 - k where the sampled curve runs
  // against the edge; UV point i of a co-edge is edge point i, or the
  // other way round where its UV curve runs against the edge.
  const auto edgeIndex = [](bool against, size_t k, size_t count) { return against ? count - 1 - k : k; };
  std::vector<QmgVector3d> newPoints(m);
  for (size_t k = 0; k < m; ++k) {
    const size_t e = edgeIndex(reversed, k, m);
    // Old points are copied, not taken from the new build, so ends that were snapped or joined
    // keep their exact values. Old indices are mirrored with the old count n, new ones with the
    // new count m.
    newPoints[e] = before[k] >= 0 ? points[edgeIndex(reversed, static_cast<size_t>(before[k]), n)] : made.points[e];
  }
  std::unordered_map<const ICoEdge*, UVPolyline> newPolylines;
  for (auto& [coEdge, uv] : uvPolylines) {
    const bool against = !RunsWithEdge(*coEdge);
    const UVPolyline& fresh = made.uvPolylines.at(coEdge);
    UVPolyline& out = newPolylines[coEdge];
    out.resize(m);
    for (size_t k = 0; k < m; ++k) {
      const size_t e = edgeIndex(reversed, k, m);
      const size_t i = edgeIndex(against, e, m);
      // Three points with the first segment halved give before = 0, -1, 1, 2. For a UV curve
      // against the edge and samples along it, k = 2 fills out[1] from the old uv[1], and k = 1
      // fills out[2] from the fresh polyline.
      out[i] = before[k] >= 0 ? uv[edgeIndex(against, edgeIndex(reversed, static_cast<size_t>(before[k]), n), n)]
                              : fresh[i];
    }
  }
  points = std::move(newPoints);
  uvPolylines = std::move(newPolylines);
  m_aSamples = std::move(samples);
  return 0;
}

// The samples were taken on this UV curve's own parameter, so evaluating it there gives the
// matching UV points without any projection. The polyline keeps the samples' order, while the
// points are turned round into the edge's order where the two differ.
int32_t EdgeTessellation::FromCoEdgeCurve(const ICoEdge& coEdge, const std::vector<curve::CurvePoint>& curve) {
  UVPolyline& uv = uvPolylines[&coEdge];
  uv.clear();
  points.clear();
  const size_t n = curve.size();
  uv.reserve(n);
  points.reserve(n);
  const bool along = RunsWithEdge(coEdge);
  for (size_t k = 0; k < n; ++k) {
    QmgVector2d p;
    if (const int32_t s = UVAt(*coEdge.GetUVCurve(), curve[k].t, p); s != 0) return Traced(kTessellation, s, __LINE__);
    uv.push_back(p);
    points.push_back(curve[along ? k : n - 1 - k].Point());
  }
  return 0;
}

// Walks the UV curve from its low end to its high end and finds a parameter for each interior
// point: first by the point's share of the range, then by a local projection from a guess, last by
// a global one. The two end points are the UV curve's own ends and are not projected, so with two
// points the lifted curve is not needed.
int32_t EdgeTessellation::ProjectCoEdge(const ICoEdge& coEdge, const std::vector<double>& fractions,
                                        double tolerance) {
  UVPolyline& uv = uvPolylines[&coEdge];
  uv.clear();
  const size_t n = points.size();
  uv.reserve(n);
  const QmgCurve* uvCurve = coEdge.GetUVCurve();
  if (uvCurve == nullptr) return Traced(kTessellation, 200, __LINE__);
  const QmgInterval interval = uvCurve->GetInterval();
  QmgVector2d p;
  if (const int32_t s = UVAt(*uvCurve, interval.m_dMin, p); s != 0) return Traced(kTessellation, s, __LINE__);
  uv.push_back(p);
  if (n > 2) {
    QmgCountedPtr<QmgCurve> onSurface;
    if (const uint32_t s = QmKGeomCombineCountedGeometries(coEdge.GetSurface(), uvCurve, &onSurface);
        s != 0 || onSurface.Get() == nullptr)
      return Traced(kTessellation, s != 0 ? static_cast<int32_t>(s) : 200, __LINE__);
    const bool along = RunsWithEdge(coEdge);
    const QmgSurface* surface = coEdge.GetSurface();
    const bool correspond = fractions.size() == n && surface != nullptr && std::isfinite(interval.m_dMin) &&
                            std::isfinite(interval.m_dMax) && interval.m_dMax > interval.m_dMin;
    double guess = interval.m_dMin;
    // The foot before the last one, and the step between their points.
    double earlier = interval.m_dMin, earlierStep = 0.0;
    for (size_t k = 1; k + 1 < n; ++k) {
      // On a curve against the edge the points are read backwards: of five points, k = 1 aims at
      // points[3] with points[4] before it.
      const QmgVector3d& target = points[along ? k : n - 1 - k];
      const QmgVector3d& before = points[along ? k - 1 : n - k];
      // The guess goes on from the last foot as the feet went before, in
      // proportion to the step between the points: fewer Newton steps.
      const double step = std::sqrt((target - before).SquaredLength());
      const double last = guess;
      if (correspond) {
        // The UV curve at the point's parameter, taken as it is when its
        // image lies within the tolerance of the point (and well within
        // the step from the point before).
        const double f = fractions[along ? k : n - 1 - k];
        // On the range 0 to 2 a fraction of 0.25 gives 0.5 along the edge and 1.5 against it.
        const double s = along ? interval.m_dMin + f * (interval.m_dMax - interval.m_dMin)
                               : interval.m_dMax - f * (interval.m_dMax - interval.m_dMin);
        QmgVector3d image;
        // A failed evaluation here is no error; the point goes on to the projection.
        if (UVAt(*uvCurve, s, p) == 0 && surface->Evaluate(p, &image) == 0) {
          const double gap = (image - target).SquaredLength();
          // The second test matters where the tolerance is coarser than the spacing: with
          // tolerance 0.1 and step 0.05, an image 0.04 away passes the first test but is more than
          // half a step off, so the point is projected.
          if (gap <= tolerance * tolerance && 4.0 * gap <= step * step) {
            uv.push_back(p);
            earlier = last;
            earlierStep = step;
            guess = s;
            continue;
          }
        }
      }
      // Feet at 0.3 and 0.4 for a step of 1 put the guess for a step of 2 at 0.6. For the first
      // interior point, or when the feet did not advance, the guess stays at the last foot, which
      // also avoids dividing by zero.
      if (earlierStep > 0.0 && last > earlier)
        guess = std::clamp(last + (last - earlier) * (step / earlierStep), interval.m_dMin, interval.m_dMax);
      bool converged = false;
      double t = guess;
      if (const uint32_t s = onSurface->ProjectPointLocal(target, guess, &interval, nullptr, &converged, &t); s != 0)
        return Traced(kTessellation, static_cast<int32_t>(s), __LINE__);
      // A foot farther from the point than half the step from the point
      // before is none of its own: the search stopped where the curve
      // stands still (a pole's end of a seam, whose speed vanishes there).
      double local = -1.0;  // the local foot's distance, when it converged
      if (converged) {
        QmgVector3d foot;
        if (const uint32_t s = onSurface->EvaluatePoint(t, &foot); s != 0)
          return Traced(kTessellation, static_cast<int32_t>(s), __LINE__);
        local = std::sqrt((foot - target).SquaredLength());
        // Both sides are squared, so the factor 4 stands for half the step.
        converged = 4.0 * (foot - target).SquaredLength() <= (target - before).SquaredLength();
      }
      if (!converged) {
        QmgArray<QmgCurvePointResult> results;
        if (const uint32_t s = onSurface->ProjectPointAll(target, &interval, nullptr, &results); s != 0)
          return Traced(kTessellation, static_cast<int32_t>(s), __LINE__);
        // Without a global solution the local result is kept; else the
        // nearest solution, unless the local foot lies nearer still (a
        // tiny step near the curve's end fails the test above with a
        // sound foot, which the global solve may leave out).
        double nearest = 0.0;
        double chosen = t;
        for (uint32_t r = 0; r < results.Count(); ++r)
          if (r == 0 || results[r].m_dValue < nearest) {
            nearest = results[r].m_dValue;
            chosen = results[r].m_dParameter;
          }
        // A local distance of -1 marks a local search that did not converge, so a global solution
        // then always replaces its result.
        if (results.Count() > 0 && !(local >= 0.0 && local <= nearest)) t = chosen;
      }
      // The lifted curve shares the UV curve's parameter, so the foot found in space is read
      // straight off the UV curve.
      if (const int32_t s = UVAt(*uvCurve, t, p); s != 0) return Traced(kTessellation, s, __LINE__);
      uv.push_back(p);
      earlier = last;
      earlierStep = step;
      guess = t;
    }
  }
  if (const int32_t s = UVAt(*uvCurve, interval.m_dMax, p); s != 0) return Traced(kTessellation, s, __LINE__);
  uv.push_back(p);
  return 0;
}

// Makes the end of b and the start of a, in the direction the co-edges run, meet in the surface's
// parameters. Whether that is the front or the back of a polyline depends on the UV orientation,
// since polylines run along their UV curves.
int32_t EdgeTessellation::JoinCoEdges(EdgeTessellation& recordA, const ICoEdge& a, const ICoEdge& b,
                                      const QmgSurface& surface, EdgeTessellation& recordB, double tolerance) {
  const auto itA = recordA.uvPolylines.find(&a);
  const auto itB = recordB.uvPolylines.find(&b);
  if (itA == recordA.uvPolylines.end() || itB == recordB.uvPolylines.end())
    return Traced(kTessellation, 200, __LINE__);
  UVPolyline& pa = itA->second;
  const UVPolyline& pbConst = itB->second;
  // Also refuses a polyline that has already been given an extra point, so a join at a degenerate
  // point cannot be repeated on the same a.
  if (pa.size() != recordA.points.size() || pa.empty() || pbConst.empty()) {
    QmKGeomTraceError(200, kTessellation, __LINE__, 0);
    return 20;
  }
  const bool aForward = a.GetUVOrientation() == 1;
  const bool bForward = b.GetUVOrientation() == 1;
  const QmgVector2d ua = aForward ? pa.front() : pa.back();
  const QmgVector2d ub = bForward ? pbConst.back() : pbConst.front();
  QmgVector3d normal;
  bool degenerateA = false, degenerateB = false;
  if (const uint32_t s = surface.ComputeNormalAt(ua, &tolerance, &normal, &degenerateA); s != 0)
    return Traced(kTessellation, static_cast<int32_t>(s), __LINE__);
  if (const uint32_t s = surface.ComputeNormalAt(ub, &tolerance, &normal, &degenerateB); s != 0)
    return Traced(kTessellation, static_cast<int32_t>(s), __LINE__);
  if (degenerateA && degenerateB) {
    // At a degenerate point many parameters share one place in space, so averaging would bend both
    // polylines. Instead a gets b's end as an additional point: a start at (0, 1) and an end at
    // (0.5, 1) make a begin (0.5, 1), (0, 1). The record's points do not grow, so this polyline is
    // now one longer than they are.
    if (aForward)
      pa.insert(pa.begin(), ub);
    else
      pa.push_back(ub);
    return 0;
  }
  // Ends more than half the surface's domain apart in a parameter are the
  // two images of one point on either side of its seam (a co-edge going
  // round the surface): their midpoint would lie on the far side of the
  // face, so they stay as they are.
  const QmgDomain domain = surface.GetDomain();
  const double widthU = domain.m_max.m_dX - domain.m_min.m_dX, widthV = domain.m_max.m_dY - domain.m_min.m_dY;
  // On a domain of width 1, ends at 0.01 and 0.99 are 0.98 apart and stay, where their midpoint
  // would be 0.5. A width of zero skips the test in that parameter.
  if ((widthU > 0.0 && std::fabs(ua.m_dX - ub.m_dX) > 0.5 * widthU) ||
      (widthV > 0.0 && std::fabs(ua.m_dY - ub.m_dY) > 0.5 * widthV))
    return 0;
  // Both polylines receive the very same value, so the loop closes exactly rather than within a
  // tolerance.
  const QmgVector2d mid(0.5 * (ua.m_dX + ub.m_dX), 0.5 * (ua.m_dY + ub.m_dY));
  (aForward ? pa.front() : pa.back()) = mid;
  // b's polyline may be a's own (a loop of one co-edge).
  UVPolyline& pb = itB->second;
  (bForward ? pb.back() : pb.front()) = mid;
  return 0;
}

// Grows the box over the UV points of a loop and keeps what it already covers, so it can be called
// for one loop after another. Co-edges without an edge, a record or a polyline are passed over
// silently, so the box covers only what has been tessellated.
void ExtendUVBox(const EdgeTessellationMap& map, const CoEdgeList& loop, QmgDomain& box) {
  for (const ICoEdge* c : loop) {
    if (c == nullptr || c->GetEdge() == nullptr) continue;
    const auto it = map.find(c->GetEdge());
    if (it == map.end()) continue;
    const UVPolyline* uv = it->second.Find(*c);
    if (uv == nullptr) continue;
    for (const QmgVector2d& p : *uv) {
      // The first point replaces an empty box outright, so the empty box's own corner values never
      // enter the result.
      if (box.IsEmpty()) {
        box.m_min = p;
        box.m_max = p;
        continue;
      }
      if (p.m_dX < box.m_min.m_dX) box.m_min.m_dX = p.m_dX; else if (p.m_dX > box.m_max.m_dX) box.m_max.m_dX = p.m_dX;
      if (p.m_dY < box.m_min.m_dY) box.m_min.m_dY = p.m_dY; else if (p.m_dY > box.m_max.m_dY) box.m_max.m_dY = p.m_dY;
    }
  }
}

}  // namespace kernel::tessellation::quadtreetessellation
