#include "serialization/native/QmNativeLinkedItems.h"

#include <memory>
#include <typeinfo>
#include <unordered_set>

#include "core/QmGraphics.h"
#include "core/QmPRCAllBase.h"
#include "core/QmStep.h"
#include "markup/QmOldMarkupLinkedItem.h"
#include "product/QmLinkedItem.h"
#include "product/QmLinkedItemData.h"
#include "product/QmProductRelationship.h"
#include "product/QmProductRelationshipItem.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgAdditionalDataBaseTypes.h"
#include "qmkgeom/QmgStream.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/stream/QmEntityKey.h"
#include "serialization/native/QmExternalFileTable.h"
#include "serialization/stream/QmMultiFileContext.h"
#include "serialization/native/QmNativeBaseContent.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "serialization/stream/QmStreamFailure.h"
#include "serialization/stream/QmStreamWriteFailure.h"

namespace {

constexpr const char16_t* kSource = u"serialization/serialize2";
constexpr uint32_t kPRCVersion = 6300;
constexpr uint32_t kFileIndexVersion = 6003;
constexpr uint32_t kNoIndex = 0xFFFFFFFFu;

int Fail(QmDeserialization& reader, int line, uint32_t code = kQmgStreamCorrupt) {
  return QmStreamFailure(reader, kSource, line, code);
}

uint32_t FailWrite(QmSerialization& writer, int line) { return QmStreamWriteFailure(writer, kSource, line); }

int32_t WrittenIndex(QmSerialization& writer, const QmPRCAllBase* entity) {
  QmSerializationHelper* data = writer.GetFileWriteData();
  return entity != nullptr && data != nullptr ? data->GetWrittenEntityIndex(entity) : -1;
}

// The entity at a position of the reader's target list (null outside it).
QmPRCAllBase* TargetAt(QmDeserialization& reader, uint32_t index) {
  QmDeserializationHelper* data = reader.GetFileReadData();
  return data != nullptr ? data->GetLinkReadTables().GetTarget(index) : nullptr;
}

// The linked item at a position of the reader's target list (null outside
// it or at an entity's position).
QmLinkedItem* LinkItemAt(QmDeserialization& reader, uint32_t index) {
  QmDeserializationHelper* data = reader.GetFileReadData();
  return data != nullptr ? data->GetLinkReadTables().GetLinkItem(index) : nullptr;
}

int32_t WrittenItemIndex(QmSerialization& writer, const QmLinkedItem* item) {
  QmSerializationHelper* data = writer.GetFileWriteData();
  return item != nullptr && data != nullptr ? data->GetLinkWriteTables().GetWrittenItemIndex(item) : -1;
}

// The write data that gives a target its written index: the multi-file
// context's current file data when there is one other than the writer's
// (fileStructure its position in the context; -2 and null when it is not
// listed), else the writer's (fileStructure -1).
QmSerializationHelper* TargetWriteData(QmSerialization& writer, int32_t& fileStructure) {
  fileStructure = -1;
  QmSerializationHelper* own = writer.GetFileWriteData();
  if (own == nullptr) return nullptr;
  const QmMultiFileContext* context = own->GetLinkWriteTables().m_pMultiFileContext;
  QmSerializationHelper* current = context != nullptr ? context->GetCurrentFileData() : nullptr;
  if (current == nullptr || current == own) return own;
  fileStructure = context->FindFileData(current);
  if (fileStructure >= 0) return current;
  fileStructure = -2;
  return nullptr;
}

uint32_t WriteData(QmLinkedItemData& data, QmSerialization& writer) {
  writer.WriteTypeId(QmNativeLinkedItems::kDataTypeId);
  return QmNativeBaseContent::WriteStep(data, writer);
}

int ReadData(QmLinkedItem& item, QmDeserialization& reader) {
  uint32_t type = 0;
  if (!reader.ReadTypeId(&type) || type != QmNativeLinkedItems::kDataTypeId) return Fail(reader, __LINE__);
  QmCstPtr<QmLinkedItemData> data(new QmLinkedItemData);
  if (data.Get() == nullptr) return Fail(reader, __LINE__, kQmgStreamNoMemory);
  if (!QmNativeBaseContent::ReadStep(*data, reader)) return Fail(reader, __LINE__);
  item.SetData(data.Get());
  return 1;
}

// The linked-item content (see the header); next is the item named as the
// next one of the chain (null: none).
uint32_t WriteContent(QmLinkedItem& item, QmSerialization& writer, const QmLinkedItem* next) {
  const uint32_t version = writer.GetVersion();
  if (version < QmNativeLinkedItems::kItemsVersion || version >= kPRCVersion) return FailWrite(writer, __LINE__);
  // The next item is named by the index it was written under: one not
  // written yet (or this item itself) cannot be named, and before 4195 a
  // reader makes an empty item of it; refused rather than lost.
  const int32_t nextIndex = WrittenItemIndex(writer, next);
  if (next != nullptr && (next == &item || nextIndex < 0 || version < QmNativeLinkedItems::kNextByIndexVersion))
    return FailWrite(writer, __LINE__);
  // The item takes a written index, as the reader gives it a position.
  if (QmSerializationHelper* data = writer.GetFileWriteData()) data->GetLinkWriteTables().MarkItemWritten(&item);
  if (version >= QmNativeLinkedItems::kDataInContentVersion) {
    writer.WriteBoolean(item.GetData() != nullptr);
    if (item.GetData() != nullptr && !WriteData(*item.GetData(), writer)) return FailWrite(writer, __LINE__);
  }
  writer.WriteBoolean(next != nullptr);
  if (next != nullptr) writer.WriteUnsignedInteger(static_cast<uint32_t>(nextIndex));
  QmPRCAllBase* target = item.GetTarget();
  // The target is looked up in the current file structure of a write
  // spread over several, else in this one.
  int32_t fileStructure = -1;
  QmSerializationHelper* lookup = TargetWriteData(writer, fileStructure);
  if (fileStructure == -2) return FailWrite(writer, __LINE__);
  const int32_t index = target != nullptr && lookup != nullptr ? lookup->GetWrittenEntityIndex(target) : -1;
  // A target that was not written cannot be named: refused rather than lost;
  // so is one of another structure where the version cannot say which.
  if (target != nullptr && index < 0) return FailWrite(writer, __LINE__);
  if (target != nullptr && fileStructure != -1 && version < kFileIndexVersion) return FailWrite(writer, __LINE__);
  writer.WriteBoolean(target != nullptr);
  if (target != nullptr) {
    writer.WriteUnsignedInteger(static_cast<uint32_t>(index));
    if (version >= kFileIndexVersion) {
      writer.WriteInteger(fileStructure + 1);
      if (fileStructure != -1) writer.SerializeEmbedded(target);
    }
  }
  return 1;
}

// The old form below 3336: has-next, the target's written index, then the
// next item's old form without type id. An item with a next item must
// point at a product relationship (the reader hands the next item to it);
// a chain that comes back to an earlier item has no end and is refused.
uint32_t WriteOldContent(QmLinkedItem& item, QmSerialization& writer) {
  std::unordered_set<const QmLinkedItem*> seen;
  for (const QmLinkedItem* current = &item; current != nullptr; current = current->GetNext()) {
    QmPRCAllBase* target = current->GetTarget();
    const int32_t index = WrittenIndex(writer, target);
    const QmLinkedItem* next = current->GetNext();
    if (index < 0 || !seen.insert(current).second) return FailWrite(writer, __LINE__);
    if (next != nullptr && dynamic_cast<QmProductRelationship*>(target) == nullptr) return FailWrite(writer, __LINE__);
    writer.WriteBoolean(next != nullptr);
    writer.WriteUnsignedInteger(static_cast<uint32_t>(index));
  }
  return 1;
}

// The new form of an old linked item read into a temporary item: an old
// markup linked item with its target and next item (null when that is of
// another kind), whose data holds a copy of the graphics block of the
// last target of the chain.
QmCstPtr<QmOldMarkupLinkedItem> ConvertOldItem(const QmLinkedItem& old) {
  QmLinkedItem* next = old.GetNext();
  if (next != nullptr && dynamic_cast<QmOldMarkupLinkedItem*>(next) == nullptr) return nullptr;
  QmCstPtr<QmOldMarkupLinkedItem> converted(new QmOldMarkupLinkedItem);
  converted->SetTarget(old.GetTarget());
  converted->SetNext(next);
  QmCstPtr<QmLinkedItemData> data(new QmLinkedItemData);
  const auto* last = dynamic_cast<const QmStep*>(old.GetLastTarget());
  if (last != nullptr && last->GetGraphics() != nullptr) data->SetGraphics(new QmGraphics(*last->GetGraphics()));
  converted->SetData(data.Get());
  return converted;
}

// The relationships that took second items, sorted again when the scope
// ends (once, however many items a long chain gave them).
class SortAtEnd {
 public:
  SortAtEnd() = default;
  ~SortAtEnd() {
    for (QmProductRelationship* relationship : m_aRelationships) relationship->SortItems();
  }
  SortAtEnd(const SortAtEnd&) = delete;
  SortAtEnd& operator=(const SortAtEnd&) = delete;
  void Append(QmProductRelationship& relationship, QmMemoryManageableObject* item) {
    if (m_oSeen.insert(&relationship).second) m_aRelationships.push_back(&relationship);
    relationship.AppendItem2(item);
  }

