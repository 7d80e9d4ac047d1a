#define QMG_SOURCE_NAME "QmgCurveOnSurface"
#include "qmkgeom/QmgCurveOnSurface.h"

#include <cmath>
#include <cstring>

#include "QmgCurveUtil.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgSerialization.h"

using namespace qmg_curve;

QmgCurveOnSurface::QmgCurveOnSurface(const QmgCurveOnSurface& other)
    : QmgCurve(other), m_surface(other.m_surface), m_dTolerance(other.m_dTolerance), m_domain(other.m_domain) {
  if (other.m_uvCurve) {
    QmgCurve* copy = QmKGeomCreateCurveCopy(other.m_uvCurve.Get());
    if (copy == nullptr) m_map = QmgCountedPtr<QmgParam1d>();  // reported by Clone
    m_uvCurve = copy;
  }
}
QmgCurveOnSurface::~QmgCurveOnSurface() = default;

bool QmgCurveOnSurface::IsKindOf(uint32_t type) const {
  return type == kQmgTypeCurveOnSurface || QmgCurve::IsKindOf(type);
}
uint32_t QmgCurveOnSurface::GetKindOfDepth(uint32_t type) const {
  if (type == kQmgTypeCurveOnSurface) return 0;
  uint32_t d = QmgCurve::GetKindOfDepth(type);
  return d == kQmgNoKindDepth ? d : d + 1;
}
QmgCurve* QmgCurveOnSurface::Clone() const { return new QmgCurveOnSurface(*this); }

uint32_t QmgCurveOnSurface::Validate() const {
  if (!m_surface || !m_uvCurve || m_uvCurve->GetDimension() != 2) return 200;
  QmgInterval iv = m_uvCurve->GetInterval();
  return !iv.IsEmpty() && IsFinite(iv) ? 0 : 200;
}

uint32_t QmgCurveOnSurface::Create(QmgSurface* surface, const QmgCurve* uvCurve, QmgCountedPtr<QmgCurve>* out) {
  if (out == nullptr) return QMG_CURVE_FAIL(200);
  *out = QmgCountedPtr<QmgCurve>();
  if (surface == nullptr || uvCurve == nullptr || uvCurve->GetDimension() != 2) return QMG_CURVE_FAIL(200);
  QmgCurveOnSurface* c = new QmgCurveOnSurface();
  if (c == nullptr || !c->m_map) {
    delete c;
    return QMG_CURVE_FAIL(200);
  }
  QmgCountedPtr<QmgCurve> holder(c);
  c->m_surface = surface;
  c->m_uvCurve = QmKGeomCreateCurveCopy(uvCurve);
  if (!c->m_uvCurve || c->Validate() != 0) return QMG_CURVE_FAIL(200);
  c->m_domain = surface->GetDomain();
  c->m_map->SetInterval(c->m_uvCurve->GetInterval());
  *out = holder;
  return 0;
}

uint32_t QmKGeomCombineCountedGeometries(QmgSurface* surface, const QmgCurve* uvCurve, QmgCountedPtr<QmgCurve>* out,
                                         int) {
  return QmgCurveOnSurface::Create(surface, uvCurve, out);
}

QmgInterval QmgCurveOnSurface::GetOwnRange() const {
  return m_uvCurve ? m_uvCurve->GetInterval() : QmgInterval(0.0, 0.0);
}

void QmgCurveOnSurface::GetOwnBreaks(QmgArray<double>* breaks) const {
  breaks->m_uiCount = 0;
  if (!m_uvCurve) return;
  QmgArray<double> own;
  m_uvCurve->GetOwnBreaks(&own);
  for (uint32_t i = 0; i < own.Count(); ++i) breaks->Append(m_uvCurve->FromOwn(own[i]));
}

