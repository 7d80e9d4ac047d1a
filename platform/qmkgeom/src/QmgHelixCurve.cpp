// Evaluates a helix around an axis in one of two forms selected by m_uiHelixType. Form 0 derives
// its frame, radius and height from an axis, a start point, a pitch and a radius growth per turn;
// form 1 takes radius, height and angle from three functions of the parameter. Both keep their
// numbers in m_ad but lay them out differently, so Validate has to accept the object before
// vectors are normalized or functions called. Create builds form 0 only, while DeserializePRC can
// build either.
#define QMG_SOURCE_NAME "QmgHelixCurve"
#include "qmkgeom/QmgHelixCurve.h"

#include <cmath>
#include <limits>

#include "QmgCurveUtil.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgSerialization.h"

using namespace qmg_curve;

QmgHelixCurve::QmgHelixCurve(const QmgHelixCurve& other)
    : QmgCurve(other),
      m_uiHelixType(other.m_uiHelixType),
      m_bCounterClockwise(other.m_bCounterClockwise),
      m_start(other.m_start) {
  for (int i = 0; i < 10; ++i) m_ad[i] = other.m_ad[i];
  for (int i = 0; i < 3; ++i) {
    if (other.m_laws[i] == nullptr) continue;
    m_laws[i] = other.m_laws[i]->Clone();
    // A missing function clone is marked by an empty map, which elsewhere in this class counts as
    // a failed construction.
    if (m_laws[i] == nullptr) m_map = QmgCountedPtr<QmgParam1d>();
  }
}

QmgHelixCurve::~QmgHelixCurve() {
  for (QmgMathFunction1d* f : m_laws) delete f;
}

bool QmgHelixCurve::IsKindOf(uint32_t type) const { return type == kQmgTypeHelixCurve || QmgCurve::IsKindOf(type); }
uint32_t QmgHelixCurve::GetKindOfDepth(uint32_t type) const {
  if (type == kQmgTypeHelixCurve) return 0;
  uint32_t d = QmgCurve::GetKindOfDepth(type);
  return d == kQmgNoKindDepth ? d : d + 1;
}
QmgCurve* QmgHelixCurve::Clone() const { return new QmgHelixCurve(*this); }

QmgInterval QmgHelixCurve::GetOwnRange() const {
  return QmgInterval(-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity());
}

uint32_t QmgHelixCurve::Validate() const {
  if (!IsFinite(m_start)) return 200;
  for (double v : m_ad)
    if (!std::isfinite(v)) return 200;
  if (m_uiHelixType == 0) {
    // Origin and direction are interleaved in m_ad: even places 0, 2, 4 hold the origin, odd
    // places 1, 3, 5 the direction.
    QmgVector3d o(m_ad[0], m_ad[2], m_ad[4]), d(m_ad[1], m_ad[3], m_ad[5]);
    if (!(d.SquaredLength() > 1e-24)) return 200;
    QmgVector3d u = d;
    u.Normalize();
    QmgVector3d r = m_start - o;
    // The start point must lie off the axis by more than 1e-12, because EvaluateOwn divides by
    // that distance. For an axis through the origin along z, the start (0, 0, 5) leaves nothing
    // after its axial part is removed and is refused.
    if (!((r - u * r.Dot(u)).SquaredLength() > 1e-24)) return 200;
    return 0;
  }
  if (m_uiHelixType == 1) {
    QmgVector3d z(m_ad[0], m_ad[2], m_ad[4]), u(m_ad[1], m_ad[3], m_ad[5]);
    if (!(z.SquaredLength() > 1e-24) || !(u.SquaredLength() > 1e-24)) return 200;
    return m_laws[0] != nullptr && m_laws[1] != nullptr && m_laws[2] != nullptr ? 0 : 200;
  }
  return 200;
}

