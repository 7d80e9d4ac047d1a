// A file structure's schema section and the content it describes, read
// from hostile bytes: the token lists run against the stream, and the
// entities they ask for are read by the kernel's classes into scratch read
// data. Every run must end with a status, never crash, hang or allocate
// what the data merely claims, and must give the file's schema back.
//
// Byte 0 picks the stream version (bits 4 to 6) and, in bit 0, whether the
// read data is the kernel's own (entities read would enter its tables);
// the rest is the schema section followed by the described content, type
// after type in ascending order. Seeds: fuzz/seeds/schema_entities, e.g.
//   build/fuzz/bin/fuzz_schema_entities fuzz/seeds/schema_entities
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzRecordInput.h"

#include "qmkgeom/QmgSchema.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"

namespace {

constexpr uint32_t kVersions[] = {7094, 7095, 8137, 15083, 15216, 23244, 23306, 30000};

}  // namespace

QM_FUZZ_RECORD_TARGET_INITIALIZE()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  FuzzRecordReader record(data, size, kVersions);
  QmDeserializationHelper& readData = record.readData;
  if ((record.input.pick & 1) != 0) {
    readData.SetReadFlag(QmDeserializationHelper::kFlagForeignFile, 0);
    readData.MakeNestedReadData();
  }
  QmDeserialization& r = record.reader;
  if (!QmgSchema::Deserialize(&readData.GetSchema(), r)) return 0;
  std::vector<uint32_t> types;
  for (const auto& entry : readData.GetSchema().GetTypeDescriptions()) types.push_back(entry.first);
  for (uint32_t type : types) {
    const bool ok = r.SkipSchemaContent(type) != 0;
    // The schema is lent to the scratch reads and always comes back.
    if (readData.GetSchema().GetCount() != types.size() || r.GetFileReadData() != &readData) __builtin_trap();
    if (!ok) break;
  }
  return 0;
}
