/*
 * Chooses and fills the curve record for an edge curve, and creates the empty record that a reader
 * fills. BuildVJCurve settles whether a co-edge gets a full record or a reference, then
 * BuildVJCurveOf tries the forms in turn: line, circle, composite, straight free-form curve, and
 * last a Hermite chain fitted by repeated halving. Values are stored already rounded to the shared
 * tolerances, so those must be set before any record is built. CreateVJCurveRecord and
 * MakeVJStraightLine serve the reading side.
 */
#include "serialization/compressedbrep/QmVJCurveBuilder.h"

#include <algorithm>
#include <cmath>
#include <vector>
#include <new>

#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgCircle.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgInterval.h"
#include "qmkgeom/QmgLine.h"
#include "qmkgeom/QmgTypeIds.h"
#include "serialization/compressedbrep/QmVJCoderPrimitives.h"
#include "serialization/compressedbrep/QmVJCoderTolerances.h"
#include "serialization/compressedbrep/QmVJCurve.h"
#include "serialization/compressedbrep/QmVJCurveStraightness.h"
#include "serialization/compressedbrep/QmVJEdge.h"
#include "serialization/compressedbrep/QmVJSerialization.h"
#include "serialization/compressedbrep/QmVJTopologyRecords.h"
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
  // The record holds the rounded points, while the choices below work on the exact ones.
  const QmgVector3d q0 = SnapVJVectorToGrid(s, grid);
  const QmgVector3d q1 = SnapVJVectorToGrid(e, grid);
  const QmgVector3d qc = SnapVJVectorToGrid(c, grid);
  const double t0 = range.m_dMin;
  const double t1 = range.m_dMax;
  // The closed case has to be settled first: with equal end points the vectors a and b below
  // coincide and say nothing about the plane or the sweep.
  if (std::sqrt((s - e).SquaredLength()) < GetVJEpsilon()) {
    auto* record = new QmVJSameVerticesCircle();
    if (record == nullptr) return nullptr;
    record->m_start = q0;
    record->m_end = q1;
    record->m_center = qc;
    // This form has no other sign of direction, so the normal itself is reversed when the co-edge
    // runs against the curve.
    record->m_normal = SnapVJVectorToGrid(againstCurve ? z * -1.0 : z, grid);
    return record;
  }
  const QmgVector3d a = s - c;
  const QmgVector3d b = e - c;
  const double d = std::sqrt(a.SquaredLength() * b.SquaredLength());
  bool threePoints = false;
  const double cosHalf = std::cos(0.5);
  // The half angle is 0.5 radians, about 28.6 degrees. End points that close to the same direction
  // use the centre form, and those that close to opposite directions use three points, because
  // their cross product is a poor normal. At 20 degrees the cosine is 0.94 and the centre form is
  // taken; at 170 degrees it is -0.98 and three points are taken.
  if (d > 0.0 && (a.Dot(b) / d >= cosHalf || a.Dot(b) / d <= -cosHalf)) {
    threePoints = a.Dot(b) < 0.0;
  } else {
    QmgVector3d n = a.Cross(b);
    if (!n.Normalize()) {
      threePoints = true;
    } else {
      // The cross product follows the short way and z the travel, so both are brought to one side
      // before their tilt is measured. More than 10 degrees apart, the end points do not give the
      // circle's plane well enough for the centre form.
      if (n.Dot(z) < 0.0) n = n * -1.0;
      QmgVector3d zz = z;
      zz.Normalize();
      threePoints = std::acos(std::fmin(1.0, std::fmax(-1.0, n.Dot(zz)))) > 10.0 * 3.14159265358979323846 / 180.0;
    }
  }
  QmgVector3d middle;
  // The middle parameter is the same whichever way the co-edge runs, so the point serves both
  // directions.
  if (curve.EvaluatePoint((t0 + t1) / 2.0, &middle) != 0) return nullptr;
  const double chord = std::sqrt((s - e).SquaredLength());
  if (threePoints) {
    // A middle point close to an end would fix the circle badly. With a chord of 20, a point
    // nearer than 2 to either end is replaced by the first of ten samples that is farther than 2
    // from both.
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
  // a + b points to the middle of the short arc, so a negative product means that the curve passes
  // on the other side. For a = (1, 0, 0), b = (0, 1, 0) and a middle at (-0.71, -0.71, 0) the
  // product is -1.42 and the flag is set.
  record->m_ucLargeArc = (middle - c).Dot(a + b) < 0.0 ? 1 : 0;
  return record;
}

