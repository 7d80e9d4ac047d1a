#pragma once
// The loops of a planar boolean face: closed lists of pool points (the last
// vertex repeats the first, so n vertices make n - 1 segments, segment i
// running from vertex i to vertex i + 1), each vertex carrying the side of
// the other solid its outgoing edge lies on and the faces of the other solid
// it is in coplanar contact with.
#include <cstdint>
#include <functional>
#include <set>
#include <vector>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgVector3d.h"
#include "tools/boolean/PointOnSegment.h"

class QmPoolOfPoints;

namespace QmKernelTools::Boolean::Tessellated {

struct CuttingSegment;
struct LineFrame;
struct LineInterval;

// The pool point at a coordinate offset; false for an offset that is not a
// point's or lies past the pool.
QM_KERNEL_API bool ReadPoolPoint(QmPoolOfPoints& pool, uint64_t offset, QmgVector3d& point);

enum VertexStatus : uint32_t { eVertexUnknown = 0, eVertexIn = 1, eVertexOut = 2 };
enum LoopInnerStatus : uint32_t { eLoopUnknown = 0, eLoopInner = 1, eLoopOuter = 2 };

struct LoopVertex {
  uint64_t uiPool = 0;  // coordinate offset in the face's point pool
  VertexStatus m_eStatus = eVertexUnknown;
  std::set<uint32_t> m_setContacts;
};

class QM_KERNEL_API PolygonLoop {
 public:
  PolygonLoop() = default;
  // One vertex per pool offset, all unknown and without contacts.
  explicit PolygonLoop(const std::vector<uint64_t>& poolOffsets);

  // The segment count (one less than the vertex count; 0 for an empty loop).
  uint64_t GetSegmentCount() const { return m_aVertices.empty() ? 0 : m_aVertices.size() - 1; }
  // The vertices (i + 1), (i - 1) and i, modulo the segment count; a loop
  // without a segment throws std::out_of_range.
  LoopVertex& Next(uint64_t i);
  LoopVertex& Previous(uint64_t i);
  LoopVertex& At(uint64_t i);
  // The status all vertices share, unknown ones ignored: 0; -1 with
  // eVertexUnknown when two differ.
  int32_t GetIntersectionStatus(VertexStatus& statusOut) const;
  // The smallest contact of vertex 0 that every vertex but the closing one
  // has (a loop of one vertex: its first contact); false with all ones
  // when there is none.
  bool FindCommonContact(uint32_t& faceOut) const;
  // Whether the pool point (a coordinate offset) lies inside the angle the
  // loop makes at vertex i, seen along the normal: left of both edges at a
  // convex corner, of either edge at a reflex or straight one. False for a
  // point past the pool.
  bool IsPointInVertexAngle(uint64_t i, uint64_t pointIndex, QmPoolOfPoints& pool,
                            const QmgVector3d& normal);
  // Reverses the vertex order (the loop stays closed); statuses and
  // contacts stay with their vertices. With swapInnerOuter, inner and
  // outer trade places.
  void Reverse(bool swapInnerOuter);

  std::vector<LoopVertex> m_aVertices;
  LoopInnerStatus m_eInnerStatus = eLoopUnknown;
};

enum InsertionType : uint32_t {
  eInsertionUnknown = 0,
  eMissingInsertionType = 1,
  eNewLoop = 2,
  eAddInLoop = 3,
  eSplitLoop = 4,
  eMergeTwoLoops = 5,
  eExistingSegment = 6,
  eOnSegment = 7
};

// What an insertion did and where: per type, the positions of the ends,
// of a new loop and of the split place, and the vertex counts of the loops
// before (unused positions none, unused counts 0).
struct InsertionResult {
  InsertionType m_eType = eMissingInsertionType;
  PointOnSegment m_aPositions[4];
  uint64_t m_uiCount0 = 0;
  uint64_t m_uiCount1 = 0;
};

// What the insertion of a segment reads around it: its cutting line's frame
// and the normal of a face of the other solid by its index (0 or the
// lookup's failure), null when there is no other solid.
struct InsertionContext {
  const LineFrame* m_pLineFrame = nullptr;
  std::function<int32_t(uint32_t face, QmgVector3d& normal)> m_fOtherFaceNormal;
};

// Which side of the other solid the edge from the first end to the second
// lies on: (d x b) . n, d the unit direction (reversed on request), In when
// positive, Out when negative; when 0, Out if b is exactly n, else In.
QM_KERNEL_API VertexStatus SideOfSegment(const LineInterval& first, const LineInterval& second,
                                         const QmgVector3d& b, const QmgVector3d& n, bool reversed);

class QM_KERNEL_API LoopPolygonContainer {
 public:
  uint64_t Size() const { return m_aLoops.size(); }
  // Loop i; past the end a std::out_of_range ("invalid vector subscript").
  PolygonLoop& At(uint64_t i);
  const PolygonLoop& At(uint64_t i) const;
  // The segment that follows the position's one in its loop, the last
  // wrapping to 0: 0, or -1 (traced) for a loop that does not exist or
  // has no segment.
  int32_t GetNextSegment(const PointOnSegment& position, uint64_t& next) const;

  // Inserts a cutting segment whose first end is to insert and second end
  // out, each free or at a loop vertex: both free make a new loop, one free
  // a slit in the other's loop, both on one loop a split of it (or a mark of
  // the edge between them), on two loops a bridge merging them. The ends
  // may be swapped once (the segment's reversed flag then toggles). A
  // failure is eMissingInsertionType with the loops unchanged.
  InsertionResult InsertSegment(CuttingSegment& segment, const InsertionContext& context);
  // Inserts the pool point inside the addressed segment (parameter strictly
  // between 0 and 1); both halves keep the edge's status and contacts. 0 or
  // -1 (traced).
  int32_t InsertPoint(uint64_t pointIndex, const PointOnSegment& position);
  // Appends the closed loop rotated to start and end at vertex start: 0, or
  // -1 (traced) for a loop under 3 vertices or start past its last segment.
  int32_t AppendRotated(const PolygonLoop& loop, uint64_t start, std::vector<LoopVertex>& out) const;
  // Erases every loop of two edges whose two vertices share a known status.
  void RemoveDegenerateLoops();
  void Clear() { m_aLoops.clear(); }
  void ReverseAll(bool swapInnerOuter);
  // The statuses of the edge from the segment's first end to its second
  // and of the edge back: from the cutting line's two normals for a segment
  // of one other face, from the normals of the faces it touches for a
  // segment along an edge of the other solid, unknown along coplanar faces.
  // 0; 200 without a frame (or without the other solid when it is needed);
  // -1 for another count of faces; the failure of a normal's lookup.
  int32_t ComputeEndStatuses(const InsertionContext& context, const CuttingSegment& segment,
                             VertexStatus& status1Out, VertexStatus& status2Out) const;

  std::vector<PolygonLoop> m_aLoops;
};

}  // namespace QmKernelTools::Boolean::Tessellated
