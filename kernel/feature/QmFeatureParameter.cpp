#include "feature/QmFeatureParameter.h"

#include "transformation/QmTransformation3d.h"

QM_CHECK_IDENTITY(QmFeatureParameter, QmMemoryManageableObject);
QM_CHECK_IDENTITY(QmFeatureParameterSingle, QmFeatureParameter);
QM_CHECK_IDENTITY(QmFeatureParameterCopy, QmFeatureParameter);
QM_CHECK_IDENTITY(QmFeatureParameterArray, QmFeatureParameter);

namespace {

// The other parameter as the same class as self, or null when its type id
// differs (or the value does).
template <class P>
const P* SameKind(const P& self, const QmFeatureParameter& other) {
  if (other.GetType() != self.GetType() || other.m_uiValue != self.m_uiValue) return nullptr;
  return static_cast<const P*>(&other);
}

}  // namespace

QmFeatureParameter::~QmFeatureParameter() = default;
QmFeatureParameterSingle::~QmFeatureParameterSingle() = default;
QmFeatureParameterCopy::~QmFeatureParameterCopy() = default;
QmFeatureParameterArray::~QmFeatureParameterArray() = default;

bool QmFeatureParameterSingle::IsEqual(const QmFeatureParameter& other) const {
  const auto* same = SameKind(*this, other);
  return same != nullptr && same->m_pEntity.Get() == m_pEntity.Get();
}

bool QmFeatureParameterCopy::IsEqual(const QmFeatureParameter& other) const {
  const auto* same = SameKind(*this, other);
  return same != nullptr && same->m_pEntity.Get() == m_pEntity.Get();
}

bool QmFeatureParameterArray::IsEqual(const QmFeatureParameter& other) const {
  const auto* same = SameKind(*this, other);
  if (same == nullptr || same->m_apEntities.GetCount() != m_apEntities.GetCount()) return false;
  for (uint32_t i = 0; i < m_apEntities.GetCount(); ++i)
    if (same->m_apEntities.GetAt(i) != m_apEntities.GetAt(i)) return false;
  return true;
}
