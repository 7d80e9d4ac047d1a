/*
 * Keeps two vectors in step, entry i of one belonging to entry i of the other, so whatever adds or
 * removes a reference must do the same to its bit. References are pushed first and activated later
 * by matching their entity.
 */
#include "accessor/visitor/ZRVQEntityReferenceStack.h"

#include "base/QmStrongAssertFailed.h"
#include "product/QmStepEntityReference.h"

ZRVQEntityReferenceStack::ZRVQEntityReferenceStack() = default;
ZRVQEntityReferenceStack::~ZRVQEntityReferenceStack() = default;

void ZRVQEntityReferenceStack::Push(const QmCstPtr<QmStepEntityReference>& reference) {
  m_aReferences.push_back(reference);
  // Starts clear even when an earlier reference to the same entity is active; only a later
  // Activate sets it.
  m_aActive.push_back(false);
}

void ZRVQEntityReferenceStack::Pop() {
  if (m_aReferences.empty()) return;
  m_aReferences.pop_back();
  m_aActive.pop_back();
}

void ZRVQEntityReferenceStack::Clear() {
  m_aReferences.clear();
  m_aActive.clear();
}

void ZRVQEntityReferenceStack::SetBits(const QmPRCAllBase* entity, bool on) {
  for (std::size_t i = 0; i < m_aReferences.size(); ++i) {
    const QmStepEntityReference* reference = m_aReferences[i].Get();
    if (reference == nullptr) ThrowStrongAssertFailed();
    // The loop does not stop at the first match: with references to A, B, A, Activate(A) sets bits
    // 0 and 2, and one Deactivate(A) clears both.
    if (reference->GetEntity() == entity) m_aActive[i] = on;
  }
}

void ZRVQEntityReferenceStack::Activate(const QmPRCAllBase* entity) { SetBits(entity, true); }
void ZRVQEntityReferenceStack::Deactivate(const QmPRCAllBase* entity) { SetBits(entity, false); }

QmStepEntityReference* ZRVQEntityReferenceStack::GetFirstActive() const {
  for (std::size_t i = 0; i < m_aReferences.size(); ++i) {
    if (m_aActive[i]) return m_aReferences[i].Get();
  }
  return nullptr;
}

QmStepEntityReference* ZRVQEntityReferenceStack::GetAt(uint32_t index) const {
  return index < m_aReferences.size() ? m_aReferences[index].Get() : nullptr;
}
