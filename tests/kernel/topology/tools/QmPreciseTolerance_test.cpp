// Precise tolerances: an edge whose curve lies off its faces gets a
// tolerance that covers the gap found by dense sampling and vertices that
// cover its ends; exact bodies keep their tolerances; the edge and
// co-edge measures and the curve distance on their own.
#include <gtest/gtest.h>

#include <ostream>

#include "BrepToolsTestSupport.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgCurvePointResult.h"
#include "qmkgeom/QmgSurface.h"
#include "topology/tools/QmPreciseTolerance.h"

namespace {

using breptoolstest::CoEdgesOf;
using breptoolstest::Distance;
using breptoolstest::PointOf;
using breptoolstest::VerticesOf;

QmCstPtr<QmgCurve> Line(const QmgVector3d& a, const QmgVector3d& b, uint32_t dimension = 3) {
  QmgCountedPtr<QmgCurve> curve;
  QmKGeomCreateLineCurve(a, b, dimension, &curve);
  return QmCstPtr<QmgCurve>(curve.Get());
}

QmgVector3d Lerp(const QmgVector3d& a, const QmgVector3d& b, double f) {
  return QmgVector3d(a.m_dX + (b.m_dX - a.m_dX) * f, a.m_dY + (b.m_dY - a.m_dY) * f, a.m_dZ + (b.m_dZ - a.m_dZ) * f);
}

// The largest distance from dense samples of the co-edge's parameter curve
// on its surface to its edge's curve.
double DenseGap(const QmCoEdge& coEdge) {
  const QmgCurve* uv = coEdge.GetUVCurve();
  const QmgCurve* curve = coEdge.GetEdge()->GetCurve();
  const QmgInterval i = uv->GetInterval();
  const QmgInterval e = coEdge.GetEdge()->GetInterval();
  double largest = 0.0;
  for (int k = 0; k <= 400; ++k) {
    QmgVector3d p, s;
    EXPECT_EQ(uv->EvaluatePoint(i.m_dMin + (i.m_dMax - i.m_dMin) * k / 400.0, &p), 0u);
    EXPECT_EQ(coEdge.GetSurface()->Evaluate(QmgVector2d(p.m_dX, p.m_dY), &s), 0u);
    QmgArray<QmgCurvePointResult> feet;
    EXPECT_EQ(curve->ProjectPoint(&e, s, true, nullptr, nullptr, 0, &feet), 0u);
    if (feet.Count() > 0) largest = std::max(largest, feet[0].m_dValue);
  }
  return largest;
}

// Every curve end at every vertex lies inside the vertex's ball.
void ExpectVerticesCoverCurveEnds(const QmBrepData& body) {
  for (QmCoEdge* c : CoEdgesOf(body)) {
    if (c->GetLoop()->IsVertexLoop()) continue;
    const QmEdge& edge = *c->GetEdge();
    QmgVector3d s, e;
    if (c->GetEdgeCurveEnds(s, e) != 0) continue;
    EXPECT_LE(Distance(s, PointOf(*edge.GetStartVertex())), edge.GetStartVertex()->GetTolerance() * (1 + 1e-9) + 1e-15);
    EXPECT_LE(Distance(e, PointOf(*edge.GetEndVertex())), edge.GetEndVertex()->GetTolerance() * (1 + 1e-9) + 1e-15);
  }
}

// A cube edge's line moved 1e-4 off both its faces: the check sees the
// curve ends outside their vertices; afterwards the edge's tolerance covers
// the densely sampled gap and no more than that, the vertices cover the
// curve ends, the other edges keep tolerance 0 and no curve or surface is
// replaced.
TEST(PreciseTolerance, EdgeOffItsFacesGetsTheSampledGap) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  ASSERT_TRUE(cube);
  QmCoEdge* coEdge = CoEdgesOf(*cube).front();
  QmEdge* edge = coEdge->GetEdge();
  const QmgVector3d s = PointOf(*edge->GetStartVertex()), t = PointOf(*edge->GetEndVertex());
  // Away from the cube's centre, square to the edge: 1e-4 off each face.
  const QmgVector3d m = Lerp(s, t, 0.5);
  QmgVector3d w(m.m_dX - 0.5, m.m_dY - 0.5, m.m_dZ - 0.5);
  const QmgVector3d along(t.m_dX - s.m_dX, t.m_dY - s.m_dY, t.m_dZ - s.m_dZ);
  const double proj = w.m_dX * along.m_dX + w.m_dY * along.m_dY + w.m_dZ * along.m_dZ;
  w = QmgVector3d(w.m_dX - proj * along.m_dX, w.m_dY - proj * along.m_dY, w.m_dZ - proj * along.m_dZ);
  const double scale = 2e-4 / std::sqrt(w.m_dX * w.m_dX + w.m_dY * w.m_dY + w.m_dZ * w.m_dZ) / std::sqrt(2.0);
  const QmgVector3d off(w.m_dX * scale, w.m_dY * scale, w.m_dZ * scale);
  edge->SetCurve(Line(QmgVector3d(s.m_dX + off.m_dX, s.m_dY + off.m_dY, s.m_dZ + off.m_dZ),
                      QmgVector3d(t.m_dX + off.m_dX, t.m_dY + off.m_dY, t.m_dZ + off.m_dZ))
                     .Get());
  EXPECT_NE(cube->CheckConsistency(0, nullptr), 0u);

