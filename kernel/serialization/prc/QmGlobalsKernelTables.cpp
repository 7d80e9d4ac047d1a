/*
 * Writes and reads four tables of the globals, each as a count followed by that many entries. A
 * writer without write data still writes a count of 0, so the matching reader finds a valid empty
 * table. A reader appends one entry to the file's index maps or lists for each entry read, in file
 * order, because later references use the file position. Readers return 1 on success and 0 or the
 * result of Fail on failure; writers return 1. Standards and material properties also go into the
 * session's own tables, where their positions generally differ from those in the file.
 */
#include "serialization/prc/QmGlobalsKernelTables.h"

#include "core/QmSessionTablesLock.h"
#include "graphic/QmCamera.h"
#include "graphic/QmMaterialProperties.h"
#include "normes/QmStandard.h"
#include "normes/QmStandardsMap.h"
#include "product/QmKernelStart.h"
#include "product/QmStepSession.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/graphics/QmPhysicsStream.h"
#include "serialization/graphics/QmSceneStream.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "serialization/graphics/QmStandardStream.h"
#include "serialization/stream/QmStreamFailure.h"

namespace {

constexpr const char16_t* kSource = u"serialization/serializeproducttree";
// From this version material properties carry their fields.
constexpr uint32_t kPhysicsVersion = 15083;

// Gives the stream failure this source name and the caller's line, and passes its result on as the
// reader's return value.
int Fail(QmDeserialization& reader, int line) { return QmStreamFailure(reader, kSource, line); }

// The read data and the session, both needed to merge a table.
bool ReadContext(QmDeserialization& reader, QmDeserializationHelper*& data, QmStepSession*& session) {
  // Both pointers are assigned even when the result is false. Cameras and mapping operators fail
  // without a session too, although they use only the read data.
  data = reader.GetFileReadData();
  session = GetGlobalSession();
  return data != nullptr && session != nullptr;
}

}  // namespace

uint32_t QmGlobalsKernelTables::WriteStandards(QmSerialization& writer) {
  // Held for the whole call because the loop looks up positions in the session's standards table.
  const QmSessionTablesLock lock;
  QmSerializationHelper* data = writer.GetFileWriteData();
  const QmStepSession* session = GetGlobalSession();
  if (data == nullptr || session == nullptr) {
    // The count is written even without data; leaving it out would make the reader take the next
    // value in the stream for it.
    writer.WriteUnsignedInteger(0);
    return 1;
  }
  const std::vector<int32_t>& positions = data->GetGraphicsTables().m_aStandards;
  writer.WriteUnsignedInteger(static_cast<uint32_t>(positions.size()));
  // A position outside the table is written as a null standard, which keeps the number of records
  // equal to the count. The unsigned cast covers negative positions as well: -1 becomes 4294967295
  // and fails the range test.
  for (int32_t p : positions)
    QmStandardStream::Serialize(static_cast<uint32_t>(p) < session->m_oStandards.GetCount()
                                    ? session->m_oStandards.m_apStandards[static_cast<size_t>(p)].Get()
                                    : nullptr,
                                writer);
  return 1;
}

int QmGlobalsKernelTables::ReadStandards(QmDeserialization& reader) {
  // Locked before the table size is read, since the position taken from that size must still be
  // right when the standard is appended.
  const QmSessionTablesLock lock;
  QmDeserializationHelper* data = nullptr;
  QmStepSession* session = nullptr;
  if (!ReadContext(reader, data, session)) return Fail(reader, __LINE__);
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
  // Standards read before a failure stay in the session's table and in the index map.
  for (uint32_t k = 0; k < count; ++k) {
    QmCstPtr<QmStandard> standard;
    if (!QmStandardStream::ReadStandard(reader, standard)) return 0;
    int32_t position = -1;
    if (standard.Get() != nullptr) {
      // The size before the append is the index the standard will get. With seven standards in the
      // session, a file holding a standard, a null and another standard gives the map 7, -1, 8.
      position = static_cast<int32_t>(session->m_oStandards.GetCount());
      session->m_oStandards.m_apStandards.push_back(standard);
    }
    // Null standards are recorded too; skipping them would shift the file position of each later
    // one.
    data->GetIndexMaps().Append(QmFileIndexMaps::kStandards, position);
  }
  return 1;
}

