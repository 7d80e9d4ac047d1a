// Evaluates a curve given as a chain of points on two surfaces, each with position, tangent,
// parameter and a uv pair per surface. Positions between neighbours follow a cubic Hermite span;
// the surfaces are stored but not consulted for them. Create and DeserializePRC both run Validate,
// and the strictly rising parameters it demands are what Span's search and the divisions by span
// length rely on. The own parameter s is the one stored in the points, and ToOwn leads to it from
// the curve's parameter t.
#define QMG_SOURCE_NAME "QmgIntersectionCurve"
#include "qmkgeom/QmgIntersectionCurve.h"

#include <cmath>

#include "QmgCurveUtil.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgSerialization.h"

using namespace qmg_curve;

QmgIntersectionCurve::~QmgIntersectionCurve() = default;

bool QmgIntersectionCurve::IsKindOf(uint32_t type) const {
  return type == kQmgTypeIntersectionCurve || QmgCurve::IsKindOf(type);
}
// Counts the steps up to the asked type. The no-kind marker passes through unchanged, since adding
// 1 would make it look like a depth.
uint32_t QmgIntersectionCurve::GetKindOfDepth(uint32_t type) const {
  if (type == kQmgTypeIntersectionCurve) return 0;
  uint32_t d = QmgCurve::GetKindOfDepth(type);
  return d == kQmgNoKindDepth ? d : d + 1;
}
QmgCurve* QmgIntersectionCurve::Clone() const { return new QmgIntersectionCurve(*this); }

// Parameters must rise strictly: two equal neighbours would give a span length of 0, by which
// EvaluateOwn divides.
uint32_t QmgIntersectionCurve::Validate() const {
  if (m_points.Count() < 2) return 200;
  for (uint32_t i = 0; i < m_points.Count(); ++i) {
    const QmgIntersectionChartPoint& p = m_points[i];
    if (!IsFinite(p.m_position) || !IsFinite(p.m_tangent) || !std::isfinite(p.m_dParameter)) return 200;
    if (i > 0 && !(p.m_dParameter > m_points[i - 1].m_dParameter)) return 200;
  }
  return 0;
}

uint32_t QmgIntersectionCurve::Create(QmgSurface* first, QmgSurface* second, const QmgIntersectionChartPoint* points,
                                      uint32_t count, QmgCountedPtr<QmgCurve>* out) {
  if (out == nullptr) return QMG_CURVE_FAIL(200);
  *out = QmgCountedPtr<QmgCurve>();
  if (points == nullptr || count < 2) return QMG_CURVE_FAIL(200);
  QmgIntersectionCurve* c = new QmgIntersectionCurve();
  if (c == nullptr || !c->m_map) {
    delete c;
    return QMG_CURVE_FAIL(200);
  }
  QmgCountedPtr<QmgCurve> holder(c);
  c->m_first = first;
  c->m_second = second;
  for (uint32_t i = 0; i < count; ++i)
    if (c->m_points.Append(points[i]) == 0xFFFFFFFFu) return QMG_CURVE_FAIL(200);
  if (c->Validate() != 0) return QMG_CURVE_FAIL(200);
  c->m_startLimit = points[0].m_position;
  c->m_endLimit = points[count - 1].m_position;
  c->m_map->SetInterval(c->GetOwnRange());
  *out = holder;
  return 0;
}

QmgInterval QmgIntersectionCurve::GetOwnRange() const {
  if (m_points.Count() < 2) return QmgInterval(0.0, 0.0);
  return QmgInterval(m_points[0].m_dParameter, m_points[m_points.Count() - 1].m_dParameter);
}

// Reports inner points only, such as 1 and 3 for parameters 0, 1, 3, 4. Position and first
// derivative agree across these points, but higher derivatives can jump.
void QmgIntersectionCurve::GetOwnBreaks(QmgArray<double>* breaks) const {
  breaks->m_uiCount = 0;
  for (uint32_t i = 1; i + 1 < m_points.Count(); ++i) breaks->Append(m_points[i].m_dParameter);
}

