/*
 * Streams filters and product relationships, and puts off the entities a filter refers to until
 * the model file's record is done. WriteFilter and ReadFilter only enter the entity item in the
 * thread's current table; WriteTargets and ReadTargets later go through that table in the same
 * order. A TableScope must therefore be open around records whose filters name entities, and the
 * filters must stay alive until the targets are done. The prepare methods run before writing, so
 * that the targets have written indexes. Writer and reader test the same version constants, and
 * their steps must stay in the same order.
 */
#include "serialization/native/QmNativeProductFilters.h"

#include "core/QmGraphics.h"
#include "core/QmStep.h"
#include "markup/QmOldMarkupLinkedItem.h"
#include "model/QmModelFile.h"
#include "product/QmEntityFilterItem.h"
#include "product/QmFilter.h"
#include "product/QmLinkedItem.h"
#include "product/QmProductDefinition.h"
#include "product/QmProductRelationship.h"
#include "product/QmProductRelationshipItem.h"
#include "product/QmStepEntityReference.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgStream.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/native/QmNativeBaseContent.h"
#include "serialization/native/QmNativeCADIdentifier.h"
#include "serialization/native/QmNativeDefinitionSlots.h"
#include "serialization/native/QmNativeLinkedItems.h"
#include "serialization/native/QmNativeProductDefinitionOrder.h"
#include "serialization/prc/QmPRCWriteOptions.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "serialization/stream/QmStreamFailure.h"
#include "serialization/stream/QmStreamWriteFailure.h"
#include "transformation/QmCartesianTransformation3d.h"

namespace {

constexpr const char16_t* kSource = u"serialization/serialize2";
// The stream versions at which a record's layout changes. Writer and reader share each constant,
// so moving one keeps them in step with each other but makes existing streams between the old and
// the new value unreadable.
constexpr uint32_t kFilterNameVersion = 2112;
constexpr uint32_t kTargetFlagVersion = 6009;
constexpr uint32_t kCartesianTypeId = 1000061;
constexpr uint32_t kRelationshipIdentifierVersion = 4350;
constexpr uint32_t kLinkedItemsVersion = 3336;
constexpr uint32_t kCharacterVersion = 4154;
constexpr uint32_t kSecondItemsVersion = 4275;
// Stands for a reference without a written target below 6009, where the record has no bool to say
// so.
constexpr uint32_t kNoIndex = 0xFFFFFFFFu;

// Null outside a TableScope. The table belongs to whoever opened the scope; the filter methods
// only add to it.
thread_local QmNativeProductFilters::TargetTable* t_pTable = nullptr;

// Callers return this result as their own, so it has to be the 0 that means failure. The line is
// that of the failing check, as each caller passes __LINE__.
int Fail(QmDeserialization& reader, int line, uint32_t code = kQmgStreamCorrupt) {
  return QmStreamFailure(reader, kSource, line, code);
}

uint32_t FailWrite(QmSerialization& writer, int line) { return QmStreamWriteFailure(writer, kSource, line); }

// The referenced-file list of the writer's options, as its version uses
// it; null without.
QmPRCReferencedFileList* ReferencedFiles(QmSerialization& writer) {
  QmSerializationHelper* data = writer.GetFileWriteData();
  return data != nullptr ? data->GetOptions().GetReferencedFilesInUse() : nullptr;
}

// The QmStep base content that precedes an entity of the QmPRCBase
// family: name and identifiers in a graphics block.
uint32_t WritePRCBaseAsStep(const QmPRCBase& entity, QmSerialization& writer) {
  QmCstPtr<QmStep> scratch(new QmStep);
  // An entity with neither name nor identifiers gets no graphics block from here, so the base
  // content does not carry an empty one.
  if (entity.GetName() != nullptr || entity.m_uiCADIdentifier != 0 || entity.m_uiCADPersistentIdentifier != 0) {
    QmGraphics* graphics = scratch->GetOrCreateGraphics();
    graphics->m_uiCADIdentifier = entity.m_uiCADIdentifier;
    graphics->m_uiCADPersistentIdentifier = entity.m_uiCADPersistentIdentifier;
    if (entity.GetName() != nullptr) scratch->SetNameW(entity.GetName());
  }
  // The scratch step gets a clone, so the entity keeps its own additional data when the scratch
  // step goes away.
  if (const QmgArrayOfAdditionalData* data = entity.GetAdditionalDataConst()) scratch->SetAdditionalData(data->Clone(), 0);
  return QmNativeBaseContent::WriteStep(*scratch, writer);
}

int ReadPRCBaseAsStep(QmPRCBase& entity, QmDeserialization& reader) {
  QmCstPtr<QmStep> scratch(new QmStep);
  if (!QmNativeBaseContent::ReadStep(*scratch, reader)) return Fail(reader, __LINE__);
  // The entity is changed only after the whole base content has been read; a failed read leaves it
  // as it was.
  entity.CopyFromStep(*scratch);
  return 1;
}

// The base of a filter item: reader only a dropped QmStep base content,
// written empty so that the record reads back; then bit inclusive.
void WriteItemBase(bool inclusive, QmSerialization& writer) {
  QmCstPtr<QmStep> scratch(new QmStep);
  QmNativeBaseContent::WriteStep(*scratch, writer);
  writer.WriteBit(inclusive);
}

int ReadItemBase(bool& inclusive, QmDeserialization& reader) {
  QmCstPtr<QmStep> scratch(new QmStep);
  if (!QmNativeBaseContent::ReadStep(*scratch, reader)) return Fail(reader, __LINE__);
  return reader.ReadBit(&inclusive) ? 1 : Fail(reader, __LINE__);
}

template <class T>
void WriteValues(const QmTArray<T>& values, QmSerialization& writer) {
  // Each value travels as an unsigned integer whatever T is, and ReadValues casts it back to T.
  // Three layers thus take four integers: the count 3 and the three values. Both sides must use
  // the same T for the values to come back unchanged.
  writer.WriteUnsignedInteger(values.GetCount());
  for (uint32_t i = 0; i < values.GetCount(); ++i) writer.WriteUnsignedInteger(static_cast<uint32_t>(values[i]));
}

// One value at a time: a count past the stream ends at its end.
template <class T>
int ReadValues(QmTArray<T>& values, QmDeserialization& reader) {
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
  // No room is reserved from the count. It comes from the stream, and a damaged one could
  // otherwise ask for a huge allocation before the first missing value is noticed.
  values.SetCapacity(0);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t value = 0;
    if (!reader.ReadUnsignedInteger(&value)) return Fail(reader, __LINE__);
    values.Append(static_cast<T>(value));
  }
  return 1;
}

