// Builds single curves from points, placements and angles, and sorts loose curves into connected
// composites. The single-curve functions mostly adapt arguments for a curve class's Create, which
// makes the curve. Composites all come from QmKGeomJoinCurves, which matches end points within a
// tolerance; the closed-profile function calls it and accepts just one closed chain. Joined
// composites are handed out as raw pointers that each carry a reference, which
// QmKGeomReleaseCurves gives back.
#define QMG_SOURCE_NAME "QmKGeomCurveCreation"
#include "qmkgeom/QmKGeomCurveCreation.h"

#include <algorithm>
#include <cmath>

#include "QmgCurveUtil.h"
#include "qmkgeom/QmgCircle.h"
#include "qmkgeom/QmgEllipse.h"
#include "qmkgeom/QmgLine.h"
#include "qmkgeom/QmgPolyline.h"

using namespace qmg_curve;

uint32_t QmKGeomCreateLineCurve(const QmgVector3d& p0, const QmgVector3d& p1, uint32_t dimension,
                                QmgCountedPtr<QmgCurve>* out) {
  if (out == nullptr) return QMG_CURVE_FAIL(200);
  *out = QmgCountedPtr<QmgCurve>();
  // The parameter becomes the distance from p0: for (0,0,0) and (3,4,0) the length is 5, the
  // direction (0.6, 0.8, 0) and the interval 0 to 5. In 2D the z difference is dropped first, so
  // points that differ in z alone count as coincident.
  QmgVector3d d = p1 - p0;
  if (dimension == 2) d.m_dZ = 0.0;
  double length = Length(d);
  // The negated comparison also refuses a NaN length, and the last test a length that overflowed
  // although both points are finite. It must precede the division by the length.
  if (!IsFinite(p0) || !IsFinite(p1) || !(length > 0.0) || !std::isfinite(length)) return QMG_CURVE_FAIL(200);
  QmgInterval iv(0.0, length);
  return QmgLine::Create(p0, d * (1.0 / length), out, &iv, dimension);
}

uint32_t QmKGeomCreateSegmentCurve(const QmgVector3d& p0, const QmgVector3d& p1, uint32_t dimension,
                                   QmgCountedPtr<QmgCurve>* out) {
  return QmKGeomCreateLineCurve(p0, p1, dimension, out);
}

uint32_t QmKGeomCreateLineFromPoints(const QmgVector3d& p0, const QmgVector3d& p1, QmgCountedPtr<QmgCurve>* out) {
  return QmKGeomCreateLineCurve(p0, p1, 3, out);
}

// Passes no interval and the direction as given, without scaling it to unit length here.
uint32_t QmKGeomCreateAxisLine(const QmgVector3d& point, const QmgVector3d& direction, QmgCountedPtr<QmgCurve>* out) {
  return QmgLine::Create(point, direction, out, nullptr, 3);
}

uint32_t QmKGeomCreateParametricLine(const QmgVector3d& origin, const QmgVector3d& direction,
                                     const QmgInterval& interval, uint32_t dimension, QmgCountedPtr<QmgCurve>* out) {
  return QmgLine::Create(origin, direction, out, &interval, dimension);
}

uint32_t QmKGeomCreatePolylineCurve(const QmgVector3d* points, uint32_t count, uint32_t dimension,
                                    QmgCountedPtr<QmgCurve>* out) {
  return QmgPolyline::Create(points, count, dimension, out);
}

// The one place where the degrees of the circle callers become the
// radians the curve keeps.
uint32_t QmKGeomCreateCircleCurve(const QmgAxis2Placement& placement, double radius, QmgCountedPtr<QmgCurve>* out,
                                  double startDegrees, double endDegrees, uint32_t dimension) {
  return QmgCircle::Create(placement, radius, startDegrees * kDegree, endDegrees * kDegree, dimension, out);
}

// Angles are already radians here, unlike those of QmKGeomCreateCircleCurve, so they pass through
// unscaled.
uint32_t QmKGeomCreateArcCurve(const QmgAxis2Placement& placement, double radius, double startRadians,
                               double endRadians, uint32_t dimension, QmgCountedPtr<QmgCurve>* out) {
  return QmgCircle::Create(placement, radius, startRadians, endRadians, dimension, out);
}

uint32_t QmKGeomCreateCircle(const QmgAxis2Placement& placement, double radius, double startRadians,
                             double endRadians, uint32_t dimension, QmgCountedPtr<QmgCurve>* out) {
  return QmgCircle::Create(placement, radius, startRadians, endRadians, dimension, out);
}

uint32_t QmKGeomCreateEllipseCurve(const QmgAxis2Placement& placement, double r1, double r2, uint32_t dimension,
                                   QmgCountedPtr<QmgCurve>* out) {
  return QmgEllipse::Create(placement, r1, r2, 0.0, kTwoPi, dimension, out);
}

