#pragma once
// QmKRiReference: a reference drawing item: a text with its font and
// the symbol size. Type id 6, kind chain 6, 13, 1.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmStringWithFont.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmKRiLink.h"

class QM_KERNEL_API QmKRiReference : public QmKRiLink {
  QM_IDENTITY(QmKRiReference)
  QM_KRI_CLONE(QmKRiReference)

 public:
  // A null text and font name.
  QmKRiReference() = default;
  QmKRiReference(const QmKRiReference&) = default;
  // Releases the text, then the QmKRiLink part.
  ~QmKRiReference() override;

  QmStringWithFont m_sText;
  // The symbol size copied out; true.
  bool GetSymbolSize(double out[2]) const {
    CopySymbolSizeOut(m_adSymbolSize, out);
    return true;
  }

  double m_adSymbolSize[2] = {0.0, 0.0};
};
