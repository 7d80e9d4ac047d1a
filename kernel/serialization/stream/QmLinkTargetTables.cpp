/*
 * Numbers entities and linked items so that the target of a link can travel through a stream as an
 * index. When writing, the lists are filled first, ResetWrittenIndexes then sizes the index
 * arrays, written objects are stamped from the shared m_iCounter, and WriteLinkTargets comes last
 * because it looks those stamps up. When reading, entities and items are registered in one list,
 * and ResolveLinkTargets uses the indexes it reads as positions there, so registration order has
 * to match the writer's stamping order. Both directions branch on the same two version constants,
 * so their layouts must change together.
 */
#include "serialization/stream/QmLinkTargetTables.h"

#include "core/QmPRCAllBase.h"
#include "core/QmStep.h"
#include "product/QmLinkedItem.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmEntityKey.h"
#include "serialization/native/QmExternalFileTable.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "serialization/stream/QmStreamFailure.h"
#include "serialization/stream/QmStreamWriteFailure.h"

namespace {

// Type ids of the kinds that can be link targets.
constexpr uint32_t kRepresentationItem = 1000050;
constexpr uint32_t kReferenceOnTopoItem = 1000077;
constexpr uint32_t kProductOccurrence = 1000901;
constexpr uint32_t kMarkup = 1000601;
constexpr uint32_t kMarkupLeader = 1000618;
constexpr uint32_t kProductDefinition = 1000045;
constexpr uint32_t kProductRelationship = 1000046;
constexpr uint32_t kLinkedItem = 1000043;

constexpr const char16_t* kSource = u"serialization/serialize2";
// From this version a target is told by a Boolean and carries its file.
constexpr uint32_t kFlaggedTargetsVersion = 6009;
// The only version whose index form carries a cross-file target.
constexpr uint32_t kCrossFileMarkerVersion = 6008;
// Equals -1 cast to uint32_t, which is how WriteLinkTargets emits a target without a written index
// at version 6008.
constexpr uint32_t kNoTarget = 0xFFFFFFFFu;
constexpr uint32_t kCrossFileMarker = 0xFFFFFFFEu;

// The entity at a position of the target list when it is a QmStep.
QmPRCAllBase* StepTarget(const QmPRCAllBase* target) {
  // dynamic_cast of null gives null, so a position that holds a linked item, or none at all, also
  // ends up as no target.
  return dynamic_cast<const QmStep*>(target) != nullptr ? const_cast<QmPRCAllBase*>(target) : nullptr;
}

}  // namespace

// ---- writing ---------------------------------------------------------------------------

int32_t QmLinkWriteTables::RegisterLinkOwner(QmPRCAllBase* owner, int32_t fileIndex) {
  // A second registration is refused rather than merged: the owner keeps its first position and
  // its first file index, and its links are written once.
  if (owner == nullptr || m_oOwnerPositions.count(owner) != 0) return -1;
  const uint32_t position = static_cast<uint32_t>(m_aOwners.size());
  m_aOwners.push_back(owner);
  m_aOwnerFileIndexes.push_back(fileIndex);
  m_oOwnerPositions.emplace(owner, position);
  return static_cast<int32_t>(position);
}

uint32_t QmLinkWriteTables::AddLinkEntity(QmPRCAllBase* entity) {
  auto it = m_oEntityPositions.find(entity);
  if (it != m_oEntityPositions.end()) return it->second;
  const uint32_t position = static_cast<uint32_t>(m_aEntities.size());
  m_aEntities.push_back(entity);
  m_oEntityPositions.emplace(entity, position);
  return position;
}

uint32_t QmLinkWriteTables::AddLinkItem(const QmLinkedItem* item) {
  auto it = m_oItemPositions.find(item);
  if (it != m_oItemPositions.end()) return it->second;
  const uint32_t position = static_cast<uint32_t>(m_aItems.size());
  m_aItems.push_back(item);
  m_oItemPositions.emplace(item, position);
  return position;
}

void QmLinkWriteTables::ResetWrittenIndexes() {
  // Entities or items added after this call have positions past the end of these arrays; they
  // cannot be stamped and read back as -1 until the next reset, which also discards the stamps
  // made so far.
  m_aWrittenIndexes.assign(m_aEntities.size(), -1);
  m_aItemWrittenIndexes.assign(m_aItems.size(), -1);
  m_bHasWrittenIndexes = !m_aWrittenIndexes.empty() || !m_aItemWrittenIndexes.empty();
}

