#include "tessellation/tessnogaps/QmLoopUVProjection.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "base/QmSinglePrecision.h"
#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTypeIds.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmSurfaceClosureTable.h"
#include "tessellation/tessellationi/QmTessellationState.h"
#include "tessellation/tessnogaps/QmLoopUVTable.h"
#include "tessellation/tessnogaps/QmNoGapsTrace.h"
#include "tessellation/tessproject/QmClosedFormFoot.h"
#include "tessellation/tessproject/QmFoldCrossingPoints.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmLoop.h"
#include "topology/QmVertex.h"

namespace {

constexpr int kNoCandidate = -1;

// The UV points at which the surface comes nearest to the point. The
// projection answers every local nearest point over the surface's domain,
// nearest first: on a domain trimmed short of a period (or any bounded
// one) a bound holds such a point far from the 3D point, which is not a
// foot of it; only the feet as near as the nearest, within the tolerance,
// are its UVs (the twins on a seam, the layers of a fold). On a plane,
// cylinder, sphere or torus a foot the closed form settles is the answer.
// The closed form's constants of the context's surface, taken again when
// they were taken from another surface or from this one before an edit:
// each entry of the walk asks once, and the points it projects use them
// (Candidates takes them again only for a surface at another address).
void KeepClosedFormConstants(const LoopStripeContext& c) {
  QmClosedFormFoot& closedForm = c.m_oProjector.m_oClosedForm;
  if (!closedForm.IsFor(c.m_pSurface)) closedForm.Reset(c.m_pSurface);
}

int Candidates(const LoopStripeContext& c, const QmgVector3d& point, double tolerance, std::vector<QmgVector2d>& out) {
  QmClosedFormFoot& closedForm = c.m_oProjector.m_oClosedForm;
  if (closedForm.GetSurface() != c.m_pSurface) closedForm.Reset(c.m_pSurface);
  if (closedForm.Candidates(point, tolerance, out)) return 0;
  QmgArray<QmgSurfacePointResult> results;
  QmgSurfaceProjector& projector = c.m_oProjector.m_oOfSurface;
  if (projector.GetSurface() != c.m_pSurface) projector.Init(c.m_pSurface);
  const uint32_t status = projector.ProjectPoint(point, false, nullptr, &tolerance, 0, &results);
  const double nearest = results.Count() != 0 ? results[0].m_dDistance : 0.0;
  for (uint32_t i = 0; i < results.Count(); ++i)
    if (!(results[i].m_dDistance > nearest + tolerance)) out.emplace_back(results[i].m_dU, results[i].m_dV);
  results.Clear();
  if (status != 0) return static_cast<int>(status);
  return out.empty() ? kNoCandidate : 0;
}

// The distance within which a co-edge's point counts as lying on a seam
// (and may be moved across it to the side the walk comes from): its
// vertex's tolerance, or a hundred times the body's. Never wider than the
// chord height asked of the mesh: a body whose tolerance is large next to
// a small face (a fillet a few units round on a part of tolerance 0.015)
// would otherwise move the points of an edge a fifth of a turn from the
// seam onto it, and the mesh would cut across the face's curvature.
double CoEdgeTolerance(const LoopStripeContext& context, const QmCoEdge& coEdge) {
  const QmEdge* edge = coEdge.GetEdge();
  const QmVertex* vertex = nullptr;
  if (edge != nullptr) {
    if (coEdge.GetUVOrientation() == 1) vertex = edge->GetStartVertex();
    if (coEdge.GetUVOrientation() == 0) vertex = edge->GetEndVertex();
  }
  const double t = vertex != nullptr ? vertex->GetTolerance() : coEdge.GetEdgeTolerance();
  const double tolerance = t > context.m_dContextTolerance ? t : 100.0 * context.m_dContextTolerance;
  const double chord = context.m_pRequest != nullptr ? context.m_pRequest->m_dChordHeight : 0.0;
  return chord > 0.0 && chord < tolerance ? chord : tolerance;
}

double Distance2(const QmgVector2d& a, const QmgVector2d& b) {
  const double du = a.m_dX - b.m_dX, dv = a.m_dY - b.m_dY;
  return du * du + dv * dv;
}

// A Newton projection from a hint ends once its next step would move the
// foot by less than this share of the projection tolerance or of the chord
// height asked of the mesh, whichever is smaller (a fine mesh of a part
// whose faces are thin asks for less than the tolerance): the UV names the
// point as well as the foot to the parameters' resolution does, and the
// steps that chase the last digits (one or two evaluations of the second
// partials in four or five) are left out.
constexpr double kSettledShare = 1e-2;

// On a B-spline surface closed in neither direction, a loop point that
// lies on the surface (within the projection tolerance) is found by a
// Newton projection from the hint, its neighbour's UV (moved into the
// domain when a step put it past a side), which converges to
// the foot nearest the hint that the whole search would pick; only a point
// it does not find so is searched for over the whole surface. A caller
// whose hint names the point's layer (its image on the co-edge's UV curve)
// takes a foot farther off too, up to accepts (the edge's tolerance). A
// point off the surface (an edge that keeps away from its face) has its
// foot farther than that: a caller that takes feet up to offSurface takes
// one that lies inside the domain, a nearest point of the surface next to
// the hint, which is the candidate the whole search would pick there (a
// search stopped on a side of the domain is left to the whole search).
bool ProjectFromHint(const LoopStripeContext& c, const QmgVector3d& point, const QmgVector2d& hint, double pt,
                     QmgVector2d& uv, double accepts = 0.0, double offSurface = 0.0) {
  const QmgSurface& surface = *c.m_pSurface;
  if (c.m_bClosedU || c.m_bClosedV || surface.GetType() != kQmgTypeBSplineSurface || surface.IsPeriodic(true) ||
      surface.IsPeriodic(false) || !(pt > 0.0))
    return false;
  const QmgDomain d = surface.GetDomain();
  if (!std::isfinite(hint.m_dX) || !std::isfinite(hint.m_dY)) return false;
  // A hint stepped a little past a side of the domain starts on that side.
  const QmgVector2d start(std::clamp(hint.m_dX, d.m_min.m_dX, d.m_max.m_dX),
                          std::clamp(hint.m_dY, d.m_min.m_dY, d.m_max.m_dY));
  QmgSurfacePointResult result;
  uint8_t found = 0;
  double tolerance = pt;
  const double size = c.m_dSurfaceSize > 0.0 ? c.m_dSurfaceSize : QmSurfaceClosureTable::CharacteristicSize(surface);
  const double chord =
      c.m_pRequest != nullptr && c.m_pRequest->m_dChordHeight > 0.0 ? c.m_pRequest->m_dChordHeight : pt;
  const uint32_t status = surface.ProjectPointLocalOfSize(size, nullptr, point, start, &tolerance, &found, &result,
                                                          kSettledShare * std::min(pt, chord));
  if (status != 0 || found == 0) return false;
  if (!(result.m_dDistance <= std::max(pt, accepts)) &&
      !(result.m_dDistance <= offSurface && result.m_dU > d.m_min.m_dX && result.m_dU < d.m_max.m_dX &&
        result.m_dV > d.m_min.m_dY && result.m_dV < d.m_max.m_dY))
    return false;
  uv = QmgVector2d(result.m_dU, result.m_dV);
  return true;
}

// Whether x lies more than half the domain [lo, hi] from the reference r:
// a seam point there is moved to the side nearer r.
inline bool PastHalfTheDomain(double x, double r, double lo, double hi) {
  return std::fabs(x - r) > 0.5 * std::fabs(hi - lo);
}

// The UV moved back across the seam towards the reference when it lies on
// the seam (within the tolerance). The move changes a parameter only when
// it lies more than half the domain from the reference's in a closed
// direction: elsewhere the seam test, two evaluations of the surface, is
// left out.
void SnapTowardsReference(const LoopStripeContext& c, const QmgVector2d& reference, double tolerance,
                          QmgVector2d& uv) {
  const QmgDomain d = c.m_pSurface->GetDomain();
  const bool acrossU = c.m_bClosedU && PastHalfTheDomain(uv.m_dX, reference.m_dX, QmSinglePrecision(d.m_min.m_dX),
                                                         QmSinglePrecision(d.m_max.m_dX));
  const bool acrossV = c.m_bClosedV && PastHalfTheDomain(uv.m_dY, reference.m_dY, d.m_min.m_dY, d.m_max.m_dY);
  if (!acrossU && !acrossV) return;
  uint8_t nu = 0, nv = 0;
  if (IsOnSurfaceSeam(c, uv, tolerance, nu, nv)) SnapToNearerSeamSide(c, reference, nu, nv, uv);
}

// Projects the point and picks the candidate nearest to the hint, moved
// back across the seam towards the hint when it lies on the seam.
int ProjectNear(const LoopStripeContext& c, const QmgVector3d& point, const QmgVector2d& hint, double pt, double ct,
                QmgVector2d& uv) {
  if (ProjectFromHint(c, point, hint, pt, uv, 0.0, ct)) return 0;
  // Asked for every point of a loop: the candidates' array is this
  // thread's, kept from call to call (nothing here calls back into it).
  thread_local std::vector<QmgVector2d> candidates;
  const int status = Candidates(c, point, pt, candidates);
  if (status != 0) return TraceNoGapsFailure(status, __LINE__);
  uv = NearestUVCandidate(candidates, hint);
  SnapTowardsReference(c, hint, ct, uv);
  return 0;
}

// A circular edge across a blend (the band's end arcs) between two
// co-edges whose UVs are known: its points' UVs are spaced between the
// previous co-edge's end and the next one's start in proportion to their
// curve parameters (reversed in parameter when the co-edge runs against
// its edge). The blend cannot be projected onto; the arc's angle runs
// evenly across the band. False (nothing done) when the rule does not
// apply.
bool SpanBetweenKnownNeighbours(LoopStripeContext& c, uint32_t k) {
  const uint32_t n = static_cast<uint32_t>(c.m_aPolylines.size());
  if (n < 3 || c.m_pSurface->GetType() != kQmgTypeBlendXt) return false;
  const QmCoEdge& coEdge = *c.m_pLoop->GetCoEdge(k);
  const QmEdge* edge = coEdge.GetEdge();
  if (edge == nullptr || edge->GetCurve() == nullptr || edge->GetCurve()->GetType() != kQmgTypeCircle) return false;
  const CoEdgePolyline& before = c.m_aPolylines[(k + n - 1) % n];
  const CoEdgePolyline& after = c.m_aPolylines[(k + 1) % n];
  if (before.m_ucUVKnown != 1 || after.m_ucUVKnown != 1 || before.m_aPoints.m_uiCount == 0 ||
      after.m_aPoints.m_uiCount == 0)
    return false;
  const QmgInterval range = edge->GetInterval();
  const double t0 = range.m_dMin, t1 = range.m_dMax;
  if (!(t1 - t0 != 0.0) || !std::isfinite(t1 - t0)) return false;
  const QmgVector2d a = before.m_aPoints[before.m_aPoints.m_uiCount - 1].m_oUV;
  const QmgVector2d b = after.m_aPoints[0].m_oUV;
  CoEdgePolyline& line = c.m_aPolylines[k];
  for (uint32_t i = 0; i < line.m_aPoints.m_uiCount; ++i) {
    double p = line.m_aPoints[i].m_dParameter;
    if (coEdge.GetOrientation() == 0) p = t1 - (p - t0);
    const double s = (p - t0) / (t1 - t0);
    line.m_aPoints[i].m_oUV = QmgVector2d(a.m_dX + s * (b.m_dX - a.m_dX), a.m_dY + s * (b.m_dY - a.m_dY));
  }
  line.m_ucUVKnown = 1;
  return true;
}

// The surface's points at a polyline's two ends (0 first, 1 last) found
// while placing its UVs, each with the UV it was evaluated at: the pole
// test at an end reuses the one whose UV the end still has.
struct KnownEndPoints {
  QmgVector2d m_aUV[2];
  QmgVector3d m_aPoint[2];
  bool m_aKnown[2] = {false, false};
  void Keep(int end, const QmgVector2d& uv, const QmgVector3d& point) {
    m_aUV[end] = uv;
    m_aPoint[end] = point;
    m_aKnown[end] = true;
  }
  const QmgVector3d* At(int end, const QmgVector2d& uv) const {
    return m_aKnown[end] && m_aUV[end].m_dX == uv.m_dX && m_aUV[end].m_dY == uv.m_dY ? &m_aPoint[end] : nullptr;
  }
};

// The co-edge's UV curve at a parameter of its 3D points (in co-edge
// order, first to last parameter p0 to pn), mapped in proportion onto the
// UV curve's interval in the co-edge's direction.
bool UVCurveAt(const QmCoEdge& coEdge, const QmgCurve& uvCurve, double p0, double pn, double parameter,
               QmgVector2d& uv) {
  if (!(pn != p0)) return false;
  const QmgInterval interval = uvCurve.GetInterval();
  const double s = (interval.m_dMax - interval.m_dMin) * (parameter - p0) / (pn - p0);
  const double t = coEdge.GetUVOrientation() == 1 ? interval.m_dMin + s : interval.m_dMax - s;
  QmgVector3d value;
  if (uvCurve.Evaluate(t, 5e-9, 0, &value) != 0 || !std::isfinite(value.m_dX) || !std::isfinite(value.m_dY))
    return false;
  uv = QmgVector2d(value.m_dX, value.m_dY);
  return true;
}

// On a surface that may fold over itself a 3D point has a foot on each
// layer near the fold, and the walk round the loop may start on, or step
// onto, the wrong one. With a UV curve, each point takes the foot nearest
// the UV curve's image of it when that foot is clearly nearer to it than
// the walk's (unless every point was already found from its image); then
// a point is put where the fold crosses the co-edge, into the points this
// face offers to the edge map, so that every face sharing the edge ends
// its fold there. Points whose UVs are final stay as they are.
int PlaceOnUVCurveLayer(CoEdgePolyline& line, const QmCoEdge& coEdge, const LoopStripeContext& c, double pt,
                        double ct, bool onImageLayer) {
  const QmgCurve* uvCurve = coEdge.GetUVCurve();
  QmEdgeTessPointArray& p = line.m_aPoints;
  if (uvCurve == nullptr || !line.m_bFrom3DCurve || p.m_uiCount < 2 ||
      !MayFoldAcrossLines(*c.m_pSurface, c.m_bClosedU, c.m_bClosedV))
    return 0;
  const double p0 = p[0].m_dParameter, pn = p[p.m_uiCount - 1].m_dParameter;
  for (uint32_t i = 0; i < p.m_uiCount && !onImageLayer; ++i) {
    QmgVector2d image, foot;
    if (!UVCurveAt(coEdge, *uvCurve, p0, pn, p[i].m_dParameter, image)) return 0;
    const int status = ProjectNear(c, p[i].m_oPoint, image, pt, ct, foot);
    if (status != 0) return status;
    if (Distance2(foot, image) < 0.25 * Distance2(p[i].m_oUV, image)) p[i].m_oUV = foot;
  }
  // The line's mapping is captured by one reference, which the line
  // function holds without allocating.
  struct Mapping {
    const QmCoEdge& coEdge;
    const QmgCurve& uvCurve;
    double p0, pn;
  } const mapping{coEdge, *uvCurve, p0, pn};
  if (line.m_ucOwn == 1 && line.m_ucStore == 1 && line.m_aOtherFaceUVs.empty())
    InsertFoldCrossings(*c.m_pSurface, [&mapping](double s, QmgVector2d& uv) {
      return UVCurveAt(mapping.coEdge, mapping.uvCurve, mapping.p0, mapping.pn, s, uv);
    }, p, c.m_pRequest != nullptr ? c.m_pRequest->m_dChordHeight : 0.0);
  return 0;
}

// On a surface where the Newton projection from a hint applies, a co-edge
// with a UV curve finds each 3D point's UV from the point's image on the
// UV curve: the image lies next to the foot on the curve's layer, so the
// search converges in a step or two where a start from the neighbour's UV
// takes several, and no second pass onto the image's layer is needed. The
// edge's points lie within its tolerance of the surface, not always within
// the projection tolerance (a point next to a vertex of a large
// tolerance): the foot found from the image within the edge's tolerance is
// the point's UV, on the image's layer (the walk from the neighbour's UV
// and the whole search may take the other layer of a fold there).
// False (the points' UVs left to the walk) when a point is not found so.
bool ProjectFromUVCurveImages(CoEdgePolyline& line, const QmCoEdge& coEdge, const LoopStripeContext& c, double pt,
                              KnownEndPoints& known) {
  const QmgCurve* uvCurve = coEdge.GetUVCurve();
  QmEdgeTessPointArray& p = line.m_aPoints;
  if (uvCurve == nullptr || !line.m_bFrom3DCurve || p.m_uiCount < 2 ||
      !MayFoldAcrossLines(*c.m_pSurface, c.m_bClosedU, c.m_bClosedV))
    return false;
  const double p0 = p[0].m_dParameter, pn = p[p.m_uiCount - 1].m_dParameter;
  const QmgDomain d = c.m_pSurface->GetDomain();
  for (uint32_t i = 0; i < p.m_uiCount; ++i) {
    QmgVector2d image, foot;
    if (!UVCurveAt(coEdge, *uvCurve, p0, pn, p[i].m_dParameter, image)) return false;
    // An image inside the domain whose surface point is the 3D point within
    // the projection tolerance is its UV as well as the foot is.
    QmgVector3d at;
    if (image.m_dX >= d.m_min.m_dX && image.m_dX <= d.m_max.m_dX && image.m_dY >= d.m_min.m_dY &&
        image.m_dY <= d.m_max.m_dY && c.m_pSurface->Evaluate(image, &at) == 0 &&
        (at - p[i].m_oPoint).SquaredLength() <= pt * pt) {
      p[i].m_oUV = image;
      if (i == 0 || i + 1 == p.m_uiCount) known.Keep(i == 0 ? 0 : 1, image, at);
      continue;
    }
    if (!ProjectFromHint(c, p[i].m_oPoint, image, pt, foot, coEdge.GetEdgeTolerance())) return false;
    p[i].m_oUV = foot;
  }
  return true;
}

// The image on the co-edge's UV curve of its polyline's first point,
// within the surface's domain in each closed direction (a curve that runs
// a period off the domain names the same points). False without a UV
// curve or where it cannot be evaluated.
bool StartOfUVCurve(const LoopStripeContext& c, const QmCoEdge& coEdge, const CoEdgePolyline& line, QmgVector2d& uv) {
  const QmgCurve* uvCurve = coEdge.GetUVCurve();
  const QmEdgeTessPointArray& p = line.m_aPoints;
  if (uvCurve == nullptr || p.m_uiCount < 2 ||
      !UVCurveAt(coEdge, *uvCurve, p[0].m_dParameter, p[p.m_uiCount - 1].m_dParameter, p[0].m_dParameter, uv))
    return false;
  const QmgDomain d = c.m_pSurface->GetDomain();
  const auto wrap = [](double& x, double lo, double hi) {
    const double period = hi - lo;
    if (!(period > 0.0) || !std::isfinite(period)) return;
    const double slack = 1e-9 * period;
    if (x < lo - slack || x > hi + slack) x -= std::floor((x - lo) / period) * period;
  };
  if (c.m_bClosedU) wrap(uv.m_dX, d.m_min.m_dX, d.m_max.m_dX);
  if (c.m_bClosedV) wrap(uv.m_dY, d.m_min.m_dY, d.m_max.m_dY);
  return true;
}

// Which parameter of the point names the same 3D point whatever its value
// (a pole: 0 for u, 1 for v), tried a quarter of the domain away within the
// tolerance; -1 where both move it (a regular point) or neither does. The
// surface's point at uv, when the caller has it already (known), is not
// evaluated again.
int FreeParameterAt(const QmgSurface& surface, const QmgDomain& d, const QmgVector2d& uv, double tolerance,
                    const QmgVector3d* known = nullptr) {
  QmgVector3d at;
  if (known != nullptr) at = *known;
  else if (surface.Evaluate(uv, &at) != 0) return -1;
  auto stays = [&](bool inU) {
    const double lo = inU ? d.m_min.m_dX : d.m_min.m_dY, hi = inU ? d.m_max.m_dX : d.m_max.m_dY;
    const double x = inU ? uv.m_dX : uv.m_dY, step = 0.25 * (hi - lo);
    if (!(step > 0.0) || !std::isfinite(step)) return false;
    const double moved = x + step <= hi ? x + step : x - step;
    QmgVector3d q;
    return surface.Evaluate(inU ? QmgVector2d(moved, uv.m_dY) : QmgVector2d(uv.m_dX, moved), &q) == 0 &&
           (q - at).SquaredLength() <= tolerance * tolerance;
  };
  const bool u = stays(true), v = stays(false);
  return u == v ? -1 : (u ? 0 : 1);
}

// A polyline's end at a pole of the surface: the projection answers any
// value of the pole's free parameter there (a sphere's pole, every u), and
// the loop polygon would run from the pole's row to a place the co-edge
// never reaches, folding the triangles at the pole over the face. The end
// takes the free parameter where the line of its next two points meets the
// pole's row (the way the co-edge arrives), or its neighbour's when that
// line runs along the row or meets it far from them; a polyline whose
// neighbouring point lies at the pole too runs along the row, as it is.
void PlacePoleEndsOnTheirRow(CoEdgePolyline& line, const LoopStripeContext& c, const KnownEndPoints& known) {
  QmEdgeTessPointArray& p = line.m_aPoints;
  const uint32_t m = p.m_uiCount;
  if (m < 2) return;
  const QmgDomain d = c.m_pSurface->GetDomain();
  const double tolerance = std::max(c.m_dProjectionTolerance, *GetTessGranularityRef());
  for (const uint32_t i : {0u, m - 1}) {
    const int free = FreeParameterAt(*c.m_pSurface, d, p[i].m_oUV, tolerance, known.At(i == 0 ? 0 : 1, p[i].m_oUV));
    if (free < 0) continue;
    const uint32_t j = i == 0 ? 1 : m - 2;
    // A polyline along the pole's row keeps its parameters.
    if (FreeParameterAt(*c.m_pSurface, d, p[j].m_oUV, tolerance) >= 0) continue;
    auto freeOf = [free](const QmgVector2d& uv) { return free == 0 ? uv.m_dX : uv.m_dY; };
    auto rowOf = [free](const QmgVector2d& uv) { return free == 0 ? uv.m_dY : uv.m_dX; };
    double value = freeOf(p[j].m_oUV);
    if (m >= 3) {
      const uint32_t k = i == 0 ? 2 : m - 3;
      const double along = rowOf(p[j].m_oUV) - rowOf(p[k].m_oUV);
      const double t = along != 0.0 ? (rowOf(p[i].m_oUV) - rowOf(p[j].m_oUV)) / along : 0.0;
      const double met = freeOf(p[j].m_oUV) + t * (freeOf(p[j].m_oUV) - freeOf(p[k].m_oUV));
      if (t > 0.0 && t <= 4.0 && std::isfinite(met)) value = met;
    }
    (free == 0 ? p[i].m_oUV.m_dX : p[i].m_oUV.m_dY) = value;
  }
}

}  // namespace

