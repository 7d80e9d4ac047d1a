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

  // Stores the pair unchanged; 0.
  uint32_t SetPRCTypeAndSubType(uint32_t type, uint32_t subtype) {
    m_uiPRCType = type;
    m_uiPRCSubType = subtype;
    return 0;
  }
  // The kernel's graphics kinds: 1 text, 2 dimension, 3 circle centre, 4
  // measurement point, 5 locator, 6 datum, 7 welding, 8 fastener, 9
  // roughness, 10 feature control frame, 11 other; 0 none. Setting a kind
  // stores its PRC pair (a dimension of kind 0); reading gives the kind of
  // the stored pair.
  void SetGraphicsKind(uint32_t kind);
  uint32_t GetGraphicsKind() const;
  // Type 2 with the subtype of the dimension kind (0 to 18).
  void SetDimensionKind(uint32_t dimensionKind);
  // The dimension kind of a stored type 2; 0 otherwise.
  uint32_t GetDimensionKind() const;
  bool HasDimensionType() const { return m_uiPRCType == 2; }
  // Releases the tessellation of the representation item the markup is
  // drawn from.
  void ReleaseGraphicsData() override;

  // The PRC markup type and subtype the markup was read with.
  uint32_t m_uiPRCType = 0;
  uint32_t m_uiPRCSubType = 0;
  // The entity the markup is drawn from, may be null (then only its
  // tessellation draws it).
  QmCstPtr<QmStep> m_pGraphicsEntity;
};
