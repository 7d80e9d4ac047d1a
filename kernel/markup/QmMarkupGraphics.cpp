#include "markup/QmMarkupGraphics.h"

#include "representation/QmRepresentationItem.h"

QM_CHECK_IDENTITY(QmMarkupGraphics, QmMarkup);

QmMarkupGraphics::~QmMarkupGraphics() = default;

namespace {

// The PRC dimension subtype of each dimension kind 0 to 18.
constexpr uint32_t kDimensionSubtypes[19] = {1, 2, 16, 17, 19, 7, 8, 9, 10, 11, 12, 13, 14, 15, 4, 5, 6, 18, 3};

// The PRC type of each graphics kind 1 to 11 (the dimension and the
// feature control frame take their subtypes apart).
constexpr uint32_t kKindTypes[12] = {0, 1, 2, 5, 11, 10, 7, 13, 8, 12, 9, 15};

}  // namespace

void QmMarkupGraphics::SetGraphicsKind(uint32_t kind) {
  if (kind == 2) {
    SetDimensionKind(0);
    return;
  }
  m_uiPRCType = kind < 12 ? kKindTypes[kind] : 0;
  m_uiPRCSubType = kind == 10 ? 1 : kind == 11 ? 4 : 0;
}

uint32_t QmMarkupGraphics::GetGraphicsKind() const {
  if (m_uiPRCType == 15) return m_uiPRCSubType == 4 ? 11 : 0;
  for (uint32_t kind = 1; kind < 11; ++kind)
    if (kKindTypes[kind] == m_uiPRCType) return kind;
  return 0;
}

void QmMarkupGraphics::SetDimensionKind(uint32_t dimensionKind) {
  m_uiPRCType = 2;
  m_uiPRCSubType = dimensionKind < 19 ? kDimensionSubtypes[dimensionKind] : 0;
}

uint32_t QmMarkupGraphics::GetDimensionKind() const {
  if (m_uiPRCType != 2) return 0;
  for (uint32_t kind = 0; kind < 19; ++kind)
    if (kDimensionSubtypes[kind] == m_uiPRCSubType) return kind;
  return 0;
}

void QmMarkupGraphics::ReleaseGraphicsData() {
  if (auto* item = dynamic_cast<QmRepresentationItem*>(m_pGraphicsEntity.Get())) item->RemoveTessellation(true);
}
