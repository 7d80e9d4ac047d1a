/*
 * Moves the ends of B-spline curves by replacing an end control point and rebuilding the curve,
 * and makes and assigns the vertex where a fan of co-edges meets. Curves are replaced on the
 * co-edge or edge rather than edited in place. Callers think in loop direction, so EdgeSideOf and
 * UVEndOf first turn a loop end into an end of the edge or of the UV curve, which is what the
 * moving functions expect.
 */
#include "topology/tools/QmCurveEndEditing.h"

#include <unordered_set>

#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgBSplineCurve.h"
#include "qmkgeom/QmgSurface.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmVertex.h"
#include "topology/tools/QmToolStatus.h"

namespace {

constexpr const char16_t* kUnit = u"topology/tools/healingtools";
constexpr double kPrecision = 5e-9;
constexpr uint32_t kBSplineCurveType = 14033;

// The definition of a B-spline curve in the form its creation takes.
struct Definition {
  QmgArray<QmgVector3d> points;
  QmgArray<double> weights, knots;
  QmgArray<uint32_t> multiplicities;
  uint32_t degree = 0, dimension = 0;
};

uint32_t ReadDefinition(const QmgCurve& curve, Definition& d) {
  // The kind test makes the static_cast below valid. This status is returned untraced, so the
  // caller decides whether another curve kind is worth reporting.
  if (!curve.IsKindOf(kBSplineCurveType)) return kQmToolCurveKindNotHandled;
  bool rational = false;
  if (const uint32_t r = static_cast<const QmgBSplineCurve&>(curve).GetDefinition(
          &d.points, &d.weights, &d.knots, &d.multiplicities, &d.degree, &d.dimension, &rational);
      r != 0)
    return QmToolTrace(r, kUnit, __LINE__);
  // With at least one point, index 0 and Count() - 1 are valid for the callers.
  if (d.points.Count() == 0) return QmToolTrace(kQmToolMissing, kUnit, __LINE__);
  return 0;
}

}  // namespace

