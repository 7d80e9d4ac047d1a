// The pieces of whole curves (of a surface intersection, say) that lie in
// a face or on its boundary, and of a plane's section curves cut where the
// face's boundary meets the plane.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/base/GxExtent3d.h"
#include "geomlib/base/GxLineGeometry.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/nurbs/GwRecords.h"
#include "geomlib/surfaces/GxPlane.h"
#include "geomlib/topology/GxClassRecord.h"
#include "geomlib/topology/GxCurveClass.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxGeometryOwnerGuard.h"
#include "geomlib/topology/GxUniqueList.h"
#include "geomlib/topology/GxVertex.h"

namespace {

constexpr uint32_t kPieceRoom = 20;

// The pieces made so far, deleted unless handed to the caller.
struct Pieces {
  GxTA<GxCurve*> parameterCurves;
  GxTA<GxCurve*> curves;
  bool kept = false;
  ~Pieces() {
    if (kept) return;
    for (uint32_t i = 0; i < parameterCurves.GetCount(); ++i) delete parameterCurves[i];
    for (uint32_t i = 0; i < curves.GetCount(); ++i) delete curves[i];
  }
};

// A copy of the curve restricted to the interval, appended to the list.
GxStatus stAppendPiece(GxContext* context, const GxCurve& curve, const GxExtent1d& interval, GxTA<GxCurve*>& list) {
  GxCurve* copy = nullptr;
  GxStatus status = curve.Copy(context, &copy);
  if (status == kGxSuccess && copy == nullptr) status = kGxOutOfMemory;
  if (status == kGxSuccess) status = copy->Trim(interval);
  if (status != kGxSuccess) {
    delete copy;
    return status;
  }
  list.Add(copy);
  return kGxSuccess;
}

bool stYieldsPiece(const GxClassInterval& piece) {
  const double t0 = piece.m_oInterval.m_dMin, t1 = piece.m_oInterval.m_dMax;
  const uint32_t kind = piece.m_oInside.m_uiKind;
  return t1 - t0 >= (std::fabs(t1) + 1.0) * 1e-12 && (kind == kGxClassInside || kind == kGxClassOnEdge);
}

// The class of the adapter curves over kernel geometry, which the plane
// intersects through its own solve.
constexpr uint32_t kAdapterCurveClass = 14300;

// Where an edge of the face crosses the section plane.
struct PlaneCrossing {
  GxVector3d point;
  GxEdge* edge;
  double t;
};

// The signed distance of the curve's point at t from the plane, with its
// derivative when asked.
bool stPlaneDistance(const GxCurve& curve, double t, const GxAxis2Placement& frame, double* f, double* df) {
  GxVector3d at[2];
  if (curve.Evaluate(t, df != nullptr ? 1 : 0, false, at) != kGxSuccess) return false;
  *f = Dot(at[0] - frame.m_oOrigin, frame.m_oZ);
  if (df != nullptr) *df = Dot(at[1], frame.m_oZ);
  return std::isfinite(*f) && (df == nullptr || std::isfinite(*df));
}

// The crossings of a B-spline curve with the plane over the interval,
// span by span from its control points' signed distances: a span whose
// points all lie beyond the tolerance on one side has no crossing (the
// convex hull), one whose weighted distances change sign once and whose
// ends lie on both sides has exactly one (variation diminishing), found
// by Newton's method kept inside its bracket. false, with nothing added,
// where this does not settle the curve (a point within the tolerance of
// the plane, an end near it, more sign changes): the general solve takes
// it then.
bool stCrossPlaneBySpans(const GxCurve& curve, const GxAxis2Placement& frame, const GxExtent1d& interval,
                         double tolerance, GxEdge* edge, std::vector<PlaneCrossing>& crossings) {
  if (!curve.IsKindOf(kGxClassBSplineCurve)) return false;
  const GwCurve* data = static_cast<const GxBSplineCurve&>(curve).GetCurveData();
  if (data == nullptr || data->points == nullptr || data->knots == nullptr || data->points->points == nullptr ||
      data->knots->knots == nullptr)
    return false;
  const uint32_t n = data->points->n, p = data->p, m = data->knots->m;
  if (p == 0 || p > kGwMaxDegree || m != n + p + 1) return false;
  const double* knots = data->knots->knots;
  const GwPoint* points = data->points->points;
  const double offset = Dot(frame.m_oOrigin, frame.m_oZ);
  const GxVector3d& normal = frame.m_oZ;
  std::vector<PlaneCrossing> found;
  for (uint32_t k = p; k <= n; ++k) {
    const double a = std::fmax(knots[k], interval.m_dMin), b = std::fmin(knots[k + 1], interval.m_dMax);
    if (!(a < b)) continue;
    // The control points' distances (weighted: the numerator's signs).
    uint32_t changes = 0;
    int last = 0;
    for (uint32_t j = k - p; j <= k; ++j) {
      const GwPoint& q = points[j];
      if (q.z == kGwPlanarZ) return false;
      const bool rational = q.w != kGwNonRationalW;
      if (rational && !(q.w > 0.0)) return false;
      const double w = rational ? q.w : 1.0;
      const double d = (normal.x * q.x + normal.y * q.y + normal.z * q.z) / w - offset;
      if (!std::isfinite(d) || std::fabs(d) <= tolerance) return false;
      const int sign = d > 0.0 ? 1 : -1;
      if (last != 0 && sign != last) ++changes;
      last = sign;
    }
    if (changes == 0) continue;
    if (changes > 1) return false;
    double fa = 0.0, fb = 0.0;
    if (!stPlaneDistance(curve, a, frame, &fa, nullptr) || !stPlaneDistance(curve, b, frame, &fb, nullptr) ||
        std::fabs(fa) <= tolerance || std::fabs(fb) <= tolerance)
      return false;
    // An even number of roots, so none; but the curve may graze the plane
    // within the tolerance there, which the general solve reports.
    if ((fa > 0.0) == (fb > 0.0)) return false;
    // One root in (a, b): Newton's steps, bisection where a step leaves
    // the bracket or does not halve the distance.
    double lo = a, hi = b, flo = fa, t = 0.5 * (a + b), previous = 1e300;
    for (int step = 0; step < 100; ++step) {
      double f = 0.0, df = 0.0;
      if (!stPlaneDistance(curve, t, frame, &f, &df)) return false;
      if (f == 0.0) break;
      if ((f > 0.0) == (flo > 0.0))
        lo = t, flo = f;
      else
        hi = t;
      if (hi - lo <= 1e-15 * (std::fabs(t) + 1.0)) break;
      const double next = df != 0.0 ? t - f / df : lo - 1.0;
      t = next > lo && next < hi && std::fabs(f) < 0.5 * previous ? next : 0.5 * (lo + hi);
      previous = std::fabs(f);
    }
    GxVector3d point;
    if (curve.EvaluatePoint(t, &point) != kGxSuccess) return false;
    found.push_back({point, edge, t});
  }
  crossings.insert(crossings.end(), found.begin(), found.end());
  return true;
}

// The points where the edge's curve crosses the plane: on a finite plane
// with the plane's frame over the curve's box, or for an adapter curve on
// the plane itself over its domain.
GxStatus stCrossPlane(GxContext* context, const GxPlane& plane, GxEdge* edge, double tolerance,
                      std::vector<PlaneCrossing>& crossings) {
  const GxCurve* curve = edge->GetCurve();
  if (curve == nullptr) return kGxOutOfMemory;
  GxSolutionArray solutions;
  if (curve->IsKindOf(kAdapterCurveClass)) {
    if (GxStatus status = plane.IntersectCurve(plane.GetNaturalUVDomain(), *curve, edge->GetInterval(), tolerance,
                                               solutions);
        status != kGxSuccess)
      return status;
  } else {
    GxExtent3d box;
    if (GxStatus status = edge->GetCurveBox(&box); status != kGxSuccess) return status;
    const GxAxis2Placement& frame = plane.GetFrame();
    double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
    double below = 1e300, above = -1e300;
    for (int c = 0; c < 8; ++c) {
      const GxVector3d corner{(c & 1) ? box.m_oMax.x : box.m_oMin.x, (c & 2) ? box.m_oMax.y : box.m_oMin.y,
                              (c & 4) ? box.m_oMax.z : box.m_oMin.z};
      const double at[2] = {Dot(corner - frame.m_oOrigin, frame.m_oX), Dot(corner - frame.m_oOrigin, frame.m_oY)};
      for (int k = 0; k < 2; ++k) lo[k] = std::min(lo[k], at[k]), hi[k] = std::max(hi[k], at[k]);
      const double height = Dot(corner - frame.m_oOrigin, frame.m_oZ);
      below = std::min(below, height), above = std::max(above, height);
    }
    // A curve whose box lies on one side of the plane, clear of it by more
    // than twice the tolerance, does not reach it.
    const double clear = 2.0 * tolerance + 1e-9 * (1.0 + (box.m_oMax - box.m_oMin).Length());
    if (below > clear || above < -clear) return kGxSuccess;
    if (stCrossPlaneBySpans(*curve, frame, edge->GetInterval(), tolerance, edge, crossings))
      return kGxSuccess;
    const double margin = tolerance + 1e-9 * (1.0 + std::max(hi[0] - lo[0], hi[1] - lo[1]));
    const GxExtent2d extent(lo[0] - margin, lo[1] - margin, hi[0] + margin, hi[1] + margin);
    std::unique_ptr<GxPlane> finite(new (context) GxPlane(frame.m_oOrigin, frame.m_oX, frame.m_oY, 1.0, 1.0, extent));
    if (finite == nullptr) return kGxOutOfMemory;
    if (GxStatus status = finite->BuildBSplineData(); status != kGxSuccess) return status;
    if (GxStatus status = finite->IntersectCurve(extent, *curve, edge->GetInterval(), tolerance, solutions);
        status != kGxSuccess)
      return status;
  }
  for (uint32_t i = 0; i < solutions.GetCount(); ++i) {
    const double ends[2] = {solutions[i].a.t1, solutions[i].b.t1};
    for (int e = 0; e < (solutions[i].kind == kGxSolutionRange ? 2 : 1); ++e) {
      GxVector3d point;
      if (GxStatus status = curve->EvaluatePoint(ends[e], &point); status != kGxSuccess) return status;
      crossings.push_back({point, edge, ends[e]});
    }
  }
  return kGxSuccess;
}

// The nearest point of the surface to the point over its whole domain
// within the tolerance; found is false when there is none.
GxStatus stProjectOntoSurface(const GxSurface& surface, const GxVector3d& point, double tolerance, bool* found,
                              double* distance) {
  GxSolutionArray solutions;
  const GxStatus status =
      surface.SolvePointDistance(surface.GetNaturalUVDomain(), 3, point, tolerance, nullptr, false, solutions);
  if (status != kGxSuccess) return status;
  *found = solutions.GetCount() > 0;
  if (*found) *distance = solutions[0].a.value;
  return kGxSuccess;
}

// A crossing the classifier took as the curve's own end (within reach of
// the end point, so no piece was cut off) is where the face ends: an open
// curve running on past the edge is cut back to the crossing, so that the
// pieces of neighbouring faces meet there. A crossing folded into a cut
// inside the curve (at a vertex on the plane) moves nothing.
void stEndAtCrossing(const GxCurve& curve, GxCurveClass& classifier, const GxExtent1d& natural, double t,
                     double reach) {
  const uint32_t count = classifier.GetPieceCount();
  if (count == 0 || !(t > natural.m_dMin && t < natural.m_dMax)) return;
  GxVector3d at;
  if (curve.EvaluatePoint(t, &at) != kGxSuccess) return;
  const auto withinReach = [&](double end) {
    GxVector3d p;
    return curve.EvaluatePoint(end, &p) == kGxSuccess && (p - at).Length() <= reach;
  };
  GxClassInterval& first = *classifier.GetPiece(0);
  GxClassInterval& last = *classifier.GetPiece(count - 1);
  const GxExtent1d a = first.m_oInterval, b = last.m_oInterval;
  if (a.m_dMin == natural.m_dMin && t < a.m_dMax && t - a.m_dMin < a.m_dMax - t && withinReach(natural.m_dMin))
    first.m_oInterval.m_dMin = t;
  else if (b.m_dMax == natural.m_dMax && t > b.m_dMin && b.m_dMax - t < t - b.m_dMin && withinReach(natural.m_dMax))
    last.m_oInterval.m_dMax = t;
}

}  // namespace

