#pragma once
// QmPatterns: the session's table of fill patterns, each held by a
// counted reference. No type identity.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"
#include "view/QmPattern.h"

class QM_KERNEL_API QmPatterns : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmPatterns)

 public:
  // No pattern.
  QmPatterns() = default;
  QmPatterns(const QmPatterns&) = default;
  // Releases every pattern.
  ~QmPatterns() override;

  QmCountedPtrArray<QmPattern> m_apPatterns;
};
