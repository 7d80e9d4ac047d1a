/*
 * Carries the markups and annotation entities of one product record through the older stream form,
 * in two halves that depend on each other. The markups go first, each behind its position in the
 * helper's list; the annotation entities follow while the helper is set as current, because their
 * items find markups through those positions. Write therefore settles the list and its declared
 * count before any entity, and Read rebuilds both before it reads the first one. Prepare walks the
 * annotation entities alone.
 */
#include "serialization/markup/QmNativeMarkupsBlock.h"

#include <utility>
#include <vector>

#include "markup/QmMarkup.h"
#include "markup/QmMarkupLinkedItem.h"
#include "serialization/markup/QmAnnotationEntityNativeStream.h"
#include "serialization/markup/QmMarkupNativeStream.h"
#include "serialization/markup/QmProductMarkupSerializationHelper.h"
#include "serialization/markup/QmSectionState.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "serialization/stream/QmStreamFailure.h"
#include "serialization/stream/QmStreamWriteFailure.h"
#include "view/QmAnnotationEntity.h"

namespace {

constexpr const char16_t* kSource = u"serialization/productmarkupserializationhelper";
constexpr uint32_t kMarkupTypeId = 1000601;

int Fail(QmDeserialization& reader, int line) { return QmStreamFailure(reader, kSource, line); }
uint32_t FailWrite(QmSerialization& writer, int line) { return QmStreamWriteFailure(writer, kSource, line); }

// One linked item aimed at a markup is enough for true. Null items and items without a target are
// passed over.
bool LinksAMarkup(const QmMarkup& markup) {
  for (uint32_t i = 0; i < markup.m_aLinkedItems.GetCount(); ++i) {
    const QmMarkupLinkedItem* item = markup.m_aLinkedItems.GetAt(i);
    const QmPRCAllBase* target = item != nullptr ? item->GetTarget() : nullptr;
    if (target != nullptr && target->IsKindOf(kMarkupTypeId)) return true;
  }
  return false;
}

}  // namespace

uint32_t QmNativeMarkupsBlock::Write(QmProductMarkupSerializationHelper& helper, QmSerialization& writer) {
  const uint32_t v = writer.GetVersion();
  QmSerializationHelper* data = writer.GetFileWriteData();
  const auto& annotations = helper.GetMarkups();
  const uint32_t count = static_cast<uint32_t>(helper.m_aMarkups.size());
  // At version 4352, no markups and two annotation entities are refused, since the block would end
  // after the first count and drop both entities. At 4353 the same helper writes 0, then 2 and the
  // entities.
  if (data == nullptr || (count == 0 && v < kAnnotationCountVersion && annotations.GetCount() != 0))
    return FailWrite(writer, __LINE__);
  // The whole list is checked before the count goes out, so a refusal here leaves nothing of the
  // block in the stream.
  for (const QmCstPtr<QmMarkup>& markup : helper.m_aMarkups)
    if (markup.Get() == nullptr || LinksAMarkup(*markup)) return FailWrite(writer, __LINE__);
  // GetMarkup turns down positions at or above the declared count, so it has to be set before
  // anything looks a markup up.
  helper.m_uiDeclaredCount = count;
  helper.m_uiWrittenCount = 0;
  writer.WriteUnsignedInteger(count);
  if (count == 0 && v < kAnnotationCountVersion) return 1;
  for (uint32_t i = 0; i < count; ++i) {
    writer.WriteUnsignedInteger(i);
    if (!QmMarkupNativeStream::Write(*helper.m_aMarkups[i], writer)) return 0;
    ++helper.m_uiWrittenCount;
  }
  // The guard lives to the end of the function, so the early returns in the entity loop leave
  // through it as well.
  const QmSectionGuard section(*data, &helper);
  writer.WriteUnsignedInteger(annotations.GetCount());
  for (uint32_t i = 0; i < annotations.GetCount(); ++i) {
    QmAnnotationEntity* entity = annotations.GetAt(i);
    if (entity == nullptr) return FailWrite(writer, __LINE__);
    if (!QmAnnotationEntityNativeStream::Write(*entity, writer)) return 0;
  }
  return 1;
}

int QmNativeMarkupsBlock::Read(QmProductMarkupSerializationHelper& helper, QmDeserialization& reader) {
  QmDeserializationHelper* data = reader.GetFileReadData();
  if (data == nullptr) return Fail(reader, __LINE__);
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
  if (count == 0 && reader.GetVersion() < kAnnotationCountVersion) return 1;
  // Each markup read proves its place exists: the slots are made after.
  std::vector<std::pair<uint32_t, QmCstPtr<QmMarkup>>> read;
  std::vector<bool> seen;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t position = 0;
    // Positions run from 0 to count - 1: with a count of 3, position 3 fails.
    if (!reader.ReadUnsignedInteger(&position) || position >= count) return Fail(reader, __LINE__);
    QmCstPtr<QmMarkup> markup;
    if (!QmMarkupNativeStream::ReadNativeMarkup(reader, markup)) return 0;
    read.emplace_back(position, markup);
  }
  // Until here the helper's list is untouched, so a failure among the markup records leaves it as
  // it was.
  helper.m_aMarkups.assign(count, QmCstPtr<QmMarkup>());
  seen.assign(count, false);
  for (auto& [position, markup] : read) {
    // As many positions as slots, all in range and none repeated, means each slot is met once.
    // With a count of 3, the order 2, 0, 1 passes and 2, 0, 2 fails at the third.
    if (seen[position]) return Fail(reader, __LINE__);
    seen[position] = true;
    helper.m_aMarkups[position] = markup;
  }
  helper.m_uiDeclaredCount = count;
  const QmSectionGuard section(*data, &helper);
  uint32_t entities = 0;
  if (!reader.ReadUnsignedInteger(&entities)) return Fail(reader, __LINE__);
  for (uint32_t i = 0; i < entities; ++i) {
    QmCstPtr<QmAnnotationEntity> entity;
    if (!QmAnnotationEntityNativeStream::Read(reader, entity)) return 0;
    // A null entity from a successful read is skipped and does not fail the block.
    if (entity.Get() != nullptr) helper.AddMarkup(entity);
  }
  return 1;
}

// Null entities are skipped here, while Write refuses the block on meeting one.
void QmNativeMarkupsBlock::Prepare(QmProductMarkupSerializationHelper& helper, QmSerialization& writer) {
  const auto& annotations = helper.GetMarkups();
  for (uint32_t i = 0; i < annotations.GetCount(); ++i)
    if (QmAnnotationEntity* entity = annotations.GetAt(i)) QmAnnotationEntityNativeStream::Prepare(*entity, writer);
}
