/*
 * Evaluates, stores and reads a tube of constant radius around a spine curve, with a rail curve
 * fixing where the angle starts. The parameter s runs along the spine and t is the angle. At each
 * s, EvaluateOwn builds a frame from the spine's tangent T and the direction X towards the rail,
 * carrying derivatives through every step by Leibniz's rule. Both curves must therefore be
 * evaluated at the same s.
 */
#include "qmkgeom/QmgPipeSurface.h"

#include <cmath>

#include "qmkgeom/QmgBinomials.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgSerialization.h"

#define QMG_SOURCE_NAME "QmgPipeSurface.cpp"
#include "QmgSurfaceUtil.h"
#include "QmgSweptSurfaceUtil.h"

using namespace qmg_surface;

namespace {

constexpr uint32_t kMaxOrder = kQmgSurfaceMaxDerivativeOrder;
constexpr const auto& kBinomial = kQmgBinomials<double, kMaxOrder>.c;

// Derivatives of v / |v| from those of v (Leibniz's rule on v = U L and
// L^2 = v . v). false where v vanishes.
bool Normalize(const QmgVector3d* v, uint32_t m, QmgVector3d* u) {
  double L[kMaxOrder + 1];
  L[0] = Length(v[0]);
  if (!(L[0] > 1e-300)) return false;
  u[0] = v[0] * (1.0 / L[0]);
  for (uint32_t k = 1; k <= m; ++k) {
    double g = 0.0, ll = 0.0;
    for (uint32_t a = 0; a <= k; ++a) g += kBinomial[k][a] * v[a].Dot(v[k - a]);
    for (uint32_t a = 1; a < k; ++a) ll += kBinomial[k][a] * L[a] * L[k - a];
    // In the k-th derivative of L * L the terms a = 0 and a = k are both L[0] * L[k], so they are
    // left out of ll and solved for here. For v = (3, 4, 0) and v' = (1, 0, 0), L[0] is 5, g is 6
    // and L[1] is 0.6; u[1] becomes (0.128, -0.096, 0), perpendicular to v.
    L[k] = (g - ll) / (2.0 * L[0]);
    QmgVector3d w = v[k];
    for (uint32_t a = 1; a <= k; ++a) w = w - u[k - a] * (kBinomial[k][a] * L[a]);
    u[k] = w * (1.0 / L[0]);
  }
  return true;
}

}  // namespace

QmgPipeSurface::QmgPipeSurface() = default;
QmgPipeSurface::QmgPipeSurface(const QmgPipeSurface& other) : QmgSurface(other), m_dRadius(other.m_dRadius) {
  // Copies clone both curves, while Create keeps the very curves it is given.
  if (other.m_spine) m_spine = other.m_spine->Clone();
  if (other.m_rail) m_rail = other.m_rail->Clone();
}
QmgPipeSurface::~QmgPipeSurface() = default;

uint32_t QmgPipeSurface::Create(QmgCurve* spine, QmgCurve* rail, double radius, QmgCountedPtr<QmgSurface>* out) {
  if (out == nullptr) return QMG_FAIL(kQmgSurfaceBadArgument);
  *out = QmgCountedPtr<QmgSurface>();
  if (spine == nullptr || rail == nullptr || spine->GetDimension() != 3 || rail->GetDimension() != 3 ||
      spine->GetInterval().IsEmpty() || !std::isfinite(radius) || !(radius > 0.0))
    return QMG_FAIL(kQmgSurfaceBadArgument);
  QmgCountedPtr<QmgPipeSurface> s(new QmgPipeSurface());
  if (!s) return QMG_FAIL(kQmgSurfaceBadArgument);
  s->m_spine = spine;
  s->m_rail = rail;
  s->m_dRadius = radius;
  if (s->InitMaps(1.0, kDegree) != 0) return QMG_FAIL(kQmgSurfaceBadArgument);
  *out = QmgCountedPtr<QmgSurface>(s.Get());
  return 0;
}

uint32_t QmgPipeSurface::GetType() const { return kQmgTypePipeSurface; }
const char* QmgPipeSurface::GetClassName() const { return "QmgPipeSurface"; }
uint32_t QmgPipeSurface::GetPRCType() const { return 85; }
QmgSurface* QmgPipeSurface::Clone() const {
  QmgPipeSurface* c = new QmgPipeSurface(*this);
  // A curve missing from the copy but present here means that its clone failed, so the half-built
  // copy is dropped and null returned.
  if (c != nullptr && ((m_spine && !c->m_spine) || (m_rail && !c->m_rail))) {
    delete c;
    return nullptr;
  }
  return c;
}