int32_t QmLinkWriteTables::FindLinkEntity(const QmPRCAllBase* entity) const {
  auto it = m_oEntityPositions.find(entity);
  return it != m_oEntityPositions.end() ? static_cast<int32_t>(it->second) : -1;
}

int32_t QmLinkWriteTables::GetWrittenEntityIndex(const QmPRCAllBase* entity) const {
  const int32_t position = FindLinkEntity(entity);
  if (position < 0 || static_cast<uint32_t>(position) >= m_aWrittenIndexes.size()) return -1;
  return m_aWrittenIndexes[static_cast<uint32_t>(position)];
}

int32_t QmLinkWriteTables::SetWrittenEntityIndex(uint32_t position) {
  if (position >= m_aWrittenIndexes.size()) return -1;
  // Only stores the counter. Unlike MarkItemWritten it does not advance it, so the caller has to
  // move m_iCounter on before the next object is stamped.
  m_aWrittenIndexes[position] = m_iCounter;
  return 0;
}

void QmLinkWriteTables::MarkItemWritten(const QmLinkedItem* item) {
  if (!m_bHasWrittenIndexes) return;
  auto it = m_oItemPositions.find(item);
  if (it != m_oItemPositions.end() && it->second < m_aItemWrittenIndexes.size())
    m_aItemWrittenIndexes[it->second] = m_iCounter;
  // Advances for an unlisted item too, because the counter numbers what is written and not what is
  // listed. With the counter at 5, an unlisted item leaves no stamp, yet the next listed one gets
  // 6.
  ++m_iCounter;
}

int32_t QmLinkWriteTables::GetWrittenItemIndex(const QmLinkedItem* item) const {
  auto it = m_oItemPositions.find(item);
  if (it == m_oItemPositions.end() || it->second >= m_aItemWrittenIndexes.size()) return -1;
  return m_aItemWrittenIndexes[it->second];
}

uint32_t QmLinkWriteTables::WriteLinkTargets(QmSerialization& writer) const {
  const uint32_t version = writer.GetVersion();
  for (std::size_t o = 0; o < m_aOwners.size(); ++o) {
    const int32_t file = m_aOwnerFileIndexes[o];
    uint32_t count = 0;
    QmLinkedItem** items = m_aOwners[o]->GetLinkedItems(count);
    for (uint32_t i = 0; i < count; ++i) {
      // A missing array, a null item and an item without target all become a null target, so a
      // record is still written for each counted item and the reader, which loops over the same
      // count, stays in step.
      const QmPRCAllBase* target = items != nullptr && items[i] != nullptr ? items[i]->GetTarget() : nullptr;
      if (version < kFlaggedTargetsVersion) {
        if (file == -1) {
          const int32_t index = GetWrittenEntityIndex(target);
          // At 6008 an unwritten target passes this test and goes out as 0xFFFFFFFF; below 6008 it
          // ends the write.
          if (index < 0 && version < kCrossFileMarkerVersion) return QmStreamWriteFailure(writer, kSource, __LINE__);
          writer.WriteUnsignedInteger(static_cast<uint32_t>(index));
          continue;
        }
        if (version < kCrossFileMarkerVersion) return QmStreamWriteFailure(writer, kSource, __LINE__);
        writer.WriteUnsignedInteger(kCrossFileMarker);
        // Shifted by one so that 0 stands for the file being written: position 2 in the
        // external-file table is stored as 3, and the reader subtracts one again.
        writer.WriteInteger(file + 1);
        writer.SerializeEmbedded(target);
        continue;
      }
      // An index only has meaning within the tables that assigned it, so a cross-file target is
      // looked up in the external file's own tables, with these as the fallback.
      const QmLinkWriteTables* tables = this;
      if (file != -1 && m_pExternalFiles != nullptr) {
        if (QmSerializationHelper* data = m_pExternalFiles->GetWriteHelper(static_cast<uint32_t>(file)))
          tables = &data->GetLinkWriteTables();
      }
      const int32_t index = tables->GetWrittenEntityIndex(target);
      writer.WriteBoolean(index != -1);
      // The record ends after the false Boolean; the reader then leaves the item without target
      // and later removes it from its owner.
      if (index == -1) continue;
      writer.WriteUnsignedInteger(static_cast<uint32_t>(index));
      writer.WriteInteger(file + 1);
      if (file != -1) writer.SerializeEmbedded(target);
    }
  }
  return 1;
}

