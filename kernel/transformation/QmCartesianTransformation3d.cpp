/*
 * Implements a transformation kept in factored form: a placement, three scale factors and a byte
 * of behaviour bits, from which the matrix is built on demand. The constructors and scale setters
 * derive the bits from the numbers, and queries such as IsIdentityWithin and GetMaxScale then rely
 * on the bits, so numbers and bits must change together. The inverse is computed on first use into
 * a cache that GetInverseMatrix, InverseTransformPoint and ComposeInPlace share; the setters drop
 * it because it depends on scale and mirror. Compose tries the factored form first and falls back
 * to the general product. Streaming is delegated to functions looked up in
 * TransformationStreamServices.
 */
#include "transformation/QmCartesianTransformation3d.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>

#include "graphic/ComputeAngleBetweenVectors.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "transformation/QmGeneralTransformation3d.h"
#include "transformation/QmMatrix.h"
#include "transformation/QmTransformationStreamServices.h"

QM_CHECK_IDENTITY(QmCartesianTransformation3d, QmTransformation3d);

namespace {

constexpr const char16_t* kSource = u"transformation/cartesiantransformation3d";
constexpr uint32_t kSingular = 0xFFFFFFFFu;

using qm::transform::AreEqual;

bool stEqualsVector(const QmgVector3d& v, double x, double y, double z) {
  return AreEqual(v.m_dX, x) && AreEqual(v.m_dY, y) && AreEqual(v.m_dZ, z);
}

double stDistance(const QmgVector3d& a, const QmgVector3d& b) { return std::sqrt((a - b).SquaredLength()); }

// Strict order of vectors: by z, then y, then x.
bool stLess(const QmgVector3d& a, const QmgVector3d& b) {
  // Exact comparisons, no tolerance: "equal within a tolerance" is not transitive and would break
  // the strict order that sorted containers need. Example: (5, 0, 1) comes before (0, 0, 2), since
  // z decides before x is looked at.
  if (a.m_dZ != b.m_dZ) return a.m_dZ < b.m_dZ;
  if (a.m_dY != b.m_dY) return a.m_dY < b.m_dY;
  return a.m_dX < b.m_dX;
}

void stWriteVector(std::ostream& out, const QmgVector3d& v) {
  out << '(' << v.m_dX << ", " << v.m_dY << ", " << v.m_dZ << ')';
}

// The placement as text: origin and the three axes.
void stWritePlacement(std::ostream& out, const QmgAxis2Placement& p) {
  out << "origin ";
  stWriteVector(out, p.m_origin);
  out << " x ";
  stWriteVector(out, p.m_xAxis);
  out << " y ";
  stWriteVector(out, p.m_yAxis);
  out << " z ";
  stWriteVector(out, p.m_zAxis);
}

}  // namespace

// ---- construction ------------------------------------------------------------------

QmCartesianTransformation3d::QmCartesianTransformation3d() = default;

QmCartesianTransformation3d::QmCartesianTransformation3d(const QmgAxis2Placement& placement, const double scale[3],
                                                         bool mirror)
    : m_sAxis2Placement(placement), m_sScale(scale[0], scale[1], scale[2]) {
  m_ucBehaviour = 0;
  ComputePlacementBehaviour(m_sAxis2Placement);
  ComputeScaleBehaviour();
  // Neither the placement nor the scale step touches the mirror bit, so the flag is added on its
  // own.
  if (mirror) m_ucBehaviour |= kQmBehaviourMirror;
}

QmCartesianTransformation3d::QmCartesianTransformation3d(const QmgAxis2Placement& placement, bool mirror, double s)
    : m_sAxis2Placement(placement) {
  m_ucBehaviour = 0;
  ComputePlacementBehaviour(m_sAxis2Placement);
  if (mirror) m_ucBehaviour |= kQmBehaviourMirror;
  // An exact test: a factor a hair off 1.0 is kept and marked as a scale here, whereas
  // SetUniformScale leaves the bit clear for a factor that equals 1 within tolerance.
  if (s == 1.0) {
    m_sScale = QmgVector3d(1.0, 1.0, 1.0);
  } else {
    m_sScale = QmgVector3d(s, s, s);
    m_ucBehaviour |= kQmBehaviourUniformScale;
  }
}

