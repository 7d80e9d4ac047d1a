/*
 * Presents a basis surface as seen through a 3D function. Own parameters are the basis's (u, v),
 * so range, period and sample counts are answered by the basis, while evaluation and conversion
 * let the basis do its work first and then apply the function to the resulting points, derivatives
 * or control points. Function and basis must both be present for this; the function is a plain
 * pointer that the surface owns and frees.
 */
#include "qmkgeom/QmgTransformSurface.h"

#include <cmath>

#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgSerialization.h"

#define QMG_SOURCE_NAME "QmgTransformSurface.cpp"
#include "QmgBasisSurfaceUtil.h"
#include "QmgSurfaceForms.h"
#include "QmgSurfaceUtil.h"

using namespace qmg_surface;

QmgTransformSurface::QmgTransformSurface() = default;
QmgTransformSurface::QmgTransformSurface(const QmgTransformSurface& other) : QmgSurface(other) {
  if (other.m_basis) m_basis = other.m_basis->Clone();
  if (other.m_function != nullptr) m_function = other.m_function->Clone();
}
QmgTransformSurface::~QmgTransformSurface() { delete m_function; }

bool QmgTransformSurface::IsValidFunction(const QmgMathFunction3d& f, int depth) {
  // Bounds the recursion through nested functions: depths 0 to 32 are accepted, so a chain of 33
  // levels passes and one of 34 is refused.
  if (depth > 32) return false;
  if (f.m_uiType == 911) {
    for (double v : f.m_ad)
      if (!std::isfinite(v)) return false;
    return true;
  }
  // The non-linear form: its two parts and its value d2 (the reserved
  // fields are copied through as they stand).
  if (f.m_uiType != 912 || !std::isfinite(f.m_ad[0])) return false;
  for (const QmgMathFunction3d* c : f.m_children)
    if (c == nullptr || !IsValidFunction(*c, depth + 1)) return false;
  return true;
}

uint32_t QmgTransformSurface::Create(QmgSurface* basis, QmgMathFunction3d* function,
                                     QmgCountedPtr<QmgSurface>* out) {
  if (out != nullptr) *out = QmgCountedPtr<QmgSurface>();
  // The order of the tests matters, as the later ones dereference basis and function. The function
  // is taken over in any case and freed on failure, so the caller must not free it again.
  if (out == nullptr || basis == nullptr || function == nullptr || basis->GetDomain().IsEmpty() ||
      !IsValidFunction(*function)) {
    delete function;
    return QMG_FAIL(kQmgSurfaceBadArgument);
  }
  QmgCountedPtr<QmgTransformSurface> s(new QmgTransformSurface());
  if (!s) {
    delete function;
    return QMG_FAIL(kQmgSurfaceBadArgument);
  }
  s->m_function = function;
  // The basis is stored itself, not copied as in QmgTransformCurve::Create. It is set before the
  // maps are made because, without it, GetOwnRange answers 0 to 1 and GetOwnPeriod 0.
  s->m_basis = basis;
  if (s->InitMaps(1.0, 1.0) != 0) return QMG_FAIL(kQmgSurfaceBadArgument);
  *out = QmgCountedPtr<QmgSurface>(s.Get());
  return 0;
}

uint32_t QmgTransformSurface::GetType() const { return kQmgTypeTransformSurface; }
const char* QmgTransformSurface::GetClassName() const { return "QmgTransformSurface"; }
uint32_t QmgTransformSurface::GetPRCType() const { return 93; }
QmgSurface* QmgTransformSurface::Clone() const {
  QmgTransformSurface* c = new QmgTransformSurface(*this);
  // The copy constructor cannot report a failure, so a part that the source has and the copy lacks
  // is looked for here. The half-made copy is deleted, and the caller gets null.
  if (c != nullptr && ((m_basis && !c->m_basis) || (m_function != nullptr && c->m_function == nullptr))) {
    delete c;
    return nullptr;
  }
  return c;
}

QmgInterval QmgTransformSurface::GetOwnRange(int d) const {
  if (!m_basis) return QmgInterval(0.0, 1.0);
  QmgDomain b = m_basis->GetDomain();
  return d == 0 ? QmgInterval(b.m_min.m_dX, b.m_max.m_dX) : QmgInterval(b.m_min.m_dY, b.m_max.m_dY);
}

// GetPeriod takes a flag that is true for u, not a direction index, hence the comparison.
double QmgTransformSurface::GetOwnPeriod(int d) const { return m_basis ? m_basis->GetPeriod(d == 0) : 0.0; }

void QmgTransformSurface::GetSampleCounts(int* nu, int* nv) const {
  if (m_basis)
    m_basis->GetSampleCounts(nu, nv);
  else
    QmgSurface::GetSampleCounts(nu, nv);
}

