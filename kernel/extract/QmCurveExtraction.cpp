// The construction geometry of curve items: the end points of a free-form
// curve (and the analytic curve it is within the tolerance), the centre
// and plane of a conic, the focus of a hyperbola, the sub-curves of a
// composite curve and the segments of a polyline.
#include <cmath>

#include "extract/QmAnalyticRecognition.h"
#include "extract/QmExtractParameters.h"
#include "extract/QmExtractedItems.h"
#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgCircle.h"
#include "qmkgeom/QmgCompositeCurve.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgEllipse.h"
#include "qmkgeom/QmgHyperbola.h"
#include "qmkgeom/QmgParabola.h"
#include "qmkgeom/QmgPolyline.h"
#include "qmkgeom/QmgTypeIds.h"
#include "representation/QmCurve.h"
#include "representation/QmCurveBodyServices.h"
#include "topology/QmTopoContext.h"

namespace {

// Behaviour bit of a sub-curve's context: the sub-curve is analytic.
constexpr uint8_t kAnalyticSubCurve = 0x08;

// ExtractCurveItem fills this once and passes it down unchanged. The coordinate system, the
// context and the result array are borrowed, so it must not outlive that call.
struct CurveExtraction {
  // Factor from the curve record's context. Points and placements are multiplied by it here; a
  // recognised curve or a composite's sub-curve keeps its own coordinates and gets a context made
  // from the source's instead.
  double scale;
  double tolerance;
  QmCoordinateSystem* cs;
  const QmTopoContext* context;
  QmExtractedItems& out;
};

// The behaviour bit is written to a context newly created for this item. With setBit, a behaviour
// of 0x01 becomes 0x09 for an analytic sub-curve, and 0x09 becomes 0x01 for another; without
// setBit it stays as CreateFrom left it. The answered item belongs to the result array.
QmRepresentationItem* AppendInContext(const CurveExtraction& x, QmgCurve* curve, bool analyticBit, bool setBit) {
  QmCstPtr<QmTopoContext> context;
  QmTopoContext::CreateFrom(x.context, context);
  if (setBit) {
    const uint8_t b = context->GetBehaviour();
    context->SetBehaviour(analyticBit ? static_cast<uint8_t>(b | kAnalyticSubCurve)
                                      : static_cast<uint8_t>(b & ~kAnalyticSubCurve));
  }
  auto* item = new QmCurve(curve, context.Get());
  item->SetCoordinateSystemPointer(x.cs);
  return AppendExtracted(x.out, item);
}

// Only the origin is a position; the axes are directions and must keep their length. With scale
// 1000 an origin of (1, 2, 0) becomes (1000, 2000, 0) and the z-axis stays as it is.
QmgAxis2Placement Scaled(QmgAxis2Placement p, double scale) {
  if (scale != 1.0) p.m_origin = p.m_origin * scale;
  return p;
}

// Both vectors are tested before the first append, so a non-finite placement adds neither the
// point nor the plane.
uint32_t AddCentreAndPlane(const CurveExtraction& x, const QmgAxis2Placement& p, const char16_t* centreId,
                           const char16_t* centre, const char16_t* planeId, const char16_t* plane) {
  if (!IsFiniteVector(p.m_origin) || !IsFiniteVector(p.m_zAxis)) return kQmExtractWrongItem;
  AddExtractedPoint(p.m_origin, centreId, centre, x.cs, x.out);
  return AddExtractedPlane(p, planeId, plane, x.cs, x.out);
}

// The default case casts to a hyperbola without a test, so the caller must pass one of the four
// conic kinds; ExtractCurveParameters sees to that.
uint32_t ExtractConic(const QmgCurve& curve, const CurveExtraction& x) {
  QmgAxis2Placement p;
  switch (curve.GetType()) {
    case kQmgTypeCircle: {
      double r = 0.0;
      QmgVector3d s;
      if (static_cast<const QmgCircle&>(curve).GetDefinition(&p, &r, &s) != 0) return kQmExtractWrongItem;
      return AddCentreAndPlane(x, Scaled(p, x.scale), u"STEP:836", u"Circle center", u"STEP:837", u"Circle plane");
    }
    case kQmgTypeEllipse: {
      double a = 0.0, b = 0.0;
      if (static_cast<const QmgEllipse&>(curve).GetDefinition(&p, &a, &b) != 0) return kQmExtractWrongItem;
      return AddCentreAndPlane(x, Scaled(p, x.scale), u"STEP:839", u"Ellipse center", u"STEP:840", u"Ellipse plane");
    }
    case kQmgTypeParabola: {
      double f = 0.0;
      if (static_cast<const QmgParabola&>(curve).GetDefinition(&p, &f) != 0) return kQmExtractWrongItem;
      return AddCentreAndPlane(x, Scaled(p, x.scale), u"STEP:842", u"Parabola center", u"STEP:843",
                               u"Parabola plane");
    }
    default: {
      double a = 0.0, b = 0.0;
      if (static_cast<const QmgHyperbola&>(curve).GetDefinition(&p, &a, &b) != 0) return kQmExtractWrongItem;
      // Distance from the centre to the focus: half axes 3 and 4 give 5. The x-axis is normalised
      // first so that its length does not count, and the sum is scaled as a whole: with scale 2
      // and the centre at the origin, the focus lies 10 along the x-axis.
      const double c = std::sqrt(a * a + b * b);
      const QmgVector3d focus = (p.m_origin + NormalizedOrZero(p.m_xAxis) * c) * x.scale;
      if (!IsFiniteVector(focus)) return kQmExtractWrongItem;
      AddExtractedPoint(focus, u"STEP:3000", u"Hyperbola focus", x.cs, x.out);
      return AddCentreAndPlane(x, Scaled(p, x.scale), u"STEP:845", u"Hyperbola center", u"STEP:846",
                               u"Hyperbola plane");
    }
  }
}

// A part that is null or cannot be cloned is skipped without failing the request. Labels use the
// part's position, so when the second of three parts is null the others are still numbered 1 and
// 3.
uint32_t ExtractComposite(const QmgCurve& curve, const CurveExtraction& x) {
  QmgArray<QmgCurve*> parts;
  QmgArray<uint8_t> senses;
  if (static_cast<const QmgCompositeCurve&>(curve).GetCurves(&parts, &senses) != 0) return kQmExtractWrongItem;
  for (uint32_t i = 0; i < parts.Count(); ++i) {
    const QmgCurve* part = parts[i];
    if (part == nullptr) continue;
    QmgCountedPtr<QmgCurve> taken;
    // Any part that is not a B-spline counts as analytic straight away; a B-spline does so only
    // when recognition succeeds and yields a curve, which then replaces it.
    bool analytic = !part->IsKindOf(kQmgTypeBSplineCurve);
    if (!analytic) {
      analytic = RecogniseAnalyticCurve(*part, part->GetInterval(), x.tolerance, &taken) == 0 && taken.Get() != nullptr;
    }
    // Without a recognised curve the item gets a clone, so it does not share the composite's own
    // part.
    if (taken.Get() == nullptr && part->Clone(&taken) != 0) continue;
    if (taken.Get() == nullptr) continue;
    const char16_t* id = analytic ? u"STEP:834" : u"STEP:831";
    const char16_t* text = analytic ? u"Sub-curve (analytic) %i" : u"Sub-curve %i";
    // The kind of the curve actually taken decides the label, so a B-spline recognised as a circle
    // is called an arc. Kinds not listed keep the label chosen by the analytic flag.
    switch (taken->GetType()) {
      case kQmgTypeCircle: id = u"STEP:833"; text = u"Sub-curve (arc) %i"; break;
      case kQmgTypeLine: id = u"STEP:832"; text = u"Sub-curve (line) %i"; break;
      case kQmgTypeSpline: id = u"STEP:834"; text = u"Sub-curve (spline) %i"; break;
      case kQmgTypePolyline: id = u"STEP:832"; text = u"Sub-curve (polyline) %i"; break;
      default: break;
    }
    QmRepresentationItem* item = AppendInContext(x, taken.Get(), analytic, true);
    SetExtractedName(*item, id, text, static_cast<int>(i + 1));
  }
  return 0;
}

// Four points give segments 1 to 3; none or one gives nothing, as the loop starts at 1. A pair
// that yields no segment, such as two coinciding points, is skipped and its number stays unused.
uint32_t ExtractPolyline(const QmgCurve& curve, const CurveExtraction& x) {
  QmgArray<QmgVector3d> points;
  if (static_cast<const QmgPolyline&>(curve).GetDefinition(&points) != 0) return kQmExtractWrongItem;
  for (uint32_t i = 1; i < points.Count(); ++i) {
    QmgCountedPtr<QmgCurve> segment = MakeExtractedSegment(points[i - 1] * x.scale, points[i] * x.scale);
    if (segment.Get() == nullptr) continue;
    QmRepresentationItem* item = AppendInContext(x, segment.Get(), false, false);
    item->SetCoordinateSystemPointer(nullptr);
    SetExtractedName(*item, u"STEP:832", u"Sub-curve (line) %i", static_cast<int>(i));
  }
  return 0;
}

// Kinds without construction geometry of their own, such as a line, succeed with nothing added.
uint32_t ExtractCurveParameters(const QmgCurve& curve, const CurveExtraction& x) {
  switch (curve.GetType()) {
    case kQmgTypeEllipse:
    case kQmgTypeCircle:
    case kQmgTypeParabola:
    case kQmgTypeHyperbola: return ExtractConic(curve, x);
    case kQmgTypeCompositeCurve: return ExtractComposite(curve, x);
    case kQmgTypePolyline: return ExtractPolyline(curve, x);
    default: return 0;
  }
}

// The result array is emptied before the level is looked at, so a level other than 1 or 3 answers
// 0 with an empty array, and earlier contents are lost.
uint32_t ExtractCurveItem(QmCurve& item, QmExtractParameters& parameters) {
  if (parameters.m_pResults == nullptr) return kQmExtractWrongItem;
  QmExtractedItems& out = *parameters.m_pResults;
  out.Clear();
  if (parameters.m_iLevel != 1 && parameters.m_iLevel != 3) return 0;
  const QmCurveRecord record = QmCurve::GetCurveAndInterval(item);
  if (record.m_pCurve == nullptr || record.m_pContext == nullptr) return 0;
  const double tolerance = parameters.m_dTolerance;
  const CurveExtraction x{GetCurveRecordContextScale(record), tolerance, item.GetCoordinateSystem(),
                          record.m_pContext, out};
  if (!std::isfinite(x.scale)) return kQmExtractWrongItem;
  // Holds the curve during the work and lets the recognised curve take its place further down.
  QmgCountedPtr<QmgCurve> curve(record.m_pCurve);
  if (!curve->IsAnalytic()) {
    // Only a B-spline curve is converted, within the tolerance.
    const bool convertible = curve->IsKindOf(kQmgTypeBSplineCurve);
    // The negated comparison also catches NaN. The test comes before the end points are added, so
    // a bad tolerance leaves the array empty.
    if (convertible && (!(tolerance > 0.0) || !std::isfinite(tolerance))) return kQmExtractBadTolerance;
    // A record running from 0 to 1 is used as it is; one from 1 to 0, or with a NaN bound, falls
    // back to the curve's own interval.
    const QmgInterval interval = record.m_dStart <= record.m_dEnd ? QmgInterval(record.m_dStart, record.m_dEnd)
                                                                  : curve->GetInterval();
    QmgVector3d start(0.0, 0.0, 0.0), end(0.0, 0.0, 0.0);
    // Both ends are evaluated and checked before either is appended, so a failure never leaves a
    // lone start point.
    if (curve->Evaluate(interval.m_dMin, 5e-9, 0, &start) != 0 || curve->Evaluate(interval.m_dMax, 5e-9, 0, &end) != 0 ||
        !IsFiniteVector(start) || !IsFiniteVector(end)) {
      return kQmExtractWrongItem;
    }
    AddExtractedPoint(start * x.scale, u"STEP:848", u"Curve start point", x.cs, out);
    AddExtractedPoint(end * x.scale, u"STEP:849", u"Curve end point", x.cs, out);
    // Other free-form kinds (polylines, composites) go on as they are.
    if (convertible) {
      QmgCountedPtr<QmgCurve> analytic;
      // An unrecognised B-spline is still a success, with its two end points as the result. One
      // recognised as a circle gives five items: start, end, the circle itself, its centre and its
      // plane.
      if (RecogniseAnalyticCurve(*curve, interval, tolerance, &analytic) != 0 || analytic.Get() == nullptr) return 0;
      AppendInContext(x, analytic.Get(), false, false);
      curve = analytic;
    }
  }
  return ExtractCurveParameters(*curve, x);
}

// The variable exists for its initialiser, which installs the handler during static
// initialisation; before that has run, the slot does not hold this function.
const bool g_registered = [] {
  CurveBodyServices().extractParameters = &ExtractCurveItem;
  return true;
}();

}  // namespace
