/*
 * Translates between the kernel's graphics and dimension kinds and the stored PRC type and
 * subtype, which are the only record of the kind.
 */
#include "markup/QmMarkupGraphics.h"

#include "markup/QmMarkupDimension.h"
#include "representation/QmRepresentationItem.h"

QM_CHECK_IDENTITY(QmMarkupGraphics, QmMarkup);

QmMarkupGraphics::~QmMarkupGraphics() = default;

namespace {

// The PRC type of each graphics kind 1 to 11 (the dimension and the
// feature control frame take their subtypes apart).
constexpr uint32_t kKindTypes[12] = {0, 1, 2, 5, 11, 10, 7, 13, 8, 12, 9, 15};

}  // namespace

void QmMarkupGraphics::SetGraphicsKind(uint32_t kind) {
  // Dimensions take their subtype from QmMarkupDimension, not from the table.
  if (kind == 2) {
    SetDimensionKind(0);
    return;
  }
  m_uiPRCType = kind < 12 ? kKindTypes[kind] : 0;
  // Kind 10 is stored as (9, 1) and kind 11 as (15, 4).
  m_uiPRCSubType = kind == 10 ? 1 : kind == 11 ? 4 : 0;
}

uint32_t QmMarkupGraphics::GetGraphicsKind() const {
  // Type 15 stands for kind 11 only with subtype 4; the loop below ignores the subtype, so (9, 0)
  // also reads as kind 10.
  if (m_uiPRCType == 15) return m_uiPRCSubType == 4 ? 11 : 0;
  for (uint32_t kind = 1; kind < 11; ++kind)
    if (kKindTypes[kind] == m_uiPRCType) return kind;
  return 0;
}

void QmMarkupGraphics::SetDimensionKind(uint32_t dimensionKind) {
  m_uiPRCType = 2;
  m_uiPRCSubType = QmMarkupDimension::GetPRCDimensionSubType(dimensionKind);
}

uint32_t QmMarkupGraphics::GetDimensionKind() const {
  if (m_uiPRCType != 2) return 0;
  // The lowest kind with the stored subtype wins; an unmatched subtype gives 0, the same as kind
  // 0.
  for (uint32_t kind = 0; kind < 19; ++kind)
    if (QmMarkupDimension::GetPRCDimensionSubType(kind) == m_uiPRCSubType) return kind;
  return 0;
}

void QmMarkupGraphics::ReleaseGraphicsData() {
  // The cast gives null for a missing entity or one of another class, and nothing is released.
  if (auto* item = dynamic_cast<QmRepresentationItem*>(m_pGraphicsEntity.Get())) item->RemoveTessellation(true);
}
