#include "qmkgeom/QmgSurface.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <typeinfo>
#include <utility>

#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgPeriodicParam1d.h"
#include "qmkgeom/QmgSurfaceProjector.h"

#define QMG_SOURCE_NAME "QmgSurface.cpp"
#include "QmgBSplineCellSearch.h"
#include "QmgSurfaceLowOrder.h"
#include "QmgSurfaceUtil.h"
#include "QmgSurfacePartials.h"
#include "QmgSurfaceFit.h"
#include "qmkgeom/QmgBSplineBasis.h"

using namespace qmg_surface;

QmgSurface::QmgSurface() = default;

QmgSurface::QmgSurface(const QmgSurface& other)
    : QmgObjectWithAdditionalData(other),
      m_placement(other.m_placement),
      m_bSwapped(other.m_bSwapped),
      m_uiExtendInfo(other.m_uiExtendInfo),
      m_uiPRCBehaviour(other.m_uiPRCBehaviour) {
  // Without memory for a map the copy has none (Clone reports it).
  for (int k = 0; k < 2; ++k)
    if (const QmgParam1d* map = other.m_map[k].Get())
      m_map[k] = typeid(*map) == typeid(QmgParam1d)
                     ? HeldLinearMap(k, map->GetInterval(), map->GetScale(), map->GetOffset())
                     : map->Clone();
}

QmgSurface::~QmgSurface() = default;

uint32_t QmgSurface::GetType() const { return kQmgTypeParametricSurface; }
bool QmgSurface::IsKindOf(uint32_t type) const { return type == GetType() || type == kQmgTypeParametricSurface; }
const char* QmgSurface::GetClassName() const { return "QmgSurface"; }
uint32_t QmgSurface::GetKindOfDepth(uint32_t type) const {
  if (type == GetType()) return 0;
  if (type == kQmgTypeParametricSurface) return 1;
  return kQmgNoKindDepth;
}
uint32_t QmgSurface::GetPRCType() const { return 76; }

uint32_t QmgSurface::Clone(QmgCountedPtr<QmgSurface>* out) const {
  if (out == nullptr) return QMG_FAIL(kQmgSurfaceBadArgument);
  QmgSurface* copy = Clone();
  if (copy == nullptr || !copy->m_map[0] || !copy->m_map[1]) {
    delete copy;
    *out = QmgCountedPtr<QmgSurface>();
    return QMG_FAIL(kQmgSurfaceBadArgument);
  }
  *out = copy;
  return 0;
}

// --- maps --------------------------------------------------------------------

uint32_t QmgSurface::InitMaps(double angleScale0, double angleScale1) {
  double scales[2] = {angleScale0, angleScale1};
  for (int k = 0; k < 2; ++k) {
    QmgInterval range = GetOwnRange(k);
    double period = GetOwnPeriod(k);
    double scale = period > 0.0 ? scales[k] : 1.0;
    QmgInterval interval(range.m_dMin / scale, range.m_dMax / scale);
    QmgParam1d* map = period > 0.0 ? new QmgPeriodicParam1d(interval, scale, 0.0, period)
                                   : HeldLinearMap(k, interval, scale, 0.0);
    if (map == nullptr) return QMG_FAIL(kQmgSurfaceBadArgument);
    m_map[k] = map;
  }
  m_bSwapped = false;
  return 0;
}

QmgParam1d* QmgSurface::HeldLinearMap(int k, const QmgInterval& interval, double scale, double offset) {
  QmgParam1d& held = m_map[1 - k].Get() == &m_heldMaps[k] ? m_heldMaps[1 - k] : m_heldMaps[k];
  held.m_uiCount.store(kQmgExclusiveCount, std::memory_order_relaxed);
  held.SetInterval(interval);
  held.SetScale(scale);
  held.SetOffset(offset);
  return &held;
}

uint32_t QmgSurface::InitMapsOver(const QmgInterval& range0, const QmgInterval& range1) {
  const QmgInterval ranges[2] = {range0, range1};
  for (int k = 0; k < 2; ++k) {
    double period = GetOwnPeriod(k);
    QmgParam1d* map = period > 0.0 ? new QmgPeriodicParam1d(ranges[k], 1.0, 0.0, period)
                                   : HeldLinearMap(k, ranges[k], 1.0, 0.0);
    if (map == nullptr) return QMG_FAIL(kQmgSurfaceBadArgument);
    m_map[k] = map;
  }
  m_bSwapped = false;
  return 0;
}

void QmgSurface::ToOwn(double u, double v, double* s, double* t) const {
  double a = m_map[0] ? m_map[0]->ToOwn(u) : u;
  double b = m_map[1] ? m_map[1]->ToOwn(v) : v;
  if (m_bSwapped) std::swap(a, b);
  *s = a;
  *t = b;
}

void QmgSurface::FromOwn(double s, double t, double* u, double* v) const {
  if (m_bSwapped) std::swap(s, t);
  *u = m_map[0] ? m_map[0]->FromOwn(s) : s;
  *v = m_map[1] ? m_map[1]->FromOwn(t) : t;
}

QmgDomain QmgSurface::GetDomain() const {
  if (!m_map[0] || !m_map[1]) return QmgDomain();
  const QmgInterval& a = m_map[0]->GetInterval();
  const QmgInterval& b = m_map[1]->GetInterval();
  return QmgDomain(a.m_dMin, b.m_dMin, a.m_dMax, b.m_dMax);
}

uint32_t QmgSurface::GetDomain(QmgDomain* out) const {
  if (out == nullptr) return QMG_FAIL(kQmgSurfaceBadArgument);
  *out = GetDomain();
  return 0;
}

QmgDomain QmgSurface::GetNaturalDomain() const {
  double lo[2], hi[2];
  for (int d = 0; d < 2; ++d) {
    int own = m_bSwapped ? 1 - d : d;
    QmgInterval r = GetOwnRange(own);
    const QmgParam1d* map = m_map[d].Get();
    double a = map ? map->FromOwn(r.m_dMin) : r.m_dMin;
    double b = map ? map->FromOwn(r.m_dMax) : r.m_dMax;
    lo[d] = std::min(a, b);
    hi[d] = std::max(a, b);
  }
  return QmgDomain(lo[0], lo[1], hi[0], hi[1]);
}

double QmgSurface::GetOwnPeriod(int) const { return 0.0; }
bool QmgSurface::IsOwnDirectionExtensible(int) const { return false; }

static uint32_t CheckAndSetDomain(QmgSurface& s, const QmgDomain& domain, bool extend) {
  if (!IsFinite(domain) || !(domain.m_min.m_dX < domain.m_max.m_dX) || !(domain.m_min.m_dY < domain.m_max.m_dY))
    return QMG_FAIL(kQmgSurfaceBadArgument);
  if (!s.m_map[0] || !s.m_map[1]) return QMG_FAIL(kQmgSurfaceBadArgument);
  QmgDomain natural = s.GetNaturalDomain();
  const double lo[2] = {domain.m_min.m_dX, domain.m_min.m_dY};
  const double hi[2] = {domain.m_max.m_dX, domain.m_max.m_dY};
  const double nlo[2] = {natural.m_min.m_dX, natural.m_min.m_dY};
  const double nhi[2] = {natural.m_max.m_dX, natural.m_max.m_dY};
  for (int d = 0; d < 2; ++d) {
    double period = s.m_map[d]->GetPeriod();
    if (period > 0.0) {
      if (hi[d] - lo[d] > period * (1.0 + 1e-9)) return QMG_FAIL(kQmgSurfaceBadArgument);
      continue;
    }
    int own = s.m_bSwapped ? 1 - d : d;
    if (extend && s.IsOwnDirectionExtensible(own)) continue;
    // An end of the own range at the unbounded marker (a plane, a
    // cylinder's or a cone's axis) bounds nothing: a face may lie farther
    // out than the marker's value.
    const QmgInterval r = s.GetOwnRange(own);
    const QmgParam1d* map = s.m_map[d].Get();
    const bool increasing = map->FromOwn(r.m_dMin) <= map->FromOwn(r.m_dMax);
    const bool openBelow = IsUnboundedValue(increasing ? r.m_dMin : r.m_dMax);
    const bool openAbove = IsUnboundedValue(increasing ? r.m_dMax : r.m_dMin);
    double tol = 1e-9 * (nhi[d] - nlo[d]) + 1e-12;
    if ((!openBelow && lo[d] < nlo[d] - tol) || (!openAbove && hi[d] > nhi[d] + tol))
      return QMG_FAIL(kQmgSurfaceBadArgument);
  }
  s.m_map[0]->SetInterval(QmgInterval(lo[0], hi[0]));
  s.m_map[1]->SetInterval(QmgInterval(lo[1], hi[1]));
  return 0;
}

uint32_t QmgSurface::SetDomain(const QmgDomain& domain) { return CheckAndSetDomain(*this, domain, false); }
uint32_t QmgSurface::Extend(const QmgDomain& domain) { return CheckAndSetDomain(*this, domain, true); }

uint32_t QmgSurface::SetParameterRange(const QmgDomain& range) {
  if (!IsFinite(range) || !(range.m_min.m_dX < range.m_max.m_dX) || !(range.m_min.m_dY < range.m_max.m_dY))
    return QMG_FAIL(kQmgSurfaceBadArgument);
  if (!m_map[0] || !m_map[1] || m_map[0]->GetInterval().Length() <= 0.0 ||
      m_map[1]->GetInterval().Length() <= 0.0)
    return QMG_FAIL(kQmgSurfaceBadArgument);
  if (m_map[0]->SetRange(QmgInterval(range.m_min.m_dX, range.m_max.m_dX)) != 0 ||
      m_map[1]->SetRange(QmgInterval(range.m_min.m_dY, range.m_max.m_dY)) != 0)
    return QMG_FAIL(kQmgSurfaceBadArgument);
  return 0;
}

