// PRC pieces shared by the curve kinds: ContentCurve, the transformation
// with bit (3D and 2D bodies), the Parameterization, and the dispatch of
// curve records by type code.
#define QMG_SOURCE_NAME "QmgCurvePRC"
#include <cmath>

#include "QmgCurveUtil.h"
#include "qmkgeom/QmgBSplineCurve.h"
#include "qmkgeom/QmgBlendBoundaryCurve.h"
#include "qmkgeom/QmgCircle.h"
#include "qmkgeom/QmgCompositeCurve.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgCurveOnSurface.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgEllipse.h"
#include "qmkgeom/QmgEquationCurve.h"
#include "qmkgeom/QmgHelixCurve.h"
#include "qmkgeom/QmgGeometryBaseInformation.h"
#include "qmkgeom/QmgHyperbola.h"
#include "qmkgeom/QmgIntersectionCurve.h"
#include "qmkgeom/QmgLine.h"
#include "qmkgeom/QmgOffsetCurve.h"
#include "qmkgeom/QmgParabola.h"
#include "qmkgeom/QmgPeriodicParam1d.h"
#include "qmkgeom/QmgPolyline.h"
#include "qmkgeom/QmgSerialization.h"
#include "qmkgeom/QmgTransformCurve.h"

using namespace qmg_curve;

namespace {

constexpr uint8_t kTranslate = 0x01;
constexpr uint8_t kRotate = 0x02;
constexpr uint8_t kMirror = 0x04;
constexpr uint8_t kUniformScale = 0x08;
constexpr uint8_t kScale = 0x10;
constexpr uint8_t kNonOrthogonal = 0x20;
constexpr uint8_t kHomogeneous = 0x40;

// The behaviour byte that describes the placement.
uint8_t DeriveBehaviour(const QmgAxis2Placement& p, bool is3d) {
  uint8_t b = 0;
  if (p.m_origin != QmgVector3d(0, 0, 0)) b |= kTranslate;
  bool identityAxes = p.m_xAxis == QmgVector3d(1, 0, 0) && p.m_yAxis == QmgVector3d(0, 1, 0) &&
                      (!is3d || p.m_zAxis == QmgVector3d(0, 0, 1));
  if (!identityAxes) {
    const double tol = 1e-14;
    bool unit = std::fabs(p.m_xAxis.SquaredLength() - 1.0) <= tol && std::fabs(p.m_yAxis.SquaredLength() - 1.0) <= tol;
    bool orthogonal = std::fabs(p.m_xAxis.Dot(p.m_yAxis)) <= tol;
    // The rotation form stores x and y only; z is derived as their cross
    // product, so it is used only when that gives z back exactly.
    bool derivable = !is3d || p.m_zAxis == p.m_xAxis.Cross(p.m_yAxis);
    b |= unit && orthogonal && derivable ? kRotate : kNonOrthogonal;
  }
  const QmgVector3d& s = p.m_scale;
  bool unitScale = s.m_dX == 1.0 && s.m_dY == 1.0 && (!is3d || s.m_dZ == 1.0);
  if (!unitScale) b |= (s.m_dX == s.m_dY && (!is3d || s.m_dX == s.m_dZ)) ? kUniformScale : kScale;
  return b;
}

void WriteVector(QmgSerialization& w, const QmgVector3d& v, bool is3d) {
  w.WriteDouble(v.m_dX);
  w.WriteDouble(v.m_dY);
  if (is3d) w.WriteDouble(v.m_dZ);
}

bool ReadVector(QmgDeserialization& r, QmgVector3d* v, bool is3d) {
  *v = QmgVector3d();
  if (!r.ReadDouble(&v->m_dX) || !r.ReadDouble(&v->m_dY)) return false;
  return !is3d || r.ReadDouble(&v->m_dZ);
}

}  // namespace

// Writes the Cartesian body (after has_transformation = 1) of the
// placement, 3D or 2D.
static void WriteCartesianBody(QmgSerialization& w, const QmgAxis2Placement& p, uint8_t behaviour, bool is3d,
                               const double* homogeneous) {
  w.WriteCharacter(static_cast<char>(behaviour));
  if (behaviour & kTranslate) WriteVector(w, p.m_origin, is3d);
  if (behaviour & kNonOrthogonal) {
    WriteVector(w, p.m_xAxis, is3d);
    WriteVector(w, p.m_yAxis, is3d);
    if (is3d) WriteVector(w, p.m_zAxis, true);
  } else if (behaviour & kRotate) {
    WriteVector(w, p.m_xAxis, is3d);
    WriteVector(w, p.m_yAxis, is3d);
  }
  if (behaviour & kScale) {
    WriteVector(w, p.m_scale, is3d);
  } else if (behaviour & kUniformScale) {
    w.WriteDouble(p.m_scale.m_dX);
  }
  if (behaviour & kHomogeneous)
    for (int i = 0; i < (is3d ? 4 : 3); ++i) w.WriteDouble(homogeneous != nullptr ? homogeneous[i] : 0.0);
}