uint32_t QmgHelixCurve::Create(const QmgVector3d& axisOrigin, const QmgVector3d& axisDirection,
                               const QmgVector3d& start, double pitch, double radiusEvolution, bool counterClockwise,
                               const QmgInterval& angles, QmgCountedPtr<QmgCurve>* out) {
  if (out == nullptr) return QMG_CURVE_FAIL(200);
  *out = QmgCountedPtr<QmgCurve>();
  if (!IsFinite(angles) || angles.IsEmpty()) return QMG_CURVE_FAIL(200);
  QmgHelixCurve* c = new QmgHelixCurve();
  if (c == nullptr || !c->m_map) {
    delete c;
    return QMG_CURVE_FAIL(200);
  }
  QmgCountedPtr<QmgCurve> holder(c);
  c->m_uiHelixType = 0;
  c->m_bCounterClockwise = counterClockwise;
  c->m_start = start;
  // This is the interleaved order Validate and EvaluateOwn expect. The two unused places are set
  // to zero because Validate tests all ten numbers.
  const double v[10] = {axisOrigin.m_dX, axisDirection.m_dX, axisOrigin.m_dY, axisDirection.m_dY, axisOrigin.m_dZ,
                        axisDirection.m_dZ, pitch, radiusEvolution, 0, 0};
  for (int i = 0; i < 10; ++i) c->m_ad[i] = v[i];
  if (c->Validate() != 0) return QMG_CURVE_FAIL(200);
  c->m_map->SetInterval(angles);
  *out = holder;
  return 0;
}

uint32_t QmgHelixCurve::EvaluateOwn(double s, uint32_t order, QmgVector3d* out, bool) const {
  if (Validate() != 0) return QMG_CURVE_FAIL(200);
  if (m_uiHelixType == 0) {
    const QmgVector3d o(m_ad[0], m_ad[2], m_ad[4]);
    QmgVector3d z(m_ad[1], m_ad[3], m_ad[5]);
    z.Normalize();
    const QmgVector3d r = m_start - o;
    const double h0 = r.Dot(z);
    // Splits the start point into height h0 along the axis and distance r0 from it. The direction
    // x points from the axis to the start, so the curve passes through the start point at s = 0.
    QmgVector3d x = r - z * h0;
    const double r0 = Length(x);
    x = x * (1.0 / r0);
    // The sign of y alone sets the sense of rotation about the axis.
    const QmgVector3d y = z.Cross(x) * (m_bCounterClockwise ? 1.0 : -1.0);
    // Pitch and growth are stored per turn but s is in radians: after s = 2 pi the height has
    // changed by exactly m_ad[6] and the radius by m_ad[7].
    const double pitch = m_ad[6] / kTwoPi, grow = m_ad[7] / kTwoPi;
    // p(s) = o + (r0 + grow s)(cos s x + sin s y) + (h0 + pitch s) z.
    for (uint32_t k = 0; k <= order; ++k) {
      // Product rule for a radius linear in s: its second derivative is zero, so only two terms
      // remain. With r0 = 2, grow = 0.5 and s = 0, the first derivative is 0.5 x + 2 y plus pitch
      // along z, and the second is -2 x + y.
      QmgVector3d v = (x * DCos(k, s) + y * DSin(k, s)) * (r0 + grow * s);
      if (k >= 1) v = v + (x * DCos(k - 1, s) + y * DSin(k - 1, s)) * (grow * k);
      double axial = k == 0 ? h0 + pitch * s : (k == 1 ? pitch : 0.0);
      out[k] = v + z * axial + (k == 0 ? o : QmgVector3d());
    }
    return 0;
  }
  // Variable pitch: laws r(s), z(s), th(s), composed through Taylor series.
  const uint32_t m = order;
  double rc[kQmgCurveMaxDerivativeOrder + 1], zc[kQmgCurveMaxDerivativeOrder + 1], tc[kQmgCurveMaxDerivativeOrder + 1];
  // These are Taylor coefficients, that is derivatives divided by k!, which lets the series be
  // multiplied term by term below.
  if (!m_laws[0]->Taylor(s, m, rc) || !m_laws[1]->Taylor(s, m, zc) || !m_laws[2]->Taylor(s, m, tc))
    return QMG_CURVE_FAIL(kQmgCurveNotAvailable);
  QmgVector3d Z(m_ad[0], m_ad[2], m_ad[4]), U(m_ad[1], m_ad[3], m_ad[5]);
  Z.Normalize();
  U.Normalize();
  const QmgVector3d V = Z.Cross(U);
  // cos and sin of th(s + h) as series: exp-like composition of the
  // angle's series (h-powers of dth).
  double cs[kQmgCurveMaxDerivativeOrder + 1] = {}, sn[kQmgCurveMaxDerivativeOrder + 1] = {};
  // Power series of c(h) = cos(th0 + d(h)), s(h) = sin(th0 + d(h)): with
  // d' = sum k tc_k h^(k-1), c' = -s d', s' = c d'.
  cs[0] = std::cos(tc[0]);
  sn[0] = std::sin(tc[0]);
  // Each coefficient uses only lower ones of the other series, so both must advance together. For
  // th(s) = s at s = 0 the steps give cs = 1, 0, -1/2 and sn = 0, 1, 0, the known series of cos
  // and sin.
  for (uint32_t k = 1; k <= m; ++k) {
    double a = 0.0, b = 0.0;
    for (uint32_t j = 1; j <= k; ++j) {
      double dj = j * tc[j];
      a += dj * sn[k - j];
      b += dj * cs[k - j];
    }
    cs[k] = -a / k;
    sn[k] = b / k;
  }
  double fact = 1.0;
  for (uint32_t k = 0; k <= m; ++k) {
    if (k > 0) fact *= k;
    double pc = 0.0, ps = 0.0;
    for (uint32_t j = 0; j <= k; ++j) {
      pc += rc[j] * cs[k - j];
      ps += rc[j] * sn[k - j];
    }
    // Multiplying by k! turns the series coefficient back into the k-th derivative.
    out[k] = (U * pc + V * ps + Z * zc[k]) * fact;
  }
  return 0;
}

