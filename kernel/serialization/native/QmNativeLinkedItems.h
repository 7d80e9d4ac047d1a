#pragma once
// QmNativeLinkedItems: the native records of the linked items that product
// relationships carry (streams below version 6300).
//
// Linked-item content, from 3336 (the item takes the next written index
// when the file keeps them, and the next position of the reader's target
// list when read entities enter it): from 5343 bool has-data and the
// data's record (type id 1000078 and its QmStep base content); bool
// has-next and, when set, u32 the written index of the next item of the
// chain, an item written before (from 4195 the reader makes that item the
// next one; below, the reader takes an old-form continuation after the
// index, which it converts into an old markup linked item put after the
// item named, this item keeping an empty next item: the writer refuses a
// next item there); bool has-target, then u32 the target's written index
// and, from 6003, i32 the target's file structure + 1 (0: this file) and,
// for a target of another file structure, its key
// (QmSerialization::SerializeEmbedded; the reader resolves it with
// ReadEntityReferenceByKey, a key that names nothing fails). In a write
// spread over several file structures (QmMultiFileContext of the link
// tables) the target is looked up in the current one.
//
// Old form below 3336: bool has-next, u32 the target's written index and,
// with a next item, that item's old form (no type id). An item with a next
// item points at a product relationship; the reader converts the next item
// into an old markup linked item (its target, and data holding a copy of
// the graphics block of that target) added to the relationship's second
// items, and the item read keeps no next item.
//
// Relationship item (1000076, from 3336): type id, the linked-item
// content, below 5343 bool has-data and the data's record. Old markup
// linked item (1000602): type id and the linked-item content.
//
// Streams below 5343 carry the target of an item chained after a
// relationship item, when that item cannot be named by its written index
// (below 4195, or not written before), as the written index of that
// target in the item's data (additional data of kind 10201 holding one
// integer); the reader makes the chained item again.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"

class QmLinkedItem;
class QmMemoryManageableObject;
class QmOldMarkupLinkedItem;
class QmProductRelationship;
class QmSerialization;
class QmDeserialization;

class QM_KERNEL_API QmNativeLinkedItems {
 public:
  static constexpr uint32_t kLinkedItemTypeId = 1000043;
  static constexpr uint32_t kRelationshipItemTypeId = 1000076;
  static constexpr uint32_t kOldMarkupItemTypeId = 1000602;
  static constexpr uint32_t kDataTypeId = 1000078;
  static constexpr uint32_t kTargetIndexKind = 10201;
  // From this version relationship items exist and linked items carry a
  // type id.
  static constexpr uint32_t kItemsVersion = 3336;
  // From this version the data is part of the linked-item content and the
  // second items of a relationship are written.
  static constexpr uint32_t kDataInContentVersion = 5343;
  // From this version the item named by has-next is itself the next item.
  static constexpr uint32_t kNextByIndexVersion = 4195;

  // The relationship item's record (1000076), the old markup linked
  // item's (from 5343 1000602 and the content) or a plain linked item's
  // (below 3336 the old form without type id, then up to 5342 1000043 and
  // the content; an old markup linked item below 5343 goes out in this
  // form, which its reader reads back as one, refused with data) by the
  // item's class. 1; 0 with the stream error set (an item that the
  // version cannot carry: from 3336 a next item not written before, or any
  // next item below 4195 (except that of a relationship item, carried in
  // its data below 5343), a relationship item below 3336, a
  // next item below 3336 whose item does not point at a product
  // relationship, a target of another file structure below 6003, a target
  // without written index).
  static uint32_t Write(QmLinkedItem& item, QmSerialization& writer);
  // One linked item by type id: below 3336 no type id and a new old
  // markup linked item; from 3336 to 5342 0 none, 1000043 a new old markup
  // linked item, 1000076 a new relationship item; from 5343 0 none,
  // 1000076 or 1000602; any other id fails (error 1). Then its content.
  // 1 (also for none, out null); 0 with the stream error set.
  static int ReadLinkedItem(QmDeserialization& reader, QmCstPtr<QmLinkedItem>& out);

  // The order in which a list of items is written: the list's order,
  // except that an item chained after another item of the list comes
  // before it (so that it has a written index to be named by).
  static std::vector<QmMemoryManageableObject*> WriteOrder(const QmCountedPtrArray<QmMemoryManageableObject>& items);

  // A new old markup linked item with the source's data, next item and
  // target.
  static QmOldMarkupLinkedItem* ConvertToOldMarkupLinkedItem(QmLinkedItem& source);
  // The same; the new item takes the source's position in the reader's
  // target list when the source holds one.
  static QmOldMarkupLinkedItem* ConvertToOldMarkupLinkedItem(QmLinkedItem& source, QmDeserialization& reader);

  // The written index of a target carried in the item's data: the data is
  // made when absent, the kind-10201 item made with one integer or set to
  // exactly that one.
  static void SetLinkedItemTargetIndex(QmLinkedItem& item, int32_t index);
  // True with the index when the data carries one (a kind-10201 item of
  // exactly one integer).
  static bool GetLinkedItemTargetIndex(const QmLinkedItem& item, int32_t& index);
  static void RemoveLinkedItemTargetIndex(QmLinkedItem& item);

  // The pre-pass of an item and of the items chained after it: their
  // data's pre-pass; the items join the linked items that take written
  // indexes, their targets the entities that do (after an item whose
  // target is a product relationship, in the file structure of the related
  // product when the write spreads over several).
  static void PrepareItem(QmLinkedItem& item, QmSerialization& writer);
  // PrepareItem for every linked item of the relationship.
  static void PrepareItems(QmProductRelationship& relationship, QmSerialization& writer);
};
