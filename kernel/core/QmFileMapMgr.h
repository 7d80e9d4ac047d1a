#pragma once
// QmFileMapMgr: a block of data of the out-of-core store, either a view on
// a mapped file (when it has a path) or a plain heap buffer (when the path
// is empty). A process-wide counter counts the live instances. Mapping a
// file and filling the buffer come with the store's users; a new manager
// has a null path, no mapping and no buffer.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmFileMapMgr : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmFileMapMgr)

 public:
  // A null path; counter + 1.
  QmFileMapMgr();
  // Keeps the path (its body shared), no mapping yet; counter + 1.
  explicit QmFileMapMgr(const QmString& path);
  QmFileMapMgr(const QmFileMapMgr&) = delete;
  QmFileMapMgr& operator=(const QmFileMapMgr&) = delete;
  // Without a path frees the heap buffer; with one deletes the file when
  // it exists. Counter - 1.
  ~QmFileMapMgr() override;

  // The number of managers alive in the process.
  static int32_t GetNumberOfInstances();

  QmString m_sPath;
  // The mapping of the file and the view on it, when mapped (unset here).
  void* m_pMappingHandle = nullptr;
  // The view of the mapped file, or the heap buffer (AllocateZeroed) when
  // the path is empty.
  void* m_pView = nullptr;
  // The number of bytes of the view or buffer (0 when unknown); readers of
  // the image stay within it.
  uint64_t m_ullSize = 0;
};
