#pragma once
// QmStripe: one strip of triangles while strips are being built from a
// triangle list: its point indexes, the working blocks of the builder and
// the strip kind (3 when new).
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmStripe : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmStripe)

 public:
  static constexpr uint8_t kDefaultKind = 3;

  QmStripe() = default;
  QmStripe(const QmStripe&) = delete;
  QmStripe& operator=(const QmStripe&) = delete;
  // Frees the three working blocks (sibling-library memory), then the
  // index array.
  ~QmStripe() override;

  QmTArray<int> m_aIndexes;
  void* m_pBlock0 = nullptr;
  void* m_pBlock1 = nullptr;
  void* m_pBlock2 = nullptr;
  uint32_t m_uiLength = 0;
  uint8_t m_ucKind = kDefaultKind;
  int32_t m_iNext = -1;
};

// The strips of one tessellation.
class QM_KERNEL_API QmArrayOfStripes : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmArrayOfStripes)

 public:
  QmArrayOfStripes() = default;
  QmArrayOfStripes(const QmArrayOfStripes&) = delete;
  QmArrayOfStripes& operator=(const QmArrayOfStripes&) = delete;
  ~QmArrayOfStripes() override;
};
