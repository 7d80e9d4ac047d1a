#pragma once
// QmProductOccurrence: one node of the product tree (type id 1000901, PRC
// type 310). It holds its child occurrences, display filters and entity
// references as arrays of counted pointers, its prototype and external
// data occurrences (counted), and a plain pointer to its parent occurrence
// (set when it is made a child, cleared when it leaves).
//
// This form holds the members and the list operations of the occurrence;
// the part definition, location, product information, markups, deep copy
// and serialization come with the product structure.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "core/QmStep.h"
#include "core/QmTypeIdentity.h"
#include "product/QmFilter.h"
#include "product/QmStepEntityReference.h"
#include "product/QmProductLoadState.h"

class QM_KERNEL_API QmProductOccurrence : public QmStep {
  QM_IDENTITY(QmProductOccurrence)

 public:
  QmProductOccurrence() = default;
  QmProductOccurrence(const QmProductOccurrence&) = delete;
  QmProductOccurrence& operator=(const QmProductOccurrence&) = delete;
  ~QmProductOccurrence() override;

  // ---- children (a null child ends in ThrowStrongAssertFailed) ----------
  // The child's parent becomes this occurrence; the child is appended.
  void AddChild(QmProductOccurrence* child);
  // As AddChild, inserting at the index (appending at or past the end).
  void InsertChild(uint32_t index, QmProductOccurrence* child);
  // Clears the child's parent when it is this occurrence (a child of
  // another occurrence keeps its parent), then removes the first entry of
  // the child. Returns its former index, 0xFFFFFFFF when it was not listed.
  uint32_t RemoveChild(QmProductOccurrence* child);
  // Removes the old child as RemoveChild does and puts the new one at its
  // place, or at the end when the old one was not a child.
  void ReplaceChild(QmProductOccurrence* oldChild, QmProductOccurrence* newChild);

  // ---- display filters and entity references --------------------------------
  // Appends the filter unless the same one is already there.
  void AddDisplayFilter(const QmCstPtr<QmFilter>& filter);
  // Appends the reference (duplicates allowed); a null one is ignored.
  void AddEntityReference(const QmCstPtr<QmStepEntityReference>& reference);
  // Removes the first entry of the reference.
  void RemoveEntityReference(const QmStepEntityReference* reference);
  // The own entity references when there is at least one; otherwise those
  // of the prototype (up the prototype chain); otherwise the own, empty,
  // array. A prototype chain that loops ends at the first repeated
  // occurrence.
  virtual const QmArrayBase<QmCstPtr<QmStepEntityReference>>& GetEntityReferences() const;
  virtual QmArrayBase<QmCstPtr<QmStepEntityReference>>* GetOwnEntityReferences();
  virtual QmArrayBase<QmCstPtr<QmFilter>>* GetDisplayFilters();

  const QmCountedPtrArray<QmProductOccurrence>& GetChildren() const { return m_aChildren; }
  QmProductOccurrence* GetParent() const { return m_pParent; }
  QmProductOccurrence* GetPrototype() const { return m_pPrototype.Get(); }
  void SetPrototype(QmProductOccurrence* prototype) { m_pPrototype = prototype; }
  QmProductOccurrence* GetExternalData() const { return m_pExternalData.Get(); }
  void SetExternalData(QmProductOccurrence* external) { m_pExternalData = external; }

  // Follows prototype links, and external-data links where there is no
  // prototype, to the end of the chain (the last occurrence before a loop
  // closes).
  QmProductOccurrence* FindReferencedOccurrence();

  QmCountedPtrArray<QmProductOccurrence> m_aChildren;
  QmCountedPtrArray<QmFilter> m_aDisplayFilters;
  QmCountedPtrArray<QmStepEntityReference> m_aEntityReferences;
  QmCstPtr<QmProductOccurrence> m_pPrototype;
  QmCstPtr<QmProductOccurrence> m_pExternalData;
  QmProductOccurrence* m_pParent = nullptr;
  QmProductLoadState m_sLoadState;
};
