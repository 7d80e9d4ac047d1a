#pragma once
// RefinementSegmentIndex: the boundary segments of a refinement face run
// by their diametral spheres, so that the segments a new point encroaches
// upon are found without scanning every segment. A segment with centre m
// and squared radius r2 is kept in a uniform grid whose cell size is a
// power of two at least twice its radius (one grid per size, cells hashed),
// in the cell of its centre; a point within the radius then lies in that
// cell or in one of its 26 neighbours. Segments whose centre or radius is
// not finite are kept aside and always returned. Queries give candidates
// in ascending key order; the caller applies its exact test, so the
// answer is the same as a scan over every segment in key order. Small sets
// are answered by a plain list.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgVector3d.h"

namespace qmdelaunay {

class QM_KERNEL_API RefinementSegmentIndex {
 public:
  // Below this many segments every query returns all of them.
  static constexpr size_t kListSize = 32;

  void Clear();
  // A key is entered at most once; entering it again moves it.
  void Insert(uint64_t key, const QmgVector3d& centre, double squaredRadius);
  void Remove(uint64_t key);
  // The keys of every segment whose sphere may hold the point, ascending.
  void Candidates(const QmgVector3d& point, std::vector<uint64_t>& out) const;
  size_t Size() const { return m_where.size(); }

 private:
  struct Cell {
    int64_t x, y, z;
    bool operator==(const Cell& o) const { return x == o.x && y == o.y && z == o.z; }
  };
  struct CellHash {
    size_t operator()(const Cell& c) const;
  };
  using Cells = std::unordered_map<Cell, std::vector<uint64_t>, CellHash>;
  // One size's cells, with the ranges of x, y and z their keys ever took:
  // a query passes over the neighbours outside them (all but one layer of
  // z when the segments lie in a plane z = const, as a face's parameter
  // segments do; all for a point away from every segment of the size).
  struct Grid {
    Cells cells;
    int64_t minX = 0, maxX = -1, minY = 0, maxY = -1, minZ = 0, maxZ = -1;
  };
  struct Place {
    int level;  // kAside: kept aside
    Cell cell;
  };
  static constexpr int kAside = 1 << 30;

  static Cell CellOf(const QmgVector3d& p, int level);
  // Takes the key out of its grid cell or the aside list (not out of
  // m_where).
  void TakeOut(uint64_t key, const Place& place);

  std::unordered_map<uint64_t, Place> m_where;
  std::vector<std::pair<int, Grid>> m_grids;  // by ascending level
  std::vector<uint64_t> m_aside;
};

}  // namespace qmdelaunay
