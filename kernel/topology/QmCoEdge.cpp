/*
 * Implements one face's use of an edge. Co-edges on the same edge are chained into a ring through
 * m_pNextNeighbour, which is null for a co-edge standing alone; the ring methods splice this chain
 * and spread or clear the edge along it. Each co-edge also has a UV curve on its face's surface,
 * reached through its loop, and two orientations in which 1 is forward, 0 reversed and 2
 * undecided. End points and 3D curves come from the edge's curve or from the UV curve mapped onto
 * the surface. The mapped curve is cached, and changes of the UV curve or the orientation drop it.
 */
#include "topology/QmCoEdge.h"

#include <cmath>
#include <cstdint>

#include "base/QmStrongAssertFailed.h"

#include "base/QmMapPtrToPtr.h"
#include "qmkgeom/QmgCurveOnSurface.h"
#include "qmkgeom/QmgSurface.h"
#include "topology/QmCurveOrientedPoints.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmTopologyItemServices.h"
#include "topology/QmTopologyStatus.h"

QM_CHECK_IDENTITY(QmCoEdge, QmTopoItem);

namespace {

constexpr const char16_t* kUnit = u"topology/coedge";

// Rings are short; a walk that takes longer than this has met a chain that
// does not lead back where it started and stops there.
constexpr uint32_t kRingWalkLimit = 1u << 20;

// UV curves share the general curve type and yield 3D points; the parameters are in the first two
// coordinates.
QmgVector2d ToUV(const QmgVector3d& p) { return {p.m_dX, p.m_dY}; }

double SquaredDistance(const QmgVector3d& a, const QmgVector3d& b) {
  const QmgVector3d d = a - b;
  return d.Dot(d);
}

// The co-edge's index in its loop and the loop's co-edge count; false when
// it has no loop (traced) or the loop does not list it.
bool IndexInLoop(const QmLoop* loop, const QmCoEdge& coEdge, uint32_t& index, uint32_t& count) {
  if (loop == nullptr) {
    QmTopoTrace(kQmTopoMissing, kUnit, __LINE__);
    return false;
  }
  // Not being listed is answered without a trace, unlike a missing loop; index and count are to be
  // used only after true.
  if (!loop->FindCoEdgeIndex(&coEdge, index)) return false;
  count = loop->GetCoEdgeCount();
  return true;
}

// ComputeCurveOrientedStartPoint or ComputeCurveOrientedEndPoint.
using OrientedPointFunction = uint32_t (*)(const QmgCurve&, uint8_t, QmgVector3d&, const QmgInterval*);

// The co-edge's UV start or end point, by the UV curve and its orientation.
uint32_t UVPointOf(const QmCstPtr<QmgCurve>& uvCurve, uint8_t uvOrientation, OrientedPointFunction point,
                   QmgVector2d& out) {
  if (!uvCurve) return QmTopoTrace(kQmTopoMissing, kUnit, __LINE__);
  // An undecided orientation has no start or end; the refusal is not traced here, and out stays as
  // it was.
  if (uvOrientation == 2) return kQmTopoRefused;
  QmgVector3d p;
  // No interval is passed, whereas EdgeCurvePointOf below limits the curve to the edge's interval.
  point(*uvCurve, uvOrientation, p, nullptr);
  out = ToUV(p);
  return kQmTopoOk;
}

// The surface's point at a UV end point; uvStatus is the status of the
// UV point's query.
uint32_t SurfacePointAt(const QmgSurface& surface, uint32_t uvStatus, const QmgVector2d& uv, QmgVector3d& out) {
  // Takes the status of the preceding query so that both callers share the check; a UV point that
  // was never set does not reach the surface.
  if (uvStatus != kQmTopoOk) return QmTopoTrace(uvStatus, kUnit, __LINE__);
  const uint32_t status = surface.Evaluate(uv, &out);
  if (status != kQmTopoOk) return QmTopoTrace(status, kUnit, __LINE__);
  return kQmTopoOk;
}

// The start or end point of the edge's curve over the edge's interval, by
// the co-edge's orientation.
uint32_t EdgeCurvePointOf(const QmCstPtr<QmEdge>& edge, uint8_t orientation, OrientedPointFunction point,
                          QmgVector3d& out) {
  // The qualified call goes to QmWireEdge directly, without virtual dispatch.
  const QmgCurve* curve = edge ? edge->QmWireEdge::GetCurve() : nullptr;
  if (curve == nullptr) return QmTopoTrace(kQmTopoMissing, kUnit, __LINE__);
  const QmgInterval interval = edge->QmWireEdge::GetInterval();
  // Only 1 counts as forward; the undecided value 2 is treated like 0.
  return point(*curve, orientation == 1 ? 1 : 0, out, &interval);
}

}  // namespace