QmgVector2d NearestUVCandidate(const std::vector<QmgVector2d>& candidates, const QmgVector2d& reference) {
  if (candidates.empty()) ThrowStrongAssertFailed();
  size_t best = 0;
  for (size_t i = 1; i < candidates.size(); ++i)
    if (Distance2(candidates[i], reference) < Distance2(candidates[best], reference)) best = i;
  return candidates[best];
}

bool IsNearDomainBoundary(const QmgVector2d& uv, const QmgDomain& d, double tolerance) {
  return std::fabs(uv.m_dX - d.m_min.m_dX) < tolerance || std::fabs(uv.m_dX - d.m_max.m_dX) < tolerance ||
         std::fabs(uv.m_dY - d.m_min.m_dY) < tolerance || std::fabs(uv.m_dY - d.m_max.m_dY) < tolerance;
}

bool IsOnSurfaceSeam(const LoopStripeContext& c, const QmgVector2d& uv, double tolerance, uint8_t& nearU,
                     uint8_t& nearV) {
  const QmgDomain d = c.m_pSurface->GetDomain();
  nearU = nearV = 0;
  QmgVector3d p;
  if (c.m_pSurface->Evaluate(uv, &p) != 0) return false;
  QmgVector3d q;
  if (c.m_bClosedU) {
    const double u = std::fabs(uv.m_dX - d.m_max.m_dX) > std::fabs(uv.m_dX - d.m_min.m_dX) ? d.m_min.m_dX : d.m_max.m_dX;
    if (c.m_pSurface->Evaluate(QmgVector2d(u, uv.m_dY), &q) == 0 && std::sqrt((p - q).SquaredLength()) < tolerance)
      nearU = 1;
  }
  if (c.m_bClosedV) {
    const double v = std::fabs(uv.m_dY - d.m_max.m_dY) > std::fabs(uv.m_dY - d.m_min.m_dY) ? d.m_min.m_dY : d.m_max.m_dY;
    if (c.m_pSurface->Evaluate(QmgVector2d(uv.m_dX, v), &q) == 0 && std::sqrt((p - q).SquaredLength()) < tolerance)
      nearV = 1;
  }
  return nearU != 0 || nearV != 0;
}

