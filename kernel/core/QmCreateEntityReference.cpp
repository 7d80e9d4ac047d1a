// The entity reference made for an entity, with the entity's graphics.
#include "base/QmStrongAssertFailed.h"
#include "core/QmGraphics.h"
#include "core/QmStep.h"
#include "product/QmStepEntityReference.h"

QmStepEntityReference* CreateEntityReferenceTo(QmStep* entity, QmCstPtr<QmStepEntityReference>& out) {
  out.Reset();
  if (entity == nullptr) return nullptr;
  // The pool answers null when it has no memory.
  QmCstPtr<QmStepEntityReference> reference(new QmStepEntityReference(entity));
  if (!reference) ThrowStrongAssertFailed();
  const QmGraphics* graphics = entity->GetGraphics();
  reference->SetGraphics(graphics != nullptr ? new QmGraphics(*graphics) : new QmGraphics);
  out = reference;
  return out.Get();
}
