#pragma once
// QmWholeDomainGrid: the parameter cells of a face covered over its whole
// domain (a face without loops) on a free-form surface. The iso lines of
// the generic interior follow the surface's curvature along and across
// them but not its twist (on a saddle every iso line is straight), and the
// domain's straight sides keep their two ends: the flat triangles between
// them stray from the surface.
//
// On a B-spline surface the cells start from the parameters of the probe
// line that needs the fewest points in each direction (a bend in one place
// does not set the spacing everywhere), or on a whole face the fewest
// equal parts of that line that keep half the height where those are
// fewer (a trimmed face keeps the probe's: on equal parts its triangles
// beside the loops strayed past the height), and each cell is tested at the
// middles of the knot spans it holds as well as at its quarters; other
// surfaces start from the probe that needs most. Every cell whose inside
// lies farther than the chord height from either pair of its triangles, or
// a side from its chord, is split on its own: along u by the bend of its
// sides along u and along v by the bend of its sides along v, the twist
// shared by both (the sag of a cell falls with the square of its size), in
// 2, 4 or 8 parts, so that no cell is split in a direction the surface
// does not bend there and a cell that keeps the height is left whole; a
// few passes. A cell beside cells more than twice as fine along their
// shared side is halved along it, so that a side holds at most one corner
// of its neighbours. The face's triangulation takes the cells' corners as
// points, so a split cell's corners on a whole one's side join both cells'
// triangles and leave no gap. Such a face gets its sides split at the
// corners of the cells along them (no other face shares them) and the
// inner corners as its interior.
//
// On a B-spline face whose cells start from the chord criterion's lines,
// a cell across which an iso curve turns by more than twice the request's
// angle (the tangents at its corners, along a side longer than the chord
// height: a shorter one keeps the height however it turns, as towards a
// pole) is split along that direction into
// the fewest halvings that bring the turn within it, a few passes: the
// lines leave the turn to the cells where the surface bends, so that a bend
// in one place of the face does not set lines across all of it.
//
// A trimmed face (its loops inside the box the cells cover) splits a
// straying cell by the fewest parts that bring it near the height, which
// the next pass tests again, so that no cell is split past what it needs
// by more than one halving (16 passes). On a B-spline surface its cells
// start from the lines of the chord criterion over the face's range
// (QmChordCriterionLines.h: not at the knots, nor at a probe's halvings),
// and are tested across their triangles' planes, by the pair of triangles
// whose diagonal's middle lies nearer the surface (the one the
// triangulation keeps for such a grid). A whole face keeps the
// half-height parts: split by the fewest, a bump on a loopless patch gets
// triangles beyond the height that its cells' samples do not see.
//
// Where the chosen lines leave the height to the splits both ways, the
// grids of coarser lines (QmChordCriterionLines.h) are split alike, and
// the one of fewest cells kept, a coarser one only when no cell of it is
// left straying. Their cells are tested across the triangles of either
// diagonal: few and wide, they are the cells whose diagonal the
// triangulation's flips may turn away from the one nearer the surface (on
// a terrain the other pair of a cell lay past the height).
//
// Bounds: each cell split into at most 8 parts a direction a pass, 4
// passes (16 for a trimmed face), 8 rounds of halving beside finer cells, at most
// kMaxWholeDomainGridCells cells (a split that would pass it is not made).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgVector2d.h"

class QmgSurface;
class QmGraphicParameters;
class QmSolidFaceTessData;
class BoundValues;

inline constexpr uint32_t kMaxWholeDomainGridCells = 65536;

// How a straying cell is split: each direction by half the height for its
// own bend and half the twist, or by the fewest parts that bring it near
// the height.
enum class QmCellSplit { HalfHeight, FewestParts };

