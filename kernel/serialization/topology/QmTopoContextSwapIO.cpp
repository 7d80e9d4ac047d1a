#include "serialization/topology/QmTopoContextSwapIO.h"

#include <cstring>
#include <memory>
#include <vector>

#include "core/QmCountedArrays.h"
#include "core/QmFatherList.h"
#include "core/QmGraphicsInMemory.h"
#include "core/QmSourceForQmg.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmKGeomVersion.h"
#include "qmkgeom/QmgLegacyOutputStream.h"
#include "qmkgeom/QmgMemoryInputStream.h"
#include "qmkgeom/QmgMemoryOutputStream.h"
#include "serialization/topology/QmContextSerialData.h"
#include "serialization/topology/QmContextSerializationHelper.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/prc/QmPRCFileReadData.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "serialization/topology/QmTopoContextSerialData.h"
#include "qmkgeom/QmgCountedPtr.h"
#include "qmkgeom/QmgObjectWithAdditionalData.h"
#include "topology/QmBody.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmTopoContext.h"
#include "topology/QmWireBody.h"
#include "topology/QmWireEdge.h"

// A swap file holds one topology context in PRC at the library's current
// version: a header of eight bytes, the number of bits that follow
// (little-endian), then the bits of the context record, its body count and
// its bodies, as the geometry section of a file structure holds them.

namespace {

constexpr const char16_t* kSource = u"serialization/qmtopocontextswapio";
constexpr uint64_t kHeaderBytes = 8;
constexpr uint32_t kWireBodyTypeId = 1000019;

bool WriteAll(std::FILE* file, const void* bytes, std::size_t count) {
  return count == 0 || std::fwrite(bytes, 1, count, file) == count;
}

bool ReadAll(std::FILE* file, void* bytes, std::size_t count) {
  return count == 0 || std::fread(bytes, 1, count, file) == count;
}

// The bit count of the header, and the bytes after it; false when the file
// cannot hold what the header announces.
bool ReadBits(std::FILE* file, uint64_t fileSize, uint64_t& bitCount, std::vector<uint8_t>& bytes) {
  if (file == nullptr || std::fseek(file, 0, SEEK_SET) != 0) return false;
  uint8_t header[kHeaderBytes];
  if (!ReadAll(file, header, sizeof header)) return false;
  bitCount = 0;
  for (int i = 7; i >= 0; --i) bitCount = (bitCount << 8) | header[i];
  const uint64_t byteCount = (bitCount + 7) / 8;
  if (fileSize < kHeaderBytes || byteCount > fileSize - kHeaderBytes) return false;
  bytes.resize(static_cast<std::size_t>(byteCount));
  return ReadAll(file, bytes.data(), bytes.size());
}

}  // namespace

int32_t WriteTopoContextToSwapFile(QmTopoContext& context, std::FILE* file, QmgCountedObject*& serialData,
                                   QmSchemaInMemory*& schema) {
  serialData = nullptr;
  schema = nullptr;
  if (file == nullptr) return -1;
  std::vector<uint8_t> bytes;
  uint64_t contextBits = 0;
  // A PRC write derives unset tolerances from the session; the swap file
  // keeps the context's own values and leaves the context as it is.
  const uint8_t valuesSet = context.m_ucTolerancesSet;
  context.m_ucTolerancesSet = 1;
  QmContextSerialData* kept = new QmContextSerialData(1, &context);
  kept->AddReference();
  for (int32_t i = 0; i < context.GetNumberOfBodies(); ++i) kept->AddBody(context.GetBody(i), 1.0, 1.0);
  {
    // Every attribute of the items travels: the reload replaces them.
    QmSerializationHelper writeData;
    writeData.GetOptions().SetSaveAttributes(true);
    QmgMemoryOutputStream out(bytes);
    QmSerialization writer(&out);
    writer.SetFileWriteData(&writeData);
    QmContextSerializationHelper& helper = writeData.GetContextHelper();
    helper.SetCurrentRecord(kept);
    kept->SerializeContext(writer);
    helper.SetCurrentRecord(nullptr);
    contextBits = writer.CurrentBits().BitCount();
    context.m_ucTolerancesSet = valuesSet;
    if (!writer.Flush() || writer.HasError() || bytes.size() < (contextBits + 7) / 8) {
      QmgCountedObject::Release(kept);
      return -1;
    }
  }
  uint8_t header[kHeaderBytes];
  for (uint64_t i = 0; i < kHeaderBytes; ++i) header[i] = static_cast<uint8_t>(contextBits >> (8 * i));
  if (std::fseek(file, 0, SEEK_SET) != 0 || !WriteAll(file, header, sizeof header) ||
      !WriteAll(file, bytes.data(), static_cast<std::size_t>((contextBits + 7) / 8)) || std::fflush(file) != 0) {
    QmgCountedObject::Release(kept);
    return -1;
  }
  // The record stays with the context: without the context and its bodies,
  // which hold the context.
  kept->SetContext(nullptr);
  kept->ReleaseBodies();
  kept->m_uiCount = 0;
  serialData = kept;
  return 0;
}

