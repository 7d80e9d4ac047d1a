#pragma once
// QmDimExtentionLine: an extension line of a dimension, with the symbol at
// its end, which it owns alone. Type id 1000634.
#include "base/QmKernelExport.h"
#include "core/QmExclusivePtr.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmDimLineSymbol.h"
#include "markup/QmDimFunnel.h"
#include <cstdint>

class QM_KERNEL_API QmDimExtentionLine : public QmMemoryManageableObject {
  QM_IDENTITY(QmDimExtentionLine)

 public:
  // No symbol.
  QmDimExtentionLine() = default;
  // A symbol of its own, copied from the source's.
  QmDimExtentionLine(const QmDimExtentionLine& other);
  QmDimExtentionLine& operator=(const QmDimExtentionLine&) = delete;
  // Deletes the symbol.
  ~QmDimExtentionLine() override;

  QmExclusivePtr<QmDimLineSymbol> m_pSymbol;
  // The funnel (owned alone), two sub-records, a real, the style index and a float.
  struct SubRecord {
    uint8_t m_ucFlag = 1;
    double m_dFirst = 2.0;
    double m_dSecond = 2.0;
  };
  QmExclusivePtr<QmDimFunnel> m_pFunnel;
  SubRecord m_oFirst;
  SubRecord m_oSecond;
  double m_dExtensionReal = 0.0;
  uint16_t m_usStyle = 65535;
  float m_fExtensionFloat = 0.0f;
};
