#include "serialization/QmNativeLinkedItems.h"

#include <memory>
#include <typeinfo>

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
#include "serialization/QmDeserialization.h"
#include "serialization/QmDeserializationHelper.h"
#include "serialization/QmEntityKey.h"
#include "serialization/QmExternalFileTable.h"
#include "serialization/QmMultiFileContext.h"
#include "serialization/QmNativeBaseContent.h"
#include "serialization/QmSerialization.h"
#include "serialization/QmSerializationHelper.h"
#include "serialization/QmStreamFailure.h"
#include "serialization/QmStreamWriteFailure.h"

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

// The linked-item content (see the header).
uint32_t WriteContent(QmLinkedItem& item, QmSerialization& writer) {
  const uint32_t version = writer.GetVersion();
  if (version < QmNativeLinkedItems::kItemsVersion || version >= kPRCVersion) return FailWrite(writer, __LINE__);
  // The item takes a written index, as the reader gives it a position.
  if (QmSerializationHelper* data = writer.GetFileWriteData()) {
    QmLinkWriteTables& tables = data->GetLinkWriteTables();
    if (tables.m_bHasWrittenIndexes) ++tables.m_iCounter;
  }
  if (version >= QmNativeLinkedItems::kDataInContentVersion) {
    writer.WriteBoolean(item.GetData() != nullptr);
    if (item.GetData() != nullptr && !WriteData(*item.GetData(), writer)) return FailWrite(writer, __LINE__);
  }
  writer.WriteBoolean(false);  // next item: it has no written index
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

// The old form below 3336: has-next (an item chained after this one is
// not carried) and the target's written index.
uint32_t WriteOldContent(QmLinkedItem& item, QmSerialization& writer) {
  QmPRCAllBase* target = item.GetTarget();
  const int32_t index = WrittenIndex(writer, target);
  if (item.GetNext() != nullptr || index < 0) return FailWrite(writer, __LINE__);
  writer.WriteBoolean(false);
  writer.WriteUnsignedInteger(static_cast<uint32_t>(index));
  return 1;
}

int ReadContent(QmLinkedItem& item, QmDeserialization& reader) {
  const uint32_t version = reader.GetVersion();
  if (version >= kPRCVersion) return Fail(reader, __LINE__);
  bool hasNext = false;
  if (version < QmNativeLinkedItems::kItemsVersion) {
    // The old form: an item chained after this one follows inline, which
    // is not read here.
    uint32_t index = kNoIndex;
    if (!reader.ReadBoolean(&hasNext) || !reader.ReadUnsignedInteger(&index)) return Fail(reader, __LINE__);
    if (hasNext) return Fail(reader, __LINE__);
    QmPRCAllBase* target = TargetAt(reader, index);
    if (dynamic_cast<QmStep*>(target) == nullptr || !IsReferencableEntity(target)) return Fail(reader, __LINE__);
    item.SetTarget(target);
    return 1;
  }
  // The item holds a position of the target list, as the writer gave it a
  // written index.
  if (QmDeserializationHelper* data = reader.GetFileReadData();
      data != nullptr && data->GetLinkReadTables().m_bEnterReadEntities)
    data->GetLinkReadTables().ReservePosition();
  if (version >= QmNativeLinkedItems::kDataInContentVersion) {
    bool hasData = false;
    if (!reader.ReadBoolean(&hasData)) return Fail(reader, __LINE__);
    if (hasData && !ReadData(item, reader)) return 0;
  }
  if (!reader.ReadBoolean(&hasNext)) return Fail(reader, __LINE__);
  if (hasNext) {
    uint32_t index = kNoIndex;
    if (!reader.ReadUnsignedInteger(&index)) return Fail(reader, __LINE__);
    // The target list holds no linked item: the next item named cannot
    // be found.
    return Fail(reader, __LINE__);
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
  // Only an older stream carries a chained item, and only a last one.
  if (next != nullptr && (version >= QmNativeLinkedItems::kDataInContentVersion || next->GetNext() != nullptr))
    return FailWrite(writer, __LINE__);
  int32_t chained = -1;
  if (next != nullptr) {
    chained = WrittenIndex(writer, next->GetTarget());
    if (chained < 0) return FailWrite(writer, __LINE__);
  }
  writer.WriteTypeId(QmNativeLinkedItems::kRelationshipItemTypeId);
  if (!WriteContent(item, writer)) return 0;
  if (version >= QmNativeLinkedItems::kDataInContentVersion) return 1;
  std::unique_ptr<ChainedTargetScope> scope;
  if (next != nullptr) scope = std::make_unique<ChainedTargetScope>(item, chained);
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
    if (version >= kDataInContentVersion || item.GetNext() != nullptr) return FailWrite(writer, __LINE__);
    writer.WriteTypeId(kLinkedItemTypeId);
    return WriteContent(item, writer);
  }
  if (dynamic_cast<QmOldMarkupLinkedItem*>(&item) == nullptr || item.GetNext() != nullptr)
    return FailWrite(writer, __LINE__);
  writer.WriteTypeId(kOldMarkupItemTypeId);
  return WriteContent(item, writer);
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

QmOldMarkupLinkedItem* QmNativeLinkedItems::ConvertToOldMarkupLinkedItem(QmLinkedItem& source) {
  auto* converted = new QmOldMarkupLinkedItem;
  converted->SetData(source.GetData());
  converted->SetNext(source.GetNext());
  converted->SetTarget(source.GetTarget());
  converted->m_uiValue = source.m_uiValue;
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

void QmNativeLinkedItems::PrepareItems(QmProductRelationship& relationship, QmSerialization& writer) {
  QmSerializationHelper* own = writer.GetFileWriteData();
  QmMultiFileContext* context = own != nullptr ? own->GetLinkWriteTables().m_pMultiFileContext : nullptr;
  // A target joins the entities of the current file structure of a write
  // spread over several, else of this one.
  auto targetData = [own, context]() {
    QmSerializationHelper* current = context != nullptr ? context->GetCurrentFileData() : nullptr;
    return current != nullptr ? current : own;
  };
  for (const QmCountedPtrArray<QmMemoryManageableObject>* items : {&relationship.m_aItems1, &relationship.m_aItems2}) {
    for (uint32_t i = 0; i < items->GetCount(); ++i) {
      auto* item = dynamic_cast<QmLinkedItem*>(items->GetAt(i));
      if (item == nullptr) continue;
      if (item->GetData() != nullptr) QmNativeBaseContent::PrepareStep(*item->GetData(), writer);
      if (QmLinkedItem* next = item->GetNext()) {
        // The chained item's target lies in the file structure of the
        // product the first target relates to.
        QmMultiFileContextGuard guard(context);
        auto* through = dynamic_cast<QmProductRelationship*>(item->GetTarget());
        const QmExternalFileTable* files = own != nullptr ? own->GetLinkWriteTables().m_pExternalFiles : nullptr;
        if (context != nullptr && through != nullptr && files != nullptr) {
          if (QmSerializationHelper* productData = files->GetWriteHelperOf(through->GetRelatedDefinition()))
            context->SetCurrentFileData(productData);
        }
        if (next->GetData() != nullptr) QmNativeBaseContent::PrepareStep(*next->GetData(), writer);
        if (QmSerializationHelper* data = targetData(); data != nullptr && next->GetTarget() != nullptr)
          data->AddLinkEntity(next->GetTarget());
      }
      if (QmSerializationHelper* data = targetData(); data != nullptr && item->GetTarget() != nullptr)
        data->AddLinkEntity(item->GetTarget());
    }
  }
}
