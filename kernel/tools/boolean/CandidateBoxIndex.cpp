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
  for (int a = 0; a < 3; ++a) {
    m_aByLow[a].clear();
    m_dWidest[a] = 0.0;
  }
  m_uiCount = 0;
  m_bBuilt = false;
}

bool CandidateBoxIndex::Build(const std::vector<QmgBox>& boxes, double margin) {
  Clear();
  if (!std::isfinite(margin)) return false;
  for (int a = 0; a < 3; ++a) {
    std::vector<Entry>& byLow = m_aByLow[a];
    byLow.reserve(boxes.size());
    for (size_t i = 0; i < boxes.size(); ++i) {
      const double l = Low(boxes[i], a) - margin, h = High(boxes[i], a) + margin;
      if (!std::isfinite(l) || !std::isfinite(h)) {
        Clear();
        return false;
      }
      byLow.emplace_back(l, static_cast<uint32_t>(i));
      m_dWidest[a] = std::max(m_dWidest[a], h - l);
    }
    std::sort(byLow.begin(), byLow.end());
  }
  m_dMargin = margin;
  m_uiCount = boxes.size();
  m_bBuilt = true;
  return true;
}

void CandidateBoxIndex::CollectNear(const QmgBox& region, std::vector<uint32_t>& places) const {
  places.clear();
  if (!m_bBuilt) return;
  // A box meets the region on an axis only where its low end lies within
  // its extent below the region's low end, or above it up to the region's
  // high end. The extent is taken twice over, and a little more, so that
  // the rounding of the differences loses no box.
  const Entry* begin = nullptr;
  const Entry* end = nullptr;
  for (int a = 0; a < 3; ++a) {
    const double from = Low(region, a), to = High(region, a);
    const double slack = 2.0 * m_dWidest[a] + 1e-9 * (std::fabs(from) + std::fabs(to) + m_dWidest[a]);
    const std::vector<Entry>& byLow = m_aByLow[a];
    const Entry* first = std::lower_bound(byLow.data(), byLow.data() + byLow.size(), from - slack,
                                          [](const Entry& e, double v) { return e.first < v; });
    const Entry* last = std::upper_bound(first, byLow.data() + byLow.size(), to,
                                         [](double v, const Entry& e) { return v < e.first; });
    if (begin == nullptr || last - first < end - begin) {
      begin = first;
      end = last;
    }
  }
  for (const Entry* at = begin; at < end; ++at) places.push_back(at->second);
  std::sort(places.begin(), places.end());
}

}  // namespace QmKernelTools::Boolean::Tessellated