int32_t ReadTopoContextFromSwapFile(const QmTopoContext&, std::FILE* file, uint64_t fileSize,
                                    QmCstPtr<QmTopoContext>& out) {
  out = nullptr;
  uint64_t bitCount = 0;
  std::vector<uint8_t> bytes;
  if (!ReadBits(file, fileSize, bitCount, bytes)) return -1;
  QmDeserializationHelper readData(QmKGeomGetCurrentPRCVersion());
  QmgMemoryInputStream in(bytes.data(), bytes.size());
  QmDeserialization reader(&in, 0, false);
  reader.SetFileReadData(&readData);
  QmCstPtr<QmContextSerialData> record(new QmContextSerialData(0, nullptr));
  QmContextSerializationHelper& helper = readData.GetContextHelper();
  helper.SetCurrentRecord(record.Get());
  const int ok = record->DeserializeContext(reader);
  helper.SetCurrentRecord(nullptr);
  if (!ok || reader.HasError() || record->GetContext() == nullptr) {
    QmKGeomTraceError(0xFFFFFFFFu, kSource, __LINE__, 0);
    return -1;
  }
  // The read bodies live as long as the read context: the context keeps the
  // record, which holds them, and they no longer hold the context.
  QmTopoContext* read = record->GetContext();
  for (uint32_t b = 1; b <= record->GetBodyCount(); ++b)
    if (QmBody* body = record->GetBody(b); body != nullptr) ReleaseCountedPtr(body->m_pTopoContext);
  out = read;
  record->SetContext(nullptr);
  if (read->m_pSerialData != nullptr) {
    read->m_pSerialData->m_uiCount = 0;
    delete read->m_pSerialData;
  }
  record->AddReference();
  read->m_pSerialData = record.Get();
  return 0;
}

int32_t CopySwapFileBitsToWriter(std::FILE* file, QmSerialization& writer) {
  if (file == nullptr) return 0;
  long end = -1;
  if (std::fseek(file, 0, SEEK_END) == 0) end = std::ftell(file);
  if (end < 0) return 0;
  uint64_t bitCount = 0;
  std::vector<uint8_t> bytes;
  if (!ReadBits(file, static_cast<uint64_t>(end), bitCount, bytes)) return 0;
  uint64_t at = 0;
  for (; at + 32 <= bitCount; at += 32) {
    const std::size_t b = static_cast<std::size_t>(at / 8);
    writer.WriteBitField((uint32_t{bytes[b]} << 24) | (uint32_t{bytes[b + 1]} << 16) | (uint32_t{bytes[b + 2]} << 8) |
                             bytes[b + 3],
                         32);
  }
  for (; at < bitCount; ++at) writer.WriteBit(((bytes[at / 8] >> (7 - at % 8)) & 1) != 0);
  return 1;
}

// ---- old-version swap files ------------------------------------------------------------------

