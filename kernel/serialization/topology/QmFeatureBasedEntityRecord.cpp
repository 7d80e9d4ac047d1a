/*
 * Writes, reads and prepares the record of a feature-based entity, and turns the links of older
 * streams into linked items. Write and Read each set up a context that is in force while the
 * parameters are handled. They fill its list of written items before the first parameter, because
 * the features' links name items by their position in that list. For older versions, reading also
 * fills two legacy tables, which FlattenLegacyItems and UpgradeLegacyFeatureLinks resolve once all
 * parameters are in.
 */
#include "serialization/topology/QmFeatureBasedEntityRecord.h"

#include "feature/QmFeature.h"
#include "feature/QmFeatureBasedEntity.h"
#include "feature/QmFeatureLinkedItem.h"
#include "feature/QmFeatureParameter.h"
#include "qmkgeom/QmgStream.h"
#include "representation/QmGeometricSet.h"
#include "representation/QmRepresentationItem.h"
#include "representation/QmSet.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/topology/QmFeatureRecords.h"
#include "serialization/topology/QmFeatureSerializationContext.h"
#include "serialization/native/QmNativeBaseContent.h"
#include "serialization/native/QmNativeEntityFactory.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmStreamFailure.h"

namespace {

constexpr const char16_t* kSource = u"serialization/serialfeature";
constexpr uint32_t kFeatureBasedEntity = 1000202;
constexpr uint32_t kRepresentationItemKind = 1000050;
constexpr uint32_t kGeometricSet = 1000054;
constexpr uint32_t kSet = 1000067;

int Fail(QmDeserialization& reader, int line) { return QmStreamFailure(reader, kSource, line); }

// One native record that must give a representation item.
int ReadItem(QmDeserialization& reader, QmCstPtr<QmStep>& out) {
  if (!reader.ReadNewEntity(out)) return Fail(reader, __LINE__);
  // A record that reads well but gives no object, or one of another kind, is a failure too. The
  // casts to QmRepresentationItem in ReadContent rest on this check.
  if (out.Get() == nullptr || !out->IsKindOf(kRepresentationItemKind)) return Fail(reader, __LINE__);
  return 1;
}

// A count and that many items (each after a Boolean below 3279; false
// leaves the entry out).
int ReadItems(QmDeserialization& reader, bool flagged, std::vector<QmCstPtr<QmStep>>& out) {
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
  for (uint32_t i = 0; i < count; ++i) {
    if (flagged) {
      bool present = false;
      if (!reader.ReadBoolean(&present)) return Fail(reader, __LINE__);
      // An entry left out still counts towards the stored count but adds nothing to the list: a
      // count of 3 with true, false, true gives two items, and later positions close up.
      if (!present) continue;
    }
    QmCstPtr<QmStep> item;
    if (!ReadItem(reader, item)) return 0;
    // Items are added one by one as they are read, so a wrong, very large count ends at the first
    // failed read without reserving memory for it.
    out.push_back(item);
  }
  return 1;
}

int ReadContent(QmFeatureBasedEntity& entity, QmFeatureSerializationContext& context, QmDeserialization& reader) {
  const uint32_t v = reader.GetVersion();
  if (!QmNativeBaseContent::ReadStep(entity, reader)) return 0;
  std::vector<QmCstPtr<QmStep>> linked;
  if (v >= QmFeatureRecords::kLinkedItemsVersion) {
    if (!ReadItems(reader, false, linked)) return 0;
  } else {
    // Table A must be complete before table B is read, since entries of B may point back into it
    // by position.
    if (!ReadItems(reader, false, context.m_aLegacyItemsA)) return 0;
    uint32_t count = 0;
    if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
    for (uint32_t i = 0; i < count; ++i) {
      bool isNew = false;
      if (!reader.ReadBoolean(&isNew)) return Fail(reader, __LINE__);
      QmCstPtr<QmStep> item;
      // A table B entry is either a new record or the position of a table A entry, so both tables
      // can hold the same object. With two entries in A, position 1 gives the second one, while 2
      // or -1 fails.
      if (isNew) {
        if (!ReadItem(reader, item)) return 0;
      } else {
        int32_t position = 0;
        if (!reader.ReadInteger(&position)) return Fail(reader, __LINE__);
        if (position < 0 || static_cast<std::size_t>(position) >= context.m_aLegacyItemsA.size())
          return Fail(reader, __LINE__);
        item = context.m_aLegacyItemsA[static_cast<std::size_t>(position)];
      }
      context.m_aLegacyItemsB.push_back(item);
    }
  }
  std::vector<QmCstPtr<QmStep>> items;
  // Both lists are read into locals first; the entity's own lists are replaced only after all
  // items have been read.
  if (!ReadItems(reader, v < QmFeatureBasedEntityRecord::kItemFlagVersion, items)) return 0;
  // The linked entities, then the items, are the written items that the
  // features' links name by position.
  entity.m_apSecondItems.clear();
  for (const QmCstPtr<QmStep>& item : linked) {
    entity.m_apSecondItems.emplace_back(static_cast<QmRepresentationItem*>(item.Get()));
    // This order gives the link positions: with two linked entities and three items, the linked
    // ones are 0 and 1 and the items 2 to 4. Write fills its list in the same order.
    context.m_aWrittenItems.push_back(item);
  }
  entity.m_apItems.clear();
  for (const QmCstPtr<QmStep>& item : items) {
    entity.m_apItems.emplace_back(static_cast<QmRepresentationItem*>(item.Get()));
    context.m_aWrittenItems.push_back(item);
  }
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
  for (uint32_t i = 0; i < count; ++i) {
    QmCstPtr<QmFeatureParameter> parameter;
    if (!QmFeatureRecords::ReadFeatureParameter(reader, parameter)) return Fail(reader, __LINE__);
    entity.AddParameter(parameter.Get());
  }
  // Must come after the parameters, as the upgrade needs the legacy records gathered from the
  // features' links while they were read.
  if (v < QmFeatureRecords::kLinkedItemsVersion) QmFeatureBasedEntityRecord::UpgradeLegacyFeatureLinks(context);
  return 1;
}

uint32_t WriteRow(QmStep& entity, QmSerialization& writer) {
  return QmFeatureBasedEntityRecord::Write(static_cast<QmFeatureBasedEntity&>(entity), writer);
}
int ReadRow(QmStep& entity, QmDeserialization& reader) {
  return QmFeatureBasedEntityRecord::Read(static_cast<QmFeatureBasedEntity&>(entity), reader);
}
uint32_t PrepareRow(QmStep& entity, QmSerialization& writer) {
  return QmFeatureBasedEntityRecord::Prepare(static_cast<QmFeatureBasedEntity&>(entity), writer);
}

const bool g_bRegistered = [] {
  QmNativeEntityFactory::Register(kFeatureBasedEntity, {&WriteRow, &ReadRow, &PrepareRow});
  return true;
}();

}  // namespace

