// Construction geometry of curve items.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/QmCstPtr.h"
#include "extract/QmExtractParameters.h"
#include "extract/QmExtractedItems.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgBSplineCurve.h"
#include "qmkgeom/QmgCircle.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgTypeIds.h"
#include "representation/QmCurve.h"
#include "representation/QmPlane.h"
#include "representation/QmPoint.h"
#include "view/QmDrawingBlock.h"

namespace {

// An item without a name reads as the empty string, so the check for u"" further down accepts an
// unnamed circle as well as one with an empty name.
std::u16string NameOf(const QmRepresentationItem* item) {
  const char16_t* name = item->GetName();
  return name != nullptr ? std::u16string(name) : std::u16string();
}

// The result is -1.0 for anything but a circle, and centre and normal are then left as they were.
// The item itself must be a QmCurve, because the cast is not checked.
double CircleRadius(const QmRepresentationItem* item, QmgVector3d* centre = nullptr, QmgVector3d* normal = nullptr) {
  const QmgCurve* curve = static_cast<const QmCurve*>(item)->GetCurve();
  if (curve == nullptr || curve->GetType() != kQmgTypeCircle) return -1.0;
  QmgAxis2Placement p;
  double r = 0.0;
  QmgVector3d scale;
  static_cast<const QmgCircle*>(curve)->GetDefinition(&p, &r, &scale);
  if (centre != nullptr) *centre = p.m_origin;
  if (normal != nullptr) *normal = p.m_zAxis;
  return r;
}

// The two points follow the curve's parameter direction, so a reversed segment fails a comparison
// even when it covers the same line.
void Ends(const QmRepresentationItem* item, QmgVector3d& a, QmgVector3d& b) {
  const QmgCurve* curve = static_cast<const QmCurve*>(item)->GetCurve();
  const QmgInterval i = curve->GetInterval();
  curve->Evaluate(i.m_dMin, 5e-9, 0, &a);
  curve->Evaluate(i.m_dMax, 5e-9, 0, &b);
}

void ExpectNear(const QmgVector3d& a, const QmgVector3d& b, double tol = 1e-9) {
  EXPECT_NEAR(a.m_dX, b.m_dX, tol);
  EXPECT_NEAR(a.m_dY, b.m_dY, tol);
  EXPECT_NEAR(a.m_dZ, b.m_dZ, tol);
}

// The local holder of the circle ends with this function, and the returned item carries the
// geometry on. When the result is used as a temporary, the item lasts only to the end of that
// expression unless something else holds it.
QmCstPtr<QmCurve> CircleItem(double radius, const QmgVector3d& centre) {
  QmgAxis2Placement p;
  p.m_origin = centre;
  QmgCountedPtr<QmgCurve> circle;
  EXPECT_EQ(QmKGeomCreateCircleCurve(p, radius, &circle), 0u);
  return QmCstPtr<QmCurve>(new QmCurve(circle.Get(), nullptr));
}

// A quarter of the unit circle in exact rational form.
QmCstPtr<QmCurve> QuarterArcInBSplineForm(double perturb = 0.0) {
  // The outer points lie on the circle and the middle one is where their tangents meet. With
  // weight cos(45) = sqrt(0.5) the curve is the circle itself: at parameter 0.5 both coordinates
  // are 0.60355 / 0.85355 = 0.7071. Any other middle point leaves the ends in place and bends the
  // curve off the arc.
  const QmgVector3d points[3] = {{1, 0, 0}, {1, 1 + perturb, 0}, {0, 1, 0}};
  const double weights[3] = {1.0, std::sqrt(0.5), 1.0};
  // Degree 2 with 3 points needs 3 + 2 + 1 = 6 knots. Repeating each end knot three times makes
  // the curve start and end exactly on its outer points.
  const double knots[6] = {0, 0, 0, 1, 1, 1};
  QmgCountedPtr<QmgBSplineCurve> curve;
  EXPECT_EQ(QmgBSplineCurve::CreateWithFullKnots(points, 3, weights, knots, 6, 2, 3, &curve), 0u);
  return QmCstPtr<QmCurve>(new QmCurve(curve.Get(), nullptr));
}

TEST(CurveExtraction, ACircleGivesItsCentreAndPlane) {
  QmCstPtr<QmCurve> item = CircleItem(2.0, QmgVector3d(1, 2, 3));
  QmExtractedItems out;
  QmExtractParameters p;
  p.m_pResults = &out;
  ASSERT_EQ(item->ExtractParameters(p), 0u);
  // A real circle gives no end points and no copy of itself, unlike the free-form arc below.
  ASSERT_EQ(out.GetCount(), 2u);
  EXPECT_EQ(NameOf(out.GetAt(0)), u"Circle center");
  EXPECT_EQ(NameOf(out.GetAt(1)), u"Circle plane");
  const double* c = static_cast<QmPoint*>(out.GetAt(0))->m_pCoordinates;
  ExpectNear(QmgVector3d(c[0], c[1], c[2]), QmgVector3d(1, 2, 3));
  EXPECT_TRUE(out.GetAt(1)->IsKindOf(qm::ident::QmPlane::id));
  // Mode 2 empties the array and extracts nothing.
  p.m_iLevel = 2;
  ASSERT_EQ(item->ExtractParameters(p), 0u);
  EXPECT_EQ(out.GetCount(), 0u);
}

TEST(CurveExtraction, AFreeFormArcGivesItsEndsAndTheCircleItIsWithinTheTolerance) {
  QmExtractedItems out;
  QmExtractParameters p;
  p.m_pResults = &out;
  p.m_dTolerance = 1e-9;
  ASSERT_EQ(QuarterArcInBSplineForm()->ExtractParameters(p), 0u);
  // The two ends come first, then the recognised circle, followed by the centre and plane that a
  // circle item gives by itself: 2 + 1 + 2 = 5.
  ASSERT_EQ(out.GetCount(), 5u);
  EXPECT_EQ(NameOf(out.GetAt(0)), u"Curve start point");
  EXPECT_EQ(NameOf(out.GetAt(1)), u"Curve end point");
  EXPECT_EQ(NameOf(out.GetAt(2)), u"");
  EXPECT_NEAR(CircleRadius(out.GetAt(2)), 1.0, 1e-9);
  EXPECT_EQ(NameOf(out.GetAt(3)), u"Circle center");
  EXPECT_EQ(NameOf(out.GetAt(4)), u"Circle plane");
  // Moved off the circle by more than the tolerance: the two ends only.
  ASSERT_EQ(QuarterArcInBSplineForm(1e-6)->ExtractParameters(p), 0u);
  // The same array held 5 items before this call, so a count of 2 also shows that the call empties
  // it first; appending would give 7.
  EXPECT_EQ(out.GetCount(), 2u);
}

TEST(CurveExtraction, BadRequestsGiveAStatus) {
  QmExtractedItems out;
  QmExtractParameters p;
  // No result array.
  EXPECT_EQ(QuarterArcInBSplineForm()->ExtractParameters(p), kQmExtractWrongItem);
  p.m_pResults = &out;
  // NaN is listed beside zero and negative values because every ordered comparison with it is
  // false: a test for tolerance <= 0 alone would let it through.
  for (double tolerance : {0.0, -1e-3, std::numeric_limits<double>::quiet_NaN()}) {
    p.m_dTolerance = tolerance;
    EXPECT_EQ(QuarterArcInBSplineForm()->ExtractParameters(p), kQmExtractBadTolerance) << tolerance;
    EXPECT_EQ(out.GetCount(), 0u);
  }
}

TEST(CurveExtraction, APolylineGivesOneNamedSegmentPerSide) {
  const QmgVector3d points[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 1}};
  QmgCountedPtr<QmgCurve> polyline;
  ASSERT_EQ(QmKGeomCreatePolylineCurve(points, 4, 3, &polyline), 0u);
  QmCstPtr<QmCurve> item(new QmCurve(polyline.Get(), nullptr));
  QmExtractedItems out;
  QmExtractParameters p;
  p.m_pResults = &out;
  // A polyline is not analytic: its two ends come first; it needs no
  // tolerance, since only B-spline curves are converted.
  ASSERT_EQ(item->ExtractParameters(p), 0u);
  // Two end points and one segment for each of the 3 sides between the 4 points.
  ASSERT_EQ(out.GetCount(), 5u);
  EXPECT_EQ(NameOf(out.GetAt(0)), u"Curve start point");
  EXPECT_EQ(NameOf(out.GetAt(1)), u"Curve end point");
  for (uint32_t i = 0; i < 3; ++i) {
    // The side number is built as a single character, u'1' + i, which works for up to nine sides.
    // The offset of 2 skips the end points.
    EXPECT_EQ(NameOf(out.GetAt(i + 2)), u"Sub-curve (line) " + std::u16string(1, static_cast<char16_t>(u'1' + i)));
    QmgVector3d a, b;
    Ends(out.GetAt(i + 2), a, b);
    ExpectNear(a, points[i]);
    ExpectNear(b, points[i + 1]);
  }
}

TEST(CurveExtraction, ADrawingBlockEmptiesTheResultArrayAtEveryLevel) {
  for (const int32_t level : {1, 2, 3}) {
    QmCstPtr<QmDrawingBlock> block(new QmDrawingBlock);
    QmExtractedItems out;
    // The array is filled first so that a count of 0 proves it was emptied; starting from an empty
    // array would prove nothing.
    out.Append(new QmPoint);
    out.Append(CircleItem(1.0, QmgVector3d(0, 0, 0)).Get());
    QmExtractParameters p;
    p.m_iLevel = level;
    p.m_pResults = &out;
    EXPECT_EQ(block->ExtractParameters(p), 0u) << level;
    EXPECT_EQ(out.GetCount(), 0u) << level;
  }
  QmCstPtr<QmDrawingBlock> block(new QmDrawingBlock);
  // The block needs a result array even though it never adds to it.
  QmExtractParameters none;
  EXPECT_EQ(block->ExtractParameters(none), kQmExtractWrongItem);
}

}  // namespace