GxStatus GxFace::TrimCurves(GxContext* context, const double* tolerance, const GxTA<GxCurve*>* parameterCurves,
                            const GxTA<GxCurve*>* curves, GxTA<GxCurve*>* outParameterCurves,
                            GxTA<GxCurve*>* outCurves) {
  const double used = tolerance != nullptr ? std::fmax(m_dTolerance, *tolerance) : m_dTolerance;
  const bool spatial = curves != nullptr;
  const GxTA<GxCurve*>* driving = spatial ? curves : parameterCurves;
  Pieces pieces;
  const uint32_t count = driving != nullptr ? driving->GetCount() : 0;
  if (spatial && parameterCurves != nullptr && parameterCurves->GetCount() < count) return kGxBadArgument;
  for (uint32_t i = 0; i < count; ++i) {
    const GxCurve* image = parameterCurves != nullptr ? (*parameterCurves)[i] : nullptr;
    const GxCurve* spaceCurve = spatial ? (*curves)[i] : nullptr;
    const GxCurve* classified = spatial ? (image != nullptr ? image : spaceCurve) : image;
    if (classified == nullptr) return kGxOutOfMemory;
    GxExtent1d natural;
    classified->GetNaturalInterval(&natural);
    if (classified->IsClosed(natural, used)) continue;
    GxClassInterval room[kPieceRoom];
    GxCurveClass classifier(classified, natural, spaceCurve, used, kPieceRoom, room);
    if (GxStatus status = ClassifyCurve(1, classifier); status != kGxSuccess) return status;
    for (uint32_t k = 0; k < classifier.GetPieceCount(); ++k) {
      const GxClassInterval& piece = *classifier.GetPiece(k);
      if (!stYieldsPiece(piece)) continue;
      if (image != nullptr && (outParameterCurves != nullptr || !spatial))
        if (GxStatus status = stAppendPiece(context, *image, piece.m_oInterval, pieces.parameterCurves);
            status != kGxSuccess)
          return status;
      if (!spatial) continue;
      if (spaceCurve != nullptr && spaceCurve->IsKindOf(kGxClassBSplineCurve)) {
        if (GxStatus status = stAppendPiece(context, *spaceCurve, piece.m_oInterval, pieces.curves);
            status != kGxSuccess)
          return status;
      } else {
        pieces.curves.Add(nullptr);
      }
    }
  }
  pieces.kept = true;
  if (outCurves != nullptr) {
    outCurves->SetSize(0);
    outCurves->Append(pieces.curves);
  } else {
    for (uint32_t i = 0; i < pieces.curves.GetCount(); ++i) delete pieces.curves[i];
  }
  if (outParameterCurves != nullptr) {
    outParameterCurves->SetSize(0);
    outParameterCurves->Append(pieces.parameterCurves);
  } else {
    for (uint32_t i = 0; i < pieces.parameterCurves.GetCount(); ++i) delete pieces.parameterCurves[i];
  }
  return kGxSuccess;
}

