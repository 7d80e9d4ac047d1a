/*
 * Copies a tree element in two steps, because its copy constructor leaves the linked items out:
 * Clone then adds new ones, CloneShallow stops there.
 */
#include "view/QmAnnotationTreeElement.h"

#include "base/QmStrongAssertFailed.h"

QM_CHECK_IDENTITY(QmAnnotationTreeElement, QmAnnotationEntity);

QmAnnotationTreeElement::~QmAnnotationTreeElement() = default;

void QmAnnotationTreeElement::CopyLinkedItemsInto(QmAnnotationTreeElement& copy) const {
  for (uint32_t i = 0; i < m_aLinkedItems.GetCount(); ++i) {
    const QmMarkupLinkedItem* item = m_aLinkedItems.GetAt(i);
    // A null slot raises an assertion instead of being skipped, which keeps item i of the copy
    // matching item i of the source.
    if (item == nullptr) ThrowStrongAssertFailed();
    copy.m_aLinkedItems.Append(new QmMarkupLinkedItem(*item));
  }
}

QmAnnotationEntity* QmAnnotationTreeElement::Clone(const MarkupArray*, const MarkupArray*, const ViewArray*,
                                                   const ViewArray*) const {
  auto* copy = new QmAnnotationTreeElement(*this);
  CopyLinkedItemsInto(*copy);
  return copy;
}

QmAnnotationEntity* QmAnnotationTreeElement::CloneShallow() const { return new QmAnnotationTreeElement(*this); }
