/*
 * Holds the data of a fillet surface and carries it through PRC reading and writing without being
 * able to evaluate it. The arrays run in parallel: for n parameters there are n entries in each
 * per-section array and 3 n in each vector array. SerializePRC and ReadPRCFields must keep the
 * same field order, since the record has no tags to tell one field from the next. Copying can fail
 * for lack of memory, which a flag reports to Clone.
 */
#include "qmkgeom/QmgGenericFilletCatia.h"

#include <cmath>

#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgSerialization.h"

#define QMG_SOURCE_NAME "QmgGenericFilletCatia.cpp"
#include "QmgSurfaceUtil.h"

using namespace qmg_surface;

namespace {

template <class T>
bool CopyArray(const QmgArray<T>& from, QmgArray<T>* to) {
  to->SetSize(0);
  for (uint32_t i = 0; i < from.Count(); ++i)
    if (to->Append(from[i]) == 0xFFFFFFFFu) return false;
  return true;
}

void WriteVector(QmgSerialization& w, const QmgVector3d& v) {
  w.WriteDouble(v.m_dX);
  w.WriteDouble(v.m_dY);
  w.WriteDouble(v.m_dZ);
}

// The arrays grow with the data actually read: a huge announced count
// ends at the end of the data, not in an allocation.
bool ReadDoubles(QmgDeserialization& r, uint64_t n, QmgArray<double>* out) {
  out->SetSize(0);
  for (uint64_t i = 0; i < n; ++i) {
    double x;
    // NaN and infinity are refused here, so arrays filled by this function hold finite numbers
    // only.
    if (!r.ReadDouble(&x) || !std::isfinite(x) || out->Append(x) == 0xFFFFFFFFu) return false;
  }
  return true;
}

bool ReadVectors(QmgDeserialization& r, uint64_t n, QmgArray<QmgVector3d>* out) {
  out->SetSize(0);
  for (uint64_t i = 0; i < n; ++i) {
    QmgVector3d v;
    if (!r.ReadDouble(&v.m_dX) || !r.ReadDouble(&v.m_dY) || !r.ReadDouble(&v.m_dZ) || !IsFinite(v) ||
        out->Append(v) == 0xFFFFFFFFu)
      return false;
  }
  return true;
}

}  // namespace

QmgGenericFilletCatia::QmgGenericFilletCatia() = default;
QmgGenericFilletCatia::QmgGenericFilletCatia(const QmgGenericFilletCatia& other) : QmgSurface(other) {
  // A constructor cannot return a status, so the result is kept in a flag for Clone to test.
  m_bCopyFailed = !CopyFrom(other);
}
QmgGenericFilletCatia::~QmgGenericFilletCatia() = default;

bool QmgGenericFilletCatia::CopyFrom(const QmgGenericFilletCatia& o) {
  m_dRail2Parameter = o.m_dRail2Parameter;
  m_dTrimVMin = o.m_dTrimVMin;
  m_dTrimVMax = o.m_dTrimVMax;
  for (int i = 0; i < 6; ++i) m_iReserved[i] = o.m_iReserved[i];
  for (int i = 0; i < 3; ++i) m_cReserved[i] = o.m_cReserved[i];
  return CopyArray(o.m_parameters, &m_parameters) && CopyArray(o.m_multiplicities, &m_multiplicities) &&
         CopyArray(o.m_points, &m_points) && CopyArray(o.m_angles, &m_angles) &&
         CopyArray(o.m_tangents, &m_tangents) && CopyArray(o.m_angleDerivatives, &m_angleDerivatives) &&
         CopyArray(o.m_secondDerivatives, &m_secondDerivatives) &&
         CopyArray(o.m_angleSecondDerivatives, &m_angleSecondDerivatives) &&
         CopyArray(o.m_supplementary, &m_supplementary);
}

uint32_t QmgGenericFilletCatia::GetType() const { return kQmgTypeGenericFilletCatia; }
const char* QmgGenericFilletCatia::GetClassName() const { return "QmgGenericFilletCatia"; }
uint32_t QmgGenericFilletCatia::GetPRCType() const { return 79; }
QmgSurface* QmgGenericFilletCatia::Clone() const {
  QmgGenericFilletCatia* c = new QmgGenericFilletCatia(*this);
  // An incomplete copy is deleted and reported as null, so callers of Clone never receive arrays
  // of mismatched length.
  if (c != nullptr && c->m_bCopyFailed) {
    delete c;
    return nullptr;
  }
  return c;
}

QmgInterval QmgGenericFilletCatia::GetOwnRange(int d) const {
  // Direction 1 uses the trim limits, the other one the first and last parameter. Parameters 0, 2,
  // 5 give the range 0 to 5, while a single parameter, or limits that do not increase, fall back
  // to 0 to 1.
  if (d == 1) return m_dTrimVMin < m_dTrimVMax ? QmgInterval(m_dTrimVMin, m_dTrimVMax) : QmgInterval(0.0, 1.0);
  uint32_t n = m_parameters.Count();
  if (n >= 2 && m_parameters[0] < m_parameters[n - 1]) return QmgInterval(m_parameters[0], m_parameters[n - 1]);
  return QmgInterval(0.0, 1.0);
}

