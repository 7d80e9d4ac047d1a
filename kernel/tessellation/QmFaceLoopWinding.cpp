#include "tessellation/QmFaceLoopWinding.h"

#include <algorithm>
#include <cmath>

#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgSurface.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmStripe.h"

uint32_t CountWindingLoops(const QmSolidFaceTessData& face, double lo, double hi, int axis) {
  const double period = hi - lo;
  if (!(period > 0.0) || !std::isfinite(period) || (axis != 0 && axis != 1)) return 0;
  uint32_t winding = 0;
  for (uint32_t l = 0; l < face.m_aLoops.m_uiCount; ++l) {
    const QmArrayOfStripes* loop = face.m_aLoops.m_pData[l].Get();
    if (loop == nullptr) continue;
    // The parameter's travel round the loop, each step taken the short way
    // round the period; a loop that goes round ends a whole period away.
    double travel = 0.0, first = 0.0, previous = 0.0;
    bool any = false;
    for (uint32_t j = 0; j < loop->GetCount(); ++j) {
      const QmStripe& stripe = loop->GetStripe(j);
      for (uint32_t k = 0; k + 1 < stripe.m_aParameters.GetCount(); k += 2) {
        const double x = stripe.m_aParameters[k + uint32_t(axis)];
        if (!std::isfinite(x)) continue;
        if (any) {
          const double step = x - previous;
          travel += step - period * std::floor(step / period + 0.5);
        } else {
          first = x;
        }
        previous = x;
        any = true;
      }
    }
    if (!any) continue;
    const double closing = first - previous;
    travel += closing - period * std::floor(closing / period + 0.5);
    if (std::fabs(travel) > period / 2) ++winding;
  }
  return winding;
}

bool LoopsMissEveryPole(const QmSolidFaceTessData& face, const QmgSurface& surface, int axis, double tolerance) {
  if (axis != 0 && axis != 1) return false;
  QmgDegenerateSides sides;
  if (surface.GetDegenerateSides(nullptr, &sides) != 0) return false;
  // The ends of the other direction: sides 0 and 1 are u min and u max,
  // 2 and 3 v min and v max.
  const int other = 1 - axis;
  bool any = false;
  for (int end = 0; end < 2; ++end) {
    const int side = 2 * other + end;
    if (!sides.m_bSide[side]) continue;
    any = true;
    const QmgVector3d& pole = sides.m_point[side];
    const double size = std::max({std::fabs(pole.m_dX), std::fabs(pole.m_dY), std::fabs(pole.m_dZ), 1.0});
    const double reach = std::max(tolerance, 1e-7 * size);
    for (uint32_t l = 0; l < face.m_aLoops.m_uiCount; ++l) {
      const QmArrayOfStripes* loop = face.m_aLoops.m_pData[l].Get();
      for (uint32_t j = 0; loop != nullptr && j < loop->GetCount(); ++j) {
        const QmStripe& stripe = loop->GetStripe(j);
        for (uint32_t k = 0; k + 1 < stripe.m_aParameters.GetCount(); k += 2) {
          const QmgVector2d uv(stripe.m_aParameters[k], stripe.m_aParameters[k + 1]);
          if (!std::isfinite(uv.m_dX) || !std::isfinite(uv.m_dY)) continue;
          QmgVector3d p;
          if (surface.Evaluate(uv, &p) != 0) continue;
          if ((p - pole).SquaredLength() <= reach * reach) return false;
        }
      }
    }
  }
  return any;
}

bool FaceGoesRoundSeam(const QmSolidFaceTessData& face, const QmgSurface& surface, int axis, bool closed,
                       double tolerance) {
  if (!closed || (axis != 0 && axis != 1)) return false;
  const QmgDomain d = surface.GetDomain();
  const uint32_t winding = axis == 0 ? CountWindingLoops(face, d.m_min.m_dX, d.m_max.m_dX, 0)
                                     : CountWindingLoops(face, d.m_min.m_dY, d.m_max.m_dY, 1);
  if (winding == 0) return false;
  return winding % 2 == 0 || LoopsMissEveryPole(face, surface, axis, tolerance);
}
