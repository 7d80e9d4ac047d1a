#pragma once
// QmKRiFrame: the frame drawn around the text of a markup drawing item:
// its kind and its line width, margin and corner size (-1.0: not given,
// the drafting standard decides). No type identity.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmKRiFrame : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmKRiFrame)

 public:
  // Kind 0; line width, margin and corner size -1.0.
  QmKRiFrame() = default;
  QmKRiFrame(const QmKRiFrame&) = default;
  QmKRiFrame& operator=(const QmKRiFrame&) = default;
  ~QmKRiFrame() override;

  uint32_t m_uiKind = 0;
  float m_fLineWidth = -1.0f;
  float m_fMargin = -1.0f;
  float m_fCornerSize = -1.0f;
  uint32_t m_uiFlags = 0;
};
