#pragma once
// QmLinePattern: the dashes of a line style: dash and gap lengths, the
// phase, and whether the lengths are real lengths. Type id 1001621
// (shared with an IFC class), PRC type 721.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmPRCBase.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmLinePattern : public QmPRCBase {
  QM_IDENTITY(QmLinePattern)

 public:
  // No dash, phase 0, lengths not real.
  QmLinePattern() = default;
  QmLinePattern(const QmLinePattern&) = default;
  // Frees the dash array.
  ~QmLinePattern() override;

  QmTArray<float> m_afLengths;
  float m_fPhase = 0.0f;
  bool m_bIsRealLength = false;
};