// The neighbour link is taken as given and no other member is changed; closing a ring is the work
// of SetNeighbour. The link is set before SetEdge runs, because SetEdge passes the edge along it.
QmCoEdge::QmCoEdge(uint8_t orientation, QmCoEdge* neighbour, QmgCurve* uvCurve, uint8_t uvOrientation, QmEdge* edge)
    : m_ucOrientation(orientation), m_pNextNeighbour(neighbour) {
  SetUVCurve(uvCurve);
  m_ucUVOrientation = uvOrientation;
  if (edge != nullptr) SetEdge(edge);
}

QmCoEdge::~QmCoEdge() {
  // Comes first, while the chain is still intact: the predecessor must be linked past this
  // co-edge, or it would keep pointing at a destroyed object.
  RemoveFromRing();
  // A ring that did not lead back here leaves no pointer to this co-edge
  // to clear; ours goes in any case.
  m_pNextNeighbour = nullptr;
  m_pEdge.Reset();
  m_pCached3DCurve.Reset();
  m_pUVCurve.Reset();
}

// The edge alone decides; a co-edge with a UV curve but no edge still counts as empty.
bool QmCoEdge::IsEmpty() const { return !m_pEdge; }

uint32_t QmCoEdge::RemoveChild(QmTopoItem* child) {
  // The edge is the only child. Just this co-edge lets go of it; the ring neighbours keep theirs,
  // which is the difference from ClearEdgeInRing.
  if (child != static_cast<QmTopoItem*>(m_pEdge.Get())) return kQmTopoNotFound;
  m_pEdge.Reset();
  return kQmTopoOk;
}

// Null both for a co-edge outside a loop and for a loop without a surface, so callers have to test
// it.
QmgSurface* QmCoEdge::GetSurface() const { return m_pLoop != nullptr ? m_pLoop->GetSurface() : nullptr; }

// ---- ring and edge -------------------------------------------------------------------------

void QmCoEdge::SetNeighbour(QmCoEdge* other) {
  // Joins this co-edge's ring with the other's; null and the co-edge itself are ignored.
  if (other == nullptr || other == this) return;
  bool member = false;
  uint32_t steps = 0;
  // Splicing two members of the same ring would split it, so membership is looked up first.
  for (QmCoEdge* p = m_pNextNeighbour; p != nullptr && p != this && steps < kRingWalkLimit;
       p = p->m_pNextNeighbour, ++steps) {
    if (p == other) {
      member = true;
      break;
    }
  }
  if (!member) {
    // The member of the other's ring that points back to it (the other
    // itself when it is alone).
    QmCoEdge* predecessor = other;
    steps = 0;
    while (predecessor->m_pNextNeighbour != nullptr && predecessor->m_pNextNeighbour != other &&
           steps < kRingWalkLimit) {
      predecessor = predecessor->m_pNextNeighbour;
      ++steps;
    }
    // With rings A-B and C-D, A.SetNeighbour(C) finds D as predecessor, links D to B and then A to
    // C, which gives A-C-D-B and back to A. Two single co-edges end up pointing at each other.
    // This link has to be written first, since the next line overwrites the old successor.
    predecessor->m_pNextNeighbour = m_pNextNeighbour != nullptr ? m_pNextNeighbour : this;
    m_pNextNeighbour = other;
  }
  // One edge for the merged ring.
  if (m_pEdge.Get() == other->m_pEdge.Get()) return;
  if (!m_pEdge) {
    m_pEdge = other->m_pEdge;
    return;
  }
  other->SetEdge(m_pEdge.Get());
}

