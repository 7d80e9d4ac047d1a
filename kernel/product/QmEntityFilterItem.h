#pragma once
// QmEntityFilterItem: a filter criterion on given entities, held by
// counted references (entity references, QmStepEntityReference, in the
// model; any entity is accepted). Type id 1000075.
#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "core/QmPRCAllBase.h"
#include "core/QmStep.h"
#include "core/QmTypeIdentity.h"
#include "product/QmFilterItem.h"

class QM_KERNEL_API QmEntityFilterItem : public QmFilterItem {
  QM_IDENTITY(QmEntityFilterItem)

 public:
  // Not inclusive, no entity.
  QmEntityFilterItem() = default;
  // The filter-item part copied, then storage of exactly the source's
  // count in which every entity reference is a new QmStepEntityReference
  // (a copy of its QmStep part, the same referenced entity and flags, no
  // coordinate system); any other entity is shared (one more reference). A
  // null slot in the source is a broken invariant (ThrowStrongAssertFailed).
  QmEntityFilterItem(const QmEntityFilterItem& other);
  // The same copy in place of the current entities.
  QmEntityFilterItem& operator=(const QmEntityFilterItem& other);
  // Releases every entity.
  ~QmEntityFilterItem() override;

  // Adds a reference to a representation item, product definition,
  // product relationship or product occurrence: 0, also when a member
  // reference already targets that very entity (nothing added). Another
  // kind: -1. A null entity ends in ThrowStrongAssertFailed.
  int32_t AddEntity(const QmCstPtr<QmStep>& entity);

  QmCountedPtrArray<QmPRCAllBase> m_apEntities;
};