uint32_t QmGlobalsKernelTables::WriteCameras(QmSerialization& writer) {
  QmSerializationHelper* data = writer.GetFileWriteData();
  // Missing write data gives a count of 0, which also keeps the loop below from dereferencing it.
  // The entries themselves must not be null.
  const uint32_t count = data != nullptr ? static_cast<uint32_t>(data->GetGraphicsTables().m_apCameras.size()) : 0;
  writer.WriteUnsignedInteger(count);
  for (uint32_t k = 0; k < count; ++k) QmSceneStream::SerializeContent(*data->GetGraphicsTables().m_apCameras[k], writer);
  return 1;
}

int QmGlobalsKernelTables::ReadCameras(QmDeserialization& reader) {
  QmDeserializationHelper* data = nullptr;
  QmStepSession* session = nullptr;
  if (!ReadContext(reader, data, session)) return Fail(reader, __LINE__);
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
  for (uint32_t k = 0; k < count; ++k) {
    QmCstPtr<QmCamera> camera(new QmCamera());
    // The camera joins the list only after its content was read completely, so a failure adds no
    // half-filled camera.
    if (!QmSceneStream::DeserializePRC(*camera, reader)) return 0;
    // Cameras stay with this file's read data; the list index is the file position, and no session
    // index is involved.
    data->GetIndexMaps().m_apCameras.push_back(camera);
  }
  return 1;
}

uint32_t QmGlobalsKernelTables::WriteMappingOperators(QmSerialization& writer) {
  QmSerializationHelper* data = writer.GetFileWriteData();
  if (data == nullptr) {
    writer.WriteUnsignedInteger(0);
    return 1;
  }
  const std::vector<int32_t>& values = data->GetGraphicsTables().m_aMappingOperators;
  writer.WriteUnsignedInteger(static_cast<uint32_t>(values.size()));
  // The values are written as they stand, without a lookup in a session table, and the reader
  // stores them back unchanged.
  for (int32_t v : values) writer.WriteInteger(v);
  return 1;
}

int QmGlobalsKernelTables::ReadMappingOperators(QmDeserialization& reader) {
  QmDeserializationHelper* data = nullptr;
  QmStepSession* session = nullptr;
  if (!ReadContext(reader, data, session)) return Fail(reader, __LINE__);
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
  for (uint32_t k = 0; k < count; ++k) {
    int32_t value = 0;
    if (!reader.ReadInteger(&value)) return Fail(reader, __LINE__);
    // Appended in file order, so the k-th operator of the file is element k of the list.
    data->GetIndexMaps().m_aMappingOperators.push_back(value);
  }
  return 1;
}

uint32_t QmGlobalsKernelTables::WriteMaterialProperties(QmSerialization& writer) {
  QmSerializationHelper* data = writer.GetFileWriteData();
  // The same guard as for cameras: without write data the count is 0 and the loop does not run.
  const uint32_t count =
      data != nullptr ? static_cast<uint32_t>(data->GetGraphicsTables().m_apMaterialProperties.size()) : 0;
  writer.WriteUnsignedInteger(count);
  for (uint32_t k = 0; k < count; ++k)
    QmPhysicsStream::SerializePRC(*data->GetGraphicsTables().m_apMaterialProperties[k], writer);
  return 1;
}

int QmGlobalsKernelTables::ReadMaterialProperties(QmDeserialization& reader) {
  QmDeserializationHelper* data = nullptr;
  QmStepSession* session = nullptr;
  if (!ReadContext(reader, data, session)) return Fail(reader, __LINE__);
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
  // Before 15083 an entry holds nothing at all: entries there are corrupt
  // data (and a count of them would be read without end).
  if (count != 0 && reader.GetVersion() < kPhysicsVersion) return Fail(reader, __LINE__);
  for (uint32_t k = 0; k < count; ++k) {
    QmCstPtr<QmMaterialProperties> properties(new QmMaterialProperties());
    if (!QmPhysicsStream::DeserializePRC(*properties, reader)) return 0;
    // The index is the one AddMaterialProperties returns, not one derived from the table size as
    // for standards.
    const uint16_t index = session->m_oMaterialProperties.AddMaterialProperties(properties);
    // 0xFFFF means that no index was given and is recorded as -1, the mark used for a null
    // standard. Stored unchanged it would read as the index 65535. An entry is appended in either
    // case, so file positions stay aligned.
    data->GetIndexMaps().Append(QmFileIndexMaps::kMaterialProperties, index == 0xFFFF ? -1 : index);
  }
  return 1;
}
