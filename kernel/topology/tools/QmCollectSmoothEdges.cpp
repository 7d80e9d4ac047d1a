/*
 * Tests each edge of the body's loops once for a tangential join. One pass over the body first
 * records, per co-edge, the face orientation, surface and loop it is used with; the test then
 * needs that map to find the partner across the edge. A pair in one loop is settled at once, any
 * other pair by sampling the edge and projecting each sample on both surfaces. The UV results of
 * one sample start the search for the next, so samples must be taken in order along the edge. A
 * failing status ends the whole collection, not just the edge at hand.
 */
#include "topology/tools/QmCollectSmoothEdges.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgCurveOnSurface.h"
#include "qmkgeom/QmgSurface.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/tools/QmToolStatus.h"

namespace QmKernelTools {

namespace {

constexpr const char16_t* kUnit = u"topology/tools/kerneltools_topology_edge";
// Used for the UV start points and the projections; curve samples and normals are evaluated at
// half the body's tolerance instead.
constexpr double kEvaluationTolerance = 5e-9;
// The points tested after the edge's start: its tenths.
constexpr int kSteps = 10;

// A co-edge's face (its surface and orientation byte in its shell) and
// loop.
struct CoEdgeUse {
  uint8_t m_ucFaceOrientation;
  // Borrowed pointers, as is the loop below: the map holds no reference, so the body must not
  // change while it is in use. A null surface makes an edge not smooth unless it is a seam.
  const QmgSurface* m_pSurface;
  const QmLoop* m_pLoop;
};
using CoEdgeMap = std::map<const QmCoEdge*, CoEdgeUse>;

void stMapCoEdgesToFaceOrientation(QmBrepData& body, CoEdgeMap& map) {
  const QmArrayBase<QmCstPtr<QmConnex>>& connexes = body.GetConnexArray();
  for (uint32_t c = 0; c < connexes.m_uiCount; ++c) {
    const QmConnex* connex = connexes.m_pData[c].Get();
    for (uint32_t s = 0; connex != nullptr && s < connex->GetNumberOfShells(); ++s) {
      const QmShell* shell = connex->GetShell(s);
      for (uint32_t f = 0; shell != nullptr && f < shell->GetNumberOfFaces(); ++f) {
        const QmFace* face = shell->GetFace(f);
        for (uint32_t l = 0; face != nullptr && l < face->GetNumberOfLoops(); ++l) {
          const QmLoop* loop = face->GetLoop(l);
          // emplace does not overwrite, so a co-edge met a second time keeps the face and loop of
          // its first occurrence.
          for (uint32_t k = 0; loop != nullptr && k < loop->GetCoEdgeCount(); ++k)
            if (const QmCoEdge* coEdge = loop->GetCoEdge(k))
              map.emplace(coEdge, CoEdgeUse{shell->GetFaceOrientation(f), face->GetSurface(), loop});
        }
      }
    }
  }
}

// The UV point of the co-edge at the edge's start, when it has a UV curve.
std::optional<QmgVector2d> stStartHint(const QmCoEdge& coEdge) {
  const QmgCurve* uv = coEdge.GetUVCurve();
  if (uv == nullptr) return std::nullopt;
  const QmgInterval interval = uv->GetInterval();
  // Equal orientation bytes mean that the UV curve runs the same way as the edge, so its lower end
  // is the edge's start. Bytes 1 and 1 give m_dMin; 1 and 0 give m_dMax.
  const double t = coEdge.GetUVOrientation() == coEdge.GetOrientation() ? interval.m_dMin : interval.m_dMax;
  QmgVector3d p;
  if (uv->EvaluatePoint(t, &p, kEvaluationTolerance) != 0) return std::nullopt;
  return QmgVector2d(p.m_dX, p.m_dY);
}

// Near the hint within the surface's domain, else globally. found false
// (status 0) when neither finds the point.
uint32_t stProjectPointOnSurface(const QmgVector3d& point, const QmgSurface& surface,
                                 const std::optional<QmgVector2d>& hint, bool& found, QmgVector2d& uv) {
  found = false;
  const double tolerance = kEvaluationTolerance;
  QmgSurfacePointResult result;
  if (hint) {
    uint8_t converged = 0;
    const QmgDomain domain = surface.GetDomain();
    // A failure or a missing convergence here is not reported: the hint may simply be too far off,
    // and the global search below gets its turn.
    const uint32_t status = surface.ProjectPointLocal(&domain, point, *hint, &tolerance, 0, 0, &converged, &result);
    if (status == 0 && converged != 0) {
      found = true;
      uv = QmgVector2d(result.m_dU, result.m_dV);
      return 0;
    }
  }
  const uint32_t status = surface.ProjectPointGlobal(point, &tolerance, &result);
  // No solution is an answer, not an error: found stays false, the caller sees a point that is not
  // tangent, and the edge counts as not smooth.
  if (status == kQmgSurfaceNoSolution) return 0;
  if (status != 0) return QmToolTrace(status, kUnit, __LINE__);
  found = true;
  uv = QmgVector2d(result.m_dU, result.m_dV);
  return 0;
}

// Whether the two faces' normals at the point make an angle below the
// threshold; the UV points found become the next hints.
uint32_t stAreNormalsTangentAtPoint(const QmgVector3d& point, const QmgSurface& first,
                                    std::optional<QmgVector2d>& firstHint, const QmgSurface& second,
                                    std::optional<QmgVector2d>& secondHint, bool flip, double tolerance,
                                    double angle, bool& tangent) {
  tangent = false;
  bool found = false;
  QmgVector2d uv[2];
  uint32_t status = stProjectPointOnSurface(point, first, firstHint, found, uv[0]);
  if (status != 0 || !found) return status;
  if ((status = stProjectPointOnSurface(point, second, secondHint, found, uv[1])) != 0 || !found) return status;
  // The hints move on after both projections succeeded, so the two always belong to the same
  // sample.
  firstHint = uv[0];
  secondHint = uv[1];
  const double half = tolerance / 2;
  QmgVector3d normals[2];
  bool degenerate[2] = {false, false};
  if ((status = first.ComputeNormalAt(uv[0], &half, &normals[0], &degenerate[0])) != 0 ||
      (status = second.ComputeNormalAt(uv[1], &half, &normals[1], &degenerate[1])) != 0)
    return QmToolTrace(status, kUnit, __LINE__);
  if (flip) normals[1] = normals[1] * -1.0;
  // A pole or an apex has no normal of its own.
  if (degenerate[0] || degenerate[1] || normals[0].SquaredLength() < 1e-24 || normals[1].SquaredLength() < 1e-24)
    return QmToolTrace(kQmToolRefused, kUnit, __LINE__);
  // Dividing by both lengths makes the test independent of the normals' scale. The check above has
  // already refused lengths below 1e-12, so the divisor cannot be zero.
  const double cosine = normals[0].Dot(normals[1]) /
                        std::sqrt(normals[0].SquaredLength() * normals[1].SquaredLength());
  // The clamp matters for parallel normals, where rounding can give a cosine just above 1 and acos
  // would return NaN. The angle is in radians and the comparison strict: with 0.1, a cosine of
  // 0.999 (about 0.045) passes and one of 0.995 (just over 0.1) does not. With an angle of 0 no
  // sampled edge passes.
  tangent = std::acos(std::clamp(cosine, -1.0, 1.0)) < angle;
  return 0;
}

uint32_t stIsCoEdgeSmooth(const CoEdgeMap& map, const QmCoEdge& coEdge, const CoEdgeUse& use, double tolerance,
                          double angle, bool& smooth) {
  smooth = false;
  QmCountedPtrArray<QmCoEdge> neighbours;
  uint32_t status = coEdge.GetNeighbours(neighbours);
  if (status != 0) return QmToolTrace(status, kUnit, __LINE__);
  const QmCoEdge* neighbour = nullptr;
  CoEdgeMap::const_iterator found = map.end();
  // Neighbours outside the map are passed over, and the first one inside it is the partner. Where
  // more than two faces share the edge, this one pair decides. A free edge finds no partner and is
  // not smooth, with status 0.
  for (uint32_t i = 0; i < neighbours.GetCount() && neighbour == nullptr; ++i)
    if ((found = map.find(neighbours.GetAt(i))) != map.end()) neighbour = found->first;
  if (neighbour == nullptr) return 0;
  const CoEdgeUse& other = found->second;
  // A seam of a closed surface.
  if (other.m_pLoop == use.m_pLoop) {
    smooth = true;
    return 0;
  }
  if (use.m_pSurface == nullptr || other.m_pSurface == nullptr) return 0;
  // Faces of opposite known orientations see each other's normal turned;
  // an unknown orientation on either side turns nothing (which co-edge of
  // the edge comes first must not change the answer).
  const bool flip = other.m_ucFaceOrientation != use.m_ucFaceOrientation && other.m_ucFaceOrientation != 2 &&
                    use.m_ucFaceOrientation != 2;
  std::optional<QmgVector2d> hints[2] = {stStartHint(coEdge), stStartHint(*neighbour)};
  // The edge's curve, or the co-edge's UV curve on its surface.
  const QmEdge& edge = *coEdge.GetEdge();
  QmgCountedPtr<QmgCurve> curve(edge.GetCurve());
  QmgInterval interval = edge.GetInterval();
  if (!curve) {
    if (coEdge.GetUVCurve() == nullptr) return 0;
    status = QmKGeomCombineCountedGeometries(const_cast<QmgSurface*>(use.m_pSurface), coEdge.GetUVCurve(), &curve);
    if (status != 0) return QmToolTrace(status, kUnit, __LINE__);
    // The combined curve follows the UV curve's direction. Turning it where that opposes the edge
    // makes the first sample the edge's start, which is where both hints lie.
    if (coEdge.GetUVOrientation() != coEdge.GetOrientation() && (status = curve->Reverse()) != 0)
      return QmToolTrace(status, kUnit, __LINE__);
    interval = curve->GetInterval();
  }
  // Eleven samples with both ends included: f is exactly 0 and 1 there, so the blend returns the
  // interval's bounds themselves. For the interval 2 to 6, k = 3 gives 0.7 * 2 + 0.3 * 6 = 3.2.
  // The first sample that is not tangent ends the test.
  for (int k = 0; k <= kSteps; ++k) {
    const double f = static_cast<double>(k) / kSteps;
    const double t = (1.0 - f) * interval.m_dMin + f * interval.m_dMax;
    QmgVector3d point;
    if ((status = curve->EvaluatePoint(t, &point, tolerance / 2)) != 0) return QmToolTrace(status, kUnit, __LINE__);
    bool tangent = false;
    status = stAreNormalsTangentAtPoint(point, *use.m_pSurface, hints[0], *other.m_pSurface, hints[1], flip,
                                        tolerance, angle, tangent);
    if (status != 0) return status;
    if (!tangent) return 0;
  }
  smooth = true;
  return 0;
}

}  // namespace

uint32_t CollectSmoothEdges(QmBrepData* body, double angle, std::unordered_set<const QmEdge*>& out) {
  out.clear();
  if (body == nullptr) return QmToolTrace(kQmToolMissing, kUnit, __LINE__);
  try {
    CoEdgeMap map;
    stMapCoEdgesToFaceOrientation(*body, map);
    const double tolerance = body->GetTolerance();
    // Kept apart from out so that edges found not smooth are remembered too; otherwise their
    // second co-edge would repeat the whole sampling.
    std::unordered_set<const QmEdge*> examined;
    for (const auto& [coEdge, use] : map) {
      const QmEdge* edge = coEdge->GetEdge();
      if (edge == nullptr || !examined.insert(edge).second) continue;
      bool smooth = false;
      const uint32_t status = stIsCoEdgeSmooth(map, *coEdge, use, tolerance, angle, smooth);
      // Smooth edges found before the failure stay in out, unlike after running out of memory,
      // which empties it.
      if (status != 0) return status;
      if (smooth) out.insert(edge);
    }
  } catch (const std::bad_alloc&) {
    out.clear();
    return QmToolTrace(kQmToolOutOfMemory, kUnit, __LINE__);
  }
  return 0;
}

}  // namespace QmKernelTools
