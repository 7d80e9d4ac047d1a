#include "zrlibwrapper/QmGxFaceSurfaceDomain.h"

#include <algorithm>
#include <cmath>

#include "geomlib/adapters/GxQmgValueConversion.h"
#include "geomlib/surfaces/GxSurface.h"
#include "qmkgeom/QmgSurface.h"
#include "topology/QmFace.h"
#include "topology/QmTopoContext.h"
#include "topology/tools/QmSurfaceOverFaceLoops.h"
#include "zrlibwrapper/QmGxBrepConversionContext.h"

namespace {

constexpr const char16_t* kSource = u"zrlibwrapper/creategxbrep";

uint32_t Fail(uint32_t status, int32_t line) { return QmGxBridgeTrace(status, kSource, line); }

double Low(const QmgDomain& d, bool u) { return u ? d.m_min.m_dX : d.m_min.m_dY; }
double High(const QmgDomain& d, bool u) { return u ? d.m_max.m_dX : d.m_max.m_dY; }
void Set(QmgDomain& d, bool u, double low, double high) {
  (u ? d.m_min.m_dX : d.m_min.m_dY) = low;
  (u ? d.m_max.m_dX : d.m_max.m_dY) = high;
}

// The validity check's slack: a relative 1e-12 of the bounds.
double Slack(double low, double high) { return (std::fabs(low) + std::fabs(high) + 1.0) * 1e-12; }

bool Within(double low, double high, double from, double to) {
  const double e = Slack(low, high);
  return from - e <= low && high <= to + e;
}

// Whether the face's loops keep within [from, to] along the direction, to
// a millionth of its length; false when their box cannot be had.
bool LoopsWithin(QmFace& face, QmTopoContext& context, bool u, double from, double to) {
  if (!face.HasAllUVCurves(false)) return false;
  QmgDomain loops;
  if (face.ComputeUVDomain(context, true, loops, false) != 0 || loops.IsEmpty()) return false;
  const double e = (to - from) * 1e-6 + Slack(from, to);
  return from - e <= Low(loops, u) && High(loops, u) <= to + e;
}

// The box narrowed to [from, to] along the direction when the loops allow
// it: false when they leave the range too.
bool Narrow(QmFace& face, QmTopoContext& context, bool u, double from, double to, QmgDomain& box) {
  if (!LoopsWithin(face, context, u, from, to)) return false;
  const double low = std::max(Low(box, u), from), high = std::min(High(box, u), to);
  if (!(high > low)) return false;
  Set(box, u, low, high);
  return true;
}

}  // namespace

bool QmBoxInDomain(const QmgDomain& box, const QmgDomain& domain) {
  for (const bool u : {true, false})
    if (!Within(Low(box, u), High(box, u), Low(domain, u), High(domain, u))) return false;
  return true;
}

