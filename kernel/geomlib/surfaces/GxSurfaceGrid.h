#pragma once
// GxSurfaceGrid: the points of a surface at a grid over an extent,
// evaluated once, from which the searches over a whole extent start: the
// feet of a point are the grid's local minima of the distance, nearest
// first, each refined by the surface's local projection; its farthest
// points the grid's local maxima, refined by the local climb; its points
// at a distance the changes of sign along the grid's lines, refined.
#include <cstdint>
#include <vector>

#include "geomlib/base/GxExtent.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/base/GxVector3d.h"
#include "geomlib/surfaces/GxSurface.h"

class GxSurfaceGrid {
 public:
  // At most 129 samples per direction (the surface's search counts);
  // kGxBadArgument for an empty or unbounded extent or a point that is not
  // finite, or the status of a failing evaluation.
  GxStatus Build(const GxSurface& surface, const GxExtent2d& extent);
  // The distinct feet of the point (points within the tolerance are one),
  // nearest first; only the nearest unless all are asked for (a start
  // farther than the nearest foot found by more than the grid's longest
  // edge is then not refined); feet farther than the bound (when given)
  // dropped.
  GxStatus Project(const GxVector3d& point, double tolerance, const double* bound, bool all,
                   std::vector<GxPointSolveResult>* feet) const;
  // The local minima (minima set) and maxima (maxima set) of the distance
  // from the point: the grid's local extrema (the 64 lowest and the 64
  // highest at most), each refined by the local projection or climb over
  // the extent; distinct points (within the tolerance) once, with
  // maximum[i] telling which each is.
  GxStatus FindExtrema(const GxVector3d& point, double tolerance, bool minima, bool maxima,
                       std::vector<GxPointSolveResult>* extrema, std::vector<bool>* maximum) const;
  // The points at the distance from the point within the tolerance: where
  // the distance crosses it between neighbouring points of a grid line,
  // refined along the line, row by row and then column by column.
  GxStatus FindAtDistance(const GxVector3d& point, double distance, double tolerance,
                          std::vector<GxPointSolveResult>* found) const;
  // The distance of the nearest grid point.
  double NearestSampleDistance(const GxVector3d& point) const;
  const GxExtent2d& Extent() const { return m_oExtent; }
  // The longest edge between neighbouring grid points.
  double Cell() const { return m_dCell; }
  // The box of the grid points widened by two grid edges, which holds the
  // surface over the extent.
  void GetBox(GxVector3d* low, GxVector3d* high) const;

 private:
  const GxSurface* m_pSurface = nullptr;
  GxExtent2d m_oExtent;
  uint32_t m_uiU = 0;
  uint32_t m_uiV = 0;
  double m_dStepU = 0.0;
  double m_dStepV = 0.0;
  // The longest edge between neighbouring grid points.
  double m_dCell = 0.0;
  std::vector<GxVector3d> m_aPoints;
  // The grid in blocks of up to kBlock x kBlock points, each with the box
  // of its points, so that the nearest point is sought in the blocks whose
  // box lies nearer than the best found.
  static constexpr uint32_t kBlock = 8;
  struct Block {
    uint32_t i0, i1, j0, j1;  // point rows [i0, i1), columns [j0, j1)
    GxVector3d low, high;
  };
  std::vector<Block> m_aBlocks;
};

// An extent of finite bounds, ordered, each width below 1e15.
bool GxIsUsableExtent(const GxExtent2d& extent);
