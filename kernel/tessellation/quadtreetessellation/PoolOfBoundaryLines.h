#pragma once
// The lines on which the sides of the quad tree's cells lie. A line is the
// ordered list of the points on it (ordered by u + v: a line of constant v
// runs in +u, one of constant u in +v); the segment from each entry to the
// next carries two marks telling whether a live cell lies on its right and
// on its left (looking along the line: right of a +u line is -v, right of
// a +v line is +u). Taking a cell out clears its side's marks; the chains
// of one-sided segments are then the boundary of the cells that remain.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <memory_resource>
#include <set>
#include <vector>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgVector2d.h"
#include "tessellation/quadtreetessellation/PoolOfEvaluatedSurfacePoint.h"

namespace kernel::tessellation::quadtreetessellation {

class QM_KERNEL_API BoundaryLine {
 public:
  struct Entry {
    uint32_t point = 0;
    uint8_t right = 0;
    uint8_t left = 0;
  };

  // One segment a-b with its marks, the entries held by the resource.
  BoundaryLine(const PoolOfEvaluatedSurfacePoint* pool, uint32_t a, uint32_t b, bool right, bool left,
               std::pmr::memory_resource* nodes = std::pmr::get_default_resource());
  // Two segments a-b-c with their marks.
  BoundaryLine(const PoolOfEvaluatedSurfacePoint* pool, uint32_t a, uint32_t b, uint32_t c, bool right1,
               bool left1, bool right2, bool left2,
               std::pmr::memory_resource* nodes = std::pmr::get_default_resource());

  // The same line with its entries held by the resource.
  BoundaryLine(BoundaryLine&& line, std::pmr::memory_resource* nodes);
  BoundaryLine(BoundaryLine&&) noexcept = default;
  BoundaryLine(const BoundaryLine&) = default;
  BoundaryLine& operator=(BoundaryLine&&) = default;
  BoundaryLine& operator=(const BoundaryLine&) = default;

  // 20 when the index is not a point of the pool; a new entry takes the
  // marks of the segment it splits.
  int32_t AddPoint(uint32_t point);
  // The points from a to b in line order, both included (empty when a is
  // not on the line; up to the end when b does not follow).
  std::vector<uint32_t> PointsBetween(uint32_t a, uint32_t b) const;
  void PointsBetween(uint32_t a, uint32_t b, std::set<uint32_t>& out) const;
  // The same points appended to out, in reverse order when asked, the
  // first of them (after the reversal) left out when asked.
  void AppendPointsBetween(uint32_t a, uint32_t b, bool reversed, bool skipFirst, std::vector<uint32_t>& out) const;
  // Clears the left marks from a to b when a comes first, else the right
  // marks from b to a. 20 for a point not in the pool, -1 when a mark to
  // clear is already clear.
  int32_t ConsumeSide(uint32_t a, uint32_t b);
  // The runs of one-sided segments, each directed with the live side on
  // its right.
  void GetChains(std::vector<std::vector<uint32_t>>& out) const;
  // Sets the bits of both ends of every segment with a live side.
  void MarkUsedPoints(UsedPointBits& bits) const;
  // 20 unless the kind is 1 or 2 and the twin is an index.
  int32_t SetTwin(int32_t twin, uint32_t kind);

  uint32_t GetKind() const { return m_uiKind; }
  int32_t GetTwin() const { return m_iTwin; }
  uint32_t FirstPoint() const { return m_entries.begin()->second.point; }
  size_t Size() const { return m_entries.size(); }
  using EntryMap = std::pmr::map<double, Entry>;
  const EntryMap& Entries() const { return m_entries; }

 private:
  double Key(uint32_t point) const;
  EntryMap::iterator Find(uint32_t point);
  EntryMap::const_iterator Find(uint32_t point) const;

  const PoolOfEvaluatedSurfacePoint* m_pPool;
  EntryMap m_entries;
  uint32_t m_uiKind = 0;
  int32_t m_iTwin = -1;
};

class QM_KERNEL_API PoolOfBoundaryLines {
 public:
  PoolOfBoundaryLines() = default;
  PoolOfBoundaryLines(PoolOfBoundaryLines&&) noexcept = default;
  PoolOfBoundaryLines& operator=(PoolOfBoundaryLines&& other) noexcept;
  PoolOfBoundaryLines(const PoolOfBoundaryLines&) = delete;
  PoolOfBoundaryLines& operator=(const PoolOfBoundaryLines&) = delete;

  // The line, its entries then held by the pool's resource (taken over
  // from a line made with it).
  uint32_t Add(BoundaryLine line);
  std::pmr::memory_resource* Nodes();
  BoundaryLine& operator[](uint32_t i) { return m_aLines[i]; }
  const BoundaryLine& operator[](uint32_t i) const { return m_aLines[i]; }
  size_t Size() const { return m_aLines.size(); }
  // With an index check (20) and traced failures.
  int32_t AddPoint(uint32_t line, uint32_t point);
  int32_t ConsumeSide(uint32_t line, uint32_t a, uint32_t b);
  // Each of a and b becomes the other's twin; 20 for the same line, an
  // index out of range or a bad kind.
  int32_t LinkTwins(uint32_t a, uint32_t b, uint32_t kind);
  // The position across the seam of a point of a line that has a twin: 20
  // (traced with 200) for a line out of range or without kind.
  int32_t TwinPoint(uint32_t line, uint32_t point, const PoolOfEvaluatedSurfacePoint& pool, QmgVector2d& out) const;
  void GetChains(std::vector<std::vector<uint32_t>>& out) const;

 private:
  // The lines' entries, block after block for the whole tree (a line never
  // gives one back): a tree adds a few per cell, and a node each from the
  // heap cost more than the rest of their handling. Declared before the
  // lines, which go first.
  std::unique_ptr<std::pmr::monotonic_buffer_resource> m_pNodes;
  std::vector<BoundaryLine> m_aLines;
};

}  // namespace kernel::tessellation::quadtreetessellation