uint32_t QmgCurveOnSurface::EvaluateOwn(double s, uint32_t order, QmgVector3d* out, bool fromAbove) const {
  if (!m_surface || !m_uvCurve) return QMG_CURVE_FAIL(200);
  if (order > kQmgSurfaceMaxDerivativeOrder) return QMG_CURVE_FAIL(kQmgCurveNotAvailable);
  const uint32_t m = order;
  QmgVector3d uv[kQmgSurfaceMaxDerivativeOrder + 1];
  uint32_t status = m_uvCurve->EvaluateDerivativesAt(s, m, 0.0, true, uv, fromAbove);
  if (status != 0) return status;
  // The point alone: the surface's point, no composition of derivatives.
  if (m == 0) return m_surface->EvaluateDerivativesAt(QmgVector2d(uv[0].m_dX, uv[0].m_dY), 0, nullptr, 0, out);
  QmgVector3d partials[kQmgSurfaceMaxDerivativeCount];
  status = m_surface->EvaluateDerivativesAt(QmgVector2d(uv[0].m_dX, uv[0].m_dY), m, nullptr, 0, partials);
  if (status != 0) return status;
  // The first and second derivatives by the chain rule, as the general
  // composition below gives them (partials[i * (m + 1) + j] is
  // d^(i+j)S / du^i dv^j).
  if (m <= 2) {
    const double u1 = uv[1].m_dX, v1 = uv[1].m_dY;
    const QmgVector3d& su = partials[m + 1];
    const QmgVector3d& sv = partials[1];
    out[0] = partials[0];
    out[1] = su * u1 + sv * v1;
    if (m == 2) {
      const double u2 = uv[2].m_dX, v2 = uv[2].m_dY;
      const QmgVector3d& suu = partials[2 * 3];
      const QmgVector3d& suv = partials[3 + 1];
      const QmgVector3d& svv = partials[2];
      out[2] = suu * (u1 * u1) + suv * (2.0 * u1 * v1) + svv * (v1 * v1) + su * u2 + sv * v2;
    }
    return 0;
  }
  // Taylor coefficients of du(h), dv(h) (no constant term).
  double du[kQmgSurfaceMaxDerivativeOrder + 1] = {0};
  double dv[kQmgSurfaceMaxDerivativeOrder + 1] = {0};
  double fact = 1.0;
  for (uint32_t k = 1; k <= m; ++k) {
    fact *= k;
    du[k] = uv[k].m_dX / fact;
    dv[k] = uv[k].m_dY / fact;
  }
  // Powers du^i and dv^j truncated at degree m.
  double pu[kQmgSurfaceMaxDerivativeOrder + 1][kQmgSurfaceMaxDerivativeOrder + 1] = {};
  double pv[kQmgSurfaceMaxDerivativeOrder + 1][kQmgSurfaceMaxDerivativeOrder + 1] = {};
  pu[0][0] = pv[0][0] = 1.0;
  for (uint32_t i = 1; i <= m; ++i)
    for (uint32_t a = 0; a <= m; ++a)
      for (uint32_t b = 1; a + b <= m; ++b) {
        pu[i][a + b] += pu[i - 1][a] * du[b];
        pv[i][a + b] += pv[i - 1][a] * dv[b];
      }
  QmgVector3d coef[kQmgSurfaceMaxDerivativeOrder + 1];
  double fi = 1.0;
  for (uint32_t i = 0; i <= m; ++i) {
    if (i > 0) fi *= i;
    double fj = 1.0;
    for (uint32_t j = 0; i + j <= m; ++j) {
      if (j > 0) fj *= j;
      const QmgVector3d& sij = partials[i * (m + 1) + j];
      // Product polynomial du^i dv^j.
      for (uint32_t a = 0; a <= m; ++a) {
        if (pu[i][a] == 0.0) continue;
        for (uint32_t b = 0; a + b <= m; ++b) {
          double c = pu[i][a] * pv[j][b];
          if (c != 0.0) coef[a + b] = coef[a + b] + sij * (c / (fi * fj));
        }
      }
    }
  }
  double f = 1.0;
  for (uint32_t k = 0; k <= m; ++k) {
    if (k > 0) f *= k;
    out[k] = coef[k] * f;
  }
  return 0;
}

bool QmgCurveOnSurface::SerializePRC(QmgSerialization& writer) const {
  if (!m_surface || !m_uvCurve) return false;
  if (!WritePRCHeader(writer)) return false;
  writer.WriteDouble(m_dTolerance);
  writer.WriteBit(false);
  if (!m_uvCurve->SerializePRC(writer)) return false;
  writer.WriteBit(false);
  if (!m_surface->SerializePRC(writer)) return false;
  m_domain.Serialize(writer);
  return !writer.HasError();
}

bool QmgCurveOnSurface::DeserializePRC(QmgDeserialization& reader, QmgCountedPtr<QmgCurve>* out) {
  QmgCurveOnSurface* c = new QmgCurveOnSurface();
  if (c == nullptr || !c->m_map) {
    delete c;
    return false;
  }
  QmgCountedPtr<QmgCurve> holder(c);
  if (!c->ReadPRCContent(reader) || !c->ReadPRCTransformationAndParameterization(reader) ||
      !reader.ReadDouble(&c->m_dTolerance))
    return false;
  bool stored = false;
  if (!reader.ReadBit(&stored) || stored || !QmKGeomDeserializePRCCurve(reader, &c->m_uvCurve)) return false;
  if (!reader.ReadBit(&stored) || stored || !QmKGeomDeserializePRCSurface(reader, &c->m_surface)) return false;
  if (!c->m_domain.Deserialize(reader)) return false;
  if (c->Validate() != 0) {
    reader.SetErrorOnce(1);
    QMG_CURVE_FAIL(200);
    return false;
  }
  *out = holder;
  return true;
}
