#pragma once
// The quad tree of one face: axis-aligned cells covering the face's
// parameter box, refined generation by generation (no recursion) until each
// is flat enough for the chord height. The angle tests on the derivatives
// split a cell only where the turn they see would take its sides farther
// from the surface than the chord height, and cells the face keeps nothing
// of are not refined at all. Cells of
// min(maximumLevel, kMaxQuadTreeLevel) are final, and a tree never holds
// more than kMaxQuadTreeCells cells (a refinement that would pass it fails
// with -1), so the work of one face is bounded whatever the request.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "base/QmKernelExport.h"
#include "tessellation/quadtreetessellation/EdgeKeyTable.h"
#include "tessellation/quadtreetessellation/PoolOfBoundaryLines.h"
#include "tessellation/quadtreetessellation/PoolOfEvaluatedSurfacePoint.h"
#include "tessellation/quadtreetessellation/QuadCell.h"
#include "tessellation/quadtreetessellation/QuadTreeTessellationParameters.h"

class QmgSurface;

namespace kernel::tessellation::quadtreetessellation {

inline constexpr size_t kMaxQuadTreeCells = size_t{1} << 20;
// The normal tolerance of the initial cells' corners.
inline constexpr double kInitialCornerNormalTolerance = 1e-12;

using SurfaceGrid = std::vector<std::vector<EvaluatedSurfacePoint>>;

// Whether a cell's parameter box lies wholly where the face keeps nothing
// (outside its outer loop or inside a hole, clear of every loop): such a
// cell is cut later whatever its size, so it is left as it is. 1 (true)
// for such a cell, 0 (false) for one kept, kCellKeptClear for one kept
// that lies wholly inside the face, clear of every loop: the cells it is
// split into are kept without being asked.
inline constexpr int kCellKeptClear = 2;
using CellDiscardTest = std::function<int(const QmgDomain& box)>;

// The halving a cell gets whatever its flatness, from its parameter box and
// its corners in space (the first corner, the next along u, the next along
// v, the opposite one): -1 none, 0 in u, 1 in v, 2 both ways.
using CellSplitTest = std::function<int(const QmgDomain& box, const QmgVector3d corners[4])>;

class QM_KERNEL_API QuadTree {
 public:
  QuadTree(PoolOfEvaluatedSurfacePoint& pool, const QmgSurface& surface);

  // One cell per grid rectangle (row j: the j-th v parameter); the first
  // and last columns (rows) are linked across the seam when they coincide
  // in 3D. 20 for fewer than 2 rows or columns. The corners are the
  // surface's at the grid's UVs, evaluated there with normals of the
  // tolerance kInitialCornerNormalTolerance, or taken from the grid when
  // evaluated says it holds those evaluations already.
  int32_t BuildInitialCells(const SurfaceGrid& grid, bool evaluated = false);
  int32_t Refine(const QuadTreeTessellationParameters& parameters, double tolerance,
                 const CellDiscardTest& discarded = {}, const CellSplitTest& forced = {});
  // Mode 0 splits in u, 1 in v, 2 in both (taking the surface at the
  // children's shared point, when known, as QuadCell::SplitUV does).
  int32_t SplitCell(uint32_t cell, int mode, uint32_t children[4], uint32_t& childCount, double fu, double fv,
                    const EvaluatedSurfacePoint* known = nullptr);
  // Takes a leaf out of the inner cells: -1 when its sides were already
  // taken, 20 for an index out of range or a cell with children. Constant
  // time on average, so cutting most cells of a large tree stays linear.
  int32_t MarkCellCut(uint32_t cell);
  // The closed loops bounding the inner cells (clockwise around them).
  int32_t GetRegionLoops(std::vector<std::vector<uint32_t>>& loops) const;

  std::vector<QuadCell> cells;
  std::vector<uint32_t> innerCells;
  std::vector<uint32_t> cutCells;
  PoolOfBoundaryLines boundaryLines;
  // The surface points the refinement evaluated at the parameter middles
  // of cell sides and diagonals, by the edge key of the two corners' pool
  // points (refinement::EdgeKey), for the measure of the triangles made on
  // those edges.
  EdgeKeyTable<QmgVector3d> middles;

 private:
  // The position of cell c in innerCells, or npos when it is not there.
  size_t InnerSlot(uint32_t c);

  // Position of each cell in innerCells as last seen; rebuilt whenever
  // innerCells changed behind it (Refine and callers edit the list).
  std::vector<size_t> m_aInnerSlots;
  // The parameters of the rows and columns of the grid BuildInitialCells
  // took (empty for a grid whose rows and columns do not each keep one
  // parameter), and the first of its cells, row by row.
  std::vector<double> m_aGridU, m_aGridV;
  size_t m_uiGridFirstCell = 0;
  PoolOfEvaluatedSurfacePoint* m_pPool;
  const QmgSurface* m_pSurface;
};

}  // namespace kernel::tessellation::quadtreetessellation
