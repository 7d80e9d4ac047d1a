// Represents a curve as a polyline through m_points, with point i at own parameter i, and carries
// the surfaces, limits and other data of its PRC record along. Evaluation uses the points alone.
// SerializePRC and DeserializePRC must keep the same field order, and a curve that was read is
// handed out only after its points and Validate have passed.
#define QMG_SOURCE_NAME "QmgBlendBoundaryCurve"
#include "qmkgeom/QmgBlendBoundaryCurve.h"

#include <cmath>

#include "QmgCurveUtil.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgSerialization.h"

QmgBlendBoundaryCurve::~QmgBlendBoundaryCurve() = default;

bool QmgBlendBoundaryCurve::IsKindOf(uint32_t type) const {
  return type == kQmgTypeBlendBoundaryCurve || QmgCurve::IsKindOf(type);
}
// Counts the steps up to the base class: 0 for this type, one more than QmgCurve's answer for
// others. kQmgNoKindDepth is passed on unchanged, as adding 1 would destroy the marker.
uint32_t QmgBlendBoundaryCurve::GetKindOfDepth(uint32_t type) const {
  if (type == kQmgTypeBlendBoundaryCurve) return 0;
  uint32_t d = QmgCurve::GetKindOfDepth(type);
  return d == kQmgNoKindDepth ? d : d + 1;
}
QmgCurve* QmgBlendBoundaryCurve::Clone() const { return new QmgBlendBoundaryCurve(*this); }

// Four points give [0, 3]; with none or one the range shrinks to [0, 0].
QmgInterval QmgBlendBoundaryCurve::GetOwnRange() const {
  return QmgInterval(0.0, m_points.Count() > 1 ? static_cast<double>(m_points.Count() - 1) : 0.0);
}

void QmgBlendBoundaryCurve::GetOwnBreaks(QmgArray<double>* breaks) const {
  breaks->m_uiCount = 0;
  // Just the inner points are breaks: four points give 1 and 2, fewer than three give none.
  for (uint32_t i = 1; i + 1 < m_points.Count(); ++i) breaks->Append(static_cast<double>(i));
}

uint32_t QmgBlendBoundaryCurve::EvaluateOwn(double s, uint32_t order, QmgVector3d* out, bool fromAbove) const {
  const uint32_t n = m_points.Count();
  if (n < 2) return QMG_CURVE_FAIL(200);
  double fl = std::floor(s);
  int64_t i = static_cast<int64_t>(fl);
  // At a whole parameter fromAbove picks the side: s = 2 uses the segment from point 2 when true,
  // and the one from point 1 when false. The position is the same, but the derivative may differ.
  if (!fromAbove && fl == s) --i;
  if (i < 0) i = 0;
  // Parameters outside the range keep the first or last segment, which is then continued as a
  // straight line.
  if (i > static_cast<int64_t>(n) - 2) i = static_cast<int64_t>(n) - 2;
  const QmgVector3d& a = m_points[static_cast<uint32_t>(i)];
  const QmgVector3d& b = m_points[static_cast<uint32_t>(i) + 1];
  out[0] = a + (b - a) * (s - static_cast<double>(i));
  // Each segment is one parameter unit long, so its first derivative is the plain difference and
  // all higher ones are zero.
  if (order >= 1) out[1] = b - a;
  for (uint32_t k = 2; k <= order; ++k) out[k] = QmgVector3d();
  return 0;
}

static void WriteSurfaceRef(QmgSerialization& w, const QmgSurface* s) {
  // The 0 bit says that the surface follows in full; ReadSurfaceRef refuses a 1. A null surface is
  // written as type 0.
  w.WriteBit(false);
  if (s == nullptr)
    w.WriteUnsignedInteger(0);
  else
    s->SerializePRC(w);
}

static bool ReadSurfaceRef(QmgDeserialization& r, QmgCountedPtr<QmgSurface>* out) {
  bool stored = false;
  if (!r.ReadBit(&stored)) return false;
  if (stored) {
    r.SetErrorOnce(1);
    return false;
  }
  return QmKGeomDeserializePRCSurface(r, out);
}

bool QmgBlendBoundaryCurve::SerializePRC(QmgSerialization& writer) const {
  if (!WritePRCHeader(writer)) return false;
  WriteSurfaceRef(writer, m_surface.Get());
  writer.WriteInteger(m_iBound);
  writer.WriteUnsignedInteger(m_points.Count());
  for (uint32_t i = 0; i < m_points.Count(); ++i) m_points[i].Serialize(writer);
  writer.WriteDouble(m_dChordError);
  writer.WriteDouble(m_dAngleError);
  WriteSurfaceRef(writer, m_boundSurface.Get());
  writer.WriteBit(m_bBoundSense);
  writer.WriteBit(m_bIntersectionOrder);
  writer.WriteBit(m_bIntersectionOrderSense);
  writer.WriteDouble(m_dBaseParameter);
  writer.WriteDouble(m_dBaseScale);
  m_startLimit.Serialize(writer);
  writer.WriteUnsignedInteger(m_uiStartLimitType);
  m_endLimit.Serialize(writer);
  writer.WriteUnsignedInteger(m_uiEndLimitType);
  return !writer.HasError();
}

bool QmgBlendBoundaryCurve::DeserializePRC(QmgDeserialization& reader, QmgCountedPtr<QmgCurve>* out) {
  QmgBlendBoundaryCurve* c = new QmgBlendBoundaryCurve();
  if (c == nullptr || !c->m_map) {
    delete c;
    return false;
  }
  // From here the holder owns c, so the returns below need no delete.
  QmgCountedPtr<QmgCurve> holder(c);
  uint32_t n = 0;
  if (!c->ReadPRCContent(reader) || !c->ReadPRCTransformationAndParameterization(reader) ||
      !ReadSurfaceRef(reader, &c->m_surface) || !reader.ReadInteger(&c->m_iBound) || !reader.ReadUnsignedInteger(&n))
    return false;
  // Points are appended one by one, so a count larger than the data ends at the first failed read
  // instead of reserving memory for n points up front.
  for (uint32_t i = 0; i < n; ++i) {
    QmgVector3d p;
    if (!p.Deserialize(reader) || c->m_points.Append(p) == 0xFFFFFFFFu) return false;
  }
  if (!reader.ReadDouble(&c->m_dChordError) || !reader.ReadDouble(&c->m_dAngleError) ||
      !ReadSurfaceRef(reader, &c->m_boundSurface) || !reader.ReadBit(&c->m_bBoundSense) ||
      !reader.ReadBit(&c->m_bIntersectionOrder) || !reader.ReadBit(&c->m_bIntersectionOrderSense) ||
      !reader.ReadDouble(&c->m_dBaseParameter) || !reader.ReadDouble(&c->m_dBaseScale) ||
      !c->m_startLimit.Deserialize(reader) || !reader.ReadUnsignedInteger(&c->m_uiStartLimitType) ||
      !c->m_endLimit.Deserialize(reader) || !reader.ReadUnsignedInteger(&c->m_uiEndLimitType))
    return false;
  // Checked before Validate, and reported on the stream as well, so that the caller sees the
  // record as bad and not just the curve as missing.
  for (uint32_t i = 0; i < c->m_points.Count(); ++i)
    if (!qmg_curve::IsFinite(c->m_points[i])) {
      reader.SetErrorOnce(1);
      QMG_CURVE_FAIL(200);
      return false;
    }
  if (c->Validate() != 0) {
    reader.SetErrorOnce(1);
    QMG_CURVE_FAIL(200);
    return false;
  }
  *out = holder;
  return true;
}