QmgInterval QmgPipeSurface::GetOwnRange(int d) const {
  if (d == 1) return QmgInterval(0.0, kTwoPi);
  // The range along s is the spine's interval; the rail's own interval is not consulted.
  return m_spine ? m_spine->GetInterval() : QmgInterval(0.0, 1.0);
}
double QmgPipeSurface::GetOwnPeriod(int d) const { return d == 1 ? kTwoPi : 0.0; }

uint32_t QmgPipeSurface::EvaluateOwn(double s, double t, uint32_t order, QmgVector3d* out, bool sSide, bool) const {
  if (!m_spine || !m_rail || out == nullptr || order > kMaxOrder || !std::isfinite(m_dRadius))
    return QMG_FAIL(kQmgSurfaceBadArgument);
  QmgVector3d c[kMaxOrder + 2], o[kMaxOrder + 1];
  // One order more than asked, because the tangent is already the first derivative; c has one
  // extra element for this.
  uint32_t status = m_spine->EvaluateDerivativesAt(s, order + 1, 0.0, false, c, sSide);
  if (status != 0) return status;
  status = m_rail->EvaluateDerivativesAt(s, order, 0.0, false, o, sSide);
  if (status != 0) return status;
  QmgVector3d T[kMaxOrder + 1], d[kMaxOrder + 1], x[kMaxOrder + 1], X[kMaxOrder + 1], Y[kMaxOrder + 1];
  // Fails where the spine's first derivative vanishes, as there is no tangent to build the frame
  // on.
  if (!Normalize(c + 1, order, T)) return QMG_FAIL(kQmgSurfaceNoSolution);
  double dt[kMaxOrder + 1];
  for (uint32_t k = 0; k <= order; ++k) {
    d[k] = o[k] - c[k];
    dt[k] = 0.0;
    for (uint32_t a = 0; a <= k; ++a) dt[k] += kBinomial[k][a] * d[a].Dot(T[k - a]);
  }
  for (uint32_t k = 0; k <= order; ++k) {
    x[k] = d[k];
    // Removes the part of d along T, x = d - (d . T) T, so that x lies in the plane normal to the
    // spine.
    for (uint32_t a = 0; a <= k; ++a) x[k] = x[k] - T[a] * (kBinomial[k][a] * dt[k - a]);
  }
  // The rail on the spine's tangent line leaves the angle undefined.
  if (Length(x[0]) <= 1e-12 * (Length(d[0]) + m_dRadius) || !Normalize(x, order, X))
    return QMG_FAIL(kQmgSurfaceNoSolution);
  for (uint32_t k = 0; k <= order; ++k) {
    Y[k] = QmgVector3d();
    // Y = X x T completes the frame, and the order of the factors sets the sense of the angle.
    // With X = (1, 0, 0) and T = (0, 0, 1), Y is (0, -1, 0), so radius 2 puts t = pi / 2 at (0,
    // -2, 0) from the spine.
    for (uint32_t a = 0; a <= k; ++a) Y[k] = Y[k] + X[a].Cross(T[k - a]) * kBinomial[k][a];
  }
  const uint32_t m1 = order + 1;
  for (uint32_t i = 0; i <= order; ++i)
    for (uint32_t j = 0; j <= order; ++j) {
      QmgVector3d v = (X[i] * DCos(j, t) + Y[i] * DSin(j, t)) * m_dRadius;
      // The spine point does not depend on t, so it enters only the rows' undifferentiated
      // entries. The index is i * (order + 1) + j, i counting s and j counting t derivatives; for
      // order 2 the mixed first derivative is at 4.
      if (j == 0) v = v + c[i];
      out[i * m1 + j] = v;
    }
  return 0;
}

bool QmgPipeSurface::SerializePRC(QmgSerialization& w) const {
  if (!m_spine || !m_rail || !WritePRCHeader(w, 85)) return false;
  WritePtrCurve(w, m_spine.Get());
  WritePtrCurve(w, m_rail.Get());
  w.WriteDouble(m_dRadius);
  return !w.HasError();
}

bool QmgPipeSurface::ReadPRCFields(QmgDeserialization& r) {
  if (!ReadPRCHeader(r) || !ReadPtrCurve(r, &m_spine) || !ReadPtrCurve(r, &m_rail) || !r.ReadDouble(&m_dRadius))
    return false;
  // The same radius condition as in Create, needed because a record bypasses Create.
  if (!std::isfinite(m_dRadius) || !(m_dRadius > 0.0)) {
    r.SetErrorOnce(1);
    QMG_FAIL(kQmgSurfaceBadArgument);
    return false;
  }
  return true;
}
