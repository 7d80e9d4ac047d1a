// The sampled points reduced to distinct points (see
// QmKGeomSampledPointsOperation.h).
#include "qmkgeom/QmKGeomSampledPointsOperation.h"

#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <new>
#include <vector>

#include "qmkgeom/QmKGeomTrace.h"

namespace {

constexpr const char16_t* kSource = u"qmkgeom/QmKGeomSampledPointsOperation";
constexpr uint32_t kNoSample = 20;
constexpr uint32_t kBadArgument = 200;
constexpr uint32_t kNoMemory = 305;

uint32_t Fail(uint32_t status, int32_t line) {
  QmKGeomTraceError(status, kSource, line, 0);
  return status;
}

bool IsFinite(const QmgVector3d& p) { return std::isfinite(p.m_dX) && std::isfinite(p.m_dY) && std::isfinite(p.m_dZ); }

using Cell = std::array<int64_t, 3>;

// The cell of the grid of the given size that holds the point (exact
// coordinates for a size of 0: only equal points meet).
Cell CellOf(const QmgVector3d& p, double size) {
  if (size == 0.0) {
    Cell c;
    const double v[3] = {p.m_dX, p.m_dY, p.m_dZ};
    for (int k = 0; k < 3; ++k) {
      const double x = v[k] == 0.0 ? 0.0 : v[k];  // -0 and 0 meet
      static_assert(sizeof(double) == sizeof(int64_t));
      std::memcpy(&c[k], &x, sizeof x);
    }
    return c;
  }
  return {static_cast<int64_t>(std::floor(p.m_dX / size)), static_cast<int64_t>(std::floor(p.m_dY / size)),
          static_cast<int64_t>(std::floor(p.m_dZ / size))};
}

}  // namespace

uint32_t QmKGeomSampledPointsOperation(const QmgVector3d* samples, uint32_t count, double tolerance,
                                       QmgArray<QmgVector3d>* points, QmgBox* box) {
  if (points != nullptr) points->m_uiCount = 0;
  if (box != nullptr) box->SetEmpty();
  if (samples == nullptr && count != 0) return Fail(kBadArgument, __LINE__);
  if (!(tolerance >= 0.0) || !std::isfinite(tolerance)) return Fail(kBadArgument, __LINE__);
  if (count == 0) return kNoSample;
  try {
    // The kept points by the cells of a grid of the tolerance: a point
    // within the tolerance of a kept one lies in its cell or a neighbour.
    // Coordinates so large that the cells overflow meet only equal points.
    double size = tolerance;
    for (uint32_t i = 0; i < count && size != 0.0; ++i)
      if (IsFinite(samples[i]) && (std::fabs(samples[i].m_dX) / size > 1e15 || std::fabs(samples[i].m_dY) / size > 1e15 ||
                                   std::fabs(samples[i].m_dZ) / size > 1e15))
        size = 0.0;
    std::map<Cell, std::vector<uint32_t>> cells;
    std::vector<QmgVector3d> kept;
    const double reach2 = tolerance * tolerance;
    for (uint32_t i = 0; i < count; ++i) {
      const QmgVector3d& p = samples[i];
      if (!IsFinite(p)) continue;
      const Cell c = CellOf(p, size);
      bool near = false;
      const int span = size == 0.0 ? 0 : 1;
      for (int dx = -span; dx <= span && !near; ++dx)
        for (int dy = -span; dy <= span && !near; ++dy)
          for (int dz = -span; dz <= span && !near; ++dz) {
            const auto at = cells.find({c[0] + dx, c[1] + dy, c[2] + dz});
            if (at == cells.end()) continue;
            for (const uint32_t k : at->second) {
              const double ex = kept[k].m_dX - p.m_dX, ey = kept[k].m_dY - p.m_dY, ez = kept[k].m_dZ - p.m_dZ;
              if (size == 0.0 || ex * ex + ey * ey + ez * ez <= reach2) {
                near = true;
                break;
              }
            }
          }
      if (near) continue;
      cells[c].push_back(static_cast<uint32_t>(kept.size()));
      kept.push_back(p);
    }
    if (points != nullptr) {
      if (!points->Reserve(static_cast<uint32_t>(kept.size()))) return Fail(kNoMemory, __LINE__);
      for (const QmgVector3d& p : kept) points->Append(p);
    }
    if (box != nullptr)
      for (const QmgVector3d& p : kept) box->Extend(p);
    return 0;
  } catch (const std::bad_alloc&) {
    if (points != nullptr) points->m_uiCount = 0;
    if (box != nullptr) box->SetEmpty();
    return Fail(kNoMemory, __LINE__);
  }
}
