#pragma once
// The legacy links of a markup and of its leaders. A markup read from an
// older native stream keeps its links as old markup linked items, held by
// an array in its linked pointer attribute (additional data of kind
// 10151); a leader of such a markup names one of them through its own
// linked pointer attribute.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmArrayOfOldMarkupLinkedItem;
class QmMarkup;
class QmMarkupLeader;
class QmOldMarkupLinkedItem;

class QM_KERNEL_API QmMarkupOldLinks {
 public:
  // The markup's array of old linked items, or null when it has none.
  static QmArrayOfOldMarkupLinkedItem* GetOldLinkedItems(const QmMarkup& markup);
  // The number of old linked items and the one at a position (null out of
  // range).
  static uint32_t GetOldLinkedItemCount(const QmMarkup& markup);
  static QmOldMarkupLinkedItem* GetOldLinkedItem(const QmMarkup& markup, uint32_t index);
  // The position of the item among the markup's old linked items, -1 when
  // absent.
  static int32_t FindOldLinkedItem(const QmMarkup& markup, const QmOldMarkupLinkedItem* item);
  // Adds the item once (the array is made and attached when absent).
  static void AddOldLinkedItem(QmMarkup& markup, QmOldMarkupLinkedItem* item);
  // Removes the item when present.
  static void RemoveOldLinkedItem(QmMarkup& markup, const QmOldMarkupLinkedItem* item);

  // The old linked item a leader names, or null.
  static QmOldMarkupLinkedItem* GetLeaderOldLink(const QmMarkupLeader& leader);
  // The leader names the item (null: the leader's attribute is removed).
  static void SetLeaderOldLink(QmMarkupLeader& leader, QmOldMarkupLinkedItem* item);
};
