#include "tessellation/QmFaceLoopWinding.h"

#include <algorithm>
#include <cmath>

#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgSurface.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmStripe.h"

namespace {

// The parameter's travel round one loop in direction axis, each step taken
// the short way round the period (a loop that goes round ends a whole
// period away), and its longest such step. False for a loop without a
// finite parameter.
bool LoopTravel(const QmArrayOfStripes& loop, int axis, double period, double& travel, double& longest) {
  travel = longest = 0.0;
  double first = 0.0, previous = 0.0;
  bool any = false;
  auto take = [&](double step) {
    const double shortest = step - period * std::floor(step / period + 0.5);
    travel += shortest;
    longest = std::max(longest, std::fabs(shortest));
  };
  for (uint32_t j = 0; j < loop.GetCount(); ++j) {
    const QmStripe& stripe = loop.GetStripe(j);
    for (uint32_t k = 0; k + 1 < stripe.m_aParameters.GetCount(); k += 2) {
      const double x = stripe.m_aParameters[k + uint32_t(axis)];
      if (!std::isfinite(x)) continue;
      if (any)
        take(x - previous);
      else
        first = x;
      previous = x;
      any = true;
    }
  }
  if (any) take(first - previous);
  return any;
}

bool Period(const QmgSurface& surface, int axis, double& lo, double& period) {
  const QmgDomain d = surface.GetDomain();
  lo = axis == 0 ? d.m_min.m_dX : d.m_min.m_dY;
  period = axis == 0 ? d.m_max.m_dX - d.m_min.m_dX : d.m_max.m_dY - d.m_min.m_dY;
  return period > 0.0 && std::isfinite(period) && std::isfinite(lo);
}

// The loops go round direction axis in pairs, or an odd number of them
// round a pole the face holds inside; winding: how many go round it.
bool WindingLoopsGoRound(const QmSolidFaceTessData& face, const QmgSurface& surface, int axis, double tolerance,
                         uint32_t winding) {
  if (winding == 0) return false;
  return winding % 2 == 0 || LoopsMissEveryPole(face, surface, axis, tolerance);
}

bool LoopsGoRound(const QmSolidFaceTessData& face, const QmgSurface& surface, int axis, double tolerance) {
  double lo = 0.0, period = 0.0;
  if (!Period(surface, axis, lo, period)) return false;
  return WindingLoopsGoRound(face, surface, axis, tolerance, CountWindingLoops(face, lo, lo + period, axis));
}

bool SpansSeamBetweenLoops(const QmSolidFaceTessData& face, const QmgSurface& surface, int axis, double tolerance,
                           uint32_t winding);

}  // namespace

uint32_t CountWindingLoops(const QmSolidFaceTessData& face, double lo, double hi, int axis) {
  const double period = hi - lo;
  if (!(period > 0.0) || !std::isfinite(period) || (axis != 0 && axis != 1)) return 0;
  uint32_t winding = 0;
  for (uint32_t l = 0; l < face.m_aLoops.m_uiCount; ++l) {
    const QmArrayOfStripes* loop = face.m_aLoops.m_pData[l].Get();
    double travel = 0.0, longest = 0.0;
    if (loop != nullptr && LoopTravel(*loop, axis, period, travel, longest) && std::fabs(travel) > period / 2)
      ++winding;
  }
  return winding;
}

bool FaceSpansSeamBetweenLoops(const QmSolidFaceTessData& face, const QmgSurface& surface, int axis,
                               double tolerance) {
  double lo = 0.0, period = 0.0;
  if ((axis != 0 && axis != 1) || !Period(surface, axis, lo, period)) return false;
  return SpansSeamBetweenLoops(face, surface, axis, tolerance, CountWindingLoops(face, lo, lo + period, axis));
}

