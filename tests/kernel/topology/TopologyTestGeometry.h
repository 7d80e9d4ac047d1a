#pragma once
// Helpers of the topology copy, transformation and conversion tests:
// counts of a body's distinct items, and geometric comparisons of two
// bodies of the same topology.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "core/QmCountedPtrLists.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmTopoContext.h"
#include "topology/QmVertex.h"

namespace topotest {

struct Counts {
  uint32_t faces = 0, loops = 0, coEdges = 0, edges = 0, vertices = 0;
  bool operator==(const Counts& o) const {
    return faces == o.faces && loops == o.loops && coEdges == o.coEdges && edges == o.edges && vertices == o.vertices;
  }
};

inline Counts CountItems(QmBrepData& body) {
  QmTopoContext& context = *body.GetTopoContext();
  Counts c;
  QmCountedPtrArray<QmFace> faces;
  context.CollectFaces(faces, &body, true);
  c.faces = faces.GetCount();
  QmCountedPtrArray<QmLoop> loops;
  context.CollectLoops(loops, &body);
  c.loops = loops.GetCount();
  QmCountedPtrArray<QmCoEdge> coEdges;
  context.CollectCoEdges(coEdges, &body, nullptr);
  c.coEdges = coEdges.GetCount();
  QmCountedPtrArray<QmEdge> edges;
  context.CollectEdges(edges, &body, nullptr);
  c.edges = edges.GetCount();
  QmCountedPtrArray<QmVertex> vertices;
  context.CollectVertices(vertices, &body, nullptr);
  c.vertices = vertices.GetCount();
  return c;
}

// Calls f(shell, face, loop, co-edge) for every co-edge of the body.
template <class F>
void ForEachCoEdge(const QmBrepData& body, F f) {
  for (uint32_t c = 0; c < body.m_aConnexes.m_uiCount; ++c) {
    const QmConnex* connex = body.m_aConnexes.m_pData[c].Get();
    for (uint32_t s = 0; s < connex->GetNumberOfShells(); ++s) {
      QmShell* shell = connex->GetShell(s);
      for (uint32_t i = 0; i < shell->GetNumberOfFaces(); ++i) {
        QmFace* face = shell->GetFace(i);
        for (uint32_t l = 0; l < face->GetNumberOfLoops(); ++l) {
          QmLoop* loop = face->GetLoop(l);
          for (uint32_t k = 0; k < loop->GetCoEdgeCount(); ++k) f(*shell, *face, *loop, *loop->GetCoEdge(k));
        }
      }
    }
  }
}

// The identity, for the point or normal map of ExpectMappedGeometry.
inline QmgVector3d Same(const QmgVector3d& p) { return p; }

inline double Distance(const QmgVector3d& a, const QmgVector3d& b) {
  const QmgVector3d d = a - b;
  return std::sqrt(d.m_dX * d.m_dX + d.m_dY * d.m_dY + d.m_dZ * d.m_dZ);
}

inline QmgVector3d PointOf(const QmVertex& vertex) {
  QmgVector3d p;
  vertex.GetPoint(p);
  return p;
}

// Sample parameters inside a face's UV domain (a grid avoiding the border).
inline std::vector<QmgVector2d> FaceSamples(const QmFace& face) {
  QmgDomain d;
  face.GetUVDomain(d);
  std::vector<QmgVector2d> samples;
  if (d.IsEmpty()) return samples;
  for (double fu : {0.1, 0.37, 0.5, 0.74, 0.9})
    for (double fv : {0.13, 0.5, 0.86})
      samples.emplace_back(d.m_min.m_dX + fu * (d.m_max.m_dX - d.m_min.m_dX),
                           d.m_min.m_dY + fv * (d.m_max.m_dY - d.m_min.m_dY));
  return samples;
}

// Every vertex of b is the mapped vertex of a, every face normal of b at a
// sample is the mapped normal of a (both bodies of the same topology, in
// walk order).
inline void ExpectMappedGeometry(QmBrepData& a, QmBrepData& b,
                                 const std::function<QmgVector3d(const QmgVector3d&)>& mapPoint,
                                 const std::function<QmgVector3d(const QmgVector3d&)>& mapNormal, double tolerance) {
  QmCountedPtrArray<QmVertex> va, vb;
  a.GetTopoContext()->CollectVertices(va, &a, nullptr);
  b.GetTopoContext()->CollectVertices(vb, &b, nullptr);
  ASSERT_EQ(va.GetCount(), vb.GetCount());
  for (uint32_t i = 0; i < va.GetCount(); ++i)
    EXPECT_LE(Distance(mapPoint(PointOf(*va.GetAt(i))), PointOf(*vb.GetAt(i))), tolerance) << "vertex " << i;
  QmCountedPtrArray<QmFace> fa, fb;
  a.GetTopoContext()->CollectFaces(fa, &a, true);
  b.GetTopoContext()->CollectFaces(fb, &b, true);
  ASSERT_EQ(fa.GetCount(), fb.GetCount());
  for (uint32_t i = 0; i < fa.GetCount(); ++i) {
    const QmgSurface* sa = fa.GetAt(i)->GetSurface();
    const QmgSurface* sb = fb.GetAt(i)->GetSurface();
    ASSERT_NE(sa, nullptr);
    ASSERT_NE(sb, nullptr);
    for (const QmgVector2d& uv : FaceSamples(*fa.GetAt(i))) {
      QmgVector3d pa, pb, na, nb;
      ASSERT_EQ(sa->Evaluate(uv, &pa), 0u);
      ASSERT_EQ(sb->Evaluate(uv, &pb), 0u);
      EXPECT_LE(Distance(mapPoint(pa), pb), tolerance) << "face " << i;
      if (sa->EvaluateNormal(uv, &na) == 0 && sb->EvaluateNormal(uv, &nb) == 0) {
        EXPECT_LE(Distance(mapNormal(na), nb), 1e-9) << "normal of face " << i;
      }
    }
  }
}

// The ends of every edge's curve over the edge's interval are the edge's
// vertices.
inline void ExpectEdgesMeetVertices(QmBrepData& body, double tolerance) {
  QmCountedPtrArray<QmEdge> edges;
  body.GetTopoContext()->CollectEdges(edges, &body, nullptr);
  for (uint32_t i = 0; i < edges.GetCount(); ++i) {
    QmEdge* edge = edges.GetAt(i);
    if (edge->GetCurve() == nullptr || edge->GetStartVertex() == nullptr || edge->GetEndVertex() == nullptr) continue;
    const QmgInterval interval = edge->GetInterval();
    QmgVector3d s, e;
    ASSERT_EQ(edge->GetCurve()->EvaluatePoint(interval.m_dMin, &s), 0u);
    ASSERT_EQ(edge->GetCurve()->EvaluatePoint(interval.m_dMax, &e), 0u);
    EXPECT_LE(Distance(s, PointOf(*edge->GetStartVertex())), tolerance) << "edge " << i;
    EXPECT_LE(Distance(e, PointOf(*edge->GetEndVertex())), tolerance) << "edge " << i;
  }
}

}  // namespace topotest
