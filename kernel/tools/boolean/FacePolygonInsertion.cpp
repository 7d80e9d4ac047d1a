// The insertion of a polygon face's cutting segments into its loops.
#include <atomic>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "qmkgeom/QmKGeomLineRoutines.h"
#include "tessellation/QmPoolOfPointsFastFind.h"
#include "tools/boolean/BooleanTrace.h"
#include "tools/boolean/FacePolygon.h"
#include "tools/boolean/FacePolygonDump.h"
#include "tools/boolean/TessellatedSolid.h"

namespace QmKernelTools::Boolean::Tessellated {

namespace {
// Turns the cutting segments of a face into edges of its loops, in stages that Split runs in a
// fixed order. The ends first become pool points and loop vertices, then segments are cut at free
// ends lying on them, equal segments of different lines are folded into one, and last the segments
// go into the loops one by one. The stages share m_sLoops and m_aCuttingLines, tied together by
// positions of loop, segment and parameter. A change to a loop can shift these numbers, so the
// positions are rewritten before the next change.
constexpr const char16_t* kUnit = u"tools/boolean/boolean_tess_face_polygon";

// Numbers the insertions of the process in the dump labels; never reset.
std::atomic<uint64_t> g_ullInsertionCounter{0};

const char* TypeWord(InsertionType type) {
  switch (type) {
    case eInsertionUnknown:
      return " Unknown";
    case eNewLoop:
      return " NewLoop";
    case eAddInLoop:
      return " AddInLoop";
    case eSplitLoop:
      return " SplitLoop";
    case eMergeTwoLoops:
      return " MergeTwoLoops";
    case eExistingSegment:
      return " ExistingSegment";
    case eOnSegment:
      return " OnSegment";
    default:
      return " MissingInsertionType";
  }
}

// The end and the opposite end of a segment, first then second.
struct EndPair {
  LineInterval* m_pEnd;
  LineInterval* m_pOpposite;
};

// The first end comes first; UpdateAfterSplitLoop counts on that order, since it treats the second
// end knowing that the first has already been renumbered.
std::vector<EndPair> EndsOf(CuttingSegment& segment) {
  return {{&segment.First(), &segment.Second()}, {&segment.Second(), &segment.First()}};
}

// The reference of vertex i of the loop (modulo its segments).
uint64_t VertexReference(PolygonLoop& loop, uint64_t i) { return loop.At(i).uiPool; }

int32_t CheckPosition(const LoopPolygonContainer& loops, QmPoolOfPoints* pool, const PointOnSegment& position,
                      const LineInterval& end, double tolerance) {
  if (const int32_t status = position.Check(loops, pool, end.m_sPoint, tolerance); status != 0)
    return TraceBoolean(status, kUnit, __LINE__);
  return 0;
}
}  // namespace

uint64_t FacePolygon::GetInsertionCount() { return g_ullInsertionCounter.load(); }

// Works on the face in place: a nonzero status leaves the loops and lines as far as they had got.
int32_t FacePolygon::Split(Solid& other, double tolerance) {
  if (m_pOwner == nullptr) return TraceBoolean(200, kUnit, __LINE__);
  QmCstPtr<QmPoolOfPointsFastFind> pool(GetOwnerPool());
  if (pool.Get() == nullptr) return TraceBoolean(200, kUnit, __LINE__);
  DumpFacePolygon(std::string(), *this, "InsertSegments_01_Start", true, nullptr);
  for (const CuttingLine& line : m_aCuttingLines)
    if (const int32_t status = line.Check(m_sLoops, pool.Get(), tolerance); status != 0)
      return TraceBoolean(status, kUnit, __LINE__);
  if (const int32_t status = InsertPoints(tolerance); status != 0) return TraceBoolean(status, kUnit, __LINE__);
  DumpFacePolygon(std::string(), *this, "InsertSegments_02_AfterPointInsertion", true, nullptr);
  if (const int32_t status = SplitInsertSegment(tolerance); status != 0) return TraceBoolean(status, kUnit, __LINE__);
  DumpFacePolygon(std::string(), *this, "InsertSegments_03_AfterSplitInsertSegment", true, nullptr);
  // Folding comes after the splitting, since partly overlapping segments have equal ends only once
  // they are cut at each other's ends.
  MergeCuttingSegment();
  DumpFacePolygon(std::string(), *this, "InsertSegments_04_AfterMergeCuttingSegment", true, nullptr);

  InsertionContext context;
  context.m_fOtherFaceNormal = [&other](uint32_t face, QmgVector3d& normal) {
    return other.GetFaceNormal(face, normal);
  };
  const DumpSet set("InsertPoints_04_DuringInsertion", *this, "Face");
  uint64_t pass = 0;
  for (size_t c = 0; c < m_aCuttingLines.size(); ++c) {
    // The frame is pointed to inside m_aCuttingLines, so that vector must not grow or be reordered
    // while the insertion runs.
    context.m_pLineFrame = &m_aCuttingLines[c].m_sLineFrame;
    for (size_t g = 0; g < m_aCuttingLines[c].m_aSegments.size(); ++g, ++pass) {
      CuttingSegment& segment = m_aCuttingLines[c].m_aSegments[g];
      // Set before the updates below, which pass over treated segments: the positions of this one
      // are used up and need no renumbering.
      segment.m_bTreated = true;
      const InsertionResult result = m_sLoops.InsertSegment(segment, context);
      if (result.m_eType == eMissingInsertionType) return TraceBooleanAnswering(200, -1, kUnit, __LINE__);
      const std::string label = "Iter" + std::to_string(g_ullInsertionCounter.fetch_add(1)) + " Pass" +
                                std::to_string(pass) + TypeWord(result.m_eType);
      DumpFacePolygon(std::string(), *this, "InsertSegments_05_DuringInsertion " + label, true, set.File());
      // Lines before c hold treated segments only, so the update starts at c, whose own remaining
      // segments still need it.
      for (size_t d = c; d < m_aCuttingLines.size(); ++d)
        if (const int32_t status = UpdateAfterInsertion(result, m_aCuttingLines[d], tolerance); status != 0)
          return TraceBoolean(status, kUnit, __LINE__);
      DumpFacePolygon(std::string(), *this, "InsertSegments_06_AfterUpdate " + label, true, set.File());
    }
  }
  DumpFacePolygon(std::string(), *this, "InsertSegments_07_End", false, nullptr);
  return 0;
}

// Resolves every end to a pool point, drops segments whose two ends fall on one point, shares loop
// positions between ends on the same point, and then has InsertPoint make these places loop
// vertices. Later stages compare the pool references set here in place of coordinates.
int32_t FacePolygon::InsertPoints(double tolerance) {
  DumpFacePolygon(std::string(), *this, "InsertPoints_01_Start", true, nullptr);
  if (m_pOwner == nullptr) return 200;
  QmCstPtr<QmPoolOfPointsFastFind> pool(GetOwnerPool());
  if (pool.Get() == nullptr) return TraceBoolean(200, kUnit, __LINE__);
  std::map<uint64_t, PointOnSegment> positionOf;  // by pool reference
  std::map<uint64_t, uint32_t> freeEnds;          // ends without position, by reference
  for (CuttingLine& line : m_aCuttingLines) {
    for (CuttingSegment& segment : line.m_aSegments) {
      for (LineInterval* end : {&segment.First(), &segment.Second()}) {
        end->m_uiIndexInPool = m_pOwner->FindOrAddPoint(end->m_sPoint, tolerance);
        if (!end->m_aPositions.empty())
          positionOf[end->m_uiIndexInPool] = end->m_aPositions.front();
        else
          ++freeEnds[end->m_uiIndexInPool];
      }
      // The segment has shrunk to a point. It is only marked, as erasing would disturb the running
      // loop; positions already copied to positionOf stay usable for other ends.
      if (segment.First().m_uiIndexInPool == segment.Second().m_uiIndexInPool) segment.m_bToRemove = true;
    }
    line.RemoveMarkedSegments();
  }
  // An end on a point that another end finds on a loop takes that place.
  for (const auto& [reference, position] : positionOf) {
    if (freeEnds.count(reference) == 0) continue;
    for (CuttingLine& line : m_aCuttingLines)
      for (CuttingSegment& segment : line.m_aSegments)
        for (LineInterval* end : {&segment.First(), &segment.Second()})
          if (end->m_uiIndexInPool == reference && end->m_aPositions.empty()) end->m_aPositions.push_back(position);
  }
  DumpFacePolygon(std::string(), *this, "InsertPoints_02_AddPtInPool", true, nullptr);
  // Both loops go by index and read the size anew, since InsertPoint may append segments to a
  // line. The appended ones are visited too, and a reallocation leaves no stale iterator behind.
  for (size_t c = 0; c < m_aCuttingLines.size(); ++c)
    for (size_t g = 0; g < m_aCuttingLines[c].m_aSegments.size(); ++g)
      for (int k = 0; k < 2; ++k) {
        // A copy: the insertion renumbers the segments and may append some.
        const CuttingSegment& segment = m_aCuttingLines[c].m_aSegments[g];
        const LineInterval end = k == 0 ? segment.First() : segment.Second();
        if (const int32_t status = InsertPoint(end, tolerance); status != 0)
          return TraceBoolean(status, kUnit, __LINE__);
      }
  DumpFacePolygon(std::string(), *this, "InsertPoints_03_End", true, nullptr);
  return 0;
}

// Makes each position of the end a vertex of its loop. A vertex put into segment s at t leaves s
// as the part before it and makes s + 1 the part after it. Positions on that loop are therefore
// rewritten, and cutting segments that pass over the place are cut there too.
int32_t FacePolygon::InsertPoint(const LineInterval& end, double tolerance) {
  QmPoolOfPointsFastFind* pool = GetOwnerPool();
  if (pool == nullptr) return TraceBoolean(200, kUnit, __LINE__);
  // The end's own positions move with the loops as its points go in.
  std::vector<PointOnSegment> positions = end.m_aPositions;
  for (size_t i = 0; i < positions.size(); ++i) {
    const PointOnSegment p = positions[i];
    if (p.IsAtSegmentStart()) continue;
    const uint64_t l = p.uiLoop, s = p.uiSeg;
    const double t = p.dSegParam;
    // Which segments cover the place, read before the loop changes.
    std::vector<std::vector<char>> covers(m_aCuttingLines.size());
    for (size_t c = 0; c < m_aCuttingLines.size(); ++c) {
      covers[c].resize(m_aCuttingLines[c].m_aSegments.size(), 0);
      for (size_t g = 0; g < m_aCuttingLines[c].m_aSegments.size(); ++g) {
        bool inside = false;
        if (const int32_t status = m_aCuttingLines[c].m_aSegments[g].ContainsOnSegment(m_sLoops, p, inside);
            status != 0)
          return TraceBoolean(status, kUnit, __LINE__);
        covers[c][g] = inside ? 1 : 0;
      }
    }
    if (const int32_t status = m_sLoops.InsertPoint(end.m_uiIndexInPool, p); status != 0)
      return TraceBoolean(status, kUnit, __LINE__);
    // Takes positions from the old numbering to the new one. With s = 3 and t = 0.25, a place at
    // 0.5 of segment 3 goes to segment 4 at 0.25 / 0.75 = 1/3, one at 0.1 stays in segment 3 at
    // 0.1 / 0.25 = 0.4, and segment 5 becomes 6.
    auto renumber = [&](uint64_t reference, std::vector<PointOnSegment>& list) {
      for (PointOnSegment& q : list) {
        if (q.uiLoop != l) continue;
        // A place of the same pool point becomes the new vertex itself, with parameter exactly 0,
        // even if its own parameter differed slightly from t.
        if (reference == end.m_uiIndexInPool && q.uiSeg == s) {
          q = PointOnSegment{l, s + 1, 0.0};
        } else if (q.uiSeg > s) {
          ++q.uiSeg;
        } else if (q.uiSeg == s) {
          q = q.dSegParam >= t ? PointOnSegment{l, s + 1, (q.dSegParam - t) / (1.0 - t)}
                               : PointOnSegment{l, s, q.dSegParam / t};
        }
      }
    };
    // The local list is a copy that the loop over the lines does not reach, and its later entries
    // must have the new numbers before their turn.
    renumber(end.m_uiIndexInPool, positions);
    for (size_t c = 0; c < m_aCuttingLines.size(); ++c) {
      CuttingLine& line = m_aCuttingLines[c];
      // Fixed before halves are appended: the cut end in them already has its new number, and a
      // second renumbering would turn s + 1 into s + 2.
      const size_t count = line.m_aSegments.size();
      for (size_t g = 0; g < count; ++g) {
        for (LineInterval* e : {&line.m_aSegments[g].First(), &line.m_aSegments[g].Second()}) {
          renumber(e->m_uiIndexInPool, e->m_aPositions);
          if (const int32_t status = e->Check(m_sLoops, pool, tolerance); status != 0)
            return TraceBoolean(status, kUnit, __LINE__);
        }
        if (covers[c][g] == 0) continue;
        double parameter = 0.0;
        if (const uint32_t status = QmKGeomProjectPointOnLine(line.m_sLineFrame.m_sOrigin,
                                                              line.m_sLineFrame.m_sDirection, end.m_sPoint,
                                                              &parameter);
            status != 0)
          return TraceBoolean(static_cast<int32_t>(status), kUnit, __LINE__);
        LineInterval at(parameter, end.m_sPoint, {PointOnSegment{l, s + 1, 0.0}}, eUnknown);
        at.m_uiIndexInPool = end.m_uiIndexInPool;
        CuttingSegment second;
        if (const int32_t status = line.m_aSegments[g].Split(at, second); status != 0)
          return TraceBoolean(status, kUnit, __LINE__);
        line.m_aSegments.push_back(std::move(second));
      }
    }
  }
  return 0;
}

// Cuts the cutting segments at free ends of others that lie inside them. Ends on loops are left
// out, as InsertPoint has dealt with the segments over those. InsertPoints must have set the
// references.
int32_t FacePolygon::SplitInsertSegment(double tolerance) {
  if (m_pOwner == nullptr) return TraceBoolean(200, kUnit, __LINE__);
  QmCstPtr<QmPoolOfPointsFastFind> pool(GetOwnerPool());
  if (pool.Get() == nullptr) return TraceBoolean(200, kUnit, __LINE__);
  std::set<uint64_t> freeReferences;
  for (CuttingLine& line : m_aCuttingLines)
    for (CuttingSegment& segment : line.m_aSegments)
      for (const LineInterval* end : {&segment.First(), &segment.Second()})
        if (end->m_aPositions.empty()) freeReferences.insert(end->m_uiIndexInPool);
  for (const uint64_t r : freeReferences) {
    if (r == kNoIndex) return TraceBooleanAnswering(200, 20, kUnit, __LINE__);
    QmgVector3d point;
    if (!ReadPoolPoint(*pool, r, point)) return TraceBoolean(200, kUnit, __LINE__);
    for (CuttingLine& line : m_aCuttingLines)
      for (size_t g = 0; g < line.m_aSegments.size(); ++g) {
        CuttingSegment& segment = line.m_aSegments[g];
        const LineInterval& first = segment.First();
        const LineInterval& second = segment.Second();
        // The test also ends the work on this point: both halves of a segment just cut have r as
        // an end, and the appended half is met again by this loop.
        if (first.m_uiIndexInPool == r || second.m_uiIndexInPool == r) continue;
        double distance = 0.0, u = 0.0;
        if (QmKGeomDistancePointToLine(first.m_sPoint, second.m_sPoint, point, &distance, &u, nullptr) != 0 ||
            distance >= tolerance)
          continue;
        // A point on the segment's line beyond its ends does not cut it.
        if (!(u > 0.0 && u < 1.0)) continue;
        // The line parameter is interpolated between the ends: with 2.0 and 6.0 and u = 0.25 it is
        // 0.75 * 2.0 + 0.25 * 6.0 = 3.0. It is worked out before Split changes the segment that
        // first and second refer to.
        LineInterval at((1.0 - u) * first.m_dParam + u * second.m_dParam, point, {}, eUnknown);
        at.m_uiIndexInPool = r;
        CuttingSegment half;
        if (const int32_t status = segment.Split(at, half); status != 0) return TraceBoolean(status, kUnit, __LINE__);
        line.m_aSegments.push_back(std::move(half));
      }
  }
  return 0;
}

// Of the segments that join the same two pool points on different lines, the one on the earliest
// line stays and collects the faces of the others. Direction does not matter: ends 4 and 9 match
// ends 9 and 4.
void FacePolygon::MergeCuttingSegment() {
  auto join = [](CuttingSegment& into, const CuttingLine& from) {
    into.m_setOtherFaces.insert(static_cast<uint32_t>(from.m_uiOtherFace));
    if (from.m_bCoplanar) into.m_setCoplanarFaces.insert(static_cast<uint32_t>(from.m_uiOtherFace));
  };
  for (size_t c = 0; c < m_aCuttingLines.size(); ++c) {
    CuttingLine& line = m_aCuttingLines[c];
    for (CuttingSegment& g : line.m_aSegments) {
      if (g.m_bToRemove) continue;
      join(g, line);
      const uint64_t a = g.First().m_uiIndexInPool, b = g.Second().m_uiIndexInPool;
      for (size_t d = c + 1; d < m_aCuttingLines.size(); ++d)
        for (CuttingSegment& h : m_aCuttingLines[d].m_aSegments) {
          if (h.m_bToRemove) continue;
          const uint64_t ha = h.First().m_uiIndexInPool, hb = h.Second().m_uiIndexInPool;
          if (!((ha == a && hb == b) || (ha == b && hb == a))) continue;
          // Only marked, since line d is being walked; the line drops the segment when the outer
          // loop comes to it.
          h.m_bToRemove = true;
          join(g, m_aCuttingLines[d]);
        }
    }
    line.RemoveMarkedSegments();
  }
}

int32_t FacePolygon::UpdateAfterInsertion(const InsertionResult& result, CuttingLine& line, double tolerance) {
  switch (result.m_eType) {
    case eNewLoop:
      return UpdateAfterNewLoop(result, line);
    case eAddInLoop:
    case eMergeTwoLoops:
      return UpdateAfterAddOrMerge(result, line, tolerance);
    case eSplitLoop:
      return UpdateAfterSplitLoop(result, line, tolerance);
    default:
      return 0;
  }
}

// A new loop runs along the segment and back, so it stores three vertices, the last repeating the
// first. The positions on other loops keep their numbers; only free ends on one of the two new
// vertices gain a position.
int32_t FacePolygon::UpdateAfterNewLoop(const InsertionResult& result, CuttingLine& line) {
  const uint64_t l = result.m_aPositions[0].uiLoop;
  if (result.m_eType != eNewLoop || l >= m_sLoops.Size() || m_sLoops.At(l).m_aVertices.size() != 3)
    return TraceBooleanAnswering(200, -1, kUnit, __LINE__);
  const std::vector<LoopVertex>& v = m_sLoops.At(l).m_aVertices;
  for (CuttingSegment& segment : line.m_aSegments) {
    if (segment.m_bTreated) continue;
    for (LineInterval* end : {&segment.First(), &segment.Second()})
      for (uint64_t i = 0; i < 2; ++i) {
        if (end->m_uiIndexInPool != v[i].uiPool) continue;
        if (!end->m_aPositions.empty()) return TraceBooleanAnswering(200, -1, kUnit, __LINE__);
        end->m_aPositions.push_back(PointOnSegment{l, i, 0.0});
        break;
      }
  }
  return 0;
}

// After an addition the loop goes from vertex s to the new vertex s + 1 and back to the old point
// at s + 2. After a merge it goes from s through the k vertices taken from loop l2, at s + 1 to s
// + k, and is back at s + k + 1. Places behind s move by that length, and a place on a doubled
// vertex must choose one of its two copies.
int32_t FacePolygon::UpdateAfterAddOrMerge(const InsertionResult& result, CuttingLine& line, double tolerance) {
  const bool merge = result.m_eType == eMergeTwoLoops;
  const uint64_t l = result.m_aPositions[0].uiLoop, s = result.m_aPositions[0].uiSeg;
  const double t = result.m_aPositions[0].dSegParam;
  const uint64_t l2 = result.m_aPositions[1].uiLoop, s2 = result.m_aPositions[1].uiSeg;
  const uint64_t k = result.m_uiCount1;
  if ((!merge && result.m_eType != eAddInLoop) || l >= m_sLoops.Size())
    return TraceBooleanAnswering(200, -1, kUnit, __LINE__);
  QmPoolOfPointsFastFind* pool = GetOwnerPool();
  if (pool == nullptr) return TraceBoolean(200, kUnit, __LINE__);
  PolygonLoop& loop = m_sLoops.At(l);
  if (loop.GetSegmentCount() == 0 || s + 1 >= loop.m_aVertices.size())
    return TraceBooleanAnswering(200, -1, kUnit, __LINE__);
  const uint64_t shift = merge ? k + 1 : 2;
  const uint64_t added = loop.m_aVertices[s + 1].uiPool;
  // Which of two vertices of the loop the opposite end leaves from: 0 the
  // first, 1 the second, -1 neither or both.
  auto choose = [&](const LineInterval& opposite, uint64_t first, uint64_t second) -> int {
    // An opposite end just before the first copy or just after the second lies along a loop edge,
    // which settles the side without an angle test. Adding the segment count makes first = 0 lead
    // to the last vertex.
    if (opposite.m_uiIndexInPool == VertexReference(loop, first - 1 + loop.GetSegmentCount())) return 0;
    if (opposite.m_uiIndexInPool == VertexReference(loop, second + 1)) return 1;
    const bool inFirst = loop.IsPointInVertexAngle(first, opposite.m_uiIndexInPool, *pool, m_sPlaneNormal);
    const bool inSecond = loop.IsPointInVertexAngle(second, opposite.m_uiIndexInPool, *pool, m_sPlaneNormal);
    return inFirst == inSecond ? -1 : (inFirst ? 0 : 1);
  };
  for (CuttingSegment& segment : line.m_aSegments) {
    if (segment.m_bTreated) continue;
    for (const EndPair& pair : EndsOf(segment)) {
      LineInterval& end = *pair.m_pEnd;
      if (!merge && end.m_uiIndexInPool == added) {
        if (!end.m_aPositions.empty()) return TraceBooleanAnswering(200, -1, kUnit, __LINE__);
        const PointOnSegment at{l, s + 1, t};
        if (const int32_t status = CheckPosition(m_sLoops, pool, at, end, tolerance); status != 0) return status;
        end.m_aPositions.push_back(at);
        continue;
      }
      for (PointOnSegment& q : end.m_aPositions) {
        const PointOnSegment before = q;
        if (merge && q.uiLoop == l2) {
          q.uiLoop = l;
          if (before.uiSeg > s2) {
            // When s2 exceeds s the difference wraps as unsigned, but the sum comes out right.
            // With s = 1, s2 = 2 and k = 5, segment 3 stays 3, while segment 0, reached past the
            // end of the old loop, becomes 0 + 4 + 0 = 4.
            q.uiSeg = before.uiSeg + (s - s2 + 1);
          } else if (before.uiSeg < s2) {
            q.uiSeg = before.uiSeg + (k - 1) + (s - s2 + 1);
          } else {
            // The bridge's vertex on the merged loop appears twice.
            int side = -1;
            // The first copy, s + 1, is followed by s + 2, and the second, s + k, is preceded by s
            // + k - 1. An opposite end on one of these runs along the loop and settles the side.
            if (pair.m_pOpposite->m_uiIndexInPool == VertexReference(loop, s + 2))
              side = 0;
            else if (pair.m_pOpposite->m_uiIndexInPool == VertexReference(loop, s + k - 1 + loop.GetSegmentCount()))
              side = 1;
            else {
              const bool inFirst =
                  loop.IsPointInVertexAngle(s + 1, pair.m_pOpposite->m_uiIndexInPool, *pool, m_sPlaneNormal);
              const bool inSecond =
                  loop.IsPointInVertexAngle(s + k, pair.m_pOpposite->m_uiIndexInPool, *pool, m_sPlaneNormal);
              side = inFirst == inSecond ? -1 : (inFirst ? 0 : 1);
            }
            if (side < 0) return TraceBoolean(-1, kUnit, __LINE__);
            q.uiSeg = side == 0 ? s + 1 : s + k;
          }
        } else if (merge && q.uiLoop > l2) {
          --q.uiLoop;
        } else if (q.uiLoop == l) {
          if (q.uiSeg > s) {
            q.uiSeg += shift;
          } else if (q.uiSeg == s) {
            // The place is the doubled vertex where the new part begins, so the copy is chosen by
            // where the segment leaves to.
            const int side = choose(*pair.m_pOpposite, s, s + shift);
            if (side < 0) return TraceBoolean(-1, kUnit, __LINE__);
            if (side == 1) q.uiSeg += shift;
          }
        }
        if (q == before) continue;
        if (const int32_t status = CheckPosition(m_sLoops, pool, q, end, tolerance); status != 0) return status;
      }
    }
  }
  return 0;
}

// The cut joins vertices s and s2. Segments between them go to loop ln, counted from s, and those
// behind s2 stay in l, counted from kept. With s = 2, s2 = 5 and kept = 3, segment 4 becomes 2 of
// ln and segment 6 becomes 4 of l. A place on s or s2 itself can belong to either loop and is
// decided by the opposite end.
int32_t FacePolygon::UpdateAfterSplitLoop(const InsertionResult& result, CuttingLine& line, double tolerance) {
  if (result.m_eType != eSplitLoop) return TraceBooleanAnswering(200, -1, kUnit, __LINE__);
  const uint64_t l = result.m_aPositions[0].uiLoop, s = result.m_aPositions[0].uiSeg;
  const uint64_t s2 = result.m_aPositions[1].uiSeg;
  const uint64_t ln = result.m_aPositions[2].uiLoop, kept = result.m_aPositions[3].uiSeg;
  if (l >= m_sLoops.Size() || ln >= m_sLoops.Size() || m_sLoops.At(ln).m_aVertices.size() < 3)
    return TraceBooleanAnswering(200, -1, kUnit, __LINE__);
  QmPoolOfPointsFastFind* pool = GetOwnerPool();
  if (pool == nullptr) return TraceBoolean(200, kUnit, __LINE__);
  PolygonLoop& loop = m_sLoops.At(l);
  PolygonLoop& split = m_sLoops.At(ln);
  const uint64_t lastButOne = split.m_aVertices.size() - 2;
  auto strictlyBetween = [&](const LineInterval& e) {
    return e.m_aPositions.front().uiLoop == l && s < e.GetSegment() && e.GetSegment() < s2;
  };
  for (CuttingSegment& segment : line.m_aSegments) {
    if (segment.m_bTreated) continue;
    bool firstEnd = true;
    for (const EndPair& pair : EndsOf(segment)) {
      LineInterval& end = *pair.m_pEnd;
      const LineInterval& opposite = *pair.m_pOpposite;
      const bool oppositeFree = opposite.m_aPositions.empty();
      // Loop ln counts as well as l, because the first end may have moved there by the time the
      // second is treated.
      const bool oppositeElsewhere = oppositeFree || (opposite.GetLoop() != l && opposite.GetLoop() != ln);
      // Whether an end at one of the cut's vertices goes to the new loop.
      auto toNewLoop = [&](uint64_t vertexOfLoop, uint64_t vertexOfSplit, bool& moved) -> int32_t {
        // With the opposite end off both loops, the direction towards it decides, and it must fall
        // in exactly one of the two angles.
        if (oppositeElsewhere) {
          const bool inLoop = loop.IsPointInVertexAngle(vertexOfLoop, opposite.m_uiIndexInPool, *pool, m_sPlaneNormal);
          const bool inSplit =
              split.IsPointInVertexAngle(vertexOfSplit, opposite.m_uiIndexInPool, *pool, m_sPlaneNormal);
          if (inLoop == inSplit) return TraceBooleanAnswering(200, -1, kUnit, __LINE__);
          moved = inSplit;
        } else {
          // For the first end the opposite one still has its old numbers and is tested against s
          // and s2; for the second end it already has the new ones, so its loop alone tells.
          moved = firstEnd ? strictlyBetween(opposite) : opposite.GetLoop() != l;
        }
        return 0;
      };
      for (PointOnSegment& q : end.m_aPositions) {
        if (q.uiLoop != l) continue;
        const PointOnSegment before = q;
        if (q.uiSeg > s && q.uiSeg < s2) {
          q = PointOnSegment{ln, q.uiSeg - s, q.dSegParam};
        } else if (q.uiSeg > s2) {
          q.uiSeg = q.uiSeg + kept - s2;
        } else if (q.uiSeg == s) {
          bool moved = false;
          if (const int32_t status = toNewLoop(s, 0, moved); status != 0) return status;
          if (moved) q = PointOnSegment{ln, 0, q.dSegParam};
        } else if (q.uiSeg == s2) {
          bool moved = false;
          if (const int32_t status = toNewLoop(s + 1, lastButOne, moved); status != 0) return status;
          q = moved ? PointOnSegment{ln, s2 - s, q.dSegParam} : PointOnSegment{l, kept, q.dSegParam};
        }
        if (q == before) continue;
        if (const int32_t status = CheckPosition(m_sLoops, pool, q, end, tolerance); status != 0) return status;
      }
      firstEnd = false;
    }
  }
  return 0;
}

}  // namespace QmKernelTools::Boolean::Tessellated