void SnapToNearerSeamSide(const LoopStripeContext& c, const QmgVector2d& r, uint8_t nearU, uint8_t nearV,
                          QmgVector2d& x) {
  const QmgDomain d = c.m_pSurface->GetDomain();
  if (nearU != 0) {
    const double lo = QmSinglePrecision(d.m_min.m_dX), hi = QmSinglePrecision(d.m_max.m_dX);
    if (PastHalfTheDomain(x.m_dX, r.m_dX, lo, hi)) x.m_dX = std::fabs(hi - r.m_dX) > std::fabs(lo - r.m_dX) ? lo : hi;
  }
  if (nearV != 0) {
    const double lo = d.m_min.m_dY, hi = d.m_max.m_dY;
    if (PastHalfTheDomain(x.m_dY, r.m_dY, lo, hi)) x.m_dY = std::fabs(hi - r.m_dY) > std::fabs(lo - r.m_dY) ? lo : hi;
  }
}

int ProjectCoEdgeFromMiddle(CoEdgePolyline& line, const LoopStripeContext& c, double pt, double ct) {
  QmEdgeTessPointArray& p = line.m_aPoints;
  if (p.m_uiCount == 0) return -1;
  KeepClosedFormConstants(c);
  const uint32_t mid = p.m_uiCount / 2;
  std::vector<QmgVector2d> candidates;
  if (Candidates(c, p[mid].m_oPoint, pt, candidates) != 0) return -1;
  if (candidates.size() >= 2 && std::sqrt(Distance2(candidates[0], candidates[1])) > ct) return -1;
  uint8_t nu = 0, nv = 0;
  if (IsOnSurfaceSeam(c, candidates[0], ct, nu, nv)) return -1;
  p[mid].m_oUV = candidates[0];
  for (uint32_t j = mid; j-- > 0;) {
    const int status = ProjectNear(c, p[j].m_oPoint, p[j + 1].m_oUV, pt, ct, p[j].m_oUV);
    if (status != 0) return status;
  }
  for (uint32_t j = mid + 1; j < p.m_uiCount; ++j) {
    const int status = ProjectNear(c, p[j].m_oPoint, p[j - 1].m_oUV, pt, ct, p[j].m_oUV);
    if (status != 0) return status;
  }
  return 0;
}

