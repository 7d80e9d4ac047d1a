// The insertion of a cutting segment into the loops of a planar face.
#include <cmath>
#include <utility>

#include "tools/boolean/BooleanTrace.h"
#include "tools/boolean/CuttingLine.h"
#include "tools/boolean/PolygonLoop.h"

namespace QmKernelTools::Boolean::Tessellated {

namespace {
constexpr const char16_t* kUnit = u"tools/boolean/boolean_facepolygon_looppolygoncontainer";
// Compared with a squared length, so ends up to 1e-12 apart count as one point.
constexpr double kZero = 1e-24;

// Unit vector from first to second, or the opposite when reversed. Ends that nearly coincide give
// the zero vector instead of a division by almost nothing; the triple products built on it are
// then 0, and the side is settled by the tie rule.
QmgVector3d Direction(const LineInterval& first, const LineInterval& second, bool reversed) {
  QmgVector3d d = second.m_sPoint - first.m_sPoint;
  if (reversed) d = d * -1.0;
  const double length2 = d.SquaredLength();
  return length2 > kZero ? d * (1.0 / std::sqrt(length2)) : QmgVector3d(0, 0, 0);
}

// Exact equality, without tolerance: a normal that differs in its last bit is another vector.
bool SameVector(const QmgVector3d& a, const QmgVector3d& b) {
  return a.m_dX == b.m_dX && a.m_dY == b.m_dY && a.m_dZ == b.m_dZ;
}

// The side against the faces of the other solid that meet along the
// segment, coplanar ones skipped; statusOut keeps its value when none is
// asked.
int32_t SideAgainstContactFaces(const InsertionContext& context, const CuttingSegment& segment, bool reversed,
                                VertexStatus& statusOut) {
  const QmgVector3d& b = context.m_pLineFrame->m_sBinormal;
  const QmgVector3d d = Direction(segment.First(), segment.Second(), reversed);
  for (uint32_t face : segment.m_setOtherFaces) {
    if (segment.m_setCoplanarFaces.count(face) != 0) continue;
    QmgVector3d n;
    const int32_t status = context.m_fOtherFaceNormal(face, n);
    if (status != 0) return TraceBoolean(status, kUnit, __LINE__);
    const double c = d.Cross(b).Dot(n);
    // An In is provisional, since a later face may still overturn it, while a single Out settles
    // the answer and ends the loop. On a tie (c is 0) the face counts as Out only if its normal
    // equals the binormal exactly.
    if (c > 0.0) {
      statusOut = eVertexIn;
    } else if (c < 0.0 || SameVector(b, n)) {
      statusOut = eVertexOut;
      break;
    } else {
      statusOut = eVertexIn;
    }
  }
  return 0;
}

// Replaces the contacts the vertex had; the branch for an existing edge merges them instead. The
// status of a vertex belongs to the edge that starts there.
void Mark(LoopVertex& vertex, VertexStatus status, const CuttingSegment& segment) {
  vertex.m_eStatus = status;
  vertex.m_setContacts = segment.m_setCoplanarFaces;
}

// Works on a copy because the rebuilt loops often hold the same vertex twice: once marked,
// starting the inserted edge, and once as it was, still starting its old edge.
LoopVertex Marked(const LoopVertex& vertex, VertexStatus status, const CuttingSegment& segment) {
  LoopVertex copy = vertex;
  Mark(copy, status, segment);
  return copy;
}

template <class It>
void Append(std::vector<LoopVertex>& out, It begin, It end) {
  out.insert(out.end(), begin, end);
}

// The ends of one insertion, swapped at most once.
class Ends {
 public:
  explicit Ends(CuttingSegment& segment) : m_rSegment(segment) {}
  const LineInterval& First() const { return m_rSegment.First(); }
  const LineInterval& Second() const { return m_rSegment.Second(); }
  // P1 and P2 need an end that lies on a loop: a free end may have no position to take the front
  // of.
  const PointOnSegment& P1() const { return First().m_aPositions.front(); }
  const PointOnSegment& P2() const { return Second().m_aPositions.front(); }
  // Flips the caller's segment itself, and the flip remains after the insertion, even a failed
  // one. First, Second, P1 and P2 read through the segment, so values copied earlier, such as l1
  // and l2, must be exchanged by hand. A second call changes nothing and answers false.
  bool Swap() {
    if (m_bSwapped) return false;
    m_bSwapped = true;
    m_rSegment.m_bReversed = !m_rSegment.m_bReversed;
    return true;
  }

