/*
 * Wraps one model file: calls are passed on to it, and it or single bodies in a table are turned
 * into byte buffers for a caller. A caller registers bodies with AddServedItem and later asks for
 * them by the returned index through SerializeItem; WriteToBuffer writes the whole model file.
 * Both attach a writer to a temporary stack of streams, let the registered beginFile service start
 * the output, write the content, then flush and copy the bytes out. The write data is a member
 * shared by these calls, so the current file structure chosen for one item is cleared again when
 * its call ends. Steps done by registered services report a "not available" status while the
 * service is missing.
 */
#include "model/QmModelFileServer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/QmStrongAssertFailed.h"
#include "base/QmuMallocException.h"
#include "core/QmCountedArrays.h"
#include "model/QmModelFileServerServices.h"
#include "model/QmModellerInformation.h"
#include "model/QmServerSerializations.h"
#include "product/QmProductInformationGeneric.h"
#include "qmkgeom/QmKGeomMemory.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmKGeomVersion.h"
#include "qmkgeom/QmgDataOutputStream.h"
#include "qmkgeom/QmgLegacyOutputStream.h"
#include "qmkgeom/QmgMemoryOutputStream.h"
#include "representation/QmOldPureBrep.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "topology/QmBrepData.h"

QM_CHECK_IDENTITY(QmModelFileServer, QmModelFile);

// A null served model file is accepted here without a check; the first operation that needs it
// throws in Served.
QmModelFileServer::QmModelFileServer(QmModelFile* served) : m_pServed(served) {
  m_oWriteData.m_ucServesModelFile = 1;
  m_oReadData.m_ucServesModelFile = 1;
}

// The item table goes first (its bodies counted), then the members in
// reverse order: read data, write data, request, served model file.
QmModelFileServer::~QmModelFileServer() { ClearObjectArray(m_aItems); }

// The forwarded operations and the writers reach the model file through this check, so a server
// without one throws instead of answering with default values. The reference is not const although
// the method is, because const queries and changing operations share it.
QmModelFile& QmModelFileServer::Served() const {
  if (!m_pServed) ThrowStrongAssertFailed();
  return *m_pServed;
}

// Replaces the modeller information directly in the model file's field and keeps the rule that the
// model file is its sole owner. Null just drops the held one. Passing the pointer already held
// returns early; otherwise it would be deleted first and then read.
void QmModelFileServer::SetModellerInformation(QmModellerInformation* information) {
  QmModelFile& served = Served();
  if (served.m_pModellerInformation == information) return;
  if (served.m_pModellerInformation != nullptr) {
    // The held object carries the exclusive count, so it is not released by counting down: the
    // count is put to 0 and the object deleted here.
    served.m_pModellerInformation->m_uiCount = 0;
    delete served.m_pModellerInformation;
    served.m_pModellerInformation = nullptr;
  }
  if (information == nullptr) return;
  // A count of 0 means nobody holds the object yet, so it is adopted and the caller must not
  // delete it. With any other count a copy is taken and the caller's object stays untouched. One
  // held alone by another model file (count 0xFFFFFFFF) is therefore copied, not shared.
  QmModellerInformation* kept =
      information->m_uiCount == 0 ? information : new QmModellerInformation(*information);
  kept->m_uiCount = kQmgExclusiveCount;
  served.m_pModellerInformation = kept;
}

// Gives the address of the field itself. A pointer written through it skips the delete, the copy
// and the exclusive count of SetModellerInformation, so the writer has to keep those rules.
QmModellerInformation** QmModelFileServer::GetModellerInformationRef() {
  return &Served().m_pModellerInformation;
}

// Assigns content into the embedded object and does not replace it, so a pointer obtained earlier
// from GetProductInformation stays valid and shows the new values.
void QmModelFileServer::SetProductInformation(const QmProductInformationGeneric& information) {
  Served().m_oProductInformation.AssignFrom(information);
}

