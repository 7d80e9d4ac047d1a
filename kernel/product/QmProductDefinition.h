#pragma once
// QmProductDefinition: the definition of a product of the assembly tree
// (type id 1000045): its representation items, its relationships to the
// definitions it is made of and the definitions that use it (counted),
// its bounding box and its product information, which it owns alone. A
// new definition already holds a generic product information.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmExclusivePtr.h"
#include "core/QmStep.h"
#include "core/QmTypeIdentity.h"
#include "product/QmProductInformation.h"
#include "qmkgeom/QmgBox.h"
#include "product/QmProductLoadState.h"

class QmProductRelationship;
class QmRepresentationItem;

class QM_KERNEL_API QmProductDefinition : public QmStep {
  QM_IDENTITY(QmProductDefinition)

 public:
  // An empty box, and a new QmProductInformationGeneric as its product
  // information.
  QmProductDefinition();
  QmProductDefinition(const QmProductDefinition&) = delete;
  QmProductDefinition& operator=(const QmProductDefinition&) = delete;
  // Deletes the product information and releases the lists.
  ~QmProductDefinition() override;

  QmProductInformation* GetProductInformation() const { return m_pProductInformation.Get(); }
  // Keeps the information as its own: nothing when it is already held;
  // otherwise the former one is deleted, and one that somebody else counts
  // is replaced by its Clone. Null detaches.
  void SetProductInformation(QmProductInformation* information);

  // Appends the item (one more reference) to the representation items.
  void AddRepresentationItem(QmRepresentationItem* item);
  // The relationship's related definition lists this definition among its
  // sub-products, then the relationship is appended (counted) to this
  // definition's relationships. A null relationship or one without related
  // definition ends in ThrowStrongAssertFailed.
  void AddRelationship(QmProductRelationship* relationship);
  // The relationship's related definition drops this definition from its
  // sub-products (even when the relationship is not listed here); then the
  // first equal entry of the relationships is removed. A null relationship
  // or one without related definition ends in ThrowStrongAssertFailed.
  void RemoveRelationship(QmProductRelationship* relationship);
  // Appends the entity (counted) to the sub-products; duplicates allowed.
  void AddSubProduct(QmStep* entity);
  // Removes the first sub-product equal to the entity; nothing when it is
  // not listed.
  void RemoveSubProduct(const QmStep* entity);

  QmCountedPtrArray<QmStep> m_aRepresentationItems;
  QmCountedPtrArray<QmStep> m_aRelationships;
  QmCountedPtrArray<QmStep> m_aSubProducts;
  QmCountedPtrArray<QmStep> m_aMarkups;
  QmCountedPtrArray<QmStep> m_aViews;
  uint64_t m_aullValues[4] = {0, 0, 0, 0};
  QmgBoundingBox m_oBoundingBox;
  QmExclusivePtr<QmProductInformation> m_pProductInformation;
  QmProductLoadState m_sLoadState;
  void* m_apReserved[6] = {};
};
