#pragma once
// QmMultiFileContext: the file write data of the file structures that one
// write spreads a model over, and the one whose entities are current: a
// linked item written in one file structure whose target lives in the
// current one names it by the current structure's position in the list and
// the target's key. Its lists are not owned.
//
// QmMultiFileContextGuard keeps the current file data across a scope (a
// pre-pass that switches it) and restores it when the scope ends.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"

class QmSerializationHelper;

class QM_KERNEL_API QmMultiFileContext {
 public:
  // Appends the file data unless it is listed; its position.
  uint32_t AddFileData(QmSerializationHelper* data);
  // The position of the file data in the list, -1 when absent.
  int32_t FindFileData(const QmSerializationHelper* data) const;
  QmSerializationHelper* GetCurrentFileData() const { return m_pCurrent; }
  void SetCurrentFileData(QmSerializationHelper* data) { m_pCurrent = data; }

 private:
  std::vector<QmSerializationHelper*> m_aFileData;
  QmSerializationHelper* m_pCurrent = nullptr;
};

class QM_KERNEL_API QmMultiFileContextGuard {
 public:
  // Remembers the context's current file data (a null context keeps
  // nothing).
  explicit QmMultiFileContextGuard(QmMultiFileContext* context)
      : m_pContext(context), m_pSaved(context != nullptr ? context->GetCurrentFileData() : nullptr) {}
  ~QmMultiFileContextGuard() {
    if (m_pContext != nullptr) m_pContext->SetCurrentFileData(m_pSaved);
  }
  QmMultiFileContextGuard(const QmMultiFileContextGuard&) = delete;
  QmMultiFileContextGuard& operator=(const QmMultiFileContextGuard&) = delete;

 private:
  QmMultiFileContext* m_pContext;
  QmSerializationHelper* m_pSaved;
};
