/*
 * Holds a surface defined by an origin and two 3D curves as plain data: it can be built, queried,
 * copied and stored, but evaluating it yields only an error status. Create checks its input and
 * keeps the caller's curves, while the copy constructor behind Clone duplicates them. SerializePRC
 * and ReadPRCFields follow the same sequence of header, origin, first curve and second curve, so a
 * change to one needs the same change in the other.
 */
#include "qmkgeom/QmgSurfaceFromCurves.h"

#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgSerialization.h"

#define QMG_SOURCE_NAME "QmgSurfaceFromCurves.cpp"
#include "QmgSurfaceUtil.h"
#include "QmgSweptSurfaceUtil.h"

using namespace qmg_surface;

QmgSurfaceFromCurves::QmgSurfaceFromCurves() = default;
QmgSurfaceFromCurves::QmgSurfaceFromCurves(const QmgSurfaceFromCurves& other)
    : QmgSurface(other), m_origin(other.m_origin) {
  // If cloning a curve gives null, the copy's pointer stays empty; Clone() compares both objects
  // to detect that.
  if (other.m_first) m_first = other.m_first->Clone();
  if (other.m_second) m_second = other.m_second->Clone();
}
QmgSurfaceFromCurves::~QmgSurfaceFromCurves() = default;

uint32_t QmgSurfaceFromCurves::Create(const QmgVector3d& origin, QmgCurve* first, QmgCurve* second,
                                      QmgCountedPtr<QmgSurface>* out) {
  if (out == nullptr) return QMG_FAIL(kQmgSurfaceBadArgument);
  *out = QmgCountedPtr<QmgSurface>();
  if (!IsFinite(origin) || first == nullptr || second == nullptr || first->GetDimension() != 3 ||
      second->GetDimension() != 3 || first->GetInterval().IsEmpty() || second->GetInterval().IsEmpty())
    return QMG_FAIL(kQmgSurfaceBadArgument);
  QmgCountedPtr<QmgSurfaceFromCurves> s(new QmgSurfaceFromCurves());
  if (!s) return QMG_FAIL(kQmgSurfaceBadArgument);
  s->m_origin = origin;
  s->m_first = first;
  s->m_second = second;
  if (s->InitMaps(1.0, 1.0) != 0) return QMG_FAIL(kQmgSurfaceBadArgument);
  *out = QmgCountedPtr<QmgSurface>(s.Get());
  return 0;
}

uint32_t QmgSurfaceFromCurves::GetDefinition(QmgVector3d* origin, QmgCountedPtr<QmgCurve>* first,
                                             QmgCountedPtr<QmgCurve>* second) const {
  if (origin != nullptr) *origin = m_origin;
  if (first != nullptr) *first = m_first;
  if (second != nullptr) *second = m_second;
  return 0;
}

uint32_t QmgSurfaceFromCurves::GetType() const { return kQmgTypeSurfaceFromCurves; }
const char* QmgSurfaceFromCurves::GetClassName() const { return "QmgSurfaceFromCurves"; }
uint32_t QmgSurfaceFromCurves::GetPRCType() const { return 91; }
QmgSurface* QmgSurfaceFromCurves::Clone() const {
  QmgSurfaceFromCurves* c = new QmgSurfaceFromCurves(*this);
  // A partial copy is deleted and reported as null. A curve that the source lacks too does not
  // count as a failure.
  if (c != nullptr && ((m_first && !c->m_first) || (m_second && !c->m_second))) {
    delete c;
    return nullptr;
  }
  return c;
}

// Own direction 0 follows the first curve, any other value the second. A default-constructed
// surface has no curves yet and gets [0, 1].
QmgInterval QmgSurfaceFromCurves::GetOwnRange(int d) const {
  const QmgCurve* c = d == 0 ? m_first.Get() : m_second.Get();
  return c != nullptr ? c->GetInterval() : QmgInterval(0.0, 1.0);
}

uint32_t QmgSurfaceFromCurves::EvaluateOwn(double, double, uint32_t, QmgVector3d*, bool, bool) const {
  return QMG_FAIL(kQmgSurfaceNotAvailable);
}

bool QmgSurfaceFromCurves::SerializePRC(QmgSerialization& w) const {
  // Both curves are tested before the header goes out, so an incomplete surface writes nothing.
  if (!m_first || !m_second || !WritePRCHeader(w, 91)) return false;
  m_origin.Serialize(w);
  WritePtrCurve(w, m_first.Get());
  WritePtrCurve(w, m_second.Get());
  return !w.HasError();
}

bool QmgSurfaceFromCurves::ReadPRCFields(QmgDeserialization& r) {
  if (!ReadPRCHeader(r) || !m_origin.Deserialize(r)) return false;
  if (!IsFinite(m_origin)) {
    r.SetErrorOnce(1);
    QMG_FAIL(kQmgSurfaceBadArgument);
    return false;
  }
  // Both curves must be present (type 0 is refused by ReadPtrCurve).
  return ReadPtrCurve(r, &m_first) && ReadPtrCurve(r, &m_second);
}
