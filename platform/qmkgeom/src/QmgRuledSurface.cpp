/*
 * Implements the surface swept by straight segments between two curves, with t running from the
 * first curve to the second and s along the first curve's interval. The second curve is followed
 * through a linear map of s onto its own interval, and EvaluateOwn, ComputeBox and ConvertToNurbs
 * each compute that map, so they have to agree on it. Create shares the curves it is given, while
 * copying clones them. Either curve can be missing after a failed copy or read, which is why these
 * methods test both first.
 */
#include "qmkgeom/QmgRuledSurface.h"

#include <algorithm>
#include <cmath>

#include "qmkgeom/QmgBSplineSurface.h"

#define QMG_SOURCE_NAME "QmgRuledSurface.cpp"
#include "QmgSurfaceUtil.h"
#include "QmgSweptSurfaceUtil.h"

using namespace qmg_surface;

namespace {
// Sizes the derivative arrays in EvaluateOwn, which refuses higher orders.
constexpr uint32_t kMaxCurveOrder = 9;

// Exchanges the two directions of an own-parameter net (degrees, knots,
// counts and the order of the control points).
void Transpose(QmgBSplineSurface& net) {
  const uint32_t stride = net.Stride(), nu = net.m_uiCount[0], nv = net.m_uiCount[1];
  QmgArray<double> coefficients;
  coefficients.SetSize(net.m_coefficients.Count());
  // Point (i, j) moves from place i * nv + j to j * nu + i. With nu = 2, nv = 3 and a stride of 4,
  // point (1, 0) moves from offset 12 to offset 4.
  for (uint32_t i = 0; i < nu; ++i)
    for (uint32_t j = 0; j < nv; ++j)
      for (uint32_t c = 0; c < stride; ++c)
        coefficients[(j * nu + i) * stride + c] = net.m_coefficients[(i * nv + j) * stride + c];
  net.m_coefficients = coefficients;
  std::swap(net.m_uiCount[0], net.m_uiCount[1]);
  std::swap(net.m_uiDegree[0], net.m_uiDegree[1]);
  QmgArray<double> knots = net.m_knots[0];
  net.m_knots[0] = net.m_knots[1];
  net.m_knots[1] = knots;
}
}  // namespace

QmgRuledSurface::QmgRuledSurface() = default;
QmgRuledSurface::QmgRuledSurface(const QmgRuledSurface& other) : QmgSurface(other) {
  if (other.m_first) m_first = other.m_first->Clone();
  if (other.m_second) m_second = other.m_second->Clone();
}
QmgRuledSurface::~QmgRuledSurface() = default;

uint32_t QmgRuledSurface::Create(QmgCurve* first, QmgCurve* second, QmgCountedPtr<QmgSurface>* out) {
  if (out == nullptr) return QMG_FAIL(kQmgSurfaceBadArgument);
  *out = QmgCountedPtr<QmgSurface>();
  if (first == nullptr || second == nullptr || first->GetDimension() != 3 || second->GetDimension() != 3 ||
      first->GetInterval().IsEmpty() || second->GetInterval().IsEmpty())
    return QMG_FAIL(kQmgSurfaceBadArgument);
  QmgCountedPtr<QmgRuledSurface> s(new QmgRuledSurface());
  if (!s) return QMG_FAIL(kQmgSurfaceBadArgument);
  // The curves are set before InitMaps because GetOwnRange falls back to the interval from 0 to 1
  // while there is no first curve.
  s->m_first = first;
  s->m_second = second;
  if (s->InitMaps(1.0, 1.0) != 0) return QMG_FAIL(kQmgSurfaceBadArgument);
  *out = QmgCountedPtr<QmgSurface>(s.Get());
  return 0;
}

uint32_t QmgRuledSurface::GetDefinition(QmgCountedPtr<QmgCurve>* first, QmgCountedPtr<QmgCurve>* second) const {
  if (first != nullptr) *first = m_first;
  if (second != nullptr) *second = m_second;
  return 0;
}

uint32_t QmgRuledSurface::GetType() const { return kQmgTypeRuledSurface; }
const char* QmgRuledSurface::GetClassName() const { return "QmgRuledSurface"; }
uint32_t QmgRuledSurface::GetPRCType() const { return 87; }
QmgSurface* QmgRuledSurface::Clone() const {
  QmgRuledSurface* c = new QmgRuledSurface(*this);
  // A curve that failed to clone leaves a null pointer in the copy, and such a half-made surface
  // is discarded.
  if (c != nullptr && ((m_first && !c->m_first) || (m_second && !c->m_second))) {
    delete c;
    return nullptr;
  }
  return c;
}

