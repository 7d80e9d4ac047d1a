#pragma once
// QmSharedPlacementIndex: finds, among the session's shared coordinate
// systems, the first one equal to a placement within a tolerance without
// comparing it with every entry.
//
// Two placements equal within a tolerance have global translations that
// differ by no more than the tolerance in each coordinate, so entries are
// kept in cells of a grid over their translations and a query compares only
// the entries of the cells its translation could share (at most eight at
// the tolerance the cells were made for, four times it; up to 64 at a
// tolerance up to a cell's size, a larger one making the grid anew),
// lowest index first. Entries whose translation is not finite, and queries
// whose translation or tolerance is not, are compared with every entry as
// before. The index follows the table: entries appended behind it are
// indexed on the next query, and a table that shrank is indexed anew.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "base/QmTArray.h"
#include "core/QmCstPtr.h"

class QmCoordinateSystem;

class QmSharedPlacementIndex {
 public:
  // The index of the entry that is the placement itself, else of the first
  // entry equal to it within the tolerance; -1 when there is none.
  int32_t Find(const QmArrayBase<QmCstPtr<QmCoordinateSystem>>& table, const QmCoordinateSystem* placement,
               double tolerance);

 private:
  struct Cell {
    int64_t x, y, z;
    bool operator==(const Cell& o) const { return x == o.x && y == o.y && z == o.z; }
  };
  struct CellHash {
    std::size_t operator()(const Cell& c) const;
  };
  void Follow(const QmArrayBase<QmCstPtr<QmCoordinateSystem>>& table, double tolerance);
  void Add(const QmCoordinateSystem* entry, uint32_t index);

  double m_dCellSize = 0.0;
  uint32_t m_uiIndexed = 0;
  std::unordered_map<const QmCoordinateSystem*, uint32_t> m_oByAddress;
  std::unordered_map<Cell, std::vector<uint32_t>, CellHash> m_oCells;
  std::vector<uint32_t> m_aUnplaced;
};
