// PRC pieces shared by the surface kinds: base information, extend info,
// the transformation with its presence bit, the UV parameterisation.
#include <cmath>

#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgGeometryBaseInformation.h"
#include "qmkgeom/QmgPeriodicParam1d.h"
#include "qmkgeom/QmgSerialization.h"
#include "qmkgeom/QmgSurface.h"

#define QMG_SOURCE_NAME "QmgSurfacePRC.cpp"
#include "QmgSurfaceUtil.h"

namespace {

// These bits say which parts of a placement follow the byte: 0x09, for example, is an origin and
// one scale factor. Bit 0x80 belongs to no part, so the markers 0xFE and 0xFF that
// m_uiPRCBehaviour can hold cannot be mistaken for a byte that was read.
constexpr uint8_t kTranslate = 0x01, kRotate = 0x02, kMirror = 0x04, kUniformScale = 0x08, kScale = 0x10,
                  kNonOrthogonal = 0x20, kHomogeneous = 0x40;

bool IsIdentityAxes(const QmgAxis2Placement& p) {
  return p.m_xAxis == QmgVector3d(1, 0, 0) && p.m_yAxis == QmgVector3d(0, 1, 0) && p.m_zAxis == QmgVector3d(0, 0, 1);
}

void WriteVector(QmgSerialization& w, const QmgVector3d& v) {
  w.WriteDouble(v.m_dX);
  w.WriteDouble(v.m_dY);
  w.WriteDouble(v.m_dZ);
}

// Stops at the first failed read and may leave v partly filled, so ReadPRCTransformation reads
// into a local placement.
bool ReadVector(QmgDeserialization& r, QmgVector3d* v) {
  return r.ReadDouble(&v->m_dX) && r.ReadDouble(&v->m_dY) && r.ReadDouble(&v->m_dZ);
}

bool Finite(double x) { return std::isfinite(x); }

}  // namespace

// Works out the byte from the placement alone. Origin (5, 0, 0), axes x, y, -z and scale (2, 2, 2)
// give 0x01, then 0x02 and 0x04 because the last axis is minus the cross product, then 0x08: 0x0F
// in all.
uint8_t QmgSurface::GetPRCBehaviour(const QmgAxis2Placement& p) {
  uint8_t b = 0;
  if (!(p.m_origin == QmgVector3d(0, 0, 0))) b |= kTranslate;
  if (!IsIdentityAxes(p)) {
    QmgVector3d z = p.m_xAxis.Cross(p.m_yAxis);
    if (p.m_zAxis == z)
      b |= kRotate;
    else if (p.m_zAxis == z * -1.0)
      b |= kRotate | kMirror;
    else
      b |= kNonOrthogonal;
  }
  const QmgVector3d& s = p.m_scale;
  if (!(s == QmgVector3d(1, 1, 1))) b |= (s.m_dX == s.m_dY && s.m_dY == s.m_dZ) ? kUniformScale : kScale;
  return b;
}

// Tells whether reading back what byte b writes would restore p. Bits that p does not need are
// accepted, such as kTranslate with a zero origin, so that a byte from a file can be written again
// as it was. The markers 0xFE and 0xFF fail on bit 0x80.
bool QmgSurface::CanCarry(uint8_t b, const QmgAxis2Placement& p) {
  if (b == 0xFF || (b & 0x80) != 0) return false;
  if (!(p.m_origin == QmgVector3d(0, 0, 0)) && !(b & kTranslate)) return false;
  if (b & kNonOrthogonal) {
    // all axes written
  } else if (b & kRotate) {
    // Only two axes are written in this form and the reader derives the third, so the third must
    // equal their cross product, or its negative with the mirror.
    QmgVector3d z = p.m_xAxis.Cross(p.m_yAxis);
    if (!(p.m_zAxis == ((b & kMirror) ? z * -1.0 : z))) return false;
  } else if (!(p.m_xAxis == QmgVector3d(1, 0, 0) && p.m_yAxis == QmgVector3d(0, 1, 0) &&
               p.m_zAxis == QmgVector3d(0, 0, (b & kMirror) ? -1.0 : 1.0))) {
    return false;
  }
  const QmgVector3d& s = p.m_scale;
  // kScale writes three factors and carries any scale. kUniformScale writes only the x factor, so
  // the three must agree.
  if (!(b & kScale)) {
    if (b & kUniformScale) {
      if (!(s.m_dX == s.m_dY && s.m_dY == s.m_dZ)) return false;
    } else if (!(s == QmgVector3d(1, 1, 1))) {
      return false;
    }
  }
  return true;
}

