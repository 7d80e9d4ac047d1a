#pragma once
// QmFCFDftIndicator: an indicator of a feature control frame of a drafting standard. Type id 1000644.
// Its content comes with the markup model.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"
#include "base/QmStringWithFont.h"
#include <vector>

class QM_KERNEL_API QmFCFDftIndicator : public QmMemoryManageableObject {
  QM_IDENTITY(QmFCFDftIndicator)

 public:
  QmFCFDftIndicator() = default;
  QmFCFDftIndicator(const QmFCFDftIndicator&) = default;
  ~QmFCFDftIndicator() override;
  // The indicator code and texts.
  uint32_t m_uiCode = 0;
  std::vector<QmStringWithFont> m_asTexts;
};