uint32_t QmFeatureBasedEntityRecord::Write(QmFeatureBasedEntity& entity, QmSerialization& writer) {
  const uint32_t v = writer.GetVersion();
  QmFeatureSerializationContext context;
  context.m_pOwner = &entity;
  // Puts the context in force for the writer while the record is written, so that the feature
  // records below can find the owner and the written items.
  QmFeatureSerializationWriteScope scope(writer, &context);
  writer.WriteTypeId(kFeatureBasedEntity);
  if (!QmNativeBaseContent::WriteStep(entity, writer)) return 0;
  // From the version of linked items on, the list before the items holds
  // the linked entities; the links of the features name both lists'
  // entries by their position among the written items.
  const bool linked = v >= QmFeatureRecords::kLinkedItemsVersion;
  // The two zeros are the counts of the empty legacy tables A and B. The second list is skipped in
  // the loop below in this case, so written positions start with the first item list.
  if (!linked) {
    writer.WriteUnsignedInteger(0);
    writer.WriteUnsignedInteger(0);
  }
  for (const auto* list : {&entity.m_apSecondItems, &entity.m_apItems}) {
    const bool second = list == &entity.m_apSecondItems;
    if (second && !linked) continue;
    // Null entries are counted out beforehand, as the reader expects exactly this many records and
    // fails on an empty one.
    uint32_t items = 0;
    for (const QmCstPtr<QmRepresentationItem>& item : *list)
      if (item.Get() != nullptr) ++items;
    writer.WriteUnsignedInteger(items);
    for (const QmCstPtr<QmRepresentationItem>& item : *list) {
      if (item.Get() == nullptr) continue;
      // The Boolean belongs to the first item list only; ReadContent likewise reads the linked
      // list without flags.
      if (!second && v < kItemFlagVersion) writer.WriteBoolean(true);
      if (!QmNativeEntityFactory::Write(*item, writer)) return 0;
      // Null entries take no position: with second items X, Y and items A, null, B the positions
      // are X 0, Y 1, A 2, B 3.
      context.m_aWrittenItems.emplace_back(item.Get());
    }
  }
  uint32_t parameters = 0;
  for (const QmCstPtr<QmFeatureParameter>& p : entity.m_apParameters)
    if (p.Get() != nullptr) ++parameters;
  writer.WriteUnsignedInteger(parameters);
  for (const QmCstPtr<QmFeatureParameter>& p : entity.m_apParameters)
    if (p.Get() != nullptr && !QmFeatureRecords::WriteParameter(*p, writer)) return 0;
  return 1;
}

