#pragma once
// QmMarkupLinkEntries: the markups of an older stream keep their links as
// chains of link entries (old markup linked items): from the entry in the
// markup's list, through entries that each step down one relationship of
// the product structure, to the entry naming what the link refers to.
// When product definitions become occurrences these chains become
// markup linked items: a chain's top entry is reached at the definition
// it names something in, and the linked item made there takes that
// definition's occurrence as context; the markup's leaders follow the
// entries they named.
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"

class QmAnnotationEntity;
class QmLinkedItem;
class QmMarkup;
class QmMarkupLinkedItem;
class QmPRCAllBase;
class QmProductOccurrence;
class QmStep;

// The entries of one conversion step: direct entries (no parent, each
// once), and relationships with the parent handed down along each (each
// parent once).
struct QmMarkupLinkEntrySort {
  QmCountedPtrArray<QmLinkedItem> m_aDirect;
  QmCountedPtrArray<QmStep> m_aRelationships;
  QmCountedPtrArray<QmLinkedItem> m_aHandedDown;
};

// Where the chains of the markups met in a conversion end: for each top
// entry, the markups and the first position of their list whose chain
// ends there.
class QM_KERNEL_API QmMarkupLinkEntryIndex {
 public:
  void AddMarkup(QmMarkup& markup);
  const std::vector<std::pair<QmCstPtr<QmMarkup>, uint32_t>>* Find(const QmLinkedItem* top) const;

 private:
  std::unordered_map<const QmLinkedItem*, std::vector<std::pair<QmCstPtr<QmMarkup>, uint32_t>>> m_oTops;
  std::unordered_map<const QmMarkup*, bool> m_oAdded;
};

class QM_KERNEL_API QmMarkupLinkEntries {
 public:
  // The top entry of the chain that starts at the entry (a chain that
  // comes back ends at the last entry before the return).
  static const QmLinkedItem* GetTopEntry(const QmLinkedItem* entry);
  // Sorts entries into the lists; a null entry is a strong-assertion
  // failure.
  static void SortLinkEntries(const QmLinkedItem* const* entries, uint32_t count, QmMarkupLinkEntrySort& sort);
  // The same for the entries of every markup of the annotation entities,
  // which the index records.
  static void SortMarkupLinkEntries(const QmCountedPtrArray<QmAnnotationEntity>& entities, QmMarkupLinkEntrySort& sort,
                                    QmMarkupLinkEntryIndex& index);
  // The markups of a definition without relationships: one linked item
  // per entry, in entry order, without context; leaders follow.
  static void RebuildMarkupLinkedItems(const QmCountedPtrArray<QmAnnotationEntity>& entities);
  // A direct entry becomes a linked item with the occurrence as context,
  // placed in the first markup (among its target's fathers, then the
  // index) one of whose chains ends at it. 0, or -1 when it was not
  // converted.
  static int32_t RebuildLinkedItemForEntry(QmLinkedItem& entry, QmProductOccurrence* occurrence,
                                           const QmMarkupLinkEntryIndex& index);
  // A linked item for no entity or for a representation item, a
  // reference on a topological item, a markup or a leader; null for
  // anything else.
  static QmMarkupLinkedItem* MakeMarkupLinkedItem(QmPRCAllBase* entity);
};
