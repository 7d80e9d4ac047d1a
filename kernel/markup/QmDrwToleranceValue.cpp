/*
 * Deep-copies a tolerance value and the values nested in it. Each value is copied with its parts
 * shared, then the parts are replaced by duplicates; DeepCopy links these copies in source order
 * and stops at a value already met.
 */
#include "markup/QmDrwToleranceValue.h"

#include <unordered_set>

#include "core/QmHandOut.h"

QM_CHECK_IDENTITY(QmDrwToleranceValue, QmMemoryManageableObject);

QmDrwToleranceValue::~QmDrwToleranceValue() = default;

namespace {

// The value alone with its own parts; no nested value.
QmDrwToleranceValue* CopyValueAlone(const QmDrwToleranceValue& source) {
  auto* copy = new QmDrwToleranceValue(source);
  // The member-wise copy still points at the source's nested value. Clearing it lets DeepCopy set
  // the link, and leaves the last copy ending the chain.
  copy->m_pNested = static_cast<QmDrwToleranceValue*>(nullptr);
  if (source.m_pPerUnit) copy->m_pPerUnit = new QmDrwTolerancePerUnit(*source.m_pPerUnit);
  if (source.m_pProjectedZone) copy->m_pProjectedZone = new QmDrwProjectedZone(*source.m_pProjectedZone);
  if (source.m_pFirstExtra) copy->m_pFirstExtra = new QmDrwValue(*source.m_pFirstExtra);
  if (source.m_pSecondExtra) copy->m_pSecondExtra = new QmDrwValue(*source.m_pSecondExtra);
  return copy;
}

}  // namespace

QmDrwToleranceValue* QmDrwToleranceValue::DeepCopy() const {
  // Holds the head while the chain grows, so an exception on the way releases the copies made so
  // far.
  QmCstPtr<QmDrwToleranceValue> first(CopyValueAlone(*this));
  std::unordered_set<const QmDrwToleranceValue*> met{this};
  QmDrwToleranceValue* last = first.Get();
  for (const QmDrwToleranceValue* v = m_pNested.Get(); v != nullptr && met.insert(v).second; v = v->m_pNested.Get()) {
    last->m_pNested = CopyValueAlone(*v);
    last = last->m_pNested.Get();
  }
  return QmHandOut(first);
}
