#pragma once
// A cube whose curves are all B-splines, and the split of one of its edges
// into a first piece of a given length and the rest, for the tests of the
// small and short edge repairs.
#include <gtest/gtest.h>

#include <vector>

#include "BrepToolsTestSupport.h"
#include "qmkgeom/QmgBSplineCurve.h"

namespace breptoolstest {

inline QmCstPtr<QmgCurve> Spline(const std::vector<QmgVector3d>& points, uint32_t dimension) {
  const double knots[2] = {0.0, 1.0};
  const uint32_t n = static_cast<uint32_t>(points.size());
  const uint32_t multiplicities[2] = {n, n};
  QmgCountedPtr<QmgBSplineCurve> out;
  EXPECT_EQ(QmgBSplineCurve::Create(points.data(), n, nullptr, knots, multiplicities, 2, n - 1, dimension, 0, &out), 0u);
  return QmCstPtr<QmgCurve>(out.Get());
}

inline QmgVector3d Lerp(const QmgVector3d& a, const QmgVector3d& b, double f) {
  return QmgVector3d(a.m_dX + (b.m_dX - a.m_dX) * f, a.m_dY + (b.m_dY - a.m_dY) * f, a.m_dZ + (b.m_dZ - a.m_dZ) * f);
}

// Splits the cube edge from p to q at the given length from p: the first
// piece's curve bulges out by `bulge` at its middle (along z); both new
// vertices get the tolerance. The co-edges of both faces are split in step
// and keep their rings.
inline void SplitEdge(QmBrepData& body, const QmgVector3d& p, const QmgVector3d& q, double length, double bulge,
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

// The cube with B-spline UV and edge curves, so that every curve end can
// be bent.
// With splineUVCurves false its parameter curves stay the sample cube's
// straight segments.
inline QmBrepData* SplineCube(bool splineUVCurves = true) {
  QmBrepData* cube = splineUVCurves ? CubeWithSplineUVCurves() : CreateSampleUnitCube();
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

}  // namespace breptoolstest