// The point and unit tangent of the curve at t.
bool PointAndTangent(const QmgCurve& curve, double t, QmgVector3d* point, QmgVector3d* tangent) {
  QmgVector3d d[2];
  if (curve.Evaluate(t, 1e-9, 1, d) != 0) return false;
  *point = d[0];
  *tangent = d[1];
  // A vanishing derivative is no failure: the tangent becomes zero, and the control point next to
  // it falls on the curve point.
  if (!tangent->Normalize()) *tangent = QmgVector3d();
  return true;
}

// The largest distance between the Hermite cubic from (pa, ta) to (pb, tb)
// (tangents scaled by the chord / 3, as the reader rebuilds it) and the
// curve, at three inner parameters.
bool CubicDeviation(const QmgCurve& curve, double a, double b, const QmgVector3d& pa, const QmgVector3d& ua,
                    const QmgVector3d& pb, const QmgVector3d& ub, double* deviation) {
  const double chord = std::sqrt((pb - pa).SquaredLength());
  const QmgVector3d c1 = pa + ua * (chord / 3.0);
  const QmgVector3d c2 = pb - ub * (chord / 3.0);
  *deviation = 0.0;
  for (double s : {0.25, 0.5, 0.75}) {
    const double r = 1.0 - s;
    const QmgVector3d cubic = pa * (r * r * r) + c1 * (3 * r * r * s) + c2 * (3 * r * s * s) + pb * (s * s * s);
    QmgVector3d p;
    // Both curves are compared at the same fraction of the interval, so uneven speed along the
    // curve counts as deviation too and leads to more splits.
    if (curve.EvaluatePoint(a + s * (b - a), &p) != 0) return false;
    *deviation = std::fmax(*deviation, std::sqrt((cubic - p).SquaredLength()));
  }
  return true;
}

// Adaptive chain of points and unit tangents over [a, b]: a segment is
// split at its middle until its cubic stays within the tolerance.
bool Refine(const QmgCurve& curve, double a, double b, const QmgVector3d& pa, const QmgVector3d& ua,
            const QmgVector3d& pb, const QmgVector3d& ub, double tolerance, int depth, std::vector<QmgVector3d>& points,
            std::vector<QmgVector3d>& tangents) {
  double deviation = 0.0;
  if (!CubicDeviation(curve, a, b, pa, ua, pb, ub, &deviation)) return false;
  if (deviation <= tolerance || b - a < 1e-12) {
    // Just the far end is appended. The caller therefore stores the first point itself, and no
    // point appears twice where two segments meet.
    points.push_back(pb);
    tangents.push_back(ub);
    return true;
  }
  // Ends the recursion for curves that do not converge. The vectors may then hold part of a chain,
  // which BuildHermite discards.
  if (depth > 24 || points.size() > 16000) return false;
  const double m = (a + b) / 2.0;
  QmgVector3d pm, um;
  if (!PointAndTangent(curve, m, &pm, &um)) return false;
  // The left half goes first, which keeps the points in rising parameter order.
  return Refine(curve, a, m, pa, ua, pm, um, tolerance, depth + 1, points, tangents) &&
         Refine(curve, m, b, pm, um, pb, ub, tolerance, depth + 1, points, tangents);
}