uint32_t QmCoEdge::RemoveFromRing() {
  QmCoEdge* next = m_pNextNeighbour;
  if (next == nullptr) return kQmTopoOk;
  // In a ring of two both become single, and single is written as null, not as a link to itself.
  if (next->m_pNextNeighbour == this) {
    next->m_pNextNeighbour = nullptr;
    m_pNextNeighbour = nullptr;
    return kQmTopoOk;
  }
  QmCoEdge* predecessor = next;
  uint32_t steps = 0;
  // The chain has links in one direction only, so the predecessor is found by walking round from
  // the successor.
  while (predecessor != nullptr && predecessor->m_pNextNeighbour != this) {
    if (predecessor == this || ++steps >= kRingWalkLimit) {
      predecessor = nullptr;
      break;
    }
    predecessor = predecessor->m_pNextNeighbour;
  }
  // A chain that ends or runs into the limit has no predecessor to relink; the co-edge's own link
  // is then left untouched.
  if (predecessor == nullptr) return QmTopoTrace(kQmTopoRefused, kUnit, __LINE__);
  // Taking A out of A-B-C links C to B. The removed co-edge keeps its edge.
  predecessor->m_pNextNeighbour = m_pNextNeighbour;
  m_pNextNeighbour = nullptr;
  return kQmTopoOk;
}

uint32_t QmCoEdge::GetNeighbours(QmCountedPtrArray<QmCoEdge>& out) const {
  // The result lists the other members in ring order, without this co-edge; it is empty for a
  // single one.
  out.Clear();
  uint32_t steps = 0;
  for (QmCoEdge* p = m_pNextNeighbour; p != nullptr && p != this && steps < kRingWalkLimit;
       p = p->m_pNextNeighbour, ++steps) {
    // A chain that loops without coming back here would repeat members.
    if (FindCountedPtrInArray(out, p) != kQmIndexNotFound) break;
    out.Append(p);
  }
  return kQmTopoOk;
}

uint32_t QmCoEdge::SetEdge(QmEdge* edge) {
  if (edge == nullptr) {
    // Releasing goes through ClearEdgeInRing; a null edge only clears this
    // co-edge's own (a propagation of nothing would never meet an end).
    m_pEdge.Reset();
    return kQmTopoOk;
  }
  // Stored here before the walk, which also gives the walk its end: in a ring A-B-C without edges,
  // B and C receive the edge, then A is met again, already has it, and the answer is kQmTopoOk.
  m_pEdge = edge;
  uint32_t steps = 0;
  for (QmCoEdge* p = m_pNextNeighbour; p != nullptr && steps < kRingWalkLimit; p = p->m_pNextNeighbour, ++steps) {
    // The first member with an edge stops the propagation. If its edge is a different one it is
    // left alone and the call is refused, while the edges set up to there remain.
    if (p->m_pEdge) return p->m_pEdge.Get() == edge ? kQmTopoOk : kQmTopoRefused;
    p->m_pEdge = edge;
  }
  return kQmTopoOk;
}

uint32_t QmCoEdge::ClearEdgeInRing() {
  m_pEdge.Reset();
  uint32_t steps = 0;
  // Needs the comparison with this, since the own edge is already gone and cannot stop the walk as
  // it does in SetEdge. Members without an edge are passed over, not taken as the end.
  for (QmCoEdge* p = m_pNextNeighbour; p != nullptr && p != this && steps < kRingWalkLimit;
       p = p->m_pNextNeighbour, ++steps) {
    if (!p->m_pEdge) continue;
    p->m_pEdge.Reset();
  }
  return kQmTopoOk;
}

void QmCoEdge::GetEdgeCurve(QmCstPtr<QmgCurve>& out) const {
  // Without an edge the output becomes null, so an old value in it does not survive the call; the
  // two vertex getters do the same.
  out = m_pEdge ? m_pEdge->QmWireEdge::GetCurve() : nullptr;
}

void QmCoEdge::GetEdgeStartVertex(QmCstPtr<QmVertex>& out) const {
  out = m_pEdge ? m_pEdge->GetStartVertex() : nullptr;
}

void QmCoEdge::GetEdgeEndVertex(QmCstPtr<QmVertex>& out) const { out = m_pEdge ? m_pEdge->GetEndVertex() : nullptr; }

