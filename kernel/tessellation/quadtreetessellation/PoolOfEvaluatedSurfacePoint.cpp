#include "tessellation/quadtreetessellation/PoolOfEvaluatedSurfacePoint.h"

#include <algorithm>
#include <cmath>

#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgSurface.h"

namespace kernel::tessellation::quadtreetessellation {
namespace {
constexpr char16_t kSource[] = u"tessellation/quadtreetessellation/pool_of_evaluated_surface_point";

// The grid cell of a coordinate; values beyond the range of 64 bits (or
// NaN) all fall into one cell instead of overflowing.
uint64_t Quantize(double value, double reciprocal) {
  const double q = value * reciprocal;
  if (!(std::fabs(q) < 9.0e18)) return std::isnan(q) ? 0x7FF8000000000000ull : (q > 0 ? 0x7FF0000000000000ull : 0xFFF0000000000000ull);
  return static_cast<uint64_t>(std::llround(q));
}
}  // namespace

int32_t EvaluateSurfacePoint(const QmgSurface& surface, const QmgVector2d& uv, double normalTolerance,
                             EvaluatedSurfacePoint& out) {
  out.uv = uv;
  QmgVector3d d[4];  // the point, d/dv, d/du, d2/dudv
  const double tolerance = 1e-6;
  if (const uint32_t status = surface.EvaluateDerivatives(uv, 1, &tolerance, d); status != 0)
    return static_cast<int32_t>(status);
  out.point = d[0];
  out.dv = d[1];
  out.du = d[2];
  // The surface's own test of a normal from the partials.
  const double lu = std::sqrt(d[2].SquaredLength()), lv = std::sqrt(d[1].SquaredLength());
  const double ref = std::max({lu, lv, std::sqrt(d[3].SquaredLength()), 1e-300});
  const QmgVector3d n = d[2].Cross(d[1]);
  const double ln = std::sqrt(n.SquaredLength());
  if (lu > 1e-9 * ref && lv > 1e-9 * ref && ln > 1e-12 * lu * lv) {
    out.normal = n * (1.0 / ln);
    return 0;
  }
  if (const uint32_t status = surface.EvaluateNormal(uv, &normalTolerance, &out.normal); status != 0)
    return static_cast<int32_t>(status);
  return 0;
}

uint64_t HashQuantizedUV(const QmgVector2d& uv, double quantum) {
  const double r = 1.0 / quantum;
  const uint64_t a = Quantize(uv.m_dX, r);
  const uint64_t b = Quantize(uv.m_dY, r);
  uint64_t h = (b + 0xc2b2ae3d27d4eb4full) ^ (a * 0x9e3779b185ebca87ull);
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ull;
  h ^= h >> 33;
  return h;
}

size_t QuantizedUVHash::operator()(const QmgVector2d& uv) const { return static_cast<size_t>(HashQuantizedUV(uv, quantum)); }

bool QuantizedUVEqual::operator()(const QmgVector2d& a, const QmgVector2d& b) const {
  const double r = 1.0 / quantum;
  return Quantize(a.m_dX, r) == Quantize(b.m_dX, r) && Quantize(a.m_dY, r) == Quantize(b.m_dY, r);
}

PoolOfEvaluatedSurfacePoint::PoolOfEvaluatedSurfacePoint()
    : m_index(8, QuantizedUVHash{1e-5}, QuantizedUVEqual{1e-5}) {
  m_index.max_load_factor(1.0f);
}

int32_t PoolOfEvaluatedSurfacePoint::SetTolerance(double quantum) {
  if (!(quantum >= 1e-10) || !std::isfinite(quantum)) return 20;
  m_index = decltype(m_index)(8, QuantizedUVHash{quantum}, QuantizedUVEqual{quantum});
  m_index.max_load_factor(1.0f);
  m_dTolerance = quantum;
  return 0;
}

int32_t PoolOfEvaluatedSurfacePoint::AddPoint(const QmgVector2d& uv, const QmgSurface& surface, uint32_t& index,
                                              double normalTolerance) {
  if (const auto it = m_index.find(uv); it != m_index.end()) {
    index = it->second;
    return 0;
  }
  EvaluatedSurfacePoint record;
  ++m_uiEvaluations;
  if (const int32_t status = EvaluateSurfacePoint(surface, uv, normalTolerance, record); status != 0) return status;
  index = static_cast<uint32_t>(m_aPoints.size());
  m_index.emplace(uv, index);
  m_aPoints.push_back(record);
  return 0;
}

int32_t PoolOfEvaluatedSurfacePoint::AddEvaluatedPoint(const EvaluatedSurfacePoint& point, uint32_t& index) {
  if (const auto it = m_index.find(point.uv); it != m_index.end()) {
    index = it->second;
    return 0;
  }
  index = static_cast<uint32_t>(m_aPoints.size());
  m_index.emplace(point.uv, index);
  m_aPoints.push_back(point);
  return 0;
}

int32_t PoolOfEvaluatedSurfacePoint::DiscardFrom(size_t first) {
  if (first >= m_aPoints.size()) return 0;
  for (size_t i = first; i < m_oUsed.count; ++i)
    if (m_oUsed.Get(i)) return 20;
  for (size_t i = first; i < m_aPoints.size(); ++i)
    if (const auto it = m_index.find(m_aPoints[i].uv); it != m_index.end() && it->second == i) m_index.erase(it);
  m_aPoints.resize(first);
  if (m_aSingular.size() > first) m_aSingular.resize(first);
  if (m_oUsed.count > first) {
    m_oUsed.count = first;
    m_oUsed.words.resize((first + 31) / 32);
  }
  return 0;
}

int32_t PoolOfEvaluatedSurfacePoint::GetPoint(uint32_t index, EvaluatedSurfacePoint& out) const {
  if (index >= m_aPoints.size()) return 20;
  out = m_aPoints[index];
  return 0;
}

int32_t PoolOfEvaluatedSurfacePoint::GetUV(uint32_t index, QmgVector2d& out) const {
  if (index >= m_aPoints.size()) return 20;
  out = m_aPoints[index].uv;
  return 0;
}

int32_t PoolOfEvaluatedSurfacePoint::SetUsedPoints(const UsedPointBits& bits) {
  if (bits.count != m_aPoints.size()) {
    QmKGeomTraceError(200, kSource, __LINE__, 0);
    return 20;
  }
  m_oUsed = bits;
  return 0;
}

bool PoolOfEvaluatedSurfacePoint::IsSingular(uint32_t index, const QmgSurface& surface) {
  if (index >= m_aPoints.size()) return false;
  if (m_aSingular.size() <= index) m_aSingular.resize(m_aPoints.size(), 2);
  uint8_t& known = m_aSingular[index];
  if (known == 2) known = surface.IsSingularAt(m_aPoints[index].uv, 1e-9) ? 1 : 0;
  return known == 1;
}

void PoolOfEvaluatedSurfacePoint::MarkUsedFrom(size_t first) {
  if (first >= m_aPoints.size()) return;
  UsedPointBits bits;
  bits.Resize(m_aPoints.size());
  for (size_t i = 0; i < m_aPoints.size(); ++i)
    if (i >= first || (i < m_oUsed.count && m_oUsed.Get(i))) bits.Set(i);
  m_oUsed = bits;
}

}  // namespace kernel::tessellation::quadtreetessellation
