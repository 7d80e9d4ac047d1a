/*
 * Connects the compressed tessellation reader and writer classes to the file streams and turns
 * their failures, exceptions included, into return codes. Reading takes the content from the
 * stream first and decodes the mesh afterwards; writing prepares all codes before it encodes.
 */
#include "serialization/compressedtess/QmCompressedTessCoder.h"

#include <new>

#include "base/QmStrongAssertFailed.h"

#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/graphics/QmFileIndexMaps.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "serialization/compressedtess/VJQm3DTessDataReader.h"
#include "serialization/compressedtess/VJQm3DTessDataWriter.h"
#include "tessellation/Qm3DTessData.h"

int32_t ReadCompressed3DTessData(QmDeserialization& reader, Qm3DTessData& tessellation,
                                 std::vector<uint8_t>* closedRecords) {
  VJQm3DTessDataReader decoder(reader, tessellation);
  QmDeserializationHelper* readData = reader.GetFileReadData();
  // File values are one-based with 0 for no style: 5 looks up index 4, and 0 gives 0xFFFF. A
  // missing mapping, or one of 0xFFFE and above, also becomes 0xFFFF, so the cast to 16 bits
  // cannot wrap.
  decoder.SetStyleMap([readData](uint32_t value) -> uint16_t {
    if (value == 0 || readData == nullptr) return 0xFFFF;
    const int32_t mapped = readData->GetIndexMaps().GetMapped(QmFileIndexMaps::kStyles, int64_t{value} - 1);
    if (mapped < 0 || static_cast<uint32_t>(mapped) >= 0xFFFEu) return 0xFFFF;
    return static_cast<uint16_t>(mapped);
  });
  try {
    if (decoder.ReadContent() != 0) return -1;
    // Content the file's schema declares for the type beyond these fields.
    (void)reader.SkipSchemaContent(173);
    if (decoder.DecodeMesh() != 0) return -1;
    // Filled only after the mesh is decoded; on failure the caller's vector keeps its content.
    if (closedRecords != nullptr) *closedRecords = decoder.GetClosedRecords();
    return 0;
  } catch (const QmStrongAssertFailed&) {
    return -1;
  } catch (const std::bad_alloc&) {
    // Running out of memory is also recorded on the reader, which tells it apart from the other
    // failures that return -1 here.
    reader.SetErrorOnce(2);
    return -1;
  }
}

int32_t WriteCompressedTessData(QmSerialization& writer, Qm3DTessData& tessellation,
                                QmCompressedTessParameters& parameters) {
  // Readers of streams before 7031 place the first vertices without the
  // origin this writer stores: such streams get the plain form.
  if (writer.GetVersion() < 7031) return -1;
  QmSerializationHelper* writeData = writer.GetFileWriteData();
  VJQm3DTessDataWriter coder(writer, tessellation, writeData != nullptr ? &writeData->GetGraphicsTables() : nullptr);
  coder.SetProgress(&writer.GetProgress());
  // Nothing is written before Encode, which builds every code first.
  try {
    // A failure up to this point leaves the stream untouched, so the caller can still write the
    // plain form.
    if (coder.Prepare(parameters) != 0) return -1;
  } catch (const QmStrongAssertFailed&) {
    return -1;
  } catch (const std::bad_alloc&) {
    return -1;
  }
  return coder.Encode() == 0 ? 1 : -1;
}