void QmCoEdge::SetEdgeStartVertex(QmVertex* vertex) {
  // The vertex belongs to the edge, so the change is seen by each co-edge sharing that edge;
  // without an edge nothing happens.
  if (m_pEdge) m_pEdge->SetStartVertex(vertex);
}

void QmCoEdge::SetEdgeEndVertex(QmVertex* vertex) {
  if (m_pEdge) m_pEdge->SetEndVertex(vertex);
}

double QmCoEdge::GetEdgeTolerance() const { return m_pEdge ? m_pEdge->GetTolerance() : 0.0; }

// ---- UV curve and orientations -------------------------------------------------------------

void QmCoEdge::SetUVCurve(QmgCurve* curve) {
  // The cached curve was made from the previous UV curve and would no longer match.
  DropCached3DCurve();
  m_pUVCurve = curve;
}

void QmCoEdge::SetUVCurveAndOrientation(QmgCurve* curve, uint8_t uvOrientation) {
  SetUVCurve(curve);
  // Needs no further drop: SetUVCurve has just emptied the cache, whose direction also depends on
  // this value.
  m_ucUVOrientation = uvOrientation;
}

void QmCoEdge::SetOrientation(uint8_t orientation) {
  m_ucOrientation = orientation;
  // The direction of the cached curve is chosen by comparing the two orientations, so a new one
  // makes it stale.
  DropCached3DCurve();
}

void QmCoEdge::DropCached3DCurve() { m_pCached3DCurve.Reset(); }

// Decides whether the way from a to b runs along the edge's curve (1) or against it (0); 2 means
// that the edge has no curve to compare with.
uint8_t QmCoEdge::VoteOrientation(const QmgVector3d& a, const QmgVector3d& b) const {
  QmgVector3d s0;
  QmgVector3d s1;
  if (GetEdgeCurveEnds(s0, s1) != kQmTopoOk) return 2;
  const double dA0 = SquaredDistance(a, s0);
  const double dA1 = SquaredDistance(a, s1);
  const double dB0 = SquaredDistance(b, s0);
  const double dB1 = SquaredDistance(b, s1);
  // The end that tells the curve's two ends apart more clearly decides;
  // on a tie the end point does.
  if (std::fabs(dA0 - dA1) > std::fabs(dB0 - dB1)) return dA1 > dA0 ? 1 : 0;
  // Equal distances give 1, as for a closed curve whose two ends coincide.
  return dB1 > dB0 ? 0 : 1;
}

uint32_t QmCoEdge::RecomputeOrientation(const QmgSurface& surface) {
  // Undecided from the start, so that each early return below leaves 2 and not an outdated
  // direction.
  m_ucOrientation = 2;
  DropCached3DCurve();
  if (!m_pUVCurve) return QmTopoTrace(kQmTopoRefused, kUnit, __LINE__);
  if (!m_pEdge) return QmTopoTrace(kQmTopoMissing, kUnit, __LINE__);
  if (m_pEdge->QmWireEdge::GetCurve() == nullptr) return QmTopoTrace(kQmTopoRefused, kUnit, __LINE__);
  QmgVector3d a;
  QmgVector3d b;
  // The two points follow the UV orientation, which therefore has to be set beforehand; with the
  // value 2 the query is refused and so is this call.
  uint32_t status = Get3DStartPointFromUV(surface, a);
  if (status != kQmTopoOk) return QmTopoTrace(status, kUnit, __LINE__);
  status = Get3DEndPointFromUV(surface, b);
  if (status != kQmTopoOk) return QmTopoTrace(status, kUnit, __LINE__);
  m_ucOrientation = VoteOrientation(a, b);
  if (m_ucOrientation == 2) return QmTopoTrace(kQmTopoRefused, kUnit, __LINE__);
  return kQmTopoOk;
}

// ---- end points --------------------------------------------------------------------------------

uint32_t QmCoEdge::GetUVStartPoint(QmgVector2d& out) const {
  return UVPointOf(m_pUVCurve, m_ucUVOrientation, ComputeCurveOrientedStartPoint, out);
}

uint32_t QmCoEdge::GetUVEndPoint(QmgVector2d& out) const {
  return UVPointOf(m_pUVCurve, m_ucUVOrientation, ComputeCurveOrientedEndPoint, out);
}

