#pragma once
// QmProductRelationship: the use of one product definition inside another
// (type id 1000046): the child definition (counted), its placement in the
// parent and its filter (both exclusive: a shared one is copied), two
// arrays of relationship items kept sorted by address without duplicates
// (counted references: linked items, QmProductRelationshipItem in the
// first and QmOldMarkupLinkedItem in the second, or entity references
// carrying graphics), and a flag word of which bit 0 is readable and
// settable.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "core/QmExclusivePtr.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmStep.h"
#include "core/QmTypeIdentity.h"
#include "product/QmFilter.h"
#include "transformation/QmCartesianTransformation3d.h"

class QmProductDefinition;

class QM_KERNEL_API QmProductRelationship : public QmStep {
  QM_IDENTITY(QmProductRelationship)

 public:
  // Everything empty.
  QmProductRelationship();
  // The child counted; the placement and the filter kept exclusively (a
  // shared one is replaced by a copy). Null is allowed for each.
  QmProductRelationship(QmProductDefinition* child, QmCartesianTransformation3d* placement, QmFilter* filter);
  QmProductRelationship(const QmProductRelationship&) = delete;
  QmProductRelationship& operator=(const QmProductRelationship&) = delete;
  // Releases the child and the items, deletes the placement and filter.
  ~QmProductRelationship() override;

  QmProductDefinition* GetRelatedDefinition() const { return m_pRelatedDefinition.Get(); }
  QmProductDefinition* GetChild() const { return m_pRelatedDefinition.Get(); }
  void SetRelatedDefinition(QmProductDefinition* definition);

  QmCartesianTransformation3d* GetPlacement() const { return m_pPlacement.Get(); }
  // Exclusive: a shared placement is copied. Null clears.
  void SetPlacement(QmCartesianTransformation3d* placement);
  QmFilter* GetFilter() const { return m_pFilter.Get(); }
  // Exclusive: a shared filter is copied; the same filter again changes
  // nothing. Null clears.
  void SetFilter(QmFilter* filter);

  // Insert keeping the array sorted by address; an item already present
  // (or null) is not inserted.
  void InsertItem1(QmMemoryManageableObject* item);
  void InsertItem2(QmMemoryManageableObject* item);
  // Append without order: SortItems must run before the next search.
  void AppendItem1(QmMemoryManageableObject* item);
  void AppendItem2(QmMemoryManageableObject* item);
  // Binary search by address: the index, or -1.
  uint32_t FindItem1(const QmMemoryManageableObject* item) const;
  uint32_t FindItem2(const QmMemoryManageableObject* item) const;
  // Binary search, then removal (later elements move down). The former
  // index, or -1 when absent.
  uint32_t RemoveItem1(const QmMemoryManageableObject* item);
  uint32_t RemoveItem2(const QmMemoryManageableObject* item);
  // Both arrays sorted by address, ascending.
  void SortItems();

  bool GetFlag() const { return (m_uiFlags & 1u) != 0; }
  // Sets or clears bit 0; returns the former flags with bit 0 cleared.
  uint32_t SetFlag(bool on);

  QmCstPtr<QmProductDefinition> m_pRelatedDefinition;
  QmExclusivePtr<QmCartesianTransformation3d> m_pPlacement;
  QmExclusivePtr<QmFilter> m_pFilter;
  QmCountedPtrArray<QmMemoryManageableObject> m_aItems1;
  QmCountedPtrArray<QmMemoryManageableObject> m_aItems2;
  uint32_t m_uiFlags = 0;
};