uint32_t QmgSurface::SetParameterMaps(double uScale, double uOffset, double vScale, double vOffset) {
  const double scales[2] = {uScale, vScale};
  const double offsets[2] = {uOffset, vOffset};
  for (int d = 0; d < 2; ++d)
    if (!m_map[d] || scales[d] == 0.0 || !std::isfinite(scales[d]) || !std::isfinite(offsets[d]))
      return QMG_FAIL(kQmgSurfaceBadArgument);
  for (int d = 0; d < 2; ++d) {
    QmgParam1d& map = *m_map[d];
    const QmgInterval& iv = map.GetInterval();
    double s0 = map.Map(iv.m_dMin), s1 = map.Map(iv.m_dMax);
    map.SetScale(scales[d]);
    map.SetOffset(offsets[d]);
    double t0 = map.Unmap(s0), t1 = map.Unmap(s1);
    map.SetInterval(QmgInterval(std::min(t0, t1), std::max(t0, t1)));
  }
  return 0;
}

bool QmgSurface::HasParameterMaps() const {
  for (int d = 0; d < 2; ++d)
    if (m_map[d] && (m_map[d]->GetScale() != 1.0 || m_map[d]->GetOffset() != 0.0)) return true;
  return false;
}

void QmgSurface::GetParameterScales(double* uScale, double* vScale) const {
  if (uScale) *uScale = m_map[0] ? m_map[0]->GetScale() : 1.0;
  if (vScale) *vScale = m_map[1] ? m_map[1]->GetScale() : 1.0;
}

void QmgSurface::GetParameterOffsets(double* uOffset, double* vOffset) const {
  if (uOffset) *uOffset = m_map[0] ? m_map[0]->GetOffset() : 0.0;
  if (vOffset) *vOffset = m_map[1] ? m_map[1]->GetOffset() : 0.0;
}

void QmgSurface::SwapParameters() {
  m_map[0].Swap(m_map[1]);
  m_bSwapped = !m_bSwapped;
}

bool QmgSurface::NeedsReversalTowards(const QmgVector2d& uv, const QmgVector3d& direction) const {
  QmgVector3d n;
  if (ComputeNormalAt(uv, nullptr, &n, nullptr) != 0) return false;
  return n.Dot(direction) < 0.0;
}

uint32_t QmgSurface::ReverseTowards(const QmgVector2d& uv, const QmgVector3d& direction) {
  if (NeedsReversalTowards(uv, direction)) SwapParameters();
  return 0;
}

// --- placement --------------------------------------------------------------

uint32_t QmgSurface::GetPlacement(QmgAxis2Placement* out) const {
  if (out == nullptr) return QMG_FAIL(kQmgSurfaceBadArgument);
  *out = m_placement;
  return 0;
}

uint32_t QmgSurface::SetPlacement(const QmgAxis2Placement& placement) {
  if (!HasPlacement() || !IsUsablePlacement(placement)) return QMG_FAIL(kQmgSurfaceBadArgument);
  m_placement = placement;
  m_uiPRCBehaviour = 0xFF;
  return 0;
}

QmgVector3d QmgSurface::PlaceVector(const QmgVector3d& l) const {
  const QmgAxis2Placement& p = m_placement;
  return p.m_xAxis * (p.m_scale.m_dX * l.m_dX) + p.m_yAxis * (p.m_scale.m_dY * l.m_dY) +
         p.m_zAxis * (p.m_scale.m_dZ * l.m_dZ);
}

QmgVector3d QmgSurface::PlacePoint(const QmgVector3d& l) const { return m_placement.m_origin + PlaceVector(l); }

QmgVector3d QmgSurface::UnplacePoint(const QmgVector3d& g) const {
  const QmgAxis2Placement& p = m_placement;
  QmgVector3d a = p.m_xAxis * p.m_scale.m_dX, b = p.m_yAxis * p.m_scale.m_dY, c = p.m_zAxis * p.m_scale.m_dZ;
  QmgVector3d r = g - p.m_origin;
  double det = a.Cross(b).Dot(c);
  if (det == 0.0) return QmgVector3d();
  // Cramer's rule on the columns a, b, c.
  return QmgVector3d(r.Cross(b).Dot(c) / det, a.Cross(r).Dot(c) / det, a.Cross(b).Dot(r) / det);
}

uint32_t QmgSurface::Transform(const QmgAxis2Placement& placement, const QmgVector3d* scale) {
  if (!IsUsablePlacement(placement) || (scale != nullptr && !IsFinite(*scale)))
    return QMG_FAIL(kQmgSurfaceBadArgument);
  // T(x) = O + M x with M = [X sx, Y sy, Z sz] (times the extra scale).
  QmgAxis2Placement t = placement;
  if (scale != nullptr) {
    t.m_scale = QmgVector3d(t.m_scale.m_dX * scale->m_dX, t.m_scale.m_dY * scale->m_dY,
                            t.m_scale.m_dZ * scale->m_dZ);
    if (t.m_scale.m_dX == 0.0 || t.m_scale.m_dY == 0.0 || t.m_scale.m_dZ == 0.0)
      return QMG_FAIL(kQmgSurfaceBadArgument);
  }
  auto apply = [&t](const QmgVector3d& v) {
    return t.m_xAxis * (t.m_scale.m_dX * v.m_dX) + t.m_yAxis * (t.m_scale.m_dY * v.m_dY) +
           t.m_zAxis * (t.m_scale.m_dZ * v.m_dZ);
  };
  if (!HasPlacement()) return TransformControlPoints(t);
  // New placement: origin T(O); each axis column M (A s) split into a unit
  // axis and its length as the scale.
  QmgAxis2Placement& p = m_placement;
  QmgVector3d cols[3] = {apply(p.m_xAxis * p.m_scale.m_dX), apply(p.m_yAxis * p.m_scale.m_dY),
                         apply(p.m_zAxis * p.m_scale.m_dZ)};
  QmgAxis2Placement q;
  q.m_origin = t.m_origin + apply(p.m_origin);
  double lengths[3];
  for (int k = 0; k < 3; ++k) {
    lengths[k] = Length(cols[k]);
    if (!(lengths[k] > 0.0)) return QMG_FAIL(kQmgSurfaceBadArgument);
    cols[k] = cols[k] * (1.0 / lengths[k]);
  }
  q.m_xAxis = cols[0];
  q.m_yAxis = cols[1];
  q.m_zAxis = cols[2];
  q.m_scale = QmgVector3d(lengths[0], lengths[1], lengths[2]);
  // Unit scales are stored exactly as 1 when they are 1 within rounding.
  double* sc[3] = {&q.m_scale.m_dX, &q.m_scale.m_dY, &q.m_scale.m_dZ};
  for (double* s : sc)
    if (std::fabs(*s - 1.0) <= 4e-16) *s = 1.0;
  m_placement = q;
  m_uiPRCBehaviour = 0xFF;
  return 0;
}

uint32_t QmgSurface::TransformControlPoints(const QmgAxis2Placement&) { return QMG_FAIL(kQmgSurfaceNotAvailable); }

// --- evaluation ---------------------------------------------------------------

uint32_t QmgSurface::EvaluateDerivativesAt(const QmgVector2d& uv, uint32_t order, const double* tolerance, int flag,
                                           QmgVector3d* out, bool uSide, bool vSide) const {
  (void)tolerance;
  (void)flag;
  if (__builtin_expect(order <= 1, 1)) return EvaluateLowOrder(*this, uv, order, uSide, vSide, out);
  if (out == nullptr || order > kQmgSurfaceMaxDerivativeOrder || !std::isfinite(uv.m_dX) ||
      !std::isfinite(uv.m_dY) || !m_map[0] || !m_map[1])
    return QMG_FAIL(kQmgSurfaceBadArgument);
  double s, t;
  ToOwn(uv.m_dX, uv.m_dY, &s, &t);
  double ku = m_map[0]->GetOwnScale(), kv = m_map[1]->GetOwnScale();
  bool sSide = m_bSwapped ? vSide : uSide, tSide = m_bSwapped ? uSide : vSide;
  if ((m_bSwapped ? kv : ku) < 0.0) sSide = !sSide;
  if ((m_bSwapped ? ku : kv) < 0.0) tSide = !tSide;
  // Only the (order + 1)^2 entries in use are cleared: clearing the whole
  // table cost more than evaluating a quadric.
  alignas(QmgVector3d) unsigned char ownStorage[sizeof(QmgVector3d) * kQmgSurfaceMaxDerivativeCount];
  QmgVector3d* own = reinterpret_cast<QmgVector3d*>(ownStorage);
  for (uint32_t k = 0, n = (order + 1) * (order + 1); k < n; ++k) new (own + k) QmgVector3d();
  uint32_t status = EvaluateOwn(s, t, order, own, sSide, tSide);
  if (status != 0) return status;
  uint32_t m1 = order + 1;
  // The identity placement (the B-spline surface's: it has none of its
  // own) leaves the local vectors as they are: the same values without
  // the products by 0 and 1.
  const bool placed = !(m_placement == QmgAxis2Placement());
  double pu = 1.0;
  for (uint32_t i = 0; i <= order; ++i) {
    double pv = 1.0;
    for (uint32_t j = 0; j <= order; ++j) {
      const QmgVector3d& local = m_bSwapped ? own[j * m1 + i] : own[i * m1 + j];
      if (i + j == 0)
        out[0] = placed ? PlacePoint(local) : local;
      else
        out[i * m1 + j] = (placed ? PlaceVector(local) : local) * (pu * pv);
      pv *= kv;
    }
    pu *= ku;
  }
  for (uint32_t k = 0; k < m1 * m1; ++k)
    if (!IsFinite(out[k])) return QMG_FAIL(kQmgSurfaceBadArgument);
  return 0;
}

uint32_t QmgSurface::Evaluate(const QmgVector2d& uv, QmgVector3d* point) const {
  return EvaluateDerivativesAt(uv, 0, nullptr, 0, point);
}

