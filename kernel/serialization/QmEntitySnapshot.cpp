/*
 * Writes short identifying headers of entities into byte buffers and checks entities against such
 * buffers. Each header gets its own writer, so its byte count can be told apart from those around
 * it. The stream layer is chosen by version when writing, and the readers are set up with the same
 * version limit, so a buffer must be read with the version it was written with.
 */
#include "serialization/QmEntitySnapshot.h"

#include "core/QmGraphics.h"
#include "core/QmStep.h"
#include "representation/QmGeometricSet.h"
#include "representation/QmRepresentationItem.h"
#include "serialization/QmDeserialization.h"
#include "serialization/QmDeserializationHelper.h"
#include "serialization/QmSerialization.h"
#include "serialization/QmSerializationHelper.h"

#include "qmkgeom/QmgDataOutputStream.h"
#include "qmkgeom/QmgLegacyOutputStream.h"
#include "qmkgeom/QmgMemoryOutputStream.h"

#include <memory>

namespace id = qm::ident;

namespace {

constexpr uint32_t kDataStreamVersion = 6300;

// Both results are 0 for an entity that is not a QmStep and for one without graphics.
void Identifiers(const QmPRCAllBase& entity, uint32_t& persistent, uint32_t& identifier) {
  persistent = identifier = 0;
  if (!entity.IsKindOf(id::TypeOf<id::QmStep>())) return;
  if (const QmGraphics* g = static_cast<const QmStep&>(entity).GetGraphics()) {
    persistent = g->m_uiCADPersistentIdentifier;
    identifier = g->m_uiCADIdentifier;
  }
}

// A fresh writer of the version over memory; Finish appends its bytes.
class SnapshotWriter {
 public:
  explicit SnapshotWriter(uint32_t version) : m_oData(version), m_oMemory(m_aBytes) {
    if (version >= kDataStreamVersion)
      m_pLayer = std::make_unique<QmgDataOutputStream>(&m_oMemory, 1000000, true);
    else
      m_pLayer = std::make_unique<QmgLegacyOutputStream>(&m_oWriter, &m_oMemory);
    m_oWriter.SetStream(m_pLayer.get());
    m_oWriter.SetFileWriteData(&m_oData);
  }
  QmSerialization& Writer() { return m_oWriter; }
  uint32_t AppendTo(std::vector<uint8_t>& out) {
    // Flush comes first so that bytes still held back by the writer are in m_aBytes before it is
    // copied and measured.
    m_oWriter.Flush();
    out.insert(out.end(), m_aBytes.begin(), m_aBytes.end());
    return static_cast<uint32_t>(m_aBytes.size());
  }

 private:
  // The member order matters: the bytes exist before the memory stream that is built over them,
  // and the layer, declared last, is destroyed before the writer and memory stream it was given
  // pointers to.
  std::vector<uint8_t> m_aBytes;
  QmSerializationHelper m_oData;
  QmgMemoryOutputStream m_oMemory;
  QmSerialization m_oWriter;
  std::unique_ptr<QmgOutputStream> m_pLayer;
};

}  // namespace

void QmEntitySnapshot::WriteHeader(QmSerialization& writer, const QmPRCAllBase& entity) {
  uint32_t persistent = 0, identifier = 0;
  Identifiers(entity, persistent, identifier);
  writer.WriteTypeId(entity.GetType());
  writer.WriteUnsignedInteger(persistent);
  // A reader has to repeat this condition. Persistent 7 gives type, 7; persistent 0 with
  // identifier 12 gives type, 0, 12.
  if (persistent == 0) writer.WriteUnsignedInteger(identifier);
}