namespace {

constexpr uint8_t kOldVersionMark[4] = {'Q', 'M', 'N', 'V'};
constexpr std::size_t kOldVersionHeaderBytes = 16;
constexpr uint32_t kPRCFormVersion = 6300;

}  // namespace

int32_t WriteTopoContextToOldVersionSwapFile(QmTopoContext& context, QmSerialization& writer, std::FILE* file) {
  const uint32_t version = writer.GetVersion();
  if (file == nullptr || version >= kPRCFormVersion) return 0;
  std::vector<uint8_t> bytes;
  {
    QmSerializationHelper writeData(version);
    if (const QmSerializationHelper* outer = writer.GetFileWriteData()) writeData.GetOptions() = outer->GetOptions();
    QmgMemoryOutputStream out(bytes);
    QmSerialization unitWriter;
    QmgLegacyOutputStream legacy(&unitWriter, &out);
    unitWriter.SetStream(&legacy);
    unitWriter.SetFileWriteData(&writeData);
    QmTopoContextSerialData unit(1, &context);
    for (int32_t i = 0; i < context.GetNumberOfBodies(); ++i) unit.AddBody(context.GetBody(i));
    const bool written = unit.Serialize(unitWriter) == 1 && !unitWriter.IsCancelledOrFailed();
    const bool flushed = unitWriter.Flush() && !unitWriter.HasError();
    unitWriter.SetStream(nullptr);
    if (!written || !flushed) {
      QmKGeomTraceError(0xFFFFFFFFu, kSource, __LINE__, 0);
      return 0;
    }
  }
  uint8_t header[kOldVersionHeaderBytes];
  std::memcpy(header, kOldVersionMark, sizeof kOldVersionMark);
  for (int i = 0; i < 4; ++i) header[4 + i] = static_cast<uint8_t>(version >> (8 * i));
  const uint64_t count = bytes.size();
  for (int i = 0; i < 8; ++i) header[8 + i] = static_cast<uint8_t>(count >> (8 * i));
  if (std::fseek(file, 0, SEEK_SET) != 0 || !WriteAll(file, header, sizeof header) ||
      !WriteAll(file, bytes.data(), bytes.size()) || std::fflush(file) != 0) {
    QmKGeomTraceError(0xFFFFFFFFu, kSource, __LINE__, 0);
    return 0;
  }
  return 1;
}

bool IsOldVersionSwapFile(std::FILE* file) {
  uint8_t mark[sizeof kOldVersionMark];
  if (file == nullptr || std::fseek(file, 0, SEEK_SET) != 0 || !ReadAll(file, mark, sizeof mark)) return false;
  return std::memcmp(mark, kOldVersionMark, sizeof mark) == 0;
}

int32_t ReadTopoContextFromOldVersionSwapFile(std::FILE* file, uint64_t fileSize, QmPRCFileReadData& readData,
                                              std::vector<QmCstPtr<QmBody>>& bodies) {
  bodies.clear();
  uint8_t header[kOldVersionHeaderBytes];
  if (!IsOldVersionSwapFile(file) || std::fseek(file, 0, SEEK_SET) != 0 || !ReadAll(file, header, sizeof header))
    return -1;
  uint32_t version = 0;
  for (int i = 3; i >= 0; --i) version = (version << 8) | header[4 + i];
  uint64_t count = 0;
  for (int i = 7; i >= 0; --i) count = (count << 8) | header[8 + i];
  if (version >= kPRCFormVersion || fileSize < kOldVersionHeaderBytes || count > fileSize - kOldVersionHeaderBytes) {
    QmKGeomTraceError(0xFFFFFFFFu, kSource, __LINE__, 0);
    return -1;
  }
  std::vector<uint8_t> bytes(static_cast<std::size_t>(count));
  if (!ReadAll(file, bytes.data(), bytes.size())) return -1;
  QmgMemoryInputStream in(bytes.data(), bytes.size());
  in.SetLegacyDoubles(true);
  QmDeserialization reader(&in, 0, true);
  // The read data of another version reads nothing of this file: the
  // file's own version is read with read data of its own.
  std::unique_ptr<QmPRCFileReadData> own;
  if (readData.GetVersion() != version) own = std::make_unique<QmPRCFileReadData>(version);
  reader.SetFileReadData(own ? own.get() : &readData);
  QmTopoContextSerialData unit(0, nullptr);
  if (!unit.Deserialize(reader) || reader.HasError()) {
    QmKGeomTraceError(0xFFFFFFFFu, kSource, __LINE__, 0);
    return -1;
  }
  for (uint32_t i = 0; i < unit.GetBodyCount(); ++i) bodies.emplace_back(unit.GetBody(i));
  return 0;
}

