/*
 * Measures how far a loop is from closing, turns round loops whose orientation breaks their vertex
 * chain, and moves the connexes of one body into another. The public functions at the end run the
 * static workers through QmToolGuarded, and the workers hand failures back as status values. The
 * gap measure only reads the loop. The orientation repair tries a turn on a loop with co-edges and
 * takes it back when a check still fails. The merge keeps a fixed order: contexts, then boxes,
 * then connexes.
 */
#include "topology/tools/QmLoopGapOrientationAndMerge.h"

#include <algorithm>
#include <cmath>

#include "base/QmMapPtrToPtr.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "core/QmTopoContextMemoryGuard.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmConsistencyReport.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmTopoContext.h"
#include "topology/tools/QmToolGuard.h"
#include "topology/tools/QmToolStatus.h"

namespace {

constexpr const char16_t* kUnit = u"topology/tools/brepdatatools";
// What a co-edge check says when the co-edge does not meet its neighbours
// in the loop at a common vertex.
constexpr uint32_t kChainBroken = 2;

uint32_t Trace(uint32_t status, int32_t line) { return QmToolTrace(status, kUnit, line); }

uint8_t Flipped(uint8_t orientation) { return orientation == 1 ? 0 : 1; }

// A co-edge whose ring holds nothing but itself counts as free, just like one without a ring.
bool IsFree(const QmCoEdge& coEdge) {
  return coEdge.GetNextNeighbour() == nullptr || coEdge.GetNextNeighbour() == &coEdge;
}

}  // namespace

