#include "tessellation/tessinside/QmFaceUVContainment.h"

#include <algorithm>

#include "tessellation/tessinside/QmFaceRecordLoops.h"

namespace {

constexpr uint16_t kUnknownLoop = 0xFFFF;

struct CrossingCounts {
  uint32_t above = 0;
  uint32_t below = 0;
};

// Counts the segments of one polyline (pairs of doubles) that a vertical
// ray from the point crosses above and below it.
void CountCrossings(const QmTArray<double>& polyline, const QmgVector2d& p, CrossingCounts& counts) {
  const uint32_t points = polyline.GetCount() / 2;
  const double* xy = polyline.GetData();
  for (uint32_t k = 1; k < points; ++k) {
    const double au = xy[2 * (k - 1)], av = xy[2 * (k - 1) + 1];
    const double bu = xy[2 * k], bv = xy[2 * k + 1];
    const double cross = (p.m_dY - av) * (bu - au) - (p.m_dX - au) * (bv - av);
    if (cross == 0.0) continue;
    if (!(std::min(au, bu) <= p.m_dX && p.m_dX < std::max(au, bu))) continue;
    if (std::min(av, bv) > p.m_dY) {
      ++counts.above;
    } else if (p.m_dY > std::max(av, bv)) {
      ++counts.below;
    } else if (bu > au) {
      if (cross > 0.0) ++counts.below; else ++counts.above;
    } else {
      if (cross > 0.0) ++counts.above; else ++counts.below;
    }
  }
}

// A loop whose points are all one pool point: a vertex loop, the pole a
// side of the domain collapses to. Its parameter points run along that
// side, but it bounds no area, and a ray through the face crosses it as it
// crosses the face's own border there.
bool IsOnePointLoop(const QmArrayOfStripes& stripes) {
  int point = -1;
  for (uint32_t s = 0; s < stripes.GetCount(); ++s) {
    const QmTArray<int>& indexes = stripes.GetStripe(s).m_aIndexes;
    for (uint32_t k = 0; k < indexes.GetCount(); ++k) {
      if (indexes[k] < 0) return false;
      if (point < 0) point = indexes[k];
      else if (indexes[k] != point) return false;
    }
  }
  return point >= 0;
}

}  // namespace

bool IsUVPointInsideLoop(const QmSolidFaceTessData& face, int loop, const QmgVector2d& point) {
  if (loop < 0) ThrowStrongAssertFailed();
  const QmStripeSets& loops = GetContainmentLoops(face);
  if (static_cast<uint32_t>(loop) >= loops.m_uiCount) return false;
  const QmArrayOfStripes& stripes = GetStripeSet(loops, static_cast<uint32_t>(loop));
  const uint32_t count = stripes.GetCount();
  if (count == 0 || stripes.GetStripe(count - 1).m_aParameters.GetCount() < 2 || IsOnePointLoop(stripes)) return false;
  CrossingCounts counts;
  for (uint32_t s = 0; s < count; ++s) {
    const QmStripe& stripe = stripes.GetStripe(s);
    CountCrossings(stripe.m_aBoundaryStart, point, counts);
    CountCrossings(stripe.m_aParameters, point, counts);
    CountCrossings(stripe.m_aBoundaryEnd, point, counts);
  }
  return (counts.above & 1u) != 0 || (counts.below & 1u) != 0;
}

int FindUVPointFaceLoop(const QmSolidFaceTessData& face, const QmgVector2d& point) {
  const uint32_t loops = GetContainmentLoops(face).m_uiCount;
  int inside = -1;
  for (uint32_t i = 0; i < loops; ++i) {
    if (!IsUVPointInsideLoop(face, static_cast<int>(i), point)) continue;
    if (inside >= 0) return -1;
    inside = static_cast<int>(i);
  }
  return inside;
}

bool IsUVPointInsideFace(QmSolidFaceTessData& face, const QmgVector2d& point) {
  if (GetContainmentLoops(face).m_uiCount == 0) return true;
  const int inside = FindUVPointFaceLoop(face, point);
  if (inside < 0) return false;
  // The closed loops of a record closed along a seam are regions, not the
  // face's loops: their index names no loop.
  if (face.m_usOuterLoop == kUnknownLoop && !IsClosedLoopFaceRecord(face))
    face.m_usOuterLoop = static_cast<uint16_t>(inside);
  return true;
}
