// The small edge collapse on a cube whose edge from (0, 0, 0) to (1, 0, 0)
// is split near its start into a small edge and the rest: the small edge
// goes and the cube is whole again (its curves still run along the cube's
// edges, sampled); a bulging or merely short edge stays.
#include <gtest/gtest.h>

#include <ostream>

#include "BrepToolsTestSupport.h"
#include "qmkgeom/QmgBSplineCurve.h"
#include "topology/QmTopoContext.h"
#include "topology/tools/QmSmallEdgeCollapse.h"

namespace {

using breptoolstest::CoEdgesOf;
using breptoolstest::CubeWithSplineUVCurves;
using breptoolstest::Distance;
using breptoolstest::PointOf;
using breptoolstest::VerticesOf;

QmCstPtr<QmgCurve> Spline(const std::vector<QmgVector3d>& points, uint32_t dimension) {
  const double knots[2] = {0.0, 1.0};
  const uint32_t n = static_cast<uint32_t>(points.size());
  const uint32_t multiplicities[2] = {n, n};
  QmgCountedPtr<QmgBSplineCurve> out;
  EXPECT_EQ(QmgBSplineCurve::Create(points.data(), n, nullptr, knots, multiplicities, 2, n - 1, dimension, 0, &out), 0u);
  return QmCstPtr<QmgCurve>(out.Get());
}

QmgVector3d Lerp(const QmgVector3d& a, const QmgVector3d& b, double f) {
  return QmgVector3d(a.m_dX + (b.m_dX - a.m_dX) * f, a.m_dY + (b.m_dY - a.m_dY) * f, a.m_dZ + (b.m_dZ - a.m_dZ) * f);
}

// Splits the cube edge from p to q at the given length from p: the first
// piece's curve bulges out by `bulge` at its middle (along z); both new
// vertices get the tolerance. The co-edges of both faces are split in step
// and keep their rings.
void SplitEdge(QmBrepData& body, const QmgVector3d& p, const QmgVector3d& q, double length, double bulge,
               double vertexTolerance) {
  QmCoEdge* first = nullptr;
  for (QmCoEdge* c : CoEdgesOf(body))
    if (Distance(PointOf(*c->GetEdge()->GetStartVertex()), p) < 1e-12 &&
        Distance(PointOf(*c->GetEdge()->GetEndVertex()), q) < 1e-12)
      first = c;
  ASSERT_NE(first, nullptr);
  QmCstPtr<QmEdge> old(first->GetEdge());
  QmCountedPtrArray<QmCoEdge> ring;
  first->GetNeighbours(ring);
  ring.Append(first);
  const double f = length / Distance(p, q);
  const QmgVector3d r = Lerp(p, q, f);
  QmgVector3d mid = Lerp(p, r, 0.5);
  mid = QmgVector3d(mid.m_dX, mid.m_dY, mid.m_dZ + 2 * bulge);
  QmCstPtr<QmVertex> vr(new QmUniqueVertex(r, vertexTolerance));
  static_cast<QmUniqueVertex*>(old->GetStartVertex())->SetTolerance(vertexTolerance);
  QmCstPtr<QmEdge> e1(new QmEdge(old->GetStartVertex(), vr.Get(),
                                 (bulge > 0 ? Spline({p, mid, r}, 3) : Spline({p, r}, 3)).Get(), QmgInterval(1, -1), 0));
  QmCstPtr<QmEdge> e2(new QmEdge(vr.Get(), old->GetEndVertex(), Spline({r, q}, 3).Get(), QmgInterval(1, -1), 0));
  QmCoEdge* previous[2] = {nullptr, nullptr};
  for (uint32_t k = 0; k < ring.GetCount(); ++k) {
    QmCoEdge& c = *ring.GetAt(k);
    const uint8_t o = c.GetOrientation();
    const QmgCurve* uv = c.GetUVCurve();
    QmgVector3d a, b;
    uv->GetEndPoints(&a, &b);
    const bool sameSense = c.GetUVOrientation() == o;
    // UV points of the edge's start and end.
    const QmgVector3d uvP = sameSense ? a : b, uvQ = sameSense ? b : a;
    const QmgVector3d uvR = Lerp(uvP, uvQ, f);
    QmCstPtr<QmCoEdge> c1(new QmCoEdge(1, nullptr, Spline({uvP, uvR}, 2).Get(), 1, e1.Get()));
    QmCstPtr<QmCoEdge> c2(new QmCoEdge(1, nullptr, Spline({uvR, uvQ}, 2).Get(), 1, e2.Get()));
    c1->SetOrientation(o);
    c1->SetUVOrientation(o);
    c2->SetOrientation(o);
    c2->SetUVOrientation(o);
    QmLoop* loop = c.GetLoop();
    uint32_t at = 0;
    ASSERT_TRUE(loop->FindCoEdgeIndex(&c, at));
    ASSERT_EQ(loop->SetCoEdge(at, (o == 1 ? c1 : c2).Get()), 0u);
    ASSERT_EQ(loop->InsertCoEdge(at + 1, (o == 1 ? c2 : c1).Get()), 0u);
    if (previous[0] != nullptr) {
      previous[0]->SetNeighbour(c1.Get());
      previous[1]->SetNeighbour(c2.Get());
    }
    previous[0] = c1.Get();
    previous[1] = c2.Get();
  }
  body.ClearEdgeCoEdgeMap();
}

// The distance from the point to the nearest of the cube's twelve edges.
double DistanceToCubeEdges(const QmgVector3d& x) {
  double best = 1e9;
  for (int axis = 0; axis < 3; ++axis)
    for (int a = 0; a < 2; ++a)
      for (int b = 0; b < 2; ++b) {
        const double c[3] = {axis == 0 ? std::clamp(x.m_dX, 0.0, 1.0) : 0.0,
                             axis == 1 ? std::clamp(x.m_dY, 0.0, 1.0) : 0.0,
                             axis == 2 ? std::clamp(x.m_dZ, 0.0, 1.0) : 0.0};
        double p[3] = {c[0], c[1], c[2]};
        const int o1 = (axis + 1) % 3, o2 = (axis + 2) % 3;
        p[o1] = a;
        p[o2] = b;
        best = std::min(best, Distance(x, QmgVector3d(p[0], p[1], p[2])));
      }
  return best;
}

struct SmallEdgeCase {
  const char* name;
  double length;
  double bulge;
  double vertexTolerance;
  uint8_t useVertexTolerances;
  bool collapsed;
};

void PrintTo(const SmallEdgeCase& c, std::ostream* out) { *out << c.name; }

// The samples' tolerance is 1e-6: the threshold is 2.1e-6.
const SmallEdgeCase kSmallEdgeCases[] = {
    {"TinyEdgeCollapses", 1e-8, 0.0, 0.0, 0, true},
    {"BulgingEdgeStays", 1e-8, 1e-4, 0.0, 0, false},
    {"ShortEdgeStaysWithoutVertexTolerances", 1e-5, 0.0, 1e-5, 0, false},
    {"ShortEdgeCollapsesWithVertexTolerances", 1e-5, 0.0, 1e-5, 1, true},
};

class SmallEdgeCollapse : public ::testing::TestWithParam<SmallEdgeCase> {};

// The cube with B-spline UV and edge curves, so that every curve end can
// be bent.
QmBrepData* SplineCube() {
  QmBrepData* cube = CubeWithSplineUVCurves();
  if (cube == nullptr) return nullptr;
  for (QmCoEdge* c : CoEdgesOf(*cube)) {
    QmEdge* edge = c->GetEdge();
    if (edge->GetCurve()->IsKindOf(14033)) continue;
    QmgVector3d s, e;
    c->GetEdgeCurveEnds(s, e);
    edge->SetCurve(Spline({s, e}, 3).Get());
    edge->SetInterval(QmgInterval(1, -1));
  }
  return cube;
}

TEST_P(SmallEdgeCollapse, CollapsesOnlySmallEdges) {
  const SmallEdgeCase& c = GetParam();
  QmCstPtr<QmBrepData> cube(SplineCube());
  ASSERT_TRUE(cube);
  SplitEdge(*cube, QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), c.length, c.bulge, c.vertexTolerance);
  ASSERT_EQ(VerticesOf(*cube).size(), 9u);
  ASSERT_EQ(CoEdgesOf(*cube).size(), 26u);
  EXPECT_EQ(cube->CheckConsistency(0, nullptr), 0u);
  std::vector<const QmgCurve*> uvBefore;
  for (QmCoEdge* x : CoEdgesOf(*cube)) uvBefore.push_back(x->GetUVCurve());