namespace QmBrepDataTools {

static uint32_t stComputeLoopMaxGap(const QmLoop& loop, double& gap, QmgVector3d& point) {
  gap = 0.0;
  if (loop.IsVertexLoop()) return 0;
  const uint32_t n = loop.GetCoEdgeCount();
  const QmgSurface* surface = loop.GetSurface();
  if (n == 0) return 0;
  if (surface == nullptr || loop.GetCoEdge(n - 1) == nullptr) return Trace(kQmToolMissing, __LINE__);
  QmgVector3d end;
  // Starting from the end of the last co-edge makes the closing junction, last to first, the first
  // one measured.
  uint32_t status = loop.GetCoEdge(n - 1)->Get3DEndPoint(*surface, end);
  if (status != 0) return Trace(status, __LINE__);
  double largest = 0.0;
  for (uint32_t i = 0; i < n; ++i) {
    const QmCoEdge* coEdge = loop.GetCoEdge(i);
    if (coEdge == nullptr) return Trace(kQmToolMissing, __LINE__);
    QmgVector3d start;
    status = coEdge->Get3DStartPoint(*surface, start);
    if (status != 0) return Trace(status, __LINE__);
    const double d2 = (start - end).SquaredLength();
    // Squared lengths are enough to compare, and the strict test keeps the first of several equal
    // gaps and leaves point untouched when all are zero.
    if (d2 > largest) {
      largest = d2;
      point = end;
    }
    // The end is replaced only after the comparison, because the start of the next co-edge is
    // measured against it.
    status = coEdge->Get3DEndPoint(*surface, end);
    if (status != 0) return Trace(status, __LINE__);
  }
  // The result is stored last, so a failed evaluation leaves gap at 0 although point may already
  // hold the end of an earlier junction.
  gap = std::sqrt(largest);
  return 0;
}

static uint32_t stFixLoopOrientations(QmBrepData& body) {
  QmTopoContext* context = body.GetTopoContext();
  const QmArrayBase<QmCstPtr<QmConnex>>& connexes = body.GetConnexArray();
  for (uint32_t c = 0; c < connexes.m_uiCount; ++c) {
    QmConnex* connex = connexes.m_pData[c].Get();
    if (connex == nullptr) continue;
    for (uint32_t s = 0; s < connex->GetNumberOfShells(); ++s) {
      QmShell* shell = connex->GetShell(s);
      if (shell == nullptr) continue;
      QmMapPtrToPtr map(10);
      shell->BuildCoEdgeFaceIndexMap(map);
      const uint8_t flags = kQmCheckNeighbours | (shell->IsClosed() ? kQmCheckNeighbourRequired : 0);
      auto check = [&](QmCoEdge& coEdge) { return coEdge.CheckConsistency(context, shell, &map, flags, nullptr); };
      for (uint32_t f = 0; f < shell->GetNumberOfFaces(); ++f) {
        QmFace* face = shell->GetFace(f);
        if (face == nullptr) continue;
        for (uint32_t l = 0; l < face->GetNumberOfLoops(); ++l) {
          QmLoop* loop = face->GetLoop(l);
          if (loop == nullptr || loop->GetOrientation() == 2) continue;
          if (loop->CheckConsistency(context, shell, &map, flags, nullptr) == 0) continue;
          const uint32_t n = loop->GetCoEdgeCount();
          // Without co-edges there is no chain to test: the failed loop check alone turns the
          // loop, and the result is not checked again.
          if (n == 0) {
            loop->SetOrientation(Flipped(loop->GetOrientation()));
            continue;
          }
          // One null co-edge, one free co-edge or one check with another result ends the scan and
          // leaves the loop alone. Getting through it also proves that all n co-edges are
          // non-null, which the trial below relies on when it dereferences them.
          bool everyChainBroken = true;
          for (uint32_t i = 0; i < n && everyChainBroken; ++i) {
            QmCoEdge* coEdge = loop->GetCoEdge(i);
            everyChainBroken = coEdge != nullptr && !IsFree(*coEdge) && check(*coEdge) == kChainBroken;
          }
          if (!everyChainBroken) continue;
          const uint8_t old = loop->GetOrientation();
          loop->SetOrientation(Flipped(old));
          // The turn is a trial: the first co-edge that still fails, for whatever reason, brings
          // the old orientation back.
          for (uint32_t i = 0; i < n; ++i) {
            if (check(*loop->GetCoEdge(i)) != 0) {
              loop->SetOrientation(old);
              break;
            }
          }
        }
      }
    }
  }
  return 0;
}

static uint32_t stMergeBrepData(QmBrepData& target, QmBrepData& source) {
  QmTopoContext* targetContext = target.GetTopoContext();
  QmTopoContext* sourceContext = source.GetTopoContext();
  if (targetContext == nullptr || sourceContext == nullptr) return Trace(kQmToolMissing, __LINE__);
  // Bodies that already share a context skip this step. For the others it comes first, so that a
  // refusal returns before the box or the connexes are touched.
  if (targetContext != sourceContext) {
    const int32_t status = QmTopoContext::MergeInto(*targetContext, *sourceContext);
    if (status != 0) return Trace(static_cast<uint32_t>(status), __LINE__);
  }
  if (target.HasBoundingBox() && source.HasBoundingBox()) {
    double a[6], b[6];
    uint32_t levelA = 0, levelB = 0;
    if (target.ComputeBoundingBox(a, false, &levelA) == 0 && source.ComputeBoundingBox(b, false, &levelB) == 0) {
      double merged[6];
      // Entries 0 to 2 are the minimum corner and 3 to 5 the maximum: (0,0,0, 1,1,1) and (2,-1,0,
      // 3,0,5) give (0,-1,0, 3,1,5).
      for (int k = 0; k < 3; ++k) {
        merged[k] = std::min(a[k], b[k]);
        merged[k + 3] = std::max(a[k + 3], b[k + 3]);
      }
      // The union replaces the target's box, with the better of the two
      // levels (the store takes a computed or approximate box; an exact
      // one is marked after).
      const uint8_t level = static_cast<uint8_t>(std::max(levelA, levelB)) & kQmBodyBoxLevelMask;
      // The flags are kept because the level bits are cleared before the store; if the store
      // fails, they are put back as they were.
      const uint8_t flags = target.GetFlags();
      target.SetFlags(static_cast<uint8_t>(flags & ~kQmBodyBoxLevelMask));
      if (target.SetBoundingBox(level == kQmBodyBoxExact ? kQmBodyBoxApproximate : level, merged) != 0)
        target.SetFlags(flags);
      else if (level == kQmBodyBoxExact)
        target.SetFlags(static_cast<uint8_t>((target.GetFlags() & ~kQmBodyBoxLevelMask) | kQmBodyBoxExact));
    }
  }
  const QmTopoContextMemoryGuard guard(source.GetTopoContext());
  if (source.GetTopoContext() != nullptr) source.GetTopoContext()->LoadFromDisk();
  QmArrayBase<QmCstPtr<QmConnex>>& connexes = source.GetConnexes();
  const uint32_t count = connexes.m_uiCount;
  // The front entry is taken each time, since its removal moves the rest up. A null entry is
  // dropped without being added. If the second of three connexes is refused, the first stays in
  // the target and the source keeps the other two.
  for (uint32_t i = 0; i < count && connexes.m_uiCount != 0; ++i) {
    const QmCstPtr<QmConnex> connex = connexes.m_pData[0];
    if (connex) {
      const uint32_t status = target.AddConnex(connex);
      if (status != 0) return Trace(status, __LINE__);
    }
    RemoveCountedPtrArrayAt(connexes, 0);
  }
  return 0;
}

}  // namespace QmBrepDataTools

namespace QmBrepDataTools {

uint32_t ComputeLoopMaxGap(const QmLoop& loop, double& gap, QmgVector3d& point) {
  return QmToolGuarded(kUnit, [&] { return stComputeLoopMaxGap(loop, gap, point); });
}

uint32_t FixLoopOrientations(QmBrepData& body) {
  return QmToolGuarded(kUnit, [&] { return stFixLoopOrientations(body); });
}

uint32_t MergeBrepData(QmBrepData& target, QmBrepData& source) {
  return QmToolGuarded(kUnit, [&] { return stMergeBrepData(target, source); });
}

}  // namespace QmBrepDataTools