// The result points into the served model file: the caller does not own it, and it ends with that
// model file.
QmProductInformationGeneric* QmModelFileServer::GetProductInformation() {
  return &Served().m_oProductInformation;
}

// ---- forwarded operations --------------------------------------------------------------

uint32_t QmModelFileServer::PrepareSerialization(QmSerialization& writer) {
  return Served().PrepareSerialization(writer);
}
int32_t QmModelFileServer::WriteByPlugin(QmModelFileWriterData* writerData) {
  return Served().WriteByPlugin(writerData);
}
uint32_t QmModelFileServer::Serialize(QmSerialization& writer) { return Served().Serialize(writer); }
uint32_t QmModelFileServer::Deserialize(QmDeserialization& reader) { return Served().Deserialize(reader); }
void QmModelFileServer::SetNameOrDefault(const QmString& name) { Served().SetNameOrDefault(name); }
const char16_t* QmModelFileServer::GetModelName() const { return Served().GetModelName(); }
void QmModelFileServer::SetModellerAndSettings(QmModellerInformation* modeller, const QmString& name,
                                               double setting1, double setting2, double unit, double setting8,
                                               double setting16, double setting32, uint16_t shortSetting) {
  Served().SetModellerAndSettings(modeller, name, setting1, setting2, unit, setting8, setting16, setting32,
                                  shortSetting);
}
// The settings are read from the served model file on each call; no copy is kept here that could
// become stale.
double QmModelFileServer::GetSetting1() const { return Served().GetSetting1(); }
double QmModelFileServer::GetSetting2() const { return Served().GetSetting2(); }
double QmModelFileServer::GetUnit() const { return Served().GetUnit(); }
double QmModelFileServer::GetSetting8() const { return Served().GetSetting8(); }
double QmModelFileServer::GetSetting16() const { return Served().GetSetting16(); }
double QmModelFileServer::GetSetting32() const { return Served().GetSetting32(); }
uint16_t QmModelFileServer::GetShortSetting() const { return Served().GetShortSetting(); }
double QmModelFileServer::GetModelSize() const { return Served().GetModelSize(); }
QmgBox QmModelFileServer::GetBoundingBox() const { return Served().GetBoundingBox(); }
void QmModelFileServer::UpdateProductDefinitions(bool flag) { Served().UpdateProductDefinitions(flag); }
bool QmModelFileServer::HasValidBoundingBoxes() const { return Served().HasValidBoundingBoxes(); }
void QmModelFileServer::ResetBoundingBoxes() { Served().ResetBoundingBoxes(); }
QmgBox& QmModelFileServer::ComputeBoundingBox(QmgBox& box) { return Served().ComputeBoundingBox(box); }
// This is the model file's own list, so a change made through the reference changes the model.
QmCountedPtrArray<QmProductDefinition>& QmModelFileServer::GetProductDefinitions() {
  return Served().GetProductDefinitions();
}
void QmModelFileServer::AddProductDefinition(QmProductDefinition* definition) {
  Served().AddProductDefinition(definition);
}
void QmModelFileServer::RemoveProductDefinition(const QmCstPtr<QmProductDefinition>& definition) {
  Served().RemoveProductDefinition(definition);
}
uint32_t QmModelFileServer::FindProductDefinitionIndex(const QmProductDefinition* definition) const {
  return Served().FindProductDefinitionIndex(definition);
}
uint32_t QmModelFileServer::GetNumberOfGeometricEntities() { return Served().GetNumberOfGeometricEntities(); }
uint32_t QmModelFileServer::GetNumberOfItems() { return Served().GetNumberOfItems(); }
QmCountedPtrArray<QmProductOccurrence>& QmModelFileServer::GetRootOccurrences() {
  return Served().GetRootOccurrences();
}
bool QmModelFileServer::HasNoGeometry() { return Served().HasNoGeometry(); }
bool QmModelFileServer::HasEmptyDrawings() { return Served().HasEmptyDrawings(); }
bool QmModelFileServer::IsEmpty() { return Served().IsEmpty(); }

