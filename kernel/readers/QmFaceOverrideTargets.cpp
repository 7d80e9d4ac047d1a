// The faces of a part by key, and an entry's overrides on those of a key.
#include "readers/QmFaceOverrideTargets.h"

#include <memory>
#include <set>
#include <utility>

#include "core/QmGraphics.h"
#include "product/QmProductInformationEntry.h"
#include "product/QmProductOccurrence.h"
#include "product/QmStepEntityReference.h"
#include "readers/QmSpecifictreatement.h"
#include "representation/QmReferenceOnTopoItem.h"

namespace {

constexpr uint32_t kTypeFace = 1000009;

}  // namespace

QmFaceOverrideTargets::QmFaceOverrideTargets(QmProductOccurrence* occurrence) {
  if (occurrence != nullptr) CreateTopologyReferences(occurrence, kTypeFace, nullptr, m_aFaces, m_oByKey);
}

void QmFaceOverrideTargets::Collect(QmCountedPtrArray<QmStepEntityReference>& out,
                                    const QmProductInformationEntry* entry, uint32_t key) const {
  if (entry == nullptr) return;
  // A face is known by its topology item, else by its tessellation record.
  std::set<std::pair<const void*, uint32_t>> seen;
  const auto range = m_oByKey.equal_range(key);
  for (auto it = range.first; it != range.second; ++it) {
    const QmReferenceOnTopoItem* face = it->second;
    if (face == nullptr || face->m_uiKind != kTypeFace) continue;
    const void* owner = face->m_aItems.GetCount() != 0
                            ? static_cast<const void*>(face->m_aItems[0])
                            : face->m_pStoredTessellation != nullptr
                                  ? static_cast<const void*>(face->m_pStoredTessellation.Get())
                                  : static_cast<const void*>(face->m_pComputedTessellation.Get());
    const uint32_t index = face->m_aIndexes.GetCount() != 0 ? face->m_aIndexes[0] : 0;
    if (!seen.insert({owner, index}).second) continue;
    // Each override refers to a face reference of its own.
    QmCstPtr<QmReferenceOnTopoItem> target(new QmReferenceOnTopoItem(*face));
    const std::unique_ptr<QmGraphics> graphics(QmSpecifictreatement::NewCurrentGraphicsOf(target.Get()));
    QmCstPtr<QmStepEntityReference> reference;
    QmSpecifictreatement::ApplyStyleOverride(reference, entry, target.Get(), graphics.get(), false, false);
    if (reference != nullptr) out.Append(reference.Get());
  }
}