uint32_t QmgGenericFilletCatia::EvaluateOwn(double, double, uint32_t, QmgVector3d*, bool, bool) const {
  // No point is ever computed, whatever the arguments, and the output array is left untouched.
  return QMG_FAIL(kQmgSurfaceNotAvailable);
}

bool QmgGenericFilletCatia::SerializePRC(QmgSerialization& w) const {
  const uint32_t n = m_parameters.Count();
  // The loops below index every array by n or 3 n, so the counts are compared before the first
  // byte is written. With n = 2 there must be 6 points, 6 tangents and 6 second derivatives, and 2
  // entries in each of the other arrays.
  if (m_multiplicities.Count() != n || m_angles.Count() != n || m_angleDerivatives.Count() != n ||
      m_angleSecondDerivatives.Count() != n || m_points.Count() != 3 * n || m_tangents.Count() != 3 * n ||
      m_secondDerivatives.Count() != 3 * n) {
    QMG_FAIL(kQmgSurfaceBadArgument);
    return false;
  }
  if (!WritePRCHeader(w, 79)) return false;
  w.WriteUnsignedInteger(n);
  for (uint32_t i = 0; i < n; ++i) w.WriteDouble(m_parameters[i]);
  for (uint32_t i = 0; i < n; ++i) w.WriteInteger(m_multiplicities[i]);
  for (uint32_t i = 0; i < 3 * n; ++i) WriteVector(w, m_points[i]);
  for (uint32_t i = 0; i < n; ++i) w.WriteDouble(m_angles[i]);
  for (uint32_t i = 0; i < 3 * n; ++i) WriteVector(w, m_tangents[i]);
  for (uint32_t i = 0; i < n; ++i) w.WriteDouble(m_angleDerivatives[i]);
  for (uint32_t i = 0; i < 3 * n; ++i) WriteVector(w, m_secondDerivatives[i]);
  for (uint32_t i = 0; i < n; ++i) w.WriteDouble(m_angleSecondDerivatives[i]);
  w.WriteDouble(m_dRail2Parameter);
  w.WriteDouble(m_dTrimVMin);
  w.WriteDouble(m_dTrimVMax);
  for (int32_t x : m_iReserved) w.WriteInteger(x);
  for (char c : m_cReserved) w.WriteCharacter(c);
  // The supplementary values have a count of their own, independent of n.
  w.WriteUnsignedInteger(m_supplementary.Count());
  for (uint32_t i = 0; i < m_supplementary.Count(); ++i) w.WriteDouble(m_supplementary[i]);
  return !w.HasError();
}

bool QmgGenericFilletCatia::ReadPRCFields(QmgDeserialization& r) {
  uint32_t n = 0, m = 0;
  if (!ReadPRCHeader(r) || !r.ReadUnsignedInteger(&n)) return false;
  bool ok = ReadDoubles(r, n, &m_parameters);
  m_multiplicities.SetSize(0);
  // From here on ok links the steps: after the first failure nothing more is read, and the single
  // error exit at the end handles it.
  for (uint64_t i = 0; ok && i < n; ++i) {
    int32_t k = 0;
    ok = r.ReadInteger(&k) && m_multiplicities.Append(k) != 0xFFFFFFFFu;
  }
  // The product is formed in 64 bits because the count comes from the data. For n = 1610612736 it
  // is 4831838208, which 32 bits would wrap to 536870912, and the fields after it would be read
  // from the wrong place.
  const uint64_t n3 = 3ull * n;
  ok = ok && ReadVectors(r, n3, &m_points) && ReadDoubles(r, n, &m_angles) && ReadVectors(r, n3, &m_tangents) &&
       ReadDoubles(r, n, &m_angleDerivatives) && ReadVectors(r, n3, &m_secondDerivatives) &&
       ReadDoubles(r, n, &m_angleSecondDerivatives) && r.ReadDouble(&m_dRail2Parameter) &&
       r.ReadDouble(&m_dTrimVMin) && r.ReadDouble(&m_dTrimVMax);
  for (int32_t& x : m_iReserved) ok = ok && r.ReadInteger(&x);
  for (char& c : m_cReserved) ok = ok && r.ReadCharacter(&c);
  ok = ok && r.ReadUnsignedInteger(&m) && ReadDoubles(r, m, &m_supplementary);
  // The object may be partly filled at this point, so a caller must discard it when false is
  // returned.
  if (!ok) {
    r.SetErrorOnce(1);
    QMG_FAIL(kQmgSurfaceBadArgument);
    return false;
  }
  return true;
}