static bool ReadCartesianBody(QmgDeserialization& r, QmgAxis2Placement* p, uint8_t* behaviour, bool is3d,
                              double* homogeneous) {
  char c = 0;
  if (!r.ReadCharacter(&c)) return false;
  const uint8_t b = static_cast<uint8_t>(c);
  *behaviour = b;
  *p = QmgAxis2Placement();
  if ((b & kTranslate) && !ReadVector(r, &p->m_origin, is3d)) return false;
  if (b & kNonOrthogonal) {
    if (!ReadVector(r, &p->m_xAxis, is3d) || !ReadVector(r, &p->m_yAxis, is3d)) return false;
    if (is3d && !ReadVector(r, &p->m_zAxis, true)) return false;
  } else if (b & kRotate) {
    if (!ReadVector(r, &p->m_xAxis, is3d) || !ReadVector(r, &p->m_yAxis, is3d)) return false;
    p->m_zAxis = is3d ? p->m_xAxis.Cross(p->m_yAxis) : QmgVector3d(0, 0, 1);
  }
  // The mirror reverses the derived last axis, of the given axes or of the
  // default ones (no rotation); with all axes given nothing is derived.
  if ((b & kMirror) && is3d && !(b & kNonOrthogonal)) p->m_zAxis = p->m_zAxis * -1.0;
  if (b & kScale) {
    QmgVector3d s(1, 1, 1);
    if (!ReadVector(r, &s, is3d)) return false;
    if (!is3d) s.m_dZ = 1.0;
    p->m_scale = s;
  } else if (b & kUniformScale) {
    double s = 1.0;
    if (!r.ReadDouble(&s)) return false;
    p->m_scale = QmgVector3d(s, s, is3d ? s : 1.0);
  }
  if (b & kHomogeneous)
    for (int i = 0; i < (is3d ? 4 : 3); ++i)
      if (!r.ReadDouble(&homogeneous[i])) return false;
  return true;
}

bool QmgCurve::WritePRCContent(QmgSerialization& writer) const {
  QmKGeomWriteGeometryBaseInformation(writer, this);
  writer.WriteUnsignedInteger(m_uiExtendInfo);
  writer.WriteBit(m_uiDimension == 3);
  return !writer.HasError();
}

bool QmgCurve::ReadPRCContent(QmgDeserialization& reader) {
  if (!QmKGeomReadGeometryBaseInformation(reader, this)) return false;
  bool is3d = true;
  if (!reader.ReadUnsignedInteger(&m_uiExtendInfo) || !reader.ReadBit(&is3d)) return false;
  m_uiDimension = is3d ? 3 : 2;
  return true;
}

void QmgCurve::WritePRCTransformationAndParameterization(QmgSerialization& writer) const {
  const bool is3d = m_uiDimension == 3;
  writer.WriteBit(m_bHasPlacement);
  if (m_bHasPlacement) {
    uint8_t behaviour = m_uiPRCBehaviour != 0xFF ? m_uiPRCBehaviour : DeriveBehaviour(m_placement, is3d);
    WriteCartesianBody(writer, m_placement, behaviour, is3d, nullptr);
  }
  const QmgInterval iv = GetInterval();
  writer.WriteDouble(iv.m_dMin);
  writer.WriteDouble(iv.m_dMax);
  writer.WriteDouble(m_map->GetScale());
  writer.WriteDouble(m_map->GetOffset());
}