// The linked items of a relationship: u32 count and each item's record.
uint32_t WriteItems(const QmCountedPtrArray<QmMemoryManageableObject>& items, QmSerialization& writer) {
  // The count is taken from the list while the loop follows WriteOrder, so the record reads back
  // only if that order holds each item exactly once. An item of another kind, or a null one, fails
  // after the count is already in the stream.
  writer.WriteUnsignedInteger(items.GetCount());
  // An item chained after another one of the list goes first, so that it
  // can be named.
  for (QmMemoryManageableObject* object : QmNativeLinkedItems::WriteOrder(items)) {
    auto* item = dynamic_cast<QmLinkedItem*>(object);
    // Only linked items have a record here.
    if (item == nullptr || !QmNativeLinkedItems::Write(*item, writer)) return FailWrite(writer, __LINE__);
  }
  return 1;
}

// The first items must be relationship items; the second ones are old
// markup linked items, into which an older stream's relationship items
// are converted (from 5343 any other kind fails). One at a time: a count
// past the stream ends at its end.
int ReadItems(QmProductRelationship& relationship, bool second, QmDeserialization& reader) {
  const uint32_t version = reader.GetVersion();
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
  for (uint32_t i = 0; i < count; ++i) {
    QmCstPtr<QmLinkedItem> item;
    // Returns 0 without a failure of its own: the error belongs to the place where the item's
    // record broke off.
    if (!QmNativeLinkedItems::ReadLinkedItem(reader, item)) return 0;
    // A record may be read without yielding an item. It is passed over, so the relationship can
    // end up with fewer items than the count.
    if (item.Get() == nullptr) continue;
    const bool relationshipItem = dynamic_cast<QmProductRelationshipItem*>(item.Get()) != nullptr;
    if (!second) {
      if (!relationshipItem) return Fail(reader, __LINE__);
      relationship.AppendItem1(item.Get());
      continue;
    }
    if (relationshipItem) {
      if (version >= QmNativeLinkedItems::kDataInContentVersion) return Fail(reader, __LINE__);
      QmCstPtr<QmOldMarkupLinkedItem> converted(QmNativeLinkedItems::ConvertToOldMarkupLinkedItem(*item, reader));
      if (converted.Get() == nullptr) return Fail(reader, __LINE__, kQmgStreamNoMemory);
      relationship.AppendItem2(converted.Get());
      continue;
    }
    // Linked items of a kind other than relationship item are appended as read, at every version.
    relationship.AppendItem2(item.Get());
  }
  return 1;
}

}  // namespace