  std::vector<const QmgCurve*> curves;
  for (QmCoEdge* c : CoEdgesOf(*cube)) curves.push_back(c->GetEdge()->GetCurve());
  ASSERT_EQ(QmKernelTools::ComputePreciseTolerance(cube.Get(), false, 10), 0u);

  double dense = 0.0;
  for (QmCoEdge* c : CoEdgesOf(*cube))
    if (c->GetEdge() == edge) dense = std::max(dense, DenseGap(*c));
  EXPECT_NEAR(dense, std::sqrt(2.0) * 1e-4, 1e-9);
  EXPECT_GE(edge->GetTolerance(), dense * (1 - 1e-9));
  EXPECT_LE(edge->GetTolerance(), dense * 1.01);
  size_t i = 0;
  for (QmCoEdge* c : CoEdgesOf(*cube)) {
    EXPECT_EQ(c->GetEdge()->GetCurve(), curves[i++]);
    if (c->GetEdge() != edge) {
      EXPECT_EQ(c->GetEdge()->GetTolerance(), 0.0);
    }
  }
  EXPECT_EQ(VerticesOf(*cube).size(), 8u);
  ExpectVerticesCoverCurveEnds(*cube);
  for (QmVertex* v : {edge->GetStartVertex(), edge->GetEndVertex()}) {
    // The ball holds the end of the edge's tolerance tube seen from the
    // vertex too.
    EXPECT_GE(v->GetTolerance(), std::sqrt(2.0) * 1e-4);
    EXPECT_LE(v->GetTolerance(), 4e-4);
  }
  EXPECT_EQ(cube->CheckConsistency(0, nullptr), 0u);
}

struct ExactCase {
  const char* name;
  QmBrepData* (*create)();
  // The rebuild keeps the vertices of point loops and builds the seam's
  // pole vertices anew beside them.
  uint32_t verticesAfter;
};

void PrintTo(const ExactCase& c, std::ostream* out) { *out << c.name; }

const ExactCase kExactBodies[] = {
    {"UnitCube", &CreateSampleUnitCube, 8}, {"Cylinder", &CreateSampleCylinder, 2},
    {"Sphere", &CreateSampleSphere, 4},     {"Torus", &CreateSampleTorus, 1},
    {"FaceWithHole", &CreateSampleFaceWithHole, 8},
};

class PreciseToleranceExact : public ::testing::TestWithParam<ExactCase> {};