namespace {

// The normal where a first partial vanishes or the two are parallel: the
// limit from inside the domain, else the normal a little inside. Kept out
// of NormalFromPartials so the regular point's path saves no registers.
[[gnu::noinline]] uint32_t NormalAtDegeneratePoint(const QmgSurface& surface, const QmgVector2d& uv,
                                                   const QmgVector3d d[4], double ref, bool uCollapsed, bool vCollapsed,
                                                   QmgVector3d* normal, bool* degenerate) {
  const QmgVector3d &su = d[2], &sv = d[1], &suv = d[3];
  if (degenerate) *degenerate = true;
  // Limit from inside the domain: Su(u, v + h) ~ h Suv, Sv(u + h, v) ~ h Suv.
  QmgDomain dom = surface.GetDomain();
  double du = uv.m_dX > 0.5 * (dom.m_min.m_dX + dom.m_max.m_dX) ? -1.0 : 1.0;
  double dv = uv.m_dY > 0.5 * (dom.m_min.m_dY + dom.m_max.m_dY) ? -1.0 : 1.0;
  QmgVector3d limit;
  if (uCollapsed && !vCollapsed)
    limit = suv.Cross(sv) * dv;
  else if (vCollapsed && !uCollapsed)
    limit = su.Cross(suv) * du;
  double ll = Length(limit);
  if (ll > 1e-12 * ref * ref) {
    *normal = limit * (1.0 / ll);
    return 0;
  }
  // Last resort: the normal at a point moved slightly inside the domain.
  for (double f : {1e-7, 1e-5, 1e-3}) {
    double hu = f * std::max(dom.m_max.m_dX - dom.m_min.m_dX, 1e-12);
    double hv = f * std::max(dom.m_max.m_dY - dom.m_min.m_dY, 1e-12);
    QmgVector3d e[4];
    if (surface.EvaluateDerivativesAt(QmgVector2d(uv.m_dX + du * hu, uv.m_dY + dv * hv), 1, nullptr, 0, e) != 0)
      continue;
    QmgVector3d m = e[2].Cross(e[1]);
    double lm = Length(m);
    if (lm > 1e-12 * Length(e[2]) * Length(e[1]) && lm > 0.0) {
      *normal = m * (1.0 / lm);
      return 0;
    }
  }
  return QMG_FAIL(kQmgSurfaceNoSolution);
}

}  // namespace

// The partials were just stored by the evaluation, a vector's x and y as
// one pair and z alone: loading y and z as one pair would wait for both
// stores to retire, so the regular path is kept to single loads.
[[gnu::optimize("no-tree-slp-vectorize")]] uint32_t qmg_surface::NormalFromPartials(const QmgSurface& surface,
                                                                                    const QmgVector2d& uv,
                                                                                    const QmgVector3d d[4],
                                                                                    QmgVector3d* normal,
                                                                                    bool* degenerate) {
  const QmgVector3d &su = d[2], &sv = d[1], &suv = d[3];
  double lu = Length(su), lv = Length(sv), luv = Length(suv);
  QmgVector3d n = su.Cross(sv);
  double ln = Length(n);
  double ref = std::max({lu, lv, luv, 1e-300});
  bool uCollapsed = lu <= 1e-9 * ref, vCollapsed = lv <= 1e-9 * ref;
  if (!uCollapsed && !vCollapsed && ln > 1e-12 * lu * lv) {
    *normal = n * (1.0 / ln);
    return 0;
  }
  return NormalAtDegeneratePoint(surface, uv, d, ref, uCollapsed, vCollapsed, normal, degenerate);
}

uint32_t QmgSurface::ComputeNormalAt(const QmgVector2d& uv, const double* tolerance, QmgVector3d* normal,
                                     bool* degenerate) const {
  (void)tolerance;
  if (normal == nullptr) return QMG_FAIL(kQmgSurfaceBadArgument);
  if (degenerate) *degenerate = false;
  // Order 1 holds all it needs (the first partials and the mixed second
  // one), and takes the kinds' fast paths.
  QmgVector3d d[4];
  uint32_t status = EvaluateDerivativesAt(uv, 1, nullptr, 0, d);
  if (status != 0) return status;
  return NormalFromPartials(*this, uv, d, normal, degenerate);
}

uint32_t QmgSurface::ComputeNormalWithPartials(const QmgVector2d& uv, const QmgVector3d partials[4],
                                               QmgVector3d* normal) const {
  if (normal == nullptr || partials == nullptr) return QMG_FAIL(kQmgSurfaceBadArgument);
  return NormalFromPartials(*this, uv, partials, normal, nullptr);
}

// --- size, boxes ------------------------------------------------------------------

namespace {

// The domain clipped in unbounded directions to the given window.
QmgDomain Bounded(const QmgDomain& d, double window) {
  QmgDomain r = d;
  if (IsUnboundedValue(r.m_min.m_dX)) r.m_min.m_dX = -window;
  if (IsUnboundedValue(r.m_max.m_dX)) r.m_max.m_dX = window;
  if (IsUnboundedValue(r.m_min.m_dY)) r.m_min.m_dY = -window;
  if (IsUnboundedValue(r.m_max.m_dY)) r.m_max.m_dY = window;
  return r;
}

// The 5 x 5 parameters of the characteristic size: the domain's bounded
// form in quarters.
void SizeParameters(const QmgDomain& domain, double us[5], double vs[5]) {
  const QmgDomain d = Bounded(domain, 1.0);
  for (int i = 0; i <= 4; ++i) {
    us[i] = d.m_min.m_dX + (d.m_max.m_dX - d.m_min.m_dX) * i / 4.0;
    vs[i] = d.m_min.m_dY + (d.m_max.m_dY - d.m_min.m_dY) * i / 4.0;
  }
}

// The size of the surface from the box of its points at those parameters.
double SizeOfBox(const QmgBox& box) {
  if (box.IsEmpty()) return 1.0;
  double size = Length(box.m_max - box.m_min);
  return size > 0.0 ? size : std::max(Length(box.m_min), 1.0);
}

}  // namespace

double QmgSurface::GetCharacteristicSize() const {
  double us[5], vs[5];
  SizeParameters(GetDomain(), us, vs);
  QmgBox box;
  // The grid of the points; a grid that fails gives way to the points one
  // by one, the ones that cannot be evaluated left out.
  QmgVector3d grid[25];
  if (EvaluateGrid(us, 5, vs, 5, grid) == 0) {
    for (const QmgVector3d& p : grid) box.Extend(p);
  } else {
    for (int i = 0; i <= 4; ++i)
      for (int j = 0; j <= 4; ++j) {
        QmgVector3d p;
        if (Evaluate(QmgVector2d(us[i], vs[j]), &p) == 0) box.Extend(p);
      }
  }
  return SizeOfBox(box);
}

uint32_t QmgSurface::ComputeBoxOfExactForm(const QmgDomain* domain, QmgBox* box) const {
  if (box == nullptr) return QMG_FAIL(kQmgSurfaceBadArgument);
  QmgCountedPtr<QmgBSplineSurface> n;
  uint32_t status = ConvertToNurbs(domain, nullptr, &n);
  if (status != 0) return status;
  return n->ComputeBox(nullptr, box);
}

uint32_t QmgSurface::ComputeBox(const QmgDomain* domain, QmgBox* box) const {
  if (box == nullptr) return QMG_FAIL(kQmgSurfaceBadArgument);
  QmgDomain d = (domain == nullptr || domain->IsEmpty()) ? GetDomain() : *domain;
  if (!IsFinite(d) || d.IsEmpty() || IsUnboundedValue(d.m_min.m_dX) || IsUnboundedValue(d.m_max.m_dX) ||
      IsUnboundedValue(d.m_min.m_dY) || IsUnboundedValue(d.m_max.m_dY))
    return QMG_FAIL(kQmgSurfaceBadArgument);
  // Sampled box widened by the sag bound of a bilinear patch of each cell.
  const int n = 24;
  double hu = (d.m_max.m_dX - d.m_min.m_dX) / n, hv = (d.m_max.m_dY - d.m_min.m_dY) / n;
  QmgBox b;
  double maxUU = 0.0, maxUV = 0.0, maxVV = 0.0;
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= n; ++j) {
      QmgVector3d e[9];
      uint32_t st = EvaluateDerivativesAt(QmgVector2d(d.m_min.m_dX + hu * i, d.m_min.m_dY + hv * j), 2, nullptr, 0, e);
      if (st != 0) return st;
      b.Extend(e[0]);
      maxUU = std::max(maxUU, Length(e[6]));
      maxUV = std::max(maxUV, Length(e[4]));
      maxVV = std::max(maxVV, Length(e[2]));
    }
  double pad = 1.5 * (maxUU * hu * hu + 2.0 * maxUV * hu * hv + maxVV * hv * hv) / 8.0;
  pad += 1e-12 * Length(b.m_max - b.m_min);
  b.m_min = b.m_min - QmgVector3d(pad, pad, pad);
  b.m_max = b.m_max + QmgVector3d(pad, pad, pad);
  *box = b;
  return 0;
}

// --- closure and singularities ----------------------------------------------------

bool QmgSurface::IsPeriodicInDirection(bool uDirection) const {
  const QmgParam1d* m = m_map[uDirection ? 0 : 1].Get();
  return m != nullptr && m->IsPeriodic();
}

double QmgSurface::GetPeriod(bool uDirection) const {
  const QmgParam1d* m = m_map[uDirection ? 0 : 1].Get();
  return m != nullptr ? m->GetPeriod() : 0.0;
}

bool QmgSurface::IsClosedInDirection(bool uDirection, int option) const {
  (void)option;
  double size = 0.0;
  return IsClosedInDirectionOfSize(uDirection, &size);
}

