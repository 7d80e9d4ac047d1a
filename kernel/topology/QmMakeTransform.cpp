// Transformation of topology in place (see QmMakeTransform.h).
//
// A factor other than 1 scales the geometry together with the placement.
// Where the sibling library's transformation changes how parameters map to
// points (a straight direction whose parameter follows length), the
// domains of surfaces and the intervals of lines and of their edges are
// divided by the factor so that they cover the same, transformed, piece of
// geometry; where it keeps every parameter, as this library does, nothing
// is divided. Which case holds is read off the transformed geometry
// itself, so the topology stays consistent either way.
#include "topology/QmMakeTransform.h"

#include <cmath>

#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTypeIds.h"
#include "topology/QmInPlaceTopologyPass.h"
#include "topology/QmVertex.h"
#include "topology/QmWireEdge.h"

namespace {

constexpr const char16_t* kSource = u"topology/maketransform";
constexpr uint32_t kEdgeType = 1000006;
constexpr uint32_t kBrepDataType = 1000012;

uint32_t Fail(uint32_t status, int32_t line) {
  QmKGeomTraceError(status, kSource, line, 0);
  return status;
}

bool IsUsableVector(const QmgVector3d& v) {
  return std::isfinite(v.m_dX) && std::isfinite(v.m_dY) && std::isfinite(v.m_dZ);
}

// Finite, with axes and scales that are not null.
bool IsUsablePlacement(const QmgAxis2Placement& p) {
  for (const QmgVector3d* axis : {&p.m_xAxis, &p.m_yAxis, &p.m_zAxis})
    if (!IsUsableVector(*axis) || (axis->m_dX == 0.0 && axis->m_dY == 0.0 && axis->m_dZ == 0.0)) return false;
  return IsUsableVector(p.m_origin) && IsUsableVector(p.m_scale) && p.m_scale.m_dX != 0.0 &&
         p.m_scale.m_dY != 0.0 && p.m_scale.m_dZ != 0.0;
}

// The point moved as the geometry's Transform moves it: origin + the axes
// times their scale times the factor.
QmgVector3d Apply(const QmgAxis2Placement& p, double factor, const QmgVector3d& v) {
  return p.m_origin + p.m_xAxis * (p.m_scale.m_dX * factor * v.m_dX) +
         p.m_yAxis * (p.m_scale.m_dY * factor * v.m_dY) + p.m_zAxis * (p.m_scale.m_dZ * factor * v.m_dZ);
}

double Distance(const QmgVector3d& a, const QmgVector3d& b) {
  const QmgVector3d d = a - b;
  return std::sqrt(d.m_dX * d.m_dX + d.m_dY * d.m_dY + d.m_dZ * d.m_dZ);
}

// Whether a parameter still gives the transformed point: the expected
// point against the transformed geometry's, relative to the sizes.
bool SamePoint(const QmgVector3d& expected, const QmgVector3d& actual) {
  const double size = std::fabs(expected.m_dX) + std::fabs(expected.m_dY) + std::fabs(expected.m_dZ) + 1.0;
  return Distance(expected, actual) <= 1e-9 * size;
}

uint32_t TransformSurface(QmgSurface& surface, const QmgAxis2Placement& placement, double factor) {
  if (factor == 1.0) {
    const uint32_t status = surface.Transform(placement, nullptr);
    return status != 0 ? Fail(status, __LINE__) : 0;
  }
  // A probe at a corner of the domain tells whether the parameters were
  // kept (only bounded corners can be probed).
  const QmgDomain domain = surface.GetDomain();
  const QmgVector2d corner(domain.m_min.m_dX, domain.m_min.m_dY);
  QmgVector3d before;
  const bool probe = surface.GetType() != kQmgTypeBSplineSurface && !domain.IsEmpty() && !surface.IsUnbounded() &&
                     surface.Evaluate(corner, &before) == 0;
  const QmgVector3d factors(factor, factor, factor);
  uint32_t status = surface.Transform(placement, &factors);
  if (status != 0) return Fail(status, __LINE__);
  if (!probe) return 0;
  QmgVector3d after;
  if (surface.Evaluate(corner, &after) == 0 && SamePoint(Apply(placement, factor, before), after)) return 0;
  // The straight directions now run in the scaled length: their bounds are
  // divided by the factor.
  bool linear[2] = {false, false};
  for (int direction = 0; direction < 2; ++direction) {
    QmgVector2d moved = corner;
    (direction == 0 ? moved.m_dX : moved.m_dY) /= factor;
    QmgVector3d at;
    if (surface.Evaluate(moved, &at) == 0 && SamePoint(Apply(placement, factor, before), at)) linear[direction] = true;
  }
  if (!linear[0] && !linear[1]) return 0;
  QmgDomain rescaled = domain;
  if (linear[0]) {
    rescaled.m_min.m_dX /= factor;
    rescaled.m_max.m_dX /= factor;
  }
  if (linear[1]) {
    rescaled.m_min.m_dY /= factor;
    rescaled.m_max.m_dY /= factor;
  }
  status = surface.SetDomain(rescaled);
  return status != 0 ? Fail(status, __LINE__) : 0;
}

uint32_t TransformVertex(QmVertex* vertex, const QmgAxis2Placement& placement, double factor,
                         QmGeometryCopyMap& processed) {
  if (vertex == nullptr || !QmMarkProcessed(processed, vertex)) return 0;
  const uint32_t status = vertex->Transform(placement, factor);
  return status != 0 ? Fail(status, __LINE__) : 0;
}

// The curve of the wire edge transformed; for a line whose parameter no
// longer gives the transformed points, the curve's interval and the edge's
// stored interval are divided by the factor.
uint32_t TransformCurveOfEdge(QmWireEdge& wireEdge, QmgCurve& curve, const QmgAxis2Placement& placement,
                              double factor) {
  if (factor == 1.0) {
    const uint32_t status = curve.Transform(placement, nullptr);
    return status != 0 ? Fail(status, __LINE__) : 0;
  }
  const QmgInterval interval = curve.GetInterval();
  QmgVector3d before;
  const bool isLine = curve.GetType() == kQmgTypeLine;
  const bool probe = isLine && !interval.IsEmpty() && std::isfinite(interval.m_dMin) &&
                     curve.EvaluatePoint(interval.m_dMin, &before) == 0;
  const QmgVector3d factors(factor, factor, factor);
  uint32_t status = curve.Transform(placement, &factors);
  if (status != 0) return Fail(status, __LINE__);
  if (!probe) return 0;
  QmgVector3d after;
  if (curve.EvaluatePoint(interval.m_dMin, &after) == 0 && SamePoint(Apply(placement, factor, before), after))
    return 0;
  status = curve.SetInterval(QmgInterval(interval.m_dMin / factor, interval.m_dMax / factor));
  if (status != 0) return Fail(status, __LINE__);
  const QmgInterval stored = wireEdge.GetStoredInterval();
  if (stored.m_dMax >= stored.m_dMin) {
    status = wireEdge.SetInterval(QmgInterval(stored.m_dMin / factor, stored.m_dMax / factor));
    if (status != 0) return Fail(status, __LINE__);
  }
  return 0;
}

// The effective placement: with the unit flag and a context scale other
// than 1, the origin is divided by the scale.
QmgAxis2Placement EffectivePlacement(const QmgAxis2Placement& placement, const QmTopoContext& context, bool unit) {
  QmgAxis2Placement effective = placement;
  const double scale = context.GetScale();
  if (unit && !(scale == 1.0)) {
    effective.Update();
    effective.m_origin = effective.m_origin * (1.0 / scale);
    effective.Update();
  }
  return effective;
}

}  // namespace