void QmLinkWriteTables::Clear() {
  // The counter restarts together with the lists, since old stamps mean nothing for a new list.
  // The m_pExternalFiles and m_pMultiFileContext pointers are left as they are.
  m_iCounter = 0;
  m_bHasWrittenIndexes = false;
  m_aEntities.clear();
  m_aWrittenIndexes.clear();
  m_aOwners.clear();
  m_aOwnerFileIndexes.clear();
  m_oEntityPositions.clear();
  m_oOwnerPositions.clear();
  m_aItems.clear();
  m_aItemWrittenIndexes.clear();
  m_oItemPositions.clear();
}

// ---- reading ---------------------------------------------------------------------------

int32_t QmLinkReadTables::Find(const QmPRCAllBase* entity) const {
  auto it = m_oPositions.find(entity);
  return it != m_oPositions.end() ? static_cast<int32_t>(it->second) : -1;
}

int32_t QmLinkReadTables::FindItem(const QmLinkedItem* item) const {
  auto it = m_oItemPositions.find(item);
  return it != m_oItemPositions.end() ? static_cast<int32_t>(it->second) : -1;
}

int32_t QmLinkReadTables::RegisterLinkTarget(QmPRCAllBase* entity) {
  if (entity == nullptr || Find(entity) >= 0) return -1;
  const uint32_t position = static_cast<uint32_t>(m_aTargets.size());
  m_aTargets.emplace_back(entity);
  // The empty slot keeps m_aTargets and m_aItems the same length. Registering entity A, item X and
  // entity B gives positions 0, 1 and 2, with targets {A, null, B} and items {null, X, null}.
  m_aItems.emplace_back();
  m_oPositions.emplace(entity, position);
  return static_cast<int32_t>(position);
}

int32_t QmLinkReadTables::RegisterLinkItem(QmLinkedItem* item) {
  if (item == nullptr || FindItem(item) >= 0) return -1;
  // Takes its position from m_aTargets, as entities do, because the writer stamps both kinds from
  // one counter.
  const uint32_t position = static_cast<uint32_t>(m_aTargets.size());
  m_aTargets.emplace_back();
  m_aItems.emplace_back(item);
  m_oItemPositions.emplace(item, position);
  return static_cast<int32_t>(position);
}

int32_t QmLinkReadTables::ReplaceLinkItem(QmLinkedItem* newItem, QmLinkedItem* oldItem) {
  const int32_t old = FindItem(oldItem);
  // All checks come before the first change, so a refused replacement leaves the map and the list
  // as they were.
  if (newItem == nullptr || old < 0 || FindItem(newItem) >= 0) return -1;
  m_oItemPositions.erase(oldItem);
  m_aItems[static_cast<uint32_t>(old)] = newItem;
  m_oItemPositions.emplace(newItem, static_cast<uint32_t>(old));
  return old;
}

int32_t QmLinkReadTables::ReplaceLinkTarget(QmPRCAllBase* newEntity, QmPRCAllBase* oldEntity) {
  if (newEntity == nullptr) return -1;
  const int32_t old = Find(oldEntity);
  // When the new entity is listed already, RegisterLinkTarget returns -1 and the old one keeps its
  // place; when the old one is not listed, the new one is appended. Otherwise it inherits the old
  // position, so indexes in the stream that refer to it still resolve.
  if (old < 0 || Find(newEntity) >= 0) return RegisterLinkTarget(newEntity);
  m_oPositions.erase(oldEntity);
  m_aTargets[static_cast<uint32_t>(old)] = newEntity;
  m_oPositions.emplace(newEntity, static_cast<uint32_t>(old));
  return old;
}

QmPRCAllBase* QmLinkReadTables::GetTarget(uint32_t position) const {
  return position < m_aTargets.size() ? m_aTargets[position].Get() : nullptr;
}

QmLinkedItem* QmLinkReadTables::GetLinkItem(uint32_t position) const {
  return position < m_aItems.size() ? m_aItems[position].Get() : nullptr;
}