QmCartesianTransformation3d::QmCartesianTransformation3d(const QmCartesianTransformation3d& other)
    : QmTransformation3d(other),
      m_sAxis2Placement(other.m_sAxis2Placement),
      m_sScale(other.m_sScale),
      m_ucBehaviour(other.m_ucBehaviour) {}

QmCartesianTransformation3d& QmCartesianTransformation3d::operator=(const QmCartesianTransformation3d& other) {
  if (this == &other) return *this;
  // The base part holds the cached inverse, so it has to be assigned together with the placement,
  // scale and bits that the inverse belongs to.
  QmTransformation3d::operator=(other);
  m_sAxis2Placement = other.m_sAxis2Placement;
  m_sScale = other.m_sScale;
  m_ucBehaviour = other.m_ucBehaviour;
  return *this;
}

QmCartesianTransformation3d::~QmCartesianTransformation3d() = default;

// ---- behaviour ------------------------------------------------------------------------

void QmCartesianTransformation3d::ComputePlacementBehaviour(const QmgAxis2Placement& placement) {
  // Squared length against a squared tolerance, which saves the root. Both branches write the bit,
  // so the method can be called again after the placement has changed.
  if (placement.m_origin.SquaredLength() > qm::transform::kSquaredLengthTolerance)
    m_ucBehaviour |= kQmBehaviourTranslate;
  else
    m_ucBehaviour &= static_cast<uint8_t>(~kQmBehaviourTranslate);
  // Only X and Y are tested: in an orthonormal right-handed placement they fix Z, and a flip of
  // the third axis is held by the mirror bit, not by the placement.
  const bool unitAxes =
      stEqualsVector(placement.m_xAxis, 1.0, 0.0, 0.0) && stEqualsVector(placement.m_yAxis, 0.0, 1.0, 0.0);
  if (unitAxes)
    m_ucBehaviour &= static_cast<uint8_t>(~kQmBehaviourRotate);
  else
    m_ucBehaviour |= kQmBehaviourRotate;
}

// Bits are only added, so a caller that replaces an existing scale must clear the uniform and
// non-uniform bits first, as SetScale does. Examples: (2, 2, 2) sets the uniform bit, (1, 1, 2)
// the non-uniform bit, and (1, 1, 1) sets neither.
void QmCartesianTransformation3d::ComputeScaleBehaviour() {
  if (AreEqual(m_sScale.m_dX, m_sScale.m_dY) && AreEqual(m_sScale.m_dX, m_sScale.m_dZ)) {
    if (!AreEqual(m_sScale.m_dX, 1.0)) m_ucBehaviour |= kQmBehaviourUniformScale;
  } else {
    m_ucBehaviour |= kQmBehaviourNonUniformScale;
  }
}

uint8_t QmCartesianTransformation3d::SetMirror(bool mirror) {
  if (mirror != IsMirror()) {
    // The guard has established that the bit differs from the request, so toggling it gives the
    // requested state. The inverse goes too, because the sign of the third matrix column changes.
    m_ucBehaviour ^= kQmBehaviourMirror;
    ClearInverseCache();
  }
  return m_ucBehaviour;
}

void QmCartesianTransformation3d::SetUniformScale(double s) {
  ClearInverseCache();
  m_sScale = QmgVector3d(s, s, s);
  // Both scale bits are cleared before one may be set again; otherwise a former non-uniform scale
  // would still be reported by IsNonUniformScale.
  m_ucBehaviour &= static_cast<uint8_t>(~(kQmBehaviourUniformScale | kQmBehaviourNonUniformScale));
  if (!AreEqual(s, 1.0)) m_ucBehaviour |= kQmBehaviourUniformScale;
}