 private:
  CuttingSegment& m_rSegment;
  bool m_bSwapped = false;
};

// The caller passes its own line so that the trace points to the check that failed. The result is
// the same default one as for a segment that is not to be inserted; only the trace tells them
// apart.
InsertionResult Missing(int line) {
  TraceBoolean(200, kUnit, line);
  return InsertionResult{};
}
}  // namespace

// Sign of (d x b) . n. With d = (1,0,0), b = (0,1,0) and n = (0,0,1) it is 1, hence In; reversed
// it is -1, hence Out.
VertexStatus SideOfSegment(const LineInterval& first, const LineInterval& second, const QmgVector3d& b,
                           const QmgVector3d& n, bool reversed) {
  const double c = Direction(first, second, reversed).Cross(b).Dot(n);
  if (c > 0.0) return eVertexIn;
  if (c < 0.0) return eVertexOut;
  return SameVector(b, n) ? eVertexOut : eVertexIn;
}

// status1Out is for the edge running from First to Second, status2Out for the way back. The result
// depends on the segment's present direction, so InsertSegment calls this only after its swaps.
int32_t LoopPolygonContainer::ComputeEndStatuses(const InsertionContext& context, const CuttingSegment& segment,
                                                 VertexStatus& status1Out, VertexStatus& status2Out) const {
  if (context.m_pLineFrame == nullptr) return TraceBoolean(200, kUnit, __LINE__);
  const LineFrame& frame = *context.m_pLineFrame;
  if (segment.m_setOtherFaces.size() == 1) {
    if (!segment.m_setCoplanarFaces.empty()) {
      status1Out = status2Out = eVertexUnknown;
      return 0;
    }
    status1Out = SideOfSegment(segment.First(), segment.Second(), frame.m_sBinormal, frame.m_sOtherBinormal, false);
    status2Out = status1Out == eVertexIn ? eVertexOut : eVertexIn;
    return 0;
  }
  if (segment.m_setOtherFaces.size() == 2) {
    if (!context.m_fOtherFaceNormal) return TraceBoolean(200, kUnit, __LINE__);
    if (segment.m_setCoplanarFaces.size() == 2) {
      status1Out = status2Out = eVertexUnknown;
      return 0;
    }
    // The way back is computed, not taken as the opposite: with two faces giving c of +1 and -1,
    // one of them is Out in either direction, so both statuses are Out.
    int32_t status = SideAgainstContactFaces(context, segment, false, status1Out);
    if (status == 0) status = SideAgainstContactFaces(context, segment, true, status2Out);
    return status == 0 ? 0 : TraceBoolean(status, kUnit, __LINE__);
  }
  return TraceBooleanAnswering(200, -1, kUnit, __LINE__);
}

// Chooses the case by the loops the two ends lie on: none, one, two different ones or the same
// one. The new vertex lists are built aside and stored once nothing can fail any more, so a
// refused insertion leaves the loops as they were.
InsertionResult LoopPolygonContainer::InsertSegment(CuttingSegment& segment, const InsertionContext& context) {
  Ends ends(segment);
  if (ends.First().m_eStatus != eToInsert || ends.Second().m_eStatus != eOut) return InsertionResult{};
  // Below, uiSeg serves as the index of the vertex an end lies on, so an end in the middle of an
  // edge cannot be handled.
  if (!ends.First().IsFreeOrAtVertex() || !ends.Second().IsFreeOrAtVertex()) return Missing(__LINE__);
  uint64_t l1 = ends.First().GetLoop(), l2 = ends.Second().GetLoop();
  VertexStatus st1 = eVertexUnknown, st2 = eVertexUnknown;
  InsertionResult result;

  if (l1 == kNoIndex && l2 == kNoIndex) {
    if (ComputeEndStatuses(context, segment, st1, st2) != 0) return Missing(__LINE__);
    PolygonLoop loop;
    loop.m_aVertices.push_back(LoopVertex{ends.First().m_uiIndexInPool, st1, segment.m_setCoplanarFaces});
    loop.m_aVertices.push_back(LoopVertex{ends.Second().m_uiIndexInPool, st2, segment.m_setCoplanarFaces});
    // A loop repeats its first vertex at the end. No edge starts at this copy, so it has no
    // status.
    loop.m_aVertices.push_back(LoopVertex{ends.First().m_uiIndexInPool, eVertexUnknown, {}});
    result.m_eType = eNewLoop;
    // Read before the push_back, the size is the index the new loop will get.
    result.m_aPositions[0] = PointOnSegment{m_aLoops.size(), 0, 0.0};
    m_aLoops.push_back(std::move(loop));
    return result;
  }

  if (l1 == kNoIndex || l2 == kNoIndex) {  // a slit from one loop's vertex to a free point
    // The rest of this case expects First on the loop and Second free.
    if (l1 == kNoIndex) {
      if (!ends.Swap()) return Missing(__LINE__);
      std::swap(l1, l2);
    }
    if (l1 >= m_aLoops.size()) return Missing(__LINE__);
    const uint64_t s = ends.P1().uiSeg;
    std::vector<LoopVertex>& v = m_aLoops[l1].m_aVertices;
    if (s + 1 >= v.size()) return Missing(__LINE__);
    if (ComputeEndStatuses(context, segment, st1, st2) != 0) return Missing(__LINE__);
    std::vector<LoopVertex> rebuilt;
    rebuilt.reserve(v.size() + 2);
    Append(rebuilt, v.begin(), v.begin() + static_cast<std::ptrdiff_t>(s));
    // For the loop A B C A, s = 1 and a free point X, the result is A B X B C A: the first B
    // starts the way out, X the way back, and the second B keeps its old mark for the edge to C.
    rebuilt.push_back(Marked(v[s], st1, segment));
    rebuilt.push_back(LoopVertex{ends.Second().m_uiIndexInPool, st2, segment.m_setCoplanarFaces});
    Append(rebuilt, v.begin() + static_cast<std::ptrdiff_t>(s), v.end());
    result.m_eType = eAddInLoop;
    result.m_aPositions[0] = result.m_aPositions[1] = ends.P1();
    // The vertex count before the insertion, so it must be read before v is replaced.
    result.m_uiCount0 = v.size();
    v = std::move(rebuilt);
    m_aLoops[l1].m_eInnerStatus = eLoopUnknown;
    return result;
  }

  if (l1 != l2) {  // a bridge between two loops
    // The lower loop receives the other, so that erasing l2 does not move l1. Loops after l2 move
    // down by one index.
    if (l2 < l1) {
      if (!ends.Swap()) return Missing(__LINE__);
      std::swap(l1, l2);
    }
    if (l2 >= m_aLoops.size() || ends.Second().m_uiIndexInPool == kNoIndex) return Missing(__LINE__);
    const std::vector<LoopVertex>& v1 = m_aLoops[l1].m_aVertices;
    const uint64_t s1 = ends.P1().uiSeg, s2 = ends.P2().uiSeg;
    if (s1 + 1 >= v1.size()) return Missing(__LINE__);
    if (ComputeEndStatuses(context, segment, st1, st2) != 0) return Missing(__LINE__);
    std::vector<LoopVertex> merged;
    merged.reserve(v1.size() + m_aLoops[l2].m_aVertices.size() + 1);
    Append(merged, v1.begin(), v1.begin() + static_cast<std::ptrdiff_t>(s1));
    merged.push_back(Marked(v1[s1], st1, segment));
    if (AppendRotated(m_aLoops[l2], s2, merged) != 0) return Missing(__LINE__);
    // The last vertex taken from the second loop starts the bridge back to v1[s1], which follows
    // again with its old mark.
    Mark(merged.back(), st2, segment);
    Append(merged, v1.begin() + static_cast<std::ptrdiff_t>(s1), v1.end());
    result.m_eType = eMergeTwoLoops;
    result.m_aPositions[0] = ends.P1();
    result.m_aPositions[1] = ends.P2();
    result.m_uiCount0 = v1.size();
    result.m_uiCount1 = m_aLoops[l2].m_aVertices.size();
    m_aLoops[l1].m_aVertices = std::move(merged);
    m_aLoops[l1].m_eInnerStatus = eLoopUnknown;
    m_aLoops.erase(m_aLoops.begin() + static_cast<std::ptrdiff_t>(l2));
    return result;
  }

  // Both ends on one loop.
  if (l1 >= m_aLoops.size()) return Missing(__LINE__);
  const uint64_t m = m_aLoops[l1].GetSegmentCount();
  // The last and the first edge are neighbours across the closing vertex, so their order is turned
  // round. With m = 4 and ends at 3 and 0, First must be at 3, for which next is 0.
  const bool wraps = (ends.P1().uiSeg == m - 1 && ends.P2().uiSeg == 0) ||
                     (ends.P1().uiSeg == 0 && ends.P2().uiSeg == m - 1);
  if (wraps ? ends.P1() < ends.P2() : ends.P1() > ends.P2()) {
    if (!ends.Swap()) return Missing(__LINE__);
  }
  uint64_t s1 = ends.P1().uiSeg, s2 = ends.P2().uiSeg;
  if (s1 >= m || s2 >= m) return Missing(__LINE__);
  std::vector<LoopVertex>& v = m_aLoops[l1].m_aVertices;
  const uint64_t next = s1 + 1 == m ? 0 : s1 + 1;
  if (s2 == next) {  // along edge s1: a mark of the existing edge
    // The mark goes to the vertex where the edge starts: 1 for ends at 1 and 2, and 3 for ends at
    // 3 and 0 in a loop of four edges.
    const uint64_t at = (s2 == s1 + 1 || (s2 + 1 != s1 && s2 < s1)) ? s1 : s2;
    if (at >= v.size()) return Missing(__LINE__);
    if (ComputeEndStatuses(context, segment, st1, st2) != 0) return Missing(__LINE__);
    // An edge marked earlier accepts only the same status again; a contradiction is refused before
    // anything is changed.
    if (v[at].m_eStatus != eVertexUnknown && v[at].m_eStatus != st1) return Missing(__LINE__);
    v[at].m_eStatus = st1;
    v[at].m_setContacts.insert(segment.m_setCoplanarFaces.begin(), segment.m_setCoplanarFaces.end());
    result.m_eType = eExistingSegment;
    return result;
  }

  // A split into two loops.
  if (s1 > s2) {
    if (!ends.Swap()) return Missing(__LINE__);
    std::swap(s1, s2);
  }
  if (ComputeEndStatuses(context, segment, st1, st2) != 0) return Missing(__LINE__);
  std::vector<LoopVertex> a, b;
  a.reserve(v.size());
  b.reserve(s2 - s1 + 2);
  Append(a, v.begin(), v.begin() + static_cast<std::ptrdiff_t>(s1));
  // For A B C D A with s1 = 1 and s2 = 3, a becomes A B D A and b becomes B C D B. The two loops
  // run along the segment in opposite directions, a with st1 from B and b with st2 from D.
  a.push_back(Marked(v[s1], st1, segment));
  Append(a, v.begin() + static_cast<std::ptrdiff_t>(s2), v.end());
  Append(b, v.begin() + static_cast<std::ptrdiff_t>(s1), v.begin() + static_cast<std::ptrdiff_t>(s2));
  b.push_back(Marked(v[s2], st2, segment));
  b.push_back(LoopVertex{ends.First().m_uiIndexInPool, eVertexUnknown, {}});
  result.m_eType = eSplitLoop;
  result.m_aPositions[0] = ends.P1();
  result.m_aPositions[1] = ends.P2();
  result.m_aPositions[2] = PointOnSegment{m_aLoops.size(), 0, 0.0};
  // Where the vertex of Second now stands in the shortened loop: D at index 2 in that example.
  result.m_aPositions[3] = PointOnSegment{l1, s1 + 1, 0.0};
  // v refers into m_aLoops, and the push_back below may move its elements, so v must be assigned
  // first.
  v = std::move(a);
  m_aLoops[l1].m_eInnerStatus = eLoopUnknown;
  PolygonLoop split;
  split.m_aVertices = std::move(b);
  m_aLoops.push_back(std::move(split));
  return result;
}

}  // namespace QmKernelTools::Boolean::Tessellated
