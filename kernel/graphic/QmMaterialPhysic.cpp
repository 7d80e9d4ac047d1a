/*
 * Implements the physical material kinds as fixed rows of doubles behind a common base. The base
 * does the comparing and the checked reading through the virtual GetValueCount and GetValues, so a
 * derived kind supplies its row and count. A list of values is stored in the given order except in
 * the isotropic kind, which rearranges it.
 */
#include "graphic/QmMaterialPhysic.h"

#include <cmath>

QM_CHECK_IDENTITY(QmMaterialPhysic, QmPRCBase);

QmMaterialPhysic::~QmMaterialPhysic() = default;

QmMaterialPhysic* QmMaterialPhysic::Clone() const { return new QmMaterialPhysic(*this); }

// A derived kind also passes the kind test of its base: a plain QmMaterialPhysic compared with a
// QmMaterialFiber gets past it, then fails on 0 against 13 values.
bool QmMaterialPhysic::IsEqual(const QmMaterialPhysic& other) const {
  return other.IsKindOf(GetType()) && CompareValues(other);
}

bool QmMaterialPhysic::CompareValues(const QmMaterialPhysic& other) const {
  const uint32_t n = GetValueCount();
  if (n != other.GetValueCount()) return false;
  const double* a = GetValues();
  const double* b = other.GetValues();
  // The + 1.0 keeps the tolerance above zero for values near 0. At 1000 the limit is about
  // 1.001e-9, so a gap of 5e-10 passes and 2e-9 does not. The negated < makes NaN and infinite
  // values unequal, even to themselves.
  for (uint32_t i = 0; i < n; ++i)
    if (!(std::fabs(a[i] - b[i]) < (std::fmax(std::fabs(a[i]), std::fabs(b[i])) + 1.0) * 1e-12)) return false;
  return true;
}

double QmMaterialPhysic::GetValue(uint32_t position) const {
  // The range test also keeps the null row of the base kind, whose count is 0, from being read.
  // With 6 values, position 6 gives -1.0, the same answer as a value not set.
  return position < GetValueCount() ? GetValues()[position] : -1.0;
}

QM_CHECK_IDENTITY(QmMaterialFiber, QmMaterialPhysic);

QmMaterialFiber::QmMaterialFiber() {
  for (double& v : m_adValues) v = -1.0;
}

QmMaterialFiber::QmMaterialFiber(const double values[kValueCount]) {
  // The array parameter is really a pointer, so the caller must supply at least 13 readable
  // doubles; the length is not checked.
  for (uint32_t i = 0; i < kValueCount; ++i) m_adValues[i] = values[i];
}

// A hand-written copy constructor must pass other to the base, or the QmPRCBase part would be
// default-constructed instead of copied.
QmMaterialFiber::QmMaterialFiber(const QmMaterialFiber& other) : QmMaterialPhysic(other) {
  for (double& v : m_adValues) v = -1.0;
  for (uint32_t i = 0; i < kValueCount; ++i) m_adValues[i] = other.m_adValues[i];
}

QmMaterialFiber::~QmMaterialFiber() = default;

QM_CHECK_IDENTITY(QmMaterialHoneyComb, QmMaterialPhysic);

QmMaterialHoneyComb::QmMaterialHoneyComb() {
  for (double& v : m_adValues) v = -1.0;
}

QmMaterialHoneyComb::QmMaterialHoneyComb(const double values[kValueCount]) {
  for (uint32_t i = 0; i < kValueCount; ++i) m_adValues[i] = values[i];
}

QmMaterialHoneyComb::QmMaterialHoneyComb(const QmMaterialHoneyComb& other) : QmMaterialPhysic(other) {
  for (double& v : m_adValues) v = -1.0;
  for (uint32_t i = 0; i < kValueCount; ++i) m_adValues[i] = other.m_adValues[i];
}

QmMaterialHoneyComb::~QmMaterialHoneyComb() = default;

QM_CHECK_IDENTITY(QmMaterialOrthotropic2D, QmMaterialPhysic);

QmMaterialOrthotropic2D::QmMaterialOrthotropic2D() {
  for (double& v : m_adValues) v = -1.0;
}

QmMaterialOrthotropic2D::QmMaterialOrthotropic2D(const double values[kValueCount]) {
  for (uint32_t i = 0; i < kValueCount; ++i) m_adValues[i] = values[i];
}

QmMaterialOrthotropic2D::QmMaterialOrthotropic2D(const QmMaterialOrthotropic2D& other) : QmMaterialPhysic(other) {
  for (double& v : m_adValues) v = -1.0;
  for (uint32_t i = 0; i < kValueCount; ++i) m_adValues[i] = other.m_adValues[i];
}

QmMaterialOrthotropic2D::~QmMaterialOrthotropic2D() = default;

QM_CHECK_IDENTITY(QmMaterialOrthotropic3D, QmMaterialPhysic);

QmMaterialOrthotropic3D::QmMaterialOrthotropic3D() {
  for (double& v : m_adValues) v = -1.0;
}

QmMaterialOrthotropic3D::QmMaterialOrthotropic3D(const double values[kValueCount]) {
  for (uint32_t i = 0; i < kValueCount; ++i) m_adValues[i] = values[i];
}

QmMaterialOrthotropic3D::QmMaterialOrthotropic3D(const QmMaterialOrthotropic3D& other) : QmMaterialPhysic(other) {
  for (double& v : m_adValues) v = -1.0;
  for (uint32_t i = 0; i < kValueCount; ++i) m_adValues[i] = other.m_adValues[i];
}

QmMaterialOrthotropic3D::~QmMaterialOrthotropic3D() = default;

QM_CHECK_IDENTITY(QmMaterialIsotropic, QmMaterialPhysic);

QmMaterialIsotropic::QmMaterialIsotropic() {
  for (double& v : m_adValues) v = -1.0;
}

QmMaterialIsotropic::QmMaterialIsotropic(const double values[kValueCount]) {
  // Inputs 4 and 5 go to slots 6 and 7, inputs 6 and 7 to slots 4 and 5. Each slot occurs once, so
  // none stays uninitialised. Feeding GetValues() back through this constructor would swap the two
  // pairs again.
  static const uint32_t kPositions[kValueCount] = {0, 1, 2, 3, 6, 7, 4, 5};
  for (uint32_t i = 0; i < kValueCount; ++i) m_adValues[kPositions[i]] = values[i];
}

QmMaterialIsotropic::QmMaterialIsotropic(const QmMaterialIsotropic& other) : QmMaterialPhysic(other) {
  for (double& v : m_adValues) v = -1.0;
  // The source row is already in stored order, so it is copied straight, without kPositions.
  for (uint32_t i = 0; i < kValueCount; ++i) m_adValues[i] = other.m_adValues[i];
}

QmMaterialIsotropic::~QmMaterialIsotropic() = default;

QM_CHECK_IDENTITY(QmMaterialAnisotropic, QmMaterialPhysic);

QmMaterialAnisotropic::QmMaterialAnisotropic() {
  for (double& v : m_adValues) v = -1.0;
}

QmMaterialAnisotropic::QmMaterialAnisotropic(const double values[kValueCount]) {
  for (uint32_t i = 0; i < kValueCount; ++i) m_adValues[i] = values[i];
}

QmMaterialAnisotropic::QmMaterialAnisotropic(const QmMaterialAnisotropic& other) : QmMaterialPhysic(other) {
  for (double& v : m_adValues) v = -1.0;
  for (uint32_t i = 0; i < kValueCount; ++i) m_adValues[i] = other.m_adValues[i];
}

QmMaterialAnisotropic::~QmMaterialAnisotropic() = default;