// Finds the span for s. At a shared point fromAbove picks the later one: for parameters 0, 1, 3, s
// = 1 gives 1 from above and 0 from below. The index stops at the last span, so values outside the
// range extend the first or last span.
uint32_t QmgIntersectionCurve::Span(double s, bool fromAbove) const {
  uint32_t i = 0;
  const uint32_t n = m_points.Count();
  while (i + 2 < n && (fromAbove ? s >= m_points[i + 1].m_dParameter : s > m_points[i + 1].m_dParameter)) ++i;
  return i;
}

// out must hold order + 1 vectors. For points at 2 and 4, s = 3 gives h = 2 and u = 0.5, with
// position weights 0.5, 0.125, 0.5 and -0.125.
uint32_t QmgIntersectionCurve::EvaluateOwn(double s, uint32_t order, QmgVector3d* out, bool fromAbove) const {
  if (m_points.Count() < 2) return QMG_CURVE_FAIL(200);
  const uint32_t i = Span(s, fromAbove);
  const QmgIntersectionChartPoint& a = m_points[i];
  const QmgIntersectionChartPoint& b = m_points[i + 1];
  const double h = b.m_dParameter - a.m_dParameter;
  const double u = (s - a.m_dParameter) / h;
  // Hermite basis and its derivatives in u.
  const double h00[4] = {2 * u * u * u - 3 * u * u + 1, 6 * u * u - 6 * u, 12 * u - 6, 12};
  const double h10[4] = {u * u * u - 2 * u * u + u, 3 * u * u - 4 * u + 1, 6 * u - 4, 6};
  const double h01[4] = {-2 * u * u * u + 3 * u * u, -6 * u * u + 6 * u, -12 * u + 6, -12};
  const double h11[4] = {u * u * u - u * u, 3 * u * u - 2 * u, 6 * u - 2, 6};
  // Tangents are derivatives by s, while the basis works in u; multiplying by h converts them.
  const QmgVector3d ta = a.m_tangent * h;
  const QmgVector3d tb = b.m_tangent * h;
  // Turns derivatives in u back into derivatives in s: with h = 2 the factors are 1, 0.5, 0.25,
  // 0.125.
  double scale = 1.0;
  for (uint32_t k = 0; k <= order; ++k) {
    // Beyond the third, a cubic's derivatives are zero, and the basis tables end there.
    if (k > 3) {
      out[k] = QmgVector3d();
      continue;
    }
    out[k] = (a.m_position * h00[k] + ta * h10[k] + b.m_position * h01[k] + tb * h11[k]) * scale;
    scale /= h;
  }
  return 0;
}

// Interpolates uv linearly within the span, unlike the position. Either output may be null. t is
// clamped to the interval; a NaN is refused first, because fmax would turn it into the lower end.
uint32_t QmgIntersectionCurve::GetSurfaceParameters(double t, QmgVector2d* uv1, QmgVector2d* uv2) const {
  if (m_points.Count() < 2 || !std::isfinite(t)) return QMG_CURVE_FAIL(200);
  const double s = ToOwn(std::fmin(std::fmax(t, GetInterval().m_dMin), GetInterval().m_dMax));
  const uint32_t i = Span(s, true);
  const QmgIntersectionChartPoint& a = m_points[i];
  const QmgIntersectionChartPoint& b = m_points[i + 1];
  const double u = (s - a.m_dParameter) / (b.m_dParameter - a.m_dParameter);
  if (uv1 != nullptr)
    *uv1 = QmgVector2d(a.m_uv1.m_dX + (b.m_uv1.m_dX - a.m_uv1.m_dX) * u, a.m_uv1.m_dY + (b.m_uv1.m_dY - a.m_uv1.m_dY) * u);
  if (uv2 != nullptr)
    *uv2 = QmgVector2d(a.m_uv2.m_dX + (b.m_uv2.m_dX - a.m_uv2.m_dX) * u, a.m_uv2.m_dY + (b.m_uv2.m_dY - a.m_uv2.m_dY) * u);
  return 0;
}