GxStatus GxFace::TrimPlanarSectionCurves(GxContext* context, const GxPlane& plane, const double* tolerance,
                                         const GxTA<GxCurve*>& curves, GxTA<GxCurve*>& out) {
  out.SetSize(0);
  if (curves.GetCount() == 0) return kGxSuccess;
  const double r0 = tolerance != nullptr ? std::fmax(m_dTolerance, *tolerance) : m_dTolerance;
  const GxVector3d origin = plane.GetFrame().m_oOrigin;
  const GxVector3d normal = plane.GetFrame().m_oZ;

  // The face's vertices on the plane and the crossings of its edges.
  GxTA<GxVertex*> all, vertices;
  GetVertices(all);
  {
    GxUniqueList<GxVertex> unique(vertices);
    for (uint32_t i = 0; i < all.GetCount(); ++i) unique.Add(all[i]);
  }
  std::vector<GxVertex*> onPlane;
  for (uint32_t i = 0; i < vertices.GetCount(); ++i) {
    double distance = 0.0;
    if (GxStatus status = GxDistancePointToPlane(origin, normal, vertices[i]->GetPoint(), &distance);
        status != kGxSuccess)
      return status;
    if (std::fabs(distance) < std::fmax(r0, vertices[i]->GetTolerance())) onPlane.push_back(vertices[i]);
  }
  if (m_pSurface == nullptr) return kGxOutOfMemory;
  GxTA<GxEdge*> edges, listed;
  GetEdges(listed);
  {
    GxUniqueList<GxEdge> unique(edges);
    for (uint32_t i = 0; i < listed.GetCount(); ++i) unique.Add(listed[i]);
  }
  std::vector<PlaneCrossing> crossings;
  for (uint32_t i = 0; i < edges.GetCount(); ++i)
    if (GxStatus status = stCrossPlane(context, plane, edges[i], std::fmax(r0, edges[i]->GetTolerance()), crossings);
        status != kGxSuccess)
      return status;

  Pieces pieces;
  for (uint32_t c = 0; c < curves.GetCount(); ++c) {
    const GxCurve* curve = curves[c];
    if (curve == nullptr) return kGxOutOfMemory;
    GxExtent1d natural;
    curve->GetNaturalInterval(&natural);
    GxClassInterval room[kPieceRoom];
    GxCurveClass classifier(curve, natural, nullptr, r0, kPieceRoom, room);
    if (classifier.GetPieceCount() == 0) return kGxOutOfMemory;

    const bool closed = curve->IsClosed(natural, r0);

    // Cuts at the vertices on the plane.
    for (GxVertex* vertex : onPlane) {
      const double reach = std::fmax(r0, vertex->GetTolerance());
      GxSolutionArray solutions;
      if (GxStatus status = curve->SolvePointDistance(natural, kGxProblemNearest, vertex->GetPoint(), reach, nullptr,
                                                      nullptr, 0, solutions);
          status != kGxSuccess)
        return status;
      for (uint32_t i = 0; i < solutions.GetCount(); ++i) {
        if (!(solutions[i].a.value < reach)) continue;
        GxVector3d onThePlane, atCurve;
        if (GxStatus status = GxProjectPointOnPlane(vertex->GetPoint(), origin, normal, &onThePlane);
            status != kGxSuccess)
          return status;
        if (GxStatus status = curve->EvaluatePoint(solutions[i].a.t1, &atCurve); status != kGxSuccess) return status;
        if ((atCurve - onThePlane).Length() > reach) break;
        GxClassRecord record;
        record.m_uiKind = kGxClassAtVertex;
        record.m_pTopology = vertex;
        record.m_dValue = solutions[i].a.value;
        uint32_t accepted = 1;
        if (GxStatus status = classifier.SplitAt(record, solutions[i].a.t1, &accepted); status != kGxSuccess)
          return status;
        if (accepted == 0) return kGxBadArgument;
      }
    }

    // Cuts where the edges cross the plane, each crossing projected onto
    // the whole surface first: the edge's tolerance covers its distance.
    bool abandoned = false;
    double widest = 0.0;
    for (size_t p = 0; p < crossings.size() && !abandoned; ++p) {
      const PlaneCrossing& crossing = crossings[p];
      const double reach = std::fmax(r0, crossing.edge->GetTolerance());
      const double bound = 100.0 * reach;
      GxSolutionArray solutions;
      if (GxStatus status = curve->SolvePointDistance(natural, kGxProblemNearest, crossing.point, reach, &bound,
                                                      nullptr, 0, solutions);
          status != kGxSuccess)
        return status;
      for (uint32_t i = 0; i < solutions.GetCount() && !abandoned; ++i) {
        const double delta = solutions[i].a.value;
        const double t = solutions[i].a.t1;
        if (!(delta < reach)) continue;
        {
          GxGeometryOwnerGuard guard(m_pSurface);
          GxSetGeometryOwner(m_pSurface, nullptr);
          bool found = false;
          double distance = 0.0;
          if (GxStatus status = stProjectOntoSurface(*m_pSurface, crossing.point, reach, &found, &distance);
              status != kGxSuccess)
            return status;
          if (!found) {
            abandoned = true;
            break;
          }
          const double d = std::fmax(reach, distance);
          if (crossing.edge->GetTolerance() < d) crossing.edge->SetTolerance(d, true);
          if (delta > 2.0 * d) {
            GxVector3d atCurve;
            if (GxStatus status = curve->EvaluatePoint(t, &atCurve); status != kGxSuccess) return status;
            if (GxStatus status = stProjectOntoSurface(*m_pSurface, atCurve, reach, &found, &distance);
                status != kGxSuccess)
              return status;
            if (!found) {
              abandoned = true;
              break;
            }
          }
        }
        GxClassRecord record;
        record.m_uiKind = kGxClassOnEdge;
        record.m_pTopology = crossing.edge;
        record.m_dValue = delta;
        record.m_dEdgeParameter = crossing.t;
        uint32_t accepted = 1;
        const uint32_t before = classifier.GetPieceCount();
        if (GxStatus status = classifier.SplitAt(record, t, &accepted); status != kGxSuccess) return status;
        if (accepted == 0) return kGxBadArgument;
        if (!closed && classifier.GetPieceCount() == before) stEndAtCrossing(*curve, classifier, natural, t, reach);
        widest = std::fmax(widest, delta);
      }
    }
    if (abandoned) continue;
    if (widest > classifier.GetTolerance()) classifier.SetTolerance(widest);

    // The pieces between the cuts, classified where still open.
    const uint32_t count = classifier.GetPieceCount();
    std::vector<double> lengths(count);
    for (uint32_t k = 0; k < count; ++k) lengths[k] = curve->ApproximateLength(classifier.GetPiece(k)->m_oInterval, 3);
    for (uint32_t k = 0; k < classifier.GetPieceCount(); ++k) {
      GxClassInterval& piece = *classifier.GetPiece(k);
      if (closed) piece.m_oInside = piece.m_oEnd = piece.m_oStart;
      if (piece.m_oInside.m_uiKind == kGxClassUnclassified) {
        const bool shortNeighbour = (k > 0 && k - 1 < lengths.size() && lengths[k - 1] < r0) ||
                                    (k + 1 < lengths.size() && lengths[k + 1] < r0);
        const uint32_t a = piece.m_oStart.m_uiKind, b = piece.m_oEnd.m_uiKind;
        const bool openEnd = (a == kGxClassAtVertex && b == kGxClassUnclassified) ||
                             (a == kGxClassUnclassified && b == kGxClassAtVertex);
        const GxStatus status = classifier.ClassifyPieceInterior(k, true, shortNeighbour || openEnd, this, nullptr);
        if (status != kGxSuccess && status != kGxUVOffDomain) return status;
      }
      const GxClassInterval& classified = *classifier.GetPiece(k);
      const uint32_t kind = classified.m_oInside.m_uiKind;
      if (kind == kGxClassInside || kind == kGxClassOnEdge)
        if (GxStatus status = stAppendPiece(context, *curve, classified.m_oInterval, pieces.curves);
            status != kGxSuccess)
          return status;
    }
  }
  pieces.kept = true;
  out.Append(pieces.curves);
  return kGxSuccess;
}