// A free-form edge curve as a Hermite record from s to e (the co-edge's
// direction; against: the curve runs from e to s).
QmVJCurve* BuildHermite(const QmgCurve& curve, const QmgInterval& range, const QmgVector3d& s, const QmgVector3d& e,
                        bool against) {
  const double base = *GetVJBaseTolerance();
  const double step = base / 2.0;
  std::vector<QmgVector3d> points, tangents;
  QmgVector3d p0, u0, p1, u1;
  if (!PointAndTangent(curve, range.m_dMin, &p0, &u0) || !PointAndTangent(curve, range.m_dMax, &p1, &u1)) return nullptr;
  points.push_back(p0);
  tangents.push_back(u0);
  // With T = 0.1 the fit tolerance is 0.025 and the quantisation step 0.05.
  const double tolerance = base / 4.0;
  // Equal end points have a zero chord, which would shrink the first cubic to a single point, so
  // the curve is split at its middle beforehand.
  if (std::sqrt((p1 - p0).SquaredLength()) <= tolerance) {
    // A closed curve: through its middle.
    const double m = (range.m_dMin + range.m_dMax) / 2.0;
    QmgVector3d pm, um;
    if (!PointAndTangent(curve, m, &pm, &um) ||
        !Refine(curve, range.m_dMin, m, p0, u0, pm, um, tolerance, 0, points, tangents) ||
        !Refine(curve, m, range.m_dMax, pm, um, p1, u1, tolerance, 0, points, tangents))
      return nullptr;
  } else if (!Refine(curve, range.m_dMin, range.m_dMax, p0, u0, p1, u1, tolerance, 0, points, tangents)) {
    return nullptr;
  }
  if (against) {
    // Travelling the other way needs both the reverse order and opposite tangents.
    std::reverse(points.begin(), points.end());
    std::reverse(tangents.begin(), tangents.end());
    for (QmgVector3d& t : tangents) t = t * -1.0;
  }
  const size_t n = points.size();
  // The same limit as in the Write and Read of the Hermite record, so a longer chain is refused
  // before a record exists.
  if (n < 2 || n > 16384) return nullptr;
  // Quantised as the reader rebuilds: end points on the grid, differences
  // on T / 2 from the points the reader computes, tangents on T / 2.
  const double grid = GetVJSharedHundredthTolerance();
  // The end points come from the caller, not from the evaluated curve, so the record meets the
  // given vertices. This has to precede the differences, which start from points[0].
  points[0] = SnapVJVectorToGrid(s, grid);
  points[n - 1] = SnapVJVectorToGrid(e, grid);
  auto* record = new QmVJBSplineHermiteCurve();
  if (record == nullptr) return nullptr;
  record->m_start = points[0];
  record->m_end = points[n - 1];
  record->m_aPoints.assign(n, QmgVector3d());
  record->m_aTangents.assign(n, QmgVector3d());
  double largestDifference = 0.0, largestTangent = 0.0;
  auto largest = [](const QmgVector3d& v) {
    return std::fmax(std::fabs(v.m_dX), std::fmax(std::fabs(v.m_dY), std::fabs(v.m_dZ)));
  };
  for (size_t i = 1; i + 1 < n; ++i) {
    // Each difference starts from the point as the reader will rebuild it, so rounding errors do
    // not add up. With step 0.05 and nearest rounding, the coordinates 0, 0.12, 0.24 give
    // differences 0.10 and 0.15 and end at 0.25; rounding the plain differences would end at 0.20.
    const QmgVector3d d = SnapVJVectorToGrid(points[i] - points[i - 1], step);
    points[i] = points[i - 1] + d;
    record->m_aPoints[i] = d;
    largestDifference = std::fmax(largestDifference, largest(d));
  }
  for (size_t i = 0; i < n; ++i) {
    const double chordBefore = i > 0 ? std::sqrt((points[i] - points[i - 1]).SquaredLength()) : 0.0;
    const double chordAfter = i + 1 < n ? std::sqrt((points[i + 1] - points[i]).SquaredLength()) : 0.0;
    const double length = std::fmax(chordBefore, chordAfter);
    // Scaled up by the longer neighbouring chord so that the direction suffers less from rounding;
    // the reader normalises the vector again. Chords of 3 and 6 turn (0.6, 0.8, 0) into (1.2, 1.6,
    // 0). The chords are those of the rebuilt points, so this loop follows the one above.
    const QmgVector3d t = SnapVJVectorToGrid(tangents[i] * (length / 3.0), step);
    record->m_aTangents[i] = t;
    largestTangent = std::fmax(largestTangent, largest(t));
  }
  auto width = [&](double value) -> uint32_t {
    const double ratio = value / step + 1.0;
    // The negated test also catches NaN and keeps the conversion to uint32_t in range. 31 selects
    // raw doubles in the record.
    if (!(ratio < 2147483647.0)) return 31;
    // The extra bit is for the sign. With step 0.25 and a largest component of 0.5 the ratio is 3,
    // so the result is the width of 3 plus one.
    const uint32_t w = static_cast<uint32_t>(GetVJUnsignedWidth(static_cast<uint32_t>(std::floor(ratio)))) + 1;
    return w > 31 ? 31 : w;
  };
  record->m_uiPointWidth = width(largestDifference);
  record->m_uiTangentWidth = width(largestTangent);
  return record;
}

}  // namespace

