/*
 * Classifies sample points along the boundary edges of one face tree against another tree: on a
 * boundary edge there, inside a face there, or different. MatchFaceBoundaries descends the visited
 * tree, prepares each face it reaches and hands the edges near the box to SampleEdge, which looks
 * for an edge near each sample first and for a face only when no edge is found. The results stay
 * in the edges' sample states, so a later call works only on undecided samples. Faces that contain
 * samples collect them as constraints, along with the foreign edges they came from, which
 * RemoveDuplicateForeignEdges can thin out afterwards.
 */
#include "tools/compare/CompareTrace.h"
#include "tools/compare/MatchFaceBoundaries.h"

#include <algorithm>
#include <cmath>

#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgCurvePointResult.h"
#include "representation/QmBrepModel.h"
#include "tools/compare/CompareFaceGeometry.h"
#include "tools/compare/FindFaceNearPoint.h"
#include "tools/compare/IsSameGeometry.h"
#include "tools/compare/PrepareCompareFace.h"
#include "tools/compare/QmCompareBox.h"
#include "tools/compare/QmCompareFaceData.h"
#include "tools/compare/QmCompareFaceNode.h"
#include "tools/compare/QmCompareFaceTessellation.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"

namespace QmKernelTools::Compare {

namespace {

// This is both the smallest number of samples per edge and the limit below which a polyline is too
// coarse to supply them, so that GetEdgeSamplePoint evaluates the curve instead.
constexpr uint32_t kLeastSamples = 10;
constexpr double kEvaluationTolerance = 5e-9;
// Around this size neighbouring single-precision values are a whole unit apart, too coarse for
// comparing within a small tolerance.
constexpr double kFarCoordinate = 1e7;

// Boxes that merely touch overlap, since only a strict gap on some axis separates them. An invalid
// box overlaps nothing.
bool Overlap(const QmgBox& a, const QmgBox& b) {
  if (!a.IsValid() || !b.IsValid()) return false;
  return !(a.m_max.m_dX < b.m_min.m_dX || b.m_max.m_dX < a.m_min.m_dX || a.m_max.m_dY < b.m_min.m_dY ||
           b.m_max.m_dY < a.m_min.m_dY || a.m_max.m_dZ < b.m_min.m_dZ || b.m_max.m_dZ < a.m_min.m_dZ);
}

QmgBox Enlarged(QmgBox box, double by) {
  // An invalid box is passed through unchanged, so that growing it cannot turn it into one that
  // Overlap accepts.
  if (box.IsValid()) {
    box.m_min = box.m_min - QmgVector3d(by, by, by);
    box.m_max = box.m_max + QmgVector3d(by, by, by);
  }
  return box;
}

// A missing polyline or one of 4 points gives 10 samples, one of 25 points gives 25.
// GetEdgeSamplePoint derives its count by the same rule, and the two must stay in step.
uint32_t SampleCount(const QmCompareEdgeData& edge) {
  return std::max(edge.m_pPolyline != nullptr ? edge.m_pPolyline->m_aIndexes.GetCount() : 0u, kLeastSamples);
}

// Every undecided sample of the edge settled on the boundary.
int32_t SettleOnBoundary(QmCompareEdgeData& edge) {
  for (uint32_t k = 0; k < edge.m_aSampleStates.GetCount(); ++k) {
    if (edge.m_aSampleStates[k] != kMatchingUndecided) continue;
    edge.m_aSampleStates[k] = kMatchingOnBoundary;
    if (const int32_t status = CompleteCoEdgeMatching(edge); status != 0) return TraceCompareFailure(status, __LINE__);
  }
  return 0;
}

// Whether the world point lies strictly within the tolerance of the edge's
// curve near the parameter (which follows the point).
int32_t IsOnLastEdge(const QmgVector3d& p, const QmCompareEdgeData& edge, double t, double& parameter, bool& on) {
  on = false;
  const QmCompareFaceData& owner = *edge.m_pFace;
  QmgVector3d pb;
  if (const int32_t status = CompareFaceWorldToLocal(owner, p, pb, true, true); status != 0)
    return TraceCompareFailure(status, __LINE__);
  QmCstPtr<QmgCurve> curve;
  QmgInterval interval;
  edge.m_pCoEdge->Get3DCurveAndInterval(curve, interval);
  if (curve.Get() == nullptr) return 0;
  // The projection works in the curve's own units, so the tolerance is divided by the model scale:
  // 0.01 at a scale of 1000 becomes 0.00001.
  const double tl = t / owner.m_pItem->GetScale();
  bool converged = false;
  double at = parameter;
  QmgVector3d foot;
  // The projection starts from the last known parameter. If it fails, does not converge or ends
  // too far away, that is no error: the parameter stays as it was and the caller falls back to the
  // full search.
  if (curve->ProjectPointLocal(pb, parameter, &interval, &tl, &converged, &at) == 0 && converged &&
      curve->EvaluatePoint(at, &foot) == 0 && CompareDistance(foot, pb) < tl) {
    on = true;
    parameter = at;
  }
  return 0;
}

// Samples are taken from the middle of the edge to its end and then from the middle back to its
// start. Successive samples are thus neighbours, and the edge that matched the last one is tried
// before the whole tree is searched.
int32_t SampleEdge(QmCompareFaceNode& search, QmCompareFaceData& g, QmCompareEdgeData& e, double t, double tl) {
  const uint32_t n = e.m_aSampleStates.GetCount();
  const double s = g.m_pItem->GetScale();
  QmCompareEdgeData* sample0Edge = nullptr;
  QmCompareEdgeData* last = nullptr;
  double sample0Parameter = 0.0, lastParameter = 0.0;
  for (uint32_t k = 0; k < n; ++k) {
    if (e.m_aSampleStates[k] != kMatchingUndecided) continue;
    QmgVector3d local, p;
    uint32_t j = 0;
    if (const int32_t status = GetEdgeSamplePoint(g, e, k, local, tl, j); status != 0) return TraceCompareFailure(status, __LINE__);
    if (const int32_t status = CompareFaceLocalToWorld(g, local, p, false, true); status != 0)
      return TraceCompareFailure(status, __LINE__);
    // Far from the origin the single-precision polyline points are refined
    // onto the exact curve.
    if (s * std::fmax(std::fabs(p.m_dX), std::fmax(std::fabs(p.m_dY), std::fabs(p.m_dZ))) > kFarCoordinate) {
      QmgVector3d pb;
      if (const int32_t status = CompareFaceWorldToLocal(g, p, pb, true, true); status != 0)
        return TraceCompareFailure(status, __LINE__);
      QmCstPtr<QmgCurve> curve;
      QmgInterval interval;
      e.m_pCoEdge->Get3DCurveAndInterval(curve, interval);
      const double tolerance = t / s / 10.0;
      QmgArray<QmgCurvePointResult> results;
      QmgVector3d onCurve;
      // The polyline point is replaced only if its first projection lies closer than the face's
      // distance allowance, brought to curve units. Otherwise p keeps the value it had.
      if (curve.Get() != nullptr && curve->ProjectPointAll(pb, &interval, &tolerance, &results) == 0 &&
          results.Count() != 0 && g.m_dDistanceAllowance / s > results.Data()[0].m_dValue &&
          curve->EvaluatePoint(results.Data()[0].m_dParameter, &onCurve, kEvaluationTolerance) == 0)
        if (const int32_t status = CompareFaceLocalToWorld(g, onCurve, p, true, true); status != 0)
          return TraceCompareFailure(status, __LINE__);
    }
    // Here the walk jumps back to the middle. With 10 samples, k = 0 to 4 are positions 5 to 9 and
    // k = 5 is position 4, next to the first sample, so that sample's edge and parameter are the
    // better start than those from the far end.
    if (k == n - n / 2) {
      last = sample0Edge;
      lastParameter = sample0Parameter;
    }
    bool onEdge = false;
    if (last != nullptr)
      if (const int32_t status = IsOnLastEdge(p, *last, t, lastParameter, onEdge); status != 0)
        return TraceCompareFailure(status, __LINE__);
    if (!onEdge) {
      // This must be cleared before the search: FindEdgeNearPoint writes it only on a hit and its
      // descent stops as soon as it is not null, so an old edge would pass for a new find.
      last = nullptr;
      bool identical = false;
      if (const int32_t status =
              FindEdgeNearPoint(p, search, t, last, lastParameter, k == 0 ? &e : nullptr, k == 0 ? &identical : nullptr);
          status != 0)
        return TraceCompareFailure(status, __LINE__);
      // Identical geometry is tested only with the first sample. A match settles both edges at
      // once, so the remaining samples here are skipped as decided, as are those of the other edge
      // when it is visited itself.
      if (last != nullptr && identical) {
        if (const int32_t status = SettleOnBoundary(e); status != 0) return TraceCompareFailure(status, __LINE__);
        if (const int32_t status = SettleOnBoundary(*last); status != 0) return TraceCompareFailure(status, __LINE__);
        continue;
      }
      onEdge = last != nullptr;
    }
    if (k == 0) {
      sample0Edge = last;
      sample0Parameter = lastParameter;
    }
    if (onEdge) {
      e.m_aSampleStates[k] = kMatchingOnBoundary;
    } else {
      QmCompareFaceData* host = nullptr;
      QmgVector2d uv;
      QmgVector3d point;
      if (const int32_t status = FindFaceNearPoint(p, search, t, host, uv, point, nullptr, true); status != 0)
        return TraceCompareFailure(status, __LINE__);
      if (host == nullptr) {
        e.m_aSampleStates[k] = kMatchingDifferent;
      } else {
        e.m_aSampleStates[k] = kMatchingInside;
        // Parameters and point are appended together, so equal indices in the two arrays belong to
        // the same sample.
        host->m_aConstraintUV.Append(uv);
        host->m_aConstraintPoints.Append(point);
        // The first and last positions, 0 and 9 of 10 samples, do not register the edge. An edge
        // that only touches the face with an end is thus not recorded as running through it.
        if (j != 0 && j != n - 1) {
          bool known = false;
          for (uint32_t i = 0; i < host->m_aForeignEdges.GetCount() && !known; ++i)
            known = host->m_aForeignEdges[i] == &e;
          if (!known) host->m_aForeignEdges.Append(&e);
        }
      }
    }
    // The edge's matching is brought up to date after every newly decided sample, as
    // SettleOnBoundary does too.
    if (const int32_t status = CompleteCoEdgeMatching(e); status != 0) return TraceCompareFailure(status, __LINE__);
  }
  return 0;
}

}  // namespace

// Turns the running number k into a position on the edge, counted from the middle outwards, and
// delivers the point there in the scaled model frame. The position is returned because callers
// must recognise the ends of the edge.
int32_t GetEdgeSamplePoint(const QmCompareFaceData& face, const QmCompareEdgeData& edge, uint32_t k,
                           QmgVector3d& point, double tolerance, uint32_t& position) {
  if (face.m_eMatchingType == kMatchingNotComparable) return -1;
  const uint32_t m = edge.m_pPolyline != nullptr ? edge.m_pPolyline->m_aIndexes.GetCount() : 0;
  const uint32_t n = std::max(m, kLeastSamples);
  // With n = 11, k = 0 to 5 gives positions 5 to 10 and k = 6 to 10 gives 4 down to 0, so each
  // position occurs exactly once.
  const uint32_t j = n / 2 + k < n ? n / 2 + k : n - k - 1;
  position = j;
  if (m < kLeastSamples) {
    QmCstPtr<QmgCurve> curve;
    QmgInterval interval;
    edge.m_pCoEdge->Get3DCurveAndInterval(curve, interval);
    if (curve.Get() == nullptr) return TraceCompareFailure(-1, __LINE__);
    // Position 0 gives the start of the interval and n - 1 its end; position 5 of 10 gives 5/9. As
    // n is at least 10, the divisor cannot be zero.
    const double u = static_cast<double>(j) / static_cast<double>(n - 1);
    QmgVector3d p;
    if (const uint32_t status =
            curve->EvaluatePoint((1.0 - u) * interval.m_dMin + u * interval.m_dMax, &p, tolerance * 0.5);
        status != 0)
      return TraceCompareFailure(static_cast<int32_t>(status), __LINE__);
    // The curve is evaluated in unscaled units, while polyline points already include the scale,
    // so both branches deliver the same frame.
    const double s = face.m_pItem->GetScale();
    point = QmgVector3d(p.m_dX * s, p.m_dY * s, p.m_dZ * s);
    return 0;
  }
  const QmCompareFaceTessellation tessellation(face);
  const int index = edge.m_pPolyline->m_aIndexes[j];
  const QmTArray<float>* xyz = tessellation.GetPool() != nullptr ? tessellation.GetPool()->GetCoordinates() : nullptr;
  // The index addresses the first of three consecutive coordinates, so index + 2 must still be in
  // the pool. The sum is formed in 64 bits so that it cannot wrap.
  if (xyz != nullptr && index >= 0 && uint64_t(index) + 2 < xyz->GetCount()) point = tessellation.GetPoint(index);
  return 0;
}

// Searches depth first and stops at the first edge within reach, which need not be the nearest
// one. On a miss, found and parameter stay untouched, so found must be null on entry.
int32_t FindEdgeNearPoint(const QmgVector3d& point, QmCompareFaceNode& node, double tolerance,
                          QmCompareEdgeData*& found, double& parameter, const QmCompareEdgeData* target,
                          bool* identical) {
  if (identical != nullptr) *identical = false;
  if (!IsPointInCompareBox(node.m_oBox, point, tolerance)) return 0;
  if (!node.IsLeaf()) {
    for (QmCompareFaceNode* child : {node.m_pFirst.get(), node.m_pSecond.get()}) {
      if (child == nullptr) continue;
      if (const int32_t status = FindEdgeNearPoint(point, *child, tolerance, found, parameter, target, identical);
          status != 0)
        return TraceCompareFailure(status, __LINE__);
      if (found != nullptr) return 0;
    }
    return 0;
  }
  if (!node.m_pFace) return 0;
  QmCompareFaceData& h = *node.m_pFace;
  if (h.m_eMatchingType == kMatchingNotComparable) return 0;
  if (const int32_t status = PrepareCompareFace(h); status != 0) return TraceCompareFailure(status, __LINE__);
  // The type is checked again because preparing the face may have changed it.
  if (h.m_eMatchingType == kMatchingNotComparable) return 0;
  // Two frames are needed: pm is tested against the loop and edge boxes, pb is projected onto the
  // curves, with the tolerance scaled to match.
  QmgVector3d pm, pb;
  if (const int32_t status = CompareFaceWorldToLocal(h, point, pm, false, true); status != 0)
    return TraceCompareFailure(status, __LINE__);
  if (const int32_t status = CompareFaceWorldToLocal(h, point, pb, true, true); status != 0)
    return TraceCompareFailure(status, __LINE__);
  const double tl = tolerance / h.m_pItem->GetScale();
  for (QmCompareLoopData& loop : h.m_aLoops) {
    if (!IsPointInCompareBox(loop.m_oBox, pm, tolerance)) continue;
    for (QmCompareEdgeData& candidate : loop.m_aEdges) {
      if (!IsPointInCompareBox(candidate.m_oBox, pm, tolerance)) continue;
      // The identity test comes before the projection and leaves parameter unset, so a caller must
      // check identical before using it.
      if (target != nullptr && identical != nullptr && IsSameCompareEdge(candidate, *target)) {
        found = &candidate;
        *identical = true;
        return 0;
      }
      QmCstPtr<QmgCurve> curve;
      QmgInterval interval;
      candidate.m_pCoEdge->Get3DCurveAndInterval(curve, interval);
      if (curve.Get() == nullptr) continue;
      // An edge whose co-edge has a parameter-space curve is allowed its own tolerance on top:
      // 0.00001 plus an edge tolerance of 0.00002 accepts distances below 0.00003.
      double limit = tl;
      const QmEdge* edge = candidate.m_pCoEdge->GetEdge();
      if (edge != nullptr && candidate.m_pCoEdge->GetUVCurve() != nullptr && edge->GetTolerance() > 0.0)
        limit = tl + edge->GetTolerance();
      QmgArray<QmgCurvePointResult> results;
      if (const uint32_t status = curve->ProjectPointAll(pb, &interval, &tl, &results); status != 0)
        return TraceCompareFailure(static_cast<int32_t>(status), __LINE__);
      if (results.Count() != 0 && results.Data()[0].m_dValue < limit) {
        found = &candidate;
        parameter = results.Data()[0].m_dParameter;
        return 0;
      }
    }
  }
  return 0;
}

// Only visited is narrowed on the way down; search is passed on whole, since a sample may match
// anywhere in that tree.
int32_t MatchFaceBoundaries(QmCompareFaceNode& search, QmCompareFaceNode& visited, const QmgBox& box,
                            double tolerance) {
  if (!Overlap(box, visited.m_oBox)) return 0;
  if (!visited.IsLeaf()) {
    for (QmCompareFaceNode* child : {visited.m_pFirst.get(), visited.m_pSecond.get()})
      if (child != nullptr)
        if (const int32_t status = MatchFaceBoundaries(search, *child, box, tolerance); status != 0)
          return TraceCompareFailure(status, __LINE__);
    return 0;
  }
  if (!visited.m_pFace) return 0;
  QmCompareFaceData& g = *visited.m_pFace;
  if (g.m_eMatchingType == kMatchingNotComparable) return 0;
  // A face that cannot be prepared is taken out of the comparison and the walk goes on, whereas
  // FindEdgeNearPoint returns such a failure to its caller.
  if (PrepareCompareFace(g) != 0) {
    g.m_eMatchingType = kMatchingNotComparable;
    return 0;
  }
  if (g.m_eMatchingType == kMatchingNotComparable) return 0;

  bool placed = false;
  QmgAxis2Placement inverse;
  double largestScale = 1.0;
  if (const int32_t status = GetCompareFacePlacement(g, false, placed, inverse, largestScale); status != 0)
    return TraceCompareFailure(status, __LINE__);
  const double tl = tolerance / largestScale / g.m_pItem->GetScale();
  QmgBox local = box;
  if (placed) {
    double ignored = 1.0;
    if (const int32_t status = GetCompareFacePlacement(g, true, placed, inverse, ignored); status != 0)
      return TraceCompareFailure(status, __LINE__);
    // The incoming box is in world coordinates. Moving it once into the face's frame spares
    // transforming every loop and edge box.
    TransformBox(local, inverse, nullptr);
  }
  local = Enlarged(local, tl + g.m_dDistanceAllowance);
  for (QmCompareLoopData& loop : g.m_aLoops) {
    if (!Overlap(loop.m_oBox, local)) continue;
    for (QmCompareEdgeData& edge : loop.m_aEdges) {
      if (!Overlap(edge.m_oBox, local)) continue;
      // Edges whose states were not set up for the expected count are passed over, because k would
      // otherwise stand for a different position than the one GetEdgeSamplePoint computes.
      if (edge.m_aSampleStates.GetCount() != SampleCount(edge)) continue;
      if (const int32_t status = SampleEdge(search, g, edge, tolerance, tl); status != 0) return TraceCompareFailure(status, __LINE__);
    }
  }
  return 0;
}

// Compares by geometry, while SampleEdge only keeps the same record from being entered twice. The
// first of several equal edges stays and the order is kept: A, B, a copy of A, C becomes A, B, C
// with a count of 3.
int32_t RemoveDuplicateForeignEdges(QmCompareFaceData& face) {
  QmTArray<QmCompareEdgeData*>& edges = face.m_aForeignEdges;
  const uint32_t n = edges.GetCount();
  // Duplicates are only set to null here, so that indices stay valid during the pairwise pass; the
  // loop below then closes the gaps in place.
  for (uint32_t i = 0; i < n; ++i)
    for (uint32_t j = i + 1; j < n; ++j)
      if (edges[i] != nullptr && edges[j] != nullptr && IsSameCompareEdge(*edges[i], *edges[j])) edges[j] = nullptr;
  uint32_t kept = 0;
  for (uint32_t i = 0; i < n; ++i)
    if (edges[i] != nullptr) edges[kept++] = edges[i];
  edges.m_uiCount = kept;
  return 0;
}

}  // namespace QmKernelTools::Compare
