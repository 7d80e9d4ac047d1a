#pragma once
// QmMarkupLeaderStub: the stub of a leader: its values and the indexes
// of the anchors they apply to. No type identity.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmMarkupLeaderStub : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmMarkupLeaderStub)

 public:
  // No value, no index.
  QmMarkupLeaderStub() = default;
  QmMarkupLeaderStub(const QmMarkupLeaderStub&) = default;
  // Frees the indexes, then the values.
  ~QmMarkupLeaderStub() override;

  QmTArray<double> m_adValues;
  QmTArray<int> m_aiAnchors;
};
