#include "tools/boolean/CandidateBoxIndex.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace QmKernelTools::Boolean::Tessellated {

namespace {

double Low(const QmgBox& box, int axis) { return (&box.m_min.m_dX)[axis]; }
double High(const QmgBox& box, int axis) { return (&box.m_max.m_dX)[axis]; }

}  // namespace

void CandidateBoxIndex::Clear() {
  m_aBucketStart.clear();
  m_aPlaces.clear();
  m_aMarks.clear();
  m_dLow = m_dScale = m_dWidest = 0.0;
  m_iAxis = 0;
  m_uiCount = 0;
  m_bBuilt = false;
}

std::size_t CandidateBoxIndex::BucketOf(double low) const {
  const std::size_t buckets = m_aBucketStart.size() - 1;
  if (!(low > m_dLow)) return 0;
  const double at = (low - m_dLow) * m_dScale;
  return at < static_cast<double>(buckets) ? static_cast<std::size_t>(at) : buckets - 1;
}

bool CandidateBoxIndex::Build(const std::vector<QmgBox>& boxes, double margin, const QmgBox& likeRegion) {
  Clear();
  if (!std::isfinite(margin) || boxes.empty() || boxes.size() > 0xFFFFFFFFu) return false;
  double lo[3], hi[3], lowest[3], highestLow[3], widest[3] = {0.0, 0.0, 0.0};
  for (int a = 0; a < 3; ++a) {
    lo[a] = lowest[a] = highestLow[a] = Low(boxes[0], a) - margin;
    hi[a] = High(boxes[0], a) + margin;
  }
  for (const QmgBox& box : boxes)
    for (int a = 0; a < 3; ++a) {
      const double l = Low(box, a) - margin, h = High(box, a) + margin;
      if (!std::isfinite(l) || !std::isfinite(h)) return false;
      lo[a] = std::min(lo[a], l);
      hi[a] = std::max(hi[a], h);
      highestLow[a] = std::max(highestLow[a], l);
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
  // About one box a bucket, the buckets of equal width over the low ends.
  const std::size_t buckets = boxes.size();
  m_dLow = lo[m_iAxis];
  const double span = highestLow[m_iAxis] - m_dLow;
  m_dScale = span > 0.0 ? static_cast<double>(buckets) / span : 0.0;
  if (!std::isfinite(m_dScale)) m_dScale = 0.0;
  m_dWidest = widest[m_iAxis];
  m_aBucketStart.assign(buckets + 1, 0);
  for (const QmgBox& box : boxes) ++m_aBucketStart[BucketOf(Low(box, m_iAxis) - margin) + 1];
  for (std::size_t b = 1; b <= buckets; ++b) m_aBucketStart[b] += m_aBucketStart[b - 1];
  m_aPlaces.resize(boxes.size());
  std::vector<uint32_t> next(m_aBucketStart.begin(), m_aBucketStart.end() - 1);
  for (std::size_t i = 0; i < boxes.size(); ++i)
    m_aPlaces[next[BucketOf(Low(boxes[i], m_iAxis) - margin)]++] = static_cast<uint32_t>(i);
  m_aMarks.assign((boxes.size() + 63) / 64, 0);
  m_dMargin = margin;
  m_uiCount = boxes.size();
  m_bBuilt = true;
  return true;
}

void CandidateBoxIndex::CollectNear(const QmgBox& region, std::vector<uint32_t>& places) {
  places.clear();
  if (!m_bBuilt) return;
  // A box meets the region on the axis only where its low end lies within
  // its extent below the region's low end, or above it up to the region's
  // high end. The extent is taken twice over, and a little more, so that
  // the rounding of the differences loses no box; the buckets of the low
  // ends in between hold them all (a bucket grows with its low ends).
  const double from = Low(region, m_iAxis), to = High(region, m_iAxis);
  const double slack = 2.0 * m_dWidest + 1e-9 * (std::fabs(from) + std::fabs(to) + m_dWidest);
  const double first = from - slack;
  if (!(first <= to)) return;
  const std::size_t b0 = BucketOf(first), b1 = BucketOf(to);
  std::size_t least = m_uiCount, most = 0;
  for (uint32_t k = m_aBucketStart[b0]; k < m_aBucketStart[b1 + 1]; ++k) {
    const uint32_t place = m_aPlaces[k];
    m_aMarks[place / 64] |= uint64_t{1} << (place % 64);
    least = std::min<std::size_t>(least, place);
    most = std::max<std::size_t>(most, place);
  }
  if (least > most) return;
  // Read out in ascending order, each word cleared once read.
  for (std::size_t w = least / 64; w <= most / 64; ++w) {
    for (uint64_t bits = m_aMarks[w]; bits != 0; bits &= bits - 1)
      places.push_back(static_cast<uint32_t>(64 * w + static_cast<std::size_t>(std::countr_zero(bits))));
    m_aMarks[w] = 0;
  }
}

}  // namespace QmKernelTools::Boolean::Tessellated