uint32_t QmCoEdge::Get3DStartPointFromUV(const QmgSurface& surface, QmgVector3d& out) const {
  QmgVector2d uv;
  const uint32_t status = GetUVStartPoint(uv);
  return SurfacePointAt(surface, status, uv, out);
}

uint32_t QmCoEdge::Get3DEndPointFromUV(const QmgSurface& surface, QmgVector3d& out) const {
  QmgVector2d uv;
  const uint32_t status = GetUVEndPoint(uv);
  return SurfacePointAt(surface, status, uv, out);
}

uint32_t QmCoEdge::Get3DStartPointFromCurve(QmgVector3d& out) const {
  return EdgeCurvePointOf(m_pEdge, m_ucOrientation, ComputeCurveOrientedStartPoint, out);
}

uint32_t QmCoEdge::Get3DEndPointFromCurve(QmgVector3d& out) const {
  return EdgeCurvePointOf(m_pEdge, m_ucOrientation, ComputeCurveOrientedEndPoint, out);
}

uint32_t QmCoEdge::Get3DStartPoint(const QmgSurface& surface, QmgVector3d& out) const {
  // The edge's curve has precedence, and the surface is then not used. That branch depends on
  // m_ucOrientation, the other one on m_ucUVOrientation.
  if (m_pEdge && m_pEdge->QmWireEdge::GetCurve() != nullptr) return Get3DStartPointFromCurve(out);
  return Get3DStartPointFromUV(surface, out);
}

uint32_t QmCoEdge::Get3DEndPoint(const QmgSurface& surface, QmgVector3d& out) const {
  if (m_pEdge && m_pEdge->QmWireEdge::GetCurve() != nullptr) return Get3DEndPointFromCurve(out);
  return Get3DEndPointFromUV(surface, out);
}

uint32_t QmCoEdge::GetEdgeCurveEnds(QmgVector3d& start, QmgVector3d& end) const {
  const QmgCurve* curve = m_pEdge ? m_pEdge->QmWireEdge::GetCurve() : nullptr;
  if (curve == nullptr) return QmTopoTrace(kQmTopoMissing, kUnit, __LINE__);
  const QmgInterval interval = m_pEdge->QmWireEdge::GetInterval();
  // The fixed 1 gives the ends in the edge's own direction, whatever this co-edge's orientation.
  // VoteOrientation relies on that, as m_ucOrientation is 2 while RecomputeOrientation is at work.
  ComputeCurveOrientedStartPoint(*curve, 1, start, &interval);
  ComputeCurveOrientedEndPoint(*curve, 1, end, &interval);
  return kQmTopoOk;
}

// ---- 3D curves ----------------------------------------------------------------------------------

uint32_t QmCoEdge::Get3DCurveAndInterval(QmCstPtr<QmgCurve>& curve, QmgInterval& interval) const {
  curve.Reset();
  if (!m_pEdge) {
    QmTopoTrace(kQmTopoMissing, kUnit, __LINE__);
    // The trace says missing, but the caller receives the refused status; a missing UV curve or
    // surface further down returns kQmTopoMissing.
    return kQmTopoRefused;
  }
  // The edge's own curve comes with the edge's interval, which may be a part of the curve. It is
  // handed out in its own direction, without regard to m_ucOrientation.
  if (QmgCurve* own = m_pEdge->QmWireEdge::GetCurve(); own != nullptr) {
    curve = own;
    interval = m_pEdge->QmWireEdge::GetInterval();
    return kQmTopoOk;
  }
  if (!m_pUVCurve) return QmTopoTrace(kQmTopoMissing, kUnit, __LINE__);
  QmgSurface* surface = GetSurface();
  if (surface == nullptr) return QmTopoTrace(kQmTopoMissing, kUnit, __LINE__);
  const uint32_t status = QmgCurveOnSurface::Create(surface, m_pUVCurve.Get(), &curve);
  if (status != kQmTopoOk || !curve) {
    curve.Reset();
    return QmTopoTrace(status != kQmTopoOk ? status : kQmTopoMissing, kUnit, __LINE__);
  }
  // A curve built on the surface has no edge interval to follow, so its own is taken. On the
  // failing paths interval is not written.
  interval = curve->GetInterval();
  return kQmTopoOk;
}

