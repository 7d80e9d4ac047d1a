/*
 * Holds a blend surface as data: two bounding surfaces with their curves, a centre curve, two
 * radii and two optional cliff surfaces. It can be created, cloned, written and read, but
 * evaluation always reports that it is not available. SerializePRC and ReadPRCFields mirror each
 * other field by field, so a change to one needs the same change in the other.
 */
#include "qmkgeom/QmgBlendProeNeu.h"

#include <cmath>

#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgSerialization.h"

#define QMG_SOURCE_NAME "QmgBlendProeNeu.cpp"
#include "QmgSurfaceUtil.h"
#include "QmgSweptSurfaceUtil.h"

using namespace qmg_surface;

namespace {

// PtrSurface: bit 0 (written in full), then the surface's record (type 0
// for none).
bool WritePtrSurface(QmgSerialization& w, const QmgSurface* s) {
  w.WriteBit(false);
  if (s == nullptr) {
    w.WriteUnsignedInteger(0);
    return true;
  }
  return s->SerializePRC(w);
}

bool ReadPtrSurface(QmgDeserialization& r, QmgCountedPtr<QmgSurface>* out) {
  bool stored = false;
  if (!r.ReadBit(&stored)) return false;
  if (stored) {
    // Surfaces are always written in full here; references cannot be resolved.
    r.SetErrorOnce(1);
    QMG_FAIL(kQmgSurfaceNotAvailable);
    return false;
  }
  return QmKGeomDeserializePRCSurface(r, out);
}

template <class T>
bool CloneInto(const QmgCountedPtr<T>& from, QmgCountedPtr<T>* to) {
  // An empty source counts as success and leaves the target empty; false means that a clone
  // failed.
  if (!from) return true;
  *to = from->Clone();
  return static_cast<bool>(*to);
}

}  // namespace

QmgBlendProeNeu::QmgBlendProeNeu() = default;
// Clones the referenced surfaces and curves instead of sharing them. The results of CloneInto are
// dropped here because a constructor cannot return them; Clone finds a failure by comparing the
// members.
QmgBlendProeNeu::QmgBlendProeNeu(const QmgBlendProeNeu& other)
    : QmgSurface(other),
      m_bCentreSense(other.m_bCentreSense),
      m_bBoundSense{other.m_bBoundSense[0], other.m_bBoundSense[1]},
      m_dRadius{other.m_dRadius[0], other.m_dRadius[1]},
      m_uiParameterizationType(other.m_uiParameterizationType) {
  for (int k = 0; k < 2; ++k) {
    CloneInto(other.m_bound[k], &m_bound[k]);
    CloneInto(other.m_boundCurve[k], &m_boundCurve[k]);
    CloneInto(other.m_cliff[k], &m_cliff[k]);
  }
  CloneInto(other.m_centre, &m_centre);
}
QmgBlendProeNeu::~QmgBlendProeNeu() = default;

// The bounds and their curves may be null, but the centre must be a 3D curve with a non-empty
// interval. The given objects are held, not cloned, so later changes to them show in the blend.
// The cliff surfaces stay empty.
uint32_t QmgBlendProeNeu::Create(QmgSurface* bound0, QmgCurve* boundCurve0, QmgSurface* bound1, QmgCurve* boundCurve1,
                                 QmgCurve* centre, double radius0, double radius1, QmgCountedPtr<QmgSurface>* out) {
  if (out == nullptr) return QMG_FAIL(kQmgSurfaceBadArgument);
  *out = QmgCountedPtr<QmgSurface>();
  if (centre == nullptr || centre->GetDimension() != 3 || centre->GetInterval().IsEmpty() ||
      (boundCurve0 != nullptr && boundCurve0->GetDimension() != 3) ||
      (boundCurve1 != nullptr && boundCurve1->GetDimension() != 3) || !std::isfinite(radius0) ||
      !std::isfinite(radius1))
    return QMG_FAIL(kQmgSurfaceBadArgument);
  QmgCountedPtr<QmgBlendProeNeu> s(new QmgBlendProeNeu());
  if (!s) return QMG_FAIL(kQmgSurfaceBadArgument);
  s->m_bound[0] = bound0;
  s->m_bound[1] = bound1;
  s->m_boundCurve[0] = boundCurve0;
  s->m_boundCurve[1] = boundCurve1;
  s->m_centre = centre;
  s->m_dRadius[0] = radius0;
  s->m_dRadius[1] = radius1;
  if (s->InitMaps(1.0, 1.0) != 0) return QMG_FAIL(kQmgSurfaceBadArgument);
  *out = QmgCountedPtr<QmgSurface>(s.Get());
  return 0;
}

