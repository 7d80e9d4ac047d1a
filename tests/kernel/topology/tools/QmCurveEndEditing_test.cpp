// The curve-end edits of the healing tools: end control points moved on UV
// and edge B-splines (weights kept, trimmed uses left alone), the vertex
// built from a fan's curve ends and its assignment to the fan.
#include <gtest/gtest.h>

#include "BrepToolsTestSupport.h"
#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgBSplineCurve.h"
#include "topology/tools/QmCoEdgesAroundVertex.h"

namespace {

using breptoolstest::CoEdgesOf;
using breptoolstest::Distance;
using breptoolstest::PointOf;
namespace healing = QmBrepDataTools::Healing;

QmCstPtr<QmgCurve> Spline(const std::vector<QmgVector3d>& points, const double* weights, uint32_t dimension) {
  const double knots[2] = {0.0, 1.0};
  const uint32_t multiplicities[2] = {static_cast<uint32_t>(points.size()), static_cast<uint32_t>(points.size())};
  QmgCountedPtr<QmgBSplineCurve> out;
  EXPECT_EQ(QmgBSplineCurve::Create(points.data(), static_cast<uint32_t>(points.size()), weights, knots, multiplicities, 2,
                                    static_cast<uint32_t>(points.size()) - 1, dimension, 0, &out),
            0u);
  return QmCstPtr<QmgCurve>(out.Get());
}

// Rational and non-rational UV curves: the moved end is at the new point,
// the other end stays, the weights are kept.
TEST(CurveEndEditing, UVCurveEndMovesAndKeepsItsWeights) {
  const double weights[3] = {1.0, 0.5, 1.0};
  for (const double* w : {static_cast<const double*>(nullptr), weights}) {
    QmCstPtr<QmCoEdge> coEdge(new QmCoEdge(1, nullptr, nullptr, 1, nullptr));
    EXPECT_EQ(healing::MoveUVCurveEnd(*coEdge, 0, 0.0, 0.0), 200u);
    coEdge->SetUVCurve(Spline({QmgVector3d(0, 0, 0), QmgVector3d(0.5, 1, 0), QmgVector3d(1, 0, 0)}, w, 2).Get());
    for (uint8_t end : {0, 1}) {
      ASSERT_EQ(healing::MoveUVCurveEnd(*coEdge, end, 0.25, -0.5), 0u);
      const auto& moved = static_cast<const QmgBSplineCurve&>(*coEdge->GetUVCurve());
      EXPECT_EQ(moved.IsRational(), w != nullptr);
      QmgVector3d s, e;
      ASSERT_EQ(moved.GetEndPoints(&s, &e), 0u);
      EXPECT_LT(Distance(end == 0 ? s : e, QmgVector3d(0.25, -0.5, 0)), 1e-12);
      QmgArray<QmgVector3d> points;
      QmgArray<double> ws, knots;
      QmgArray<uint32_t> mult;
      uint32_t degree = 0, dimension = 0;
      bool rational = false;
      ASSERT_EQ(moved.GetDefinition(&points, &ws, &knots, &mult, &degree, &dimension, &rational), 0u);
      if (w != nullptr) {
        ASSERT_EQ(ws.Count(), 3u);
        EXPECT_DOUBLE_EQ(ws[1], 0.5);
      }
    }
  }
}

// An edge B-spline used whole: its end goes to the point; used in part:
// left alone; no curve: nothing to move, reported as changed; another
// kind: left alone.
TEST(CurveEndEditing, EdgeCurveEndOnlyOnAWholeBSpline) {
  QmCstPtr<QmgCurve> spline = Spline({QmgVector3d(0, 0, 0), QmgVector3d(1, 1, 0), QmgVector3d(2, 0, 0)}, nullptr, 3);
  QmCstPtr<QmEdge> whole(new QmEdge(nullptr, nullptr, spline.Get(), QmgInterval(1, -1), 0.0));
  bool changed = false;
  ASSERT_EQ(healing::MoveEdgeCurveEnd(*whole, 1, QmgVector3d(2, 0.1, 0), changed), 0u);
  EXPECT_TRUE(changed);
  QmgVector3d s, e;
  ASSERT_EQ(whole->GetCurve()->GetEndPoints(&s, &e), 0u);
  EXPECT_LT(Distance(e, QmgVector3d(2, 0.1, 0)), 1e-12);
  EXPECT_LT(Distance(s, QmgVector3d(0, 0, 0)), 1e-12);

  QmCstPtr<QmEdge> part(new QmEdge(nullptr, nullptr, spline.Get(), QmgInterval(0.0, 0.5), 0.0));
  ASSERT_EQ(healing::MoveEdgeCurveEnd(*part, 1, QmgVector3d(5, 5, 5), changed), 0u);
  EXPECT_FALSE(changed);
  EXPECT_EQ(part->GetCurve(), spline.Get());

  QmCstPtr<QmEdge> bare(new QmEdge());
  ASSERT_EQ(healing::MoveEdgeCurveEnd(*bare, 0, QmgVector3d(5, 5, 5), changed), 0u);
  EXPECT_TRUE(changed);

  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  QmEdge* line = CoEdgesOf(*cube).front()->GetEdge();
  const QmgCurve* before = line->GetCurve();
  ASSERT_EQ(healing::MoveEdgeCurveEnd(*line, 0, QmgVector3d(5, 5, 5), changed), 0u);
  EXPECT_FALSE(changed);
  EXPECT_EQ(line->GetCurve(), before);
}

// A cube corner: six UV ends and the three edges' ends once each; the
// unique form sits at the corner with a tolerance of 0; the assignment
// gives every fan co-edge's edge the vertex at its side.
TEST(CurveEndEditing, VertexFromTheFanCurveEnds) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  QmCstPtr<QmCoEdge> start(CoEdgesOf(*cube).front());
  const QmgVector3d corner = PointOf(*start->GetEdge()->GetStartVertex());
  QmCountedPtrArray<QmCoEdge> fan;
  QmTArray<uint8_t> atEnd, uvEnds;
  ASSERT_EQ(QmBrepDataTools::GetCoEdgesAroundVertex(start, 0, fan, atEnd), 0u);
  ASSERT_EQ(fan.GetCount(), 6u);
  for (uint32_t i = 0; i < fan.GetCount(); ++i) uvEnds.Append(healing::UVEndOf(*fan.GetAt(i), atEnd[i]));
  QmCstPtr<QmVertex> multiple, unique;
  ASSERT_EQ(healing::BuildVertexFromCurveEnds(fan, uvEnds, atEnd, true, multiple), 0u);
  ASSERT_TRUE(multiple->IsKindOf(1000003));
  EXPECT_EQ(multiple->GetPoints().GetCount(), 9u);
  ASSERT_EQ(healing::BuildVertexFromCurveEnds(fan, uvEnds, atEnd, false, unique), 0u);
  ASSERT_TRUE(unique->IsKindOf(1000004));
  EXPECT_LT(Distance(PointOf(*unique), corner), 1e-12);
  EXPECT_LT(unique->GetTolerance(), 1e-12);
  ASSERT_EQ(healing::AssignVertexToFan(fan, atEnd, unique.Get()), 0u);
  for (uint32_t i = 0; i < fan.GetCount(); ++i) {
    const QmEdge& edge = *fan.GetAt(i)->GetEdge();
    EXPECT_EQ(healing::EdgeSideOf(*fan.GetAt(i), atEnd[i]) == 1 ? edge.GetEndVertex() : edge.GetStartVertex(),
              unique.Get());
  }
  cube->ClearEdgeCoEdgeMap();
  EXPECT_EQ(cube->CheckConsistency(0, nullptr), 0u);
}

}  // namespace