uint32_t QmCoEdge::GetCached3DCurve(QmCstPtr<QmgCurve>& out, QmBrepData* /*body*/) {
  if (m_pCached3DCurve) {
    out = m_pCached3DCurve;
    return kQmTopoOk;
  }
  out.Reset();
  // An undecided orientation is answered with kQmTopoOk and an empty output, as is a missing
  // surface below; callers must test the curve and not only the status.
  if (m_ucUVOrientation == 2 || m_ucOrientation == 2) return kQmTopoOk;
  if (!m_pEdge || !m_pUVCurve) return QmTopoTrace(kQmTopoMissing, kUnit, __LINE__);
  // The UV curve is a curve of this co-edge's own face: only that face's
  // surface maps it onto the edge (another co-edge's surface would put it
  // off the edge). Without a surface of its own: no curve.
  QmgSurface* surface = GetSurface();
  if (surface == nullptr) return kQmTopoOk;
  QmCstPtr<QmgCurve> made;
  const uint32_t created = QmgCurveOnSurface::Create(surface, m_pUVCurve.Get(), &made);
  if (created != kQmTopoOk || !made) return QmTopoTrace(created != kQmTopoOk ? created : kQmTopoMissing, kUnit, __LINE__);
  // The cache runs along the edge.
  if (m_ucUVOrientation != m_ucOrientation) {
    const uint32_t reversed = made->Reverse();
    if (reversed != kQmTopoOk) return QmTopoTrace(reversed, kUnit, __LINE__);
  }
  // Stored only after the reversal has succeeded, so a curve in the wrong direction cannot get
  // into the cache. The caller shares this object and must not alter it.
  m_pCached3DCurve = made;
  out = m_pCached3DCurve;
  return kQmTopoOk;
}

// ---- loop neighbourhood -------------------------------------------------------------------------------

QmCoEdge* QmCoEdge::GetNextInLoop() const {
  uint32_t index = 0, count = 0;
  if (!IndexInLoop(m_pLoop, *this, index, count)) return nullptr;
  // The loop is cyclic: in a loop of 4 the successor of index 3 is index 0, and a co-edge alone in
  // its loop is its own successor.
  return m_pLoop->GetCoEdge(index + 1 < count ? index + 1 : 0);
}

QmCoEdge* QmCoEdge::GetPreviousInLoop() const {
  uint32_t index = 0, count = 0;
  if (!IndexInLoop(m_pLoop, *this, index, count)) return nullptr;
  // Tested before subtracting because the index is unsigned; index 0 of 4 leads to 3.
  return m_pLoop->GetCoEdge(index > 0 ? index - 1 : count - 1);
}

QmCoEdge* QmCoEdge::GetCoEdgeAtEdgeEnd() const {
  // A forward co-edge ends where the edge ends, so the next one in the loop meets it there; a
  // reversed one starts at the edge's end, so the previous one does. Undecided gives null.
  if (m_ucOrientation == 1) return GetNextInLoop();
  if (m_ucOrientation == 0) return GetPreviousInLoop();
  return nullptr;
}

QmCoEdge* QmCoEdge::GetCoEdgeAtEdgeStart() const {
  if (m_ucOrientation == 1) return GetPreviousInLoop();
  if (m_ucOrientation == 0) return GetNextInLoop();
  return nullptr;
}

