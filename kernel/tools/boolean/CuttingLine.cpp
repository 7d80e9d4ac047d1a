/*
 * Splits, tests and weeds out the pieces of the line along which another face cuts a planar face.
 * Each piece runs between two line intervals carrying a parameter on the line and positions on the
 * face's loops. Split and ContainsOnSegment work on one piece, while Check and
 * RemoveMarkedSegments go through the whole line, the latter acting on the marks set on the
 * pieces.
 */
#include "tools/boolean/CuttingLine.h"

#include <algorithm>

#include "tools/boolean/BooleanTrace.h"
#include "tools/boolean/PolygonLoop.h"

namespace QmKernelTools::Boolean::Tessellated {

namespace {
constexpr const char16_t* kLineUnit = u"tools/boolean/boolean_facepolygon_cuttingline";
constexpr const char16_t* kSegmentUnit = u"tools/boolean/boolean_facepolygon_cuttingsegment";
}  // namespace

void CuttingSegment::Reset() {
  m_sStart.Reset();
  m_sEnd.Reset();
  m_bToRemove = false;
}

int32_t CuttingSegment::Split(const LineInterval& point, CuttingSegment& secondOut) {
  // Copied before m_sEnd changes, so the second piece keeps the old end, the flags and the face
  // sets. A piece from 2 to 8 split at 5 becomes 2 to 5 and 5 to 8.
  secondOut = *this;
  const double lo = std::min(m_sStart.m_dParam, m_sEnd.m_dParam);
  const double hi = std::max(m_sStart.m_dParam, m_sEnd.m_dParam);
  // The ends may run in descending order, hence the sorted bounds. The negated test also refuses a
  // parameter that is NaN.
  if (!(lo <= point.m_dParam && point.m_dParam <= hi)) return TraceBooleanAnswering(200, 20, kSegmentUnit, __LINE__);
  m_sEnd = point;
  m_sEnd.m_eStatus = eOut;
  secondOut.m_sStart = point;
  secondOut.m_sStart.m_eStatus = eToInsert;
  return 0;
}

int32_t CuttingSegment::ContainsOnSegment(const LoopPolygonContainer& loops, const PointOnSegment& position,
                                          bool& insideOut) const {
  insideOut = false;
  if (m_sStart.m_aPositions.empty() || m_sEnd.m_aPositions.empty()) return 0;
  const PointOnSegment& s = m_sStart.m_aPositions.front();
  const PointOnSegment& e = m_sEnd.m_aPositions.front();
  if (s.uiLoop != position.uiLoop || e.uiLoop != position.uiLoop) return 0;
  const double t = position.dSegParam;
  const bool sOn = s.uiSeg == position.uiSeg, eOn = e.uiSeg == position.uiSeg;
  if (sOn && eOn) {
    insideOut = std::min(s.dSegParam, e.dSegParam) < t && t < std::max(s.dSegParam, e.dSegParam);
    return 0;
  }
  if (sOn || eOn) {
    const PointOnSegment& on = sOn ? s : e;
    const PointOnSegment& other = sOn ? e : s;
    uint64_t next = 0;
    const int32_t status = loops.GetNextSegment(on, next);
    if (status != 0) return TraceBoolean(status, kSegmentUnit, __LINE__);
    // Parameter 0 on the following segment is the corner that ends this one, so the piece covers
    // everything after on.dSegParam.
    if (other.uiSeg == next && other.dSegParam == 0.0) insideOut = t > on.dSegParam;
  }
  return 0;
}

int32_t CuttingLine::Check(const LoopPolygonContainer& loops, QmPoolOfPoints* pool, double tolerance) const {
  for (const CuttingSegment& segment : m_aSegments) {
    for (const LineInterval* end : {&segment.First(), &segment.Second()}) {
      const int32_t status = end->Check(loops, pool, tolerance);
      if (status != 0) return TraceBoolean(status, kLineUnit, __LINE__);
    }
  }
  return 0;
}

void CuttingLine::RemoveMarkedSegments() {
  m_aSegments.erase(std::remove_if(m_aSegments.begin(), m_aSegments.end(),
                                   [](const CuttingSegment& s) { return s.m_bToRemove; }),
                    m_aSegments.end());
}

}  // namespace QmKernelTools::Boolean::Tessellated
