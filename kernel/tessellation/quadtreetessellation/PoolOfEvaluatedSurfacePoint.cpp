/*
 * Evaluates surface points and stores each under an index, found again through a table of
 * quantised UVs. A lookup that hits returns the old index without evaluating; a miss appends the
 * record and its partials flag together, so those two arrays keep equal length. The singular
 * answers and used bits are filled later and may cover fewer points. Taking points back trims all
 * of these and the table together.
 */
#include "tessellation/quadtreetessellation/PoolOfEvaluatedSurfacePoint.h"

#include <algorithm>
#include <cmath>

#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgSurface.h"

namespace kernel::tessellation::quadtreetessellation {
namespace {
constexpr char16_t kSource[] = u"tessellation/quadtreetessellation/pool_of_evaluated_surface_point";
}  // namespace

int32_t EvaluateSurfacePoint(const QmgSurface& surface, const QmgVector2d& uv, double normalTolerance,
                             EvaluatedSurfacePoint& out) {
  out.uv = uv;
  QmgVector3d d[4];  // the point, d/dv, d/du, d2/dudv
  const double tolerance = 1e-6;
  if (const uint32_t status = surface.EvaluateDerivatives(uv, 1, &tolerance, d); status != 0)
    return static_cast<int32_t>(status);
  return SurfacePointFromPartials(surface, uv, normalTolerance, d, out);
}

int32_t SurfacePointFromPartials(const QmgSurface& surface, const QmgVector2d& uv, double normalTolerance,
                                 const QmgVector3d d[4], EvaluatedSurfacePoint& out) {
  out.uv = uv;
  out.point = d[0];
  out.dv = d[1];
  out.du = d[2];
  // The surface's own test of a normal from the partials.
  const double lu = std::sqrt(d[2].SquaredLength()), lv = std::sqrt(d[1].SquaredLength());
  // The mixed derivative gives a scale where one partial vanishes: lengths 1e-12 and 1 with a
  // mixed length of 1 fail the 1e-9 test, so the surface is asked for the normal.
  const double ref = std::max({lu, lv, std::sqrt(d[3].SquaredLength()), 1e-300});
  const QmgVector3d n = d[2].Cross(d[1]);
  const double ln = std::sqrt(n.SquaredLength());
  // The last test compares the sine of the angle between the partials with 1e-12, and also keeps
  // ln above zero for the division.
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
  const uint64_t a = QuantizedUVTable::Quantize(uv.m_dX, r);
  const uint64_t b = QuantizedUVTable::Quantize(uv.m_dY, r);
  // The two coordinates are treated differently so that swapped ones do not collide by design. The
  // steps after this are one-to-one and add no collisions.
  uint64_t h = (b + 0xc2b2ae3d27d4eb4full) ^ (a * 0x9e3779b185ebca87ull);
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ull;
  h ^= h >> 33;
  return h;
}

// Must equal the initial m_dTolerance, which GetTolerance reports.
PoolOfEvaluatedSurfacePoint::PoolOfEvaluatedSurfacePoint() : m_index(1e-5) {}

int32_t PoolOfEvaluatedSurfacePoint::SetTolerance(double quantum) {
  // Written as a negation so that NaN is refused too.
  if (!(quantum >= 1e-10) || !std::isfinite(quantum)) return 20;
  m_index = QuantizedUVTable(quantum);
  m_dTolerance = quantum;
  return 0;
}

int32_t PoolOfEvaluatedSurfacePoint::AddPoint(const QmgVector2d& uv, const QmgSurface& surface, uint32_t& index,
                                              double normalTolerance) {
  // A hit also returns 0; callers tell a new point by comparing Size() before and after.
  if (const uint32_t found = m_index.Find(uv); found != QuantizedUVTable::kNone) {
    index = found;
    return 0;
  }
  EvaluatedSurfacePoint record;
  // Counted before the call, so failed evaluations are included.
  ++m_uiEvaluations;
  if (const int32_t status = EvaluateSurfacePoint(surface, uv, normalTolerance, record); status != 0) return status;
  index = static_cast<uint32_t>(m_aPoints.size());
  m_index.Insert(uv, index);
  m_aPoints.push_back(record);
  m_aPartials.push_back(1);
  return 0;
}

int32_t PoolOfEvaluatedSurfacePoint::AddEvaluatedPoint(const EvaluatedSurfacePoint& point, uint32_t& index,
                                                       bool partialsAtUV) {
  if (const uint32_t found = m_index.Find(point.uv); found != QuantizedUVTable::kNone) {
    index = found;
    return 0;
  }
  index = static_cast<uint32_t>(m_aPoints.size());
  m_index.Insert(point.uv, index);
  m_aPoints.push_back(point);
  m_aPartials.push_back(partialsAtUV ? 1 : 0);
  return 0;
}

int32_t PoolOfEvaluatedSurfacePoint::DiscardFrom(size_t first) {
  if (first >= m_aPoints.size()) return 0;
  // All bits are checked before anything changes, so a refusal leaves the pool whole.
  for (size_t i = first; i < m_oUsed.count; ++i)
    if (m_oUsed.Get(i)) return 20;
  // Has to run before the resize, since it reads the UVs of the points being dropped.
  for (size_t i = first; i < m_aPoints.size(); ++i) m_index.Erase(m_aPoints[i].uv, static_cast<uint32_t>(i));
  m_aPoints.resize(first);
  m_aPartials.resize(first);
  // Old answers must go, or a later point given the same index would inherit them.
  if (m_aSingular.size() > first) m_aSingular.resize(first);
  if (m_oUsed.count > first) {
    m_oUsed.count = first;
    // For first = 40 this keeps (40 + 31) / 32 = 2 words. The bits beyond 40 are already clear, as
    // checked above.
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
  // Points added after this call have no bit and read as unused until MarkUsedFrom covers them.
  if (bits.count != m_aPoints.size()) {
    QmKGeomTraceError(200, kSource, __LINE__, 0);
    return 20;
  }
  m_oUsed = bits;
  return 0;
}

bool PoolOfEvaluatedSurfacePoint::WorkOutSingular(uint32_t index, const QmgSurface& surface) {
  if (index >= m_aPoints.size()) return false;
  // Only the added entries become 2, known answers stay. The reference below is taken after this
  // because resizing can move the array.
  if (m_aSingular.size() <= index) m_aSingular.resize(m_aPoints.size(), 2);
  uint8_t& known = m_aSingular[index];
  if (known == 2) {
    const EvaluatedSurfacePoint& p = m_aPoints[index];
    // The partials the evaluation of the point gave are those the
    // surface's own test would evaluate again.
    const QmgVector3d partials[4] = {p.point, p.dv, p.du, QmgVector3d(0.0, 0.0, 0.0)};
    known = (index < m_aPartials.size() && m_aPartials[index] != 0 ? surface.IsSingularWithPartials(partials, 1e-9)
                                                                     : surface.IsSingularAt(p.uv, 1e-9))
                ? 1
                : 0;
  }
  return known == 1;
}

void PoolOfEvaluatedSurfacePoint::MarkUsedFrom(size_t first) {
  if (first >= m_aPoints.size()) return;
  UsedPointBits bits;
  // Resize clears every bit, so the marks are gathered in a fresh set. With 5 points, old marks
  // for 3 of them with bit 1 set, and first = 3, the result is bits 1, 3 and 4.
  bits.Resize(m_aPoints.size());
  for (size_t i = 0; i < m_aPoints.size(); ++i)
    if (i >= first || (i < m_oUsed.count && m_oUsed.Get(i))) bits.Set(i);
  m_oUsed = bits;
}

}  // namespace kernel::tessellation::quadtreetessellation