// ---- served items ----------------------------------------------------------------------

QmServedItem::~QmServedItem() = default;

// Moves an item to another slot when the table grows. The source ends with no entity and no
// compressed bytes, so destroying the old block no longer affects what was moved. The self check
// matters: without it an item assigned to itself would lose its entity and its bytes.
QmServedItem& QmServedItem::operator=(QmServedItem&& other) noexcept {
  if (this == &other) return *this;
  m_pEntity = other.m_pEntity;
  other.m_pEntity = nullptr;
  m_uiFileStructureIndex = other.m_uiFileStructureIndex;
  m_adReals[0] = other.m_adReals[0];
  m_adReals[1] = other.m_adReals[1];
  m_aCompressedBytes = other.m_aCompressedBytes;
  other.m_aCompressedBytes.SetCapacity(0);
  return *this;
}

// Makes room for one more item and does nothing while a slot is free. Growing moves the items to a
// new block and deletes the old one, which invalidates references from GetServedItem; indices stay
// valid.
void QmModelFileServer::GrowItems() {
  if (m_aItems.m_uiCount < m_aItems.m_uiCapacity) return;
  const uint32_t capacity = QmArrayGrowth(m_aItems.m_uiCount);
  QmServedItem* block = NewObjectArrayBlock<QmServedItem>(capacity);
  for (uint32_t i = 0; i < m_aItems.m_uiCount; ++i) block[i] = std::move(m_aItems.m_pData[i]);
  delete[] m_aItems.m_pData;
  m_aItems.m_pData = block;
  m_aItems.m_uiCapacity = capacity;
}

// The count is raised only in the return, after the slot is filled, and its old value is the
// item's index. With 3 items present, slot 3 is filled, 3 is returned and the count becomes 4.
uint32_t QmModelFileServer::AddServedItem(QmBrepData* entity, uint32_t fileStructureIndex, double real0,
                                          double real1) {
  GrowItems();
  QmServedItem& item = m_aItems.m_pData[m_aItems.m_uiCount];
  item.m_pEntity = entity;
  item.m_uiFileStructureIndex = fileStructureIndex;
  item.m_adReals[0] = real0;
  item.m_adReals[1] = real1;
  return m_aItems.m_uiCount++;
}

// An index outside the table throws. Keep the index and not the reference across AddServedItem,
// since growing the table frees the block the reference points into.
QmServedItem& QmModelFileServer::GetServedItem(uint32_t index) {
  if (index >= m_aItems.m_uiCount) ThrowStrongAssertFailed();
  return m_aItems.m_pData[index];
}

// ---- writing -----------------------------------------------------------------------

namespace {

void Trace(uint32_t status, int line) { QmKGeomTraceError(status, u"model/modelfileserver", line, 0); }

// A new caller-owned copy of the bytes (null for none).
uint8_t* HandOut(const uint8_t* bytes, std::size_t count) {
  // No bytes means no allocation, so a null result is an empty answer; a failed allocation throws
  // instead. The block comes from QmKGeomAllocate, so delete[] is not the way to free it.
  if (count == 0) return nullptr;
  auto* block = static_cast<uint8_t*>(QmKGeomAllocate(count));
  if (block == nullptr) throw QmuMallocException{static_cast<uint32_t>(count)};
  std::memcpy(block, bytes, count);
  return block;
}

// The stream stack of one answer: a memory stream over a byte array, the
// layer of the current PRC version (from 6300 the data layer with
// compression, below it the legacy layer) and the writer attached to it.
class AnswerStreams {
 public:
  // Both layers are built over the same memory stream, but only one is attached: version 6299
  // writes through the legacy layer, 6300 through the data layer.
  explicit AnswerStreams(QmSerialization& writer)
      : m_oMemory(m_aBytes), m_oData(&m_oMemory, 1000000, true), m_oLegacy(&writer, &m_oMemory), m_rWriter(writer) {
    if (QmKGeomGetCurrentPRCVersion() < 6300)
      writer.SetStream(&m_oLegacy);
    else
      writer.SetStream(&m_oData);
  }
  AnswerStreams(const AnswerStreams&) = delete;
  AnswerStreams& operator=(const AnswerStreams&) = delete;
  // The writer is created before this object and outlives it, so it must let go of the layer
  // before the layer is destroyed.
  ~AnswerStreams() { m_rWriter.SetStream(nullptr); }