int QmLinkReadTables::ResolveLinkTargets(QmDeserialization& reader) const {
  const uint32_t version = reader.GetVersion();
  // Takes the line as an argument so that __LINE__ expands at the failing read and not inside this
  // lambda.
  auto fail = [&reader](int line) { return QmStreamFailure(reader, kSource, line); };
  for (QmPRCAllBase* owner : m_aOwners) {
    uint32_t count = 0;
    QmLinkedItem** items = owner->GetLinkedItems(count);
    // Indexes of items without target are collected first and removed after the loop, since
    // removing one at once would shift the later items away from the records still to be read.
    std::vector<uint32_t> untargeted;
    for (uint32_t i = 0; i < count; ++i) {
      QmPRCAllBase* target = nullptr;
      uint32_t index = kNoTarget;
      int32_t file = -1;
      bool resolveByKey = false;
      if (version < kFlaggedTargetsVersion) {
        if (!reader.ReadUnsignedInteger(&index)) return fail(__LINE__);
        // The list size is tested before the special values, so a position within the list wins.
        // With 10 targets, 4 selects an entry, while 12 matches no branch and leaves the item
        // without target.
        if (index < GetTargetCount()) {
          target = StepTarget(GetTarget(index));
        } else if (index == kNoTarget) {
          if (version < kCrossFileMarkerVersion) return fail(__LINE__);
        } else if (index == kCrossFileMarker) {
          int32_t value = 0;
          // The marker is accepted at exactly 6008: older versions do not have it, and newer ones
          // do not reach this branch.
          if (version != kCrossFileMarkerVersion || !reader.ReadInteger(&value)) return fail(__LINE__);
          file = value - 1;
          resolveByKey = true;
        }
      } else {
        bool hasTarget = false;
        if (!reader.ReadBoolean(&hasTarget)) return fail(__LINE__);
        if (hasTarget) {
          int32_t value = 0;
          if (!reader.ReadUnsignedInteger(&index) || !reader.ReadInteger(&value)) return fail(__LINE__);
          file = value - 1;
          if (file == -1)
            target = StepTarget(GetTarget(index));
          else
            resolveByKey = true;
        }
      }
      // At 6008 the index handed over here is still the marker 0xFFFFFFFE, as that layout stores
      // no written index for a cross-file target.
      if (resolveByKey && !ReadEntityReferenceByKey(reader, file, index, target)) return 0;
      QmLinkedItem* item = items != nullptr ? items[i] : nullptr;
      // Stores null as well, so a target the item held before is cleared when the stream names
      // none.
      if (item != nullptr) item->SetTarget(target);
      if (target == nullptr) untargeted.push_back(i);
    }
    // Older versions keep items without target on their owner.
    if (version < kFlaggedTargetsVersion) continue;
    // From the last, so that the earlier indexes stay valid.
    for (auto it = untargeted.rbegin(); it != untargeted.rend(); ++it) owner->RemoveLinkedItemAt(*it);
  }
  return 1;
}

QmLinkedItem* QmLinkReadTables::GetChainEnd(const QmLinkedItem* head) const {
  const auto it = m_oChainEnds.find(head);
  return it != m_oChainEnds.end() ? it->second.end.Get() : nullptr;
}

void QmLinkReadTables::SetChainEnd(QmLinkedItem* head, QmLinkedItem* end) {
  if (head == nullptr) return;
  // Creates the entry or reuses the one for this head, so a later call overwrites the end. A null
  // end is stored too, and GetChainEnd then answers as if there were no entry.
  ChainEnd& entry = m_oChainEnds[head];
  entry.head = head;
  entry.end = end;
}

void QmLinkReadTables::Clear() {
  m_aTargets.clear();
  m_aItems.clear();
  m_oPositions.clear();
  m_oItemPositions.clear();
  m_aOwners.clear();
  m_oChainEnds.clear();
  m_bEnterReadEntities = false;
}

bool IsLinkTargetKind(const QmPRCAllBase* entity, uint32_t version) {
  if (entity == nullptr) return false;
  auto is = [entity](uint32_t id) { return entity->IsKindOf(id); };
  if (is(kRepresentationItem)) return true;
  // This branch returns on its own, so the older kinds drop out: a product definition counts at
  // 6130 but not at 6131, unless it is also a representation item.
  if (version >= 6131)
    return is(kReferenceOnTopoItem) || is(kProductOccurrence) || is(kMarkup) || is(kMarkupLeader);
  if (is(kProductDefinition) || is(kProductRelationship)) return true;
  if (version >= 3336 && (is(kLinkedItem) || is(kReferenceOnTopoItem))) return true;
  // A markup is therefore refused at 4190 and taken from 4191 up to 6130 here, then by the branch
  // above.
  return version >= 4191 && (is(kMarkup) || is(kMarkupLeader));
}
