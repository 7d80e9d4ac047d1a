#pragma once
// QmTessDataPRCReader: the readers of the PRC tessellations, the twins of
// QmTessDataPRCWriter, and the factory that reads a tessellation by its
// type code. Readers never pass the arrays they size: counts that do not
// match the stream fail with stream error 1 (4 at the end of the data),
// arrays grow only as far as values are really read, and the indexes read
// are checked against the coordinates afterwards (entries that do not fit
// are emptied, as the tessellations' checks after reading do).
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"

class QmBaseTessData;
class Qm3DTessData;
class Qm3DWireTessData;
class QmMarkupTessData;
class QmDeserialization;
struct QmFaceTessData;

class QM_KERNEL_API QmTessDataPRCReader {
 public:
  // Reads the type code and the tessellation: 172 a 3D tessellation, 173
  // its compressed form (through the compressed coder), 175 a wire and 176
  // a markup tessellation; any other code is skipped through the file's
  // schema and gives success with no tessellation. out is released first
  // and receives the new tessellation once it is read. Non-zero on
  // success; failures are traced.
  static int ReadTessellation(QmDeserialization& reader, QmCstPtr<QmBaseTessData>& out);
  // The content after the type code. Non-zero on success.
  static int ReadBaseContent(QmBaseTessData& tessellation, QmDeserialization& reader);
  static int Read3D(Qm3DTessData& tessellation, QmDeserialization& reader);
  static int ReadWire(Qm3DWireTessData& tessellation, QmDeserialization& reader);
  static int ReadMarkup(QmMarkupTessData& tessellation, QmDeserialization& reader);
  // A face record's content (its code read by the caller). maxColours
  // bounds the vertex colours the record may declare.
  static int ReadFace(QmFaceTessData& face, QmDeserialization& reader, uint32_t maxColours);
};