uint32_t TransformEdgeCurve(QmWireEdge& wireEdge, const QmgAxis2Placement& placement, double factor) {
  QmGeometryCopyMap processed;
  uint32_t status = 0;
  QmgCurve* curve = QmTakeWritableCurve(wireEdge.m_pCurve, processed, status);
  if (status != 0) return Fail(status, __LINE__);
  if (curve == nullptr) return 0;
  return TransformCurveOfEdge(wireEdge, *curve, placement, factor);
}

uint32_t TransformEdge(QmEdge& edge, const QmgAxis2Placement& placement, double factor,
                       QmGeometryCopyMap& processed) {
  uint32_t status = TransformVertex(edge.GetStartVertex(), placement, factor, processed);
  if (status != 0) return status;
  status = TransformVertex(edge.GetEndVertex(), placement, factor, processed);
  if (status != 0) return status;
  if (factor != 1.0) edge.SetTolerance(edge.GetTolerance() * std::fabs(factor));
  QmgCurve* curve = QmTakeWritableCurve(edge.m_pCurve, processed, status);
  if (status != 0) return Fail(status, __LINE__);
  if (curve == nullptr) return 0;
  status = TransformCurveOfEdge(edge, *curve, placement, factor);
  return status != 0 ? Fail(status, __LINE__) : 0;
}

