#pragma once
// ZRVQEntityReferenceStack: the entity references in scope during a walk
// (an occurrence's references, pushed at their enter and popped at their
// leave), each with an active bit that is set while the walk is inside the
// referenced entity. Index 0 is the outermost reference.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"

class QmStepEntityReference;
class QmPRCAllBase;

class QM_KERNEL_API ZRVQEntityReferenceStack {
 public:
  ZRVQEntityReferenceStack();
  ZRVQEntityReferenceStack(const ZRVQEntityReferenceStack&) = delete;
  ZRVQEntityReferenceStack& operator=(const ZRVQEntityReferenceStack&) = delete;
  ~ZRVQEntityReferenceStack();

  // A counted copy of the reference with a clear bit.
  void Push(const QmCstPtr<QmStepEntityReference>& reference);
  // Releases the last reference; nothing on an empty stack.
  void Pop();
  // Releases every reference (what a stopped walk left behind).
  void Clear();
  // Sets (clears) the bit of every reference whose referenced entity is the
  // entity. A null reference on the stack breaks an invariant.
  void Activate(const QmPRCAllBase* entity);
  void Deactivate(const QmPRCAllBase* entity);
  // The outermost active reference, or null.
  QmStepEntityReference* GetFirstActive() const;

  uint32_t GetCount() const { return static_cast<uint32_t>(m_aReferences.size()); }
  bool IsActive(uint32_t index) const { return index < m_aActive.size() && m_aActive[index]; }
  QmStepEntityReference* GetAt(uint32_t index) const;

 private:
  void SetBits(const QmPRCAllBase* entity, bool on);

  std::vector<bool> m_aActive;
  std::vector<QmCstPtr<QmStepEntityReference>> m_aReferences;
};