// ---- face and geometry graphics ----------------------------------------------------------

namespace {

const QmSourceForQmg* HolderOf(const QmgObjectWithAdditionalData* geometry) {
  return geometry != nullptr ? dynamic_cast<const QmSourceForQmg*>(GetPointerAttribute10000(geometry)) : nullptr;
}

// The geometry of the context in a fixed order, null slots included: for
// each face of the face numbering its surface, then for each co-edge of
// its loops the UV curve and the curve of its edge; then the curves of the
// edges of the wire bodies. A geometry shared by several items is met at
// each of them. The content read back from a swap file has the same
// structure, so the positions name the same geometry again.
template <class Visit>
void WalkGeometry(QmTopoContext& context, const QmArrayBase<QmCstPtr<QmFace>>& faces, Visit visit) {
  for (uint32_t i = 0; i < faces.m_uiCount; ++i) {
    const QmFace* face = faces.m_pData[i].Get();
    if (face == nullptr) continue;
    visit(face->m_pSurface.Get());
    const QmArrayBase<QmCstPtr<QmLoop>>& loops = face->GetLoops();
    for (uint32_t l = 0; l < loops.m_uiCount; ++l) {
      const QmLoop* loop = loops.m_pData[l].Get();
      if (loop == nullptr) continue;
      const QmCountedPtrArray<QmCoEdge>& coEdges = loop->GetCoEdges();
      for (uint32_t c = 0; c < coEdges.GetCount(); ++c) {
        const QmCoEdge* coEdge = coEdges.GetAt(c);
        if (coEdge == nullptr) continue;
        visit(coEdge->GetUVCurve());
        const QmEdge* edge = coEdge->GetEdge();
        visit(edge != nullptr ? edge->QmWireEdge::GetCurve() : nullptr);
      }
    }
  }
  for (int32_t b = 0; b < context.GetNumberOfBodies(); ++b) {
    QmBody* body = context.GetBody(b);
    if (body == nullptr || !body->IsKindOf(kWireBodyTypeId)) continue;
    const QmArrayBase<QmCstPtr<QmWireEdge>>& wires = static_cast<QmWireBody*>(body)->GetWireEdgeStorage();
    for (uint32_t w = 0; w < wires.m_uiCount; ++w) {
      const QmWireEdge* wire = wires.m_pData[w].Get();
      visit(wire != nullptr ? wire->GetCurve() : nullptr);
    }
  }
}

}  // namespace

