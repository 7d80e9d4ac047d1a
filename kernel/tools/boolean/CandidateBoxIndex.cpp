#include "tools/boolean/CandidateBoxIndex.h"

#include <algorithm>
#include <cmath>

namespace QmKernelTools::Boolean::Tessellated {

namespace {

double Low(const QmgBox& box, int axis) { return (&box.m_min.m_dX)[axis]; }
double High(const QmgBox& box, int axis) { return (&box.m_max.m_dX)[axis]; }

using Entry = std::pair<double, uint32_t>;

}  // namespace

void CandidateBoxIndex::Clear() {
  m_aByLow.clear();
  m_dWidest = 0.0;
  m_iAxis = 0;
  m_uiCount = 0;
  m_bBuilt = false;
}

bool CandidateBoxIndex::Build(const std::vector<QmgBox>& boxes, double margin, const QmgBox& likeRegion) {
  Clear();
  if (!std::isfinite(margin) || boxes.empty()) return false;
  double lo[3], hi[3], widest[3] = {0.0, 0.0, 0.0};
  for (int a = 0; a < 3; ++a) {
    lo[a] = Low(boxes[0], a) - margin;
    hi[a] = High(boxes[0], a) + margin;
  }
  for (const QmgBox& box : boxes)
    for (int a = 0; a < 3; ++a) {
      const double l = Low(box, a) - margin, h = High(box, a) + margin;
      if (!std::isfinite(l) || !std::isfinite(h)) return false;
      lo[a] = std::min(lo[a], l);
      hi[a] = std::max(hi[a], h);
      widest[a] = std::max(widest[a], h - l);
    }
  // The share of the span a query on the axis reads: the region's extent
  // and the widest box's, twice over (see CollectNear).
  double best = -1.0;
  for (int a = 0; a < 3; ++a) {
    const double span = hi[a] - lo[a];
    const double read = High(likeRegion, a) - Low(likeRegion, a) + 2.0 * widest[a];
    const double share = span > 0.0 ? read / span : 1.0;
    if (best < 0.0 || share < best) {
      best = share;
      m_iAxis = a;
    }
  }
  m_dWidest = widest[m_iAxis];
  m_aByLow.reserve(boxes.size());
  for (size_t i = 0; i < boxes.size(); ++i) m_aByLow.emplace_back(Low(boxes[i], m_iAxis) - margin, static_cast<uint32_t>(i));
  std::sort(m_aByLow.begin(), m_aByLow.end());
  m_dMargin = margin;
  m_uiCount = boxes.size();
  m_bBuilt = true;
  return true;
}

void CandidateBoxIndex::CollectNear(const QmgBox& region, std::vector<uint32_t>& places) const {
  places.clear();
  if (!m_bBuilt) return;
  // A box meets the region on the axis only where its low end lies within
  // its extent below the region's low end, or above it up to the region's
  // high end. The extent is taken twice over, and a little more, so that
  // the rounding of the differences loses no box.
  const double from = Low(region, m_iAxis), to = High(region, m_iAxis);
  const double slack = 2.0 * m_dWidest + 1e-9 * (std::fabs(from) + std::fabs(to) + m_dWidest);
  const Entry* first = std::lower_bound(m_aByLow.data(), m_aByLow.data() + m_aByLow.size(), from - slack,
                                        [](const Entry& e, double v) { return e.first < v; });
  for (const Entry* at = first; at < m_aByLow.data() + m_aByLow.size() && at->first <= to; ++at)
    places.push_back(at->second);
  std::sort(places.begin(), places.end());
}

}  // namespace QmKernelTools::Boolean::Tessellated