namespace {

// FaceSpansSeamBetweenLoops for a direction axis whose period the surface
// has, winding being how many loops go round it.
bool SpansSeamBetweenLoops(const QmSolidFaceTessData& face, const QmgSurface& surface, int axis, double tolerance,
                           uint32_t winding) {
  // The side a loop keeps comes from its direction byte: a record without
  // one for every loop tells none.
  if (face.m_aLoopFlags.GetCount() < face.m_aLoops.m_uiCount) return false;
  const int other = 1 - axis;
  double lo = 0.0, period = 0.0, otherLo = 0.0, otherPeriod = 0.0;
  if (!Period(surface, axis, lo, period) || !Period(surface, other, otherLo, otherPeriod)) return false;
  if (winding != 0 || !LoopsGoRound(face, surface, other, tolerance)) return false;
  // The loop round the other direction lowest in this one, and which side
  // of it the face keeps.
  bool found = false, keepsLowSide = false;
  double lowest = 0.0;
  for (uint32_t l = 0; l < face.m_aLoops.m_uiCount; ++l) {
    const QmArrayOfStripes* loop = face.m_aLoops.m_pData[l].Get();
    double travel = 0.0, longest = 0.0, along = 0.0, alongLongest = 0.0;
    if (loop == nullptr || !LoopTravel(*loop, other, otherPeriod, travel, longest) ||
        !(std::fabs(travel) > otherPeriod / 2))
      continue;
    // A loop that jumps across this direction's seam has no one level.
    if (!LoopTravel(*loop, axis, period, along, alongLongest) || alongLongest > period / 4) return false;
    double sum = 0.0;
    uint32_t count = 0;
    for (uint32_t j = 0; j < loop->GetCount(); ++j) {
      const QmStripe& stripe = loop->GetStripe(j);
      for (uint32_t k = 0; k + 1 < stripe.m_aParameters.GetCount(); k += 2) {
        const double x = stripe.m_aParameters[k + uint32_t(axis)];
        if (!std::isfinite(x)) continue;
        sum += x;
        ++count;
      }
    }
    const double level = sum / count;
    if (found && level >= lowest) continue;
    found = true;
    lowest = level;
    // Running up the other direction (u or v increasing as the face keeps
    // the loop), a loop keeps the face on its left: towards greater v when
    // it runs along u, towards smaller u when it runs along v.
    const bool asKept = face.m_aLoopFlags[l] != 0;
    const bool up = (travel > 0.0) == asKept;
    keepsLowSide = axis == 1 ? !up : up;
  }
  return found && keepsLowSide;
}

}  // namespace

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

// Every loop of the face is a pole: one stripe of two entries on one pool
// point, along the whole period of direction axis (the whole surface
// between its poles, each pole line collapsed to its point).
bool LoopsAreWholePoleLines(const QmSolidFaceTessData& face, const QmgSurface& surface, int axis) {
  double lo = 0.0, period = 0.0;
  if (!Period(surface, axis, lo, period) || face.m_aLoops.m_uiCount == 0) return false;
  const double slack = 1e-9 * std::max(1.0, period);
  for (uint32_t l = 0; l < face.m_aLoops.m_uiCount; ++l) {
    const QmArrayOfStripes* loop = face.m_aLoops.m_pData[l].Get();
    if (loop == nullptr || loop->GetCount() != 1) return false;
    const QmStripe& s = loop->GetStripe(0);
    if (s.m_aIndexes.GetCount() != 2 || s.m_aIndexes[0] != s.m_aIndexes[1] || s.m_aParameters.GetCount() < 4)
      return false;
    const double a = s.m_aParameters[uint32_t(axis)], b = s.m_aParameters[2 + uint32_t(axis)];
    if (!(std::fabs(std::fabs(b - a) - period) <= slack)) return false;
  }
  return true;
}

bool FaceGoesRoundSeam(const QmSolidFaceTessData& face, const QmgSurface& surface, int axis, bool closed,
                       double tolerance) {
  if (!closed || (axis != 0 && axis != 1)) return false;
  // The loops round axis are counted once for both questions that ask it.
  double lo = 0.0, period = 0.0;
  if (Period(surface, axis, lo, period)) {
    const uint32_t winding = CountWindingLoops(face, lo, lo + period, axis);
    if (WindingLoopsGoRound(face, surface, axis, tolerance, winding) ||
        SpansSeamBetweenLoops(face, surface, axis, tolerance, winding))
      return true;
  }
  return LoopsAreWholePoleLines(face, surface, axis);
}