int FindLoopStartCoEdge(LoopStripeContext& c) {
  const QmLoop& loop = *c.m_pLoop;
  const uint32_t n = static_cast<uint32_t>(c.m_aPolylines.size());
  c.m_iStartCoEdge = 0;
  if ((!c.m_bClosedU && !c.m_bClosedV) || n == 0) return 0;
  for (uint32_t i = 0; i < n; ++i)
    if (loop.GetCoEdge(i)->GetUVCurve() != nullptr) {
      c.m_iStartCoEdge = static_cast<int32_t>(i);
      return 0;
    }
  for (uint32_t i = 0; i < n; ++i) {
    if (ProjectCoEdgeFromMiddle(c.m_aPolylines[i], c, *GetTessGranularityRef(), CoEdgeTolerance(c, *loop.GetCoEdge(i))) ==
        0) {
      c.m_ucStartFound = 1;
      c.m_iStartCoEdge = static_cast<int32_t>(i);
      return 0;
    }
  }
  c.m_iStartCoEdge = 0;
  return 0;
}

int ProjectCoEdgePolyline(CoEdgePolyline& line, const QmgVector2d* previousEnd, const LoopStripeContext& c,
                          double pt, double ct) {
  QmEdgeTessPointArray& p = line.m_aPoints;
  const uint32_t m = p.m_uiCount;
  if (m == 0) ThrowStrongAssertFailed();
  KeepClosedFormConstants(c);
  std::vector<QmgVector2d> candidates;
  bool haveHint = previousEnd != nullptr;
  QmgVector2d h0 = previousEnd != nullptr ? *previousEnd : QmgVector2d();
  bool fromMidpoint = false;
  if (m == 2) {
    const QmgVector3d mid((p[0].m_oPoint.m_dX + p[1].m_oPoint.m_dX) / 2, (p[0].m_oPoint.m_dY + p[1].m_oPoint.m_dY) / 2,
                          (p[0].m_oPoint.m_dZ + p[1].m_oPoint.m_dZ) / 2);
    QmgVector2d chosen;
    if (previousEnd == nullptr || !ProjectFromHint(c, mid, *previousEnd, pt, chosen)) {
      const int status = Candidates(c, mid, pt, candidates);
      if (status != 0) return TraceNoGapsFailure(status, __LINE__);
      chosen = previousEnd != nullptr ? NearestUVCandidate(candidates, *previousEnd) : candidates[0];
      if (previousEnd != nullptr) SnapTowardsReference(c, *previousEnd, ct, chosen);
    }
    h0 = chosen;
    haveHint = true;
    fromMidpoint = true;
  }
  int status = 0;
  const QmgDomain domain = c.m_pSurface->GetDomain();
  // The first point: found from the start hint (as every later point from
  // its neighbour), else the candidate nearest to the start hint, else to
  // the second point's UV when it has one.
  QmgVector2d chosen;
  if (!haveHint || !ProjectFromHint(c, p[0].m_oPoint, h0, pt, chosen)) {
    status = Candidates(c, p[0].m_oPoint, pt, candidates);
    if (status != 0) return TraceNoGapsFailure(status, __LINE__);
    const QmgVector2d reference = haveHint ? h0 : (m > 1 ? p[1].m_oUV : candidates[0]);
    chosen = NearestUVCandidate(candidates, reference);
    if (haveHint) SnapTowardsReference(c, h0, ct, chosen);
  }
  const bool nearBound = IsNearDomainBoundary(chosen, domain, 2.0 * pt);
  p[0].m_oUV = chosen;
  QmgVector2d r = fromMidpoint ? h0 : p[0].m_oUV;
  QmgVector2d step(0, 0);
  for (uint32_t j = 1; j < m; ++j) {
    const QmgVector2d before = r;
    const QmgVector2d hint(r.m_dX + step.m_dX, r.m_dY + step.m_dY);
    status = ProjectNear(c, p[j].m_oPoint, hint, pt, ct, p[j].m_oUV);
    if (status != 0) return status;
    r = p[j].m_oUV;
    step = QmgVector2d(0.1 * (r.m_dX - before.m_dX), 0.1 * (r.m_dY - before.m_dY));
  }
  if (nearBound && m > 1) {
    status = ProjectNear(c, p[0].m_oPoint, p[1].m_oUV, pt, ct, p[0].m_oUV);
    if (status != 0) return status;
  }
  return 0;
}

