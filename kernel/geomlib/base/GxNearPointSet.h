#pragma once
// GxNearPointSet: the points (or pairs of points) a search has kept, for
// telling a new one from one found before within a distance. Points are
// filed in cubic cells as wide as the distance, so a test reads the 27
// cells about the point: O(log n) per point, as kept points lie at least
// the distance apart.
#include <array>
#include <map>
#include <utility>
#include <vector>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxVector3d.h"

class QM_GEOMLIB_API GxNearPointSet {
 public:
  // The distance below which two points are one (at least 1e-12).
  explicit GxNearPointSet(double distance);

  // Keeps the point and answers true, unless a kept point lies within the
  // distance (with its partner within the distance of the given partner,
  // where pairs are kept): false then, nothing kept.
  bool AddIfNew(const GxVector3d& point, const GxVector3d& partner = GxVector3d{0.0, 0.0, 0.0});

 private:
  using Key = std::array<double, 3>;
  Key CellOf(const GxVector3d& p) const;

  double m_dDistance;
  std::map<Key, std::vector<std::pair<GxVector3d, GxVector3d>>> m_oCells;
};