// Own direction 0 runs across the rulings (0 on the first curve, 1 on the
// second), own direction 1 along the curves: the order PRC files use.
QmgInterval QmgRuledSurface::GetOwnRange(int d) const {
  if (d == 0) return QmgInterval(0.0, 1.0);
  return m_first ? m_first->GetInterval() : QmgInterval(0.0, 1.0);
}
// The rulings are straight and EvaluateOwn does not clamp t, so they run on past both curves.
bool QmgRuledSurface::IsOwnDirectionExtensible(int d) const { return d == 0; }

// Fills (order + 1) squared entries of out. If the first curve runs over 0 to 2 and the second
// over 10 to 16, k is 3, and s = 1 pairs the first curve at 1 with the second at 13.
uint32_t QmgRuledSurface::EvaluateOwn(double t, double s, uint32_t order, QmgVector3d* out, bool,
                                      bool sSide) const {
  if (!m_first || !m_second || order > kMaxCurveOrder) return QMG_FAIL(kQmgSurfaceBadArgument);
  QmgInterval a = m_first->GetInterval(), b = m_second->GetInterval();
  // s' = b0 + (s - a0) k on the second curve.
  double k = (b.m_dMax - b.m_dMin) / (a.m_dMax - a.m_dMin);
  QmgVector3d c1[kMaxCurveOrder + 1], c2[kMaxCurveOrder + 1];
  uint32_t status = m_first->EvaluateDerivativesAt(s, order, 0.0, false, c1, sSide);
  if (status == 0) status = m_second->EvaluateDerivativesAt(b.m_dMin + (s - a.m_dMin) * k, order, 0.0, false, c2, sSide);
  if (status != 0) return status;
  uint32_t m1 = order + 1;
  double ki = 1.0;
  // Entry (i, j): i derivatives across the rulings, j along the curves.
  for (uint32_t j = 0; j <= order; ++j, ki *= k) {
    QmgVector3d d2 = c2[j] * ki;
    for (uint32_t i = 0; i <= order; ++i) {
      QmgVector3d v;
      if (i == 0) v = c1[j] * (1.0 - t) + d2 * t;
      else if (i == 1) v = d2 - c1[j];
      out[i * m1 + j] = v;
    }
  }
  return 0;
}

uint32_t QmgRuledSurface::ComputeBox(const QmgDomain* domain, QmgBox* box) const {
  if (box == nullptr) return QMG_FAIL(kQmgSurfaceBadArgument);
  const QmgDomain d = (domain == nullptr || domain->IsEmpty()) ? GetDomain() : *domain;
  if (!IsFinite(d) || d.IsEmpty() || !m_first || !m_second) return QMG_FAIL(kQmgSurfaceBadArgument);
  double s0, s1, t0, t1;
  OwnRanges(*this, d, &t0, &t1, &s0, &s1);
  // Between the rulings' ends the surface is the segment of its two
  // curves; a domain that stops short of a curve has no curve of its own
  // to bound it, and the general box answers.
  if (t0 != 0.0 || t1 != 1.0) return QmgSurface::ComputeBox(domain, box);
  const QmgInterval a = m_first->GetInterval(), b = m_second->GetInterval();
  const double k = (b.m_dMax - b.m_dMin) / (a.m_dMax - a.m_dMin);
  const QmgInterval ranges[2] = {QmgInterval(s0, s1),
                                 QmgInterval(b.m_dMin + (s0 - a.m_dMin) * k, b.m_dMin + (s1 - a.m_dMin) * k)};
  const QmgCurve* curves[2] = {m_first.Get(), m_second.Get()};
  const QmgAxis2Placement identity;
  const bool placed = !(m_placement == identity);
  QmgBox result;
  for (int i = 0; i < 2; ++i) {
    QmgCountedPtr<QmgCurve> copy;
    const QmgCurve* curve = curves[i];
    // The curves may be shared with other owners, so a clone is transformed and the originals stay
    // as they are.
    if (placed) {
      // The curve in the surface's space, so that its own exact box
      // bounds the placed surface.
      if (curve->Clone(&copy) != 0 || !copy || copy->Transform(m_placement) != 0)
        return QmgSurface::ComputeBox(domain, box);
      curve = copy.Get();
    }
    QmgInterval range = ranges[i];
    // The range comes out reversed when s0 is greater than s1.
    if (range.m_dMin > range.m_dMax) range = QmgInterval(range.m_dMax, range.m_dMin);
    QmgBox part;
    if (curve->ComputeBox(&range, &part) != 0) return QmgSurface::ComputeBox(domain, box);
    result.Extend(part);
  }
  *box = result;
  return 0;
}

