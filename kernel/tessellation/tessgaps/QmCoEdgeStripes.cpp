#include "tessellation/tessgaps/QmCoEdgeStripes.h"

#include "core/QmCstPtr.h"
#include "tessellation/QmPoolOfPoints.h"
#include "tessellation/QmStripe.h"
#include "tessellation/tessellationi/QmFaceDomainTessellation.h"
#include "tessellation/tessellationi/QmTessellationState.h"
#include "tessellation/tessgaps/QmStripeEntries.h"

namespace {
constexpr double kCoincident = 1e-12;

double Squared(const QmgVector3d& a, const QmgVector3d& b) {
  const double x = a.m_dX - b.m_dX, y = a.m_dY - b.m_dY, z = a.m_dZ - b.m_dZ;
  return x * x + y * y + z * z;
}

// The point's pool index, the point added to the pool when it has none.
uint32_t PoolIndexOf(QmEdgeTessPoint& point, QmPoolOfPoints& pool) {
  if (point.m_uiPoolIndex == kQmNoPoolIndex) point.m_uiPoolIndex = AddPointToPool(pool, point.m_oPoint);
  return point.m_uiPoolIndex;
}

struct StripePair {
  QmStripe& full;
  QmStripe& compact;
  QmPoolOfPoints& pool;
  bool refinement;
  uint32_t merges = 0;

  // Point k against the point before it (previous, index previousIndex).
  // shared: a pool index the point takes when it needs a new one.
  uint32_t Add(QmEdgeTessPoint& point, const QmgVector3d& previous, uint32_t previousIndex,
               uint32_t shared = kQmNoPoolIndex) {
    if (refinement || Squared(previous, point.m_oPoint) >= kCoincident) {
      ExtendTessFaceBox(point.m_oPoint);
      if (point.m_uiPoolIndex == kQmNoPoolIndex) point.m_uiPoolIndex = shared;
      const uint32_t index = PoolIndexOf(point, pool);
      AppendStripeEntry(full, index, point.m_oUV);
      AppendStripeEntry(compact, index, point.m_oUV);
      return index;
    }
    AppendStripeEntry(full, previousIndex, point.m_oUV);
    point.m_uiPoolIndex = previousIndex;
    ++merges;
    return previousIndex;
  }
};
}  // namespace

int32_t BuildCoEdgeStripes(QmLoopSeamContext& context, bool last, uint32_t /*faceIndex*/, bool own, bool noSplit,
                           QmArrayOfStripes& firstStripes, QmArrayOfStripes& secondStripes, uint8_t& outMerged,
                           uint8_t& outCrossing, QmUVArray* uvArray) {
  QmEdgeTessPointArray& points = *context.m_pPoints;
  const uint32_t n = points.m_uiCount;
  QmCstPtr<QmStripe> full(new QmStripe);
  QmCstPtr<QmStripe> compact(new QmStripe);
  ReserveStripeEntries(*full, n);
  ReserveStripeEntries(*compact, n);
  StripePair pair{*full, *compact, *context.m_pPool, context.m_bRefinement};
  uint32_t index = kQmNoPoolIndex;
  if (n != 0) {
    QmEdgeTessPoint& p0 = points[0];
    ExtendTessFaceBox(p0.m_oPoint);
    if (context.m_uiLastPointIndex == kQmNoPoolIndex) {
      index = PoolIndexOf(p0, pair.pool);
    } else {
      index = context.m_uiLastPointIndex;
      p0.m_uiPoolIndex = index;
    }
    AppendStripeEntry(*full, index, p0.m_oUV);
    AppendStripeEntry(*compact, index, p0.m_oUV);
  }
  // The closing chord, from the loop's last point to its first, tested
  // against the seams before the points get their pool indexes.
  QmOwnedEdgeTessPoints closing;
  if (last && n != 0) {
    const QmSeamDescription& seams = context.m_oSeams;
    context.m_pPoints = &context.m_aClosing;
    InsertSeamCrossings(context, false, noSplit, seams.m_dUMin, seams.m_dUMax, seams.m_dVMin, seams.m_dVMax,
                        seams.m_dUPeriod, seams.m_dVPeriod, seams.m_bClosedU, seams.m_bClosedV, seams.m_oUSeam,
                        seams.m_oVSeam, nullptr, nullptr, nullptr);
    context.m_pPoints = &points;
    closing = context.m_aClosing;
  }
  if (n != 0) {
    // A last point at the closing chord's first point (the loop's first
    // point, or the seam point in front of it) shares its pool point: a
    // closed curve or a seam gets no doubled point.
    uint32_t closingIndex = kQmNoPoolIndex;
    if (closing.m_uiCount != 0 && Squared(closing[0].m_oPoint, points[n - 1].m_oPoint) < kCoincident)
      closingIndex = closing[0].m_uiPoolIndex;
    // A closed curve (a circle through its seam vertex) ends on its own
    // first pool point, whatever UV each end has.
    else if (n > 1 && Squared(points[0].m_oPoint, points[n - 1].m_oPoint) < kCoincident)
      closingIndex = points[0].m_uiPoolIndex;
    for (uint32_t k = 1; k < n; ++k)
      index = pair.Add(points[k], points[k - 1].m_oPoint, index,
                       k == n - 1 ? closingIndex : kQmNoPoolIndex);
    context.m_uiLastPointIndex = index;
  }
  if (last && n != 0) {
    const uint32_t m = closing.m_uiCount;
    if (m > 1) {
      for (uint32_t k = 0; k < m; ++k) {
        QmEdgeTessPoint c = closing[k];
        const QmgVector3d previous = points[points.m_uiCount - 1].m_oPoint;
        const QmgVector2d previousUV = uvArray != nullptr && uvArray->GetCount() != 0
                                           ? (*uvArray)[uvArray->GetCount() - 1]
                                           : QmgVector2d();
        if (k == 0) {
          // The seam point in front of the loop's first point: the full
          // stripe only.
          if (uvArray != nullptr) uvArray->Append(c.m_oUV);
          index = PoolIndexOf(c, pair.pool);
          AppendStripeEntry(*full, index, c.m_oUV);
          ++pair.merges;
        } else if (k + 1 < m) {
          if (uvArray != nullptr) uvArray->Append(c.m_oUV);
          index = pair.Add(c, previous, index);
        } else {
          if (uvArray != nullptr) uvArray->Append(previousUV);
          if (!pair.refinement && Squared(previous, c.m_oPoint) < kCoincident) {
            AppendStripeEntry(*full, index, c.m_oUV);
            c.m_uiPoolIndex = index;
            ++pair.merges;
          } else {
            index = pair.Add(c, previous, index);
          }
        }
        AppendEdgeTessPoint(points, c);
      }
      context.m_uiLastPointIndex = index;
    }
  }
  firstStripes.Add(full.Get());
  outMerged = 0;
  if (pair.merges == 0) {
    SetStripeKind(*full, own ? 1 : 2);
    secondStripes.Add(full.Get());
  } else {
    SetStripeKind(*compact, own ? 1 : 2);
    outMerged = 1;
    secondStripes.Add(compact.Get());
  }
  outCrossing = context.m_ucCrossingTested;
  return 0;
}
