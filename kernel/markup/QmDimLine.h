#pragma once
// QmDimLine: the dimension line of a dimension: its two end symbols, its
// two extension lines (counted references), its colour, its width, the
// points of its two parts and, for a curvilinear dimension, the curve it
// runs along. Type id 1000636.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmDimExtentionLine.h"
#include "markup/QmDimLineSymbol.h"
#include "representation/QmCurve.h"
#include <memory>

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
  // Frees the two point blocks, then releases the references, the last
  // declared first.
  ~QmDimLine() override;

  QmCstPtr<QmDimLineSymbol> m_pFirstSymbol;
  QmCstPtr<QmDimLineSymbol> m_pSecondSymbol;
  QmCstPtr<QmDimExtentionLine> m_pFirstExtension;
  QmCstPtr<QmDimExtentionLine> m_pSecondExtension;
  uint32_t m_uiKind = 0;
  uint16_t m_usColor = 65535;
  float m_fWidth = 1.0f;
  Points m_aParts[2];
  // A third symbol, the line word, real and value, and two optional records (owned); the line code is the kind, the style the colour, the line float the width.
  QmCstPtr<QmDimLineSymbol> m_pThirdSymbol;
  uint16_t m_usLineWord = 0;
  double m_dLineReal = 0.0;
  uint32_t m_uiLineValue = 0;
  struct FlagRecord {
    bool m_bFirst = false;
    bool m_bSecond = false;
    double m_dValue = 0.0;
    float m_fValue = 0.0f;
    uint16_t m_usValue = 0;
  };
  struct ValueRecord {
    uint32_t m_uiCode = 0;
    double m_dFirst = 0.0;
    double m_dSecond = 0.0;
  };
  std::unique_ptr<FlagRecord> m_pFlagRecord;
  std::unique_ptr<ValueRecord> m_pValueRecord;
  // The curve holder: the curve item a curvilinear dimension's line runs
  // along (its curve and interval, in model space); null for a straight
  // line. Shared.
  QmCstPtr<QmCurve> m_pCurve;
};