bool QmgSurface::IsClosedInDirectionOfSize(bool uDirection, double* size) const {
  const QmgParam1d* m = m_map[uDirection ? 0 : 1].Get();
  if (m == nullptr) return false;
  if (m->IsPeriodic()) return m->IsClosed();
  // The answers IsClosedWithin gives before it compares the sides need no
  // tolerance: the size that scales it (a grid of evaluations) is sampled
  // only for sides that are compared.
  if (const int known = ClosureBeforeSamples(uDirection); known >= 0) return known == 1;
  if (!(*size > 0.0)) *size = GetCharacteristicSize();
  return IsClosedWithin(uDirection, 1e-9 * *size);
}

int QmgSurface::ClosureBeforeSamples(bool uDirection) const {
  QmgDomain d = GetDomain();
  if (d.IsEmpty() || IsUnbounded()) return 0;
  const QmgParam1d* m = m_map[uDirection ? 0 : 1].Get();
  if (m != nullptr && m->IsClosed()) return 1;
  return -1;
}

bool QmgSurface::ClosureSampleGap(bool uDirection, int k, double* gap) const {
  const QmgDomain d = GetDomain();
  const int n = kClosureSamples;
  QmgVector3d a, b;
  if (uDirection) {
    double v = d.m_min.m_dY + (d.m_max.m_dY - d.m_min.m_dY) * k / n;
    if (Evaluate(QmgVector2d(d.m_min.m_dX, v), &a) != 0 || Evaluate(QmgVector2d(d.m_max.m_dX, v), &b) != 0)
      return false;
  } else {
    double u = d.m_min.m_dX + (d.m_max.m_dX - d.m_min.m_dX) * k / n;
    if (Evaluate(QmgVector2d(u, d.m_min.m_dY), &a) != 0 || Evaluate(QmgVector2d(u, d.m_max.m_dY), &b) != 0)
      return false;
  }
  *gap = Length(a - b);
  return true;
}

bool QmgSurface::IsClosedWithin(bool uDirection, double tolerance) const {
  const int known = ClosureBeforeSamples(uDirection);
  if (known >= 0) return known == 1;
  for (int k = 0; k <= kClosureSamples; ++k) {
    double gap = 0.0;
    if (!ClosureSampleGap(uDirection, k, &gap) || !(gap <= tolerance)) return false;
  }
  return true;
}

bool QmgSurface::IsUnbounded() const {
  QmgDomain d = GetDomain();
  return IsUnboundedValue(d.m_min.m_dX) || IsUnboundedValue(d.m_max.m_dX) || IsUnboundedValue(d.m_min.m_dY) ||
         IsUnboundedValue(d.m_max.m_dY);
}

uint32_t QmgSurface::IsDegenerateAt(const QmgVector2d& uv, const double* tolerance, int* collapsing,
                                    bool* degenerate) const {
  if (degenerate == nullptr) return QMG_FAIL(kQmgSurfaceBadArgument);
  *degenerate = false;
  QmgVector3d e[4];
  uint32_t status = EvaluateDerivativesAt(uv, 1, nullptr, 0, e);
  if (status != 0) return status;
  double tol = tolerance != nullptr && *tolerance > 0.0 ? *tolerance : 1e-9 * GetCharacteristicSize();
  *degenerate = CollapsesAt(*this, e, tol, collapsing);
  return 0;
}

bool qmg_surface::CollapsesAt(const QmgSurface& surface, const QmgVector3d e[4], double tolerance, int* collapsing) {
  QmgDomain d = Bounded(surface.GetDomain(), 1.0);
  // Length of the iso lines through the point, to first order.
  double lu = Length(e[2]) * (d.m_max.m_dX - d.m_min.m_dX);
  double lv = Length(e[1]) * (d.m_max.m_dY - d.m_min.m_dY);
  if (lu <= tolerance) {
    if (collapsing) *collapsing = 0;
    return true;
  }
  if (lv <= tolerance) {
    if (collapsing) *collapsing = 1;
    return true;
  }
  return false;
}

bool QmgSurface::IsSingularAt(const QmgVector2d& uv, double tolerance) const {
  bool degenerate = false;
  double tol = tolerance;
  return IsDegenerateAt(uv, tol > 0.0 ? &tol : nullptr, nullptr, &degenerate) == 0 && degenerate;
}

bool QmgSurface::IsSingularWithPartials(const QmgVector3d partials[4], double tolerance) const {
  if (partials == nullptr) return false;
  const double tol = tolerance > 0.0 ? tolerance : 1e-9 * GetCharacteristicSize();
  return CollapsesAt(*this, partials, tol, nullptr);
}

uint32_t QmgSurface::GetSingularity(const QmgVector2d& uv, double tolerance, bool* singular, int* collapsing) const {
  double tol = tolerance;
  return IsDegenerateAt(uv, tol > 0.0 ? &tol : nullptr, collapsing, singular);
}

uint32_t QmgSurface::GetDegenerateSides(const double* tolerance, QmgDegenerateSides* sides) const {
  if (sides == nullptr) return QMG_FAIL(kQmgSurfaceBadArgument);
  *sides = QmgDegenerateSides();
  QmgDomain d = GetDomain();
  if (d.IsEmpty()) return QMG_FAIL(kQmgSurfaceBadArgument);
  if (IsUnbounded()) return 0;
  double tol = tolerance != nullptr && *tolerance > 0.0 ? *tolerance : 1e-9 * GetCharacteristicSize();
  const int n = 8;
  for (int side = 0; side < 4; ++side) {
    QmgVector3d first;
    bool collapsed = true;
    for (int k = 0; k <= n && collapsed; ++k) {
      double f = static_cast<double>(k) / n;
      QmgVector2d uv = side < 2 ? QmgVector2d(side == 0 ? d.m_min.m_dX : d.m_max.m_dX,
                                              d.m_min.m_dY + (d.m_max.m_dY - d.m_min.m_dY) * f)
                                : QmgVector2d(d.m_min.m_dX + (d.m_max.m_dX - d.m_min.m_dX) * f,
                                              side == 2 ? d.m_min.m_dY : d.m_max.m_dY);
      QmgVector3d p;
      uint32_t status = Evaluate(uv, &p);
      if (status != 0) return status;
      if (k == 0)
        first = p;
      else if (Length(p - first) > tol)
        collapsed = false;
    }
    sides->m_bSide[side] = collapsed;
    sides->m_point[side] = first;
  }
  return 0;
}

// --- projection ----------------------------------------------------------------------