  // Ends the writing and hands the bytes out: their count, 0 when the
  // writer failed (out null).
  uint32_t Finish(uint8_t** out) {
    // The flush has to come before the bytes are read, because the layers may still hold output
    // back. The error check after it also catches a failure recorded earlier during the writing.
    if (!m_rWriter.Flush() || m_rWriter.HasError()) {
      Trace(m_rWriter.GetError(), __LINE__);
      return 0;
    }
    *out = HandOut(m_aBytes.data(), m_aBytes.size());
    return static_cast<uint32_t>(m_aBytes.size());
  }

 private:
  // The order of these members matters: the byte array is built before the memory stream that
  // writes to it, and that stream before the two layers on top. Destruction runs the other way
  // round.
  std::vector<uint8_t> m_aBytes;
  QmgMemoryOutputStream m_oMemory;
  QmgDataOutputStream m_oData;
  QmgLegacyOutputStream m_oLegacy;
  QmSerialization& m_rWriter;
};

// Clears the write data's current file structure when the call ends.
class CurrentFileStructure {
 public:
  // The index 0xFFFFFFFF stands for no file structure and selects nothing at the start. The
  // destructor clears the selection in either case, also on an early return or an exception.
  CurrentFileStructure(QmPRCFileWriteData& data, uint32_t index) : m_rData(data) {
    if (index != 0xFFFFFFFFu) Select(index);
  }
  CurrentFileStructure(const CurrentFileStructure&) = delete;
  CurrentFileStructure& operator=(const CurrentFileStructure&) = delete;
  ~CurrentFileStructure() { Select(0xFFFFFFFFu); }

 private:
  void Select(uint32_t index) {
    // Without a registered service the selection is skipped silently, so an item can still be
    // written.
    auto* select = ModelFileServerServices().setCurrentFileStructure;
    if (select != nullptr) select(m_rData, index);
  }
  QmPRCFileWriteData& m_rData;
};

}  // namespace

// Writes the whole served model file. Any failure gives 0 with a null buffer, unlike
// SerializeItem, which reports failures as kQmServerStatusNotAvailable.
uint32_t QmModelFileServer::WriteToBuffer(bool serverMode, uint8_t** out) {
  if (out == nullptr) {
    Trace(200, __LINE__);
    return 0;
  }
  *out = nullptr;
  QmModelFile& served = Served();
  const QmModelFileServerServices& services = ModelFileServerServices();
  if (services.beginFile == nullptr) {
    Trace(kQmServerStatusNotAvailable, __LINE__);
    return 0;
  }
  // Both writers are declared ahead of the streams so that they still exist when the streams
  // detach from the chosen one.
  QmServerSerialization serverWriter(1);
  QmSerialization plainWriter;
  QmSerialization& writer = serverMode ? static_cast<QmSerialization&>(serverWriter) : plainWriter;
  AnswerStreams streams(writer);
  // beginFile prepares the writer and the shared write data for this model file and must succeed
  // before any content is written.
  uint32_t status = services.beginFile(writer, m_oWriteData, served);
  if (status != 0) {
    Trace(status, __LINE__);
    return 0;
  }
  status = served.Serialize(writer);
  if (status != 0) {
    Trace(status, __LINE__);
    return 0;
  }
  return streams.Finish(out);
}

