// The parameter box of the part of a surface inside a 3D box, by
// subdivision of the domain with the patch boxes of the kinds.
#include <algorithm>
#include <cmath>

#include "qmkgeom/QmgParam1d.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTypeIds.h"

#define QMG_SOURCE_NAME "QmgSurfaceUVBox.cpp"
#include "QmgSurfaceUtil.h"

using namespace qmg_surface;

namespace {

constexpr int kMaxDepth = 5;  // 32 cells per direction

bool Meets(const QmgBox& a, const QmgBox& b) {
  return a.m_min.m_dX <= b.m_max.m_dX && b.m_min.m_dX <= a.m_max.m_dX && a.m_min.m_dY <= b.m_max.m_dY &&
         b.m_min.m_dY <= a.m_max.m_dY && a.m_min.m_dZ <= b.m_max.m_dZ && b.m_min.m_dZ <= a.m_max.m_dZ;
}

struct Search {
  Search(const QmgSurface& s, const QmgBox& b) : surface(s), target(b) {}
  const QmgSurface& surface;
  QmgBox target;
  bool found = false;
  QmgDomain result;
  uint32_t status = 0;

  void Visit(const QmgDomain& cell, int depth) {
    if (status != 0) return;
    QmgBox patch;
    uint32_t st = surface.ComputeBox(&cell, &patch);
    if (st != 0) {
      status = st;
      return;
    }
    if (!Meets(patch, target)) return;
    if (depth == kMaxDepth) {
      if (!found) {
        result = cell;
        found = true;
      } else {
        result.m_min.m_dX = std::min(result.m_min.m_dX, cell.m_min.m_dX);
        result.m_min.m_dY = std::min(result.m_min.m_dY, cell.m_min.m_dY);
        result.m_max.m_dX = std::max(result.m_max.m_dX, cell.m_max.m_dX);
        result.m_max.m_dY = std::max(result.m_max.m_dY, cell.m_max.m_dY);
      }
      return;
    }
    double um = 0.5 * (cell.m_min.m_dX + cell.m_max.m_dX), vm = 0.5 * (cell.m_min.m_dY + cell.m_max.m_dY);
    Visit(QmgDomain(cell.m_min.m_dX, cell.m_min.m_dY, um, vm), depth + 1);
    Visit(QmgDomain(um, cell.m_min.m_dY, cell.m_max.m_dX, vm), depth + 1);
    Visit(QmgDomain(cell.m_min.m_dX, vm, um, cell.m_max.m_dY), depth + 1);
    Visit(QmgDomain(um, vm, cell.m_max.m_dX, cell.m_max.m_dY), depth + 1);
  }
};

// Planes, cylinders and cones extend without end only in directions in
// which the own parameter is a local coordinate (x and y of a plane, z of
// the others), a linear function of the point: over the points of the box
// it lies between its values at the box's corners. Replaces each unbounded
// direction of the domain by that range; false for other kinds, which keep
// refusing unbounded domains.
bool BoundByCorners(const QmgSurface& surface, const QmgBox& box, QmgDomain* domain) {
  uint32_t type = surface.GetType();
  bool plane = type == kQmgTypePlane;
  if (!plane && type != kQmgTypeCylinder && type != kQmgTypeCone) return false;
  double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
  for (int c = 0; c < 8; ++c) {
    QmgVector3d corner((c & 1) ? box.m_max.m_dX : box.m_min.m_dX, (c & 2) ? box.m_max.m_dY : box.m_min.m_dY,
                       (c & 4) ? box.m_max.m_dZ : box.m_min.m_dZ);
    QmgVector3d local = surface.UnplacePoint(corner);
    const double xyz[3] = {local.m_dX, local.m_dY, local.m_dZ};
    for (int k = 0; k < 3; ++k) {
      if (!std::isfinite(xyz[k])) return false;
      lo[k] = std::min(lo[k], xyz[k]);
      hi[k] = std::max(hi[k], xyz[k]);
    }
  }
  // Own direction 0 is local x for a plane (the angle otherwise), own
  // direction 1 local y for a plane and z for the others.
  double ownLo[2] = {lo[0], plane ? lo[1] : lo[2]}, ownHi[2] = {hi[0], plane ? hi[1] : hi[2]};
  double* mins[2] = {&domain->m_min.m_dX, &domain->m_min.m_dY};
  double* maxs[2] = {&domain->m_max.m_dX, &domain->m_max.m_dY};
  for (int k = 0; k < 2; ++k) {
    if (!IsUnboundedValue(*mins[k]) && !IsUnboundedValue(*maxs[k])) continue;
    int own = surface.m_bSwapped ? 1 - k : k;
    if (!plane && own == 0) return false;  // the angle is never unbounded
    const QmgParam1d* map = surface.m_map[k].Get();
    if (map == nullptr) return false;
    double a = map->FromOwn(ownLo[own]), b = map->FromOwn(ownHi[own]);
    // A side at the unbounded marker does not limit the range.
    const double lowest = IsUnboundedValue(*mins[k]) ? -HUGE_VAL : *mins[k];
    const double highest = IsUnboundedValue(*maxs[k]) ? HUGE_VAL : *maxs[k];
    double from = std::max(lowest, std::min(a, b)), to = std::min(highest, std::max(a, b));
    if (!std::isfinite(from) || !std::isfinite(to)) return false;
    if (from > to) from = to = std::clamp(from, lowest, highest);  // the box misses the extent
    // A range that happens to end on the marker value is moved off it.
    if (IsUnboundedValue(from)) from -= kQmgUnboundedParameter * 1e-9;
    if (IsUnboundedValue(to)) to += kQmgUnboundedParameter * 1e-9;
    *mins[k] = from;
    *maxs[k] = to;
  }
  return IsFinite(*domain) && !IsUnboundedDomain(*domain);
}

}  // namespace

uint32_t QmgSurface::ComputeUVBoxOfBox(const QmgBox& box, double tolerance, QmgDomain* uvBox) const {
  if (uvBox == nullptr || box.IsEmpty() || !IsFinite(box.m_min) || !IsFinite(box.m_max) || !std::isfinite(tolerance))
    return QMG_FAIL(kQmgSurfaceBadArgument);
  QmgDomain d = GetDomain();
  double t = std::max(tolerance, 0.0);
  QmgBox widened(box.m_min.m_dX - t, box.m_min.m_dY - t, box.m_min.m_dZ - t, box.m_max.m_dX + t, box.m_max.m_dY + t,
                 box.m_max.m_dZ + t);
  if (d.IsEmpty() || (IsUnboundedDomain(d) && !BoundByCorners(*this, widened, &d)) || !IsFinite(d))
    return QMG_FAIL(kQmgSurfaceBadArgument);
  Search search(*this, widened);
  search.Visit(d, 0);
  if (search.status != 0) return search.status;
  if (!search.found) return kQmgSurfaceNoSolution;
  *uvBox = search.result;
  return 0;
}