namespace {

struct Newton {
  Newton(const QmgSurface& surface, const QmgDomain& domain, const QmgVector3d& point, bool clampToDomain,
         double characteristic)
      : s(surface), d(domain), p(point), clamp(clampToDomain), size(characteristic) {
    lo[0] = d.m_min.m_dX;
    lo[1] = d.m_min.m_dY;
    hi[0] = d.m_max.m_dX;
    hi[1] = d.m_max.m_dY;
    // The unbounded marker is no bound.
    for (int k = 0; k < 2; ++k) {
      if (IsUnboundedValue(lo[k])) lo[k] = -HUGE_VAL;
      if (IsUnboundedValue(hi[k])) hi[k] = HUGE_VAL;
    }
  }
  // Lets the parameter of direction k run freely (a closed periodic
  // direction: the caller brings the result back into the domain).
  void Free(int k) {
    lo[k] = -HUGE_VAL;
    hi[k] = HUGE_VAL;
  }
  const QmgSurface& s;
  QmgDomain d;
  QmgVector3d p;
  bool clamp;
  double size;  // of the surface, for the convergence test
  double lo[2], hi[2];  // clamping bounds when clamp is set
  // A full step that would move the point by no more than this, from a
  // point whose offset along each partial is no larger, ends the search
  // where it stands (0: the search runs to the parameters' resolution).
  double settled = 0.0;
};

// The share of a parameter's magnitude and range below which a step that
// does not lower the distance ends the search.
constexpr double kUnmeasuredStep = 1e-12;

// Damped Newton on f = |S - P|^2 / 2 inside the box. Returns true when
// converged; uv, the point and the distance receive the end state.
bool RunNewton(const Newton& nw, QmgVector2d* uv, QmgVector3d* foot, double* distance, double* residual) {
  const QmgDomain& d = nw.d;
  double u = uv->m_dX, v = uv->m_dY;
  double lambda = 0.0;
  QmgVector3d e[9];
  if (nw.s.EvaluateDerivativesAt(QmgVector2d(u, v), 2, nullptr, 0, e) != 0) return false;
  double f = (e[0] - nw.p).SquaredLength();
  bool converged = false;
  double rangeU = d.m_max.m_dX - d.m_min.m_dX, rangeV = d.m_max.m_dY - d.m_min.m_dY;
  for (int iter = 0; iter < 100; ++iter) {
    QmgVector3d r = e[0] - nw.p;
    const QmgVector3d &su = e[3], &sv = e[1], &suu = e[6], &suv = e[4], &svv = e[2];
    double gu = su.Dot(r), gv = sv.Dot(r);
    double huu = su.Dot(su) + suu.Dot(r), huv = su.Dot(sv) + suv.Dot(r), hvv = sv.Dot(sv) + svv.Dot(r);
    double lsu = Length(su), lsv = Length(sv), lr = Length(r);
    // Orthogonality reached (relative to the derivative sizes).
    double ou = lsu > 0.0 ? std::fabs(gu) / lsu : 0.0, ov = lsv > 0.0 ? std::fabs(gv) / lsv : 0.0;
    bool uAtBound = nw.clamp && ((u <= nw.lo[0] && gu > 0.0) || (u >= nw.hi[0] && gu < 0.0));
    bool vAtBound = nw.clamp && ((v <= nw.lo[1] && gv > 0.0) || (v >= nw.hi[1] && gv < 0.0));
    double scaleTol = 1e-15 * (lr + 1e-300) + 1e-15 * nw.size;
    if ((uAtBound || ou <= scaleTol) && (vAtBound || ov <= scaleTol)) {
      converged = true;
      break;
    }
    double du = 0.0, dv = 0.0;
    double diag = std::max(huu, 0.0) + std::max(hvv, 0.0) + 1e-300;
    bool accepted = false;
    for (int tries = 0; tries < 30 && !accepted; ++tries) {
      double a = huu + lambda * diag, b = huv, c = hvv + lambda * diag;
      if (uAtBound && vAtBound) break;
      if (uAtBound) {
        du = 0.0;
        dv = c > 0.0 ? -gv / c : -gv / (diag + 1e-300);
      } else if (vAtBound) {
        dv = 0.0;
        du = a > 0.0 ? -gu / a : -gu / (diag + 1e-300);
      } else {
        double det = a * c - b * b;
        if (det > 1e-30 * a * c && a > 0.0) {
          du = (-gu * c + gv * b) / det;
          dv = (-gv * a + gu * b) / det;
        } else {
          lambda = lambda == 0.0 ? 1e-3 : lambda * 10.0;
          continue;
        }
      }
      if (lambda == 0.0 && nw.settled > 0.0 && ou <= nw.settled && ov <= nw.settled &&
          (su * du + sv * dv).SquaredLength() <= nw.settled * nw.settled) {
        converged = true;
        iter = 1000;
        break;
      }
      double nu = u + du, nv = v + dv;
      if (nw.clamp) {
        nu = std::clamp(nu, nw.lo[0], nw.hi[0]);
        nv = std::clamp(nv, nw.lo[1], nw.hi[1]);
      }
      QmgVector3d e2[9];
      // A step below the parameters' resolution stays on the point held,
      // whose derivatives are those evaluated there.
      if (nu == u && nv == v) {
        for (int k = 0; k < 9; ++k) e2[k] = e[k];
      } else if (nw.s.EvaluateDerivativesAt(QmgVector2d(nu, nv), 2, nullptr, 0, e2) != 0) {
        return false;
      }
      double f2 = (e2[0] - nw.p).SquaredLength();
      if (f2 <= f) {
        bool tiny = std::fabs(nu - u) <= 1e-16 * (std::fabs(u) + rangeU) &&
                    std::fabs(nv - v) <= 1e-16 * (std::fabs(v) + rangeV);
        u = nu;
        v = nv;
        f = f2;
        for (int k = 0; k < 9; ++k) e[k] = e2[k];
        lambda *= 0.1;
        if (lambda < 1e-12) lambda = 0.0;
        accepted = true;
        if (tiny) {
          converged = true;
          iter = 1000;
        }
      } else {
        // A step that does not lower the distance while it moves the
        // parameters by no more than kUnmeasuredStep of their magnitude and
        // range is below what the distance's rounding tells apart: the
        // point held is a minimum up to rounding (smaller damped steps
        // would only trade rounding for rounding).
        if (std::fabs(nu - u) <= kUnmeasuredStep * (std::fabs(u) + rangeU) &&
            std::fabs(nv - v) <= kUnmeasuredStep * (std::fabs(v) + rangeV))
          break;
        lambda = lambda == 0.0 ? 1e-3 : lambda * 10.0;
      }
    }
    if (!accepted) {
      // No descent possible: a minimum up to rounding.
      converged = true;
      break;
    }
  }
  *uv = QmgVector2d(u, v);
  *foot = e[0];
  *distance = std::sqrt(f);
  QmgVector3d r = e[0] - nw.p;
  double lsu = Length(e[3]), lsv = Length(e[1]);
  *residual = std::max(lsu > 0.0 ? std::fabs(e[3].Dot(r)) / lsu : 0.0, lsv > 0.0 ? std::fabs(e[1].Dot(r)) / lsv : 0.0);
  return converged;
}

void AddUnique(QmgArray<QmgSurfacePointResult>& results, const QmgSurfacePointResult& r, double uTol, double vTol) {
  for (uint32_t i = 0; i < results.Count(); ++i) {
    QmgSurfacePointResult& o = results[i];
    if (std::fabs(o.m_dU - r.m_dU) <= uTol && std::fabs(o.m_dV - r.m_dV) <= vTol) {
      if (r.m_dDistance < o.m_dDistance) o = r;
      return;
    }
  }
  results.Append(r);
}

// One result per 3D point (a pole or an axis reached from many starts),
// the nearest kept.
void AddUniquePoint(QmgArray<QmgSurfacePointResult>& results, const QmgSurfacePointResult& r, double tolerance) {
  for (uint32_t i = 0; i < results.Count(); ++i) {
    QmgSurfacePointResult& o = results[i];
    if (Distance(o.m_point, r.m_point) <= tolerance) {
      if (r.m_dDistance < o.m_dDistance) o = r;
      return;
    }
  }
  results.Append(r);
}

}  // namespace

uint32_t QmgSurface::ProjectPointLocal(const QmgDomain* domain, const QmgVector3d& point, const QmgVector2d& start,
                                       const double* tolerance, int problemType, int flagA, uint8_t* found,
                                       QmgSurfacePointResult* result, int flagB) const {
  (void)problemType;
  (void)flagA;
  (void)flagB;
  return ProjectPointLocalOfSize(GetCharacteristicSize(), domain, point, start, tolerance, found, result);
}

uint32_t QmgSurface::ProjectPointLocalOfSize(double size, const QmgDomain* domain, const QmgVector3d& point,
                                             const QmgVector2d& start, const double* tolerance, uint8_t* found,
                                             QmgSurfacePointResult* result, double settled) const {
  if (found == nullptr || result == nullptr || !IsFinite(point) || !std::isfinite(start.m_dX) ||
      !std::isfinite(start.m_dY))
    return QMG_FAIL(kQmgSurfaceBadArgument);
  *found = 0;
  QmgDomain d = (domain == nullptr || domain->IsEmpty()) ? GetDomain() : *domain;
  if (!IsFinite(d) || d.IsEmpty()) return QMG_FAIL(kQmgSurfaceBadArgument);
  Newton nw(*this, d, point, true, size);
  if (settled > 0.0 && std::isfinite(settled)) nw.settled = settled;
  // A closed periodic direction over its whole period has no end: the
  // search crosses its seam and the result comes back into the domain.
  double period[2] = {0.0, 0.0};
  for (int k = 0; k < 2; ++k) {
    const QmgParam1d* m = m_map[k].Get();
    double p = m != nullptr && m->IsClosed() ? m->GetPeriod() : 0.0;
    const double span = k == 0 ? d.m_max.m_dX - d.m_min.m_dX : d.m_max.m_dY - d.m_min.m_dY;
    if (p > 0.0 && span >= p * (1.0 - 1e-12)) {
      period[k] = p;
      nw.Free(k);
    }
  }
  QmgVector2d uv(std::clamp(start.m_dX, nw.lo[0], nw.hi[0]), std::clamp(start.m_dY, nw.lo[1], nw.hi[1]));
  QmgVector3d foot;
  double distance = 0.0, residual = 0.0;
  bool ok = RunNewton(nw, &uv, &foot, &distance, &residual);
  for (int k = 0; k < 2; ++k) {
    if (period[k] == 0.0) continue;
    double& x = k == 0 ? uv.m_dX : uv.m_dY;
    const double lo = k == 0 ? d.m_min.m_dX : d.m_min.m_dY;
    double wrapped = lo + std::fmod(x - lo, period[k]);
    if (wrapped < lo) wrapped += period[k];
    x = wrapped;
  }
  double tol = tolerance != nullptr && *tolerance > 0.0 ? *tolerance : 1e-9;
  result->m_dDistance = distance;
  result->m_dResidual = residual;
  result->m_dU = uv.m_dX;
  result->m_dV = uv.m_dY;
  result->m_point = foot;
  if (ok || residual <= tol) *found = 1;
  return 0;
}

bool QmgSurface::GetAnalyticProjections(const QmgVector3d&, QmgArray<QmgVector2d>*) const { return false; }

bool QmgSurface::IsSimilarityPlacement() const {
  const QmgAxis2Placement& p = m_placement;
  const QmgVector3d& sc = p.m_scale;
  if (!(sc.m_dX == sc.m_dY && sc.m_dY == sc.m_dZ)) return false;
  auto unit = [](const QmgVector3d& v) { return std::fabs(v.SquaredLength() - 1.0) <= 1e-14; };
  return unit(p.m_xAxis) && unit(p.m_yAxis) && unit(p.m_zAxis) && std::fabs(p.m_xAxis.Dot(p.m_yAxis)) <= 1e-14 &&
         std::fabs(p.m_xAxis.Dot(p.m_zAxis)) <= 1e-14 && std::fabs(p.m_yAxis.Dot(p.m_zAxis)) <= 1e-14;
}

namespace {

// Second-order test of a local minimum of |S - P|^2 at (u, v).
bool IsLocalMinimum(const QmgVector3d* e, const QmgVector3d& p) {
  QmgVector3d r = e[0] - p;
  const QmgVector3d &su = e[3], &sv = e[1], &suu = e[6], &suv = e[4], &svv = e[2];
  double huu = su.Dot(su) + suu.Dot(r), huv = su.Dot(sv) + suv.Dot(r), hvv = sv.Dot(sv) + svv.Dot(r);
  double scale = su.Dot(su) + sv.Dot(sv) + (Length(suu) + Length(svv) + 2 * Length(suv)) * Length(r) + 1e-300;
  double eps = 1e-9 * scale;
  return huu >= -eps && hvv >= -eps && huu * hvv - huv * huv >= -eps * scale;
}

}  // namespace

uint32_t QmgSurface::ProjectPoint(const QmgVector3d& point, bool nearestOnly, const double* bound,
                                  const double* tolerance, int allowOutside, QmgArray<QmgSurfacePointResult>* results,
                                  int reserved) const {
  (void)reserved;
  return QmgSurface::ProjectPointKept(point, nearestOnly, bound, tolerance, allowOutside, nullptr, results);
}