uint32_t QmSurfaceHoldingFaceBox(QmFace& face, QmTopoContext& context, QmgCountedPtr<QmgSurface>& surface,
                                 QmgDomain& box, bool* unrolled) {
  if (unrolled != nullptr) unrolled[0] = unrolled[1] = false;
  surface = face.GetSurface();
  if (!surface) return Fail(kQmGxConvMissing, __LINE__);
  if (box.IsEmpty() || QmBoxInDomain(box, surface->GetDomain())) return 0;
  // A B-spline surface its loops run a little past: continued over them.
  if (!QmBoxInDomain(box, surface->GetNaturalDomain())) {
    QmgCountedPtr<QmgSurface> continued;
    if (const uint32_t status = QmBrepDataTools::SurfaceOverFaceLoops(face, context, continued); status != 0)
      return Fail(kQmGxConvFailure, __LINE__);
    if (continued) surface = continued;
  }
  const QmgDomain domain = surface->GetDomain();
  if (QmBoxInDomain(box, domain)) return 0;
  const QmgDomain natural = surface->GetNaturalDomain();
  QmgDomain target = domain;
  for (const bool u : {true, false}) {
    double low = Low(box, u), high = High(box, u);
    const double from = Low(domain, u), to = High(domain, u);
    if (Within(low, high, from, to)) continue;
    if (surface->IsPeriodicInDirection(u)) {
      // The domain moved to centre the face, as long as the period allows.
      const double period = surface->GetPeriod(u);
      double width = high - low;
      if (!(width <= period * (1.0 + 1e-9))) {
        // A box wider than a period, stored more loosely than the loops
        // run: the loops' own range when it keeps within one period.
        QmgDomain loops;
        if (!face.HasAllUVCurves(false) || face.ComputeUVDomain(context, true, loops, false) != 0 || loops.IsEmpty())
          return Fail(kQmGxConvFailure, __LINE__);
        low = std::max(low, Low(loops, u));
        high = std::min(high, High(loops, u));
        width = high - low;
        if (!(width > 0.0)) return Fail(kQmGxConvFailure, __LINE__);
        Set(box, u, low, high);
        if (width > period * (1.0 + 1e-9)) {
          // Loops winding more than once round (a thread's face): the
          // surface stays as it is, the box is the loops' range, and the
          // library surface is to take the direction as open over it.
          if (unrolled == nullptr) return Fail(kQmGxConvFailure, __LINE__);
          unrolled[u ? 0 : 1] = true;
          continue;
        }
        if (Within(low, high, from, to)) continue;
      }
      const double span = std::min(period, std::max(to - from, width));
      const double start = low - (span - width) * 0.5;
      Set(target, u, start, start + span);
      continue;
    }
    // Widened to the box, as far as the surface's formula holds.
    double wideLow = std::min(from, low), wideHigh = std::max(to, high);
    const double naturalLow = Low(natural, u), naturalHigh = High(natural, u);
    const bool openBelow = naturalLow <= -kQmgUnboundedParameter;
    const bool openAbove = naturalHigh >= kQmgUnboundedParameter;
    if ((!openBelow && wideLow < naturalLow - Slack(wideLow, naturalLow)) ||
        (!openAbove && wideHigh > naturalHigh + Slack(wideHigh, naturalHigh))) {
      if (!Narrow(face, context, u, openBelow ? wideLow : naturalLow, openAbove ? wideHigh : naturalHigh, box))
        return Fail(kQmGxConvFailure, __LINE__);
      wideLow = std::min(from, Low(box, u));
      wideHigh = std::max(to, High(box, u));
    }
    if (!openBelow) wideLow = std::max(wideLow, naturalLow);
    if (!openAbove) wideHigh = std::min(wideHigh, naturalHigh);
    Set(target, u, wideLow, wideHigh);
  }
  // Only a direction left open for the library: the face's own surface.
  if (target.m_min.m_dX == domain.m_min.m_dX && target.m_max.m_dX == domain.m_max.m_dX &&
      target.m_min.m_dY == domain.m_min.m_dY && target.m_max.m_dY == domain.m_max.m_dY)
    return 0;
  QmgCountedPtr<QmgSurface> copy;
  if (const uint32_t status = surface->Clone(&copy); status != 0 || !copy)
    return Fail(status != 0 ? status : kQmGxConvMissing, __LINE__);
  if (const uint32_t status = copy->SetDomain(target); status != 0) return Fail(status, __LINE__);
  surface = copy;
  return 0;
}

uint32_t QmNarrowFaceBoxToGxSurface(QmFace& face, QmTopoContext& context, const GxSurface& surface, QmgDomain& box) {
  if (box.IsEmpty()) return 0;
  const QmgDomain domain = ConvertGxExtent2d(surface.GetNaturalUVDomain());
  for (const bool u : {true, false}) {
    const double from = Low(domain, u), to = High(domain, u);
    if (Within(Low(box, u), High(box, u), from, to)) continue;
    if (!Narrow(face, context, u, from, to, box)) return Fail(kQmGxConvFailure, __LINE__);
  }
  return 0;
}