  // The unused flag and length change nothing.
  ASSERT_EQ(QmKernelTools::RemoveSmallEdges(cube.Get(), c.useVertexTolerances, 0.0, 1, 123.0), 0u);
  if (!c.collapsed) {
    EXPECT_EQ(VerticesOf(*cube).size(), 9u);
    size_t i = 0;
    for (QmCoEdge* x : CoEdgesOf(*cube)) EXPECT_EQ(x->GetUVCurve(), uvBefore[i++]);
    EXPECT_EQ(i, 26u);
    return;
  }
  EXPECT_EQ(CoEdgesOf(*cube).size(), 24u);
  EXPECT_EQ(VerticesOf(*cube).size(), 8u);
  // The faces that do not hold the small edge keep their UV ends at its
  // start: beyond the body's tolerance those lie on the merged ball's
  // border, which the check's strict test may call a warning.
  const uint32_t check = cube->CheckConsistency(0, nullptr);
  EXPECT_TRUE(check == 0 || (c.length > 2.1 * cube->GetTolerance() && check == 6)) << check;
  // The curves still run along the cube's edges: those bent to the small
  // edge's far end move by its length at most.
  for (QmCoEdge* x : CoEdgesOf(*cube)) {
    const QmgCurve* curve = x->GetEdge()->GetCurve();
    const QmgInterval interval = x->GetEdge()->GetInterval();
    for (int k = 0; k <= 10; ++k) {
      QmgVector3d p;
      ASSERT_EQ(curve->EvaluatePoint(interval.m_dMin + (interval.m_dMax - interval.m_dMin) * k / 10.0, &p), 0u);
      EXPECT_LT(DistanceToCubeEdges(p), c.length + 1e-9);
      EXPECT_LT(DistanceToCubeEdges(breptoolstest::UVPointOnSurface(*x, k / 10.0)), c.length + 1e-9);
    }
  }
  breptoolstest::ExpectBallsHoldCurveEnds(*cube);
}

