/*
 * Turns the curve of a co-edge's edge into a coder record, creates empty records by kind for
 * reading, and makes bounded straight lines. The edge's own record decides the path: its creating
 * co-edge builds the full curve record and stores it there, while other co-edges get a light
 * reference holding the edge's index. The edge record and its creating co-edge must therefore be
 * set before BuildVJCurve runs. Coordinates are snapped to one shared grid as they enter a record,
 * while the choice of circle form uses the unsnapped values.
 */
#include "serialization/vj/QmVJCurveBuilder.h"

#include <cmath>
#include <new>

#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgCircle.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgInterval.h"
#include "qmkgeom/QmgLine.h"
#include "qmkgeom/QmgTypeIds.h"
#include "serialization/vj/QmVJCoderPrimitives.h"
#include "serialization/vj/QmVJCoderTolerances.h"
#include "serialization/vj/QmVJCurve.h"
#include "serialization/vj/QmVJEdge.h"
#include "serialization/vj/QmVJSerialization.h"
#include "serialization/vj/QmVJTopologyRecords.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmVertex.h"

namespace {

QmgVector3d PointOf(const QmVertex* vertex) {
  QmgVector3d p;
  if (vertex != nullptr) vertex->GetPoint(p);
  return p;
}

// The circle record of an arc from s to e (the co-edge's direction) on a
// circle with centre c and travel normal z.
QmVJCurve* BuildCircle(const QmgVector3d& s, const QmgVector3d& e, const QmgVector3d& c, const QmgVector3d& z,
                       const QmgCurve& curve, const QmgInterval& range, bool againstCurve) {
  const double grid = GetVJSharedHundredthTolerance();
  const QmgVector3d q0 = SnapVJVectorToGrid(s, grid);
  const QmgVector3d q1 = SnapVJVectorToGrid(e, grid);
  const QmgVector3d qc = SnapVJVectorToGrid(c, grid);
  const double t0 = range.m_dMin;
  const double t1 = range.m_dMax;
  // Coincident ends mean a full circle. They cannot fix its plane, so this form stores a normal,
  // reversed when the co-edge runs against the curve.
  if (std::sqrt((s - e).SquaredLength()) < GetVJEpsilon()) {
    auto* record = new QmVJSameVerticesCircle();
    if (record == nullptr) return nullptr;
    record->m_start = q0;
    record->m_end = q1;
    record->m_center = qc;
    record->m_normal = SnapVJVectorToGrid(againstCurve ? z * -1.0 : z, grid);
    return record;
  }
  const QmgVector3d a = s - c;
  const QmgVector3d b = e - c;
  const double d = std::sqrt(a.SquaredLength() * b.SquaredLength());
  bool threePoints = false;
  const double cosHalf = std::cos(0.5);
  // Within 0.5 radian of parallel, the cross product of the two radii fixes the plane poorly, so
  // only the sign of the dot product decides. Ends 10 degrees apart give a cosine of 0.985 and
  // keep the centre form; ends 175 degrees apart give -0.996 and need a third point.
  if (d > 0.0 && (a.Dot(b) / d >= cosHalf || a.Dot(b) / d <= -cosHalf)) {
    threePoints = a.Dot(b) < 0.0;
  } else {
    QmgVector3d n = a.Cross(b);
    if (!n.Normalize()) {
      threePoints = true;
    } else {
      // Only the tilt of the plane matters, so the normal is first turned to the side of z. The
      // clamp below keeps rounding from pushing the acos argument outside -1 to 1, which would
      // give NaN.
      if (n.Dot(z) < 0.0) n = n * -1.0;
      QmgVector3d zz = z;
      zz.Normalize();
      threePoints = std::acos(std::fmin(1.0, std::fmax(-1.0, n.Dot(zz)))) > 10.0 * 3.14159265358979323846 / 180.0;
    }
  }
  QmgVector3d middle;
  if (curve.EvaluatePoint((t0 + t1) / 2.0, &middle) != 0) return nullptr;
  const double chord = std::sqrt((s - e).SquaredLength());
  if (threePoints) {
    // A third point too close to an end defines the circle badly. With a chord of 10, a middle
    // point less than 1 from either end is replaced by the first of ten samples, taken from t0 up
    // to nine tenths of the range, that is more than 1 from both ends.
    if (std::sqrt((middle - s).SquaredLength()) < chord / 10.0 ||
        std::sqrt((middle - e).SquaredLength()) < chord / 10.0) {
      bool found = false;
      for (int k = 0; k < 10 && !found; ++k) {
        QmgVector3d p;
        if (curve.EvaluatePoint(t0 + k * (t1 - t0) / 10.0, &p) != 0) continue;
        if (std::sqrt((p - s).SquaredLength()) > chord / 10.0 && std::sqrt((p - e).SquaredLength()) > chord / 10.0) {
          middle = p;
          found = true;
        }
      }
      // With no usable sample, the middle of the chord is the last resort.
      if (!found) middle = (s + e) * 0.5;
    }
    auto* record = new QmVJLineUpPointsCircle();
    if (record == nullptr) return nullptr;
    record->m_start = q0;
    record->m_end = q1;
    record->m_middle = SnapVJVectorToGrid(middle, grid);
    return record;
  }
  auto* record = new QmVJClassicalCircle();
  if (record == nullptr) return nullptr;
  record->m_start = q0;
  record->m_end = q1;
  record->m_center = qc;
  // The sum of the radii points into the smaller sector. For radii (1,0) and (0,1), a middle at
  // (0.707,0.707) gives 1.414 and flag 0; going the long way round, (-0.707,-0.707) gives -1.414
  // and flag 1.
  record->m_ucLargeArc = (middle - c).Dot(a + b) < 0.0 ? 1 : 0;
  return record;
}

}  // namespace

