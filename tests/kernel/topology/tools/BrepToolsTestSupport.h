#pragma once
// Helpers of the B-rep tool tests: the co-edges and vertices of a sample
// body, the vertex at a co-edge's end in loop order, two cube faces
// detached from each other, and the balls of the vertices checked against
// the curve ends.
#include <algorithm>
#include <cmath>
#include <vector>

#include "QmSampleBodies.h"
#include "core/QmCountedPtrLists.h"
#include "kernel/topology/TopologyTestGeometry.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmVertex.h"

namespace breptoolstest {

using topotest::Distance;
using topotest::ForEachCoEdge;
using topotest::PointOf;

inline std::vector<QmCoEdge*> CoEdgesOf(const QmBrepData& body) {
  std::vector<QmCoEdge*> out;
  ForEachCoEdge(body, [&](QmShell&, QmFace&, QmLoop&, QmCoEdge& c) { out.push_back(&c); });
  return out;
}

// The vertex at the co-edge's start (atEnd 0) or end (1) in loop order.
inline QmVertex* LoopVertex(const QmCoEdge& coEdge, uint8_t atEnd) {
  const QmEdge* edge = coEdge.GetEdge();
  const bool edgeEnd = (coEdge.GetOrientation() == 1) == (atEnd == 1);
  return edgeEnd ? edge->GetEndVertex() : edge->GetStartVertex();
}

}  // namespace breptoolstest

namespace breptoolstest {

// The distinct vertices used by the body's edges, in co-edge order.
inline std::vector<QmVertex*> VerticesOf(const QmBrepData& body) {
  std::vector<QmVertex*> out;
  for (QmCoEdge* c : CoEdgesOf(body))
    for (QmVertex* v : {c->GetEdge()->GetStartVertex(), c->GetEdge()->GetEndVertex()})
      if (v != nullptr && std::find(out.begin(), out.end(), v) == out.end()) out.push_back(v);
  return out;
}

// The body's vertex nearest to the point (null without vertices).
inline QmVertex* VertexNear(const QmBrepData& body, const QmgVector3d& point) {
  QmVertex* best = nullptr;
  double bestDistance = 0.0;
  for (QmVertex* v : VerticesOf(body)) {
    const double d = Distance(PointOf(*v), point);
    if (best == nullptr || d < bestDistance) best = v, bestDistance = d;
  }
  return best;
}

}  // namespace breptoolstest

#include "topology/QmCopyTopology.h"
#include "topology/QmMakeTransform.h"

namespace breptoolstest {

// Two neighbouring faces of the unit cube detached from it: each a face of
// its own shell (one connex), with edges and vertices of its own, the
// second moved by the gap. Face 0 of the cube and the face across the
// first co-edge of its loop.
struct DetachedFaces {
  QmCstPtr<QmBrepData> body;
  QmShell* first = nullptr;
  QmShell* second = nullptr;

  explicit DetachedFaces(const QmgVector3d& gap) {
    QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
    QmCstPtr<QmBrepData> a(CopyBrepDataOrNull(*cube));
    QmCstPtr<QmBrepData> b(CopyBrepDataOrNull(*cube));
    if (!a || !b) return;
    TransformBrepData(*b, SampleFrame(gap, QmgVector3d(1, 0, 0), QmgVector3d(0, 1, 0)), 1.0, false);
    // The face across the first co-edge of face 0.
    const QmCoEdge* across = a->GetFace(0, nullptr, nullptr)->GetLoop(0)->GetCoEdge(0)->GetNextNeighbour();
    uint32_t other = 0;
    for (uint32_t i = 0; i < a->CountFaces(); ++i) {
      const QmFace* face = a->GetFace(i, nullptr, nullptr);
      if (face->GetLoop(0) == across->GetLoop()) other = i;
    }
    QmCstPtr<QmShell> s1(new QmShell(0)), s2(new QmShell(0));
    uint8_t o1 = 2, o2 = 2;
    QmFace* f1 = a->GetFace(0, &o1, nullptr);
    QmFace* f2 = b->GetFace(other, &o2, nullptr);
    s1->AddFace(f1, o1);
    s2->AddFace(f2, o2);
    for (QmShell* s : {s1.Get(), s2.Get()})
      for (uint32_t l = 0; l < s->GetFace(0)->GetNumberOfLoops(); ++l) {
        QmLoop* loop = s->GetFace(0)->GetLoop(l);
        for (uint32_t c = 0; c < loop->GetCoEdgeCount(); ++c) loop->GetCoEdge(c)->RemoveFromRing();
      }
    body = CreateSampleBodyFromShell(*s1);
    if (!body) return;
    s2->UpdateClosedFlag();
    body->m_aConnexes.m_pData[0]->AddShell(s2);
    body->ClearEdgeCoEdgeMap();
    first = s1.Get();
    second = s2.Get();
  }
};

}  // namespace breptoolstest

#include "qmkgeom/QmgSurface.h"
#include "topology/tools/QmCurveEndEditing.h"

namespace breptoolstest {

// The point of the co-edge's UV curve at a normalised parameter, on its
// surface.
inline QmgVector3d UVPointOnSurface(const QmCoEdge& coEdge, double f) {
  const QmgCurve* uv = coEdge.GetUVCurve();
  const QmgInterval i = uv->GetInterval();
  QmgVector3d p, s;
  uv->EvaluatePoint(i.m_dMin + (i.m_dMax - i.m_dMin) * f, &p);
  coEdge.GetSurface()->Evaluate(QmgVector2d(p.m_dX, p.m_dY), &s);
  return s;
}

// Every curve end at a vertex of the body, 3D and UV on the surface, lies
// inside the vertex's ball (relative slack for rounding).
inline void ExpectBallsHoldCurveEnds(const QmBrepData& body) {
  // A vertex tolerance below the body's counts as the body's.
  const double floor = body.GetTolerance();
  const auto radius = [floor](const QmVertex* v) { return std::max(v->GetTolerance(), floor) * (1 + 1e-9) + 1e-12; };
  for (QmCoEdge* c : CoEdgesOf(body)) {
    if (c->GetLoop()->IsVertexLoop()) continue;
    const QmEdge& edge = *c->GetEdge();
    const QmVertex* ends[2] = {edge.GetStartVertex(), edge.GetEndVertex()};
    QmgVector3d s, e;
    if (c->GetEdgeCurveEnds(s, e) == 0) {
      EXPECT_LE(Distance(s, PointOf(*ends[0])), radius(ends[0]));
      EXPECT_LE(Distance(e, PointOf(*ends[1])), radius(ends[1]));
    }
    if (c->GetUVCurve() == nullptr) continue;
    for (uint8_t uvEnd : {0, 1}) {
      // The UV end's edge side.
      const bool sameSense = c->GetUVOrientation() == c->GetOrientation();
      const int side = sameSense ? uvEnd : 1 - uvEnd;
      const QmgVector3d p = UVPointOnSurface(*c, uvEnd);
      EXPECT_LE(Distance(p, PointOf(*ends[side])), radius(ends[side]));
    }
  }
}

// A copy of the unit cube whose UV curves are B-splines.
inline QmBrepData* CubeWithSplineUVCurves() {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  return cube ? CopyBrepDataOrNull(*cube) : nullptr;
}

}  // namespace breptoolstest
