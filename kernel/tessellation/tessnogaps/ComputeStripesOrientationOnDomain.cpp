/*
 * Joins the stripes' UV runs into one polygon, unwraps it in the closed directions, then sums its
 * signed area, whose sign gives the orientation. Unwrapping has to come before the sum and the
 * segment list, since both read the moved points.
 */
#include "tessellation/tessnogaps/ComputeStripesOrientationOnDomain.h"

#include <vector>

#include "base/QmStrongAssertFailed.h"
#include "tessellation/QmStripe.h"
#include "tessellation/tessnogaps/QmgListOfIntersect.h"

namespace {

constexpr int kZeroArea = 20;

// Appends the pairs of a polyline, all but the last.
void AppendAllButLast(const QmTArray<double>& pairs, uint32_t points, std::vector<QmgVector2d>& polygon) {
  if (points < 2) return;
  // Each point takes two doubles, so a count larger than the array holds throws before any read
  // past its end.
  if (2 * points > pairs.GetCount()) ThrowStrongAssertFailed();
  for (uint32_t k = 0; k + 1 < points; ++k) polygon.emplace_back(pairs[2 * k], pairs[2 * k + 1]);
}

// Moves points by whole periods so that no step between neighbours is
// half a period or more.
void Unwrap(std::vector<QmgVector2d>& polygon, bool inU, double minimum, double maximum) {
  if (polygon.size() < 2) return;
  const double period = maximum - minimum;
  const double half = 0.5 * period;
  double offset = 0.0;
  for (size_t i = 1; i < polygon.size(); ++i) {
    double& value = inU ? polygon[i].m_dX : polygon[i].m_dY;
    const double previous = inU ? polygon[i - 1].m_dX : polygon[i - 1].m_dY;
    // The offset carries earlier shifts forward: with period 1, 0.9, 0.1, 0.2 become 0.9, 1.1,
    // 1.2.
    value += offset;
    const double d = value - previous;
    if (d >= half) {
      offset -= period;
      value -= period;
    } else if (d <= -half) {
      offset += period;
      value += period;
    }
  }
}

}  // namespace

int ComputeStripesOrientationOnDomain(const QmArrayOfStripes& stripes, const QmPoolOfPoints*, uint8_t& ccw,
                                      QmgListOfIntersect* segments, bool closedU, bool closedV,
                                      const QmgDomain& domain, double* area) {
  std::vector<QmgVector2d> polygon;
  for (uint32_t s = 0; s < stripes.GetCount(); ++s) {
    const QmStripe& stripe = stripes.GetStripe(s);
    AppendAllButLast(stripe.m_aBoundaryStart, stripe.m_aBoundaryStart.GetCount() / 2, polygon);
    AppendAllButLast(stripe.m_aParameters, stripe.m_aIndexes.GetCount(), polygon);
    AppendAllButLast(stripe.m_aBoundaryEnd, stripe.m_aBoundaryEnd.GetCount() / 2, polygon);
  }
  if (closedU) Unwrap(polygon, true, domain.m_min.m_dX, domain.m_max.m_dX);
  if (closedV) Unwrap(polygon, false, domain.m_min.m_dY, domain.m_max.m_dY);

  double sum = 0.0;
  const size_t n = polygon.size();
  if (n != 0) {
    // Measuring from the first point leaves a closed polygon's area unchanged and keeps the
    // products small far from the origin.
    const QmgVector2d p0 = polygon[0];
    for (size_t i = 0; i < n; ++i) {
      const QmgVector2d& p = polygon[i];
      const QmgVector2d& q = polygon[i + 1 < n ? i + 1 : 0];
      if (segments != nullptr) segments->AddSegment(polygon[i == 0 ? n - 1 : i - 1], p);
      const double mu = 0.5 * (p.m_dX + q.m_dX), mv = 0.5 * (p.m_dY + q.m_dY);
      // Both lines are cross products with the edge's midpoint; the counter-clockwise unit square
      // from (0,0) sums to -2.
      sum += (p.m_dY - p0.m_dY) * (mu - p0.m_dX) - (p.m_dX - p0.m_dX) * (mv - p0.m_dY);
      sum += (q.m_dX - p0.m_dX) * (mv - p0.m_dY) - (q.m_dY - p0.m_dY) * (mu - p0.m_dX);
    }
  }
  if (area != nullptr) *area = sum;
  // By now area and segments are already filled, even when ccw is not.
  if (sum == 0.0) return kZeroArea;
  ccw = sum < 0.0 ? 1 : 0;
  return 0;
}
