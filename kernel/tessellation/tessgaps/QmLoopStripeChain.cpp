/*
 * Closes a loop's stripes into one continuous chain in UV. Each non-empty stripe's start is joined
 * to the end of the non-empty stripe before it, and the last one's end is then joined to the first
 * one's start. Ends that nearly coincide are made identical, while wider gaps become UV points in
 * the boundary arrays of the stripe being joined. The stripes are changed in place and their order
 * matters.
 */
#include "tessellation/tessgaps/QmLoopStripeChain.h"

#include <cmath>

#include "tessellation/tessellationi/QmParameterLineTessellation.h"
#include "tessellation/QmStripe.h"
#include "tessellation/tessgaps/QmStripeEntries.h"
#include "topology/QmFace.h"

namespace {
// Compared per UV axis in parameter units, not as a 3D length: u values of 0.5 and 0.5000005 snap,
// 0.5 and 0.50001 leave a gap. Ends on opposite sides of a seam therefore also count as a gap.
constexpr double kSnap = 1e-6;

bool Near(const QmgVector2d& a, const QmgVector2d& b) {
  return std::fabs(a.m_dX - b.m_dX) <= kSnap && std::fabs(a.m_dY - b.m_dY) <= kSnap;
}

// Joins the end "from" (index, UV) to the entry at position of stripe: a
// snap moves the entry onto from; a gap is tessellated into boundary.
void Join(const QmgSurface& surface, const QmgDomain& domain, const QmGraphicParameters& request,
          uint32_t fromIndex, const QmgVector2d& fromUV, QmStripe& stripe, uint32_t position, bool gapBefore,
          QmTArray<double>& boundary) {
  const QmgVector2d own = StripeUVAt(stripe, position);
  if (Near(own, fromUV)) {
    SetStripeUVAt(stripe, position, fromUV);
    SetStripeIndexAt(stripe, position, fromIndex);
    return;
  }
  QmOwnedEdgeTessPoints points;
  // The gap points must follow the loop's direction. Before a stripe, a gap from (1,0) to its
  // start (1,2) runs that way; after the tail, it runs from the tail's own end to the head.
  const QmgVector2d start = gapBefore ? fromUV : own;
  const QmgVector2d end = gapBefore ? own : fromUV;
  if (TessellateParameterLine(surface, &domain, start, end, request, points) != 0) {
    // Without the tessellation the gap is bridged by its two ends.
    AppendBoundaryUV(boundary, start);
    AppendBoundaryUV(boundary, end);
    return;
  }
  for (uint32_t k = 0; k < points.m_uiCount; ++k) AppendBoundaryUV(boundary, points[k].m_oUV);
}
}  // namespace

int32_t CloseLoopStripeChain(QmArrayOfStripes& loop, const QmgSurface& surface, const QmgDomain& domain,
                             const QmGraphicParameters& request, double /*tolerance*/, QmPoolOfPoints& /*pool*/) {
  const uint32_t count = loop.GetCount();
  for (uint32_t s = 0; s < count; ++s) {
    QmStripe& stripe = loop.GetStripe(s);
    if (StripeEntryCount(stripe) == 0) continue;
    if (s == 0) continue;
    // The previous non-empty stripe's last entry.
    uint32_t p = s;
    while (p > 0 && StripeEntryCount(loop.GetStripe(p - 1)) == 0) --p;
    // With stripes 0 and 2 filled and 1 empty, s = 2 gives p = 1 and so joins to stripe 0; p = 0
    // means that nothing precedes this stripe.
    if (p == 0) continue;
    const QmStripe& previous = loop.GetStripe(p - 1);
    const uint32_t last = StripeEntryCount(previous) - 1;
    Join(surface, domain, request, StripeIndexAt(previous, last), StripeUVAt(previous, last), stripe, 0, true,
         stripe.m_aBoundaryStart);
  }
  // The closing gap: the last non-empty stripe's end against the first
  // non-empty stripe's start.
  uint32_t first = 0;
  while (first < count && StripeEntryCount(loop.GetStripe(first)) == 0) ++first;
  // Also covers an empty array, where count - 1 below would wrap around.
  if (first == count) return 0;
  uint32_t lastStripe = count - 1;
  while (StripeEntryCount(loop.GetStripe(lastStripe)) == 0) --lastStripe;
  const QmStripe& head = loop.GetStripe(first);
  QmStripe& tail = loop.GetStripe(lastStripe);
  const uint32_t headIndex = StripeIndexAt(head, 0);
  const QmgVector2d headUV = StripeUVAt(head, 0);
  Join(surface, domain, request, headIndex, headUV, tail, StripeEntryCount(tail) - 1, false, tail.m_aBoundaryEnd);
  return 0;
}

int32_t CloseLoopStripeChain(QmArrayOfStripes& loop, const QmFace& face, const QmGraphicParameters& request,
                             double tolerance, QmPoolOfPoints& pool) {
  const QmgSurface* surface = face.GetSurface();
  if (surface == nullptr) return 0;
  QmgDomain domain;
  face.GetUVDomain(domain);
  return CloseLoopStripeChain(loop, *surface, domain, request, tolerance, pool);
}