 private:
  std::vector<QmProductRelationship*> m_aRelationships;
  std::unordered_set<const QmProductRelationship*> m_oSeen;
};

// The old form (see WriteOldContent). Without a next item the target must
// be a referencable QmStep; with one, a product relationship, and the next
// item that follows inline is read into a temporary item, converted
// (ConvertOldItem) and added to that relationship's second items. The
// inline items are read one after the other, not nested.
int ReadOldForm(QmLinkedItem& item, QmDeserialization& reader) {
  QmLinkedItem* current = &item;
  QmCstPtr<QmLinkedItem> inlineItem;
  QmProductRelationship* owner = nullptr;
  SortAtEnd sorted;
  for (;;) {
    bool hasNext = false;
    uint32_t index = kNoIndex;
    if (!reader.ReadBoolean(&hasNext) || !reader.ReadUnsignedInteger(&index)) return Fail(reader, __LINE__);
    QmPRCAllBase* target = TargetAt(reader, index);
    auto* relationship = dynamic_cast<QmProductRelationship*>(target);
    if (dynamic_cast<QmStep*>(target) == nullptr) return Fail(reader, __LINE__);
    if (hasNext ? relationship == nullptr : !IsReferencableEntity(target)) return Fail(reader, __LINE__);
    current->SetTarget(target);
    if (owner != nullptr) {
      QmCstPtr<QmOldMarkupLinkedItem> converted = ConvertOldItem(*current);
      if (converted.Get() == nullptr) return Fail(reader, __LINE__);
      sorted.Append(*owner, converted.Get());
    }
    if (!hasNext) return 1;
    owner = relationship;
    inlineItem = new QmLinkedItem;
    current = inlineItem.Get();
  }
}

// The item goes after the last item of the chain that starts at head. The
// walk starts from the item appended to that chain before, when the read
// tables know one: many continuations of one chain cost their number, not
// its square.
void AppendToChain(QmDeserialization& reader, QmLinkedItem& head, QmLinkedItem* item) {
  QmDeserializationHelper* data = reader.GetFileReadData();
  QmLinkReadTables* tables = data != nullptr ? &data->GetLinkReadTables() : nullptr;
  QmLinkedItem* last = &head;
  if (tables != nullptr)
    if (QmLinkedItem* end = tables->GetChainEnd(&head)) last = end;
  std::unordered_set<const QmLinkedItem*> seen{last};
  while (last->GetNext() != nullptr && seen.insert(last->GetNext()).second) last = last->GetNext();
  if (last->GetNext() != nullptr) return;  // a ring: nowhere to append
  last->SetNext(item);
  if (tables != nullptr) tables->SetChainEnd(&head, item);
}

int ReadContent(QmLinkedItem& item, QmDeserialization& reader) {
  const uint32_t version = reader.GetVersion();
  if (version >= kPRCVersion) return Fail(reader, __LINE__);
  if (version < QmNativeLinkedItems::kItemsVersion) return ReadOldForm(item, reader);
  // The item takes a position of the target list, as the writer gave it a
  // written index.
  if (QmDeserializationHelper* data = reader.GetFileReadData();
      data != nullptr && data->GetLinkReadTables().m_bEnterReadEntities)
    data->GetLinkReadTables().RegisterLinkItem(&item);
  if (version >= QmNativeLinkedItems::kDataInContentVersion) {
    bool hasData = false;
    if (!reader.ReadBoolean(&hasData)) return Fail(reader, __LINE__);
    if (hasData && !ReadData(item, reader)) return 0;
  }
  bool hasNext = false;
  if (!reader.ReadBoolean(&hasNext)) return Fail(reader, __LINE__);
  if (hasNext) {
    // The next item is one read before, named by its position.
    uint32_t index = kNoIndex;
    if (!reader.ReadUnsignedInteger(&index)) return Fail(reader, __LINE__);
    QmLinkedItem* found = LinkItemAt(reader, index);
    if (found == nullptr || found == &item) return Fail(reader, __LINE__);
    if (version >= QmNativeLinkedItems::kNextByIndexVersion) {
      item.SetNext(found);
    } else {
      // Older streams follow the index with the chain's continuation in
      // the old form: converted, it goes after the item named; this item
      // keeps an empty next item.
      QmCstPtr<QmLinkedItem> old(new QmLinkedItem);
      if (!ReadOldForm(*old, reader)) return 0;
      QmCstPtr<QmOldMarkupLinkedItem> converted = ConvertOldItem(*old);
      if (converted.Get() == nullptr) return Fail(reader, __LINE__);
      AppendToChain(reader, *found, converted.Get());
      QmCstPtr<QmLinkedItem> empty(new QmLinkedItem);
      item.SetNext(empty.Get());
    }
  }
  bool hasTarget = false;
  if (!reader.ReadBoolean(&hasTarget)) return Fail(reader, __LINE__);
  if (!hasTarget) return 1;
  uint32_t index = kNoIndex;
  int32_t file = 0;
  if (!reader.ReadUnsignedInteger(&index)) return Fail(reader, __LINE__);
  if (version >= kFileIndexVersion && !reader.ReadInteger(&file)) return Fail(reader, __LINE__);
  // A target in another file structure is named by its key.
  if (file != 0) {
    QmPRCAllBase* found = nullptr;
    if (!ReadEntityReferenceByKey(reader, file - 1, index, found)) return 0;
    if (found == nullptr) return Fail(reader, __LINE__);
    item.SetTarget(found);
    return 1;
  }
  auto* target = dynamic_cast<QmStep*>(TargetAt(reader, index));
  if (target == nullptr) return Fail(reader, __LINE__);
  item.SetTarget(target);
  return 1;
}

QmgAdditionalDataBaseTypes* FindTargetIndexItem(const QmLinkedItem& item) {
  const QmLinkedItemData* data = item.GetData();
  if (data == nullptr) return nullptr;
  const QmgArrayOfAdditionalData* all = data->GetAdditionalDataConst();
  if (all == nullptr) return nullptr;
  for (uint32_t i = 0; i < all->GetCount(); ++i) {
    auto* entry = dynamic_cast<QmgAdditionalDataBaseTypes*>(all->GetAt(i));
    if (entry != nullptr && entry->GetKind() == QmNativeLinkedItems::kTargetIndexKind) return entry;
  }
  return nullptr;
}

// Below 5343 the target of the item chained after a relationship item is
// carried by its written index in the item's data while the item is
// written; the data is as it was afterwards.
class ChainedTargetScope {
 public:
  ChainedTargetScope(QmLinkedItem& item, int32_t index) : m_rItem(item), m_bMadeData(item.GetData() == nullptr) {
    QmNativeLinkedItems::SetLinkedItemTargetIndex(item, index);
  }
  ~ChainedTargetScope() {
    QmNativeLinkedItems::RemoveLinkedItemTargetIndex(m_rItem);
    if (m_bMadeData) m_rItem.SetData(nullptr);
  }
  ChainedTargetScope(const ChainedTargetScope&) = delete;
  ChainedTargetScope& operator=(const ChainedTargetScope&) = delete;

