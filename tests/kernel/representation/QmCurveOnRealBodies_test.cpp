// Curve items on real wire bodies: the legacy poly-line's points, and
// scaling or transforming an item whose topology context another item
// shares (the other keeps its geometry).
#include <gtest/gtest.h>

#include <cmath>

#include "extract/QmExtractParameters.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgLine.h"
#include "representation/QmCurve.h"
#include "representation/QmCurveTools.h"
#include "representation/QmOldPolyLine.h"
#include "topology/QmTopoContext.h"
#include "transformation/QmCartesianTransformation3d.h"

namespace {

QmgCountedPtr<QmgCurve> Polyline() {
  const QmgVector3d points[] = {QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), QmgVector3d(1, 2, 0)};
  QmgCountedPtr<QmgCurve> curve;
  EXPECT_EQ(QmKGeomCreatePolylineCurve(points, 3, 3, &curve), 0u);
  return curve;
}

QmgVector3d EndPoint(const QmCurve& item) {
  QmgVector3d p;
  const QmgInterval interval = item.GetInterval();
  EXPECT_EQ(item.GetCurve()->EvaluatePoint(interval.m_dMax, &p), 0u);
  return p;
}

}  // namespace

TEST(QmOldPolyLine, ItsPointsAreThePolyLinesOwn) {
  QmgCountedPtr<QmgCurve> curve = Polyline();
  QmCstPtr<QmOldPolyLine> item(new QmOldPolyLine(curve.Get(), nullptr));
  ASSERT_NE(item->GetCurve(), nullptr);
  QmgArray<QmgVector3d> points;
  item->GetPolyLinePoints(points);
  ASSERT_EQ(points.Count(), 3u);
  EXPECT_EQ(points[2], QmgVector3d(1, 2, 0));
  // A copy is a poly-line item too, with its own body.
  QmCstPtr<QmOldPolyLine> copy(item->Clone());
  EXPECT_EQ(copy->GetType(), 1000063u);
  EXPECT_NE(copy->GetBody(), item->GetBody());
  copy->GetPolyLinePoints(points);
  EXPECT_EQ(points.Count(), 3u);
  // Another kind of curve has no poly-line points.
  QmgCountedPtr<QmgCurve> line;
  const QmgInterval unit(0.0, 1.0);
  ASSERT_EQ(QmgLine::Create(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), &line, &unit), 0u);
  QmCstPtr<QmOldPolyLine> straight(new QmOldPolyLine(line.Get(), nullptr));
  straight->GetPolyLinePoints(points);
  EXPECT_EQ(points.Count(), 0u);
  // Extraction at level 2 gives nothing without reaching the curve code.
  QmExtractParameters parameters;
  parameters.m_iLevel = 2;
  EXPECT_EQ(item->ExtractParameters(parameters), 0u);
}

TEST(QmCurveOnRealBodies, ScalingOneOfTwoItemsOnASharedContext) {
  QmCstPtr<QmTopoContext> context(new QmTopoContext);
  QmgCountedPtr<QmgCurve> a = Polyline(), b = Polyline();
  QmCstPtr<QmCurve> first(new QmCurve(a.Get(), context.Get())), second(new QmCurve(b.Get(), context.Get()));
  ASSERT_EQ(context->GetNumberOfBodies(), 2);
  ASSERT_EQ(first->ScaleGeometry(2.0), 0u);
  EXPECT_EQ(EndPoint(*first), QmgVector3d(2, 4, 0));
  EXPECT_EQ(EndPoint(*second), QmgVector3d(1, 2, 0));
  // The scaled item left the shared context.
  EXPECT_NE(first->GetBody()->GetTopoContext(), context.Get());

  // A placement moves the other one (alone in its context now).
  QmgAxis2Placement moved;
  moved.m_origin = QmgVector3d(10, 0, 0);
  const QmCartesianTransformation3d t(moved, false, 1.0);
  ASSERT_EQ(second->TransformGeometry(t, 1.0), 0u);
  const QmgVector3d end = EndPoint(*second);
  EXPECT_NEAR(end.m_dX, 11.0, 1e-12);
  EXPECT_NEAR(end.m_dY, 2.0, 1e-12);
  EXPECT_EQ(EndPoint(*first), QmgVector3d(2, 4, 0));
}

TEST(QmCurveTools, ScaleTransformAndRestrictInTheItemsUnits) {
  QmCurve empty(nullptr, nullptr);
  const QmgAxis2Placement identity;
  EXPECT_EQ(QmCurveTools::Scale(empty, 2.0), 200u);
  EXPECT_EQ(QmCurveTools::TransformByPlacement(empty, identity, 1.0), 200u);
  EXPECT_EQ(QmCurveTools::RestrictToInterval(empty), 200u);

  QmgCountedPtr<QmgCurve> curve = Polyline();
  QmCstPtr<QmCurve> item(new QmCurve(curve.Get(), nullptr));
  const double two = 2.0;
  ASSERT_EQ(item->SetScale(&two), 0u);
  ASSERT_EQ(item->GetScale(), 2.0);
  // A factor that undoes the item's scale changes nothing.
  ASSERT_EQ(QmCurveTools::Scale(*item, 0.5), 0u);
  EXPECT_EQ(EndPoint(*item), QmgVector3d(1, 2, 0));
  ASSERT_EQ(QmCurveTools::Scale(*item, 1.5), 0u);
  EXPECT_EQ(EndPoint(*item), QmgVector3d(3, 6, 0));
  // The placement's origin is given in the item's units: (2, 4, 6) moves
  // the body by (1, 2, 3).
  QmgAxis2Placement moved;
  moved.m_origin = QmgVector3d(2, 4, 6);
  ASSERT_EQ(QmCurveTools::TransformByPlacement(*item, moved, 1.0), 0u);
  const QmgVector3d end = EndPoint(*item);
  EXPECT_NEAR(end.m_dX, 4.0, 1e-12);
  EXPECT_NEAR(end.m_dY, 8.0, 1e-12);
  EXPECT_NEAR(end.m_dZ, 3.0, 1e-12);
  EXPECT_EQ(QmCurveTools::RestrictToInterval(*item), 0u);
}
