#include "topology/tools/QmMakeEdgesManifold.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/QmCountedPtrLists.h"
#include "qmkgeom/QmgCurve.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmVertex.h"
#include "topology/tools/QmCoEdgesAroundVertex.h"
#include "topology/tools/QmToolGuard.h"
#include "topology/tools/QmToolStatus.h"

namespace {

constexpr const char16_t* kUnit = u"topology/tools/brepdatatools";
constexpr double kTinySquared = 1e-24;
constexpr double kAngleTolerance = 1e-12;

// The angle between two vectors; 0 when either has (almost) no length.
double Angle(const QmgVector3d& a, const QmgVector3d& b) {
  const double aa = a.Dot(a), bb = b.Dot(b);
  if (aa < kTinySquared || bb < kTinySquared) return 0.0;
  return std::acos(std::clamp(a.Dot(b) / std::sqrt(aa * bb), -1.0, 1.0));
}

// The angle from a to b seen along the axis (their projections on the
// plane normal to it), negative when the turn is clockwise about the axis;
// 0 when a projection has (almost) no length.
double SignedAngleAroundAxis(const QmgVector3d& a, const QmgVector3d& b, const QmgVector3d& axis) {
  const double axisSquared = axis.Dot(axis);
  if (axisSquared < kTinySquared) return 0.0;
  const auto project = [&](const QmgVector3d& x) { return x - axis * (x.Dot(axis) / axisSquared); };
  const QmgVector3d pa = project(a), pb = project(b);
  if (pa.Dot(pa) < kTinySquared || pb.Dot(pb) < kTinySquared) return 0.0;
  return std::atan2(pa.Cross(pb).Dot(axis) / std::sqrt(axisSquared), pa.Dot(pb));
}

// The offender list of the manifold test, with the co-edges handled so far
// taken out of it.
struct Offenders {
  std::vector<QmCstPtr<QmCoEdge>> coEdges;
  std::vector<QmCstPtr<QmVertex>> vertices;
  std::unordered_map<const QmCoEdge*, uint32_t> shellOf;  // the offender co-edges still listed
  bool Listed(const QmCoEdge* c) const { return shellOf.count(c) != 0; }
  void Remove(const QmCoEdge* c) { shellOf.erase(c); }
};

// Moves the fans at both ends of the co-edge's edge from the old vertices
// onto the new ones: each fan co-edge whose edge starts at the old vertex
// of that end gets the new one as start, else when it ends there, as end.
uint32_t stRelinkEdgeVertices(const QmCstPtr<QmCoEdge>& coEdge, QmVertex* oldStart, QmVertex* oldEnd,
                              QmVertex* newStart, QmVertex* newEnd) {
  QmVertex* const olds[2] = {oldStart, oldEnd};
  QmVertex* const news[2] = {newStart, newEnd};
  for (const uint8_t side : {uint8_t{0}, uint8_t{1}}) {
    QmCountedPtrArray<QmCoEdge> fan;
    QmTArray<uint8_t> atEnd;
    if (QmBrepDataTools::GetCoEdgesAroundVertex(coEdge, side, fan, atEnd) != 0) continue;
    for (uint32_t i = 0; i < fan.GetCount(); ++i) {
      QmEdge* edge = fan.GetAt(i)->GetEdge();
      if (edge == nullptr) continue;
      if (edge->GetStartVertex() == olds[side])
        edge->SetStartVertex(news[side]);
      else if (edge->GetEndVertex() == olds[side])
        edge->SetEndVertex(news[side]);
    }
  }
  return 0;
}

// A new edge on the split edge's curve and interval with clones of its
// vertices.
uint32_t stNewEdgeLike(const QmEdge& split, QmCstPtr<QmEdge>& out) {
  QmVertex* start = nullptr;
  QmVertex* end = nullptr;
  if (split.GetStartVertex() != nullptr)
    if (const uint32_t r = split.GetStartVertex()->Clone(start); r != 0) return QmToolTrace(r, kUnit, __LINE__);
  const QmCstPtr<QmVertex> heldStart(start);
  if (split.GetEndVertex() == split.GetStartVertex()) {
    end = start;
  } else if (split.GetEndVertex() != nullptr) {
    if (const uint32_t r = split.GetEndVertex()->Clone(end); r != 0) return QmToolTrace(r, kUnit, __LINE__);
  }
  const QmCstPtr<QmVertex> heldEnd(end);
  out = new QmEdge(start, end, split.GetCurve(), split.GetInterval(), split.GetTolerance());
  return 0;
}

// Gives the co-edges (out of their ring, linked to each other) the edge of
// their own, and moves the fans of the first onto its vertices.
uint32_t stMoveOntoNewEdge(const std::vector<QmCstPtr<QmCoEdge>>& group, const QmEdge& split) {
  if (group.empty()) return 0;
  QmCstPtr<QmEdge> edge;
  if (const uint32_t r = stNewEdgeLike(split, edge); r != 0) return r;
  const QmCstPtr<QmVertex> oldStart(split.GetStartVertex()), oldEnd(split.GetEndVertex());
  for (const QmCstPtr<QmCoEdge>& x : group) {
    x->RemoveFromRing();
    x->SetEdge(nullptr);
    x->SetEdge(edge.Get());
    if (x.Get() != group.front().Get()) group.front()->SetNeighbour(x.Get());
  }
  return stRelinkEdgeVertices(group.front(), oldStart.Get(), oldEnd.Get(), edge->GetStartVertex(),
                              edge->GetEndVertex());
}

// The frame of a co-edge around its edge: the direction into its face and
// the face normal as the shell sees it.
struct Frame {
  QmCstPtr<QmCoEdge> coEdge;
  QmgVector3d into, normal;
  double angle = 0.0;
};

uint32_t stFrameOf(QmBrepData& body, QmShell& shell, const QmCstPtr<QmCoEdge>& c, double t, Frame& out) {
  QmTopoItem* face = nullptr;
  QmTArray<uint32_t> path;
  if (const uint32_t r = shell.FindFather(kQmTypeTopoFace, c.Get(), face, &path); r != 0)
    return QmToolTrace(r, kUnit, __LINE__);
  if (face == nullptr || path.GetCount() == 0) return QmToolTrace(kQmToolMissing, kUnit, __LINE__);
  const uint8_t orientation = shell.GetFaceOrientation(path[0]);
  QmgVector3d point;
  out.coEdge = c;
  if (const uint32_t r = QmCoEdge::ComputeInFaceDirection(*c, body.GetTopoContext(), orientation, t, false, point,
                                                          out.into, nullptr, &out.normal, nullptr);
      r != 0)
    return QmToolTrace(r, kUnit, __LINE__);
  return 0;
}

// The parameter at the middle of the edge: of its interval, else of its
// curve's, else (no curve) of the co-edge's UV curve.
double stMiddleParameter(const QmEdge& edge, const QmCoEdge& c) {
  const QmgInterval own = edge.QmWireEdge::GetInterval();
  if (own.m_dMax > own.m_dMin) return 0.5 * (own.m_dMin + own.m_dMax);
  if (edge.GetCurve() != nullptr) {
    const QmgInterval curve = edge.GetCurve()->GetInterval();
    return 0.5 * (curve.m_dMin + curve.m_dMax);
  }
  if (c.GetUVCurve() != nullptr) {
    const QmgInterval uv = c.GetUVCurve()->GetInterval();
    return 0.5 * (uv.m_dMin + uv.m_dMax);
  }
  return 0.0;
}

// Splits an edge used by several co-edges of one shell: the faces are
// ordered by angle around the edge and paired onto edges of their own; the
// two (or fewer) left keep it.
uint32_t stSplitNonManifoldEdge(QmBrepData& body, QmShell& shell, Offenders& offenders, const QmCstPtr<QmCoEdge>& c,
                                const std::vector<QmCstPtr<QmCoEdge>>& group) {
  QmCstPtr<QmEdge> split(c->GetEdge());
  std::vector<Frame> frames(group.size());
  for (size_t i = 0; i < group.size(); ++i)
    if (const uint32_t r = stFrameOf(body, shell, group[i], stMiddleParameter(*split, *group[i]), frames[i]); r != 0)
      return r;
  if (frames.size() < 2) {
    QmToolTrace(kQmToolMissing, kUnit, __LINE__);
    return kQmToolRefused;
  }
  size_t j = 1;
  while (j < frames.size() && Angle(frames[0].into, frames[j].into) < kAngleTolerance) ++j;
  if (j == frames.size()) {
    QmToolTrace(kQmToolMissing, kUnit, __LINE__);
    return kQmToolRefused;
  }
  QmgVector3d axis = frames[0].into.Cross(frames[j].into);
  if (SignedAngleAroundAxis(frames[0].into, frames[0].normal, axis) < 0.0) axis = axis * -1.0;
  const auto side = [&](const Frame& f) { return SignedAngleAroundAxis(f.into, f.normal, axis); };

  std::vector<Frame> sorted;
  for (Frame& f : frames) {
    f.angle = SignedAngleAroundAxis(frames[0].into, f.into, axis);
    if (f.angle < 0.0) f.angle += 2 * std::numbers::pi;
    auto at = sorted.begin();
    while (at != sorted.end()) {
      const bool equal = std::fabs(at->angle - f.angle) <= kAngleTolerance * (std::fabs(at->angle) + std::fabs(f.angle));
      if (equal ? side(f) < 0.0 : f.angle < at->angle) break;
      ++at;
    }
    sorted.insert(at, f);
  }

  while (sorted.size() >= 3) {
    bool paired = false;
    for (size_t i = 0; i < sorted.size() && !paired; ++i) {
      const bool forward = side(sorted[i]) < 0.0;
      if (forward && i + 1 == sorted.size()) continue;
      const size_t partner = forward ? i + 1 : (i == 0 ? sorted.size() - 1 : i - 1);
      if (sorted[partner].angle * sorted[i].angle > 0.0) continue;
      const std::vector<QmCstPtr<QmCoEdge>> pair = {sorted[i].coEdge, sorted[partner].coEdge};
      if (const uint32_t r = stMoveOntoNewEdge(pair, *split); r != 0) return r;
      sorted.erase(sorted.begin() + static_cast<std::ptrdiff_t>(std::max(i, partner)));
      sorted.erase(sorted.begin() + static_cast<std::ptrdiff_t>(std::min(i, partner)));
      paired = true;
    }
    // Every position declined: the rest keep the edge.
    if (!paired) break;
  }
  for (const QmCstPtr<QmCoEdge>& x : group) offenders.Remove(x.Get());
  return 0;
}

uint32_t stMakeEdgesManifold(QmBrepData& body) {
  Offenders offenders;
  {
    QmArrayBase<QmCountedPtrEntry<QmTopoItem>> pairs;
    const bool manifold = body.GetCoEdgePairs(&pairs);
    for (uint32_t i = 0; i < pairs.m_uiCount; ++i) {
      QmTopoItem* item = pairs.m_pData[i].m_pPointer.Get();
      if (item == nullptr) continue;
      if (item->IsKindOf(kQmTypeTopoVertex)) offenders.vertices.emplace_back(static_cast<QmVertex*>(item));
      if (item->IsKindOf(kQmTypeTopoCoEdge)) offenders.coEdges.emplace_back(static_cast<QmCoEdge*>(item));
    }
    ClearCountedPtrArray(pairs);
    if (manifold) return 0;
  }
  QmCountedPtrArray<QmShell> shells;
  if (const uint32_t r = body.GetShells(shells); r != 0) return QmToolTrace(r, kUnit, __LINE__);
  for (const QmCstPtr<QmCoEdge>& c : offenders.coEdges) {
    uint32_t found = 0, shellIndex = 0;
    for (uint32_t s = 0; s < shells.GetCount(); ++s) {
      QmTopoItem* face = nullptr;
      if (const uint32_t r = shells.GetAt(s)->FindFather(kQmTypeTopoFace, c.Get(), face, nullptr); r != 0)
        return QmToolTrace(r, kUnit, __LINE__);
      if (face == nullptr) continue;
      if (found++ == 0) shellIndex = s;
    }
    // A co-edge of two shells is not handled.
    if (found == 1) offenders.shellOf.emplace(c.Get(), shellIndex);
  }

  for (const QmCstPtr<QmCoEdge>& c : offenders.coEdges) {
    if (!offenders.Listed(c.Get()) || c->GetEdge() == nullptr) continue;
    const uint32_t home = offenders.shellOf[c.Get()];
    QmCountedPtrArray<QmCoEdge> neighbours;
    c->GetNeighbours(neighbours);
    std::vector<QmCstPtr<QmCoEdge>> ring = {c};
    for (uint32_t k = 0; k < neighbours.GetCount(); ++k)
      if (offenders.Listed(neighbours.GetAt(k))) ring.emplace_back(neighbours.GetAt(k));
    std::vector<uint32_t> shellOrder;
    for (const QmCstPtr<QmCoEdge>& x : ring)
      if (const uint32_t s = offenders.shellOf[x.Get()]; std::find(shellOrder.begin(), shellOrder.end(), s) == shellOrder.end())
        shellOrder.push_back(s);
    if (shellOrder.size() == 1) {
      if (ring.size() < 2) {
        for (const QmCstPtr<QmCoEdge>& x : ring) offenders.Remove(x.Get());
        continue;
      }
      if (const uint32_t r = stSplitNonManifoldEdge(body, *shells.GetAt(home), offenders, c, ring); r != 0)
        return r == kQmToolRefused ? r : QmToolTrace(r, kUnit, __LINE__);
      continue;
    }
    // Across shells: the first co-edge's shell keeps the edge, every other
    // shell gets an edge of its own.
    const QmCstPtr<QmEdge> split(c->GetEdge());
    for (const uint32_t s : shellOrder) {
      if (s == home) continue;
      std::vector<QmCstPtr<QmCoEdge>> group;
      for (const QmCstPtr<QmCoEdge>& x : ring)
        if (offenders.shellOf[x.Get()] == s) group.push_back(x);
      if (const uint32_t r = stMoveOntoNewEdge(group, *split); r != 0) return r;
    }
    for (const QmCstPtr<QmCoEdge>& x : ring) offenders.Remove(x.Get());
  }

  // A vertex shared by connexes: a clone of its own for each of them.
  QmArrayBase<QmCstPtr<QmConnex>>& connexes = body.GetConnexArray();
  for (const QmCstPtr<QmVertex>& v : offenders.vertices)
    for (uint32_t k = 0; k < connexes.m_uiCount; ++k) {
      QmCountedPtrArray<QmEdge> edges;
      if (const uint32_t r = connexes.m_pData[k]->GetEdges(edges); r != 0) return QmToolTrace(r, kUnit, __LINE__);
      QmCstPtr<QmVertex> clone;
      for (uint32_t e = 0; e < edges.GetCount(); ++e) {
        QmEdge& edge = *edges.GetAt(e);
        const bool atStart = edge.GetStartVertex() == v.Get();
        if (!atStart && edge.GetEndVertex() != v.Get()) continue;
        if (!clone) {
          QmVertex* made = nullptr;
          if (const uint32_t r = v->Clone(made); r != 0) return QmToolTrace(r, kUnit, __LINE__);
          clone = made;
        }
        if (atStart)
          edge.SetStartVertex(clone.Get());
        else
          edge.SetEndVertex(clone.Get());
      }
    }
  body.ClearEdgeCoEdgeMap();
  return 0;
}

}  // namespace

namespace QmBrepDataTools {

uint32_t MakeEdgesManifold(QmBrepData* body) {
  return QmToolGuarded(kUnit, __LINE__, [&]() -> uint32_t {
    if (body == nullptr || body->GetTopoContext() == nullptr) return QmToolTrace(kQmToolMissing, kUnit, __LINE__);
    return stMakeEdgesManifold(*body);
  });
}

}  // namespace QmBrepDataTools
