#pragma once
// QmAnnotationTreeElement: a node of the annotation tree that carries
// linked items (links to the model entities it refers to), each held by a
// counted reference. Type id 1000710, PRC type 506.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmMarkupLinkedItem.h"
#include "view/QmAnnotationEntity.h"

class QM_KERNEL_API QmAnnotationTreeElement : public QmAnnotationEntity {
  QM_IDENTITY(QmAnnotationTreeElement)

 public:
  // No linked item.
  QmAnnotationTreeElement() = default;
  // The QmStep part copied; no linked item.
  QmAnnotationTreeElement(const QmAnnotationTreeElement& other) : QmAnnotationEntity(other) {}
  QmAnnotationTreeElement& operator=(const QmAnnotationTreeElement&) = delete;
  // Releases every linked item.
  ~QmAnnotationTreeElement() override;

  // The copy holds a new copy of each linked item, in order.
  QmAnnotationEntity* Clone(const MarkupArray* oldMarkups, const MarkupArray* newMarkups,
                            const ViewArray* oldViews, const ViewArray* newViews) const override;
  // A copy without linked items.
  QmAnnotationEntity* CloneShallow() const override;
  // A plain tree element has no deep copy: null.

  QmCountedPtrArray<QmMarkupLinkedItem> m_aLinkedItems;

 protected:
  void CopyLinkedItemsInto(QmAnnotationTreeElement& copy) const;
};
