/*
 * Walks the wire index array of a 3D wire tessellation and hands out one segment at a time as two
 * indexes, with two colour pointers on request. Each wire is a header, holding a point count and
 * two flags, followed by that many indexes. Initialize totals the segments and loads the first
 * wire; NextSegmentWithColors then calls NextWire whenever the current wire has none left. For {3,
 * 5, 6, 7, 0x20000002, 8, 9} the segments are 5-6, 6-7, 7-8 and 8-9.
 */
#include "accessor/Qm3DWireTessDataIterator.h"

#include "tessellation/Qm3DWireTessData.h"

namespace {

constexpr uint32_t kCountMask = 0x0FFFFFFFu;
constexpr uint32_t kClosed = 0x10000000u;
constexpr uint32_t kContinues = 0x20000000u;

}  // namespace

Qm3DWireTessDataIterator::Qm3DWireTessDataIterator(Qm3DWireTessData& tessellation) { Initialize(tessellation); }

// Keeps raw pointers into the tessellation's arrays, so these must stay alive and unresized during
// the walk.
void Qm3DWireTessDataIterator::Initialize(Qm3DWireTessData& tessellation) {
  m_puiIndexes = tessellation.m_aWireIndexes.GetData();
  m_uiIndexCount = tessellation.m_aWireIndexes.GetCount();
  m_iPosition = -1;
  m_bClosed = m_bContinues = m_bPreviousWire = false;
  m_bJoinPending = true;
  m_pucColor = m_pucColorEnd = nullptr;
  // Byte 0 holds flags, so an array of one byte has no colours.
  if (tessellation.m_aColors.GetCount() > 1) {
    const uint8_t flags = tessellation.m_aColors.GetData()[0];
    m_uiColorSize = (flags & 1) != 0 ? 4 : 3;
    m_bColorPerSegment = (flags & 2) != 0;
    m_pucColor = tessellation.m_aColors.GetData() + 1;
    m_pucColorEnd = tessellation.m_aColors.GetData() + tessellation.m_aColors.GetCount();
  }
  // The total: k - 1 per wire of k points, + 1 when closed or continuing a
  // previous non-empty wire.
  m_uiTotalSegments = 0;
  bool previous = false;
  // The 64-bit position keeps the sum from wrapping; a wire claiming more indexes than remain ends
  // the count, as it ends the walk in NextWire.
  for (uint64_t at = 0; at < m_uiIndexCount;) {
    const uint32_t header = m_puiIndexes[at];
    const uint32_t k = header & kCountMask;
    if (at + 1 + k > m_uiIndexCount) break;
    if (k != 0) {
      m_uiTotalSegments += k - 1;
      if ((header & kClosed) != 0 || ((header & kContinues) != 0 && previous)) ++m_uiTotalSegments;
      previous = true;
    }
    at += 1 + k;
  }
  m_uiRemaining = 0;
  m_iEnd = 0;
  if (!NextWire()) m_uiRemaining = 0;
}

bool Qm3DWireTessDataIterator::NextWire() {
  int64_t at = m_iPosition < 0 ? 0 : m_iEnd;
  // Must be read before m_iEnd moves on: a continuing wire joins from this point.
  if (m_iPosition >= 0) m_uiPreviousLast = m_puiIndexes[m_iEnd - 1];
  while (at < m_uiIndexCount) {
    const uint32_t header = m_puiIndexes[at];
    const uint32_t k = header & kCountMask;
    if (uint64_t(at) + 1 + k > m_uiIndexCount) break;
    if (k == 0) {
      ++at;
      continue;
    }
    m_uiPointCount = k;
    m_bClosed = (header & kClosed) != 0;
    m_bContinues = (header & kContinues) != 0;
    m_uiRemaining = m_bClosed || (m_bContinues && m_bPreviousWire) ? k : k - 1;
    m_bJoinPending = m_bContinues && m_bPreviousWire;
    m_bPreviousWire = true;
    m_iPosition = at + 1;
    m_uiFirstPoint = m_puiIndexes[at + 1];
    m_iEnd = at + 1 + k;
    return true;
  }
  m_iPosition = m_uiIndexCount;
  m_iEnd = m_uiIndexCount;
  m_uiRemaining = 0;
  return false;
}

int32_t Qm3DWireTessDataIterator::NextSegmentWithColors(uint32_t out[2], const uint8_t* colors[2]) {
  // Loops because a single-point wire may have no segments. Inside a wire the position stays below
  // m_iEnd, so reaching it means the walk is over and repeated calls keep returning -1.
  while (m_uiRemaining == 0)
    if (m_iPosition >= m_iEnd || !NextWire()) return -1;
  bool endsWire = false;
  if (m_bJoinPending) {
    out[0] = m_uiPreviousLast;
    out[1] = m_uiFirstPoint;
    m_bJoinPending = false;
  } else if (m_iPosition == m_iEnd - 1) {
    if (!m_bClosed) {
      m_uiRemaining = 0;
      return NextSegmentWithColors(out, colors);
    }
    out[0] = m_puiIndexes[m_iPosition];
    out[1] = m_uiFirstPoint;
    endsWire = true;
  } else {
    out[0] = m_puiIndexes[m_iPosition];
    out[1] = m_puiIndexes[m_iPosition + 1];
    ++m_iPosition;
    endsWire = m_iPosition == m_iEnd - 1 && !m_bClosed;
  }
  --m_uiRemaining;
  if (colors != nullptr) {
    colors[0] = colors[1] = nullptr;
    if (m_pucColor != nullptr) {
      // With colours per point, a segment's second colour is the next one in the array. If the
      // colours run short, both pointers stay null and the segment is still returned.
      const uint8_t* second = m_bColorPerSegment ? m_pucColor : m_pucColor + m_uiColorSize;
      if (second + m_uiColorSize <= m_pucColorEnd) {
        colors[0] = m_pucColor;
        colors[1] = second;
      }
      m_pucColor += m_uiColorSize;
      // An open wire of 3 points has 2 segments but 3 colours, so its last segment steps over two.
      if (!m_bColorPerSegment && endsWire) m_pucColor += m_uiColorSize;
    }
  }
  return 0;
}

int32_t Qm3DWireTessDataIterator::NextSegment(uint32_t out[2]) { return NextSegmentWithColors(out, nullptr); }
