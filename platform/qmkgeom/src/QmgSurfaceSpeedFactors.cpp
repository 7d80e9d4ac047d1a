// Re-parametrization of a surface by the factors that bring its mean
// parameter speed to a given length (see QmgSurface::Reparametrize).
#include <cmath>

#include "qmkgeom/QmgParam1d.h"
#include "qmkgeom/QmgSurface.h"

#define QMG_SOURCE_NAME "QmgSurfaceSpeedFactors.cpp"
#include "QmgSurfaceUtil.h"

using namespace qmg_surface;

namespace {

constexpr int kGrid = 5;
// A factor this close to 1 counts as 1, so a surface already at the wanted speed keeps its maps.
constexpr double kSameFactor = 1e-9;

}  // namespace

uint32_t QmgSurface::Reparametrize(double length, double* factors) {
  if (factors == nullptr || !std::isfinite(length) || !(length > 0.0)) return QMG_FAIL(kQmgSurfaceBadArgument);
  // Set before the remaining checks, so that each failure from here on reports factors of 1.
  factors[0] = factors[1] = 1.0;
  if (!m_map[0] || !m_map[1]) return QMG_FAIL(kQmgSurfaceBadArgument);
  const QmgDomain d = GetDomain();
  if (d.IsEmpty() || !IsFinite(d)) return QMG_FAIL(kQmgSurfaceBadArgument);

  // Mean speed in u and in v at the centres of a grid of cells.
  double speed[2] = {0.0, 0.0};
  for (int i = 0; i < kGrid; ++i)
    for (int j = 0; j < kGrid; ++j) {
      // Over a range of 0 to 10 the samples lie at 1, 3, 5, 7 and 9, never on the border.
      const QmgVector2d uv(d.m_min.m_dX + (i + 0.5) / kGrid * (d.m_max.m_dX - d.m_min.m_dX),
                           d.m_min.m_dY + (j + 0.5) / kGrid * (d.m_max.m_dY - d.m_min.m_dY));
      QmgVector3d out[4];
      if (EvaluateDerivatives(uv, 1, nullptr, out) != 0) return QMG_FAIL(kQmgSurfaceBadArgument);
      speed[0] += Length(out[2]);  // dS/du
      speed[1] += Length(out[1]);  // dS/dv
    }
  const bool unbounded[2] = {IsUnboundedValue(d.m_min.m_dX) || IsUnboundedValue(d.m_max.m_dX),
                             IsUnboundedValue(d.m_min.m_dY) || IsUnboundedValue(d.m_max.m_dY)};
  // A direction keeps factor 1 if it is unbounded or its mean speed is zero or not finite; the
  // other one is still adjusted.
  double k[2] = {1.0, 1.0};
  for (int dir = 0; dir < 2; ++dir) {
    const double mean = speed[dir] / (kGrid * kGrid);
    if (unbounded[dir] || !std::isfinite(mean) || !(mean > 0.0)) continue;
    // With mean speed 6 and length 2 the factor is 3; dividing the map's scale by 3 brings the
    // mean to 2.
    const double f = mean / length;
    if (!std::isfinite(f) || f == 0.0 || std::fabs(f - 1.0) <= kSameFactor) continue;
    k[dir] = f;
  }
  if (k[0] == 1.0 && k[1] == 1.0) return 0;
  const uint32_t status = SetParameterMaps(m_map[0]->GetScale() / k[0], m_map[0]->GetOffset(),
                                           m_map[1]->GetScale() / k[1], m_map[1]->GetOffset());
  if (status != 0) return QMG_FAIL(status);
  // Reported only once the maps have taken the new scales.
  factors[0] = k[0];
  factors[1] = k[1];
  return 0;
}