// The former table is kept before the new one becomes current, so scopes can nest: an inner scope
// collects its own items and the outer one then goes on with its table. The table must outlive the
// scope.
QmNativeProductFilters::TableScope::TableScope(TargetTable& table) : m_pSaved(t_pTable) { t_pTable = &table; }

// Scopes must end in the reverse order of their opening, and on the thread that opened them, or a
// table that is already gone could become current again.
QmNativeProductFilters::TableScope::~TableScope() { t_pTable = m_pSaved; }

// ---- filters ---------------------------------------------------------------------------------

uint32_t QmNativeProductFilters::WriteFilter(QmFilter& filter, QmSerialization& writer) {
  const uint32_t version = writer.GetVersion();
  if (!WritePRCBaseAsStep(filter, writer)) return 0;
  // The base content already holds the name; older readers expect this second copy, and leaving it
  // out would shift all that follows.
  if (version < kFilterNameVersion) writer.WriteWideString(filter.GetName());
  writer.WriteBit(filter.m_bIsActive);
  // The four items follow in the order colour, layer, type, entity. Nothing in the stream tells
  // them apart, so ReadFilter has to take them in the same order.
  WriteItemBase(filter.m_oColorFilter.m_bIsInclusive, writer);
  WriteValues(filter.m_oColorFilter.m_auiColors, writer);
  WriteItemBase(filter.m_oLayerFilter.m_bIsInclusive, writer);
  WriteValues(filter.m_oLayerFilter.m_ausLayers, writer);
  WriteItemBase(filter.m_oTypeFilter.m_bIsInclusive, writer);
  WriteValues(filter.m_oTypeFilter.m_auiTypes, writer);
  QmEntityFilterItem& entities = filter.m_oEntityFilter;
  WriteItemBase(entities.m_bIsInclusive, writer);
  // Counts all references, also those without a target, because WriteTargets puts out one entry
  // for each element. The array must not change between the two calls.
  writer.WriteUnsignedInteger(entities.m_apEntities.GetCount());
  if (entities.m_apEntities.GetCount() != 0) {
    // The targets follow the model file's record: without its table they
    // would be lost.
    if (t_pTable == nullptr) return FailWrite(writer, __LINE__);
    // Only items with references are entered. ReadFilter leaves out a count of 0 in the same way,
    // so both tables list the same items in the same order.
    t_pTable->m_aItems.push_back(&entities);
  }
  return 1;
}