int QmFeatureBasedEntityRecord::Read(QmFeatureBasedEntity& entity, QmDeserialization& reader) {
  QmFeatureSerializationContext context;
  context.m_pOwner = &entity;
  // The context must be in force before ReadContent starts, since the parameter records read there
  // add to it and look items up in it.
  QmFeatureSerializationContextScope scope(reader, &context);
  return ReadContent(entity, context, reader);
}

// Visits the base, both item lists and the parameters in the order in which Write puts them out,
// skipping the same null entries.
uint32_t QmFeatureBasedEntityRecord::Prepare(QmFeatureBasedEntity& entity, QmSerialization& writer) {
  QmNativeBaseContent::PrepareStep(entity, writer);
  for (const auto* list : {&entity.m_apSecondItems, &entity.m_apItems})
    for (const QmCstPtr<QmRepresentationItem>& item : *list)
      if (item.Get() != nullptr) QmNativeEntityFactory::Prepare(*item, writer);
  for (const QmCstPtr<QmFeatureParameter>& p : entity.m_apParameters)
    if (p.Get() != nullptr) QmFeatureRecords::PrepareParameter(*p, writer);
  return 1;
}

void QmFeatureBasedEntityRecord::FlattenLegacyItems(const std::vector<QmCstPtr<QmStep>>& table,
                                                    std::vector<QmStep*>& flat,
                                                    std::vector<std::vector<uint32_t>>& positions) {
  flat.clear();
  // One list per table entry, empty at first; a null entry or an empty set keeps its empty list,
  // so the indices still match the table.
  positions.assign(table.size(), {});
  // Finds the item in the flat list or appends it, then notes the position for the entry. A table
  // of a set holding a and b, then b, then c gives the flat list a, b, c and the positions {0, 1},
  // {1}, {2}.
  auto add = [&](std::size_t entry, QmStep* item) {
    if (item == nullptr) return;
    uint32_t at = 0;
    while (at < flat.size() && flat[at] != item) ++at;
    if (at == flat.size()) flat.push_back(item);
    positions[entry].push_back(at);
  };
  for (std::size_t i = 0; i < table.size(); ++i) {
    QmStep* entry = table[i].Get();
    if (entry != nullptr && entry->GetType() == kGeometricSet) {
      const auto& set = static_cast<const QmGeometricSet&>(*entry);
      // Sets are opened one level deep: a set inside a set is added as an item itself. The order
      // points, curves, surfaces, others fixes the flat positions.
      for (const auto* list : {&set.m_aPoints, &set.m_aCurves, &set.m_aSurfaces, &set.m_aOtherItems})
        for (uint32_t k = 0; k < list->GetCount(); ++k) add(i, list->GetAt(k));
    } else if (entry != nullptr && entry->GetType() == kSet) {
      const auto& set = static_cast<const QmSet&>(*entry);
      for (uint32_t k = 0; k < set.m_aItems.GetCount(); ++k) add(i, set.m_aItems.GetAt(k));
    } else {
      add(i, entry);
    }
  }
}