namespace {

struct Ends {
  QmgVector3d start;
  QmgVector3d end;
};

}  // namespace

// Greedy chaining: the first unused curve starts a chain and keeps its direction, then unused
// curves are attached at either end until a full pass adds none. Each input curve lands in one
// composite, and a curve that touches no other gets a composite of its own.
uint32_t QmKGeomJoinCurves(QmgCurve* const* curves, uint32_t count, const double* tolerance,
                           QmgArray<QmgCompositeCurve*>* composites) {
  if (composites == nullptr) return QMG_CURVE_FAIL(200);
  // Resets the count without releasing earlier entries, so a caller reusing the list must call
  // QmKGeomReleaseCurves on it first.
  composites->m_uiCount = 0;
  if (curves == nullptr || count == 0) return QMG_CURVE_FAIL(200);
  // A null, zero, negative or NaN tolerance falls back to 1e-4.
  const double tol = tolerance != nullptr && *tolerance > 0.0 ? *tolerance : 1e-4;
  // Both arrays run parallel to curves: ends[i] and used[i] belong to curves[i].
  QmgArray<Ends> ends;
  QmgArray<uint8_t> used;
  for (uint32_t i = 0; i < count; ++i) {
    if (curves[i] == nullptr) return QMG_CURVE_FAIL(200);
    Ends e;
    uint32_t status = curves[i]->GetEndPoints(&e.start, &e.end);
    if (status != 0) return status;
    ends.Append(e);
    used.Append(0);
  }
  for (uint32_t seed = 0; seed < count; ++seed) {
    if (used[seed]) continue;
    used[seed] = 1;
    QmgArray<QmgCurve*> chain;
    QmgArray<uint8_t> senses;
    chain.Append(curves[seed]);
    senses.Append(1);
    QmgVector3d head = ends[seed].start;
    QmgVector3d tail = ends[seed].end;
    bool grown = true;
    // Passes repeat because a curve skipped early may fit once the chain has grown. With curves 0
    // to 1, 2 to 3 and 1 to 2, the first pass attaches the third and moves the tail to 2; the
    // second pass then attaches the second.
    while (grown) {
      grown = false;
      for (uint32_t j = 0; j < count; ++j) {
        if (used[j]) continue;
        bool atEnd = true, sense = true;
        // The tail is tried before the head. A curve is reversed when its end meets the tail or
        // its start meets the head, and its far end becomes the new tail or head.
        if (Distance(ends[j].start, tail) <= tol) {
          tail = ends[j].end;
        } else if (Distance(ends[j].end, tail) <= tol) {
          sense = false;
          tail = ends[j].start;
        } else if (Distance(ends[j].end, head) <= tol) {
          atEnd = false;
          head = ends[j].start;
        } else if (Distance(ends[j].start, head) <= tol) {
          atEnd = false;
          sense = false;
          head = ends[j].end;
        } else {
          continue;
        }
        used[j] = 1;
        if (atEnd) {
          chain.Append(curves[j]);
          senses.Append(sense ? 1 : 0);
        } else {
          // A curve at the head must come first in the order, so both lists are rebuilt with it in
          // front; curves and senses have to stay in step.
          QmgArray<QmgCurve*> c2;
          QmgArray<uint8_t> s2;
          c2.Append(curves[j]);
          s2.Append(sense ? 1 : 0);
          for (uint32_t k = 0; k < chain.Count(); ++k) {
            c2.Append(chain[k]);
            s2.Append(senses[k]);
          }
          chain = c2;
          senses = s2;
        }
        grown = true;
      }
    }
    QmgArray<uint8_t> flags = senses;
    // Create takes an array of bool while the senses are kept as bytes, hence the converted copy,
    // which is freed right after the call.
    bool* b = static_cast<bool*>(QmKGeomAllocate(flags.Count() * sizeof(bool)));
    if (b == nullptr) return QMG_CURVE_FAIL(200);
    for (uint32_t k = 0; k < flags.Count(); ++k) b[k] = flags[k] != 0;
    QmgCountedPtr<QmgCompositeCurve> composite;
    uint32_t status = QmgCompositeCurve::Create(chain.Data(), b, chain.Count(), &composite);
    QmKGeomFree(b);
    // A failed composite undoes the whole call: those already built are released and the list is
    // emptied.
    if (status != 0) {
      QmKGeomReleaseCurves(composites);
      return status;
    }
    // The list stores a bare pointer, so it needs a reference of its own; the counted pointer
    // gives up its own at the end of this iteration.
    composite->AddReference();
    composites->Append(composite.Get());
  }
  return 0;
}