// Keeps the requested byte while it still fits the placement and otherwise derives a new one,
// which also resolves 0xFE and 0xFF. The order of the parts must stay that of
// ReadPRCTransformation, since nothing in the stream but the leading byte marks them.
void QmgSurface::WritePRCTransformation(QmgSerialization& w, const QmgAxis2Placement& p, uint8_t behaviour) {
  uint8_t b = CanCarry(behaviour, p) ? behaviour : GetPRCBehaviour(p);
  w.WriteCharacter(static_cast<char>(b));
  if (b & kTranslate) WriteVector(w, p.m_origin);
  if (b & kNonOrthogonal) {
    WriteVector(w, p.m_xAxis);
    WriteVector(w, p.m_yAxis);
    WriteVector(w, p.m_zAxis);
  } else if (b & kRotate) {
    WriteVector(w, p.m_xAxis);
    WriteVector(w, p.m_yAxis);
  }
  // When both scale bits are set the three factors win; the reader tests the bits in the same
  // order.
  if (b & kScale)
    WriteVector(w, p.m_scale);
  else if (b & kUniformScale)
    w.WriteDouble(p.m_scale.m_dX);
  // These are the only four values that the reader accepts for this part.
  if (b & kHomogeneous) {
    w.WriteDouble(0.0);
    w.WriteDouble(0.0);
    w.WriteDouble(0.0);
    w.WriteDouble(1.0);
  }
}

// Everything is read into a local placement and copied out after the last check, so a false return
// leaves *p and *behaviour as they were. The byte is handed back so that a later write can repeat
// it.
bool QmgSurface::ReadPRCTransformation(QmgDeserialization& r, QmgAxis2Placement* p, uint8_t* behaviour) {
  char c;
  if (!r.ReadCharacter(&c)) return false;
  uint8_t b = static_cast<uint8_t>(c);
  // Parts whose bit is clear keep the values of a default placement.
  QmgAxis2Placement q;
  if ((b & kTranslate) && !ReadVector(r, &q.m_origin)) return false;
  if (b & kNonOrthogonal) {
    if (!ReadVector(r, &q.m_xAxis) || !ReadVector(r, &q.m_yAxis) || !ReadVector(r, &q.m_zAxis)) return false;
  } else if (b & kRotate) {
    if (!ReadVector(r, &q.m_xAxis) || !ReadVector(r, &q.m_yAxis)) return false;
    q.m_zAxis = q.m_xAxis.Cross(q.m_yAxis);
  }
  // The mirror reverses the derived last axis, of the given axes or of the
  // default ones (no rotation); with all axes given nothing is derived.
  if ((b & kMirror) && !(b & kNonOrthogonal)) q.m_zAxis = q.m_zAxis * -1.0;
  if (b & kScale) {
    if (!ReadVector(r, &q.m_scale)) return false;
  } else if (b & kUniformScale) {
    double s;
    if (!r.ReadDouble(&s)) return false;
    q.m_scale = QmgVector3d(s, s, s);
  }
  if (b & kHomogeneous) {
    double h[4];
    for (double& x : h)
      if (!r.ReadDouble(&x)) return false;
    // Only the affine form is supported.
    if (h[0] != 0.0 || h[1] != 0.0 || h[2] != 0.0 || h[3] != 1.0) {
      r.SetErrorOnce(1);
      QMG_FAIL(kQmgSurfaceNotAvailable);
      return false;
    }
  }
  // Bit 0x80 is refused here, after the parts have been read, which keeps 0xFE and 0xFF free as
  // markers.
  if ((b & 0x80) != 0 || !qmg_surface::IsUsablePlacement(q)) {
    r.SetErrorOnce(1);
    QMG_FAIL(kQmgSurfaceBadArgument);
    return false;
  }
  *p = q;
  if (behaviour != nullptr) *behaviour = b;
  return true;
}

void QmgSurface::WritePRCBaseInformation(QmgSerialization& w) const { QmKGeomWriteGeometryBaseInformation(w, this); }

// Through the kernel reader's callback when there is one; the library's
// own reader skips the attributes, name and identifier a file carries.
bool QmgSurface::ReadPRCBaseInformation(QmgDeserialization& r) { return QmKGeomReadGeometryBaseInformation(r, this); }