// Writes the item's index, a status and then the request with its face tessellations. The request
// must not be null; SerializeItem checks that. An array that already has entries is sent as it is
// with status 0. A failed tessellation does not fail the call: its status travels inside the
// answer, and only a missing owner, a missing service or a failed request write is returned.
uint32_t QmModelFileServer::WriteTessellationAnswer(QmServedItem& item, uint32_t index,
                                                    QmGraphicParameters* request, QmSerialization& writer) {
  const QmModelFileServerServices& services = ModelFileServerServices();
  uint32_t status = 0;
  QmArrayOfTessData* tessellations = request->GetFaceTessellations();
  if (tessellations == nullptr) {
    // Answered with -1; the request carries an empty array only for the
    // time of this call.
    request->m_pFaceTessellations = new QmArrayOfTessData;
    status = 0xFFFFFFFFu;
  } else if (tessellations->GetCount() == 0) {
    // Tessellated now, on the legacy pure B-rep that owns the body.
    QmBrepData* body = item.m_pEntity.Get();
    auto* owner = body != nullptr ? dynamic_cast<QmOldPureBrep*>(body->GetOwner()) : nullptr;
    if (owner == nullptr) {
      Trace(kQmServerStatusNotAvailable, __LINE__);
      return kQmServerStatusNotAvailable;
    }
    QmOldPureBrep& legacy = *owner;
    // The tessellation runs on a copy with its own new array, so the flag set here does not stay
    // in the caller's request. Only the resulting array is handed back, whatever the status, and
    // it replaces the empty one the request held.
    QmGraphicParameters copy(*request);
    copy.m_uiFlags |= 1u;
    copy.m_pFaceTessellations = new QmArrayOfTessData;
    status = legacy.ComputeTessellation(copy);
    request->m_pFaceTessellations = copy.m_pFaceTessellations;
    // Every face record takes the graphics values of its face.
    const Qm3DTessData* computed = legacy.m_pTessellation.Get();
    QmArrayOfTessData& faces = *request->m_pFaceTessellations;
    if (computed != nullptr && computed->m_pFaceRecords != nullptr) {
      // Records and faces are paired by position, and the smaller count limits the loop: 6 records
      // and 4 faces update 4 faces. Entries of another type are skipped but still use up their
      // position.
      const uint32_t n = std::min(computed->m_uiFaceRecordCount, faces.GetCount());
      for (uint32_t i = 0; i < n; ++i) {
        if (auto* face = dynamic_cast<QmSolidFaceTessData*>(faces.GetAt(i))) {
          const QmFaceTessData& record = computed->m_pFaceRecords[i];
          face->m_usStyle = record.m_usStyle;
          face->m_usBehaviour = record.m_usBehaviour;
          face->m_auiIdentifiers[0] = record.m_uiIdentifier;
          face->m_auiIdentifiers[1] = record.m_uiPersistentIdentifier;
          face->m_auiIdentifiers[2] = record.m_uiUniqueIdentifier;
        }
      }
    }
  }
  writer.WriteInteger(static_cast<int32_t>(index));
  writer.WriteUnsignedInteger(status);
  if (services.serializeRequest == nullptr) {
    Trace(kQmServerStatusNotAvailable, __LINE__);
    return kQmServerStatusNotAvailable;
  }
  const uint32_t written = services.serializeRequest(*request, writer);
  if (written != 0) {
    Trace(written, __LINE__);
    return written;
  }
  return 0;
}