uint32_t QmgSurface::ProjectPointKept(const QmgVector3d& point, bool nearestOnly, const double* bound,
                                      const double* tolerance, int allowOutside, QmgProjectionSamples* kept,
                                      QmgArray<QmgSurfacePointResult>* results) const {
  if (results == nullptr || !IsFinite(point)) return QMG_FAIL(kQmgSurfaceBadArgument);
  results->SetSize(0);
  QmgDomain d = GetDomain();
  if (!IsFinite(d) || d.IsEmpty() || !m_map[0] || !m_map[1]) return QMG_FAIL(kQmgSurfaceBadArgument);
  QmgArray<QmgSurfacePointResult> ownRaw;
  QmgArray<QmgVector2d> ownCandidates;
  QmgArray<QmgSurfacePointResult>& raw = kept != nullptr ? kept->m_raw : ownRaw;
  QmgArray<QmgVector2d>& own = kept != nullptr ? kept->m_own : ownCandidates;
  raw.SetSize(0);
  own.SetSize(0);
  bool needGeneric = true;
  if (IsSimilarityPlacement() && GetAnalyticProjections(UnplacePoint(point), &own)) {
    const double lo[2] = {d.m_min.m_dX, d.m_min.m_dY}, hi[2] = {d.m_max.m_dX, d.m_max.m_dY};
    const double tol[2] = {1e-12 * (hi[0] - lo[0]) + 1e-14, 1e-12 * (hi[1] - lo[1]) + 1e-14};
    for (uint32_t k = 0; k < own.Count(); ++k) {
      double uv[2];
      FromOwn(own[k].m_dX, own[k].m_dY, &uv[0], &uv[1]);
      bool inside = true;
      for (int dir = 0; dir < 2; ++dir) {
        double period = m_map[dir]->GetPeriod();
        if (period > 0.0 && std::isfinite(uv[dir])) {
          double shifted = lo[dir] + std::fmod(uv[dir] - lo[dir], period);
          if (shifted < lo[dir]) shifted += period;
          if (shifted > hi[dir] + tol[dir] && shifted - period >= lo[dir] - tol[dir]) shifted -= period;
          if (std::fabs(shifted - lo[dir] - period) <= tol[dir]) shifted = lo[dir];
          uv[dir] = shifted;
        }
        // The unbounded marker is no bound; feet outside a real bound are
        // dropped, or kept where they are when the caller allows it.
        const double from = IsUnboundedValue(lo[dir]) ? -HUGE_VAL : lo[dir];
        const double to = IsUnboundedValue(hi[dir]) ? HUGE_VAL : hi[dir];
        if (!(uv[dir] >= from - tol[dir] && uv[dir] <= to + tol[dir])) inside = false;
        if (inside || !allowOutside) uv[dir] = std::clamp(uv[dir], from, to);
      }
      if (!inside && !allowOutside) continue;
      QmgVector3d e[9];
      if (EvaluateDerivativesAt(QmgVector2d(uv[0], uv[1]), 2, nullptr, 0, e) != 0) continue;
      if (!IsLocalMinimum(e, point)) continue;
      raw.Append(QmgSurfacePointResult{Length(e[0] - point), 0.0, uv[0], uv[1], e[0]});
    }
    // The closed forms find every interior minimum; minima on the sides of
    // a partial domain need the search.
    QmgDomain natural = GetNaturalDomain();
    needGeneric = false;
    for (int dir = 0; dir < 2; ++dir) {
      const QmgParam1d& m = *m_map[dir];
      if (m.IsPeriodic()) {
        if (!m.IsClosed()) needGeneric = true;
        continue;
      }
      double nlo = dir == 0 ? natural.m_min.m_dX : natural.m_min.m_dY;
      double nhi = dir == 0 ? natural.m_max.m_dX : natural.m_max.m_dY;
      double t = 1e-9 * (nhi - nlo);
      if ((!IsUnboundedValue(lo[dir]) && lo[dir] > nlo + t) || (!IsUnboundedValue(hi[dir]) && hi[dir] < nhi - t))
        needGeneric = true;
    }
  }
  if (needGeneric) {
    uint32_t status =
        CollectProjections(point, Bounded(d, kQmgUnboundedParameter), allowOutside != 0, kept, &raw);
    if (status != 0) return status;
  }
  return FinishProjections(d, nearestOnly, bound, tolerance, raw, kept, results);
}

namespace {

// The search from the nearest of the points at the n x n pairs of the
// parameter lists (n at most 4); its foot joins the candidates and best
// becomes the nearer of the two.
uint32_t SearchFromNearestSample(const Newton& nw, const double* us, const double* vs, int n,
                                 QmgArray<QmgSurfacePointResult>* raw, double& best) {
  constexpr int kMostSamples = 4;
  if (n < 1 || n > kMostSamples) return QMG_FAIL(kQmgSurfaceBadArgument);
  QmgVector3d at[kMostSamples * kMostSamples];
  const uint32_t count = static_cast<uint32_t>(n);
  if (uint32_t status = nw.s.EvaluateGrid(us, count, vs, count, at); status != 0) return status;
  double nearest = HUGE_VAL;
  QmgVector2d from;
  for (int a = 0; a < n; ++a)
    for (int b = 0; b < n; ++b) {
      const double f = Length(at[a * n + b] - nw.p);
      if (f < nearest) {
        nearest = f;
        from = QmgVector2d(us[a], vs[b]);
      }
    }
  QmgVector3d foot;
  double distance, residual;
  RunNewton(nw, &from, &foot, &distance, &residual);
  if (raw->Append(QmgSurfacePointResult{distance, residual, from.m_dX, from.m_dY, foot}) == 0xFFFFFFFFu)
    return QMG_FAIL(kQmgSurfaceBadArgument);
  best = std::min(best, distance);
  return 0;
}

uint32_t SearchFoldedCells(const Newton& nw, const QmgDomain& d, int nu, int nv, const QmgArray<QmgVector3d>& samples,
                           QmgArray<QmgSurfacePointResult>* raw) {
  // The best foot found may not be the nearest: a search held by a side of
  // the domain short of the point, where the patch folds over itself, or a
  // surface of more cells than the grid has samples (a terrain), whose
  // bumps between the samples hold minima no sample leads to. Every cell
  // that could hold a point nearer than the best found (its nearest corner
  // less its corners' spread) is sampled finer, nearest cells first, and
  // searched from its nearest sample.
  if (raw->Count() == 0) return 0;
  uint32_t bestIndex = 0;
  for (uint32_t k = 1; k < raw->Count(); ++k)
    if ((*raw)[k].m_dDistance < (*raw)[bestIndex].m_dDistance) bestIndex = k;
  double best = (*raw)[bestIndex].m_dDistance;
  if (!(best > 1e-12 * nw.size)) return 0;
  // A B-spline surface bounds its spans from below by their control
  // points: every span that may hold a nearer point, nearest first, is
  // searched from its nearest sample until the next span's bound passes the
  // best found (the spans near the best foot too: the search that found it
  // may have passed by a nearer bump).
  constexpr uint32_t kMostBoundedCells = 64;
  QmgArray<qmg_surface::BSplineCell> bounded;
  if (nw.clamp && nw.s.GetType() == kQmgTypeBSplineSurface &&
      qmg_surface::FindBSplineCellsNearerThan(static_cast<const QmgBSplineSurface&>(nw.s), nw.p, d, best,
                                              kMostBoundedCells, &bounded)) {
    constexpr int kCellSamples = 3;
    for (uint32_t k = 0; k < bounded.Count() && bounded[k].m_dBound < best; ++k) {
      const qmg_surface::BSplineCell& cell = bounded[k];
      double us[kCellSamples], vs[kCellSamples];
      for (int a = 0; a < kCellSamples; ++a) {
        us[a] = cell.m_min.m_dX + (cell.m_max.m_dX - cell.m_min.m_dX) * (a + 0.5) / kCellSamples;
        vs[a] = cell.m_min.m_dY + (cell.m_max.m_dY - cell.m_min.m_dY) * (a + 0.5) / kCellSamples;
      }
      if (uint32_t status = SearchFromNearestSample(nw, us, vs, kCellSamples, raw, best); status != 0) return status;
    }
    return 0;
  }
  const double hu = (d.m_max.m_dX - d.m_min.m_dX) / nu, hv = (d.m_max.m_dY - d.m_min.m_dY) / nv;
  const double bu = (*raw)[bestIndex].m_dU, bv = (*raw)[bestIndex].m_dV;
  const bool onSide = bu <= nw.lo[0] || bu >= nw.hi[0] || bv <= nw.lo[1] || bv >= nw.hi[1];
  const double footI = (bu - d.m_min.m_dX) / hu, footJ = (bv - d.m_min.m_dY) / hv;
  // Inside the domain only a grid at its largest (64 lines and more: a
  // surface of more cells than the grid samples twice) leaves bumps
  // between its samples; a finer grid leads to every minimum.
  constexpr int kCoarseGrid = 64;
  if (onSide ? !nw.clamp : std::max(nu, nv) < kCoarseGrid) return 0;
  struct Cell {
    double m_dBound;
    int m_i, m_j;
  };
  QmgArray<Cell> cells;
  for (int i = 0; i < nu; ++i)
    for (int j = 0; j < nv; ++j) {
      const QmgVector3d* c[4] = {&samples[static_cast<uint32_t>(i * (nv + 1) + j)],
                                 &samples[static_cast<uint32_t>(i * (nv + 1) + j + 1)],
                                 &samples[static_cast<uint32_t>((i + 1) * (nv + 1) + j)],
                                 &samples[static_cast<uint32_t>((i + 1) * (nv + 1) + j + 1)]};
      // The least and largest of squared lengths, then their roots: the
      // root is monotonic and correctly rounded, so these are the least
      // and the largest of the lengths.
      double nearest = HUGE_VAL, spread = 0.0;
      for (int a = 0; a < 4; ++a) {
        nearest = std::min(nearest, (*c[a] - nw.p).SquaredLength());
        for (int b = a + 1; b < 4; ++b) spread = std::max(spread, (*c[a] - *c[b]).SquaredLength());
      }
      nearest = std::sqrt(nearest);
      spread = std::sqrt(spread);
      // The spread of the corners stands for the cell's size, with a margin
      // for its bulge between them.
      const double bound = nearest - 1.5 * spread;
      // Away from the sides, the cells around the best foot are those its
      // search came through: sampling them again finds that foot again.
      const bool aroundFoot = !onSide && std::fabs(i + 0.5 - footI) <= 2.0 && std::fabs(j + 0.5 - footJ) <= 2.0;
      if (!aroundFoot && bound < best && cells.Append(Cell{bound, i, j}) == 0xFFFFFFFFu)
        return QMG_FAIL(kQmgSurfaceBadArgument);
    }
  std::sort(cells.Data(), cells.Data() + cells.Count(),
            [](const Cell& a, const Cell& b) { return a.m_dBound < b.m_dBound; });
  constexpr int kFine = 4;
  constexpr uint32_t kMostCells = 24;
  for (uint32_t k = 0; k < cells.Count() && k < kMostCells && cells[k].m_dBound < best; ++k) {
    double us[kFine], vs[kFine];
    for (int a = 0; a < kFine; ++a) {
      us[a] = d.m_min.m_dX + hu * (cells[k].m_i + (a + 0.5) / kFine);
      vs[a] = d.m_min.m_dY + hv * (cells[k].m_j + (a + 0.5) / kFine);
    }
    if (uint32_t status = SearchFromNearestSample(nw, us, vs, kFine, raw, best); status != 0) return status;
  }
  return 0;
}

}  // namespace

