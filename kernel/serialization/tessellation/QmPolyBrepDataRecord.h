#pragma once
// QmPolyBrepDataRecord: the native record of poly-B-rep data (type id
// 1000084) and of the legacy poly-B-rep item that holds it (1000087).
//
// Poly-B-rep content: the QmTessData content (the pool's whole record)
// when asked for or below version 5081; then the triangles, one-normal
// triangles, fans, one-normal fans, strips, one-normal strips, poly faces
// and one-normal poly faces, each array its count and elements (index pairs
// as two UnsignedIntegers, one-normal point indexes as Integers, normals
// as Doubles, read as the older Double form at 2200 and below); the
// tolerance; from 2172 the style ranges (first and last entity as
// Integers, the style index, below 5286 with the style's transparency).
// Style ranges of which none names a style are dropped on reading, and the
// entity-kind word is recomputed.
//
// The legacy item: the item's content, below 4190 a dropped Boolean, a
// Boolean "no scale factor" (written true) and the Double scale factor when
// false, a Boolean "has data" and the data's whole record. Reading turns
// the data into a stored tessellation at once (the poly-face array when
// the data holds poly faces, else the array of solid faces); when that
// conversion fails the item keeps the data.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmPolyBrepData;
class QmOldPolyBrep;
class QmSerialization;
class QmDeserialization;
class QmSerializationHelper;

class QM_KERNEL_API QmPolyBrepDataRecord {
 public:
  static constexpr uint32_t kTypeId = 1000084;
  static constexpr uint32_t kOldPolyBrepTypeId = 1000087;
  static constexpr uint32_t kPoolAlwaysVersion = 5081;
  static constexpr uint32_t kStyleRangesVersion = 2172;
  static constexpr uint32_t kDoubleVersion = 2200;
  static constexpr uint32_t kStyleIndexVersion = 4181;
  static constexpr uint32_t kTransparencyVersion = 5286;
  static constexpr uint32_t kLegacyFlagVersion = 4190;

  // TypeId and the content with its base. 1.
  static uint32_t Serialize(const QmPolyBrepData& data, QmSerialization& writer);
  // The content with its base (after the type id). Non-zero on success.
  static int Deserialize(QmPolyBrepData& data, QmDeserialization& reader);
  static void WriteContent(const QmPolyBrepData& data, QmSerialization& writer, bool withBase);
  static int ReadContent(QmPolyBrepData& data, QmDeserialization& reader, bool withBase);
  // Registers the style of every style range.
  static uint32_t PrepareSerialization(const QmPolyBrepData& data, QmSerializationHelper& writeData);
  // Whether every point index of the entities names a point of the data's
  // pool (and every normal index a normal of it), and every one-normal fan
  // or strip holds one normal or one per vertex.
  static bool CheckIndexes(const QmPolyBrepData& data);

  // The legacy item's content after the type id, and its writer.
  static int ReadOldPolyBrep(QmOldPolyBrep& item, QmDeserialization& reader);
  static uint32_t WriteOldPolyBrep(QmOldPolyBrep& item, QmSerialization& writer);
};