 private:
  QmLinkedItem& m_rItem;
  bool m_bMadeData;
};

uint32_t WriteRelationshipItem(QmProductRelationshipItem& item, QmSerialization& writer) {
  const uint32_t version = writer.GetVersion();
  QmLinkedItem* next = item.GetNext();
  // A next item written before is named by its index; otherwise only an
  // older stream carries it (its target's index in the data), and only a
  // last one.
  const bool nextByIndex =
      next != nullptr && version >= QmNativeLinkedItems::kNextByIndexVersion && WrittenItemIndex(writer, next) >= 0;
  const bool nextInData = next != nullptr && !nextByIndex;
  if (nextInData && (version >= QmNativeLinkedItems::kDataInContentVersion || next->GetNext() != nullptr))
    return FailWrite(writer, __LINE__);
  int32_t chained = -1;
  if (nextInData) {
    chained = WrittenIndex(writer, next->GetTarget());
    if (chained < 0) return FailWrite(writer, __LINE__);
  }
  writer.WriteTypeId(QmNativeLinkedItems::kRelationshipItemTypeId);
  if (!WriteContent(item, writer, nextByIndex ? next : nullptr)) return 0;
  if (version >= QmNativeLinkedItems::kDataInContentVersion) return 1;
  std::unique_ptr<ChainedTargetScope> scope;
  if (nextInData) scope = std::make_unique<ChainedTargetScope>(item, chained);
  writer.WriteBoolean(item.GetData() != nullptr);
  if (item.GetData() != nullptr && !WriteData(*item.GetData(), writer)) return FailWrite(writer, __LINE__);
  return 1;
}

// The item chained after a relationship item of an older stream: a new
// relationship item with a copy of the data, whose target is the entity
// at the written index the data carries.
void BuildChainedTarget(QmProductRelationshipItem& item, QmDeserialization& reader) {
  int32_t index = -1;
  if (!QmNativeLinkedItems::GetLinkedItemTargetIndex(item, index)) return;
  QmNativeLinkedItems::RemoveLinkedItemTargetIndex(item);
  QmCstPtr<QmProductRelationshipItem> chained(new QmProductRelationshipItem);
  if (item.GetData() != nullptr) {
    QmCstPtr<QmLinkedItemData> copy(new QmLinkedItemData(*item.GetData()));
    chained->SetData(copy.Get());
  }
  QmPRCAllBase* target = index >= 0 ? TargetAt(reader, static_cast<uint32_t>(index)) : nullptr;
  if (dynamic_cast<QmStep*>(target) != nullptr && IsReferencableEntity(target)) chained->SetTarget(target);
  item.SetNext(chained.Get());
}

int ReadRelationshipItem(QmProductRelationshipItem& item, QmDeserialization& reader) {
  const uint32_t version = reader.GetVersion();
  if (version < QmNativeLinkedItems::kItemsVersion) return Fail(reader, __LINE__);
  if (!ReadContent(item, reader)) return 0;
  if (version < QmNativeLinkedItems::kDataInContentVersion) {
    bool hasData = false;
    if (!reader.ReadBoolean(&hasData)) return Fail(reader, __LINE__);
    if (hasData && !ReadData(item, reader)) return 0;
  }
  BuildChainedTarget(item, reader);
  return 1;
}

}  // namespace

