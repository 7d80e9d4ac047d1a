#pragma once
// QmVPicturePattern: a vector picture fill pattern. Type id 1001504
// (shared with a topology mapper), PRC type 726.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "view/QmPattern.h"

class QM_KERNEL_API QmVPicturePattern : public QmPattern {
  QM_IDENTITY(QmVPicturePattern)

 public:
  QmVPicturePattern() = default;
  QmVPicturePattern(const QmVPicturePattern&) = default;
  ~QmVPicturePattern() override;
};