void QmCartesianTransformation3d::SetScale(const QmgVector3d& s) {
  ClearInverseCache();
  m_ucBehaviour &= static_cast<uint8_t>(~(kQmBehaviourUniformScale | kQmBehaviourNonUniformScale));
  m_sScale = s;
  ComputeScaleBehaviour();
}

uint32_t QmCartesianTransformation3d::GetSignedScale(QmgVector3d& out) const {
  out = m_sScale;
  // The stored factors carry no mirror sign; it is applied on the way out. Example: scale (2, 3,
  // 4) with the mirror bit gives (2, 3, -4).
  if (IsMirror()) out.m_dZ = -out.m_dZ;
  return 0;
}

uint32_t QmCartesianTransformation3d::GetUniformScale(double& out) const {
  if (IsNonUniformScale()) {
    // The out value is filled in this case as well, so a caller can use the largest factor as a
    // substitute, but the status tells it that no single factor describes the scale.
    out = std::max({m_sScale.m_dX, m_sScale.m_dY, m_sScale.m_dZ});
    return 0xFFFFFFFFu;
  }
  out = m_sScale.m_dX;
  return 0;
}

// Six decimals are printed, so a factor such as 0.0000001 appears as 0.000000; the text is meant
// for reading, not for restoring the value.
std::string QmCartesianTransformation3d::FormatScale() const {
  char buffer[3][64];
  std::snprintf(buffer[0], sizeof buffer[0], "%f", m_sScale.m_dX);
  std::snprintf(buffer[1], sizeof buffer[1], "%f", m_sScale.m_dY);
  std::snprintf(buffer[2], sizeof buffer[2], "%f", m_sScale.m_dZ);
  return std::string(buffer[0]) + ", " + buffer[1] + ", " + buffer[2];
}

// ---- the matrix and its inverse ------------------------------------------------------------

int32_t QmCartesianTransformation3d::GetMatrix(QmMatrix& out) const {
  const QmgAxis2Placement& p = m_sAxis2Placement;
  const double m = IsMirror() ? -1.0 : 1.0;
  const QmgVector3d x = p.m_xAxis * m_sScale.m_dX;
  const QmgVector3d y = p.m_yAxis * m_sScale.m_dY;
  // The mirror enters the matrix here, as a sign on the third column; TransformVector applies the
  // same sign, and the two must stay in step.
  const QmgVector3d z = p.m_zAxis * (m * m_sScale.m_dZ);
  double* a = out.m_ad;
  // Each group of four is one column: the scaled axes at 0, 4 and 8, the origin at 12.
  // InverseTransformPoint reads its coefficients in this same layout.
  a[0] = x.m_dX, a[1] = x.m_dY, a[2] = x.m_dZ, a[3] = 0.0;
  a[4] = y.m_dX, a[5] = y.m_dY, a[6] = y.m_dZ, a[7] = 0.0;
  a[8] = z.m_dX, a[9] = z.m_dY, a[10] = z.m_dZ, a[11] = 0.0;
  a[12] = p.m_origin.m_dX, a[13] = p.m_origin.m_dY, a[14] = p.m_origin.m_dZ, a[15] = 1.0;
  return 0;
}

int32_t QmCartesianTransformation3d::ComputeInverseMatrix() const {
  // Dropping the old inverse first means that a singular matrix leaves the cache empty instead of
  // holding a result for earlier values.
  ClearInverseCache();
  QmMatrix m;
  GetMatrix(m);
  auto* inverse = new QmMatrix(m);
  // Invert works on the copy in place. A zero scale factor, for example, gives a null column and
  // ends here.
  if (!inverse->Invert()) {
    delete inverse;
    return -1;
  }
  m_pInverseMatrix = inverse;
  return 0;
}

uint32_t QmCartesianTransformation3d::GetInverseMatrix(QmMatrix*& out) const {
  if (m_pInverseMatrix == nullptr && ComputeInverseMatrix() != 0) {
    QmKGeomTraceError(kSingular, kSource, __LINE__, 0);
    return kSingular;
  }
  // The caller receives the cached matrix itself, not a copy, and must not delete it.
  // ComposeInPlace writes through the same pointer, so the content can change later. On failure
  // out is left as it was.
  out = m_pInverseMatrix;
  return 0;
}