uint32_t QmgSurface::SampleForProjection(const QmgDomain& d, QmgProjectionSamples* kept) const {
  kept->m_bValid = false;
  int nu = 16, nv = 16;
  GetSampleCounts(&nu, &nv);
  nu = std::clamp(nu, 4, 200);
  nv = std::clamp(nv, 4, 200);
  const double hu = (d.m_max.m_dX - d.m_min.m_dX) / nu, hv = (d.m_max.m_dY - d.m_min.m_dY) / nv;
  QmgArray<double>& lines = kept->m_lines;
  QmgArray<QmgVector3d>& samples = kept->m_samples;
  const uint32_t sampleCount = static_cast<uint32_t>((nu + 1) * (nv + 1));
  if (!samples.SetSize(sampleCount) || !lines.SetSize(static_cast<uint32_t>(nu + nv + 2)))
    return QMG_FAIL(kQmgSurfaceBadArgument);
  for (int i = 0; i <= nu; ++i) lines[static_cast<uint32_t>(i)] = d.m_min.m_dX + hu * i;
  for (int j = 0; j <= nv; ++j) lines[static_cast<uint32_t>(nu + 1 + j)] = d.m_min.m_dY + hv * j;
  if (uint32_t st = EvaluateGrid(lines.Data(), static_cast<uint32_t>(nu + 1), lines.Data() + nu + 1,
                                 static_cast<uint32_t>(nv + 1), samples.Data());
      st != 0)
    return st;
  // Where every (n / 4)-th line of the grid lies on a line of the
  // characteristic size (the same values), the size is that of these
  // samples.
  double us[5], vs[5];
  SizeParameters(GetDomain(), us, vs);
  bool onGrid = nu % 4 == 0 && nv % 4 == 0;
  for (int i = 0; i <= 4 && onGrid; ++i)
    onGrid = lines[static_cast<uint32_t>(i * (nu / 4))] == us[i] &&
             lines[static_cast<uint32_t>(nu + 1 + i * (nv / 4))] == vs[i];
  double size = 0.0;
  if (onGrid) {
    QmgBox box;
    for (int i = 0; i <= 4; ++i)
      for (int j = 0; j <= 4; ++j) box.Extend(samples[static_cast<uint32_t>(i * (nu / 4) * (nv + 1) + j * (nv / 4))]);
    size = SizeOfBox(box);
  } else {
    size = GetCharacteristicSize();
  }
  kept->m_domain = d;
  kept->m_placement = m_placement;
  kept->m_bSwapped = m_bSwapped;
  kept->m_nu = nu;
  kept->m_nv = nv;
  kept->m_dSize = size;
  kept->m_bValid = true;
  return 0;
}

uint32_t QmgSurface::CollectProjections(const QmgVector3d& point, const QmgDomain& d, bool allowOutside,
                                        QmgArray<QmgSurfacePointResult>* raw) const {
  return CollectProjections(point, d, allowOutside, nullptr, raw);
}

uint32_t QmgSurface::CollectProjections(const QmgVector3d& point, const QmgDomain& d, bool allowOutside,
                                        QmgProjectionSamples* kept, QmgArray<QmgSurfacePointResult>* raw) const {
  // Grid of samples, local minima of the grid, then Newton from each.
  QmgProjectionSamples own;
  QmgProjectionSamples& grid = kept != nullptr ? *kept : own;
  if (!(grid.m_bValid && grid.m_domain == d && grid.m_placement == m_placement && grid.m_bSwapped == m_bSwapped))
    if (uint32_t status = SampleForProjection(d, &grid); status != 0) return status;
  const int nu = grid.m_nu, nv = grid.m_nv;
  const double hu = (d.m_max.m_dX - d.m_min.m_dX) / nu, hv = (d.m_max.m_dY - d.m_min.m_dY) / nv;
  const QmgArray<QmgVector3d>& samples = grid.m_samples;
  const double size = grid.m_dSize;
  // The squared distances in a frame of +infinity one sample wide: the
  // neighbours of every sample are read without tests of the grid's ends
  // (a neighbour beyond them is never nearer).
  QmgArray<double>& dist = grid.m_distances;
  const int width = nv + 3;
  if (!dist.SetSize(static_cast<uint32_t>((nu + 3) * width))) return QMG_FAIL(kQmgSurfaceBadArgument);
  for (uint32_t k = 0; k < dist.Count(); ++k) dist[k] = HUGE_VAL;
  for (int i = 0; i <= nu; ++i)
    for (int j = 0; j <= nv; ++j)
      dist[static_cast<uint32_t>((i + 1) * width + j + 1)] =
          (samples[static_cast<uint32_t>(i * (nv + 1) + j)] - point).SquaredLength();
  Newton nw(*this, d, point, !allowOutside, size);
  int starts = 0;
  double best = dist[static_cast<uint32_t>(width + 1)];
  int bi = 0, bj = 0;
  bool bestSkipped = false;
  for (int i = 0; i <= nu; ++i)
    for (int j = 0; j <= nv; ++j) {
      const double* c = dist.Data() + (i + 1) * width + j + 1;
      const double f = *c;
      if (f < best) {
        best = f;
        bi = i;
        bj = j;
        bestSkipped = starts > 400;
      }
      // A local minimum of the grid: no neighbour nearer (all eight
      // compared, without branches: which neighbour is nearer does not
      // follow a pattern).
      const double* above = c - width;
      const double* below = c + width;
      const bool nearer = (above[-1] < f) | (above[0] < f) | (above[1] < f) | (c[-1] < f) | (c[1] < f) |
                          (below[-1] < f) | (below[0] < f) | (below[1] < f);
      if (nearer || starts > 400) continue;
      ++starts;
      QmgVector2d uv(d.m_min.m_dX + hu * i, d.m_min.m_dY + hv * j);
      QmgVector3d foot;
      double distance, residual;
      RunNewton(nw, &uv, &foot, &distance, &residual);
      QmgSurfacePointResult r{distance, residual, uv.m_dX, uv.m_dY, foot};
      raw->Append(r);
    }
  // The nearest sample is a start even when the starts ran out before it:
  // no answer is farther than it.
  if (starts == 0 || bestSkipped) {
    QmgVector2d uv(d.m_min.m_dX + hu * bi, d.m_min.m_dY + hv * bj);
    QmgVector3d foot;
    double distance, residual;
    RunNewton(nw, &uv, &foot, &distance, &residual);
    raw->Append(QmgSurfacePointResult{distance, residual, uv.m_dX, uv.m_dY, foot});
  }
  return SearchFoldedCells(nw, d, nu, nv, samples, raw);
}

uint32_t QmgSurface::FinishProjections(const QmgDomain& d, bool nearestOnly, const double* bound,
                                       const double* tolerance, const QmgArray<QmgSurfacePointResult>& raw,
                                       QmgArray<QmgSurfacePointResult>* results) const {
  return FinishProjections(d, nearestOnly, bound, tolerance, raw, nullptr, results);
}

