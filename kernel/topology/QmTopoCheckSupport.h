#pragma once
// Small helpers shared by the checks, the vertex pass, the outer-loop
// computation, the co-edge comparison and the loop orientation: traced
// failures, vertex points and tolerances, and the walk of a body's
// distinct co-edges and edges in body order. Internal to the topology.
#include <cmath>
#include <cstdint>

#include "base/QmMapPtrToPtr.h"
#include "base/QmStrongAssertFailed.h"
#include "core/QmCountedPtrLists.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgVector3d.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmTopoContext.h"
#include "topology/QmVertex.h"

namespace qm::topocheck {

// Every failure path traces its status with the unit's source name.
inline uint32_t Traced(uint32_t status, const char16_t* source, int line) {
  QmKGeomTraceError(status, source, line, 0);
  return status;
}

inline constexpr uint32_t kMinusOne = 0xFFFFFFFFu;
inline constexpr uint32_t kMultipleVertexType = 1000003;
inline constexpr uint32_t kUniqueVertexType = 1000004;

inline double Distance(const QmgVector3d& a, const QmgVector3d& b) { return std::sqrt((a - b).SquaredLength()); }

inline QmgVector3d PointOf(const QmVertex& vertex) {
  QmgVector3d point;
  vertex.GetPoint(point);
  return point;
}

// The tolerance a comparison uses: the larger of the item's own and the
// context's.
inline double Effective(double own, double contextTolerance) {
  return own > contextTolerance ? own : contextTolerance;
}

inline double ContextTolerance(const QmTopoContext* context) {
  return context != nullptr ? context->m_dTolerance : 0.0;
}

// A required element of a walk: a null one is a broken invariant.
template <class T>
inline T* Required(T* item) {
  if (item == nullptr) ThrowStrongAssertFailed();
  return item;
}

// Calls f(face, shell, index in the shell) for every face of the body in
// global order (connexes, shells, faces; null entries are broken
// invariants) as long as f returns true. False when f stopped the walk.
template <class F>
inline bool ForEachFaceWhile(const QmBrepData& body, F&& f) {
  const auto& connexes = body.GetConnexArray();
  for (uint32_t c = 0; c < connexes.m_uiCount; ++c) {
    const QmConnex* connex = Required(connexes.m_pData[c].Get());
    for (uint32_t s = 0; s < connex->GetNumberOfShells(); ++s) {
      QmShell* shell = Required(connex->GetShell(s));
      for (uint32_t i = 0; i < shell->GetNumberOfFaces(); ++i)
        if (!f(*Required(shell->GetFace(i)), *shell, i)) return false;
    }
  }
  return true;
}

// Calls f(face, shell, index in the shell) for every face of the body in
// global order (see ForEachFaceWhile).
template <class F>
inline void ForEachFace(const QmBrepData& body, F&& f) {
  ForEachFaceWhile(body, [&](QmFace& face, QmShell& shell, uint32_t index) {
    f(face, shell, index);
    return true;
  });
}

// Calls f(coEdge) for every co-edge of the face in loop order.
template <class F>
inline void ForEachCoEdgeOfFace(const QmFace& face, F&& f) {
  for (uint32_t l = 0; l < face.GetNumberOfLoops(); ++l) {
    const QmLoop* loop = Required(face.GetLoop(l));
    for (uint32_t k = 0; k < loop->GetCoEdgeCount(); ++k) f(*Required(loop->GetCoEdge(k)));
  }
}

// The co-edges of the shell's faces (null ones skipped), as often as they
// are used: a bound on its distinct co-edges and edges, to size maps.
inline uint64_t CountCoEdgeUses(const QmShell& shell) {
  uint64_t count = 0;
  for (uint32_t f = 0; f < shell.GetNumberOfFaces(); ++f)
    if (const QmFace* face = shell.GetFace(f)) count += face->CountCoEdges();
  return count;
}

// The same for the body's faces, to size the maps of the walks below.
inline uint64_t CountCoEdgeUses(const QmBrepData& body) {
  uint64_t count = 0;
  ForEachFace(body, [&](QmFace& face, QmShell&, uint32_t) { count += face.CountCoEdges(); });
  return count;
}

// A map of visited items with a table sized for a body of that many
// co-edge uses: a small body does not pay for a zeroed table of the
// default size.
inline void SizeSeenMap(QmMapPtrToPtr& seen, uint64_t coEdgeUses) {
  seen.InitHashTable(QmMapPtrToPtr::HashSizeFor(coEdgeUses), false);
}

// The distinct co-edges of the body in body order (counted).
inline void CollectCoEdges(const QmBrepData& body, QmCountedPtrArray<QmCoEdge>& out) {
  out.Clear();
  QmMapPtrToPtr seen(10);
  SizeSeenMap(seen, CountCoEdgeUses(body));
  ForEachFace(body, [&](QmFace& face, QmShell&, uint32_t) {
    ForEachCoEdgeOfFace(face, [&](QmCoEdge& coEdge) {
      void* value = nullptr;
      if (seen.Lookup(&coEdge, value)) return;
      seen.SetAt(&coEdge, &coEdge);
      out.Append(&coEdge);
    });
  });
}

// The distinct edges of the body in order of first use (counted; co-edges
// without edge are skipped).
inline void CollectEdges(const QmBrepData& body, QmCountedPtrArray<QmEdge>& out) {
  out.Clear();
  QmMapPtrToPtr seen(10);
  SizeSeenMap(seen, CountCoEdgeUses(body));
  ForEachFace(body, [&](QmFace& face, QmShell&, uint32_t) {
    ForEachCoEdgeOfFace(face, [&](QmCoEdge& coEdge) {
      QmEdge* edge = coEdge.GetEdge();
      void* value = nullptr;
      if (edge == nullptr || seen.Lookup(edge, value)) return;
      seen.SetAt(edge, edge);
      out.Append(edge);
    });
  });
}

// The distinct faces of the body in global order (counted).
inline void CollectFaces(const QmBrepData& body, QmCountedPtrArray<QmFace>& out,
                         QmTArray<uint8_t>* orientations) {
  out.Clear();
  ForEachFace(body, [&](QmFace& face, QmShell& shell, uint32_t index) {
    out.Append(&face);
    if (orientations != nullptr) orientations->Append(shell.GetFaceOrientation(index));
  });
}

}  // namespace qm::topocheck
