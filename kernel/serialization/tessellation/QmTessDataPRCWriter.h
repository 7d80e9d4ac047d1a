#pragma once
// QmTessDataPRCWriter: the PRC form of the tessellations (3D 172 with its
// face records 174, wire 175, markup 176) and their pre-passes. Each
// entity is its type code (UnsignedInteger) and its content; the content
// of every kind starts with the shared base content: the is-calculated
// bit, the coordinate count and the coordinates as doubles. What each
// kind writes after it, by version, is told in the source.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmBaseTessData;
class Qm3DTessData;
class Qm3DWireTessData;
class QmMarkupTessData;
class QmSerialization;
class QmSerializationHelper;
class QmFileGraphicsTables;
struct QmFaceTessData;

class QM_KERNEL_API QmTessDataPRCWriter {
 public:
  // The PRC type code of the kind: 172, 175 or 176; 0 for other kinds.
  static uint32_t GetPRCType(const QmBaseTessData& tessellation);
  // Type code and content of a 3D, wire or markup tessellation; 1, or 0
  // (nothing written) for another kind.
  static uint32_t SerializePRC(QmBaseTessData& tessellation, QmSerialization& writer);
  static uint32_t Serialize3D(Qm3DTessData& tessellation, QmSerialization& writer);
  static uint32_t SerializeWire(Qm3DWireTessData& tessellation, QmSerialization& writer);
  static uint32_t SerializeMarkup(QmMarkupTessData& tessellation, QmSerialization& writer);
  // The shared base content.
  static void WriteBaseContent(QmBaseTessData& tessellation, QmSerialization& writer);
  // A face record: its type code 174, then its content.
  static void SerializeFace(const QmFaceTessData& face, QmSerialization& writer);
  // The triangulated index entries that a 3D tessellation whose normals
  // must be recalculated writes: every entry that is not a normal entry of
  // a primitive of its face records, in order.
  static void CollectWrittenTriangulatedIndexes(const Qm3DTessData& tessellation, uint32_t*& out, uint32_t& count);

  // The pre-pass with the file write data: the styles of the face records
  // of a 3D tessellation; the patterns, colours and styles of a markup
  // tessellation (which also counts the code words it will write). A wire
  // tessellation registers nothing.
  static uint32_t PrepareSerializationPRC(QmBaseTessData& tessellation, QmSerializationHelper& writeData);
  // The graphics a markup tessellation's blocks name, registered in the
  // file's tables: line-stipple styles, fill patterns and colours (part of
  // the pre-pass, also run for the picture of a fill pattern).
  static void RegisterMarkupGraphics(const QmMarkupTessData& tessellation, QmFileGraphicsTables& tables);
  // The number of code words a markup tessellation writes (its colour and
  // font blocks are one word shorter in the stream).
  static uint32_t CountWrittenMarkupCodes(const QmMarkupTessData& tessellation);
};
