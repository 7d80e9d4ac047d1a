#include "tessellation/quadtreetessellation/CellBucketGrid.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace kernel::tessellation::quadtreetessellation {

namespace {
// The bucket of a coordinate along an axis of n buckets of the size from
// low: the floor of its place, read from the place itself (a place below 1
// falls in the first bucket, one past the last in the last).
size_t Bucket(double x, double low, double size, size_t n) {
  const double place = (x - low) / size;
  if (!(place >= 1.0)) return 0;
  // Below the last bucket's number the place fits a signed conversion.
  return place >= static_cast<double>(n - 1) ? n - 1 : static_cast<size_t>(static_cast<int64_t>(place));
}

QmgDomain Normalized(const QmgDomain& b) {
  return QmgDomain(std::min(b.m_min.m_dX, b.m_max.m_dX), std::min(b.m_min.m_dY, b.m_max.m_dY),
                   std::max(b.m_min.m_dX, b.m_max.m_dX), std::max(b.m_min.m_dY, b.m_max.m_dY));
}
}  // namespace

CellBucketGrid::CellBucketGrid(const std::vector<QmgDomain>& boxes) : m_aSeen(boxes.size(), 0) {
  if (boxes.empty()) return;
  bool first = true;
  for (const QmgDomain& raw : boxes) {
    const QmgDomain b = Normalized(raw);
    if (!std::isfinite(b.m_min.m_dX) || !std::isfinite(b.m_min.m_dY) || !std::isfinite(b.m_max.m_dX) ||
        !std::isfinite(b.m_max.m_dY))
      continue;
    if (first) {
      m_box = b;
      first = false;
      continue;
    }
    m_box.m_min.m_dX = std::min(m_box.m_min.m_dX, b.m_min.m_dX);
    m_box.m_min.m_dY = std::min(m_box.m_min.m_dY, b.m_min.m_dY);
    m_box.m_max.m_dX = std::max(m_box.m_max.m_dX, b.m_max.m_dX);
    m_box.m_max.m_dY = std::max(m_box.m_max.m_dY, b.m_max.m_dY);
  }
  if (first) return;
  const double w = m_box.m_max.m_dX - m_box.m_min.m_dX;
  const double h = m_box.m_max.m_dY - m_box.m_min.m_dY;
  const double n = static_cast<double>(boxes.size());
  // About one bucket per cell, shaped after the box.
  double columns = w > 0.0 && h > 0.0 ? std::sqrt(n * w / h) : (w > 0.0 ? n : 1.0);
  columns = std::clamp(std::round(columns), 1.0, n);
  double rows = std::clamp(std::round(n / columns), 1.0, n);
  if (!(h > 0.0)) rows = 1.0;
  m_uiColumns = static_cast<size_t>(columns);
  m_uiRows = static_cast<size_t>(rows);
  m_dWidth = w > 0.0 ? w / columns : 1.0;
  m_dHeight = h > 0.0 ? h / rows : 1.0;
  // Rounding of the callers' tests never reaches past this.
  m_dSlack = 1e-9 * (1.0 + std::max({std::fabs(m_box.m_min.m_dX), std::fabs(m_box.m_max.m_dX),
                                      std::fabs(m_box.m_min.m_dY), std::fabs(m_box.m_max.m_dY), w, h}));
  // Counting pass, then filling pass, over each box's range of buckets
  // (columns, then rows; none for a box that is not finite).
  const size_t buckets = m_uiColumns * m_uiRows;
  m_aStarts.assign(buckets + 1, 0);
  std::vector<std::array<size_t, 4>> ranges(boxes.size(), {1, 0, 1, 0});
  for (size_t i = 0; i < boxes.size(); ++i) {
    const QmgDomain b = Normalized(boxes[i]);
    if (!std::isfinite(b.m_min.m_dX) || !std::isfinite(b.m_min.m_dY) || !std::isfinite(b.m_max.m_dX) ||
        !std::isfinite(b.m_max.m_dY))
      continue;
    ranges[i] = {Column(b.m_min.m_dX - m_dSlack), Column(b.m_max.m_dX + m_dSlack), Row(b.m_min.m_dY - m_dSlack),
                 Row(b.m_max.m_dY + m_dSlack)};
  }
  const auto each = [&](auto&& visit) {
    for (size_t i = 0; i < boxes.size(); ++i) {
      const auto& [c0, c1, r0, r1] = ranges[i];
      for (size_t r = r0; r <= r1; ++r)
        for (size_t c = c0; c <= c1; ++c) visit(r * m_uiColumns + c, static_cast<uint32_t>(i));
    }
  };
  each([&](size_t bucket, uint32_t) { ++m_aStarts[bucket + 1]; });
  for (size_t b = 0; b < buckets; ++b) m_aStarts[b + 1] += m_aStarts[b];
  m_aEntries.resize(m_aStarts[buckets]);
  std::vector<size_t> fill(m_aStarts.begin(), m_aStarts.end() - 1);
  each([&](size_t bucket, uint32_t i) { m_aEntries[fill[bucket]++] = i; });
}

