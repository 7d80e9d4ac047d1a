#pragma once
// QmPoolPointGrid: a hashed grid over the points of a 3D coordinate array
// (three floats a point, not owned) that answers the point search of the
// shared-vector pools (QmPoolOfSharedVector<3>::FindPoint) without scanning
// the array: the same strict tolerance, the same single-precision distance,
// the same answer (the last matching point in array order), in constant time
// a query when the points are about a tolerance apart, as merged points are.
//
// Points appended to the array since the last search enter the grid at the
// next one; an array that shrank is entered anew. Points changed in place
// are not seen: call Reset after moving them. A search whose tolerance is
// well above the cell side rebuilds the grid on that tolerance.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "qmkgeom/QmgVector3d.h"

class QM_KERNEL_API QmPoolPointGrid {
 public:
  explicit QmPoolPointGrid(const QmTArray<float>* coordinates) : m_pCoordinates(coordinates) {}

  // True when some point lies strictly closer than the tolerance; the out
  // index receives the float index of the last such point in array order
  // (0xFFFFFFFF when none).
  bool FindPoint(const QmgVector3d& point, double tolerance, uint32_t& floatIndex);
  // The same search answering the first such point in array order.
  bool FindFirstPoint(const QmgVector3d& point, double tolerance, uint32_t& floatIndex);
  // Appends to the list the float indexes of the points of the cells that
  // meet the cube of the given half side about the query (single-precision
  // coordinates): every point whose coordinates all lie within the reach of
  // the query's is among them, each cell's points in array order. The
  // cells are of a side of four times the reach unless the grid's own side
  // is within 2 and 256 times it. False, with nothing
  // appended, when the reach is not finite and positive or the query not
  // finite.
  bool CollectNear(const float query[3], double reach, std::vector<uint32_t>& out);
  // Forgets every cell (the next search enters the whole array).
  void Reset();
  // The number of pool points measured against a query so far.
  uint64_t GetMeasuredPoints() const { return m_uiMeasured; }

 private:
  struct CellKey {
    int64_t x, y, z;
    bool operator==(const CellKey&) const = default;
  };
  // One cell of the open-addressed table: the float indexes of its first
  // and last points (first kNone for a free slot); the points between are
  // chained in array order through m_aNext and m_aPrevious.
  struct Slot {
    CellKey key;
    uint32_t first, last;
  };
  static std::size_t Hash(const CellKey& k);

  int64_t CellOf(double coordinate) const;
  // The cell side for a search of that reach.
  double SideFor(double reach) const;
  // The cells along each axis that meet the cube of the reach's half side
  // about the query.
  void CellRange(const float query[3], double reach, int64_t low[3], int64_t high[3]) const;
  void Enter(double cell);
  bool Search(const QmgVector3d& point, double tolerance, bool last, uint32_t& floatIndex);
  bool Scan(const float query[3], double squaredTolerance, bool last, uint32_t& floatIndex);
  const Slot* FindSlot(const CellKey& key) const;
  void Insert(const CellKey& key, uint32_t floatIndex);
  // Slots for at least that many cells, at most half used.
  void Reserve(std::size_t cells);
  void Clear();

  const QmTArray<float>* m_pCoordinates;
  double m_dCell = 0.0;
  // 1 / m_dCell, or 0 where that is not finite.
  double m_dInverseCell = 0.0;
  uint32_t m_uiEnteredFloats = 0;
  uint64_t m_uiMeasured = 0;
  // The cells holding points (a power of two slots, at most half used).
  std::vector<Slot> m_aSlots;
  std::size_t m_uiUsedSlots = 0;
  // By point (float index / 3): the float index of the next and previous
  // point of its cell in array order (kNone at the ends).
  std::vector<uint32_t> m_aNext, m_aPrevious;
};