uint32_t QmNativeLinkedItems::Write(QmLinkedItem& item, QmSerialization& writer) {
  if (auto* relationshipItem = dynamic_cast<QmProductRelationshipItem*>(&item))
    return WriteRelationshipItem(*relationshipItem, writer);
  // A plain linked item: below 3336 the old form without type id, up to
  // 5342 type id 1000043 and the content.
  if (typeid(item) == typeid(QmLinkedItem)) {
    const uint32_t version = writer.GetVersion();
    if (version < kItemsVersion) return WriteOldContent(item, writer);
    if (version >= kDataInContentVersion) return FailWrite(writer, __LINE__);
    writer.WriteTypeId(kLinkedItemTypeId);
    return WriteContent(item, writer, item.GetNext());
  }
  if (dynamic_cast<QmOldMarkupLinkedItem*>(&item) == nullptr) return FailWrite(writer, __LINE__);
  // An old markup linked item goes out in the form its reader takes back as
  // one: below 3336 the old form, up to 5342 type id 1000043.
  // That form has no place for the item's data: refused rather than lost.
  const uint32_t version = writer.GetVersion();
  if (version < kDataInContentVersion && item.GetData() != nullptr) return FailWrite(writer, __LINE__);
  if (version < kItemsVersion) return WriteOldContent(item, writer);
  writer.WriteTypeId(version < kDataInContentVersion ? kLinkedItemTypeId : kOldMarkupItemTypeId);
  return WriteContent(item, writer, item.GetNext());
}