uint32_t QmgBlendProeNeu::GetType() const { return kQmgTypeBlendProeNeu; }
const char* QmgBlendProeNeu::GetClassName() const { return "QmgBlendProeNeu"; }
uint32_t QmgBlendProeNeu::GetPRCType() const { return 78; }
QmgSurface* QmgBlendProeNeu::Clone() const {
  QmgBlendProeNeu* c = new QmgBlendProeNeu(*this);
  if (c == nullptr) return nullptr;
  // A member that is set here but empty in the copy marks a failed clone. The incomplete copy is
  // then deleted, so callers get a full copy or null.
  bool ok = (!m_centre || c->m_centre);
  for (int k = 0; k < 2; ++k)
    ok = ok && (!m_bound[k] || c->m_bound[k]) && (!m_boundCurve[k] || c->m_boundCurve[k]) &&
         (!m_cliff[k] || c->m_cliff[k]);
  if (!ok) {
    delete c;
    return nullptr;
  }
  return c;
}

// Direction 0 runs along the centre curve and takes its interval, say [2, 7]; direction 1 is [0,
// 1]. Without a centre both are [0, 1].
QmgInterval QmgBlendProeNeu::GetOwnRange(int d) const {
  if (d == 0 && m_centre) return m_centre->GetInterval();
  return QmgInterval(0.0, 1.0);
}

uint32_t QmgBlendProeNeu::EvaluateOwn(double, double, uint32_t, QmgVector3d*, bool, bool) const {
  return QMG_FAIL(kQmgSurfaceNotAvailable);
}

bool QmgBlendProeNeu::SerializePRC(QmgSerialization& w) const {
  // The centre is the one required reference; null bounds, bound curves and cliffs have their own
  // form in the record.
  if (!m_centre || !WritePRCHeader(w, 78)) return false;
  for (int k = 0; k < 2; ++k) {
    if (!WritePtrSurface(w, m_bound[k].Get())) return false;
    WritePtrCurve(w, m_boundCurve[k].Get());
  }
  WritePtrCurve(w, m_centre.Get());
  w.WriteBit(m_bCentreSense);
  w.WriteBit(m_bBoundSense[0]);
  w.WriteBit(m_bBoundSense[1]);
  w.WriteDouble(m_dRadius[0]);
  w.WriteDouble(m_dRadius[1]);
  if (!WritePtrSurface(w, m_cliff[0].Get()) || !WritePtrSurface(w, m_cliff[1].Get())) return false;
  w.WriteCharacter(static_cast<char>(m_uiParameterizationType));
  return !w.HasError();
}

// Fills the members in place, so after a false return the object may be partly read and should be
// dropped.
bool QmgBlendProeNeu::ReadPRCFields(QmgDeserialization& r) {
  if (!ReadPRCHeader(r)) return false;
  // Surface and curve alternate per side, as in SerializePRC: bound 0, curve 0, bound 1, curve 1.
  // The bound curves are read with an extra true, which the centre below is not.
  for (int k = 0; k < 2; ++k)
    if (!ReadPtrSurface(r, &m_bound[k]) || !ReadPtrCurve(r, &m_boundCurve[k], true)) return false;
  char type = 0;
  if (!ReadPtrCurve(r, &m_centre) || !r.ReadBit(&m_bCentreSense) || !r.ReadBit(&m_bBoundSense[0]) ||
      !r.ReadBit(&m_bBoundSense[1]) || !r.ReadDouble(&m_dRadius[0]) || !r.ReadDouble(&m_dRadius[1]) ||
      !ReadPtrSurface(r, &m_cliff[0]) || !ReadPtrSurface(r, &m_cliff[1]) || !r.ReadCharacter(&type))
    return false;
  // Create refuses such radii too, so both ways of building a blend keep them finite.
  if (!std::isfinite(m_dRadius[0]) || !std::isfinite(m_dRadius[1])) {
    r.SetErrorOnce(1);
    QMG_FAIL(kQmgSurfaceBadArgument);
    return false;
  }
  // The cast back to uint8_t undoes the trip through char: 200 may be read as -56 and becomes 200
  // again.
  m_uiParameterizationType = static_cast<uint8_t>(type);
  return true;
}