uint32_t QmCartesianTransformation3d::InverseTransformPoint(QmgVector3d& v, bool withTranslation) const {
  if (m_pInverseMatrix == nullptr && ComputeInverseMatrix() != 0) {
    QmKGeomTraceError(kSingular, kSource, __LINE__, 0);
    return kSingular;
  }
  const double* a = m_pInverseMatrix->m_ad;
  // The components are saved first because v is overwritten one by one while all three are still
  // needed.
  const double x = v.m_dX, y = v.m_dY, z = v.m_dZ;
  v.m_dX = a[0] * x + a[4] * y + a[8] * z;
  v.m_dY = a[1] * x + a[5] * y + a[9] * z;
  v.m_dZ = a[2] * x + a[6] * y + a[10] * z;
  if (withTranslation) {
    v.m_dX += a[12];
    v.m_dY += a[13];
    v.m_dZ += a[14];
  }
  return 0;
}

// Works on the inverses: their product in reverse order is the inverse of the wanted product, and
// inverting it once more gives the product itself in t. Both caches may be filled by a call that
// fails, but placement, scale and bits are written only after the last check has passed.
bool QmCartesianTransformation3d::ComposeInPlace(const QmCartesianTransformation3d& other) {
  if (m_pInverseMatrix == nullptr && ComputeInverseMatrix() != 0) return false;
  if (other.m_pInverseMatrix == nullptr && other.ComputeInverseMatrix() != 0) return false;
  // (this x other)^-1 = other^-1 x this^-1.
  const QmMatrix n = *other.m_pInverseMatrix * *m_pInverseMatrix;
  QmMatrix t;
  // n is already evaluated into its own matrix at this point, so composing a transformation with
  // itself works too.
  if (!t.SetInverse(n)) return false;
  // A placement with scale factors has perpendicular axes: a product whose
  // columns are not (a non-uniform scale with a rotation) has no Cartesian
  // form.
  uint8_t bits = 0;
  if (t.ComputeBehaviour(false, bits) != 0 || (bits & (kQmBehaviourNonOrthogonal | kQmBehaviourHomogeneous)) != 0)
    return false;
  QmgAxis2Placement placement;
  QmgVector3d scale;
  if (!t.GetAxisPlacementAndScale(placement, &scale, true)) return false;
  *m_pInverseMatrix = n;
  // From here on nothing can fail. The new inverse is n, already at hand, so the cache stays valid
  // and needs no new inversion.
  m_sAxis2Placement = placement;
  m_sScale = scale;
  m_ucBehaviour = 0;
  ComputePlacementBehaviour(m_sAxis2Placement);
  ComputeScaleBehaviour();
  // The bits were reset to zero, so the mirror has to be found again: a negative determinant means
  // that the product flips orientation. Two mirrored operands give a positive one, and the bit
  // stays clear.
  if (t.GetDeterminant() < 0.0) m_ucBehaviour |= kQmBehaviourMirror;
  return true;
}

// ---- the virtual operations ------------------------------------------------------------------

void QmCartesianTransformation3d::Dump(std::ostream& out) const {
  QmTransformation3d::Dump(out);
  out << "m_sAxis2Placement" << '\t';
  stWritePlacement(out, m_sAxis2Placement);
  out << '\n';
  out << "m_sScale" << '\t' << FormatScale() << '\n';
  // The cast makes the byte print as a number; a uint8_t would be streamed as a character.
  out << "m_ucBehaviour" << '\t' << static_cast<unsigned>(m_ucBehaviour) << '\n';
}

uint32_t QmCartesianTransformation3d::Serialize(QmSerialization& writer) {
  // The function is looked up at each call. Without an entry for it nothing is written and the
  // status is 22; the other stream methods follow the same pattern.
  auto body = TransformationStreamServices().cartesianSerialize;
  return body ? body(*this, writer) : 22;
}

