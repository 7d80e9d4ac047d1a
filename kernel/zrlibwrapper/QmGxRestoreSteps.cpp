/*
 * Carries an edge-use's parameter curve, an edge's interval and a face's box over to the kernel
 * side. Interval and box are written or reported only where they differ from the natural domain
 * beyond a relative margin, so rounding noise does not become a trim.
 */
#include "zrlibwrapper/QmGxRestoreSteps.h"

#include <cmath>

#include "geomlib/adapters/GxQmgCurveConversion.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxEdgeuse.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgTypeIds.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "zrlibwrapper/QmGxSameInterval.h"

namespace {

// Per direction: a lies within b, each bound with a margin of
// (|a0| + |a1| + 1)·1e-12.
bool stInside(double a0, double a1, double b0, double b1) {
  // The margin grows with a's bounds: a = [0, 1] gives 2e-12, a = [0, 999] gives 1e-9.
  const double m = (std::fabs(a0) + std::fabs(a1) + 1.0) * 1e-12;
  return b0 - m <= a0 && a1 <= b1 + m;
}

}  // namespace

const GxCurve* GetGxEdgeuseUVCurve(const GxEdgeuse& use) {
  if (use.GetParameterCurve() != nullptr) return use.GetParameterCurve();
  return use.GetSideRecord() != nullptr ? use.GetSideRecord()->GetParameterCurve() : nullptr;
}

uint32_t SetCoEdgeUVCurveFromGx(const GxEdgeuse& use, QmCoEdge& coEdge) {
  const GxCurve* uv = GetGxEdgeuseUVCurve(use);
  if (uv == nullptr) return 0;
  QmgCountedPtr<QmgCurve> converted;
  if (const uint32_t status = ConvertGxCurveToKernel(uv, &converted); status != 0) return status;
  coEdge.SetUVCurve(converted->IsKindOf(kQmgTypeBSplineCurve) ? converted.Get() : nullptr);
  coEdge.SetUVOrientation(use.GetSense() == 1 ? 1 : 0);
  return 0;
}

void SetKernelEdgeIntervalFromGx(const GxEdge& edge, const GxCurve& curve, QmEdge& kernel) {
  const GxExtent1d& interval = edge.GetInterval();
  GxExtent1d natural;
  curve.GetNaturalInterval(&natural);
  if (QmGxSameInterval(natural.m_dMin, natural.m_dMax, interval.m_dMin, interval.m_dMax)) return;
  // A reversed interval is written as (1, -1) whatever its bounds were; one of zero length, such
  // as [3, 3], passes unchanged.
  kernel.SetInterval(interval.m_dMax < interval.m_dMin ? QmgInterval(1.0, -1.0)
                                                       : QmgInterval(interval.m_dMin, interval.m_dMax));
}

bool IsGxFaceBoxOwnDomain(const GxExtent2d& box, const GxExtent2d& natural) {
  // Needed first, because a reversed box can pass the tests below: U from 0.9 to 0.1 counts as
  // inside [0, 1].
  if (box.UMax() < box.UMin() || box.VMax() < box.VMin()) return false;
  const bool boxInside = stInside(box.UMin(), box.UMax(), natural.UMin(), natural.UMax()) &&
                         stInside(box.VMin(), box.VMax(), natural.VMin(), natural.VMax());
  const bool naturalInside = stInside(natural.UMin(), natural.UMax(), box.UMin(), box.UMax()) &&
                             stInside(natural.VMin(), natural.VMax(), box.VMin(), box.VMax());
  // With natural [0, 1] x [0, 1], a box [0, 0.5] x [0, 1] gives true, since 1 lies beyond 0.5; an
  // equal box lies inside both ways and gives false.
  return boxInside && !naturalInside;
}
