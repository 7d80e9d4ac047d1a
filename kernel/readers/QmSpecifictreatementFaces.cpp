// The graphics an override of a face or other topology entity starts from,
// and the overrides of an entry on the faces of a part that carry a key.
#include "core/QmGraphics.h"
#include "core/QmTopoItem.h"
#include "product/QmProductOccurrence.h"
#include "readers/QmFaceOverrideTargets.h"
#include "readers/QmSpecifictreatement.h"
#include "representation/QmReferenceOnTopoItem.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/anytessdata/QmStoredFaceTessData.h"

namespace {

constexpr uint32_t kTypeFace = 1000009;

// A default block with the style, behaviour and identifiers of a face
// record.
QmGraphics* NewRecordGraphics(uint16_t style, uint16_t behaviour, const uint32_t identifiers[3]) {
  auto* graphics = new QmGraphics();
  graphics->m_usStyle = style;
  graphics->m_usBehaviour = behaviour;
  graphics->m_uiCADIdentifier = identifiers[0];
  graphics->m_uiCADPersistentIdentifier = identifiers[1];
  graphics->m_uiPRCUniqueIdentifier = identifiers[2];
  return graphics;
}

// The face record a face reference names in its stored, else its computed,
// tessellation; null past the records.
QmGraphics* NewFaceRecordGraphics(const QmReferenceOnTopoItem& reference) {
  if (reference.m_aIndexes.GetCount() == 0) return nullptr;
  const uint32_t index = reference.m_aIndexes[0];
  if (const QmAnyTessData* stored = reference.m_pStoredTessellation.Get()) {
    uint32_t count = 0;
    const QmStoredFaceTessData* faces = stored->GetFaces(&count);
    if (faces == nullptr || index >= count) return nullptr;
    const QmStoredFaceTessData& face = faces[index];
    const uint16_t style = face.m_aStyles.GetCount() != 0 ? face.m_aStyles[0] : kQmNoStyle;
    return NewRecordGraphics(style, face.m_usBehaviour, face.m_auiIdentifiers);
  }
  if (const QmBaseTessData* computed = reference.m_pComputedTessellation.Get()) {
    const QmFaceTessData* face = computed->GetFaceTessData(index);
    if (face == nullptr) return nullptr;
    const uint32_t identifiers[3] = {face->m_uiIdentifier, face->m_uiPersistentIdentifier,
                                     face->m_uiUniqueIdentifier};
    return NewRecordGraphics(face->m_usStyle, face->m_usBehaviour, identifiers);
  }
  return nullptr;
}

}  // namespace

QmGraphics* QmSpecifictreatement::NewCurrentGraphicsOf(const QmStep* entity) {
  if (entity == nullptr) return nullptr;
  const auto* reference = dynamic_cast<const QmReferenceOnTopoItem*>(entity);
  if (reference == nullptr) return entity->GetGraphics() != nullptr ? new QmGraphics(*entity->GetGraphics()) : nullptr;
  const QmTopoItem* item = reference->m_aItems.GetCount() != 0 ? reference->m_aItems[0] : nullptr;
  if (item != nullptr && item->GetGraphics() != nullptr) return new QmGraphics(*item->GetGraphics());
  if (reference->m_uiKind == kTypeFace) return NewFaceRecordGraphics(*reference);
  return nullptr;
}

void QmSpecifictreatement::CollectFaceOverrides(QmCountedPtrArray<QmStepEntityReference>& out,
                                                const QmProductInformationEntry* entry,
                                                QmProductOccurrence* occurrence, uint32_t key) {
  if (entry == nullptr || occurrence == nullptr) return;
  QmFaceOverrideTargets(occurrence).Collect(out, entry, key);
}
