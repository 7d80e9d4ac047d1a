/*
 * Supplies the default behaviour shared by the kinds of transformation and manages the cached
 * inverse that each object owns. Most operations here are neutral answers or failure codes for a
 * derived class to replace. IsEqual, IsMirror, Compose and the stream operator are instead built
 * on the virtual IsEqualWithin, GetMatrix and Dump, so they work for a kind that overrides those.
 */
#include "transformation/QmTransformation3d.h"

#include <ostream>

#include "transformation/QmGeneralTransformation3d.h"
#include "transformation/QmMatrix.h"
#include "transformation/QmTransformationStreamServices.h"

QM_CHECK_IDENTITY(QmTransformation3d, QmMemoryManageableObject);

namespace {
constexpr double kDoubleEpsilon = 2.220446049250313e-16;
}

QmTransformation3d::QmTransformation3d(const QmTransformation3d& other) : QmMemoryManageableObject(other) {
  // The matrix is duplicated, not shared, because each object deletes its own.
  if (other.m_pInverseMatrix != nullptr) m_pInverseMatrix = new QmMatrix(*other.m_pInverseMatrix);
}

QmTransformation3d& QmTransformation3d::operator=(const QmTransformation3d& other) {
  if (this == &other) return *this;
  QmMemoryManageableObject::operator=(other);
  // The copy is made before the old cache is deleted, so an exception from the allocation leaves
  // the old cache in place.
  QmMatrix* copy = other.m_pInverseMatrix != nullptr ? new QmMatrix(*other.m_pInverseMatrix) : nullptr;
  delete m_pInverseMatrix;
  m_pInverseMatrix = copy;
  return *this;
}

QmTransformation3d::~QmTransformation3d() { ClearInverseCache(); }

void QmTransformation3d::ClearInverseCache() const {
  delete m_pInverseMatrix;
  // Resetting the pointer makes a second call harmless. The method can be const because the field
  // is mutable.
  m_pInverseMatrix = nullptr;
}

int32_t QmTransformation3d::WriteByPlugin(QmModelFileWriterData* writerData) {
  auto entry = TransformationStreamServices().writeByPlugin;
  return entry ? entry(*this, writerData) : -1;
}

void QmTransformation3d::Dump(std::ostream& out) const { out << '\n'; }

uint32_t QmTransformation3d::Serialize(QmSerialization&) { return 0; }
uint32_t QmTransformation3d::Deserialize(QmDeserialization&) { return 1; }
// A transformation's pre-pass describes its type in the file's schema.
uint32_t QmTransformation3d::PrepareSerializationPRC(QmSerialization& writer) { return SerializeSchemaPRC(writer); }
uint32_t QmTransformation3d::SerializePRC(QmSerialization&) { return 0; }
uint32_t QmTransformation3d::SerializeSchemaPRC(QmSerialization&) { return 0; }
uint32_t QmTransformation3d::DeserializePRC(QmDeserialization&) { return 1; }

double QmTransformation3d::GetMaxScale() const { return 0.0; }

int32_t QmTransformation3d::TransformVector(QmgVector3d&, bool) const { return -1; }

int32_t QmTransformation3d::GetMatrix(QmMatrix&) const { return -1; }

bool QmTransformation3d::IsIdentityWithin(const double&, const double&, const double&) const { return false; }

bool QmTransformation3d::IsEqual(const QmTransformation3d& other) const {
  return IsEqualWithin(other, kDoubleEpsilon);
}

bool QmTransformation3d::IsEqualWithin(const QmTransformation3d&, double) const { return false; }

QmTransformation3d* QmTransformation3d::Clone() const { return nullptr; }

bool QmTransformation3d::IsMirror() const {
  QmMatrix m;
  // m starts as the identity, so a GetMatrix that writes nothing leads to false.
  GetMatrix(m);
  return m.GetDeterminant() < 0.0;
}

QmTransformation3d* QmTransformation3d::Compose(const QmTransformation3d& other) const {
  QmMatrix a, b;
  GetMatrix(a);
  other.GetMatrix(b);
  // The order matters: if this moves x by 1 and other doubles it, x = 3 maps to 7, not 8.
  a *= b;
  return new QmGeneralTransformation3d(a);
}

std::ostream& operator<<(std::ostream& out, const QmTransformation3d& t) {
  t.Dump(out);
  return out;
}
