#pragma once
// ChordSagOfBSpline: how far the straight chord between two points of a
// B-spline surface strays from the surface's points over the parameter
// segment between them, from bounds of the surface's second derivatives on
// its knot cells, so that the chord pass can leave unmeasured the chords
// and triangles that cannot reach its height.
//
// Along a parameter segment p + t d the surface's curve C(t) = S(p + t d)
// lies from the chord between C(0) and C(1) no farther than
// t (1 - t) / 2 max |C''| <= max |C''| / 8, and
// |C''| <= ds^2 |S_ss| + 2 |ds dt| |S_st| + dt^2 |S_tt| (ds, dt the
// segment's own parameter steps). At the centre m of a triangle of
// parameter corners c_i, the mean of the corners' points lies from S(m) no
// farther than the mean over the corners of that bend along c_i - m, over
// 2 (Taylor's remainder at each corner from m: the mean of the first-order
// terms vanishes). Both hold where the surface's first derivatives are
// continuous over the parameters between: a segment that crosses a knot at
// which a direction may have a corner (a multiplicity of its degree or
// more) has no bound.
//
// On a knot cell the surface is a Bezier patch (its net from the surface's
// by knot insertion), whose derivatives are Bezier patches of the net's
// differences: their sizes are bounded by the largest of those. On a
// rational net, S - c = Y / w with Y = sum of w_ij (P_ij - c) B_ij, and
// the bounds of Y's and w's derivatives, of |S - c| (the cell's points
// hold the surface) and the least weight bound S's derivatives:
//   |S_s| <= (|Y_s| + |w_s| R) / w_min,
//   |S_ss| <= (|Y_ss| + |w_ss| R + 2 |w_s| |S_s|) / w_min,
//   |S_st| <= (|Y_st| + |w_st| R + |w_s| |S_t| + |w_t| |S_s|) / w_min,
// the looser the more the weights swing over the cell.
//
// The ends' own offsets from the surface (a loop's point lies off it by its
// edge's tolerance) are the caller's to add. Surfaces other than a
// B-spline's, a placement or maps other than scale and offset, parameters
// beyond the knot range and segments over many cells have none: Known()
// is false, or the sag is not found.
//
// One object serves one thread; the surface must outlive it unchanged.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "base/QmKernelExport.h"

class QmgBSplineSurface;
class QmgSurface;

namespace qmdelaunay {

class QM_KERNEL_API ChordSagOfBSpline {
 public:
  // Parameters as scaled ones (the surface's times scaleU and scaleV), the
  // sag in the pool's units (the surface's coordinates times poolScale).
  ChordSagOfBSpline(const QmgSurface* surface, double scaleU, double scaleV, double poolScale);

  bool Known() const { return m_surface != nullptr; }
  // The largest distance of a point of the chord between the surface's
  // points at the scaled parameters a and b from the surface's point at
  // the same share of the parameter segment; false where none is found.
  bool ChordSag(const double a[2], const double b[2], double& sag);
  // The distance of the mean of the surface's points at the three scaled
  // parameter corners from the surface's point at their mean; false where
  // none is found.
  bool CentreSag(const double corners[3][2], double& sag);

  // The most cells a segment or a triangle may pass for a bound.
  static constexpr uint32_t kMostCells = 16;

 private:
  // Bounds of the sizes of the second derivatives over a cell, in own
  // parameters: S_ss, S_st, S_tt.
  struct Bend {
    double ss = 0.0, st = 0.0, tt = 0.0;
  };
  // The most cells kept by span pair.
  static constexpr uint64_t kMostDenseCells = 4096;
  // Own parameters of scaled ones.
  void ToOwn(const double scaled[2], double own[2]) const;
  // The largest bends over the cells of the own box; false where the box
  // leaves the knot range, holds a corner or passes too many cells.
  bool BendOver(const double lo[2], const double hi[2], Bend& out);
  // The bend of the cell of spans i (own first direction) and j.
  bool CellBend(uint32_t i, uint32_t j, Bend& out);
  bool MakeCellBend(uint32_t i, uint32_t j, Bend& out) const;
  // The span of direction k holding x (the lower of two at a knot).
  uint32_t SpanOf(int k, double x, bool fromAbove) const;

  const QmgBSplineSurface* m_surface = nullptr;
  double m_dPoolScale = 1.0;
  // own = m_scale[k] * scaled + m_offset[k] for k the caller's direction,
  // exchanged into the own order when m_bSwapped.
  double m_scale[2] = {1.0, 1.0};
  double m_offset[2] = {0.0, 0.0};
  bool m_bSwapped = false;
  // Per own direction: the interior knots at which the surface may have a
  // corner (multiplicity of the degree or more), increasing.
  std::vector<double> m_corners[2];
  // The cells' bends made so far (a cell that has none is kept as
  // negative sizes, one not made yet as not a number): by span pair where
  // the net has few, else by their key.
  std::vector<Bend> m_denseCells;
  uint32_t m_uiSpansT = 0;
  std::unordered_map<uint64_t, Bend> m_cells;
};

}  // namespace qmdelaunay