size_t CellBucketGrid::Column(double u) const { return Bucket(u, m_box.m_min.m_dX, m_dWidth, m_uiColumns); }

size_t CellBucketGrid::Row(double v) const { return Bucket(v, m_box.m_min.m_dY, m_dHeight, m_uiRows); }

void CellBucketGrid::Collect(const QmgDomain& box, double margin, std::vector<uint32_t>& out) {
  const double m = margin + m_dSlack;
  const QmgDomain b = Normalized(box);
  if (b.m_max.m_dX + m < m_box.m_min.m_dX || b.m_min.m_dX - m > m_box.m_max.m_dX ||
      b.m_max.m_dY + m < m_box.m_min.m_dY || b.m_min.m_dY - m > m_box.m_max.m_dY)
    return;
  const size_t c0 = Column(b.m_min.m_dX - m), c1 = Column(b.m_max.m_dX + m);
  const size_t r0 = Row(b.m_min.m_dY - m), r1 = Row(b.m_max.m_dY + m);
  for (size_t r = r0; r <= r1; ++r)
    for (size_t c = c0; c <= c1; ++c) {
      const size_t bucket = r * m_uiColumns + c;
      for (size_t e = m_aStarts[bucket]; e < m_aStarts[bucket + 1]; ++e) {
        const uint32_t i = m_aEntries[e];
        if (m_aSeen[i] == m_uiStamp) continue;
        m_aSeen[i] = m_uiStamp;
        out.push_back(i);
      }
    }
}

void CellBucketGrid::Query(const QmgDomain& box, double margin, std::vector<uint32_t>& out) {
  out.clear();
  if (m_uiColumns == 0) return;
  if (++m_uiStamp == 0) {
    std::fill(m_aSeen.begin(), m_aSeen.end(), 0);
    m_uiStamp = 1;
  }
  Collect(box, margin, out);
}

void CellBucketGrid::QuerySegment(const QmgVector2d& p, const QmgVector2d& q, double margin,
                                  std::vector<uint32_t>& out) {
  out.clear();
  if (m_uiColumns == 0) return;
  if (++m_uiStamp == 0) {
    std::fill(m_aSeen.begin(), m_aSeen.end(), 0);
    m_uiStamp = 1;
  }
  // Clip the walk to the grid's box, so a far segment costs no more
  // pieces than one across the grid.
  const double m = margin + m_dSlack;
  const double lo[2] = {m_box.m_min.m_dX - m, m_box.m_min.m_dY - m};
  const double hi[2] = {m_box.m_max.m_dX + m, m_box.m_max.m_dY + m};
  const double a[2] = {p.m_dX, p.m_dY};
  const double d[2] = {q.m_dX - p.m_dX, q.m_dY - p.m_dY};
  double t0 = 0.0, t1 = 1.0;
  for (int k = 0; k < 2; ++k) {
    if (d[k] == 0.0) {
      if (a[k] < lo[k] || a[k] > hi[k]) return;
      continue;
    }
    double s0 = (lo[k] - a[k]) / d[k], s1 = (hi[k] - a[k]) / d[k];
    if (s0 > s1) std::swap(s0, s1);
    t0 = std::max(t0, s0);
    t1 = std::min(t1, s1);
  }
  if (!(t0 <= t1)) {
    // Clipping rounding aside, the box test decides.
    Collect(QmgDomain(std::min(p.m_dX, q.m_dX), std::min(p.m_dY, q.m_dY), std::max(p.m_dX, q.m_dX),
                      std::max(p.m_dY, q.m_dY)),
            margin, out);
    return;
  }
  const double du = std::fabs(d[0]) * (t1 - t0) / m_dWidth, dv = std::fabs(d[1]) * (t1 - t0) / m_dHeight;
  const double limit = static_cast<double>(m_uiColumns + m_uiRows);
  const size_t pieces = static_cast<size_t>(std::min(std::ceil(std::max(du, dv)), limit)) + 1;
  // Each piece's box is grown by a bucket's share of the rounding in the
  // clip and the division, which the slack covers.
  for (size_t i = 0; i < pieces; ++i) {
    const double s = i == 0 ? 0.0 : t0 + (t1 - t0) * static_cast<double>(i) / static_cast<double>(pieces);
    const double e = i + 1 == pieces ? 1.0 : t0 + (t1 - t0) * static_cast<double>(i + 1) / static_cast<double>(pieces);
    const QmgVector2d x(p.m_dX + d[0] * s, p.m_dY + d[1] * s);
    const QmgVector2d y(p.m_dX + d[0] * e, p.m_dY + d[1] * e);
    Collect(QmgDomain(std::min(x.m_dX, y.m_dX), std::min(x.m_dY, y.m_dY), std::max(x.m_dX, y.m_dX),
                      std::max(x.m_dY, y.m_dY)),
            margin, out);
  }
}

}  // namespace kernel::tessellation::quadtreetessellation
