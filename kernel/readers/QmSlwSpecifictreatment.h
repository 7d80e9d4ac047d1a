#pragma once
// QmSlwSpecifictreatment: the treatment of the product trees of the Slw
// reader. UpdateTree completes the configurations whose component files
// were missing from the reader's missing-file registry (every
// configuration below the root, or with the read option off only those
// flagged 512) and then destroys the registry, which takes its containers
// out of the tree.
#include <memory>

#include "readers/QmSlwMissingFileRegistry.h"
#include "readers/QmSpecifictreatement.h"

class QM_KERNEL_API QmSlwSpecifictreatment : public QmSpecifictreatement {
 public:
  static constexpr uint32_t kCompleteFlag = 512;

  int32_t UpdateTree() override;
  void ResetFileRegistry() override;
  void* GetFileRegistry() override;
  // Takes the registry over (one already held is destroyed).
  void SetMissingFiles(QmSlwMissingFileRegistry* registry);

  std::unique_ptr<QmSlwMissingFileRegistry> m_pMissingFiles;
};

// A new unbound treatment owned by the caller; null when memory runs out.
QM_KERNEL_API QmSpecifictreatement* CreateQmSlwSpecifictreatment();