void QmgSurface::WritePRCParameterization(QmgSerialization& w, bool withSwap) const {
  if (withSwap) w.WriteBit(m_bSwapped);
  QmgDomain d = GetDomain();
  d.Serialize(w);
  // Both scales come first, then both offsets, u before v in each pair; the reader expects this
  // grouping.
  w.WriteDouble(m_map[0]->GetScale());
  w.WriteDouble(m_map[1]->GetScale());
  w.WriteDouble(m_map[0]->GetOffset());
  w.WriteDouble(m_map[1]->GetOffset());
}

bool QmgSurface::ReadPRCParameterization(QmgDeserialization& r, bool withSwap) {
  bool swap = false;
  if (withSwap && !r.ReadBit(&swap)) return false;
  QmgDomain d;
  double au, av, bu, bv;
  if (!d.Deserialize(r) || !r.ReadDouble(&au) || !r.ReadDouble(&av) || !r.ReadDouble(&bu) || !r.ReadDouble(&bv))
    return false;
  // A domain of zero width passes, an inverted one does not. A zero scale is refused because it
  // would send every parameter to a single value.
  if (!qmg_surface::IsFinite(d) || d.m_max.m_dX < d.m_min.m_dX || d.m_max.m_dY < d.m_min.m_dY || au == 0.0 ||
      av == 0.0 || !Finite(au) || !Finite(av) || !Finite(bu) || !Finite(bv)) {
    r.SetErrorOnce(1);
    QMG_FAIL(kQmgSurfaceBadArgument);
    return false;
  }
  // The maps are used below without a null check, so they depend on this call having succeeded.
  if (InitMaps(1.0, 1.0) != 0) {
    r.SetErrorOnce(2);
    return false;
  }
  // The writer takes its values from the maps as they stand after a swap, so the swap has to come
  // before they are set.
  if (swap) SwapParameters();
  m_map[0]->SetScale(au);
  m_map[0]->SetOffset(bu);
  m_map[0]->SetInterval(QmgInterval(d.m_min.m_dX, d.m_max.m_dX));
  m_map[1]->SetScale(av);
  m_map[1]->SetOffset(bv);
  m_map[1]->SetInterval(QmgInterval(d.m_min.m_dY, d.m_max.m_dY));
  return true;
}

// Writes the type number first, but ReadPRCHeader does not read it: whoever calls that must
// already have taken it from the stream.
bool QmgSurface::WritePRCHeader(QmgSerialization& w, uint32_t prcType, bool withTransformation,
                                bool withParameterization) const {
  if (withParameterization && (!m_map[0] || !m_map[1])) return false;  // a surface never set up
  w.WriteUnsignedInteger(prcType);
  WritePRCBaseInformation(w);
  w.WriteUnsignedInteger(m_uiExtendInfo);
  if (withTransformation) {
    // A surface read without a transformation (0xFE) stays without one while its placement is the
    // identity. With 0xFF, or 0xFE and a changed placement, the placement decides. Any other byte
    // is written even if it is 0, so a file that held an explicit identity gets it back.
    bool has;
    if (m_uiPRCBehaviour == 0xFE && m_placement.IsIdentity())
      has = false;
    else if (m_uiPRCBehaviour == 0xFF || m_uiPRCBehaviour == 0xFE)
      has = GetPRCBehaviour(m_placement) != 0;
    else
      has = true;
    w.WriteBit(has);
    if (has) WritePRCTransformation(w, m_placement, m_uiPRCBehaviour);
  }
  if (withParameterization) WritePRCParameterization(w, true);
  return !w.HasError();
}

// Reads ContentSurface, the transformation with bit and the
// parameterisation of a kind with both.
bool QmgSurface::ReadPRCHeader(QmgDeserialization& r, bool withTransformation, bool withParameterization) {
  // Each part is stored in the surface as soon as it is read, so after a false return the surface
  // holds the parts read up to then.
  if (!ReadPRCBaseInformation(r)) return false;
  if (!r.ReadUnsignedInteger(&m_uiExtendInfo)) return false;
  if (withTransformation) {
    bool has = false;
    if (!r.ReadBit(&has)) return false;
    if (has) {
      if (!ReadPRCTransformation(r, &m_placement, &m_uiPRCBehaviour)) return false;
    } else {
      // The placement is reset too, so that nothing from before the read survives, and 0xFE
      // records that the file had no transformation.
      m_placement = QmgAxis2Placement();
      m_uiPRCBehaviour = 0xFE;
    }
  }
  if (withParameterization && !ReadPRCParameterization(r, true)) return false;
  return true;
}
