/*
 * Turns an entity pointer into a type and identifier on writing, and back into a pointer on
 * reading. Both directions rely on what the file data has registered so far, so the target must
 * come earlier in the stream than the reference. If the file data has a sub-context owner, the
 * owner's data is used in its place. IsWritten makes the same lookup as Write without touching the
 * stream, so a caller can ask before committing to a record.
 */
#include "serialization/markup/QmPRCBaseReference.h"

#include "core/QmPRCAllBase.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/stream/QmEntityRegistrationTable.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "serialization/stream/QmStreamFailure.h"
#include "serialization/stream/QmStreamWriteFailure.h"

namespace {

constexpr const char16_t* kSource = u"serialization/uniqueidforpdf";

}  // namespace

uint32_t QmPRCBaseReference::Write(QmPRCAllBase* target, QmSerialization& writer) {
  QmSerializationHelper* data = writer.GetFileWriteData();
  // Inside a user-data block the entities are those of the block's owner.
  if (data != nullptr && data->GetSubContextOwner() != nullptr) data = data->GetSubContextOwner();
  QmPRCEntityReference record;
  // The lookup answers 0 on success and fills the record, so the file structure comparison must
  // come after it. A refusal happens before anything is written.
  if (target == nullptr || data == nullptr || data->FindWrittenEntityIndex(target, record) != 0 ||
      !(record.m_oFileStructure == data->GetFileStructureInfo().GetIdentifier()))
    return QmStreamWriteFailure(writer, kSource, __LINE__);
  if (writer.GetVersion() >= kCodeVersion) writer.WriteUnsignedInteger(kPRCType, "PRC_TYPE_MISC_ReferenceOnPRCBase");
  writer.WriteUnsignedInteger(record.m_uiType);
  writer.WriteBit(true);
  writer.WriteUnsignedInteger(record.m_uiId);
  return 1;
}

int QmPRCBaseReference::Read(QmDeserialization& reader, QmPRCAllBase*& target) {
  // Cleared first, so the caller sees null after any failure.
  target = nullptr;
  uint32_t code = 0;
  QmPRCEntityReference record;
  bool same = false;
  if (reader.GetVersion() >= kCodeVersion && (!reader.ReadUnsignedInteger(&code) || code != kPRCType))
    return QmStreamFailure(reader, kSource, __LINE__);
  // A 0 bit fails at once, before the identifier is read.
  if (!reader.ReadUnsignedInteger(&record.m_uiType) ||
      !reader.ReadBit(&same) || !same || !reader.ReadUnsignedInteger(&record.m_uiId))
    return QmStreamFailure(reader, kSource, __LINE__);
  QmDeserializationHelper* data = reader.GetFileReadData();
  if (data != nullptr && data->GetSubContextOwner() != nullptr) data = data->GetSubContextOwner();
  if (data == nullptr) return QmStreamFailure(reader, kSource, __LINE__);
  // The stream holds only the type and identifier; the reader's own file structure completes the
  // key for the lookup.
  record.m_oFileStructure = data->GetFileStructureInfo().GetIdentifier();
  target = data->FindEntityByReference(record);
  return target != nullptr ? 1 : QmStreamFailure(reader, kSource, __LINE__);
}

bool QmPRCBaseReference::IsWritten(QmPRCAllBase* target, QmSerialization& writer) {
  QmSerializationHelper* data = writer.GetFileWriteData();
  if (data != nullptr && data->GetSubContextOwner() != nullptr) data = data->GetSubContextOwner();
  QmPRCEntityReference record;
  return target != nullptr && data != nullptr && data->FindWrittenEntityIndex(target, record) == 0 &&
         record.m_oFileStructure == data->GetFileStructureInfo().GetIdentifier();
}