void KeepFaceGraphics(QmTopoContext& context) {
  delete context.m_pFaceGraphics;
  context.m_pFaceGraphics = nullptr;
  QmArrayBase<QmCstPtr<QmFace>> faces;
  if (context.BuildFaceIndexMap(faces, false, nullptr) != 0) {
    ClearCountedPtrArray(faces);
    return;
  }
  std::vector<uint8_t> hasGraphics(faces.m_uiCount, 0);
  std::vector<QmGraphics> records(faces.m_uiCount);
  for (uint32_t i = 0; i < faces.m_uiCount; ++i) {
    const QmFace* face = faces.m_pData[i].Get();
    const QmGraphics* graphics = face != nullptr ? face->GetGraphics() : nullptr;
    if (graphics == nullptr) continue;
    hasGraphics[i] = 1;
    records[i].m_usLayer = graphics->m_usLayer;
    records[i].m_usStyle = graphics->m_usStyle;
    records[i].m_usBehaviour = graphics->m_usBehaviour;
  }
  // The swap file keeps only the name and identifier of a geometry's
  // graphics (and nothing of those without identifier): the whole blocks
  // stay here.
  std::vector<QmGraphicsInMemory::GeometryGraphics> geometry;
  uint32_t position = 0;
  WalkGeometry(context, faces, [&](const QmgObjectWithAdditionalData* item) {
    if (const QmSourceForQmg* holder = HolderOf(item)) {
      geometry.emplace_back();
      geometry.back().m_uiPosition = position;
      geometry.back().m_oGraphics = holder->m_oGraphics;
    }
    ++position;
  });
  const uint32_t count = faces.m_uiCount;
  ClearCountedPtrArray(faces);
  context.m_pFaceGraphics = QmGraphicsInMemory::Capture(hasGraphics.data(), records.data(), count);
  if (geometry.empty()) return;
  if (context.m_pFaceGraphics == nullptr) context.m_pFaceGraphics = new QmGraphicsInMemory;
  context.m_pFaceGraphics->m_aGeometryGraphics = std::move(geometry);
  context.m_pFaceGraphics->m_uiGeometryCount = position;
}

void RestoreFaceGraphics(QmTopoContext& context) {
  QmGraphicsInMemory* kept = context.m_pFaceGraphics;
  if (kept == nullptr) return;
  context.m_pFaceGraphics = nullptr;
  std::vector<uint8_t> hasGraphics;
  std::vector<QmGraphics> records;
  kept->Expand(hasGraphics, records);
  const std::vector<QmGraphicsInMemory::GeometryGraphics> geometry = std::move(kept->m_aGeometryGraphics);
  const uint32_t geometryCount = kept->m_uiGeometryCount;
  const bool facesKept = kept->m_aBytes.GetCount() != 0;
  delete kept;
  QmArrayBase<QmCstPtr<QmFace>> faces;
  if (context.BuildFaceIndexMap(faces, false, nullptr) != 0 || (facesKept && faces.m_uiCount != hasGraphics.size())) {
    QmKGeomTraceError(200, kSource, __LINE__, 0);
    ClearCountedPtrArray(faces);
    return;
  }
  for (uint32_t i = 0; facesKept && i < faces.m_uiCount; ++i) {
    QmFace* face = faces.m_pData[i].Get();
    if (face == nullptr || hasGraphics[i] == 0) continue;
    QmGraphics* graphics = face->GetOrCreateGraphics();
    graphics->m_usLayer = records[i].m_usLayer;
    graphics->m_usStyle = records[i].m_usStyle;
    graphics->m_usBehaviour = records[i].m_usBehaviour;
  }
  if (!geometry.empty()) {
    std::vector<QmgObjectWithAdditionalData*> items;
    items.reserve(geometryCount);
    WalkGeometry(context, faces, [&](const QmgObjectWithAdditionalData* item) {
      items.push_back(const_cast<QmgObjectWithAdditionalData*>(item));
    });
    if (items.size() != geometryCount) {
      QmKGeomTraceError(200, kSource, __LINE__, 0);
    } else {
      for (const QmGraphicsInMemory::GeometryGraphics& entry : geometry) {
        QmgObjectWithAdditionalData* item = items[entry.m_uiPosition];
        if (item == nullptr) continue;
        // The holder the reload made from the file's fields takes the
        // whole block; a geometry without one gets a new holder.
        if (auto* holder = const_cast<QmSourceForQmg*>(HolderOf(item))) {
          holder->m_oGraphics = entry.m_oGraphics;
          continue;
        }
        QmgCountedPtr<QmSourceForQmg> holder(new QmSourceForQmg);
        holder->m_oGraphics = entry.m_oGraphics;
        if (SetPointerAttribute10000(item, holder.Get()) != 0) QmKGeomTraceError(200, kSource, __LINE__, 0);
      }
    }
  }
  ClearCountedPtrArray(faces);
}
