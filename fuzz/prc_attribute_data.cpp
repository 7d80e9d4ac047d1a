// The attribute data that opens every entity of a PRC stream, read from
// hostile bytes: as another application's attributes, as the kernel's own
// (reserved attributes turned back into view flags, identifiers, parsed
// data, physical properties) or in stream mode (native item records). The
// read must end with a status, never crash, hang or allocate what the data
// merely claims; what was read is written again with attributes saved.
//
// The first byte picks the form (bit 0: the kernel's own file, bit 1:
// stream mode) and the stream version, the rest is the attribute data's
// bit stream. Seeds: fuzz/seeds/prc_attribute_data, e.g.
//   build/fuzz/bin/fuzz_prc_attribute_data fuzz/seeds/prc_attribute_data
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzRecordInput.h"

#include "model/QmModelFile.h"
#include "product/QmPartDefinition.h"
#include "qmkgeom/QmgDataOutputStream.h"
#include "qmkgeom/QmgMemoryOutputStream.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/prc/QmPRCBaseContent.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"

namespace {

constexpr uint32_t kVersions[] = {6300, 7043, 8137, 8137, 15083, 19045, 23306, 8137};

}  // namespace

QM_FUZZ_RECORD_TARGET_INITIALIZE()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  FuzzRecordReader record(data, size, kVersions);
  const uint8_t pick = record.input.pick;
  QmDeserializationHelper& readData = record.readData;
  const bool own = (pick & 1) != 0;
  const bool streamMode = (pick & 2) != 0;
  readData.SetReadFlag(QmDeserializationHelper::kFlagForeignFile, own ? 0 : 1);
  readData.SetReadFlag(QmDeserializationHelper::kFlagReadParameter, streamMode ? 1 : 0);
  if (own) readData.MakeNestedReadData();
  QmPartDefinition entity;
  if (QmPRCBaseContent::ReadAttributeData(entity, record.reader) == 0) return 0;

  QmModelFile model;
  std::vector<uint8_t> bytes;
  QmgMemoryOutputStream memory(bytes);
  QmgDataOutputStream layer(&memory, 1000000, false);
  QmSerializationHelper writeData(record.input.version);
  writeData.MakeNestedWriteData();
  writeData.GetOptions().SetSaveAttributes(true);
  writeData.m_ucStreamMode = streamMode ? 1 : 0;
  QmSerialization writer;
  writer.SetStream(&layer);
  writer.BeginFile(&writeData, &model, nullptr);
  QmPRCBaseContent::WriteAttributeData(entity, writer);
  writer.Flush();
  return 0;
}
