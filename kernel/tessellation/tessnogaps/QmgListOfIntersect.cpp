/*
 * Collects segments in the UV plane and finds the points where two of them cross. AddSegment only
 * appends; FindIntersections rebuilds the crossings from all segments, so crossings found earlier
 * do not cover segments added since. Each crossing names its two segments by their index in the
 * order of adding.
 */
#include "tessellation/tessnogaps/QmgListOfIntersect.h"

#include <algorithm>
#include <vector>

namespace {

// Twice the signed area of triangle o, a, b: positive when b lies left of the line from o to a,
// zero when all three are in line.
double Cross(const QmgVector2d& o, const QmgVector2d& a, const QmgVector2d& b) {
  return (a.m_dX - o.m_dX) * (b.m_dY - o.m_dY) - (a.m_dY - o.m_dY) * (b.m_dX - o.m_dX);
}

// Proper crossing: each segment's ends lie strictly on both sides of the
// other's line.
bool CrossProperly(const QmgIntersectRecord& s, const QmgIntersectRecord& t, QmgVector2d& at) {
  const double d1 = Cross(s.m_previous, s.m_point, t.m_previous);
  const double d2 = Cross(s.m_previous, s.m_point, t.m_point);
  const double d3 = Cross(t.m_previous, t.m_point, s.m_previous);
  const double d4 = Cross(t.m_previous, t.m_point, s.m_point);
  // Strict signs on both sides reject an end that just touches the other line, and collinear
  // overlaps, where the values are zero.
  if (!((d1 > 0.0 && d2 < 0.0) || (d1 < 0.0 && d2 > 0.0))) return false;
  if (!((d3 > 0.0 && d4 < 0.0) || (d3 < 0.0 && d4 > 0.0))) return false;
  // The signs differ here, so the divisor is never zero and r lies between 0 and 1: d1 = 1 and d2
  // = -3 give 0.25, a quarter of the way along t.
  const double r = d1 / (d1 - d2);
  at = QmgVector2d(t.m_previous.m_dX + r * (t.m_point.m_dX - t.m_previous.m_dX),
                   t.m_previous.m_dY + r * (t.m_point.m_dY - t.m_previous.m_dY));
  return true;
}

bool SharesEnd(const QmgIntersectRecord& s, const QmgIntersectRecord& t) {
  return s.m_previous == t.m_previous || s.m_previous == t.m_point || s.m_point == t.m_previous ||
         s.m_point == t.m_point;
}

}  // namespace

QmgListOfIntersect::~QmgListOfIntersect() = default;

void QmgListOfIntersect::Assign(const QmgListOfIntersect& other) {
  // Without this, assigning a list to itself would empty it, as the counts are reset before
  // copying.
  if (&other == this) return;
  m_aSegments.m_uiCount = 0;
  m_aCrossings.m_uiCount = 0;
  if (m_aSegments.GetCapacity() < other.m_aSegments.GetCount()) m_aSegments.SetCapacity(other.m_aSegments.GetCount());
  if (m_aCrossings.GetCapacity() < other.m_aCrossings.GetCount())
    m_aCrossings.SetCapacity(other.m_aCrossings.GetCount());
  for (uint32_t i = 0; i < other.m_aSegments.GetCount(); ++i) m_aSegments.Append(other.m_aSegments[i]);
  for (uint32_t i = 0; i < other.m_aCrossings.GetCount(); ++i) m_aCrossings.Append(other.m_aCrossings[i]);
}

void QmgListOfIntersect::AddSegment(const QmgVector2d& from, const QmgVector2d& to) {
  QmgIntersectRecord record;
  // Index of the segment added just before, -1 for the first.
  record.m_iLink = static_cast<int32_t>(m_aSegments.GetCount()) - 1;
  record.m_previous = from;
  record.m_point = to;
  m_aSegments.Append(record);
}

uint32_t QmgListOfIntersect::FindIntersections() {
  m_aCrossings.m_uiCount = 0;
  const uint32_t n = m_aSegments.GetCount();
  // Sweep along u: segments sorted by their smallest u; each one is only
  // compared with the segments whose u range starts before its own ends.
  std::vector<uint32_t> order(n);
  for (uint32_t i = 0; i < n; ++i) order[i] = i;
  auto low = [this](uint32_t i) { return std::min(m_aSegments[i].m_previous.m_dX, m_aSegments[i].m_point.m_dX); };
  auto high = [this](uint32_t i) { return std::max(m_aSegments[i].m_previous.m_dX, m_aSegments[i].m_point.m_dX); };
  std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return low(a) < low(b); });
  for (uint32_t a = 0; a < n; ++a) {
    const QmgIntersectRecord& s = m_aSegments[order[a]];
    const double end = high(order[a]);
    // Starts are in ascending order, so the first one past this end rules out the rest: a segment
    // over u 0 to 2 stops at a start of 3.
    for (uint32_t b = a + 1; b < n && low(order[b]) <= end; ++b) {
      const QmgIntersectRecord& t = m_aSegments[order[b]];
      // Neighbours in a chain meet at a common end, which is no crossing.
      if (SharesEnd(s, t)) continue;
      QmgVector2d at;
      if (!CrossProperly(s, t, at)) continue;
      QmgIntersectRecord crossing;
      crossing.m_point = at;
      // Sweep order depends on u, so the lower index is put first to give each pair one fixed
      // form.
      crossing.m_aiSegments[0] = static_cast<int32_t>(std::min(order[a], order[b]));
      crossing.m_aiSegments[1] = static_cast<int32_t>(std::max(order[a], order[b]));
      m_aCrossings.Append(crossing);
    }
  }
  return m_aCrossings.GetCount();
}
