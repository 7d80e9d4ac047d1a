#pragma once
// The cells of a B-spline surface (the product of a knot span of each own
// direction) in Bezier form, made as evaluations first reach them, for a
// caller that evaluates many points with first partials on one surface
// (the integration of a face's properties).
//
// A cell's Bezier net comes from the surface's net by knot insertion
// (QmgBSplineBasis::Restrict, convex combinations); its point and first
// partials are Bernstein sums, each evaluated by nested multiplication in
// x / (1 - x), or in (1 - x) / x beyond the middle of the span, times a
// power: the work grows with the degree rather than its square, and one
// division per direction replaces the basis triangle's. The values are
// the surface's evaluation's up to rounding (not to the bit).
//
// Points the cells do not serve go to the surface's own evaluation, which
// answers them with its status: a parameter outside the knot range (the
// evaluation's clamping near the ends), a non-positive weight, a result
// that is not finite, a surface with a placement, a cell whose net cannot
// be made. The cells kept are bounded (kMaxDoubles); past the bound they
// are dropped and made again as needed. The sums across the current line
// of fixed parameter are kept besides (one line's, of the size of the
// net's row).
//
// One object serves one thread; the surface must outlive it unchanged.
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgVector2d.h"
#include "qmkgeom/QmgVector3d.h"

class QmgBSplineSurface;

class QMKGEOM_API QmgBSplineSurfaceCells {
 public:
  explicit QmgBSplineSurfaceCells(const QmgBSplineSurface& surface);

  // The point and first partials at (u, v) of the surface's parameters,
  // as the first three entries of EvaluateDerivatives' order-1 table:
  // out[0] the point, out[1] S_v, out[2] S_u. 0, or the status of the
  // surface's evaluation for a point it answers.
  uint32_t EvaluateFirst(const QmgVector2d& uv, QmgVector3d* out);

  // Doubles of cell data kept at most.
  static constexpr std::size_t kMaxDoubles = std::size_t{1} << 21;

 private:
  uint32_t EvaluateThroughCells(const QmgVector2d& uv, QmgVector3d* out);
  // The surface's own evaluation.
  uint32_t Regular(const QmgVector2d& uv, QmgVector3d* out) const;
  // The offset of the cell's data in m_data; kNoCell when it cannot be made.
  uint32_t Cell(uint32_t spanS, uint32_t spanT);
  bool MakeCell(uint32_t spanS, uint32_t spanT, std::vector<double>& out) const;

  static constexpr uint32_t kNoCell = 0xFFFFFFFFu;

  const QmgBSplineSurface& m_surface;
  // The cells can serve the surface at all (no placement, a valid net).
  bool m_bServes = false;
  // The exchange of the parameters and the maps' scales.
  bool m_bSwapped = false;
  double m_dUScale = 1.0, m_dVScale = 1.0;
  bool m_bPlainMaps = false;
  double m_dUOffset = 0.0, m_dVOffset = 0.0;
  uint32_t m_uiCellSize = 0;
  std::unordered_map<uint64_t, uint32_t> m_cells;
  std::vector<double> m_data;
  // The cell of the last evaluation.
  uint64_t m_uiLastKey = ~uint64_t{0};
  uint32_t m_uiLastOffset = kNoCell;
  // The spans of the last evaluation.
  bool m_bLastSpans = false;
  uint32_t m_auiLastSpan[2] = {0, 0};
  // The own parameters of the last evaluation.
  double m_adLastOwn[2] = {std::nan(""), std::nan("")};
  // The line the evaluations run along: the own direction held (-1:
  // none), its value and span; its pieces by span of the other direction
  // (the line's generation when made, the offset in m_lineData).
  int m_iLineDirection = -1;
  double m_dLineValue = 0.0;
  uint32_t m_uiLineSpan = 0;
  uint64_t m_uiLineGeneration = 0;
  std::vector<std::pair<uint64_t, uint32_t>> m_linePieces;
  std::vector<double> m_lineData;
};