QmVJCurve* BuildVJCurveOf(const QmgCurve* curve, const QmgInterval& range, const QmgVector3d& s,
                          const QmgVector3d& e, bool against) {
  QmVJCurve* record = nullptr;
  const double grid = GetVJSharedHundredthTolerance();
  // Lines depend on the end points alone, so they are handled before the range is looked at. s and
  // e already follow the travel direction, so against plays no part here.
  if (curve == nullptr || curve->GetType() == kQmgTypeLine) {
    // A line, or the zero-length line of a point loop.
    auto* line = new QmVJLine();
    if (line == nullptr) return nullptr;
    line->m_start = SnapVJVectorToGrid(s, grid);
    line->m_end = SnapVJVectorToGrid(e, grid);
    return line;
  }
  if (range.IsEmpty()) return nullptr;
  if (curve->GetType() == kQmgTypeCircle) {
    const auto* circle = static_cast<const QmgCircle*>(curve);
    QmgAxis2Placement placement;
    double radius = 0.0;
    QmgVector3d scale;
    // Unequal scales in x and y make the curve an ellipse, which no circle record can hold; it
    // goes on to the free-form handling.
    if (circle->GetDefinition(&placement, &radius, &scale) == 0 &&
        std::fabs(scale.m_dX - scale.m_dY) <=
            (std::fmax(std::fabs(scale.m_dX), std::fabs(scale.m_dY)) + 1.0) * 1e-12) {
      // The normal of the travel along the curve's parameter.
      QmgVector3d derivatives[2];
      if (curve->Evaluate((range.m_dMin + range.m_dMax) / 2.0, 1e-9, 1, derivatives) != 0) return nullptr;
      // Radius vector times derivative gives the normal of the actual travel, whatever way the
      // placement's own axis points: (1, 0, 0) and (0, 1, 0) give (0, 0, 1).
      QmgVector3d z = (derivatives[0] - placement.m_origin).Cross(derivatives[1]);
      if (!z.Normalize()) return nullptr;
      return BuildCircle(s, e, placement.m_origin, z, *curve, range, against);
    }
  }
  if (curve->GetType() == kQmgTypeCompositeCurve) {
    // Each piece keeps its own record (lines stay lines, circles circles);
    // a composite whose pieces cannot all be coded becomes one chain.
    if (QmVJCompositeCurve* composite = BuildVJCompositeCurve(*curve, range, s, e, against)) return composite;
  }
  // A free-form curve that is straight within the tolerance is a line.
  bool straight = false;
  if (IsVJCurveStraight(*curve, range, *GetVJBaseTolerance(), 50, &straight, nullptr, nullptr) && straight) {
    auto* line = new QmVJLine();
    if (line == nullptr) return nullptr;
    line->m_start = SnapVJVectorToGrid(s, grid);
    line->m_end = SnapVJVectorToGrid(e, grid);
    return line;
  }
  record = BuildHermite(*curve, range, s, e, against);
  return record;
}