uint32_t QmgSurface::FinishProjections(const QmgDomain& d, bool nearestOnly, const double* bound,
                                       const double* tolerance, const QmgArray<QmgSurfacePointResult>& raw,
                                       QmgProjectionSamples* kept, QmgArray<QmgSurfacePointResult>* results) const {
  double tol = tolerance != nullptr && *tolerance > 0.0 ? *tolerance : 1e-9;
  double dirTol[2] = {1e-9 * (d.m_max.m_dX - d.m_min.m_dX) + 1e-12, 1e-9 * (d.m_max.m_dY - d.m_min.m_dY) + 1e-12};
  double sameTol[2] = {1e-7 * (d.m_max.m_dX - d.m_min.m_dX) + 1e-12, 1e-7 * (d.m_max.m_dY - d.m_min.m_dY) + 1e-12};
  QmgArray<QmgSurfacePointResult> ownPoints, ownAll;
  QmgArray<QmgSurfacePointResult>& points = kept != nullptr ? kept->m_points : ownPoints;
  QmgArray<QmgSurfacePointResult>& all = kept != nullptr ? kept->m_all : ownAll;
  points.SetSize(0);
  all.SetSize(0);
  for (uint32_t i = 0; i < raw.Count(); ++i)
    if (std::isfinite(raw[i].m_dDistance)) AddUniquePoint(points, raw[i], tol);
  for (uint32_t i = 0; i < points.Count(); ++i) {
    const QmgSurfacePointResult& r = points[i];
    AddUnique(all, r, sameTol[0], sameTol[1]);
    // Parameters on the seam of a closed periodic direction: both sides.
    for (int dir = 0; dir < 2; ++dir) {
      const QmgParam1d* m = m_map[dir].Get();
      if (m == nullptr || !m->IsClosed()) continue;
      double lo = dir == 0 ? d.m_min.m_dX : d.m_min.m_dY, hi = dir == 0 ? d.m_max.m_dX : d.m_max.m_dY;
      double period = m->GetPeriod();
      double x = dir == 0 ? r.m_dU : r.m_dV;
      QmgSurfacePointResult twin = r;
      double* slot = dir == 0 ? &twin.m_dU : &twin.m_dV;
      if (std::fabs(x - lo) <= dirTol[dir] && lo + period <= hi + dirTol[dir]) {
        *slot = hi;
        AddUnique(all, twin, sameTol[0], sameTol[1]);
      } else if (std::fabs(x - hi) <= dirTol[dir] && hi - period >= lo - dirTol[dir]) {
        *slot = lo;
        AddUnique(all, twin, sameTol[0], sameTol[1]);
      }
    }
  }
  // Nearest first, equal distances in their order; a few records (the
  // usual count) by insertion, which needs no buffer.
  const auto nearer = [](const QmgSurfacePointResult& a, const QmgSurfacePointResult& b) {
    return a.m_dDistance < b.m_dDistance;
  };
  if (all.Count() <= 16) {
    for (uint32_t i = 1; i < all.Count(); ++i) {
      const QmgSurfacePointResult r = all[i];
      uint32_t k = i;
      for (; k > 0 && nearer(r, all[k - 1]); --k) all[k] = all[k - 1];
      all[k] = r;
    }
  } else {
    std::stable_sort(all.Data(), all.Data() + all.Count(), nearer);
  }
  results->SetSize(0);
  double nearest = all.Count() != 0 ? all[0].m_dDistance : 0.0;
  for (uint32_t i = 0; i < all.Count(); ++i) {
    const QmgSurfacePointResult& r = all[i];
    if (bound != nullptr && r.m_dDistance > *bound + tol) continue;
    if (nearestOnly && r.m_dDistance > nearest + tol) continue;
    if (results->Append(r) == 0xFFFFFFFFu) return QMG_FAIL(kQmgSurfaceBadArgument);
  }
  return 0;
}

uint32_t QmgSurface::ProjectPointGlobal(const QmgVector3d& point, const double* tolerance,
                                        QmgSurfacePointResult* result) const {
  if (result == nullptr) return QMG_FAIL(kQmgSurfaceBadArgument);
  QmgArray<QmgSurfacePointResult> all;
  uint32_t status = ProjectPoint(point, true, nullptr, tolerance, 0, &all);
  if (status != 0) return status;
  if (all.Count() == 0) return QMG_FAIL(kQmgSurfaceNoSolution);
  *result = all[0];
  return 0;
}

uint32_t QmgSurface::InvertPoint(const QmgVector3d& point, const double* tolerance, QmgVector2d* uv) const {
  if (uv == nullptr) return QMG_FAIL(kQmgSurfaceBadArgument);
  double tol = tolerance != nullptr && *tolerance > 0.0 ? *tolerance : 1e-6;
  QmgSurfacePointResult r;
  uint32_t status = ProjectPointGlobal(point, &tol, &r);
  if (status != 0) return status;
  if (r.m_dDistance > tol) return QMG_FAIL(kQmgSurfaceNoSolution);
  *uv = QmgVector2d(r.m_dU, r.m_dV);
  return 0;
}

void QmgSurface::GetSampleCounts(int* nu, int* nv) const {
  *nu = 16;
  *nv = 16;
}

uint32_t QmgSurface::EvaluateGrid(const double* u, uint32_t nu, const double* v, uint32_t nv,
                                  QmgVector3d* points) const {
  if (points == nullptr || u == nullptr || v == nullptr) return QMG_FAIL(kQmgSurfaceBadArgument);
  for (uint32_t i = 0; i < nu; ++i)
    for (uint32_t j = 0; j < nv; ++j)
      if (uint32_t st = Evaluate(QmgVector2d(u[i], v[j]), points + std::size_t{i} * nv + j); st != 0) return st;
  return 0;
}

uint32_t QmgSurface::EvaluateGridPartials(const double* u, uint32_t nu, const double* v, uint32_t nv,
                                          QmgVector3d* su, QmgVector3d* sv) const {
  if (su == nullptr || sv == nullptr || u == nullptr || v == nullptr) return QMG_FAIL(kQmgSurfaceBadArgument);
  for (uint32_t i = 0; i < nu; ++i)
    for (uint32_t j = 0; j < nv; ++j) {
      // Order 1: entry 1 is dS/dv, entry 2 dS/du.
      QmgVector3d d[4];
      if (uint32_t st = EvaluateDerivativesAt(QmgVector2d(u[i], v[j]), 1, nullptr, 0, d); st != 0) return st;
      su[std::size_t{i} * nv + j] = d[2];
      sv[std::size_t{i} * nv + j] = d[1];
    }
  return 0;
}

uint32_t QmgSurface::EvaluateGridFirstOrder(const double* u, uint32_t nu, const double* v, uint32_t nv,
                                            QmgVector3d* table) const {
  if (table == nullptr || u == nullptr || v == nullptr) return QMG_FAIL(kQmgSurfaceBadArgument);
  for (uint32_t i = 0; i < nu; ++i)
    for (uint32_t j = 0; j < nv; ++j)
      if (uint32_t st =
              EvaluateDerivativesAt(QmgVector2d(u[i], v[j]), 1, nullptr, 0, table + (std::size_t{i} * nv + j) * 4);
          st != 0)
        return st;
  return 0;
}

uint32_t QmgSurface::EvaluateGridSecondPartials(const double* u, uint32_t nu, const double* v, uint32_t nv,
                                                QmgVector3d* table) const {
  if (table == nullptr || u == nullptr || v == nullptr) return QMG_FAIL(kQmgSurfaceBadArgument);
  for (uint32_t i = 0; i < nu; ++i)
    for (uint32_t j = 0; j < nv; ++j)
      if (uint32_t st = EvaluateDerivativesAt(QmgVector2d(u[i], v[j]), 2, nullptr, 0,
                                              table + (std::size_t{i} * nv + j) * 9, i + 1 < nu, j + 1 < nv);
          st != 0)
        return st;
  return 0;
}

// --- conversion ------------------------------------------------------------------

uint32_t QmgSurface::ConvertToNurbs(const QmgDomain*, const QmgApproximation*,
                                    QmgCountedPtr<QmgBSplineSurface>* out) const {
  if (out != nullptr) *out = QmgCountedPtr<QmgBSplineSurface>();
  return QMG_FAIL(kQmgSurfaceNotAvailable);
}

uint32_t QmgSurface::Approximate(const QmgDomain* domain, const QmgApproximation* settings,
                                 QmgCountedPtr<QmgSurface>* out, double* error) const {
  if (out == nullptr) return QMG_FAIL(kQmgSurfaceBadArgument);
  *out = QmgCountedPtr<QmgSurface>();
  const double tolerance = settings != nullptr ? settings->m_dTolerance : 0.0;
  if (!std::isfinite(tolerance) || tolerance < 0.0) return QMG_FAIL(kQmgSurfaceBadArgument);
  const uint32_t maxDegree = settings != nullptr ? settings->m_uiMaxDegree : kQmgBSplineMaxDegree;
  const bool noRational = settings != nullptr && settings->m_bNoRational;
  QmgCountedPtr<QmgBSplineSurface> nurbs;
  uint32_t status = ConvertToNurbs(domain, settings, &nurbs);
  if (status == 0 && nurbs && (!noRational || !nurbs->IsRational()) && nurbs->GetDegree(true) <= maxDegree &&
      nurbs->GetDegree(false) <= maxDegree) {
    *out = QmgCountedPtr<QmgSurface>(nurbs.Get());
    if (error != nullptr) *error = 0.0;
    return 0;
  }
  if (status != 0 && status != kQmgSurfaceNotAvailable) return status;
  // No exact form the request accepts: a fit within the tolerance.
  if (tolerance == 0.0) return QMG_FAIL(kQmgSurfaceNotAvailable);
  const QmgDomain d = domain != nullptr && !domain->IsEmpty() ? *domain : GetDomain();
  if (d.IsEmpty() || !IsFinite(d) || IsUnboundedDomain(d)) return QMG_FAIL(kQmgSurfaceBadArgument);
  const uint32_t degree = std::max(1u, std::min(3u, maxDegree));
  QmgCountedPtr<QmgBSplineSurface> fit;
  double measured = 0.0;
  status = QmgSurfaceFit::Fit(*this, d, degree, degree, tolerance, &fit, &measured);
  if (status != 0) return status;
  *out = QmgCountedPtr<QmgSurface>(fit.Get());
  if (error != nullptr) *error = measured;
  return 0;
}

uint32_t QmgSurface::Convert(const QmgApproximation* settings, QmgCountedPtr<QmgSurface>* out, bool* changed,
                             double* ku, double* kv) const {
  uint32_t status = Approximate(nullptr, settings, out, nullptr);
  // Changed only when the result is of another kind than this surface.
  if (changed != nullptr) *changed = status == 0 && out != nullptr && *out && (*out)->GetType() != GetType();
  if (ku != nullptr) *ku = 1.0;
  if (kv != nullptr) *kv = 1.0;
  return status;
}
