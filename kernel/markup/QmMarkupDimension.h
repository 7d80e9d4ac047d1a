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

class QM_KERNEL_API QmMarkupDimension : public QmMarkup {
  QM_IDENTITY(QmMarkupDimension)

 public:
  // The QmMarkup defaults; no value, no line, null texts.
  QmMarkupDimension() = default;
  QmMarkupDimension(const QmMarkupDimension&) = delete;
  QmMarkupDimension& operator=(const QmMarkupDimension&) = delete;
  // Releases the two texts, the three counted references, then deletes
  // the two values (whatever other holders think); then the QmMarkup
  // part.
  ~QmMarkupDimension() override;

  QmExclusivePtr<QmDimValue> m_pMainValue;
  QmExclusivePtr<QmDimValue> m_pDualValue;
  QmCstPtr<QmDimLine> m_pLine;
  QmCstPtr<QmDimExtentionLine> m_pExtensionLine;
  QmCstPtr<QmDimFunnel> m_pFunnel;
  QmString m_sPrefix;
  QmString m_sSuffix;
};
