// The tessellation section of a PRC file is outside input: the section
// readers must answer any bytes with a status, without crashing, reading
// past their arrays or allocating what the data merely claims.
//
// An input that starts with "PRC" is a whole file: its first file
// structure's tessellation section is read through the file structure's
// section table (code, base content, table, user data). Any other input is raw bit data: its first
// byte chooses the version (8137, 7040 or 6200) and the section form
// (PRC or native), and the rest is read as an uncompressed section with
// two items waiting for their tessellations. Seed it with the corpora:
//   build/fuzz/bin/fuzz_prc_tessellation_section tests/data/prc tests/data/prc-nanoprc
#include <cstdint>
#include <cstring>

#include "core/QmCstPtr.h"
#include "model/QmFileStructureSection.h"
#include "qmkgeom/QmgDataInputStream.h"
#include "qmkgeom/QmgMemoryInputStream.h"
#include "representation/QmPolyBrepModel.h"
#include "representation/QmPolyWire.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/stream/QmFileStructureInfo.h"
#include "serialization/tessellation/QmTessellationSerializationHelper.h"

namespace {

void ReadWholeFile(const uint8_t* data, size_t size) {
  QmDeserializationHelper file;
  file.SetReadFlag(QmDeserializationHelper::kFlagForeignFile, 0);
  QmDeserialization reader(data, size, false);
  if (reader.ReadHeader(&file, nullptr) != 1 || reader.ReadModelFileHeader() != 1) return;
  QmDeserializationHelper* structure = file.GetFileStructureReadData(0);
  if (structure == nullptr) return;
  const QmFileStructureInfo& info = structure->GetFileStructureInfo();
  uint32_t code = 0;
  if (info.m_aSectionOffsets.size() < 4 || !reader.GetStream()->Seek(info.m_aSectionOffsets[3]) ||
      !reader.ReadUnsignedInteger(&code) || code != 305)
    return;
  reader.SetFileReadData(structure);
  structure->m_bKeepPRCTessellationForm = (size & 1) != 0;
  QmFileStructureTessellation section;
  (void)section.DeserializePRC(reader);
}

void ReadRawSection(const uint8_t* data, size_t size) {
  const uint8_t mode = data[0];
  const uint32_t versions[] = {8137, 7040, 6200, 8137};
  const uint32_t version = versions[mode & 3];
  const bool native = (mode & 4) != 0 || version < 6300;
  QmgMemoryInputStream memory(data + 1, size - 1);
  QmgDataInputStream layer(&memory, size - 1, false);
  QmDeserializationHelper readData(version);
  QmDeserialization reader(&layer, 0, version < 6300);
  reader.SetFileReadData(&readData);
  QmCstPtr<QmPolyBrepModel> item(new QmPolyBrepModel);
  QmCstPtr<QmPolyWire> wire(new QmPolyWire);
  QmTessellationSerializationHelper& table = readData.GetTessellationTable();
  table.AddPendingLink(1 + ((mode >> 3) & 3), item.Get());
  table.AddPendingLink(1, wire.Get());
  const bool keep = (mode & 0x20) != 0;
  (void)(native ? table.ReadNativeSection(reader, keep) : table.ReadPRCSection(reader, keep));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  if (size >= 3 && std::memcmp(data, "PRC", 3) == 0)
    ReadWholeFile(data, size);
  else
    ReadRawSection(data, size);
  return 0;
}
