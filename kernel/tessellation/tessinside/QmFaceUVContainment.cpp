#include "tessellation/tessinside/QmFaceUVContainment.h"

#include <algorithm>

#include "tessellation/tessinside/QmFaceRecordLoops.h"

namespace {

constexpr uint16_t kUnknownLoop = 0xFFFF;

struct CrossingCounts {
  uint32_t above = 0;
  uint32_t below = 0;
};

// Whether a vertical ray at the point's u meets the segment's u range.
inline bool InColumn(double au, double bu, double u) { return std::min(au, bu) <= u && u < std::max(au, bu); }

// Counts the segment from a to b when a vertical ray from the point
// crosses it, above or below the point.
inline void CountCrossing(double au, double av, double bu, double bv, const QmgVector2d& p, CrossingCounts& counts) {
  const double cross = (p.m_dY - av) * (bu - au) - (p.m_dX - au) * (bv - av);
  if (cross == 0.0) return;
  if (!InColumn(au, bu, p.m_dX)) return;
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

// Counts the segments of one polyline (pairs of doubles) that a vertical
// ray from the point crosses above and below it.
void CountCrossings(const QmTArray<double>& polyline, const QmgVector2d& p, CrossingCounts& counts) {
  const uint32_t points = polyline.GetCount() / 2;
  const double* xy = polyline.GetData();
  for (uint32_t k = 1; k < points; ++k)
    CountCrossing(xy[2 * (k - 1)], xy[2 * (k - 1) + 1], xy[2 * k], xy[2 * k + 1], p, counts);
}

bool InsideByCounts(const CrossingCounts& counts) { return (counts.above & 1u) != 0 || (counts.below & 1u) != 0; }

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
  return InsideByCounts(counts);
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

QmUVColumnContainment::QmUVColumnContainment(const QmSolidFaceTessData& face, double u) : m_dU(u) {
  const QmStripeSets& loops = GetContainmentLoops(face);
  m_loopEnds.reserve(loops.m_uiCount);
  for (uint32_t l = 0; l < loops.m_uiCount; ++l) {
    if (!loops.m_pData[l]) {
      m_loopEnds.push_back(kNullLoop);
      continue;
    }
    const QmArrayOfStripes& stripes = *loops.m_pData[l];
    const uint32_t count = stripes.GetCount();
    if (count == 0 || stripes.GetStripe(count - 1).m_aParameters.GetCount() < 2 || IsOnePointLoop(stripes)) {
      m_loopEnds.push_back(kNoArea);
      continue;
    }
    for (uint32_t s = 0; s < count; ++s) {
      const QmStripe& stripe = stripes.GetStripe(s);
      for (const QmTArray<double>* polyline : {&stripe.m_aBoundaryStart, &stripe.m_aParameters, &stripe.m_aBoundaryEnd}) {
        const uint32_t points = polyline->GetCount() / 2;
        const double* xy = polyline->GetData();
        for (uint32_t k = 1; k < points; ++k)
          if (InColumn(xy[2 * (k - 1)], xy[2 * k], u))
            m_segments.push_back(Segment{xy[2 * (k - 1)], xy[2 * (k - 1) + 1], xy[2 * k], xy[2 * k + 1]});
      }
    }
    m_loopEnds.push_back(static_cast<uint32_t>(m_segments.size()));
  }
}

int QmUVColumnContainment::FindLoop(double v) const {
  const QmgVector2d point(m_dU, v);
  int inside = -1;
  uint32_t begin = 0;
  for (uint32_t l = 0; l < m_loopEnds.size(); ++l) {
    const uint32_t end = m_loopEnds[l];
    if (end == kNullLoop) ThrowStrongAssertFailed();
    if (end == kNoArea) continue;
    CrossingCounts counts;
    for (uint32_t k = begin; k < end; ++k) {
      const Segment& s = m_segments[k];
      CountCrossing(s.au, s.av, s.bu, s.bv, point, counts);
    }
    begin = end;
    if (!InsideByCounts(counts)) continue;
    if (inside >= 0) return -1;
    inside = static_cast<int>(l);
  }
  return inside;
}