INSTANTIATE_TEST_SUITE_P(Cases, SmallEdgeCollapse, ::testing::ValuesIn(kSmallEdgeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A shared context is refused before anything changes; no context is a
// status.
TEST(SmallEdgeCollapseCases, RefusedAndMissing) {
  QmCstPtr<QmBrepData> cube(SplineCube());
  ASSERT_TRUE(cube);
  SplitEdge(*cube, QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), 1e-8, 0.0, 0.0);
  QmBrepData* other = nullptr;
  ASSERT_EQ(QmBrepData::Create(cube->GetTopoContext(), cube->GetTopoContext()->GetBehaviour(), other), 0u);
  QmCstPtr<QmBrepData> heldOther(other);
  EXPECT_EQ(QmKernelTools::RemoveSmallEdges(cube.Get(), 0, 0.0, 0, 0.0), 0xFFFFFFFFu);
  EXPECT_EQ(CoEdgesOf(*cube).size(), 26u);
  EXPECT_EQ(QmKernelTools::RemoveSmallEdges(nullptr, 0, 0.0, 0, 0.0), 200u);
  QmCstPtr<QmBrepData> loose(new QmBrepData());
  EXPECT_EQ(QmKernelTools::RemoveSmallEdges(loose.Get(), 0, 0.0, 0, 0.0), 200u);
}

}  // namespace
