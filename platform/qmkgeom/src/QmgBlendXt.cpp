/*
 * Represents a PRC blend surface by its centre curve, origin curve and optional tangent curve,
 * without being able to evaluate it: EvaluateOwn reports not available at every parameter. Create
 * checks the curves and holds the ones it is given, while copying clones them. The radius is not
 * stored but measured between the two curves' start points. Writing and reading take the three
 * curves in the same order, the tangent last.
 */
#include "qmkgeom/QmgBlendXt.h"

#include <cmath>

#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgSerialization.h"

#define QMG_SOURCE_NAME "QmgBlendXt.cpp"
#include "QmgSurfaceUtil.h"
#include "QmgSweptSurfaceUtil.h"

using namespace qmg_surface;

QmgBlendXt::QmgBlendXt() = default;
// Copies in depth, so the new surface shares no curve with the old one. A constructor can't return
// a failure, so a clone that fails stays null and Clone looks for it.
QmgBlendXt::QmgBlendXt(const QmgBlendXt& other) : QmgSurface(other) {
  if (other.m_centre) m_centre = other.m_centre->Clone();
  if (other.m_origin) m_origin = other.m_origin->Clone();
  if (other.m_tangent) m_tangent = other.m_tangent->Clone();
}
QmgBlendXt::~QmgBlendXt() = default;

uint32_t QmgBlendXt::Create(QmgCurve* centre, QmgCurve* origin, QmgCurve* tangent, QmgCountedPtr<QmgSurface>* out) {
  if (out == nullptr) return QMG_FAIL(kQmgSurfaceBadArgument);
  *out = QmgCountedPtr<QmgSurface>();
  // The tangent alone may be null; the other two curves must exist, and every given curve must be
  // three-dimensional.
  if (centre == nullptr || origin == nullptr || centre->GetDimension() != 3 || origin->GetDimension() != 3 ||
      (tangent != nullptr && tangent->GetDimension() != 3) || centre->GetInterval().IsEmpty())
    return QMG_FAIL(kQmgSurfaceBadArgument);
  QmgCountedPtr<QmgBlendXt> s(new QmgBlendXt());
  if (!s) return QMG_FAIL(kQmgSurfaceBadArgument);
  // The curves go in before InitMaps because GetOwnRange takes direction 0 from the centre curve.
  s->m_centre = centre;
  s->m_origin = origin;
  s->m_tangent = tangent;
  if (s->InitMaps(1.0, 1.0) != 0) return QMG_FAIL(kQmgSurfaceBadArgument);
  *out = QmgCountedPtr<QmgSurface>(s.Get());
  return 0;
}

uint32_t QmgBlendXt::GetType() const { return kQmgTypeBlendXt; }
const char* QmgBlendXt::GetClassName() const { return "QmgBlendXt"; }
uint32_t QmgBlendXt::GetPRCType() const { return 77; }
QmgSurface* QmgBlendXt::Clone() const {
  QmgBlendXt* c = new QmgBlendXt(*this);
  if (c != nullptr &&
      ((m_centre && !c->m_centre) || (m_origin && !c->m_origin) || (m_tangent && !c->m_tangent))) {
    delete c;
    return nullptr;
  }
  return c;
}

uint32_t QmgBlendXt::GetBlendRadius(uint32_t, double* radius) const {
  if (radius == nullptr) return QMG_FAIL(kQmgSurfaceBadArgument);
  *radius = 0.0;
  QmgVector3d c, o;
  if (!m_centre || !m_origin || m_centre->EvaluatePoint(m_centre->GetInterval().m_dMin, &c) != 0 ||
      m_origin->EvaluatePoint(m_origin->GetInterval().m_dMin, &o) != 0)
    return QMG_FAIL(kQmgSurfaceNotAvailable);
  // With c = (0, 0, 0) and o = (3, 4, 0) the radius is 5. Coinciding or non-finite points give no
  // radius.
  const double r = std::sqrt((o - c).SquaredLength());
  if (!(r > 0.0) || !std::isfinite(r)) return QMG_FAIL(kQmgSurfaceNotAvailable);
  *radius = r;
  return 0;
}

QmgInterval QmgBlendXt::GetOwnRange(int d) const {
  if (d == 0 && m_centre) return m_centre->GetInterval();
  return QmgInterval(0.0, 1.0);
}

uint32_t QmgBlendXt::EvaluateOwn(double, double, uint32_t, QmgVector3d*, bool, bool) const {
  return QMG_FAIL(kQmgSurfaceNotAvailable);
}

bool QmgBlendXt::SerializePRC(QmgSerialization& w) const {
  if (!m_centre || !m_origin || !WritePRCHeader(w, 77)) return false;
  WritePtrCurve(w, m_centre.Get());
  WritePtrCurve(w, m_origin.Get());
  WritePtrCurve(w, m_tangent.Get());
  return !w.HasError();
}

bool QmgBlendXt::ReadPRCFields(QmgDeserialization& r) {
  return ReadPRCHeader(r) && ReadPtrCurve(r, &m_centre) && ReadPtrCurve(r, &m_origin) &&
         ReadPtrCurve(r, &m_tangent, true);
}
