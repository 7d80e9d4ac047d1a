/*
 * Moves the shared tables between the file data and the stream in a fixed order: leader and text
 * tables first, dimension format tables second. Write and Read apply the same version test, so
 * both sides agree on whether the tables are there; at kernel version 23305 both return 1 and
 * leave the stream untouched.
 */
#include "serialization/markup/QmSharedMarkupData.h"

#include "serialization/markup/QmDimensionFormatTables.h"
#include "serialization/markup/QmLeaderTextTables.h"
#include "serialization/markup/QmMarkupRecordSupport.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"

bool QmSharedMarkupData::SharesParts(const QmSerialization& writer) {
  const QmSerializationHelper* data = writer.GetFileWriteData();
  return data != nullptr && data->GetNestedWriteData() != nullptr && writer.GetKernelVersion() >= kKernelVersion;
}

uint32_t QmSharedMarkupData::Write(QmSerialization& writer) {
  if (writer.GetKernelVersion() < kKernelVersion) return 1;
  QmSerializationHelper* data = writer.GetFileWriteData();
  // Missing write data is a failure rather than an empty block, because a reader of this kernel
  // version expects the tables.
  if (data == nullptr) return qmmarkup::FailWrite(writer, __LINE__);
  return data->GetLeaderTextTables().WritePRC(writer) && data->GetDimensionFormatTables().Write(writer)
             ? 1
             : qmmarkup::FailWrite(writer, __LINE__);
}

int QmSharedMarkupData::Read(QmDeserialization& reader) {
  if (reader.GetKernelVersion() < kKernelVersion) return 1;
  QmDeserializationHelper* data = reader.GetFileReadData();
  if (data == nullptr) return qmmarkup::Fail(reader, __LINE__);
  return data->GetLeaderTextTables().ReadPRC(reader) && data->GetDimensionFormatTables().Read(reader)
             ? 1
             : qmmarkup::Fail(reader, __LINE__);
}