uint32_t QmgRuledSurface::ConvertToNurbs(const QmgDomain* domain, const QmgApproximation* settings,
                                         QmgCountedPtr<QmgBSplineSurface>* out) const {
  if (out == nullptr) return QMG_FAIL(kQmgSurfaceBadArgument);
  *out = QmgCountedPtr<QmgBSplineSurface>();
  QmgDomain d = (domain == nullptr || domain->IsEmpty()) ? GetDomain() : *domain;
  if (!IsFinite(d) || d.IsEmpty() || !m_first || !m_second) return QMG_FAIL(kQmgSurfaceBadArgument);
  double s0, s1, t0, t1;
  OwnRanges(*this, d, &t0, &t1, &s0, &s1);
  QmgInterval a = m_first->GetInterval(), b = m_second->GetInterval();
  double k = (b.m_dMax - b.m_dMin) / (a.m_dMax - a.m_dMin);
  // Both curves are brought to one degree and one knot vector, so that their control points can be
  // blended pair by pair.
  RationalCurve c1, c2;
  uint32_t status = CurveToRational(*m_first, s0, s1, &c1);
  if (status == 0) {
    status = CurveToRational(*m_second, b.m_dMin + (s0 - a.m_dMin) * k, b.m_dMin + (s1 - a.m_dMin) * k, &c2);
    // Both over the surface's s range: the second's knots are its own
    // range, mapped linearly onto the first's (the map the surface uses).
    if (status == 0 && c2.knots.Count() != 0 && c1.knots.Count() != 0) {
      const double from0 = c2.knots[0], from1 = c2.knots[c2.knots.Count() - 1];
      const double to0 = c1.knots[0], to1 = c1.knots[c1.knots.Count() - 1];
      // If the second curve's knots run from 0 to 6 and the first's from 0 to 2, a knot at 3
      // becomes 1. The ends are then set outright so that rounding cannot leave them apart.
      for (uint32_t i = 0; i < c2.knots.Count(); ++i)
        c2.knots[i] = from1 > from0 ? to0 + (c2.knots[i] - from0) * (to1 - to0) / (from1 - from0) : c2.knots[i];
      c2.knots[0] = to0;
      c2.knots[c2.knots.Count() - 1] = to1;
      bool same = c1.degree == c2.degree && c1.knots.Count() == c2.knots.Count();
      for (uint32_t i = 0; same && i < c1.knots.Count(); ++i)
        same = std::fabs(c1.knots[i] - c2.knots[i]) <= 1e-12 * std::max(1.0, std::fabs(to1 - to0));
      // Knots that differ only by rounding are overwritten with the first curve's; passing them to
      // MakeCompatible would treat them as different knots.
      if (same) {
        for (uint32_t i = 0; i < c2.knots.Count(); ++i) c2.knots[i] = c1.knots[i];
      } else if (!MakeCompatible(&c1, &c2)) {
        return QMG_FAIL(kQmgSurfaceNotAvailable);
      }
    }
  }
  if (status != 0) return status;
  if (settings != nullptr && settings->m_bNoRational)
    for (uint32_t i = 0; i < c1.weights.Count(); ++i)
      if (c1.weights[i] != 1.0) return QMG_FAIL(kQmgSurfaceNotAvailable);
  if (c1.points.Count() != c2.points.Count()) return QMG_FAIL(kQmgSurfaceNotAvailable);
  // The rulings' points at t0 and t1.
  RationalCurve lo = c1, hi = c1;
  // lo and hi keep the degree, knots and weights of c1, and only the points change. For the full
  // range from 0 to 1, lo is the first curve and hi the second.
  for (uint32_t i = 0; i < c1.points.Count(); ++i) {
    lo.points[i] = c1.points[i] * (1.0 - t0) + c2.points[i] * t0;
    hi.points[i] = c1.points[i] * (1.0 - t1) + c2.points[i] * t1;
  }
  // Blending points matches the straight rulings only when paired points have equal weights;
  // unequal ones would spread the points along a ruling differently, so the conversion is refused.
  for (uint32_t i = 0; i < c1.weights.Count(); ++i)
    if (c1.weights[i] != c2.weights[i]) return QMG_FAIL(kQmgSurfaceNotAvailable);
  QmgCountedPtr<QmgBSplineSurface> own;
  status = Rule(lo, hi, t0, t1, &own);
  if (status != 0) return status;
  // Rule makes the curves' direction the outer one; the surface's own
  // order has the rulings first.
  Transpose(*own);
  return Finish(*this, d, true, own, out);
}

bool QmgRuledSurface::SerializePRC(QmgSerialization& w) const {
  // The curves follow the header, first then second, and ReadPRCFields reads them in the same
  // order.
  if (!m_first || !m_second || !WritePRCHeader(w, 87)) return false;
  WritePtrCurve(w, m_first.Get());
  WritePtrCurve(w, m_second.Get());
  return !w.HasError();
}

// Reading stops at the first failure, so m_first can be set while m_second is still null.
bool QmgRuledSurface::ReadPRCFields(QmgDeserialization& r) {
  return ReadPRCHeader(r) && ReadPtrCurve(r, &m_first) && ReadPtrCurve(r, &m_second);
}