bool MakeVJStraightLine(const QmgVector3d& start, const QmgVector3d& end, QmgCountedPtr<QmgCurve>* out) {
  const QmgVector3d d = end - start;
  const double length = std::sqrt(d.SquaredLength());
  QmgVector3d direction = d;
  // Coincident points have no direction, so the x axis stands in and the interval has zero length.
  if (!direction.Normalize() || std::sqrt(direction.SquaredLength()) < 1e-12) direction = QmgVector3d(1.0, 0.0, 0.0);
  const QmgInterval interval(0.0, length);
  if (QmgLine::Create(start, direction, out, &interval, 3) == 0) return true;
  // Some lengths are refused as a parameter range: parametrise the line
  // over [0, 12345 / 4] instead.
  if (length > 6172.5) {
    const QmgInterval scaled(0.0, 12345.0 / 4.0);
    // The direction is stretched so that the end of the shorter range still lands on the end
    // point: for length 12345 the factor is 4, and 4 times 3086.25 is 12345.
    return QmgLine::Create(start, direction * (4.0 * length / 12345.0), out, &scaled, 3) == 0;
  }
  return false;
}

bool BuildVJCurve(QmCoEdge& coEdge, QmCstPtr<QmVJCurve>& out) {
  QmEdge* edge = coEdge.GetEdge();
  if (edge == nullptr) return false;
  auto* edgeRecord = dynamic_cast<QmVJEdge*>(GetVJTarget(edge));
  if (edgeRecord == nullptr) return false;
  if (edgeRecord->m_pCreatingCoEdge != &coEdge) {
    auto* reference = new QmVJCurve();
    if (reference == nullptr) return false;
    reference->m_uiIndex = edgeRecord->m_uiIndex;
    out = reference;
    return true;
  }
  // A curve already on the edge record means this co-edge was handled before, and a second build
  // is refused.
  if (edgeRecord->m_pCurve) return false;
  const bool against = coEdge.GetOrientation() == 0;
  const QmgVector3d s = PointOf(GetVJCoEdgeStartVertex(coEdge));
  const QmgVector3d e = PointOf(GetVJCoEdgeEndVertex(coEdge));
  const QmgCurve* curve = edge->GetCurve();
  QmVJCurve* record = nullptr;
  const double grid = GetVJSharedHundredthTolerance();
  if (curve == nullptr || curve->GetType() == kQmgTypeLine) {
    // A line, or the zero-length line of a point loop.
    auto* line = new QmVJLine();
    if (line == nullptr) return false;
    line->m_start = SnapVJVectorToGrid(s, grid);
    line->m_end = SnapVJVectorToGrid(e, grid);
    record = line;
  } else if (curve->GetType() == kQmgTypeCircle) {
    const auto* circle = static_cast<const QmgCircle*>(curve);
    QmgAxis2Placement placement;
    double radius = 0.0;
    QmgVector3d scale;
    if (circle->GetDefinition(&placement, &radius, &scale) != 0) return false;
    // Unequal x and y scales make the curve an ellipse, which no circle record can hold. The
    // tolerance is relative with a floor: scales near 1 may differ by about 2e-12.
    if (std::fabs(scale.m_dX - scale.m_dY) > (std::fmax(std::fabs(scale.m_dX), std::fabs(scale.m_dY)) + 1.0) * 1e-12)
      return false;
    // The normal of the travel along the curve's parameter.
    const QmgInterval range = edge->GetInterval();
    if (range.IsEmpty()) return false;
    QmgVector3d derivatives[2];
    if (curve->Evaluate((range.m_dMin + range.m_dMax) / 2.0, 1e-9, 1, derivatives) != 0) return false;
    // Radius cross tangent at mid-range gives the axis in the sense of increasing parameter: point
    // (1,0,0) from the centre with tangent (0,1,0) gives (0,0,1).
    QmgVector3d z = (derivatives[0] - placement.m_origin).Cross(derivatives[1]);
    if (!z.Normalize()) return false;
    record = BuildCircle(s, e, placement.m_origin, z, *curve, range, against);
  } else {
    return false;
  }
  if (record == nullptr) return false;
  edgeRecord->m_pCurve = record;
  out = record;
  return true;
}

// Returns a record whose data is still to be read, or null. An unknown kind sets status 1 and a
// failed allocation status 2.
QmVJCurve* CreateVJCurveRecord(QmVJDeserialization& state, uint32_t kind) {
  QmVJCurve* record = nullptr;
  switch (kind) {
    case kQmVJLine:
      record = new QmVJLine();
      break;
    case kQmVJCircle: {
      // One or two bits select the circle form: 0 is the centre form, 1 then 1 the closed circle,
      // 1 then 0 the three-point form.
      bool first = false;
      if (!state.Stream().ReadBit(&first)) return nullptr;
      if (!first) {
        record = new QmVJClassicalCircle();
      } else {
        bool second = false;
        if (!state.Stream().ReadBit(&second)) return nullptr;
        if (second)
          record = new QmVJSameVerticesCircle();
        else
          record = new QmVJLineUpPointsCircle();
      }
      break;
    }
    case kQmVJHermiteCurve:
      record = new QmVJBSplineHermiteCurve();
      break;
    case kQmVJCompositeCurve:
      record = new QmVJCompositeCurve();
      break;
    default:
      state.SetStatus(1);
      return nullptr;
  }
  if (record == nullptr) state.SetStatus(2);
  return record;
}
