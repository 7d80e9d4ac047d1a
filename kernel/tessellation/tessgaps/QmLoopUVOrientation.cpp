/*
 * Sums signed areas over the stripe entries of a loop to tell which way its UV polygon turns. One
 * function compares the turn with an expected direction and flags slivers, while the other also
 * takes in the stripes' boundary points and reports the turn as 1 or 0. Both read the stripes as
 * one closed chain in array order, so the stripes must already be in loop order and direction.
 */
#include "tessellation/tessgaps/QmLoopUVOrientation.h"

#include <cmath>
#include <vector>

#include "tessellation/QmStripe.h"
#include "tessellation/tessgaps/QmStripeEntries.h"

namespace {
double Cross(const QmgVector2d& a, const QmgVector2d& b) { return a.m_dX * b.m_dY - b.m_dX * a.m_dY; }
}  // namespace

bool CheckLoopUVOrientation(const QmArrayOfStripes& loop, bool expectClockwise, bool& degenerate) {
  degenerate = false;
  const uint32_t count = loop.GetCount();
  if (count == 0) return false;
  if (count == 1 && StripeEntryCount(loop.GetStripe(0)) == 2) return false;
  const QmStripe& lastStripe = loop.GetStripe(count - 1);
  const uint32_t lastCount = StripeEntryCount(lastStripe);
  // Starting from the last entry of the last stripe closes the polygon: the first cross product
  // joins that entry to the first one.
  QmgVector2d previous = lastCount != 0 ? StripeUVAt(lastStripe, lastCount - 1) : QmgVector2d();
  double length = 0.0;
  double area = 0.0;
  for (uint32_t s = 0; s < count; ++s) {
    const QmStripe& stripe = loop.GetStripe(s);
    const uint32_t n = StripeEntryCount(stripe);
    if (n < 2) continue;
    QmgVector2d a = StripeUVAt(stripe, 0);
    area += Cross(previous, a);
    for (uint32_t k = 1; k < n; ++k) {
      const QmgVector2d b = StripeUVAt(stripe, k);
      length += std::hypot(b.m_dX - a.m_dX, b.m_dY - a.m_dY);
      area += Cross(a, b);
      a = b;
    }
    previous = a;
  }
  // area is twice the signed area. The second test is negated so that a NaN also counts as
  // degenerate; it rejects long, thin polygons.
  if (std::fabs(area) < 1e-7 || !(std::fabs(area) / (length / 2.0) >= 1e-7)) {
    degenerate = true;
    return false;
  }
  return expectClockwise ? area < 0.0 : area >= 0.0;
}

int32_t ComputeStripesOrientation(const QmArrayOfStripes& stripes, uint8_t& orientation) {
  std::vector<QmgVector2d> polygon;
  auto addBoundary = [&](const QmTArray<double>& boundary) {
    const uint32_t n = BoundaryCount(boundary);
    if (n < 2) return;
    // The last point of each run is left out because the next run starts with it.
    for (uint32_t k = 0; k + 1 < n; ++k) polygon.push_back(BoundaryUVAt(boundary, k));
  };
  for (uint32_t s = 0; s < stripes.GetCount(); ++s) {
    const QmStripe& stripe = stripes.GetStripe(s);
    addBoundary(stripe.m_aBoundaryStart);
    const uint32_t n = StripeEntryCount(stripe);
    if (n >= 2)
      for (uint32_t k = 0; k + 1 < n; ++k) polygon.push_back(StripeUVAt(stripe, k));
    addBoundary(stripe.m_aBoundaryEnd);
  }
  double sum = 0.0;
  if (!polygon.empty()) {
    const QmgVector2d origin = polygon.front();
    for (std::size_t i = 0; i < polygon.size(); ++i) {
      const QmgVector2d& p = polygon[i];
      const QmgVector2d& q = polygon[(i + 1) % polygon.size()];
      const QmgVector2d edge(q.m_dX - p.m_dX, q.m_dY - p.m_dY);
      const QmgVector2d middle(0.5 * (p.m_dX + q.m_dX) - origin.m_dX, 0.5 * (p.m_dY + q.m_dY) - origin.m_dY);
      // The sum is minus twice the signed area: the unit square taken counter-clockwise gives 0 -
      // 1 - 1 + 0 = -2, hence orientation 1.
      sum += Cross(edge, middle);
    }
  }
  if (sum == 0.0) return -1;
  orientation = sum < 0.0 ? 1 : 0;
  return 0;
}