uint32_t TransformFace(QmFace& face, const QmgAxis2Placement& placement, double factor,
                       QmGeometryCopyMap& processed, QmTArray<QmCstPtr<QmgSurface>*>* surfaceSlots) {
  if (factor != 1.0) face.SetTolerance(face.GetTolerance() * std::fabs(factor));
  if (surfaceSlots != nullptr) {
    surfaceSlots->Append(&face.m_pSurface);
  } else {
    uint32_t status = 0;
    QmgSurface* surface = QmTakeWritableSurface(face.m_pSurface, processed, status);
    if (status != 0) return Fail(status, __LINE__);
    if (surface != nullptr) {
      status = TransformSurface(*surface, placement, factor);
      if (status != 0) return Fail(status, __LINE__);
    }
  }
  const uint32_t status = QmForEachUnprocessedEdge(
      face, processed, [&](QmEdge& edge) { return TransformEdge(edge, placement, factor, processed); });
  return status != 0 ? Fail(status, __LINE__) : 0;
}

uint32_t TransformTopoContext(QmTopoContext& context, const QmgAxis2Placement& placement, double factor,
                              bool unit) {
  if (!QmIsUsableFactor(factor) || !IsUsablePlacement(placement)) return Fail(200, __LINE__);
  const QmgAxis2Placement effective = EffectivePlacement(placement, context, unit);
  const uint32_t status = QmProcessContextFaces(
      context,
      [&](QmFace& face, QmGeometryCopyMap& processed, QmTArray<QmCstPtr<QmgSurface>*>* slots) {
        return TransformFace(face, effective, factor, processed, slots);
      },
      [&](QmgSurface& surface) { return TransformSurface(surface, effective, factor); });
  if (status != 0) return Fail(status, __LINE__);
  // Stored boxes no longer hold: the level becomes none.
  for (int32_t b = 0; b < context.GetNumberOfBodies(); ++b) {
    QmBody* body = context.GetBody(b);
    if (body != nullptr && body->IsKindOf(kBrepDataType)) body->SetFlags(0);
  }
  return 0;
}

uint32_t TransformBrepData(QmBrepData& body, const QmgAxis2Placement& placement, double factor, bool unit) {
  QmTopoContext* context = body.GetTopoContext();
  if (context == nullptr) ThrowStrongAssertFailed();
  if (!QmIsUsableFactor(factor) || !IsUsablePlacement(placement)) return Fail(200, __LINE__);
  if (context->GetNumberOfBodies() <= 1) return TransformTopoContext(*context, placement, factor, unit);
  // The copy's context carries the same scale, so the unit step is taken
  // here, on the shared context, before the copy is transformed.
  const QmgAxis2Placement effective = EffectivePlacement(placement, *context, unit);
  const uint32_t status = QmProcessOnOwnCopy(
      body, [&](QmBrepData& copy) { return TransformBrepData(copy, effective, factor, false); });
  return status != 0 ? Fail(status, __LINE__) : 0;
}

uint32_t TransformSingleWireBody(QmSingleWireBody& body, const QmgAxis2Placement& placement, double factor) {
  if (!QmIsUsableFactor(factor) || !IsUsablePlacement(placement)) return Fail(200, __LINE__);
  QmTopoContext* context = body.GetTopoContext();
  if (context != nullptr && context->GetNumberOfBodies() > 1) {
    const uint32_t status = QmProcessOnOwnCopy(
        body, [&](QmSingleWireBody& copy) { return TransformSingleWireBody(copy, placement, factor); });
    return status != 0 ? Fail(status, __LINE__) : 0;
  }
  QmWireEdge* wire = body.GetWireEdge();
  if (wire == nullptr) return 0;
  QmGeometryCopyMap processed;
  const uint32_t status = wire->GetType() == kEdgeType
                              ? TransformEdge(*static_cast<QmEdge*>(wire), placement, factor, processed)
                              : TransformEdgeCurve(*wire, placement, factor);
  return status != 0 ? Fail(status, __LINE__) : 0;
}