uint32_t QmKGeomCreateCompositeCurves(QmgCurve* const* curves, uint32_t count, const double* tolerance,
                                      QmgArray<QmgCompositeCurve*>* composites) {
  return QmKGeomJoinCurves(curves, count, tolerance, composites);
}

uint32_t QmKGeomChainCurves(QmgCurve* const* curves, uint32_t count, const double* tolerance,
                            QmgArray<QmgCompositeCurve*>* composites) {
  return QmKGeomJoinCurves(curves, count, tolerance, composites);
}

// Gives back the reference held for each entry and empties the list, so a second call does
// nothing.
void QmKGeomReleaseCurves(QmgArray<QmgCompositeCurve*>* composites) {
  if (composites == nullptr) return;
  for (uint32_t i = 0; i < composites->Count(); ++i) QmgCountedObject::Release((*composites)[i]);
  composites->Clear();
}

// Joins the pieces into one closed composite, whatever their order and direction. Pieces that form
// several chains, or a chain left open, give 200. The unnamed parameters have no effect.
uint32_t QmKGeomCreateCurveFromPointData(QmgCurve* const* pieces, uint32_t count, uint8_t, int, uint32_t,
                                         QmgCountedPtr<QmgCurve>* out) {
  if (out == nullptr) return QMG_CURVE_FAIL(200);
  *out = QmgCountedPtr<QmgCurve>();
  if (pieces == nullptr || count == 0) return QMG_CURVE_FAIL(200);
  double size = 0.0;
  for (uint32_t i = 0; i < count; ++i) {
    if (pieces[i] == nullptr) return QMG_CURVE_FAIL(200);
    size = std::max(size, pieces[i]->GetCharacteristicSize());
  }
  // The tolerance follows the largest piece but never drops below 1e-6: a size of 500 gives 5e-4,
  // a size of 0.2 gives 1e-6.
  const double tol = 1e-6 * std::max(size, 1.0);
  QmgArray<QmgCompositeCurve*> chains;
  uint32_t status = QmKGeomJoinCurves(pieces, count, &tol, &chains);
  if (status != 0) return status;
  if (chains.Count() != 1 || !chains[0]->IsClosed(tol)) {
    QmKGeomReleaseCurves(&chains);
    return QMG_CURVE_FAIL(200);
  }
  *out = chains[0];
  // out holds its own reference by now, so the composite outlives the release of the list;
  // releasing first could destroy it.
  QmKGeomReleaseCurves(&chains);
  return 0;
}

uint32_t QmKGeomDecomposeCompositeCurve(const QmgCurve* composite, QmgArray<QmgCurve*>* parts,
                                        QmgArray<uint8_t>* senses) {
  if (composite == nullptr || parts == nullptr || !composite->IsKindOf(kQmgTypeCompositeCurve))
    return QMG_CURVE_FAIL(200);
  const QmgCompositeCurve* c = static_cast<const QmgCompositeCurve*>(composite);
  uint32_t status = c->GetCurves(parts, senses);
  if (status != 0) return status;
  // The caller receives a reference to each part and must release it.
  for (uint32_t i = 0; i < parts->Count(); ++i) (*parts)[i]->AddReference();
  return 0;
}

uint32_t QmKGeomGetPolyLinePoints(const QmgCurve* polyline, const QmgInterval* interval,
                                  QmgArray<QmgVector3d>* points) {
  // The kind test has to come before the cast below, which is unchecked.
  if (polyline == nullptr || points == nullptr || !polyline->IsKindOf(kQmgTypePolyline)) return QMG_CURVE_FAIL(200);
  return static_cast<const QmgPolyline*>(polyline)->GetPointsInInterval(interval, points);
}

uint32_t QmKGeomExtractPolylinePoints(const QmgCurve* polyline, const QmgInterval* interval,
                                      QmgArray<QmgVector3d>* points) {
  return QmKGeomGetPolyLinePoints(polyline, interval, points);
}

uint32_t QmKGeomApproximateCurve(const QmgCurve* curve, int, double tolerance, QmgCountedPtr<QmgCurve>* out) {
  if (curve == nullptr || out == nullptr) return QMG_CURVE_FAIL(200);
  return curve->Approximate(nullptr, nullptr, tolerance, out, nullptr);
}

uint32_t QmKGeomConvertToAnalyticCurve(const QmgCurve* curve, const QmgInterval* interval, int, const double* tolerance,
                                       QmgCountedPtr<QmgCurve>* out, int) {
  if (out != nullptr) *out = QmgCountedPtr<QmgCurve>();
  if (curve == nullptr || out == nullptr) return QMG_CURVE_FAIL(200);
  // A missing tolerance is passed on as 0.
  return curve->ConvertToAnalytic(interval, tolerance != nullptr ? *tolerance : 0.0, out);
}
