#pragma once
// QmKRiFrameParam: the measures of a frame drawn around a markup text
// (length, height, offset, radius, two corners and three halves), all 0
// until a drawing computes them. No type identity.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmKRiFrameParam : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmKRiFrameParam)

 public:
  QmKRiFrameParam() = default;
  QmKRiFrameParam(const QmKRiFrameParam&) = default;
  ~QmKRiFrameParam() override;

  float m_fLength = 0.0f;
  float m_fHeight = 0.0f;
  float m_fOffset = 0.0f;
  float m_fRadius = 0.0f;
  float m_fX0 = 0.0f;
  float m_fY0 = 0.0f;
  float m_fX1 = 0.0f;
  float m_fY1 = 0.0f;
  float m_fHalfLength = 0.0f;
  float m_fHalfHeight = 0.0f;
  float m_fQuarterHeight = 0.0f;
};