// Selects the ring neighbours that belong to a face of the given shell. Results are appended to
// what the arrays already hold, and coEdges and faces receive their entries in pairs, so equal
// starting lengths keep their indexes parallel.
uint32_t QmCoEdge::GetNeighboursInShell(QmShell& shell, const QmMapPtrToPtr* faceIndexes, bool stopAtFirst,
                                        QmCountedPtrArray<QmCoEdge>& coEdges,
                                        QmCountedPtrArray<QmFace>* faces) const {
  QmCountedPtrArray<QmCoEdge> neighbours;
  uint32_t status = GetNeighbours(neighbours);
  if (status != kQmTopoOk) return QmTopoTrace(status, kUnit, __LINE__);
  uint32_t last = kQmTopoOk;
  for (uint32_t i = 0; i < neighbours.GetCount(); ++i) {
    QmCoEdge* neighbour = neighbours.GetAt(i);
    if (neighbour == nullptr) continue;
    QmFace* face = nullptr;
    if (faceIndexes == nullptr) {
      QmTopoItem* found = nullptr;
      // Without a map the shell is searched once for each neighbour; a prepared map replaces that
      // by a lookup.
      status = shell.FindFather(kQmTypeTopoFace, neighbour, found, nullptr);
      if (status != kQmTopoOk) {
        // A failed search does not end the loop. The last failure is returned at the end, together
        // with whatever the other neighbours have given.
        last = status;
        continue;
      }
      if (found == nullptr || !found->IsKindOf(kQmTypeTopoFace)) continue;
      face = static_cast<QmFace*>(found);
    } else {
      void* value = nullptr;
      // A neighbour absent from the map is skipped. Presence has to be judged by the return value,
      // because the value for face 0 is itself a null pointer.
      if (!faceIndexes->Lookup(neighbour, value)) continue;
      const uintptr_t index = reinterpret_cast<uintptr_t>(value);
      // An index beyond the shell's faces means that the map does not fit this shell, which is
      // treated as a broken invariant.
      if (index >= shell.GetNumberOfFaces()) ThrowStrongAssertFailed();
      face = shell.GetFace(static_cast<uint32_t>(index));
    }
    coEdges.Append(neighbour);
    if (faces != nullptr) faces->Append(face);
    // Stops at the first neighbour accepted, not at the first one visited.
    if (stopAtFirst) break;
  }
  return last;
}

// ---- search and traversal -------------------------------------------------------------------------------

uint32_t QmCoEdge::FindFather(uint32_t typeId, const QmTopoItem* item, QmTopoItem*& father) const {
  father = nullptr;
  switch (typeId) {
    case kQmTypeTopoVertex:
    case kQmTypeTopoEdge:
      // Vertices and edges lie below the co-edge, so the edge answers; without one the result is
      // kQmTopoOk with a null father.
      return m_pEdge ? m_pEdge->FindFather(typeId, item, father) : kQmTopoOk;
    case kQmTypeTopoCoEdge:
    case kQmTypeTopoLoop: {
      if (item == static_cast<const QmTopoItem*>(this)) {
        // The loop level answers for its own type; here the co-edge.
        father = typeId == kQmTypeTopoLoop ? static_cast<QmTopoItem*>(m_pLoop) : const_cast<QmCoEdge*>(this);
        return kQmTopoOk;
      }
      if (!m_pEdge) return kQmTopoOk;
      QmTopoItem* found = nullptr;
      // Only asks whether the item is found at the edge; the father reported is this co-edge, for
      // the loop type as well.
      const uint32_t status = m_pEdge->FindFather(kQmTypeTopoEdge, item, found);
      if (found != nullptr) father = const_cast<QmCoEdge*>(this);
      return status;
    }
    default:
      // Refuses types that this level does not handle; an item merely not found among the handled
      // types gives a null father with the edge's status.
      return kQmTopoNotFound;
  }
}

uint32_t QmCoEdge::Accept(ZRVQVisitor& visitor) {
  uint32_t status = EnterTopologyItem(visitor, QmTopoVisitKind::CoEdge, *this);
  // Any non-zero status ends the traversal at once, so the leaving call is made only when entering
  // and the edge both returned 0.
  if (status != 0) return status;
  if (QmEdge* edge = m_pEdge.Get(); edge != nullptr) {
    status = edge->Accept(visitor);
    if (status != 0) return status;
  }
  return LeaveTopologyItem(visitor, QmTopoVisitKind::CoEdge, *this);
}

// The five serialization methods add nothing of their own: each hands this co-edge and the stream
// to the matching forwarding function.
uint32_t QmCoEdge::SerializePRC(QmSerialization& writer) { return ForwardTopologySerializePRC(*this, writer); }

uint32_t QmCoEdge::PrepareSerializationPRC(QmSerialization& writer) {
  return ForwardTopologyPrepareSerializationPRC(*this, writer);
}

uint32_t QmCoEdge::DeserializePRC(QmDeserialization& reader) { return ForwardTopologyDeserializePRC(*this, reader); }

uint32_t QmCoEdge::Serialize(QmSerialization& writer) { return ForwardTopologySerialize(*this, writer); }

uint32_t QmCoEdge::Deserialize(QmDeserialization& reader) { return ForwardTopologyDeserialize(*this, reader); }