int QmNativeLinkedItems::ReadLinkedItem(QmDeserialization& reader, QmCstPtr<QmLinkedItem>& out) {
  out = nullptr;
  const uint32_t version = reader.GetVersion();
  uint32_t type = kOldMarkupItemTypeId;
  if (version >= kItemsVersion && !reader.ReadTypeId(&type)) return Fail(reader, __LINE__);
  if (type == 0) return 1;
  const bool relationshipItem = type == kRelationshipItemTypeId;
  const bool oldMarkupItem =
      version < kDataInContentVersion ? type == kLinkedItemTypeId || (version < kItemsVersion && type == kOldMarkupItemTypeId)
                                      : type == kOldMarkupItemTypeId;
  if (!relationshipItem && !oldMarkupItem) return Fail(reader, __LINE__);
  if (relationshipItem) {
    QmCstPtr<QmProductRelationshipItem> item(new QmProductRelationshipItem);
    if (item.Get() == nullptr) return Fail(reader, __LINE__, kQmgStreamNoMemory);
    if (!ReadRelationshipItem(*item, reader)) return 0;
    out = item.Get();
    return 1;
  }
  QmCstPtr<QmOldMarkupLinkedItem> item(new QmOldMarkupLinkedItem);
  if (item.Get() == nullptr) return Fail(reader, __LINE__, kQmgStreamNoMemory);
  if (!ReadContent(*item, reader)) return 0;
  out = item.Get();
  return 1;
}

