#pragma once
// QmMarkupDimension: a dimension markup: its main and dual values (owned
// alone), its dimension line, extension line and funnel (counted
// references) and its prefix and suffix texts. Type id 1000617, PRC type
// 502.
#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "core/QmCstPtr.h"
#include "core/QmExclusivePtr.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmDimExtentionLine.h"
#include "markup/QmDimFunnel.h"
#include "markup/QmDimLine.h"
#include "markup/QmDimValue.h"
#include "markup/QmMarkup.h"
#include "markup/QmMarkupTextProperties.h"
#include <cstdint>

class QM_KERNEL_API QmMarkupDimension : public QmMarkup {
  QM_IDENTITY(QmMarkupDimension)

 public:
  // The QmMarkup defaults; no value, no line, null texts.
  QmMarkupDimension() = default;
  // The QmMarkup copy; each value duplicated and held by the copy alone;
  // lines, funnel and text properties shared; texts and fields copied.
  QmMarkupDimension(const QmMarkupDimension& other);
  QmMarkupDimension& operator=(const QmMarkupDimension&) = delete;
  // Releases the two texts, the three counted references, then deletes
  // the two values (whatever other holders think); then the QmMarkup
  // part.
  ~QmMarkupDimension() override;

  // A copy of the same kind (count 0).
  QmMarkup* Clone() const override { return new QmMarkupDimension(*this); }
  // Type 2, the PRC subtype of the dimension type.
  uint32_t GetPRCTypeAndSubType(uint32_t& type, uint32_t& subtype) const override;
  // The PRC dimension subtype of a dimension kind (0 to 18); 0 for any
  // other kind.
  static uint32_t GetPRCDimensionSubType(uint32_t dimensionKind);

  QmExclusivePtr<QmDimValue> m_pMainValue;
  QmExclusivePtr<QmDimValue> m_pDualValue;
  QmCstPtr<QmDimLine> m_pLine;
  QmCstPtr<QmDimExtentionLine> m_pExtensionLine;
  QmCstPtr<QmDimFunnel> m_pFunnel;
  QmString m_sPrefix;
  QmString m_sSuffix;
  // The layout codes of the dimension (the prefix and suffix are its first and second texts).
  QmCstPtr<QmMarkupTextProperties> m_pTextProperties;
  uint32_t m_uiDimensionType = 0;
  double m_dDimensionReal = 0.0;
  uint32_t m_uiCodeA = 0;
  uint32_t m_uiCodeB = 0;
  uint32_t m_uiCodeC = 0;
  uint32_t m_uiCodeD = 0;
  uint32_t m_uiVectorCode = 0;
  double m_adVector[2] = {0.0, 0.0};
  uint16_t m_usWord = 0;
  uint32_t m_uiFirstTripleValue = 0;
  uint16_t m_ausFirstTriple[2] = {0, 0};
  uint32_t m_uiSecondTripleValue = 0;
  uint16_t m_ausSecondTriple[2] = {0, 0};
  uint32_t m_uiValueKind = 0;
};