class QM_KERNEL_API QmWholeDomainGrid {
 public:
  // The cells over the domain, when the surface is a free-form one; false
  // (and no cell) otherwise, also when an evaluation fails.
  // face: the record whose loops bound a trimmed face (null: the whole
  // domain is the face).
  bool Compute(const QmgSurface& surface, const QmgDomain& domain, const QmGraphicParameters& request,
               QmCellSplit split = QmCellSplit::HalfHeight, const QmSolidFaceTessData* face = nullptr);

  // The cells that are not split, each as its parameter rectangle.
  std::vector<QmgDomain> GetCells() const;
  // The cells' corners strictly inside the domain, by rows of ascending v,
  // each row by ascending u; every corner once.
  std::vector<QmgVector2d> GetInnerPoints() const;
  // The parameters of the cells' corners on a side of the domain, both ends
  // included, ascending: side 0 at the lowest v and 2 at the highest (u
  // parameters), side 1 at the highest u and 3 at the lowest (v parameters).
  std::vector<double> GetSideParameters(int side) const;
  // The cell bounds that an iso segment from a to b crosses strictly
  // between its ends (u bounds when alongU, else v bounds), ascending; the
  // segment runs through the cells on the side of higher parameters where
  // it lies on a bound.
  std::vector<double> GetCrossings(const QmgVector2d& a, const QmgVector2d& b, bool alongU) const;
  // The larger size of the cell that holds the point; 0 outside the domain.
  double GetCellSizeAt(const QmgVector2d& uv) const;
  // The larger size of the largest cell; 0 without cells.
  double GetLargestCellSize() const;
  // The count of lines of a regular grid of the cells' typical size (the
  // geometric mean of their sizes) in each direction: how finely the face
  // is divided, for the resolution counters.
  uint32_t GetLineCount(bool alongU) const;

 private:
  struct Cell {
    double u0, u1, v0, v1;
    uint32_t partsU = 1, partsV = 1;  // 1 and 1: not split
    uint32_t firstChild = 0;          // children by rows of v, partsU a row
  };
  uint32_t Locate(const QmgVector2d& uv) const;
  // Splits cell k into pu x pv children (their indexes appended to made).
  void Split(uint32_t k, uint32_t pu, uint32_t pv, std::vector<uint32_t>* made);
  void Balance(size_t& leaves);
  // Calls take(bound) for each bound GetCrossings gives, in order, while
  // it returns true.
  template <class Take>
  void WalkCrossings(const QmgVector2d& a, const QmgVector2d& b, bool alongU, Take&& take) const;
  // The count of those bounds, up to most (at least 1).
  size_t CountCrossings(const QmgVector2d& a, const QmgVector2d& b, bool alongU, size_t most) const;
  // Splits the cells of the base lines as Compute asks (leaves: the cells
  // left; settled: no straying cell left unsplit by the passes or the bound
  // on the cells); false, and no cell, when an evaluation fails or the
  // cells pass most.
  bool Refine(const QmgSurface& surface, const QmGraphicParameters& request, bool fewestParts, bool chordLines,
              size_t most, size_t& leaves, bool& settled, bool eitherDiagonal = false);
  // Splits the cells across which an iso curve turns by more than limit
  // (radians) along a side longer than the chord height; false when an
  // evaluation fails.
  bool SplitTurningCells(const QmgSurface& surface, double limit, double chord, size_t& leaves);
  bool IsLeaf(const Cell& c) const { return c.partsU == 1 && c.partsV == 1; }

  std::vector<double> m_aBaseU, m_aBaseV;  // the first cells' bounds
  std::vector<Cell> m_aCells;              // the first cells, then the split ones' children
  QmgDomain m_oDomain;
  BoundValues* m_pBoundsU = nullptr;  // while Compute runs
  BoundValues* m_pBoundsV = nullptr;
};

// Whether the record is the outline of the surface's whole domain: one loop
// whose stripes start at the domain's four corners in order.
QM_KERNEL_API bool IsWholeDomainRecord(const QmSolidFaceTessData& face, const QmgDomain& domain);
