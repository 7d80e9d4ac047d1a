#pragma once
// The fresh writer and reader over memory that entity snapshots are
// written and read with (QmEntitySnapshot, QmEntitySnapshotChildren), and
// the identifiers a snapshot header carries. Internal to the library.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/QmGraphics.h"
#include "core/QmPRCAllBase.h"
#include "core/QmStep.h"
#include "core/QmTypeIdentity.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"

#include "qmkgeom/QmgDataOutputStream.h"
#include "qmkgeom/QmgLegacyOutputStream.h"
#include "qmkgeom/QmgMemoryOutputStream.h"

namespace qm::snapshot {

inline constexpr uint32_t kDataStreamVersion = 6300;

// The CAD persistent identifier and CAD identifier of the entity's
// graphics record; both 0 without one (or for an entity that has none).
inline void Identifiers(const QmPRCAllBase& entity, uint32_t& persistent, uint32_t& identifier) {
  persistent = identifier = 0;
  if (!entity.IsKindOf(::qm::ident::TypeOf<::qm::ident::QmStep>())) return;
  if (const QmGraphics* g = static_cast<const QmStep&>(entity).GetGraphics()) {
    persistent = g->m_uiCADPersistentIdentifier;
    identifier = g->m_uiCADIdentifier;
  }
}

// A fresh writer of the version over memory; AppendTo flushes it and
// appends its bytes.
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
    m_oWriter.Flush();
    out.insert(out.end(), m_aBytes.begin(), m_aBytes.end());
    return static_cast<uint32_t>(m_aBytes.size());
  }

 private:
  std::vector<uint8_t> m_aBytes;
  QmSerializationHelper m_oData;
  QmgMemoryOutputStream m_oMemory;
  QmSerialization m_oWriter;
  std::unique_ptr<QmgOutputStream> m_pLayer;
};

// A fresh reader of the version over a buffer.
class SnapshotReader {
 public:
  SnapshotReader(uint32_t version, const uint8_t* bytes, std::size_t size)
      : m_oData(version), m_oReader(bytes, size, version < kDataStreamVersion) {
    m_oReader.SetFileReadData(&m_oData);
  }
  QmDeserialization& Reader() { return m_oReader; }

 private:
  QmDeserializationHelper m_oData;
  QmDeserialization m_oReader;
};

}  // namespace qm::snapshot