std::vector<QmMemoryManageableObject*> QmNativeLinkedItems::WriteOrder(
    const QmCountedPtrArray<QmMemoryManageableObject>& items) {
  std::unordered_set<const QmMemoryManageableObject*> listed;
  for (uint32_t i = 0; i < items.GetCount(); ++i) listed.insert(items.GetAt(i));
  std::vector<QmMemoryManageableObject*> order;
  std::unordered_set<const QmMemoryManageableObject*> placed;
  std::vector<QmMemoryManageableObject*> pending;
  for (uint32_t i = 0; i < items.GetCount(); ++i) {
    // A null entry keeps its turn (its writer refuses it).
    if (items.GetAt(i) == nullptr) {
      order.push_back(nullptr);
      continue;
    }
    // The item and the listed items chained after it that are not placed
    // yet, placed from the last one back.
    pending.clear();
    std::unordered_set<const QmMemoryManageableObject*> seen;
    for (QmMemoryManageableObject* object = items.GetAt(i);
         object != nullptr && listed.count(object) != 0 && placed.count(object) == 0 && seen.insert(object).second;) {
      pending.push_back(object);
      auto* item = dynamic_cast<QmLinkedItem*>(object);
      object = item != nullptr ? item->GetNext() : nullptr;
    }
    for (auto it = pending.rbegin(); it != pending.rend(); ++it) {
      order.push_back(*it);
      placed.insert(*it);
    }
  }
  return order;
}

QmOldMarkupLinkedItem* QmNativeLinkedItems::ConvertToOldMarkupLinkedItem(QmLinkedItem& source) {
  auto* converted = new QmOldMarkupLinkedItem;
  converted->SetData(source.GetData());
  converted->SetNext(source.GetNext());
  converted->SetTarget(source.GetTarget());
  converted->m_uiValue = source.m_uiValue;
  return converted;
}

