#include "tessellation/tessnogaps/QmLoopStripeAssembly.h"

#include <cmath>
#include <cstring>

#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmStripe.h"
#include "tessellation/tessellationi/QmEdgeTessellationMap.h"
#include "tessellation/tessellationi/QmFaceDomainTessellation.h"
#include "tessellation/tessellationi/QmParameterLineTessellation.h"
#include "tessellation/tessellationi/QmTessellationState.h"
#include "tessellation/tessellationi/QmOwnedEdgeTessPoints.h"
#include "tessellation/tessnogaps/QmCoEdgePolylines.h"
#include "tessellation/tessnogaps/QmNoGapsTrace.h"
#include "tessellation/tessproject/QmCoEdgeBoundaryPoints.h"
#include "tessellation/tessproject/QmRefinementCoEdgePoints.h"
#include "topology/QmEdge.h"
#include "topology/QmCoEdge.h"
#include "topology/QmLoop.h"

namespace {

constexpr double kRecordSnap = 1e-6;
constexpr uint8_t kOwnKind = 1;
constexpr uint8_t kReusedKind = 2;

// How a joint is closed: snapped when both UV differences are below the
// tolerance (or at most it, when inclusive), bridged otherwise. Points that
// repeat the one before are dropped unless they are to be kept (the points
// a refinement meshed the edges with: every one of them is a vertex its
// neighbours use).
struct JointRule {
  double m_dTolerance;
  bool m_bInclusive;
  bool m_bKeepRepeats = false;
};

bool WithinSnap(const JointRule& rule, const QmgVector2d& a, const QmgVector2d& b) {
  const double du = std::fabs(a.m_dX - b.m_dX), dv = std::fabs(a.m_dY - b.m_dY);
  return rule.m_bInclusive ? du <= rule.m_dTolerance && dv <= rule.m_dTolerance
                           : du < rule.m_dTolerance && dv < rule.m_dTolerance;
}

// The parameter line from a to b; its UV points appended to the boundary.
int Bridge(const LoopStripeContext& c, const QmgVector2d& a, const QmgVector2d& b, QmTArray<double>& boundary) {
  QmOwnedEdgeTessPoints line;
  const uint32_t status = TessellateParameterLine(*c.m_pSurface, nullptr, a, b, *c.m_pRequest, line);
  if (status != 0) return TraceNoGapsFailure(static_cast<int>(status), __LINE__);
  for (uint32_t i = 0; i < line.m_uiCount; ++i) {
    boundary.Append(line.m_pData[i].m_oUV.m_dX);
    boundary.Append(line.m_pData[i].m_oUV.m_dY);
  }
  return 0;
}

void AppendEntry(QmStripe& stripe, uint32_t index, const QmgVector2d& uv) {
  stripe.m_aIndexes.Append(static_cast<int>(index));
  stripe.m_aParameters.Append(uv.m_dX);
  stripe.m_aParameters.Append(uv.m_dY);
}

void StoreInEdgeMap(const LoopStripeContext& c, CoEdgePolyline& line, const QmCoEdge& coEdge, const QmStripe& stripe) {
  QmEdgeTessellationMap* map = c.m_pRequest->m_pEdgeMap.Get();
  if (map == nullptr || !map->IsInitialised() || coEdge.GetEdge() == nullptr) return;
  QmEdgeTessPointArray& points = line.m_aPoints;
  if (line.m_ucAgainstEdge != 0) ReverseEdgeTessPoints(points, 0, points.m_uiCount);
  QmEdgeTessellation* record = map->Store(coEdge.GetEdge());
  ReserveEdgeTessPoints(record->m_aPoints, points.m_uiCount);
  if (points.m_uiCount != 0) std::memcpy(record->m_aPoints.m_pData, points.m_pData, points.m_uiCount * sizeof(QmEdgeTessPoint));
  record->m_aPoints.m_uiCount = points.m_uiCount;
  record->m_pSurface = c.m_pSurface;
  if (QmStripe* copy = stripe.Clone()) AddToCountedPtrArray(record->m_aStripes, copy);
  if (line.m_ucAgainstEdge != 0) ReverseEdgeTessPoints(points, 0, points.m_uiCount);
  // The UVs the curve carries for the other face become the record's:
  // that face takes them as they are. Such a record is rebuilt, not
  // reused, by a later pass.
  const std::vector<QmgVector2d>& other = line.m_aOtherFaceUVs;
  record->m_ucRebuild = other.empty() ? 0 : 1;
  const uint32_t count = record->m_aPoints.m_uiCount;
  for (uint32_t k = 0; k < count && !other.empty(); ++k) {
    const uint32_t from = line.m_ucAgainstEdge != 0 ? count - 1 - k : k;
    if (from < other.size()) record->m_aPoints.m_pData[k].m_oUV = other[from];
  }
}

// The pool index of the first point of the next co-edge that has points,
// when it has one already.
uint32_t NextFirstIndex(const LoopStripeContext& c, uint32_t i) {
  for (uint32_t k = i + 1; k < c.m_aPolylines.size(); ++k) {
    const QmEdgeTessPointArray& next = c.m_aPolylines[k].m_aPoints;
    if (next.m_uiCount != 0) return next.m_pData[0].m_uiPoolIndex;
  }
  return kQmNoPoolIndex;
}

int32_t EdgeNumber(const LoopStripeContext& c, const QmCoEdge& coEdge) {
  QmEdgeTessellationMap* map = c.m_pRequest->m_pEdgeMap.Get();
  if (map == nullptr || !map->IsInitialised() || coEdge.GetEdge() == nullptr) return -1;
  uint32_t number = FindEdgeNumber(*map, coEdge.GetEdge());
  if (number == 0xFFFFFFFFu) number = AssignEdgeNumber(*map, coEdge.GetEdge());
  return static_cast<int32_t>(number);
}

int AssembleLoopStripes(LoopStripeContext& c, QmArrayOfStripes& stripes, const JointRule& rule) {
  const uint32_t n = static_cast<uint32_t>(c.m_aPolylines.size());
  if (n == 0) return 0;
  QmPoolOfPoints& pool = *c.m_pPool;
  QmgVector2d previousEnd, loopStart;
  uint32_t previousIndex = kQmNoPoolIndex, firstIndex = kQmNoPoolIndex;
  bool started = false;
  for (uint32_t i = 0; i < n; ++i) {
    CoEdgePolyline& line = c.m_aPolylines[i];
    QmEdgeTessPointArray& p = line.m_aPoints;
    const uint32_t m = p.m_uiCount;
    // A co-edge without points (a degenerate curve) adds nothing; the
    // joint goes on from the previous co-edge.
    if (m == 0) continue;
    const QmCoEdge& coEdge = *c.m_pLoop->GetCoEdge(i);
    QmCstPtr<QmStripe> stripe(new QmStripe);
    stripe->m_aIndexes.SetCapacity(m);
    stripe->m_aParameters.SetCapacity(2 * m);
    // First point: the previous co-edge's last pool point.
    if (started) {
      if (WithinSnap(rule, p[0].m_oUV, previousEnd)) {
        p[0].m_oUV = previousEnd;
      } else {
        const int status = Bridge(c, previousEnd, p[0].m_oUV, stripe->m_aBoundaryStart);
        if (status != 0) return status;
      }
      p[0].m_uiPoolIndex = previousIndex;
      AppendEntry(*stripe, previousIndex, p[0].m_oUV);
    } else {
      // The loop's first vertex keeps the pool point that a neighbouring
      // face gave the last co-edge's end, so that the edge shares its end
      // points too.
      const QmEdgeTessPointArray& closingLine = c.m_aPolylines[n - 1].m_aPoints;
      if (p[0].m_uiPoolIndex == kQmNoPoolIndex && closingLine.m_uiCount != 0)
        p[0].m_uiPoolIndex = closingLine.m_pData[closingLine.m_uiCount - 1].m_uiPoolIndex;
      ExtendTessFaceBox(p[0].m_oPoint);
      AddEdgePointToStripe(p[0], *stripe, pool);
      firstIndex = p[0].m_uiPoolIndex;
      loopStart = p[0].m_oUV;
      started = true;
    }
    // Middle points, each unless it repeats the one before.
    for (uint32_t j = 1; j + 1 < m; ++j) {
      if (!rule.m_bKeepRepeats && !((p[j].m_oPoint - p[j - 1].m_oPoint).SquaredLength() > 1e-12)) continue;
      ExtendTessFaceBox(p[j].m_oPoint);
      AddEdgePointToStripe(p[j], *stripe, pool);
    }
    // Last point: shared with the next co-edge, or the loop's first point
    // where the loop closes.
    const bool closing = i + 1 == n;
    if (m >= 2) {
      QmEdgeTessPoint& last = p[m - 1];
      if (!closing) {
        // A vertex that the next co-edge brings from a neighbouring face
        // keeps that face's pool point.
        const uint32_t nextIndex = NextFirstIndex(c, i);
        if (nextIndex != kQmNoPoolIndex && last.m_uiPoolIndex == kQmNoPoolIndex) {
          ExtendTessFaceBox(last.m_oPoint);
          last.m_uiPoolIndex = nextIndex;
          AppendEntry(*stripe, nextIndex, last.m_oUV);
        } else if (rule.m_bKeepRepeats || (last.m_oPoint - p[m - 2].m_oPoint).SquaredLength() > 1e-12) {
          ExtendTessFaceBox(last.m_oPoint);
          AddEdgePointToStripe(last, *stripe, pool);
        } else {
          last.m_uiPoolIndex = static_cast<uint32_t>(stripe->m_aIndexes[stripe->m_aIndexes.GetCount() - 1]);
          AppendEntry(*stripe, last.m_uiPoolIndex, last.m_oUV);
        }
      }
    }
    QmEdgeTessPoint& end = p[m - 1];
    if (closing) {
      if (WithinSnap(rule, end.m_oUV, loopStart)) {
        end.m_oUV = loopStart;
      } else {
        const int status = Bridge(c, end.m_oUV, loopStart, stripe->m_aBoundaryEnd);
        if (status != 0) return status;
      }
      end.m_uiPoolIndex = firstIndex;
      AppendEntry(*stripe, firstIndex, end.m_oUV);
    }
    previousIndex = end.m_uiPoolIndex;
    previousEnd = end.m_oUV;

    if (line.m_ucStore == 1) StoreInEdgeMap(c, line, coEdge, *stripe);
    stripe->m_ucKind = static_cast<uint8_t>((stripe->m_ucKind & ~3u) | (line.m_ucOwn == 1 ? kOwnKind : kReusedKind));
    stripe->m_iNext = EdgeNumber(c, coEdge);
    stripes.Add(stripe.Get());
  }
  return 0;
}

}  // namespace

