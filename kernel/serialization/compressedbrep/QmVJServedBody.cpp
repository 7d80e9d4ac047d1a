/*
 * Packs one served body into a length-prefixed block and unpacks such a block into a body. The
 * writer builds the whole compressed stream in a local buffer and touches the caller's array only
 * after every check has passed. The reader checks the length prefix against the byte count before
 * it decodes, and it uses the same current PRC version as the writer, since the block itself
 * carries no version.
 */
#include "serialization/compressedbrep/QmVJServedBody.h"

#include <vector>

#include "model/QmModelFileServer.h"
#include "model/QmModelFileServerServices.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmKGeomVersion.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgMemoryInputStream.h"
#include "qmkgeom/QmgMemoryOutputStream.h"
#include "qmkgeom/QmgSerialization.h"
#include "serialization/compressedbrep/QmVJCompressedBrep.h"
#include "topology/QmBrepData.h"

namespace {

constexpr uint32_t kHeaderBytes = 4;

uint32_t Fail(uint32_t line) {
  QmKGeomTraceError(kQmServerStatusNotAvailable, u"serialization/compressedbrep/vjserved", line, 0);
  return kQmServerStatusNotAvailable;
}

}  // namespace

uint32_t WriteServedBodyCompressed(QmModelFileServer& server, uint32_t itemIndex, QmGraphicParameters*, double,
                                   double, double, double, QmTArray<uint8_t>& out) {
  if (itemIndex >= server.GetServedItemCount()) return Fail(__LINE__);
  QmBrepData* body = server.GetServedItem(itemIndex).m_pEntity.Get();
  if (body == nullptr) return Fail(__LINE__);
  const uint32_t version = QmKGeomGetCurrentPRCVersion();
  std::vector<uint8_t> stream;
  {
    // The inner scope ends the writer and its memory stream before the buffer they fill is
    // measured and copied.
    QmgMemoryOutputStream memory(stream);
    QmgSerialization writer(&memory);
    writer.SetVersion(version);
    const int32_t written = WriteCompressedBrepDataToStream(writer, version, *body, 0.0);
    // Flush comes first so that an error it raises is still seen by HasError.
    if (!writer.Flush() || written != 1 || writer.HasError()) return Fail(__LINE__);
  }
  // The upper limit keeps the header plus the length within 32 bits.
  if (stream.empty() || stream.size() > 0xFFFFFFFFu - kHeaderBytes) return Fail(__LINE__);
  const uint32_t length = static_cast<uint32_t>(stream.size());
  out.SetCapacity(out.GetCount() + kHeaderBytes + length);
  // A length of 0x01020304 goes out as the bytes 04 03 02 01, whatever the byte order of the host.
  for (uint32_t k = 0; k < kHeaderBytes; ++k) out.Append(static_cast<uint8_t>(length >> (8 * k)));
  for (const uint8_t byte : stream) out.Append(byte);
  return kHeaderBytes + length;
}

int32_t ReadServedBodyCompressed(const uint8_t* bytes, uint32_t count, QmBrepData& body) {
  if (bytes == nullptr || count < kHeaderBytes) {
    QmKGeomTraceError(200, u"serialization/compressedbrep/vjserved", __LINE__, 0);
    return -1;
  }
  uint32_t length = 0;
  for (uint32_t k = 0; k < kHeaderBytes; ++k) length |= static_cast<uint32_t>(bytes[k]) << (8 * k);
  // The match must be exact: a count of 104 needs a length of 100, so both truncated blocks and
  // trailing bytes are refused. The subtraction cannot wrap because count was checked above.
  if (length == 0 || length != count - kHeaderBytes) {
    QmKGeomTraceError(200, u"serialization/compressedbrep/vjserved", __LINE__, 0);
    return -1;
  }
  const uint32_t version = QmKGeomGetCurrentPRCVersion();
  QmgMemoryInputStream memory(bytes + kHeaderBytes, length);
  QmgDeserialization reader(&memory, 0, false);
  reader.SetVersion(version);
  uint32_t type = 0;
  // The type is consumed here, so the body reader starts at the base content.
  if (!reader.ReadUnsignedInteger(&type) || type != 156 ||
      ReadCompressedBrepDataFromStream(reader, version, version, body) != 1) {
    // A wrong type leaves the reader without an error code, and 1 is then traced.
    QmKGeomTraceError(reader.GetError() != 0 ? reader.GetError() : 1u, u"serialization/compressedbrep/vjserved", __LINE__, 0);
    return -1;
  }
  return 1;
}
