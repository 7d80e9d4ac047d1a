#pragma once
// QmKernelTools::HLR::HLREndPoints: the end points of a set of segments in
// view coordinates, sorted along x, for the placing of edge segments on the
// two sides of a split face: the ends that coincide with a point, and the
// distance from a point to the nearest end as a scan along x finds it
// (which stops at the first end closer than the closeness). A grid over x
// and y answers the nearest-end question with the scan's value, in about
// constant steps where the scan would walk every end of a long run of
// nearly equal x. The grid is made by the searches, so a set is searched
// by one thread at a time.
#include <cmath>
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"

namespace QmKernelTools::HLR {

class QM_KERNEL_API HLREndPoints {
 public:
  // Squared distance below which two points coincide.
  static constexpr double kClose = 1e-10;
  // An end with its coordinates, so that a scan along x reads them in
  // order instead of through the point index.
  struct End {
    double x;
    float y, z;
    uint32_t index, segment;
  };

  // The ends, sorted by x (the order of equal x is the sort's).
  explicit HLREndPoints(std::vector<End> ends);

  // The squared distance between the point (three floats) and the end.
  static double SquaredDistanceTo(const float* p, const End& e) {
    const double dx = double{p[0]} - e.x, dy = double{p[1]} - e.y, dz = double{p[2]} - e.z;
    return dx * dx + dy * dy + dz * dz;
  }

  // The ends whose x lies within the closeness of the point's x, those
  // that coincide with it handed to the visit (which answers whether to go
  // on), in x order.
  template <class Visit>
  void ForEachEndNear(const float* p, Visit visit) const {
    const double x = p[0], reach = std::sqrt(kClose);
    for (size_t at = FirstAtOrAfter(x - reach); at < m_aByX.size() && m_aByX[at].x <= x + reach; ++at)
      if (SquaredDistanceTo(p, m_aByX[at]) < kClose && !visit(m_aByX[at])) return;
  }

  // The squared distance to the nearest end as the scan along x finds it:
  // outwards from the point's x, first towards larger x, each side stopped
  // where the gap in x alone reaches the nearest so far, and both at the
  // first end closer than the closeness (whose distance is then the
  // value). HUGE_VAL without ends.
  double ScanNearest(const float* p) const;
  // The same value, through the grid where there is one.
  double Nearest(const float* p) const;

  const std::vector<End>& GetEnds() const { return m_aByX; }

 private:
  // The ends' cells: columns along x, rows along y; each cell's ends
  // (their places in the x order) in that order.
  struct Grid {
    int32_t nx = 0, ny = 0;
    double x0 = 0, y0 = 0, size = 1, inverse = 1;
    std::vector<uint32_t> start, ends;
    // The first and last column of each row that hold ends (an empty row:
    // first past last).
    std::vector<int32_t> rowFirst, rowLast;
    int32_t Clamped(double t, int32_t n) const {
      if (!(t >= 0.0)) return 0;
      return t >= n ? n - 1 : static_cast<int32_t>(t);
    }
    int32_t ColumnOf(double x) const { return Clamped((x - x0) * inverse, nx); }
    int32_t RowOf(double y) const { return Clamped((y - y0) * inverse, ny); }
    size_t CellOf(int32_t i, int32_t j) const {
      return static_cast<size_t>(j) * static_cast<size_t>(nx) + static_cast<size_t>(i);
    }
  };
  // Fewer ends are scanned, and so are the first searches.
  static constexpr size_t kGridFrom = 64;
  static constexpr uint32_t kScannedSearches = 16;

  size_t FirstAtOrAfter(double x) const;
  // About two ends a cell; none where an end is not finite or the cells
  // would be too many for the ends (the scan answers then).
  void BuildGrid() const;

  std::vector<End> m_aByX;
  mutable uint32_t m_uiSearches = 0;
  mutable bool m_bGridTried = false;
  mutable bool m_bGrid = false;
  mutable Grid m_oGrid;  // made at the first search that needs it
};

}  // namespace QmKernelTools::HLR
