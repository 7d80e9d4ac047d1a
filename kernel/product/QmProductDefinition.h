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
