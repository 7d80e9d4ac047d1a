#pragma once
// QmDrwProjectedZone: the projected tolerance zone of a drawing tolerance
// (type id 1000656): a text and a plain block of data, a null string and
// no block by default. The content comes with the markup model.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"
#include <optional>

class QM_KERNEL_API QmDrwProjectedZone : public QmMemoryManageableObject {
  QM_IDENTITY(QmDrwProjectedZone)

 public:
  QmDrwProjectedZone() = default;
  // The zone value and the optional real copied; the plain block stays
  // the source's (the copy has none).
  QmDrwProjectedZone(const QmDrwProjectedZone& other);
  QmDrwProjectedZone& operator=(const QmDrwProjectedZone&) = delete;
  // Frees the block (SafeFree), then the text.
  ~QmDrwProjectedZone() override;

  QmString m_sText;
  // Allocated with AllocateZeroed; owned.
  void* m_pData = nullptr;
  // The zone value (the text, this value and flag) and an optional real.
  double m_dValue = 0.0;
  uint8_t m_ucFlag = 0;
  std::optional<double> m_oOptionalReal;
};
