// The parameter box of the part of a surface inside a 3D box, by
// subdivision of the domain with the patch boxes of the kinds.
#include <algorithm>
#include <cmath>

#include "qmkgeom/QmgSurface.h"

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

}  // namespace

uint32_t QmgSurface::ComputeUVBoxOfBox(const QmgBox& box, double tolerance, QmgDomain* uvBox) const {
  if (uvBox == nullptr || box.IsEmpty() || !IsFinite(box.m_min) || !IsFinite(box.m_max) || !std::isfinite(tolerance))
    return QMG_FAIL(kQmgSurfaceBadArgument);
  QmgDomain d = GetDomain();
  if (!IsFinite(d) || d.IsEmpty() || IsUnboundedDomain(d)) return QMG_FAIL(kQmgSurfaceBadArgument);
  double t = std::max(tolerance, 0.0);
  Search search(*this, QmgBox(box.m_min.m_dX - t, box.m_min.m_dY - t, box.m_min.m_dZ - t, box.m_max.m_dX + t,
                              box.m_max.m_dY + t, box.m_max.m_dZ + t));
  search.Visit(d, 0);
  if (search.status != 0) return search.status;
  if (!search.found) return kQmgSurfaceNoSolution;
  *uvBox = search.result;
  return 0;
}