namespace {

int WalkRoundLoop(LoopStripeContext& c) {
  const QmLoop& loop = *c.m_pLoop;
  const uint32_t n = static_cast<uint32_t>(c.m_aPolylines.size());
  if (n == 0) return 0;
  const uint32_t s = static_cast<uint32_t>(c.m_iStartCoEdge < 0 ? 0 : c.m_iStartCoEdge) % n;
  QmgVector2d previous;
  bool havePrevious = false;
  uint32_t k = s;
  if (c.m_ucStartFound == 1) {
    const CoEdgePolyline& start = c.m_aPolylines[s];
    if (start.m_aPoints.m_uiCount != 0) {
      previous = start.m_aPoints[start.m_aPoints.m_uiCount - 1].m_oUV;
      havePrevious = true;
    }
    k = (s + 1) % n;
    if (k == s) return 0;
  }
  do {
    CoEdgePolyline& line = c.m_aPolylines[k];
    const bool keep = line.m_ucUVKnown == 1 || line.m_aPoints.m_uiCount == 0;
    if (!keep && !SpanBetweenKnownNeighbours(c, k)) {
      const double t = CoEdgeTolerance(c, *loop.GetCoEdge(k));
      // The walk's first co-edge has no neighbour's end to start from: its
      // UV curve, when it has one, says where its first point lies. A point
      // on the seam has a foot on either side of it, and a co-edge running
      // along the seam would otherwise take either (the side away from the
      // face, which closes the loop across the whole period).
      if (!havePrevious) havePrevious = StartOfUVCurve(c, *loop.GetCoEdge(k), line, previous);
      KnownEndPoints known;
      const bool onImageLayer = ProjectFromUVCurveImages(line, *loop.GetCoEdge(k), c, c.m_dProjectionTolerance, known);
      if ((!onImageLayer &&
           ProjectCoEdgePolyline(line, havePrevious ? &previous : nullptr, c, c.m_dProjectionTolerance, t) != 0) ||
          PlaceOnUVCurveLayer(line, *loop.GetCoEdge(k), c, c.m_dProjectionTolerance, t, onImageLayer) != 0)
        return -1;
      PlacePoleEndsOnTheirRow(line, c, known);
    }
    if (line.m_aPoints.m_uiCount != 0) {
      previous = line.m_aPoints[line.m_aPoints.m_uiCount - 1].m_oUV;
      havePrevious = true;
    }
    k = (k + 1) % n;
  } while (k != s);
  return 0;
}

}  // namespace

int PropagateLoopUVs(LoopStripeContext& c) {
  KeepClosedFormConstants(c);
  // A later round of the body's face pass gives a loop whose polylines
  // came back the same the values its earlier walk found.
  QmLoopUVTable* table = QmLoopUVTable::Installed();
  if (table == nullptr || c.m_pLoop == nullptr || !table->Admits(c)) return WalkRoundLoop(c);
  std::vector<uint64_t> key = QmLoopUVTable::KeyOf(c);
  if (table->Take(key, c)) return 0;
  const int status = WalkRoundLoop(c);
  if (status == 0) table->Keep(c, std::move(key));
  return status;
}
