#pragma once
// QmMarkupGraphics: a markup made of graphics only. Type id 1000624,
// PRC type 502.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmStep.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmMarkup.h"

class QM_KERNEL_API QmMarkupGraphics : public QmMarkup {
  QM_IDENTITY(QmMarkupGraphics)

 public:
  QmMarkupGraphics() = default;
  QmMarkupGraphics(const QmMarkupGraphics&) = default;
  ~QmMarkupGraphics() override;

  // A copy of the same kind (count 0).
  QmMarkup* Clone() const override { return new QmMarkupGraphics(*this); }
  // The pair the markup was read with.
  uint32_t GetPRCTypeAndSubType(uint32_t& type, uint32_t& subtype) const override {
    type = m_uiPRCType;
    subtype = m_uiPRCSubType;
    return 0;
  }

  // The PRC markup type and subtype the markup was read with.
  uint32_t m_uiPRCType = 0;
  uint32_t m_uiPRCSubType = 0;
  // The entity the markup is drawn from, may be null (then only its
  // tessellation draws it).
  QmCstPtr<QmStep> m_pGraphicsEntity;
};