// Exact bodies: every edge keeps tolerance 0 (also when decrease is
// allowed), every vertex stays tight and the body passes its check.
TEST_P(PreciseToleranceExact, ExactBodyKeepsItsTolerances) {
  for (const bool allowDecrease : {false, true}) {
    QmCstPtr<QmBrepData> body(GetParam().create());
    ASSERT_TRUE(body);
    ASSERT_EQ(QmKernelTools::ComputePreciseTolerance(body.Get(), allowDecrease, 8), 0u);
    for (QmCoEdge* c : CoEdgesOf(*body)) EXPECT_EQ(c->GetEdge()->GetTolerance(), 0.0);
    for (QmVertex* v : VerticesOf(*body)) EXPECT_LT(v->GetTolerance(), 1e-9);
    EXPECT_EQ(VerticesOf(*body).size(), GetParam().verticesAfter);
    EXPECT_EQ(body->CheckConsistency(0, nullptr), 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(SampleBodies, PreciseToleranceExact, ::testing::ValuesIn(kExactBodies),
                         [](const auto& info) { return std::string(info.param.name); });

// A tolerance above the gap: kept without decrease, 0 with it (the gap is
// within the body's tolerance). A gap above both is set either way (the
// offset edge above).
TEST(PreciseTolerance, DecreaseOnlyWhenAllowed) {
  for (const bool allowDecrease : {false, true}) {
    QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
    ASSERT_TRUE(cube);
    QmEdge* edge = CoEdgesOf(*cube).front()->GetEdge();
    edge->SetTolerance(0.5);
    ASSERT_EQ(QmKernelTools::ComputePreciseToleranceOfFace(cube->GetFace(0, nullptr, nullptr), cube->GetTolerance(),
                                                           allowDecrease, 3),
              0u);
    EXPECT_EQ(edge->GetTolerance(), allowDecrease ? 0.0 : 0.5);
  }
}

// The measures on their own: exact geometry gives the floor 1e-12; an edge
// without 3D curve gets half the largest distance between the curves of
// its two co-edges on their surfaces, 0 with one co-edge; the co-edge
// measure needs both curves.
TEST(PreciseTolerance, EdgeAndCoEdgeMeasures) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  ASSERT_TRUE(cube);
  QmCoEdge* coEdge = CoEdgesOf(*cube).front();
  double gap = -1.0;
  ASSERT_EQ(QmKernelTools::ComputePreciseToleranceOfEdge(QmCstPtr<QmCoEdge>(coEdge), 1e-6, gap, 2), 0u);
  EXPECT_EQ(gap, 1e-12);
  ASSERT_EQ(QmKernelTools::ComputePreciseToleranceOfCoEdge(QmCstPtr<QmCoEdge>(coEdge), gap, 2), 0u);
  EXPECT_EQ(gap, 1e-12);

  // The edge loses its curve; one co-edge's parameter line moves sideways.
  QmEdge* edge = coEdge->GetEdge();
  edge->SetCurve(nullptr);
  ASSERT_EQ(QmKernelTools::ComputePreciseToleranceOfCoEdge(QmCstPtr<QmCoEdge>(coEdge), gap, 6), 0u);
  EXPECT_EQ(gap, 0.0);
  const QmgCurve* uv = coEdge->GetUVCurve();
  QmgVector3d a, b;
  ASSERT_EQ(uv->GetEndPoints(&a, &b), 0u);
  const double dx = b.m_dX - a.m_dX, dy = b.m_dY - a.m_dY, len = std::sqrt(dx * dx + dy * dy);
  const double shift = 3e-4;
  const QmgVector3d n(-dy / len * shift, dx / len * shift, 0.0);
  QmgVector3d a3, b3, a3moved;
  coEdge->GetSurface()->Evaluate(QmgVector2d(a.m_dX, a.m_dY), &a3);
  coEdge->GetSurface()->Evaluate(QmgVector2d(a.m_dX + n.m_dX, a.m_dY + n.m_dY), &a3moved);
  const double apart = Distance(a3, a3moved);
  coEdge->SetUVCurve(
      Line(QmgVector3d(a.m_dX + n.m_dX, a.m_dY + n.m_dY, 0), QmgVector3d(b.m_dX + n.m_dX, b.m_dY + n.m_dY, 0), 2).Get());
  ASSERT_EQ(QmKernelTools::ComputePreciseToleranceOfEdge(QmCstPtr<QmCoEdge>(coEdge), 1e-6, gap, 8), 0u);
  EXPECT_NEAR(gap, apart / 2, 1e-9);

  QmCstPtr<QmCoEdge> partner(coEdge->GetNextNeighbour());
  ASSERT_EQ(coEdge->RemoveFromRing(), 0u);
  ASSERT_EQ(QmKernelTools::ComputePreciseToleranceOfEdge(QmCstPtr<QmCoEdge>(coEdge), 1e-6, gap, 8), 0u);
  EXPECT_EQ(gap, 0.0);
}

// Two parallel segments 0.3 apart, run in opposite senses.
TEST(PreciseTolerance, DistanceBetweenCurves) {
  QmCstPtr<QmgCurve> a = Line(QmgVector3d(0, 0, 0), QmgVector3d(2, 0, 0));
  QmCstPtr<QmgCurve> b = Line(QmgVector3d(2, 0.3, 0), QmgVector3d(0, 0.3, 0));
  double maximum = 0.0;
  ASSERT_EQ(QmKernelTools::DistanceBetweenCurves(*a, *b, 0, false, 1e-6, maximum), 0u);
  EXPECT_EQ(maximum, 0.0);
  ASSERT_EQ(QmKernelTools::DistanceBetweenCurves(*a, *b, 7, false, 1e-6, maximum), 0u);
  EXPECT_NEAR(maximum, 0.3, 1e-12);
  // The running maximum only grows.
  maximum = 1.0;
  ASSERT_EQ(QmKernelTools::DistanceBetweenCurves(*a, *b, 7, true, 1e-6, maximum), 0u);
  EXPECT_EQ(maximum, 1.0);
}

TEST(PreciseTolerance, MissingInputIsAStatus) {
  double gap = 1.0;
  EXPECT_EQ(QmKernelTools::ComputePreciseTolerance(nullptr, false, 6), 200u);
  QmCstPtr<QmBrepData> loose(new QmBrepData());
  EXPECT_EQ(QmKernelTools::ComputePreciseTolerance(loose.Get(), false, 6), 200u);
  EXPECT_EQ(QmKernelTools::ComputePreciseToleranceOfFace(nullptr, 1e-6, false, 6), 200u);
  EXPECT_EQ(QmKernelTools::ComputePreciseToleranceOfEdge(QmCstPtr<QmCoEdge>(), 1e-6, gap, 6), 200u);
  EXPECT_EQ(QmKernelTools::ComputePreciseToleranceOfCoEdge(QmCstPtr<QmCoEdge>(), gap, 6), 200u);
  EXPECT_EQ(gap, 0.0);
  QmCstPtr<QmCoEdge> bare(new QmCoEdge());
  EXPECT_EQ(QmKernelTools::ComputePreciseToleranceOfEdge(bare, 1e-6, gap, 6), 200u);
}

}  // namespace