bool QmgHelixCurve::SerializePRC(QmgSerialization& writer) const {
  if (Validate() != 0 || !WritePRCHeader(writer)) return false;
  writer.WriteCharacter(static_cast<char>(m_uiHelixType));
  writer.WriteBit(m_bCounterClockwise);
  m_start.Serialize(writer);
  // Form 0 stores eight numbers and form 1 ten; DeserializePRC makes the same choice, and the two
  // must agree.
  const int n = m_uiHelixType == 0 ? 8 : 10;
  for (int i = 0; i < n; ++i) writer.WriteDouble(m_ad[i]);
  if (m_uiHelixType == 1)
    for (QmgMathFunction1d* f : m_laws) f->Write(writer);
  return !writer.HasError();
}

bool QmgHelixCurve::DeserializePRC(QmgDeserialization& reader, QmgCountedPtr<QmgCurve>* out) {
  QmgHelixCurve* c = new QmgHelixCurve();
  if (c == nullptr || !c->m_map) {
    delete c;
    return false;
  }
  QmgCountedPtr<QmgCurve> holder(c);
  char type = 0;
  if (!c->ReadPRCContent(reader) || !c->ReadPRCTransformationAndParameterization(reader) ||
      !reader.ReadCharacter(&type) || !reader.ReadBit(&c->m_bCounterClockwise) || !c->m_start.Deserialize(reader))
    return false;
  c->m_uiHelixType = static_cast<uint8_t>(type);
  // The cast to unsigned makes a negative character a large number, so this one test refuses
  // everything but 0 and 1. It has to come before the count of numbers is chosen.
  if (c->m_uiHelixType > 1) {
    reader.SetErrorOnce(1);
    QMG_CURVE_FAIL(200);
    return false;
  }
  const int n = c->m_uiHelixType == 0 ? 8 : 10;
  for (int i = 0; i < n; ++i)
    if (!reader.ReadDouble(&c->m_ad[i])) return false;
  if (c->m_uiHelixType == 1)
    for (QmgMathFunction1d*& f : c->m_laws) {
      f = QmgMathFunction1d::Read(reader);
      if (f == nullptr) return false;
    }
  if (c->Validate() != 0) {
    reader.SetErrorOnce(1);
    QMG_CURVE_FAIL(200);
    return false;
  }
  *out = holder;
  return true;
}
