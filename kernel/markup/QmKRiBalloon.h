#pragma once
// QmKRiBalloon: a balloon drawing item: a text with its font and the
// symbol size. Type id 16, kind chain 16, 13, 1.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmStringWithFont.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmKRiLink.h"

class QM_KERNEL_API QmKRiBalloon : public QmKRiLink {
  QM_IDENTITY(QmKRiBalloon)
  QM_KRI_CLONE(QmKRiBalloon)

 public:
  // A null text and font name.
  QmKRiBalloon() = default;
  QmKRiBalloon(const QmKRiBalloon&) = default;
  // Releases the text, then the QmKRiLink part.
  ~QmKRiBalloon() override;

  QmStringWithFont m_sText;
  // The symbol size copied out; true.
  bool GetSymbolSize(double out[2]) const {
    CopySymbolSizeOut(m_adSymbolSize, out);
    return true;
  }

  double m_adSymbolSize[2] = {0.0, 0.0};
};