// The false bit announces a surface written in place, the one form ReadSurfaceRef accepts; a null
// surface becomes the number 0.
static void WriteSurfaceRef(QmgSerialization& w, const QmgSurface* s) {
  w.WriteBit(false);
  if (s == nullptr)
    w.WriteUnsignedInteger(0);
  else
    s->SerializePRC(w);
}

// Field order must match DeserializePRC. The writer's error state is checked once at the end.
bool QmgIntersectionCurve::SerializePRC(QmgSerialization& writer) const {
  if (!WritePRCHeader(writer)) return false;
  WriteSurfaceRef(writer, m_first.Get());
  WriteSurfaceRef(writer, m_second.Get());
  writer.WriteBit(m_bFirstSense);
  writer.WriteBit(m_bSecondSense);
  writer.WriteBit(m_bCrossSense);
  writer.WriteUnsignedInteger(m_points.Count());
  for (uint32_t i = 0; i < m_points.Count(); ++i) {
    const QmgIntersectionChartPoint& p = m_points[i];
    p.m_position.Serialize(writer);
    p.m_uv1.Serialize(writer);
    p.m_uv2.Serialize(writer);
    p.m_tangent.Serialize(writer);
    writer.WriteDouble(p.m_dParameter);
    writer.WriteDouble(p.m_dScale);
    writer.WriteCharacter(static_cast<char>(p.m_uiFlags));
  }
  m_startLimit.Serialize(writer);
  writer.WriteUnsignedInteger(m_uiStartLimitType);
  m_endLimit.Serialize(writer);
  writer.WriteUnsignedInteger(m_uiEndLimitType);
  writer.WriteDouble(m_dChordError);
  writer.WriteDouble(m_dAngleError);
  writer.WriteBit(m_bParameterizationRespected);
  return !writer.HasError();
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

bool QmgIntersectionCurve::DeserializePRC(QmgDeserialization& reader, QmgCountedPtr<QmgCurve>* out) {
  QmgIntersectionCurve* c = new QmgIntersectionCurve();
  if (c == nullptr || !c->m_map) {
    delete c;
    return false;
  }
  QmgCountedPtr<QmgCurve> holder(c);
  uint32_t n = 0;
  if (!c->ReadPRCContent(reader) || !c->ReadPRCTransformationAndParameterization(reader) ||
      !ReadSurfaceRef(reader, &c->m_first) || !ReadSurfaceRef(reader, &c->m_second) ||
      !reader.ReadBit(&c->m_bFirstSense) || !reader.ReadBit(&c->m_bSecondSense) || !reader.ReadBit(&c->m_bCrossSense) ||
      !reader.ReadUnsignedInteger(&n))
    return false;
  // Points are appended as they are read, so a count larger than the data stops at the first
  // failing read.
  for (uint32_t i = 0; i < n; ++i) {
    QmgIntersectionChartPoint p;
    char flags = 0;
    if (!p.m_position.Deserialize(reader) || !p.m_uv1.Deserialize(reader) || !p.m_uv2.Deserialize(reader) ||
        !p.m_tangent.Deserialize(reader) || !reader.ReadDouble(&p.m_dParameter) || !reader.ReadDouble(&p.m_dScale) ||
        !reader.ReadCharacter(&flags))
      return false;
    // Passing through uint8_t restores flags above 127 where char is signed: 200 is written as -56
    // and comes back as 200.
    p.m_uiFlags = static_cast<uint8_t>(flags);
    if (c->m_points.Append(p) == 0xFFFFFFFFu) return false;
  }
  if (!c->m_startLimit.Deserialize(reader) || !reader.ReadUnsignedInteger(&c->m_uiStartLimitType) ||
      !c->m_endLimit.Deserialize(reader) || !reader.ReadUnsignedInteger(&c->m_uiEndLimitType) ||
      !reader.ReadDouble(&c->m_dChordError) || !reader.ReadDouble(&c->m_dAngleError) ||
      !reader.ReadBit(&c->m_bParameterizationRespected))
    return false;
  // Fields that read well can still break the rules on points, so out is set only after this
  // check.
  if (c->Validate() != 0) {
    reader.SetErrorOnce(1);
    QMG_CURVE_FAIL(200);
    return false;
  }
  *out = holder;
  return true;
}