int AssembleLoopStripesFromRecords(LoopStripeContext& context, QmArrayOfStripes& stripes) {
  return AssembleLoopStripes(context, stripes, JointRule{kRecordSnap, false, IsRefinementBoundaryPublished()});
}

int BuildLoopStripesByProjection(LoopStripeContext& c, QmArrayOfStripes& stripes) {
  const QmLoop& loop = *c.m_pLoop;
  const uint32_t n = loop.GetCoEdgeCount();
  if (n == 0) return -1;
  c.m_aPolylines.clear();
  c.m_aPolylines.resize(n);
  QmUVCandidates otherFace;
  QmgVector2d previousEnd;
  bool havePrevious = false;
  const bool refinement = IsRefinementBoundaryPublished();
  for (uint32_t i = 0; i < n; ++i) {
    const QmCoEdge* coEdge = loop.GetCoEdge(i);
    if (coEdge == nullptr) ThrowStrongAssertFailed();
    CoEdgePolyline& line = c.m_aPolylines[i];
    otherFace.m_uiCount = 0;
    QmCoEdgePointsOrigin origin;
    if (refinement) {
      // The points the refinement meshed the edge with, this face's
      // parameters on them: computed for this face, not offered to the
      // edge map, already in the co-edge's direction.
      if (CopyRefinementCoEdgePoints(loop, i, line.m_aPoints) != 0) {
        TraceNoGapsFailure(200, __LINE__);
        return -1;
      }
      // A point not placed on this face yet: the record path places it.
      if (!HasPlacedUVs(line.m_aPoints)) return -1;
      origin.m_ucStore = 0;
      origin.m_ucReversed = 0;
      origin.m_ucOwn = 1;
    } else if (ProjectCoEdgeOnFace(loop, *coEdge, *c.m_pRequest, c.m_domain, c.m_bClosedU, c.m_bClosedV, false,
                                   havePrevious ? &previousEnd : nullptr, false, line.m_aPoints, false,
                                   c.m_dContextTolerance, otherFace, origin) != 0) {
      return -1;
    }
    line.m_bFrom3DCurve = coEdge->GetEdge() != nullptr && coEdge->GetEdge()->GetCurve() != nullptr;
    line.m_ucStore = origin.m_ucStore;
    line.m_ucAgainstEdge = origin.m_ucReversed;
    line.m_ucOwn = origin.m_ucOwn;
    line.m_ucUVKnown = 1;
    if (origin.m_pUVArray != nullptr)
      line.m_aOtherFaceUVs.assign(origin.m_pUVArray->GetData(), origin.m_pUVArray->GetData() + origin.m_pUVArray->GetCount());
    if (line.m_aPoints.m_uiCount != 0) {
      previousEnd = line.m_aPoints[line.m_aPoints.m_uiCount - 1].m_oUV;
      havePrevious = true;
    }
  }
  return AssembleLoopStripes(c, stripes, JointRule{5.0 * *GetTessGranularityRef(), true});
}