namespace QmBrepDataTools::Healing {

uint32_t GetEndControlPoint(const QmgCurve& curve, uint8_t end, QmgVector3d& out) {
  Definition d;
  if (const uint32_t r = ReadDefinition(curve, d); r != 0) return r;
  // This is the control point, not an evaluated point; the two agree when the end knot has
  // multiplicity degree + 1.
  out = d.points[end == 0 ? 0 : d.points.Count() - 1];
  return 0;
}

uint32_t CurveWithMovedEnd(const QmgCurve& curve, uint8_t end, const QmgVector3d& point,
                           QmgCountedPtr<QmgBSplineCurve>& out) {
  Definition d;
  if (const uint32_t r = ReadDefinition(curve, d); r != 0) return r;
  QmgArray<QmgVector3d>& points = d.points;
  QmgArray<double>& weights = d.weights;
  QmgArray<double>& knots = d.knots;
  QmgArray<uint32_t>& multiplicities = d.multiplicities;
  const uint32_t degree = d.degree, dimension = d.dimension;
  // Weights, knots and degree stay as they are. With clamped end knots the curve then ends exactly
  // at the new point, and its shape changes only in the knot span next to that end.
  points[end == 0 ? 0 : points.Count() - 1] = point;
  if (const uint32_t r = QmgBSplineCurve::Create(&points[0], points.Count(), weights.Count() != 0 ? &weights[0] : nullptr,
                                                 &knots[0], &multiplicities[0], knots.Count(), degree, dimension, 0, &out);
      r != 0)
    return QmToolTrace(r, kUnit, __LINE__);
  const QmgInterval before = curve.GetInterval();
  if (out && !before.IsEmpty()) {
    const QmgInterval after = out->GetInterval();
    // The rebuilt curve takes its range from the knots. If the old curve had another one it is put
    // back, so parameters held elsewhere, such as an edge's interval, still fit.
    if (after.m_dMin != before.m_dMin || after.m_dMax != before.m_dMax) out->SetParameterRange(before);
  }
  return 0;
}

uint8_t EdgeSideOf(const QmCoEdge& coEdge, uint8_t atEnd) {
  // For a reversed co-edge the loop end (1) is the edge's start (0). atEnd must be 0 or 1, or the
  // subtraction gives a meaningless side.
  return coEdge.GetOrientation() == 1 ? atEnd : static_cast<uint8_t>(1 - atEnd);
}

uint8_t UVEndOf(const QmCoEdge& coEdge, uint8_t atEnd) {
  const uint8_t side = EdgeSideOf(coEdge, atEnd);
  // The two flips combine so that only the UV orientation counts: with UV orientation 1 the result
  // is atEnd, with 0 it is 1 - atEnd, whichever way the edge is used.
  return coEdge.GetUVOrientation() != coEdge.GetOrientation() ? static_cast<uint8_t>(1 - side) : side;
}

// The end is counted along the curve's own parameter, so a loop end has to go through UVEndOf
// first.
uint32_t MoveUVCurveEnd(QmCoEdge& coEdge, uint8_t end, double u, double v) {
  const QmgCurve* uv = coEdge.GetUVCurve();
  if (uv == nullptr) return kQmToolMissing;
  QmgCountedPtr<QmgBSplineCurve> moved;
  if (const uint32_t r = CurveWithMovedEnd(*uv, end, QmgVector3d(u, v, 0.0), moved); r != 0)
    return r == kQmToolCurveKindNotHandled ? QmToolTrace(r, kUnit, __LINE__) : r;
  if (moved) coEdge.SetUVCurve(moved.Get());
  return 0;
}

uint32_t MoveEdgeCurveEnd(QmEdge& edge, uint8_t side, const QmgVector3d& point, bool& changed) {
  // Status 0 with changed still false means the curve was left alone and does not reach the new
  // point. An edge without a curve counts as changed, since nothing contradicts the move.
  changed = false;
  const QmgCurve* curve = edge.QmWireEdge::GetCurve();
  if (curve == nullptr) {
    changed = true;
    return 0;
  }
  if (!curve->IsKindOf(kBSplineCurveType)) return 0;
  const QmgInterval used = edge.GetInterval();
  const QmgInterval own = curve->GetInterval();
  // The curve's end is the edge's end only when the edge uses the whole curve. A curve over 0..10
  // on an edge using 0..5 is left alone, as moving its control point at 10 would not move the
  // edge's end.
  if (used.IsEmpty() || own.m_dMin < used.m_dMin || own.m_dMax > used.m_dMax) return 0;
  QmgCountedPtr<QmgBSplineCurve> moved;
  if (const uint32_t r = CurveWithMovedEnd(*curve, side, point, moved); r != 0) return r;
  if (!moved) return 0;
  edge.SetCurve(moved.Get());
  changed = true;
  return 0;
}

// uvEnds and atEnd run parallel to fan: entry i of each belongs to co-edge i.
uint32_t BuildVertexFromCurveEnds(const QmCountedPtrArray<QmCoEdge>& fan, const QmTArray<uint8_t>& uvEnds,
                                  const QmTArray<uint8_t>& atEnd, bool keepMultiple, QmCstPtr<QmVertex>& out) {
  QmCstPtr<QmMultipleVertex> gathered(new QmMultipleVertex());
  std::unordered_set<const QmEdge*> visited;
  for (uint32_t i = 0; i < fan.GetCount(); ++i) {
    const QmCoEdge& coEdge = *fan.GetAt(i);
    if (const QmgCurve* uv = coEdge.GetUVCurve(); uv != nullptr) {
      const QmgSurface* surface = coEdge.GetSurface();
      if (surface == nullptr) return QmToolTrace(kQmToolMissing, kUnit, __LINE__);
      const QmgInterval interval = uv->GetInterval();
      QmgVector3d p, point;
      if (const uint32_t r = uv->EvaluatePoint(uvEnds[i] == 0 ? interval.m_dMin : interval.m_dMax, &p, kPrecision);
          r != 0)
        return QmToolTrace(r, kUnit, __LINE__);
      if (const uint32_t r = surface->Evaluate(QmgVector2d(p.m_dX, p.m_dY), &point); r != 0)
        return QmToolTrace(r, kUnit, __LINE__);
      gathered->GetPoints().Append(point);
    }
    QmCstPtr<QmgCurve> curve;
    coEdge.GetEdgeCurve(curve);
    // Each edge gives its curve end once, however many co-edges share it, while every UV curve
    // gives its own surface point above. The curve is tested first, so an edge without one is not
    // marked as visited.
    if (curve && visited.insert(coEdge.GetEdge()).second) {
      QmgVector3d start, end;
      if (const uint32_t r = coEdge.GetEdgeCurveEnds(start, end); r != 0) return QmToolTrace(r, kUnit, __LINE__);
      gathered->GetPoints().Append(EdgeSideOf(coEdge, atEnd[i]) == 1 ? end : start);
    }
  }
  // Either all gathered points are handed on as they are, or they are reduced to a single point
  // with the tolerance computed from them.
  if (keepMultiple) {
    out = gathered.Get();
    return 0;
  }
  QmgVector3d point;
  gathered->GetPoint(point);
  out = new QmUniqueVertex(point, gathered->ComputeTolerance());
  return 0;
}

uint32_t AssignVertexToFan(const QmCountedPtrArray<QmCoEdge>& fan, const QmTArray<uint8_t>& atEnd, QmVertex* vertex) {
  for (uint32_t i = 0; i < fan.GetCount(); ++i) {
    QmCoEdge& coEdge = *fan.GetAt(i);
    // Vertices belong to edges, so the loop end is translated to the edge's side first; atEnd
    // again runs parallel to fan.
    if (EdgeSideOf(coEdge, atEnd[i]) == 1)
      coEdge.SetEdgeEndVertex(vertex);
    else
      coEdge.SetEdgeStartVertex(vertex);
  }
  return 0;
}

void PendingVertexPoint::Commit() {
  // Nothing is appended until this call, and only if armed with a target. The flag is not cleared,
  // so a second call appends the point again.
  if (armed && target != nullptr) target->GetPoints().Append(point);
}

}  // namespace QmBrepDataTools::Healing