bool QmgCurve::ReadPRCTransformationAndParameterization(QmgDeserialization& reader) {
  const bool is3d = m_uiDimension == 3;
  bool has = false;
  if (!reader.ReadBit(&has)) return false;
  if (has) {
    QmgAxis2Placement p;
    uint8_t behaviour = 0;
    double homogeneous[4] = {0, 0, 0, 0};
    if (!ReadCartesianBody(reader, &p, &behaviour, is3d, homogeneous)) return false;
    if ((behaviour & kHomogeneous) || !IsUsable(ToAffine(p))) {
      // Perspective rows have no meaning for a curve; a degenerate frame
      // cannot place one.
      reader.SetErrorOnce(1);
      QMG_CURVE_FAIL(200);
      return false;
    }
    m_placement = p;
    m_bHasPlacement = true;
    m_uiPRCBehaviour = behaviour;
  } else {
    m_placement = QmgAxis2Placement();
    m_bHasPlacement = false;
    m_uiPRCBehaviour = 0xFF;
  }
  double lo = 0, hi = 0, a = 1, b = 0;
  if (!reader.ReadDouble(&lo) || !reader.ReadDouble(&hi) || !reader.ReadDouble(&a) || !reader.ReadDouble(&b))
    return false;
  if (!std::isfinite(lo) || !std::isfinite(hi) || !(lo <= hi) || !std::isfinite(a) || a == 0.0 || !std::isfinite(b)) {
    reader.SetErrorOnce(1);
    QMG_CURVE_FAIL(200);
    return false;
  }
  const double period = GetOwnPeriod();
  QmgParam1d* map = period > 0.0 ? static_cast<QmgParam1d*>(new QmgPeriodicParam1d(QmgInterval(lo, hi), a, b, period))
                                 : HeldLinearMap(QmgInterval(lo, hi), a, b);
  if (map == nullptr) return false;
  m_map = map;
  return true;
}

bool QmgCurve::WritePRCHeader(QmgSerialization& writer) const {
  writer.WriteUnsignedInteger(GetPRCType());
  if (!WritePRCContent(writer)) return false;
  WritePRCTransformationAndParameterization(writer);
  return !writer.HasError();
}

namespace {

// Curves hold curves (composites, offsets, curves on surfaces): a record
// nested deeper than this is refused rather than read on an exhausted
// stack.
constexpr int kMaxCurveNesting = 64;
thread_local int tlsCurveNesting = 0;

struct NestingGuard {
  NestingGuard() { ++tlsCurveNesting; }
  ~NestingGuard() { --tlsCurveNesting; }
  bool TooDeep() const { return tlsCurveNesting > kMaxCurveNesting; }
};

}  // namespace

bool QmKGeomDeserializePRCCurveOfType(QmgDeserialization& reader, uint32_t prcType, QmgCountedPtr<QmgCurve>* out) {
  if (out == nullptr) return false;
  *out = QmgCountedPtr<QmgCurve>();
  if (prcType == 0) return true;
  NestingGuard guard;
  if (guard.TooDeep()) {
    reader.SetErrorOnce(1);
    QMG_CURVE_FAIL(200);
    return false;
  }
  bool ok = false;
  switch (prcType) {
    case 12: ok = QmgBlendBoundaryCurve::DeserializePRC(reader, out); break;
    case 13: ok = QmgBSplineCurve::DeserializePRC(reader, out); break;
    case 14: ok = QmgCircle::DeserializePRC(reader, out); break;
    case 15: ok = QmgCompositeCurve::DeserializePRC(reader, out); break;
    case 16: ok = QmgCurveOnSurface::DeserializePRC(reader, out); break;
    case 17: ok = QmgEllipse::DeserializePRC(reader, out); break;
    case 18: ok = QmgEquationCurve::DeserializePRC(reader, out); break;
    case 19: ok = QmgHelixCurve::DeserializePRC(reader, out); break;
    case 20: ok = QmgHyperbola::DeserializePRC(reader, out); break;
    case 21: ok = QmgIntersectionCurve::DeserializePRC(reader, out); break;
    case 22: ok = QmgLine::DeserializePRC(reader, out); break;
    case 23: ok = QmgOffsetCurve::DeserializePRC(reader, out); break;
    case 24: ok = QmgParabola::DeserializePRC(reader, out); break;
    case 25: ok = QmgPolyline::DeserializePRC(reader, out); break;
    case 26: ok = QmgTransformCurve::DeserializePRC(reader, out); break;
    default:
      reader.SetErrorOnce(1);
      QMG_CURVE_FAIL(kQmgCurveNotAvailable);
      return false;
  }
  if (!ok) {
    *out = QmgCountedPtr<QmgCurve>();
    reader.SetErrorOnce(1);
    QMG_CURVE_FAIL(200);
    return false;
  }
  return true;
}

bool QmKGeomDeserializePRCCurve(QmgDeserialization& reader, QmgCountedPtr<QmgCurve>* out) {
  if (out == nullptr) return false;
  *out = QmgCountedPtr<QmgCurve>();
  uint32_t type = 0;
  if (!reader.ReadUnsignedInteger(&type)) return false;
  return QmKGeomDeserializePRCCurveOfType(reader, type, out);
}