bool MakeVJStraightLine(const QmgVector3d& start, const QmgVector3d& end, QmgCountedPtr<QmgCurve>* out) {
  const QmgVector3d d = end - start;
  const double length = std::sqrt(d.SquaredLength());
  QmgVector3d direction = d;
  // Coincident points have no direction, so the x axis is used with the range [0, 0].
  if (!direction.Normalize() || std::sqrt(direction.SquaredLength()) < 1e-12) direction = QmgVector3d(1.0, 0.0, 0.0);
  const QmgInterval interval(0.0, length);
  if (QmgLine::Create(start, direction, out, &interval, 3) == 0) return true;
  // Some lengths are refused as a parameter range: parametrise the line
  // over [0, 12345 / 4] instead.
  if (length > 6172.5) {
    const QmgInterval scaled(0.0, 12345.0 / 4.0);
    // The direction is stretched so that the shorter range still reaches the end. A length of
    // 12345 gives a factor of 4 over [0, 3086.25], and 4 x 3086.25 = 12345. The parameter of such
    // a line is no longer its arc length.
    return QmgLine::Create(start, direction * (4.0 * length / 12345.0), out, &scaled, 3) == 0;
  }
  return false;
}

bool BuildVJCurve(QmCoEdge& coEdge, QmCstPtr<QmVJCurve>& out) {
  QmEdge* edge = coEdge.GetEdge();
  if (edge == nullptr) return false;
  auto* edgeRecord = dynamic_cast<QmVJEdge*>(GetVJTarget(edge));
  if (edgeRecord == nullptr) return false;
  // Just the co-edge that created the edge's record writes the curve itself; another co-edge of
  // the same edge gets the reference form with the edge index.
  if (edgeRecord->m_pCreatingCoEdge != &coEdge) {
    auto* reference = new QmVJCurve();
    if (reference == nullptr) return false;
    reference->m_uiIndex = edgeRecord->m_uiIndex;
    out = reference;
    return true;
  }
  // A second full record for the same edge is refused.
  if (edgeRecord->m_pCurve) return false;
  const bool against = coEdge.GetOrientation() == 0;
  const QmgVector3d s = PointOf(GetVJCoEdgeStartVertex(coEdge));
  const QmgVector3d e = PointOf(GetVJCoEdgeEndVertex(coEdge));
  QmVJCurve* record = BuildVJCurveOf(edge->GetCurve(), edge->GetInterval(), s, e, against);
  if (record == nullptr) return false;
  // The edge record and the caller's pointer share one object, so a change made through either
  // shows in both.
  edgeRecord->m_pCurve = record;
  out = record;
  return true;
}

// Returns an empty record of the right class; the caller then reads the end points and calls Read
// for the body. The circle bits are consumed here because the class depends on them: 0 is the
// centre form, 1 0 three points, 1 1 a closed circle.
QmVJCurve* CreateVJCurveRecord(QmVJDeserialization& state, uint32_t kind) {
  QmVJCurve* record = nullptr;
  switch (kind) {
    case kQmVJLine:
      record = new QmVJLine();
      break;
    case kQmVJCircle: {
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
      // Without a known kind the length of the body is unknown, so reading cannot go on past this
      // record.
      state.SetStatus(1);
      return nullptr;
  }
  if (record == nullptr) state.SetStatus(2);
  return record;
}