uint32_t QmgTransformSurface::EvaluateOwn(double s, double t, uint32_t order, QmgVector3d* out, bool sSide,
                                          bool tSide) const {
  if (!m_basis || m_function == nullptr || out == nullptr || order > kQmgSurfaceMaxDerivativeOrder)
    return QMG_FAIL(kQmgSurfaceBadArgument);
  // A function may be valid to hold and to write out and still not be evaluable; evaluation and
  // ConvertToNurbs then answer that the result is not available.
  if (!m_function->IsEvaluable()) return QMG_FAIL(kQmgSurfaceNotAvailable);
  // The basis's array has the same layout ((order + 1)^2 entries).
  uint32_t status = m_basis->EvaluateDerivativesAt(QmgVector2d(s, t), order, nullptr, 0, out, sSide, tSide);
  if (status != 0) return status;
  // Entry 0 is the point, and the entries after it are derivatives, which a shift must not move.
  // With order 2 the loop covers 9 entries, each replaced in place.
  for (uint32_t k = 0, n = (order + 1) * (order + 1); k < n; ++k)
    if (!m_function->Apply(out[k], k > 0, &out[k])) return QMG_FAIL(kQmgSurfaceBadArgument);
  return 0;
}

bool QmgTransformSurface::SerializePRC(QmgSerialization& w) const {
  if (!m_basis || m_function == nullptr || !WritePRCHeader(w, 93)) return false;
  if (!WritePtrSurface(w, *m_basis)) return false;
  m_function->Write(w);
  return !w.HasError();
}

bool QmgTransformSurface::ReadPRCFields(QmgDeserialization& r) {
  if (!ReadPRCHeader(r) || !ReadRequiredPtrSurface(r, &m_basis)) return false;
  // Frees a function held from before, which the assignment below would otherwise leak.
  delete m_function;
  m_function = QmgMathFunction3d::Read(r);
  if (m_function == nullptr) return false;
  // A refused function stays in m_function and is freed by the destructor.
  if (!IsValidFunction(*m_function)) {
    r.SetErrorOnce(1);
    QMG_FAIL(kQmgSurfaceBadArgument);
    return false;
  }
  // This has to follow the reading of the basis, from which the own ranges and periods are taken.
  if (!MakeMapsPeriodicAsOwnDirections(*this)) {
    r.SetErrorOnce(2);
    return false;
  }
  return true;
}

uint32_t QmgTransformSurface::ConvertToNurbs(const QmgDomain* domain, const QmgApproximation* settings,
                                             QmgCountedPtr<QmgBSplineSurface>* out) const {
  if (out == nullptr) return QMG_FAIL(kQmgSurfaceBadArgument);
  *out = QmgCountedPtr<QmgBSplineSurface>();
  if (!m_basis || m_function == nullptr) return QMG_FAIL(kQmgSurfaceBadArgument);
  if (!m_function->IsEvaluable()) return QMG_FAIL(kQmgSurfaceNotAvailable);
  QmgDomain d = (domain == nullptr || domain->IsEmpty()) ? GetDomain() : *domain;
  if (!IsFinite(d) || d.IsEmpty()) return QMG_FAIL(kQmgSurfaceBadArgument);
  double s0, s1, t0, t1;
  OwnRanges(*this, d, &s0, &s1, &t0, &t1);
  // Own parameters are the basis's (u, v): its canonical net over that
  // box has knots in them.
  QmgDomain own(s0, t0, s1, t1);
  QmgCountedPtr<QmgBSplineSurface> net;
  uint32_t status = m_basis->ConvertToNurbs(&own, settings, &net);
  if (status != 0) return status;
  if (!net) return QMG_FAIL(kQmgSurfaceBadArgument);
  // The conversion may hand out a shared net: the function goes on a copy.
  QmgCountedPtr<QmgSurface> copyHolder;
  if (net->Clone(&copyHolder) != 0) return QMG_FAIL(kQmgSurfaceBadArgument);
  QmgCountedPtr<QmgBSplineSurface> mapped(static_cast<QmgBSplineSurface*>(copyHolder.Get()));
  QmgBSplineSurface& b = *mapped;
  const uint32_t stride = b.Stride();
  for (uint32_t k = 0, n = b.m_uiCount[0] * b.m_uiCount[1]; k < n; ++k) {
    double* c = &b.m_coefficients[k * stride];
    // Rational coefficients are stored multiplied by their weight, so the function needs the true
    // point: (4, 0, 0) with weight 2 is the point (2, 0, 0). A shift of x by 1 makes that 3,
    // stored again as 6; applied to the raw 4 it would give 5. The weight itself stays as it is,
    // which keeps the form exact for an affine function.
    double w = b.m_bRational ? c[3] : 1.0;
    QmgVector3d p;
    if (!m_function->Apply(QmgVector3d(c[0] / w, c[1] / w, c[2] / w), false, &p))
      return QMG_FAIL(kQmgSurfaceBadArgument);
    c[0] = p.m_dX * w;
    c[1] = p.m_dY * w;
    c[2] = p.m_dZ * w;
  }
  // The net's knots are still in own parameters here, while d is the domain in this surface's
  // outward parameters.
  return Finish(*this, d, true, mapped, out);
}
