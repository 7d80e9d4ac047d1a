#pragma once
// The deep copy of the views and annotation entities of a part definition
// or a product occurrence, in the order their links need: the views first,
// so that the view sets of the annotation entities find their views'
// copies; then the annotation entities (one without a deep copy of its own
// is shared); then each copied view takes the copies of its other
// annotations. addView and addEntity put a copy into the clone.
#include "base/QmStrongAssertFailed.h"
#include "core/QmCloneRegistry.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "view/QmAnnotationEntity.h"
#include "view/QmView.h"

template <class AddView, class AddEntity>
void DeepCloneViewsAndAnnotations(const QmCountedPtrArray<QmView>& views,
                                  const QmCountedPtrArray<QmAnnotationEntity>& entities, QmCloneRegistry& registry,
                                  AddView addView, AddEntity addEntity) {
  for (uint32_t i = 0; i < views.GetCount(); ++i) {
    QmView* view = views.GetAt(i);
    if (view == nullptr) ThrowStrongAssertFailed();
    QmCstPtr<QmView> copy(view->DeepClone(registry));
    addView(copy.Get());
  }
  for (uint32_t i = 0; i < entities.GetCount(); ++i) {
    QmAnnotationEntity* entity = entities.GetAt(i);
    if (entity == nullptr) ThrowStrongAssertFailed();
    QmCstPtr<QmAnnotationEntity> copy(entity->DeepClone(registry));
    addEntity(copy ? copy.Get() : entity);
  }
  for (uint32_t i = 0; i < views.GetCount(); ++i) {
    QmView* view = views.GetAt(i);
    if (auto* copy = dynamic_cast<QmView*>(registry.GetClone(view))) view->CopyAnnotationsInto(*copy, registry);
  }
}
