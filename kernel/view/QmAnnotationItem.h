#pragma once
// QmAnnotationItem: one markup in the annotation tree, held by a counted
// reference. Type id 1000701, PRC type 504.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmMarkup.h"
#include "view/QmAnnotationEntity.h"

class QM_KERNEL_API QmAnnotationItem : public QmAnnotationEntity {
  QM_IDENTITY(QmAnnotationItem)

 public:
  // No markup.
  QmAnnotationItem() = default;
  QmAnnotationItem(const QmAnnotationItem&) = default;
  // Releases the markup.
  ~QmAnnotationItem() override;

  // Appends the item's markup (when it has one) to markups unless that
  // pointer is already there; then, when items is given, appends this item
  // to it unless it is already there. Both take one more reference.
  void CollectMarkupAndItem(QmArrayBase<QmCstPtr<QmMarkup>>& markups,
                            QmArrayBase<QmCstPtr<QmAnnotationItem>>* items);
  // The same on arrays of counted-pointer entries with a flag.
  void CollectMarkupAndItemEntries(QmArrayBase<QmCountedPtrEntry<QmMarkup>>& markups,
                                   QmArrayBase<QmCountedPtrEntry<QmAnnotationItem>>* items);

  void CollectMarkups(QmArrayBase<QmCstPtr<QmMarkup>>& markups,
                      QmArrayBase<QmCstPtr<QmAnnotationEntity>>* entities) override;
  void CollectMarkupPairs(QmArrayBase<QmCountedPtrEntry<QmMarkup>>& markups,
                          QmArrayBase<QmCountedPtrEntry<QmAnnotationEntity>>* entities) override;

  // The copy holds the markup found at the same index of newMarkups when
  // both markup arrays are given with the same count and the markup is in
  // oldMarkups; otherwise a copy of the markup (QmCopyAnnotationMarkup).
  QmAnnotationEntity* Clone(const MarkupArray* oldMarkups, const MarkupArray* newMarkups,
                            const ViewArray* oldViews, const ViewArray* newViews) const override;
  // The copy shares the markup.
  QmAnnotationEntity* CloneShallow() const override;
  // The copy holds the markup's recorded clone; without one, the markup's
  // DeepClone (recorded as its clone, with its linked items). The copy is recorded as this item's clone; an item already
  // copied in the registry gives its recorded clone.
  QmAnnotationEntity* DeepClone(QmCloneRegistry& registry) const override;

  QmMarkup* GetMarkup() const { return m_pMarkup.Get(); }

  // The markup's bounding box (QmMarkup::ComputeBoundingBox): its status;
  // 200 when the item holds no markup.
  uint32_t ComputeMarkupBoundingBox(QmgBox& box) const;
  // Whether the markup is shown under the father's attributes and the
  // filters (QmMarkup::IsShownByLayerFilters); false without markup.
  bool IsMarkupShown(QmCascadedAttributes& father, const QmArrayBase<QmCstPtr<QmFilter>>& filters) const;

  QmCstPtr<QmMarkup> m_pMarkup;
};