// Produces one item's answer in the form chosen by mode. An invalid index throws before the out
// pointer is looked at.
uint32_t QmModelFileServer::SerializeItem(uint32_t index, uint32_t mode, QmGraphicParameters* request,
                                          double real, uint8_t** out) {
  QmServedItem& item = GetServedItem(index);
  if (out == nullptr) {
    Trace(200, __LINE__);
    return kQmServerStatusNotAvailable;
  }
  *out = nullptr;
  // Stays in force until the function returns, so every return below clears the current file
  // structure again.
  CurrentFileStructure current(m_oWriteData, item.m_uiFileStructureIndex);
  const QmModelFileServerServices& services = ModelFileServerServices();

  // This mode has its own service and needs neither writer nor streams. The bytes are kept in the
  // item: once there are some, later calls hand out new copies of them, and request and real
  // matter only for the call that fills them. An empty result is not remembered, so the next call
  // asks the service again.
  if (mode == kQmServeCompressedBody) {
    if (item.m_aCompressedBytes.GetCount() == 0) {
      if (services.writeServedBodyCompressed == nullptr) {
        Trace(kQmServerStatusNotAvailable, __LINE__);
        return kQmServerStatusNotAvailable;
      }
      QmTArray<uint8_t> bytes;
      const double chordHeight = request != nullptr ? request->m_dChordHeight : 0.0;
      const uint32_t count = services.writeServedBodyCompressed(*this, index, request, chordHeight, real,
                                                                item.m_adReals[0], item.m_adReals[1], bytes);
      // A count larger than the array delivered is refused, because the loop below would read past
      // its end.
      if (count == kQmServerStatusNotAvailable || count > bytes.GetCount()) {
        Trace(kQmServerStatusNotAvailable, __LINE__);
        return kQmServerStatusNotAvailable;
      }
      item.m_aCompressedBytes.SetCapacity(count);
      for (uint32_t i = 0; i < count; ++i) item.m_aCompressedBytes.Append(bytes[i]);
    }
    *out = HandOut(item.m_aCompressedBytes.GetData(), item.m_aCompressedBytes.GetCount());
    return item.m_aCompressedBytes.GetCount();
  }

  const bool tessellation = mode == kQmServeTessellation;
  const bool geometry = mode == kQmServeGeometryMode1 || mode == kQmServeGeometryMode2 || mode == kQmServeGeometryMode0;
  // An unknown mode is not treated as an error: the result is 0 with a null buffer and nothing is
  // traced.
  if (!tessellation && !geometry) return 0;
  if (tessellation && request == nullptr) {
    Trace(200, __LINE__);
    return kQmServerStatusNotAvailable;
  }
  // A geometry answer is written by the body itself, so it needs one. A tessellation request that
  // brings its own faces can be answered without a body.
  if (geometry && item.m_pEntity == nullptr) {
    Trace(20, __LINE__);
    return kQmServerStatusNotAvailable;
  }
  if (services.beginFile == nullptr) {
    Trace(kQmServerStatusNotAvailable, __LINE__);
    return kQmServerStatusNotAvailable;
  }

  QmTessSerialization tessWriter(0);
  QmGeomSerialization geomWriter(mode == kQmServeGeometryMode1 ? 1u : mode == kQmServeGeometryMode2 ? 2u : 0u);
  QmSerialization& writer = tessellation ? static_cast<QmSerialization&>(tessWriter) : geomWriter;
  AnswerStreams streams(writer);
  uint32_t status = services.beginFile(writer, m_oWriteData, Served());
  if (status != 0) {
    Trace(status, __LINE__);
    return kQmServerStatusNotAvailable;
  }
  if (tessellation) {
    // A request that had no array carries one only for the time of the call.
    const bool hadNoArray = request->GetFaceTessellations() == nullptr;
    status = WriteTessellationAnswer(item, index, request, writer);
    // Runs before the status is examined, so the caller's request gets its null back after a
    // failed write too.
    if (hadNoArray) request->m_pFaceTessellations = nullptr;
  } else {
    writer.WriteInteger(static_cast<int32_t>(index));
    // A body's native write answers 1 when it wrote its record.
    const uint32_t written = item.m_pEntity->Serialize(writer);
    // Turns the body's answer into the convention used here: 1 becomes 0 for success, and every
    // other answer, 0 included, becomes a failure.
    status = written == 1 ? 0 : kQmServerStatusNotAvailable;
    if (status != 0) Trace(written, __LINE__);
  }
  if (status != 0) return kQmServerStatusNotAvailable;
  const uint32_t count = streams.Finish(out);
  // Finish reports a failure as 0. It is translated here, so in the tessellation and geometry
  // modes a caller never receives 0 as a byte count.
  return count != 0 ? count : kQmServerStatusNotAvailable;
}