// The record is the same at every version: the native records that carry
// a filter from 6300 on (drawing views) read back what the writer wrote.
int QmNativeProductFilters::ReadFilter(QmFilter& filter, QmDeserialization& reader) {
  if (!ReadPRCBaseAsStep(filter, reader)) return 0;
  if (reader.GetVersion() < kFilterNameVersion) {
    QmString name;
    if (!reader.ReadWideString(name)) return Fail(reader, __LINE__);
    // Below 2112 this second copy replaces the name that came with the base content.
    filter.SetName(name);
  }
  if (!reader.ReadBit(&filter.m_bIsActive)) return Fail(reader, __LINE__);
  if (!ReadItemBase(filter.m_oColorFilter.m_bIsInclusive, reader) || !ReadValues(filter.m_oColorFilter.m_auiColors, reader))
    return 0;
  if (!ReadItemBase(filter.m_oLayerFilter.m_bIsInclusive, reader) || !ReadValues(filter.m_oLayerFilter.m_ausLayers, reader))
    return 0;
  if (!ReadItemBase(filter.m_oTypeFilter.m_bIsInclusive, reader) || !ReadValues(filter.m_oTypeFilter.m_auiTypes, reader))
    return 0;
  QmEntityFilterItem& entities = filter.m_oEntityFilter;
  uint32_t count = 0;
  if (!ReadItemBase(entities.m_bIsInclusive, reader) || !reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
  // Cleared before the early return, so a filter that is read again with a count of 0 does not
  // keep its former references.
  entities.m_apEntities.Clear();
  if (count == 0) return 1;
  // The references are made as their targets are read at the end of the
  // record (a count past the stream ends at its end).
  if (t_pTable == nullptr) return Fail(reader, __LINE__);
  // Item and count are pushed together, since ReadTargets pairs them by position. The table keeps
  // a plain pointer into the filter, which must stay alive until then.
  t_pTable->m_aItems.push_back(&entities);
  t_pTable->m_aCounts.push_back(count);
  return 1;
}

void QmNativeProductFilters::PrepareFilter(QmFilter& filter, QmSerialization& writer) {
  QmSerializationHelper* data = writer.GetFileWriteData();
  // Without file write data there is nowhere to register the targets, and WriteTargets then writes
  // every reference as one without target.
  if (data == nullptr) return;
  const auto& entities = filter.m_oEntityFilter.m_apEntities;
  for (uint32_t i = 0; i < entities.GetCount(); ++i) {
    const auto* reference = dynamic_cast<const QmStepEntityReference*>(entities.GetAt(i));
    if (reference != nullptr && reference->GetTarget() != nullptr) data->AddLinkEntity(reference->GetTarget());
  }
}

int QmNativeProductFilters::ReadNewFilter(QmDeserialization& reader, QmCstPtr<QmFilter>& out) {
  out = new QmFilter;
  if (out.Get() == nullptr) return Fail(reader, __LINE__, kQmgStreamNoMemory);
  if (!ReadFilter(*out, reader)) {
    // ReadFilter enters the table as its last step, after which it can no longer fail. A filter
    // dropped here has therefore left no pointer behind in the table.
    out = nullptr;
    return 0;
  }
  return 1;
}

uint32_t QmNativeProductFilters::WriteTargets(const TargetTable& table, QmSerialization& writer) {
  QmSerializationHelper* data = writer.GetFileWriteData();
  const bool flagged = writer.GetVersion() >= kTargetFlagVersion;
  for (const QmEntityFilterItem* item : table.m_aItems) {
    for (uint32_t i = 0; i < item->m_apEntities.GetCount(); ++i) {
      const auto* reference = dynamic_cast<const QmStepEntityReference*>(item->m_apEntities.GetAt(i));
      const QmPRCAllBase* target = reference != nullptr ? reference->GetTarget() : nullptr;
      // The index is -1 when there is no write data, no target, or an entry that is not a
      // QmStepEntityReference. Such an entry still takes its place in the stream, as the count is
      // already written.
      const int32_t index = data != nullptr && target != nullptr ? data->GetWrittenEntityIndex(target) : -1;
      // For references with the written indexes 4, none and 7, a stream below 6009 gets 4,
      // 0xFFFFFFFF, 7. From 6009 on it gets true 4 0, false, true 7 0.
      if (!flagged) {
        writer.WriteUnsignedInteger(index >= 0 ? static_cast<uint32_t>(index) : kNoIndex);
      } else {
        writer.WriteBoolean(index >= 0);
        if (index >= 0) {
          writer.WriteUnsignedInteger(static_cast<uint32_t>(index));
          // The file number. ReadTargets accepts only 0 here.
          writer.WriteInteger(0);
        }
      }
    }
  }
  return 1;
}

int QmNativeProductFilters::ReadTargets(const TargetTable& table, QmDeserialization& reader) {
  QmDeserializationHelper* data = reader.GetFileReadData();
  if (data == nullptr) return Fail(reader, __LINE__);
  // The link tables must already hold the entities read from the file, so this runs after the
  // model file's record, not while a filter is read.
  const QmLinkReadTables& targets = data->GetLinkReadTables();
  const bool flagged = reader.GetVersion() >= kTargetFlagVersion;
  for (std::size_t k = 0; k < table.m_aItems.size(); ++k) {
    QmEntityFilterItem* item = table.m_aItems[k];
    // An item without a declared count takes nothing from the stream.
    const uint32_t count = k < table.m_aCounts.size() ? table.m_aCounts[k] : 0;
    item->m_apEntities.Clear();
    for (uint32_t i = 0; i < count; ++i) {
      // Stays at kNoIndex when the bool says that the target was not written, which leads to a
      // null target below.
      uint32_t index = kNoIndex;
      bool written = true;
      if (!flagged) {
        if (!reader.ReadUnsignedInteger(&index)) return Fail(reader, __LINE__);
      } else {
        if (!reader.ReadBoolean(&written)) return Fail(reader, __LINE__);
        int32_t file = 0;
        if (written && (!reader.ReadUnsignedInteger(&index) || !reader.ReadInteger(&file))) return Fail(reader, __LINE__);
        // Targets in other files need the external-file table.
        if (written && file != 0) return Fail(reader, __LINE__);
      }
      QmPRCAllBase* target = index != kNoIndex ? targets.GetTarget(index) : nullptr;
      // A target of another kind is treated like a missing one instead of failing the read, since
      // its index has been consumed and the next entry can follow.
      if (target != nullptr && dynamic_cast<QmStep*>(target) == nullptr) target = nullptr;
      // With the entries 4, none and 7, a stream from 6009 on gives two references. An older one
      // gives three, the middle one with a null target, so the positions stay as written.
      if (flagged && target == nullptr) continue;
      auto* reference = new QmStepEntityReference;
      reference->SetTarget(target);
      item->m_apEntities.Append(reference);
    }
  }
  return 1;
}

// ---- relationships ---------------------------------------------------------------------------

uint32_t QmNativeProductFilters::WriteRelationship(QmProductRelationship& relationship, QmModelFile& model,
                                                    QmSerialization& writer) {
  // The version check below comes before the type id, so a relationship refused by it adds nothing
  // to the stream. One with second items is refused at version 5000, for example, even though that
  // version has a place for their count.
  const uint32_t version = writer.GetVersion();
  // Linked items exist from 3336, the second ones travel from 5343 on (an
  // older stream carries them with markups): refused rather than lost.
  if ((version < kLinkedItemsVersion && relationship.m_aItems1.GetCount() != 0) ||
      (version < QmNativeLinkedItems::kDataInContentVersion && relationship.m_aItems2.GetCount() != 0))
    return FailWrite(writer, __LINE__);
  writer.WriteTypeId(kRelationshipTypeId);
  if (!QmNativeBaseContent::WriteStep(relationship, writer)) return 0;
  if (version >= kRelationshipIdentifierVersion) QmNativeWriteCADIdentifier(relationship, writer);
  const uint32_t index = model.FindProductDefinitionIndex(relationship.GetRelatedDefinition());
  // A definition the model file does not write cannot be named: refused
  // rather than a record that no reader takes.
  if (index == QmNativeProductDefinitionOrder::kNotFound) return FailWrite(writer, __LINE__);
  writer.WriteInteger(static_cast<int32_t>(index), nullptr, 0);
  // The filter and the linked items find their targets in the file that
  // holds the related definition, when a referenced file does.
  QmReferencedFileWriteDataScope current(ReferencedFiles(writer), relationship.GetRelatedDefinition());
  QmCartesianTransformation3d* placement = relationship.GetPlacement();
  writer.WriteBoolean(placement != nullptr);
  // Serialize has to put out the type id itself, because ReadRelationship reads and checks one
  // before it calls Deserialize.
  if (placement != nullptr && !placement->Serialize(writer)) return FailWrite(writer, __LINE__);
  QmFilter* filter = relationship.GetFilter();
  writer.WriteBoolean(filter != nullptr);
  if (filter != nullptr && !WriteFilter(*filter, writer)) return 0;
  if (version >= kLinkedItemsVersion && !WriteItems(relationship.m_aItems1, writer)) return 0;
  // Only the low eight bits of the flags travel: 0x1A3 is written as 0xA3.
  if (version >= kCharacterVersion) writer.WriteCharacter(static_cast<char>(relationship.m_uiFlags & 0xFFu));
  if (version >= kSecondItemsVersion) {
    // From 4275 to 5342 the count has a place in the record but is always 0. The check at the top
    // has already refused a relationship with second items, so nothing is dropped here.
    if (version < QmNativeLinkedItems::kDataInContentVersion)
      writer.WriteUnsignedInteger(0);
    else if (!WriteItems(relationship.m_aItems2, writer))
      return 0;
  }
  return 1;
}

int QmNativeProductFilters::ReadRelationship(QmProductRelationship& relationship, QmModelFile& model,
                                             QmDeserialization& reader) {
  const uint32_t version = reader.GetVersion();
  // The relationship is filled while the stream is read, so after a failure it is only partly set
  // and should not be used.
  if (!QmNativeBaseContent::ReadStep(relationship, reader)) return Fail(reader, __LINE__);
  if (version >= kRelationshipIdentifierVersion && !QmNativeReadCADIdentifier(relationship, reader, kSource))
    return 0;
  int32_t index = -1;
  if (!reader.ReadInteger(&index)) return Fail(reader, __LINE__);
  // The sign is checked before the cast, which would turn -1 into 4294967295. The related
  // definition must already be found under its index at this point; there is no later step that
  // fills it in.
  QmProductDefinition* related = index >= 0 ? QmNativeDefinitionSlots::Find(model, static_cast<uint32_t>(index)) : nullptr;
  if (related == nullptr) return Fail(reader, __LINE__);
  relationship.SetRelatedDefinition(related);
  bool has = false;
  if (!reader.ReadBoolean(&has)) return Fail(reader, __LINE__);
  if (has) {
    uint32_t type = 0;
    if (!reader.ReadTypeId(&type) || type != kCartesianTypeId) return Fail(reader, __LINE__);
    auto* placement = new QmCartesianTransformation3d;
    // The relationship takes the placement before its content is read, so a failing Deserialize
    // does not leave the new object without a holder.
    relationship.SetPlacement(placement);
    if (!placement->Deserialize(reader)) return Fail(reader, __LINE__);
  }
  if (!reader.ReadBoolean(&has)) return Fail(reader, __LINE__);
  if (has) {
    auto* filter = new QmFilter;
    // Set first for the same reason as the placement. If the filter names entities, the table now
    // points into it, so the relationship must keep it until ReadTargets has run.
    relationship.SetFilter(filter);
    if (!ReadFilter(*filter, reader)) return 0;
  }
  if (version >= kLinkedItemsVersion && !ReadItems(relationship, false, reader)) return 0;
  if (version >= kCharacterVersion) {
    char value = 0;
    if (!reader.ReadCharacter(&value)) return Fail(reader, __LINE__);
    // Where char is signed, 0xA3 arrives as -93; the cast to uint8_t makes it 163 again, so no
    // sign bits spread into the flags.
    relationship.m_uiFlags = static_cast<uint8_t>(value);
  }
  if (version >= kSecondItemsVersion && !ReadItems(relationship, true, reader)) return 0;
  // Runs once both item lists are complete, as items appended later would not be sorted in.
  relationship.SortItems();
  return 1;
}

void QmNativeProductFilters::PrepareRelationship(QmProductRelationship& relationship, QmSerialization& writer) {
  // The base content is prepared before the scope opens, the filter and the linked items inside
  // it. WriteRelationship keeps the same division; if the two differed, targets could be
  // registered with one file and looked up in another.
  QmNativeBaseContent::PrepareStep(relationship, writer);
  // The targets are entered where the record looks for them.
  QmReferencedFileWriteDataScope current(ReferencedFiles(writer), relationship.GetRelatedDefinition());
  if (QmFilter* filter = relationship.GetFilter()) PrepareFilter(*filter, writer);
  QmNativeLinkedItems::PrepareItems(relationship, writer);
}
