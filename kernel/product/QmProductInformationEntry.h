#pragma once
// QmProductInformationEntry: one reader-specific entry of a product
// information: a list of texts, flag bits and two small integers. The
// readers' per-format treatments give the entries their meaning; the
// product information owns its entries and copies them with itself.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmString.h"

class QM_KERNEL_API QmProductInformationEntry {
 public:
  QmProductInformationEntry() = default;
  QmProductInformationEntry(const QmProductInformationEntry&) = default;
  QmProductInformationEntry& operator=(const QmProductInformationEntry&) = default;
  virtual ~QmProductInformationEntry();

  // A new entry of the same class with the same content.
  virtual QmProductInformationEntry* Clone() const;
  // Same texts (unit by unit), same flags, same integers.
  virtual bool IsEqual(const QmProductInformationEntry& other) const;

  std::vector<QmString> m_aTexts;
  uint32_t m_uiFlags = 0;
  int32_t m_iValue0 = 0;
  int32_t m_iValue1 = 0;
};
