/*
 * Wraps a basis surface and a tolerance as a surface that can be built, copied, and written to or
 * read from PRC data. The parameter ranges come from the basis domain, while EvaluateOwn reports
 * that evaluation is not available. Create shares the caller's basis, whereas copying clones it,
 * so a copy does not depend on the source's basis. SerializePRC and ReadPRCFields must keep the
 * same field order: header, basis, tolerance.
 */
#include "qmkgeom/QmgCylindricalSurface.h"

#include <cmath>

#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgSerialization.h"

#define QMG_SOURCE_NAME "QmgCylindricalSurface.cpp"
#include "QmgBasisSurfaceUtil.h"
#include "QmgSurfaceUtil.h"

using namespace qmg_surface;

QmgCylindricalSurface::QmgCylindricalSurface() = default;
QmgCylindricalSurface::QmgCylindricalSurface(const QmgCylindricalSurface& other)
    : QmgSurface(other), m_dTolerance(other.m_dTolerance) {
  if (other.m_basis) m_basis = other.m_basis->Clone();
}
QmgCylindricalSurface::~QmgCylindricalSurface() = default;

// Clears *out before checking the other arguments, so a failure leaves it empty. The tolerance has
// to be finite, but its sign is not checked.
uint32_t QmgCylindricalSurface::Create(QmgSurface* basis, double tolerance, QmgCountedPtr<QmgSurface>* out) {
  if (out == nullptr) return QMG_FAIL(kQmgSurfaceBadArgument);
  *out = QmgCountedPtr<QmgSurface>();
  if (basis == nullptr || !std::isfinite(tolerance) || basis->GetDomain().IsEmpty())
    return QMG_FAIL(kQmgSurfaceBadArgument);
  QmgCountedPtr<QmgCylindricalSurface> s(new QmgCylindricalSurface());
  if (!s) return QMG_FAIL(kQmgSurfaceBadArgument);
  s->m_basis = basis;
  s->m_dTolerance = tolerance;
  if (s->InitMaps(1.0, 1.0) != 0) return QMG_FAIL(kQmgSurfaceBadArgument);
  *out = QmgCountedPtr<QmgSurface>(s.Get());
  return 0;
}

uint32_t QmgCylindricalSurface::GetDefinition(QmgCountedPtr<QmgSurface>* basis, double* tolerance) const {
  if (basis != nullptr) *basis = m_basis;
  if (tolerance != nullptr) *tolerance = m_dTolerance;
  return 0;
}

uint32_t QmgCylindricalSurface::GetType() const { return kQmgTypeCylindricalSurface; }
const char* QmgCylindricalSurface::GetClassName() const { return "QmgCylindricalSurface"; }
uint32_t QmgCylindricalSurface::GetPRCType() const { return 83; }
QmgSurface* QmgCylindricalSurface::Clone() const {
  QmgCylindricalSurface* c = new QmgCylindricalSurface(*this);
  // The copy constructor cannot report a failed basis clone, so a copy without a basis while the
  // source has one is discarded here.
  if (c != nullptr && m_basis && !c->m_basis) {
    delete c;
    return nullptr;
  }
  return c;
}

// Direction 0 takes the X extent of the basis domain, other values the Y extent; without a basis
// the range is 0 to 1.
QmgInterval QmgCylindricalSurface::GetOwnRange(int d) const {
  if (!m_basis) return QmgInterval(0.0, 1.0);
  QmgDomain b = m_basis->GetDomain();
  return d == 0 ? QmgInterval(b.m_min.m_dX, b.m_max.m_dX) : QmgInterval(b.m_min.m_dY, b.m_max.m_dY);
}

uint32_t QmgCylindricalSurface::EvaluateOwn(double, double, uint32_t, QmgVector3d*, bool, bool) const {
  return QMG_FAIL(kQmgSurfaceNotAvailable);
}

bool QmgCylindricalSurface::SerializePRC(QmgSerialization& w) const {
  if (!m_basis || !WritePRCHeader(w, 83)) return false;
  if (!WritePtrSurface(w, *m_basis)) return false;
  w.WriteDouble(m_dTolerance);
  return !w.HasError();
}

bool QmgCylindricalSurface::ReadPRCFields(QmgDeserialization& r) {
  if (!ReadPRCHeader(r) || !ReadRequiredPtrSurface(r, &m_basis) || !r.ReadDouble(&m_dTolerance)) return false;
  // A non-finite tolerance marks the stream as failed too, matching the check in Create.
  if (!std::isfinite(m_dTolerance)) {
    r.SetErrorOnce(1);
    QMG_FAIL(kQmgSurfaceBadArgument);
    return false;
  }
  return true;
}