// Children go through the same method, depth first, and null children leave neither bytes nor a
// pair. For a set of 9 bytes at depth 0 with children of 5 and 6 bytes, the buffer grows by 20,
// the pairs are 0, 9, 1, 5, 1, 6 and the result is 9.
uint32_t QmEntitySnapshot::SerializeRepresentationItem(const QmRepresentationItem& item, uint32_t version,
                                                       uint32_t depth, std::vector<uint8_t>& bytes,
                                                       std::vector<int32_t>* pairs) {
  SnapshotWriter w(version);
  WriteHeader(w.Writer(), item);
  const uint32_t size = w.AppendTo(bytes);
  if (pairs != nullptr) {
    pairs->push_back(static_cast<int32_t>(depth));
    pairs->push_back(static_cast<int32_t>(size));
  }
  if (version >= kChildrenVersion && item.IsKindOf(id::TypeOf<id::QmGeometricSet>())) {
    const QmGeometricSet& set = static_cast<const QmGeometricSet&>(item);
    for (const auto* list : {&set.m_aPoints, &set.m_aCurves, &set.m_aSurfaces, &set.m_aOtherItems})
      for (uint32_t i = 0; i < list->GetCount(); ++i)
        if (const QmRepresentationItem* child = list->GetAt(i))
          SerializeRepresentationItem(*child, version, depth + 1, bytes, pairs);
  }
  return size;
}

int32_t QmEntitySnapshot::SerializeEntity(const QmPRCAllBase* entity, uint32_t version, std::vector<uint8_t>& bytes) {
  if (entity == nullptr) return -1;
  if (entity->IsKindOf(id::TypeOf<id::QmRepresentationItem>())) {
    SerializeRepresentationItem(static_cast<const QmRepresentationItem&>(*entity), version, 0, bytes, nullptr);
    return 0;
  }
  SnapshotWriter w(version);
  WriteHeader(w.Writer(), *entity);
  w.AppendTo(bytes);
  return 0;
}

uint32_t QmEntitySnapshot::PeekTypeId(uint32_t version, const std::vector<uint8_t>& buffer) {
  if (buffer.empty()) return 0xFFFFFFFFu;
  QmDeserializationHelper data(version);
  // The last argument is true below 6300, the versions for which SnapshotWriter picks the legacy
  // layer.
  QmDeserialization reader(buffer.data(), buffer.size(), version < kDataStreamVersion);
  reader.SetFileReadData(&data);
  uint32_t type = 0;
  return reader.ReadTypeId(&type) ? type : 0xFFFFFFFFu;
}

uint32_t QmEntitySnapshot::Compare(const QmPRCAllBase* entity, uint32_t version, const std::vector<uint8_t>& buffer,
                                   uint32_t& flags) {
  // Cleared before the checks, so flags of 0 mean a match only when the return value is 0 too.
  flags = 0;
  if (entity == nullptr || !entity->IsKindOf(id::TypeOf<id::QmRepresentationItem>()) || buffer.empty())
    return 0xFFFFFFFFu;
  QmDeserializationHelper data(version);
  QmDeserialization reader(buffer.data(), buffer.size(), version < kDataStreamVersion);
  reader.SetFileReadData(&data);
  uint32_t type = 0, persistent = 0, identifier = 0;
  if (!reader.ReadTypeId(&type) || !reader.ReadUnsignedInteger(&persistent)) return 0xFFFFFFFFu;
  if (persistent == 0 && !reader.ReadUnsignedInteger(&identifier)) return 0xFFFFFFFFu;
  // The test is by kind, not equality: an entity of a class derived from the buffer's type does
  // not set the bit.
  if (!entity->IsKindOf(type)) flags |= kTypeDiffers;
  uint32_t ownPersistent = 0, ownIdentifier = 0;
  Identifiers(*entity, ownPersistent, ownIdentifier);
  // The plain identifier counts only when both persistent ones are 0. Persistent 7 against 7
  // matches whatever the identifiers are, while 0 with 12 against 0 with 15 sets the bit.
  if (persistent != ownPersistent || (persistent == 0 && identifier != ownIdentifier)) flags |= kIdentifierDiffers;
  return 0;
}
