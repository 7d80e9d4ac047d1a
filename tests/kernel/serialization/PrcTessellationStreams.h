#pragma once
// Memory streams for the tessellation tests: a writer of a given version
// over bytes in memory (the data layer from 6300, the legacy layer below)
// bound to its own file write data, and a reader of those bytes bound to a
// file read data of the same version.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "qmkgeom/QmgDataOutputStream.h"
#include "qmkgeom/QmgLegacyOutputStream.h"
#include "qmkgeom/QmgMemoryOutputStream.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "serialization/tessellation/QmTessellationSerializationHelper.h"

namespace prctest {

class MemoryWriter {
 public:
  explicit MemoryWriter(uint32_t version) : m_oData(version), m_oMemory(m_aBytes) {
    if (version >= 6300)
      m_pLayer = std::make_unique<QmgDataOutputStream>(&m_oMemory, 1000000, true);
    else
      m_pLayer = std::make_unique<QmgLegacyOutputStream>(&m_oWriter, &m_oMemory);
    m_oWriter.SetStream(m_pLayer.get());
    m_oWriter.SetFileWriteData(&m_oData);
  }
  QmSerialization& Writer() { return m_oWriter; }
  QmSerializationHelper& Data() { return m_oData; }
  // Ends the bits and gives the bytes.
  const std::vector<uint8_t>& Finish() {
    m_oWriter.Flush();
    return m_aBytes;
  }

 private:
  std::vector<uint8_t> m_aBytes;
  QmSerializationHelper m_oData;
  QmgMemoryOutputStream m_oMemory;
  QmSerialization m_oWriter;
  std::unique_ptr<QmgOutputStream> m_pLayer;
};

class MemoryReader {
 public:
  MemoryReader(const std::vector<uint8_t>& bytes, uint32_t version)
      : m_aBytes(bytes), m_oData(version), m_oReader(m_aBytes.data(), m_aBytes.size(), version < 6300) {
    m_oData.SetReadFlag(QmDeserializationHelper::kFlagForeignFile, 0);
    m_oReader.SetFileReadData(&m_oData);
  }
  QmDeserialization& Reader() { return m_oReader; }
  QmDeserializationHelper& Data() { return m_oData; }

 private:
  std::vector<uint8_t> m_aBytes;
  QmDeserializationHelper m_oData;
  QmDeserialization m_oReader;
};

// The tessellations, numbered in this order, written as the tessellation
// section of a file of the version.
inline std::vector<uint8_t> WriteTessellationSection(std::initializer_list<QmMemoryManageableObject*> tessellations,
                                                     uint32_t version) {
  MemoryWriter w(version);
  for (QmMemoryManageableObject* t : tessellations) w.Data().GetTessellationTable().AddTessellation(t);
  w.Data().GetTessellationTable().WriteSection(w.Writer());
  return w.Finish();
}

}  // namespace prctest
