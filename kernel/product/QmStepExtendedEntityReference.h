#pragma once
// QmStepExtendedEntityReference: an entity reference that also names the
// product occurrence in whose context the entity is seen (type id 1000604,
// PRC type 0); the base of the markup, feature, constraint and publication
// linked items.
//
// Owners of linked items (markups, views, publications, features,
// constraints) register themselves as cyclic-reference fathers of the
// item's entity and occurrence (additional data of kind 10200), and detach
// their items before they are released, so that the counted references
// that run both ways can reach zero.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmTypeIdentity.h"
#include "product/QmStepEntityReference.h"

class QmProductOccurrence;

class QM_KERNEL_API QmStepExtendedEntityReference : public QmStepEntityReference {
  QM_IDENTITY(QmStepExtendedEntityReference)

 public:
  // No entity, no occurrence.
  QmStepExtendedEntityReference() = default;
  // Both counted (either may be null).
  QmStepExtendedEntityReference(QmPRCAllBase* entity, QmProductOccurrence* occurrence);
  // The entity reference copy, the occurrence shared.
  QmStepExtendedEntityReference(const QmStepExtendedEntityReference& other) = default;
  // Releases the occurrence, then the entity.
  ~QmStepExtendedEntityReference() override;

  QmProductOccurrence* GetOccurrence() const;
  // Counted assignment; no father bookkeeping (see SetReferencedItems).
  void SetOccurrence(QmProductOccurrence* occurrence);

  // Records father: on the occurrence's fathers when withOccurrence and
  // there is an occurrence; then on the entity's fathers. -1 when there is
  // no entity or it is not of a referencable kind (nothing recorded on
  // it), else the result of the record (0).
  uint32_t AddReferenceFather(QmPRCAllBase* father, bool withOccurrence);
  // The reverse: removed from the occurrence's fathers when asked; then 0
  // without entity, -1 for a non-referencable entity, else the result of
  // the removal (0 done, -1 when the entity has no fathers).
  uint32_t RemoveReferenceFather(QmPRCAllBase* father, bool withOccurrence);
  // Points the reference at new targets for an owner: the owner leaves the
  // fathers of the old entity and occurrence, the new ones are stored, and
  // the owner (when given) becomes a father of each new one. With none and
  // none it detaches the item from both. The old targets are released
  // after the bookkeeping.
  void SetReferencedItems(QmPRCAllBase* entity, QmProductOccurrence* occurrence, QmPRCAllBase* owner);

  // Counted; held through the QmStep root so that this header does not
  // need the occurrence class.
  QmCstPtr<QmStep> m_pOccurrence;
};