int32_t QmFeatureBasedEntityRecord::UpgradeLegacyFeatureLinks(QmFeatureSerializationContext& context) {
  QmFeatureBasedEntity* owner = context.GetOwner();
  if (owner == nullptr) return -1;
  std::vector<QmStep*> flatA, flatB;
  std::vector<std::vector<uint32_t>> positionsA, positionsB;
  FlattenLegacyItems(context.m_aLegacyItemsA, flatA, positionsA);
  FlattenLegacyItems(context.m_aLegacyItemsB, flatB, positionsB);
  // Each item of table B takes its place in the first item list: found
  // there, else appended (and taken out of the second list).
  std::vector<int32_t> placed(flatB.size(), -1);
  for (std::size_t i = 0; i < flatB.size(); ++i) {
    QmStep* item = flatB[i];
    if (item == nullptr || !item->IsKindOf(kRepresentationItemKind)) continue;
    auto* representation = static_cast<QmRepresentationItem*>(item);
    auto& second = owner->m_apSecondItems;
    for (std::size_t k = 0; k < second.size(); ++k)
      if (second[k].Get() == representation) {
        // Moves the item out of the second list, so that it does not stand in both. The loop ends
        // right after the erase, which has shifted the indices.
        second.erase(second.begin() + static_cast<std::ptrdiff_t>(k));
        break;
      }
    int32_t at = -1;
    for (std::size_t k = 0; k < owner->m_apItems.size() && at < 0; ++k)
      if (owner->m_apItems[k].Get() == representation) at = static_cast<int32_t>(k);
    if (at < 0) {
      // Items are only ever appended, so indices noted earlier stay valid. With first items p, q
      // and flat items q, r, placed becomes 1, 2 and the list p, q, r.
      at = static_cast<int32_t>(owner->m_apItems.size());
      owner->m_apItems.emplace_back(representation);
    }
    placed[i] = at;
  }
  for (const QmFeatureSerializationContext::LegacyRecord& record : context.m_aLegacyRecords) {
    QmFeature* feature = record.m_pFeature.Get();
    if (feature == nullptr) continue;
    // Has to come before link B is handled, or the clearing would also remove the linked items
    // added below.
    if (QmFeatureSerializationContext::Find(context.m_aLegacyItemsA, record.m_pLinkA.Get()) >= 0)
      feature->m_apLinkedItems.clear();
    const int32_t entry = QmFeatureSerializationContext::Find(context.m_aLegacyItemsB, record.m_pLinkB.Get());
    if (entry < 0) continue;
    // One linked item is made for each item the entry stands for, so a link to a set of three
    // representation items gives the feature three.
    for (uint32_t position : positionsB[static_cast<std::size_t>(entry)]) {
      if (placed[position] < 0) continue;
      QmCstPtr<QmFeatureLinkedItem> item(new QmFeatureLinkedItem);
      item->SetTarget(owner->m_apItems[static_cast<std::size_t>(placed[position])].Get());
      feature->AppendReadLinkedItem(item.Get(), true);
    }
  }
  return 0;
}
