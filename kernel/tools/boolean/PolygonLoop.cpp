/*
 * Keeps the closed vertex lists of a face and the edits on them. Indices wrap modulo the segment
 * count, so the closing vertex is not reached through Next, Previous or At, while the container's
 * methods work on the vertex lists directly. Positions are plain indices: inserting a point or
 * erasing a loop shifts those behind it, and addresses taken earlier must be renewed. Single loop
 * accessors throw on a bad index, whereas the container's edits answer -1.
 */
#include "tools/boolean/PolygonLoop.h"

#include <algorithm>
#include <stdexcept>

#include "tessellation/QmPoolOfPoints.h"
#include "tools/boolean/BooleanTrace.h"

namespace QmKernelTools::Boolean::Tessellated {

namespace {
constexpr const char16_t* kUnit = u"tools/boolean/boolean_facepolygon_looppolygoncontainer";

// Guards the modulo in the callers below, which would otherwise divide by zero for a loop of no or
// one vertex.
uint64_t Segments(const PolygonLoop& loop) {
  const uint64_t m = loop.GetSegmentCount();
  if (m == 0) throw std::out_of_range("invalid vector subscript");
  return m;
}
}  // namespace

bool ReadPoolPoint(QmPoolOfPoints& pool, uint64_t offset, QmgVector3d& point) {
  // Offsets count floats, three to a point: 6 is point 2, while 7 is refused.
  if (offset % 3 != 0 || offset / 3 >= pool.GetNumberOfPoints()) return false;
  const float* p = pool.GetPointData(static_cast<uint32_t>(offset));
  point = QmgVector3d(p[0], p[1], p[2]);
  return true;
}

PolygonLoop::PolygonLoop(const std::vector<uint64_t>& poolOffsets) {
  m_aVertices.reserve(poolOffsets.size());
  for (uint64_t offset : poolOffsets) m_aVertices.push_back(LoopVertex{offset, eVertexUnknown, {}});
}

LoopVertex& PolygonLoop::Next(uint64_t i) {
  const uint64_t m = Segments(*this);
  // Reducing i first keeps the + 1 from overflowing. With 4 segments, Next(3) is (3 + 1) % 4 = 0.
  return m_aVertices[(i % m + 1) % m];
}

LoopVertex& PolygonLoop::Previous(uint64_t i) {
  const uint64_t m = Segments(*this);
  // Adding m before subtracting keeps the unsigned value from wrapping below zero: with 4
  // segments, Previous(0) is (0 + 4 - 1) % 4 = 3.
  return m_aVertices[(i % m + m - 1) % m];
}

LoopVertex& PolygonLoop::At(uint64_t i) { return m_aVertices[i % Segments(*this)]; }

int32_t PolygonLoop::GetIntersectionStatus(VertexStatus& statusOut) const {
  statusOut = eVertexUnknown;
  for (const LoopVertex& v : m_aVertices) {
    if (v.m_eStatus == eVertexUnknown) continue;
    if (statusOut == eVertexUnknown) {
      statusOut = v.m_eStatus;
    } else if (statusOut != v.m_eStatus) {
      statusOut = eVertexUnknown;
      return -1;
    }
  }
  return 0;
}

bool PolygonLoop::FindCommonContact(uint32_t& faceOut) const {
  faceOut = ~uint32_t{0};
  if (m_aVertices.empty()) return false;
  const size_t last = m_aVertices.size() - 1;  // the closing vertex is not asked
  // The set iterates in ascending order, so the first face that passes is the smallest.
  for (uint32_t face : m_aVertices[0].m_setContacts) {
    bool everywhere = true;
    for (size_t i = 1; i < last && everywhere; ++i) everywhere = m_aVertices[i].m_setContacts.count(face) != 0;
    if (everywhere) {
      faceOut = face;
      return true;
    }
  }
  return false;
}

bool PolygonLoop::IsPointInVertexAngle(uint64_t i, uint64_t pointIndex, QmPoolOfPoints& pool,
                                       const QmgVector3d& normal) {
  QmgVector3d p[4];
  const uint64_t offsets[4] = {Previous(i).uiPool, At(i).uiPool, Next(i).uiPool, pointIndex};
  for (int k = 0; k < 4; ++k)
    if (!ReadPoolPoint(pool, offsets[k], p[k])) return false;
  const QmgVector3d &a = p[0], &b = p[1], &c = p[2], &q = p[3];
  // Strict comparisons: a point on the line of an edge does not count as left of it.
  const bool left1 = (b - a).Cross(q - a).Dot(normal) > 0.0;
  const bool left2 = (c - b).Cross(q - b).Dot(normal) > 0.0;
  const bool convex = (b - a).Cross(c - a).Dot(normal) > 0.0;
  return convex ? (left1 && left2) : (left1 || left2);
}

void PolygonLoop::Reverse(bool swapInnerOuter) {
  std::reverse(m_aVertices.begin(), m_aVertices.end());
  if (!swapInnerOuter) return;
  if (m_eInnerStatus == eLoopInner)
    m_eInnerStatus = eLoopOuter;
  else if (m_eInnerStatus == eLoopOuter)
    m_eInnerStatus = eLoopInner;
}

PolygonLoop& LoopPolygonContainer::At(uint64_t i) {
  if (i >= m_aLoops.size()) throw std::out_of_range("invalid vector subscript");
  return m_aLoops[i];
}

const PolygonLoop& LoopPolygonContainer::At(uint64_t i) const {
  if (i >= m_aLoops.size()) throw std::out_of_range("invalid vector subscript");
  return m_aLoops[i];
}

int32_t LoopPolygonContainer::GetNextSegment(const PointOnSegment& position, uint64_t& next) const {
  if (position.uiLoop >= m_aLoops.size()) return TraceBooleanAnswering(200, -1, kUnit, __LINE__);
  const uint64_t count = m_aLoops[position.uiLoop].GetSegmentCount();
  if (count == 0) return TraceBooleanAnswering(200, -1, kUnit, __LINE__);
  next = (position.uiSeg + 1) % count;
  return 0;
}

int32_t LoopPolygonContainer::InsertPoint(uint64_t pointIndex, const PointOnSegment& position) {
  if (!(position.dSegParam > 0.0 && position.dSegParam < 1.0) || position.uiLoop >= m_aLoops.size())
    return TraceBooleanAnswering(200, -1, kUnit, __LINE__);
  std::vector<LoopVertex>& vertices = m_aLoops[position.uiLoop].m_aVertices;
  // The first test catches an all-ones uiSeg, for which uiSeg + 1 would wrap to 0 and pass the
  // second.
  if (position.uiSeg >= vertices.size() || position.uiSeg + 1 >= vertices.size())
    return TraceBooleanAnswering(200, -1, kUnit, __LINE__);
  // The copied start vertex brings its status and contacts along. Inserting X in segment 1 of A B
  // C A gives A B X C A, so the closing vertex stays last.
  LoopVertex inserted = vertices[position.uiSeg];
  inserted.uiPool = pointIndex;
  vertices.insert(vertices.begin() + static_cast<std::ptrdiff_t>(position.uiSeg + 1), std::move(inserted));
  return 0;
}

int32_t LoopPolygonContainer::AppendRotated(const PolygonLoop& loop, uint64_t start,
                                            std::vector<LoopVertex>& out) const {
  const std::vector<LoopVertex>& v = loop.m_aVertices;
  if (v.size() < 3 || start >= v.size() - 1) return TraceBooleanAnswering(200, -1, kUnit, __LINE__);
  // The closing vertex is left out here and the start vertex repeated below: A B C A from start 1
  // appends B C, then A B. The output must not be the loop's own vector, as the inserted ranges
  // point into that.
  out.insert(out.end(), v.begin() + static_cast<std::ptrdiff_t>(start), v.end() - 1);
  out.insert(out.end(), v.begin(), v.begin() + static_cast<std::ptrdiff_t>(start + 1));
  return 0;
}

void LoopPolygonContainer::RemoveDegenerateLoops() {
  // Running backwards, an erase moves only loops already examined.
  for (size_t i = m_aLoops.size(); i-- > 0;) {
    const std::vector<LoopVertex>& v = m_aLoops[i].m_aVertices;
    if (v.size() == 3 && v[0].m_eStatus != eVertexUnknown && v[0].m_eStatus == v[1].m_eStatus)
      m_aLoops.erase(m_aLoops.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void LoopPolygonContainer::ReverseAll(bool swapInnerOuter) {
  for (PolygonLoop& loop : m_aLoops) loop.Reverse(swapInnerOuter);
}

}  // namespace QmKernelTools::Boolean::Tessellated