uint32_t QmCartesianTransformation3d::Deserialize(QmDeserialization& reader) {
  auto body = TransformationStreamServices().cartesianDeserialize;
  return body ? body(*this, reader) : 22;
}

uint32_t QmCartesianTransformation3d::PrepareSerializationPRC(QmSerialization& writer) {
  return SerializeSchemaPRC(writer);
}

uint32_t QmCartesianTransformation3d::SerializePRC(QmSerialization& writer) {
  auto body = TransformationStreamServices().cartesianSerializePRC;
  return body ? body(*this, writer) : 22;
}

uint32_t QmCartesianTransformation3d::SerializeSchemaPRC(QmSerialization& writer) {
  auto body = TransformationStreamServices().serializeSchemaPRC;
  return body ? body(*this, writer) : 22;
}

uint32_t QmCartesianTransformation3d::DeserializePRC(QmDeserialization& reader) {
  auto body = TransformationStreamServices().cartesianDeserializePRC;
  return body ? body(*this, reader) : 22;
}

double QmCartesianTransformation3d::GetMaxScale() const {
  if (IsNonUniformScale()) return std::max({m_sScale.m_dX, m_sScale.m_dY, m_sScale.m_dZ});
  return m_sScale.m_dX;
}

int32_t QmCartesianTransformation3d::TransformVector(QmgVector3d& v, bool withTranslation) const {
  const QmgAxis2Placement& p = m_sAxis2Placement;
  const double m = IsMirror() ? -1.0 : 1.0;
  // Gives the same result as the matrix without building it. Example: unit axes, origin (10, 0,
  // 0), scale (2, 3, 4), mirrored: (1, 1, 1) becomes (2, 3, -4), or (12, 3, -4) with translation.
  QmgVector3d r = p.m_xAxis * (m_sScale.m_dX * v.m_dX) + p.m_yAxis * (m_sScale.m_dY * v.m_dY) +
                  p.m_zAxis * (m * m_sScale.m_dZ * v.m_dZ);
  if (withTranslation) r = r + p.m_origin;
  v = r;
  return 0;
}

bool QmCartesianTransformation3d::IsIdentityWithin(const double& distance, const double& angleDegrees,
                                                   const double& scaleTol) const {
  // Goes from cheap to costly: no bits at all settles it at once, and a mirror can never be near
  // the identity, whatever the tolerances.
  if (m_ucBehaviour == 0) return true;
  if (IsMirror()) return false;
  // Without a scale bit the factors already equal 1 within the relative tolerance and are not
  // measured again. With scaleTol 0.01, a factor 1.02 is off by 0.02 and fails.
  if (HasScale()) {
    for (double s : {m_sScale.m_dX, m_sScale.m_dY, m_sScale.m_dZ})
      if (std::fabs(std::fabs(s) - 1.0) > scaleTol) return false;
  }
  if (std::sqrt(m_sAxis2Placement.m_origin.SquaredLength()) > distance) return false;
  constexpr double kRadiansToDegrees = 180.0 / 3.141592653589793;
  double angle = 0.0;
  // A null axis cannot be measured: it is no identity.
  if (ComputeAngleBetweenVectors(m_sAxis2Placement.m_xAxis, QmgVector3d(1.0, 0.0, 0.0), angle) != 0) return false;
  // The angle comes in radians and the limit in degrees: 0.01 rad is about 0.57 degrees, which
  // fails a limit of 0.5.
  if (angle * kRadiansToDegrees > angleDegrees) return false;
  if (ComputeAngleBetweenVectors(m_sAxis2Placement.m_yAxis, QmgVector3d(0.0, 1.0, 0.0), angle) != 0) return false;
  if (angle * kRadiansToDegrees > angleDegrees) return false;
  return true;
}

