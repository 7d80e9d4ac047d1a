#pragma once
// QmDimLine: the dimension line of a dimension: its two end symbols, its
// two extension lines (counted references), its colour, its width and the
// points of its two parts. Type id 1000636.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmDimExtentionLine.h"
#include "markup/QmDimLineSymbol.h"

class QM_KERNEL_API QmDimLine : public QmMemoryManageableObject {
  QM_IDENTITY(QmDimLine)

 public:
  // A block of points (three doubles each) on the plain heap.
  struct Points {
    double* m_pdPoints = nullptr;
    uint32_t m_uiCount = 0;
  };

  // No symbol, no extension line, colour 65535, width 1.0, no point.
  QmDimLine() = default;
  QmDimLine(const QmDimLine&) = delete;
  QmDimLine& operator=(const QmDimLine&) = delete;
  // Frees the two point blocks, then releases the four references, the
  // last declared first.
  ~QmDimLine() override;

  QmCstPtr<QmDimLineSymbol> m_pFirstSymbol;
  QmCstPtr<QmDimLineSymbol> m_pSecondSymbol;
  QmCstPtr<QmDimExtentionLine> m_pFirstExtension;
  QmCstPtr<QmDimExtentionLine> m_pSecondExtension;
  uint32_t m_uiKind = 0;
  uint16_t m_usColor = 65535;
  float m_fWidth = 1.0f;
  Points m_aParts[2];
};
