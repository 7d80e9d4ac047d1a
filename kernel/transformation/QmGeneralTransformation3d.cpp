/*
 * Implements a transformation that is nothing but its 4 x 4 matrix, so most operations pass
 * straight to matrix functions. Other kinds of transformation are taken in through their
 * GetMatrix, for assignment as well as for comparison. The way back to the factored Cartesian form
 * is CreateCartesianTransformation, which splits the matrix into frame, lengths and mirror flag
 * and gives null when that is impossible. Stream methods look up their function in
 * TransformationStreamServices and return 22 if there is none.
 */
#include "transformation/QmGeneralTransformation3d.h"

#include <cmath>
#include <ostream>

#include "markup/TransformPointByMatrix.h"
#include "qmkgeom/QmgTransformation.h"
#include "transformation/QmCartesianTransformation3d.h"
#include "transformation/QmTransformationFactories.h"
#include "transformation/QmTransformationStreamServices.h"

QM_CHECK_IDENTITY(QmGeneralTransformation3d, QmTransformation3d);

QmGeneralTransformation3d& QmGeneralTransformation3d::operator=(const QmTransformation3d& any) {
  if (this == &any) return *this;
  any.GetMatrix(m_sMatrix);
  return *this;
}

QmGeneralTransformation3d& QmGeneralTransformation3d::operator=(const QmGeneralTransformation3d& other) {
  // The cast picks the overload for the base type; without it this operator would call itself
  // without end.
  return *this = static_cast<const QmTransformation3d&>(other);
}

QmGeneralTransformation3d::~QmGeneralTransformation3d() = default;

void QmGeneralTransformation3d::Dump(std::ostream& out) const {
  QmTransformation3d::Dump(out);
  out << "m_sMatrix" << '\t' << m_sMatrix << '\n';
}

uint32_t QmGeneralTransformation3d::Serialize(QmSerialization& writer) {
  auto body = TransformationStreamServices().generalSerialize;
  return body ? body(*this, writer) : 22;
}

uint32_t QmGeneralTransformation3d::Deserialize(QmDeserialization& reader) {
  auto body = TransformationStreamServices().generalDeserialize;
  return body ? body(*this, reader) : 22;
}

uint32_t QmGeneralTransformation3d::SerializePRC(QmSerialization& writer) {
  auto body = TransformationStreamServices().generalSerializePRC;
  return body ? body(*this, writer) : 22;
}

uint32_t QmGeneralTransformation3d::SerializeSchemaPRC(QmSerialization& writer) {
  auto body = TransformationStreamServices().serializeSchemaPRC;
  return body ? body(*this, writer) : 22;
}

uint32_t QmGeneralTransformation3d::DeserializePRC(QmDeserialization& reader) {
  auto body = TransformationStreamServices().generalDeserializePRC;
  return body ? body(*this, reader) : 22;
}

// A mean factor, not the largest one: perpendicular columns of length 1, 1 and 8 give 2, where the
// Cartesian class reports 8.
double QmGeneralTransformation3d::GetMaxScale() const { return ComputeMatrixScaleFactor(m_sMatrix); }

int32_t QmGeneralTransformation3d::TransformVector(QmgVector3d& v, bool withTranslation) const {
  double p[3] = {v.m_dX, v.m_dY, v.m_dZ};
  TransformPointByMatrix(m_sMatrix, p, p, withTranslation);
  v = QmgVector3d(p[0], p[1], p[2]);
  return 0;
}

int32_t QmGeneralTransformation3d::GetMatrix(QmMatrix& out) const {
  out = m_sMatrix;
  return 0;
}

bool QmGeneralTransformation3d::IsIdentityWithin(const double& distance, const double&,
                                                 const double& scaleTol) const {
  if (m_sMatrix.IsIdentity()) return true;
  // The volume test alone is not enough: diagonal factors 2, 0.5 and 1 keep the volume and pass
  // it, but the coefficient 2 is then off by 1 and the comparison below rejects it for any smaller
  // distance.
  if (std::fabs(ComputeMatrixScaleFactor(m_sMatrix) - 1.0) > scaleTol) return false;
  return m_sMatrix.IsEqualWithin(QmMatrix(), distance);
}

bool QmGeneralTransformation3d::IsEqualWithin(const QmTransformation3d& other, double tol) const {
  QmMatrix m;
  if (other.GetMatrix(m) != 0) return false;
  return m_sMatrix.IsEqualWithin(m, tol);
}

QmTransformation3d* QmGeneralTransformation3d::Clone() const { return new QmGeneralTransformation3d(*this); }

QmCstPtr<QmCartesianTransformation3d>& QmGeneralTransformation3d::GetCartesianTransformation(
    QmCstPtr<QmCartesianTransformation3d>& out) const {
  // A null result is passed on as a null pointer, so callers must test out before using it.
  out = CreateCartesianTransformation();
  return out;
}

uint8_t QmGeneralTransformation3d::ComputeBehaviour() const {
  uint8_t bits = 0;
  m_sMatrix.ComputeBehaviour(false, bits);
  return bits;
}

QmCartesianTransformation3d* QmGeneralTransformation3d::CreateCartesianTransformation() const {
  uint8_t bits = 0;
  // A matrix with a null axis has no frame: no Cartesian form.
  if (m_sMatrix.ComputeBehaviour(false, bits) != 0) return nullptr;
  if (bits & kQmBehaviourNonOrthogonal) return nullptr;
  const double* a = m_sMatrix.m_ad;
  const QmgVector3d c0(a[0], a[1], a[2]), c1(a[4], a[5], a[6]), c2(a[8], a[9], a[10]);
  // The column lengths become the scale factors. They are positive here, since a null axis has
  // already been turned away, so the divisions below are defined.
  const double l0 = std::sqrt(c0.SquaredLength()), l1 = std::sqrt(c1.SquaredLength()),
               l2 = std::sqrt(c2.SquaredLength());
  const QmgVector3d x = c0 * (1.0 / l0);
  const QmgVector3d y1 = c1 * (1.0 / l1);
  // Z is built from X and Y instead of being taken from the third column, which makes the frame
  // right-handed even for a mirrored matrix. Y is then rebuilt from Z and X, which removes the
  // small deviation from a right angle that the tolerance let through.
  const QmgVector3d z = x.Cross(y1);
  const QmgVector3d y = z.Cross(x);
  QmgTransformation frame;
  frame.Init(QmgVector3d(a[12], a[13], a[14]), x, y, 0);
  const double scale[3] = {l0, l1, l2};
  // The lost sign of the third column returns as the mirror flag. Example: columns (2, 0, 0), (0,
  // 3, 0), (0, 0, -4) give scale (2, 3, 4), Z = (0, 0, 1) and mirror, whose third column is again
  // (0, 0, -4).
  return new QmCartesianTransformation3d(frame.GetPlacement(), scale, (bits & kQmBehaviourMirror) != 0);
}

std::ostream& operator<<(std::ostream& out, const QmGeneralTransformation3d& t) {
  out << "QmGeneralTransformation3d" << '\n' << t.m_sMatrix << '\n';
  return out;
}
