/*
 * Keeps the points where a line meets a face's loops in a map ordered by parameter, so that each
 * entry's status covers the piece up to the next entry. AddPoint folds a point into a close
 * neighbour rather than storing it twice, SetOn marks the pieces between two entries, and Check
 * tests both ends of the map. Nothing here works out In or Out: those statuses arrive with the
 * intervals or are set from outside.
 */
#include "tools/boolean/LineClassification.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "tools/boolean/BooleanTrace.h"

namespace QmKernelTools::Boolean::Tessellated {

namespace {
constexpr const char16_t* kIntervalUnit = u"tools/boolean/boolean_facepolygon_lineinerval";
constexpr const char16_t* kLineUnit = u"tools/boolean/boolean_facepolygon_lineclassification";

double Distance(const QmgVector3d& a, const QmgVector3d& b) { return std::sqrt((a - b).SquaredLength()); }

void MergePositions(LineInterval& into, const std::vector<PointOnSegment>& positions) {
  std::vector<PointOnSegment>& merged = into.m_aPositions;
  merged.insert(merged.end(), positions.begin(), positions.end());
  // unique drops only adjacent duplicates, hence the sort; it can change the first position, which
  // GetLoop and GetSegment report.
  std::sort(merged.begin(), merged.end());
  merged.erase(std::unique(merged.begin(), merged.end()), merged.end());
}
}  // namespace

int32_t LineInterval::Check(const LoopPolygonContainer& loops, QmPoolOfPoints* pool, double tolerance) const {
  if (m_dParam == kNoParam) return m_aPositions.empty() ? 0 : TraceBooleanAnswering(200, -1, kIntervalUnit, __LINE__);
  for (const PointOnSegment& position : m_aPositions) {
    const int32_t status = position.Check(loops, pool, m_sPoint, tolerance);
    if (status != 0) return TraceBoolean(status, kIntervalUnit, __LINE__);
  }
  return 0;
}

void LineInterval::Reset() {
  m_aPositions.clear();
  m_dParam = kNoParam;
  m_uiIndexInPool = kNoIndex;
}

LineClassification::LineClassification(const LineFrame& frame, bool coplanar, bool addSentinel, double tolerance)
    : m_sLineFrame(frame), m_bCoplanar(coplanar), m_dTolerance(tolerance) {
  // The sentinel starts as eUnknown, so Check fails until its status is set to eOut.
  if (addSentinel) m_mIntervals.emplace(kNoParam, LineInterval());
}

LineClassification::Intervals::iterator LineClassification::AddPoint(const LineInterval& interval) {
  // With keys 1.0 and 2.0, a point at 1.5 is compared with 2.0 first, then 1.0; the entry it joins
  // keeps its own key, point and status.
  const Intervals::iterator next = m_mIntervals.lower_bound(interval.m_dParam);
  if (next != m_mIntervals.end()) {
    if (Distance(next->second.m_sPoint, interval.m_sPoint) < m_dTolerance) {
      MergePositions(next->second, interval.m_aPositions);
      return next;
    }
    if (next != m_mIntervals.begin()) {
      const Intervals::iterator previous = std::prev(next);
      if (previous->second.m_dParam != kNoParam &&
          Distance(previous->second.m_sPoint, interval.m_sPoint) < m_dTolerance) {
        MergePositions(previous->second, interval.m_aPositions);
        return previous;
      }
    }
  }
  return m_mIntervals.emplace(interval.m_dParam, interval).first;
}

int32_t LineClassification::Check() const {
  if (m_mIntervals.empty()) return TraceBooleanAnswering(200, 303, kLineUnit, __LINE__);
  if (m_mIntervals.begin()->second.m_eStatus != eOut) return TraceBooleanAnswering(200, -1, kLineUnit, __LINE__);
  if (m_mIntervals.rbegin()->second.m_eStatus != eOut) return TraceBooleanAnswering(200, -1, kLineUnit, __LINE__);
  return 0;
}

void LineClassification::SetOn(Intervals::iterator first, Intervals::iterator last) {
  // Given 3.0 and 1.0, the entry at 1.0 turns On and 3.0 keeps its status, which describes the
  // piece after it. An end iterator has no key to compare.
  if (first != m_mIntervals.end() && last != m_mIntervals.end() && first->first > last->first) std::swap(first, last);
  for (Intervals::iterator it = first; it != last && it != m_mIntervals.end(); ++it) it->second.m_eStatus = eOn;
}

}  // namespace QmKernelTools::Boolean::Tessellated
