/*
 * Carries the settings of a product tessellation and, in streams below 6300, the list of stored
 * tessellations it refers to. The list travels as numbers into the file structure's tessellation
 * table, not as the tessellations themselves. PrepareSerialization therefore has to fill that
 * table before Serialize looks the entries up, and a read needs the table in place before
 * Deserialize can turn the numbers back into objects.
 */
#include "serialization/tessellation/QmProductTessellationRecord.h"

#include <vector>

#include "core/QmCountedPtrLists.h"
#include "core/QmTypeIdentity.h"
#include "serialization/graphics/QmGraphicParametersRecord.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "serialization/stream/QmStreamFailure.h"
#include "serialization/tessellation/QmStoredTessDataRecord.h"
#include "serialization/tessellation/QmTessellationSerializationHelper.h"
#include "tessellation/QmProductTessellation.h"
#include "tessellation/anytessdata/QmAnyTessData.h"

namespace {
constexpr char16_t kSource[] = u"serialization/tessellation/productTessellationRecord";

// The list holds plain managed objects, so the kind is tested before the downcast. Null and
// objects of another kind both come back as null, which leaves callers one case to test.
QmAnyTessData* StoredOf(QmMemoryManageableObject* object) {
  if (object == nullptr || !object->IsKindOf(qm::ident::TypeOf<qm::ident::QmAnyTessData>())) return nullptr;
  return static_cast<QmAnyTessData*>(object);
}
}  // namespace

uint32_t QmProductTessellationRecord::Serialize(const QmProductTessellation& t, QmSerialization& writer) {
  QmGraphicParametersRecord::Serialize(t.m_oSettings.m_oParameters, writer);
  // The mode word keeps one flag in each byte. Just zero or non-zero survives the trip: 0x0302 is
  // written as true, true and read back as 0x0101.
  writer.WriteBoolean((t.m_oSettings.m_usMode & 0xFFu) != 0);
  writer.WriteBoolean((t.m_oSettings.m_usMode >> 8) != 0);
  writer.WriteInteger(static_cast<int32_t>(t.m_oSettings.m_uiOptions));
  writer.WriteInteger(t.m_oSettings.m_iLevel);
  if (writer.GetVersion() >= kListEndVersion) return 1;
  // Only stored tessellations the table holds can be named; the others
  // are not written, so that the list read back has no empty entry.
  QmSerializationHelper* data = writer.GetFileWriteData();
  std::vector<uint32_t> references;
  for (uint32_t i = 0; i < t.m_aEntities.m_uiCount; ++i) {
    QmAnyTessData* stored = StoredOf(t.m_aEntities.m_pData[i].Get());
    const uint32_t reference =
        stored != nullptr && data != nullptr ? data->GetTessellationTable().GetReference(stored) : 0;
    if (reference != 0) references.push_back(reference);
  }
  // Counted after the filtering, so that it matches the numbers that follow: four entries of which
  // one has no reference give 3.
  writer.WriteUnsignedInteger(static_cast<uint32_t>(references.size()));
  for (const uint32_t reference : references) writer.WriteUnsignedInteger(reference);
  return 1;
}

int QmProductTessellationRecord::Deserialize(QmProductTessellation& t, QmDeserialization& reader) {
  bool first = false;
  bool second = false;
  int32_t options = 0;
  int32_t level = 0;
  if (!QmGraphicParametersRecord::Deserialize(t.m_oSettings.m_oParameters, reader) || !reader.ReadBoolean(&first) ||
      !reader.ReadBoolean(&second) || !reader.ReadInteger(&options) || !reader.ReadInteger(&level))
    return QmStreamFailure(reader, kSource, __LINE__);
  t.m_oSettings.m_usMode = static_cast<uint16_t>((first ? 1u : 0u) | (second ? 0x100u : 0u));
  t.m_oSettings.m_uiOptions = static_cast<uint32_t>(options);
  t.m_oSettings.m_iLevel = level;
  t.m_uiTessellationForm = 0;
  // Cleared before the version test, so that a job read from 6300 on ends with an empty list and
  // not its former one.
  ClearCountedPtrArray(t.m_aEntities);
  if (reader.GetVersion() >= kListEndVersion) return 1;
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return QmStreamFailure(reader, kSource, __LINE__);
  QmDeserializationHelper* data = reader.GetFileReadData();
  // Entries are added as they are read, so that a count the stream cannot
  // hold allocates nothing beyond the data read.
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t reference = 0;
    if (!reader.ReadUnsignedInteger(&reference)) return QmStreamFailure(reader, kSource, __LINE__);
    QmAnyTessData* stored = nullptr;
    // The stream holds the table index plus one: 1 names entry 0. Zero means none and must not
    // reach the subtraction, which would wrap.
    if (reference != 0 && data != nullptr)
      stored = StoredOf(data->GetTessellationTable().GetTessellation(reference - 1));
    // A number that finds nothing still adds its entry, which keeps the positions of the stream.
    AddToCountedPtrArray(t.m_aEntities, static_cast<QmMemoryManageableObject*>(stored));
  }
  return 1;
}

void QmProductTessellationRecord::PrepareSerialization(QmProductTessellation& t, QmSerialization& writer) {
  QmSerializationHelper* data = writer.GetFileWriteData();
  if (data == nullptr || !writer.IsTessellationWritten()) return;
  for (uint32_t i = 0; i < t.m_aEntities.m_uiCount; ++i) {
    if (QmAnyTessData* stored = StoredOf(t.m_aEntities.m_pData[i].Get())) {
      // Puts the entry into the table, from which Serialize later takes its reference.
      data->GetTessellationTable().AddTessellation(stored, writer);
      QmStoredTessDataRecord::PrepareSerialization(*stored, *data);
    }
  }
}