QmOldMarkupLinkedItem* QmNativeLinkedItems::ConvertToOldMarkupLinkedItem(QmLinkedItem& source,
                                                                         QmDeserialization& reader) {
  QmOldMarkupLinkedItem* converted = ConvertToOldMarkupLinkedItem(source);
  if (QmDeserializationHelper* data = reader.GetFileReadData())
    data->GetLinkReadTables().ReplaceLinkItem(converted, &source);
  return converted;
}

void QmNativeLinkedItems::SetLinkedItemTargetIndex(QmLinkedItem& item, int32_t index) {
  if (item.GetData() == nullptr) {
    QmCstPtr<QmLinkedItemData> data(new QmLinkedItemData);
    item.SetData(data.Get());
  }
  QmgAdditionalDataBaseTypes* entry = FindTargetIndexItem(item);
  if (entry == nullptr) {
    entry = new QmgAdditionalDataBaseTypes(kTargetIndexKind);
    item.GetData()->AddAdditionalData(entry);
  }
  entry->m_aiIntegers.Clear();
  entry->m_aiIntegers.Append(index);
}

bool QmNativeLinkedItems::GetLinkedItemTargetIndex(const QmLinkedItem& item, int32_t& index) {
  const QmgAdditionalDataBaseTypes* entry = FindTargetIndexItem(item);
  if (entry == nullptr || entry->m_aiIntegers.Count() != 1) return false;
  index = entry->m_aiIntegers[0];
  return true;
}

void QmNativeLinkedItems::RemoveLinkedItemTargetIndex(QmLinkedItem& item) {
  if (FindTargetIndexItem(item) != nullptr) item.GetData()->RemoveAdditionalData(kTargetIndexKind);
}

void QmNativeLinkedItems::PrepareItem(QmLinkedItem& item, QmSerialization& writer) {
  QmSerializationHelper* own = writer.GetFileWriteData();
  QmMultiFileContext* context = own != nullptr ? own->GetLinkWriteTables().m_pMultiFileContext : nullptr;
  const QmExternalFileTable* files = own != nullptr ? own->GetLinkWriteTables().m_pExternalFiles : nullptr;
  // The items after one whose target is a product relationship lie in the
  // file structure of the related product (when the write has one for
  // it); the current file structure is as it was afterwards.
  QmMultiFileContextGuard guard(context);
  std::unordered_set<const QmLinkedItem*> seen;
  for (QmLinkedItem* current = &item; current != nullptr && seen.insert(current).second; current = current->GetNext()) {
    if (current->GetData() != nullptr) QmNativeBaseContent::PrepareStep(*current->GetData(), writer);
    if (own != nullptr) own->GetLinkWriteTables().AddLinkItem(current);
    // A target joins the entities of the current file structure of a
    // write spread over several, else of this one.
    QmSerializationHelper* targetData = context != nullptr ? context->GetCurrentFileData() : nullptr;
    if (targetData == nullptr) targetData = own;
    if (targetData != nullptr && current->GetTarget() != nullptr) targetData->AddLinkEntity(current->GetTarget());
    auto* through = dynamic_cast<QmProductRelationship*>(current->GetTarget());
    if (current->GetNext() != nullptr && context != nullptr && through != nullptr && files != nullptr) {
      if (QmSerializationHelper* productData = files->GetWriteHelperOf(through->GetRelatedDefinition()))
        context->SetCurrentFileData(productData);
    }
  }
}

void QmNativeLinkedItems::PrepareItems(QmProductRelationship& relationship, QmSerialization& writer) {
  for (const QmCountedPtrArray<QmMemoryManageableObject>* items : {&relationship.m_aItems1, &relationship.m_aItems2}) {
    for (uint32_t i = 0; i < items->GetCount(); ++i) {
      if (auto* item = dynamic_cast<QmLinkedItem*>(items->GetAt(i))) PrepareItem(*item, writer);
    }
  }
}