bool QmCartesianTransformation3d::IsEqualWithin(const QmTransformation3d& other, double tol) const {
  if (other.GetType() == GetType()) {
    // The equal type ids make this cast valid. Z needs no comparison of its own, as X, Y and the
    // mirror flag determine the third axis.
    const auto& o = static_cast<const QmCartesianTransformation3d&>(other);
    if (IsMirror() != o.IsMirror()) return false;
    if (stDistance(m_sAxis2Placement.m_origin, o.m_sAxis2Placement.m_origin) > tol) return false;
    if (stDistance(m_sAxis2Placement.m_xAxis, o.m_sAxis2Placement.m_xAxis) > tol) return false;
    if (stDistance(m_sAxis2Placement.m_yAxis, o.m_sAxis2Placement.m_yAxis) > tol) return false;
    if (stDistance(m_sScale, o.m_sScale) > tol) return false;
    return true;
  }
  // For another kind of transformation this one is turned into its matrix, so that both sides can
  // be compared coefficient by coefficient.
  QmMatrix m;
  if (GetMatrix(m) != 0) return false;
  const QmGeneralTransformation3d general(m);
  return general.IsEqualWithin(other, tol);
}

QmTransformation3d* QmCartesianTransformation3d::Clone() const { return new QmCartesianTransformation3d(*this); }

bool QmCartesianTransformation3d::IsMirror() const { return (m_ucBehaviour & kQmBehaviourMirror) != 0; }

QmTransformation3d* QmCartesianTransformation3d::Compose(const QmTransformation3d& other) const {
  if (other.GetType() != GetType()) return QmTransformation3d::Compose(other);
  // The product is formed on a copy, because ComposeInPlace changes its object and this one is
  // const.
  auto* result = new QmCartesianTransformation3d(*this);
  if (result == nullptr || result->ComposeInPlace(static_cast<const QmCartesianTransformation3d&>(other)))
    return result;
  // No Cartesian form (or a singular operand): the general product.
  delete result;
  return QmTransformation3d::Compose(other);
}

QmCstPtr<QmCartesianTransformation3d>& QmCartesianTransformation3d::GetCartesianTransformation(
    QmCstPtr<QmCartesianTransformation3d>& out) const {
  out = new QmCartesianTransformation3d(*this);
  return out;
}

// ---- comparisons and output -------------------------------------------------------------------

bool QmCartesianTransformation3d::operator==(const QmCartesianTransformation3d& other) const {
  // The Y axis is left out, as X and Z fix it in a right-handed frame. operator< compares the same
  // fields, so two transformations of which neither is less are also equal here.
  return m_sAxis2Placement.m_origin == other.m_sAxis2Placement.m_origin &&
         m_sAxis2Placement.m_xAxis == other.m_sAxis2Placement.m_xAxis &&
         m_sAxis2Placement.m_zAxis == other.m_sAxis2Placement.m_zAxis && m_sScale == other.m_sScale &&
         m_ucBehaviour == other.m_ucBehaviour;
}

bool QmCartesianTransformation3d::operator<(const QmCartesianTransformation3d& other) const {
  const QmgAxis2Placement& a = m_sAxis2Placement;
  const QmgAxis2Placement& b = other.m_sAxis2Placement;
  // Each field is tested in both directions: the next one counts only when neither side is less,
  // that is, when the current one ties.
  if (stLess(a.m_origin, b.m_origin)) return true;
  if (stLess(b.m_origin, a.m_origin)) return false;
  if (stLess(a.m_xAxis, b.m_xAxis)) return true;
  if (stLess(b.m_xAxis, a.m_xAxis)) return false;
  if (stLess(a.m_zAxis, b.m_zAxis)) return true;
  if (stLess(b.m_zAxis, a.m_zAxis)) return false;
  if (stLess(m_sScale, other.m_sScale)) return true;
  if (stLess(other.m_sScale, m_sScale)) return false;
  return m_ucBehaviour < other.m_ucBehaviour;
}

std::ostream& operator<<(std::ostream& out, const QmCartesianTransformation3d& t) {
  out << "QmCartesianTransformation3d" << '\n';
  stWritePlacement(out, t.m_sAxis2Placement);
  out << "\tScale: " << t.FormatScale();
  return out;
}
